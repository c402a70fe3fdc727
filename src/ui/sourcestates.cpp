#include "sourcestates.h"

#include "model/sourcetable.h"

namespace melvane {

namespace {

const QString kDash = QStringLiteral(" \u2013 ");

QString rowsText(int rows)
{
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

} // namespace

NothingToAsk nothingToAsk(const SourceTable &table,
                          const std::array<bool, kMaxSources> &sourceEnabled)
{
    bool anyOn = false;
    for (int i = 0; i < table.size(); ++i) {
        if (!sourceEnabled[i] || !table.row(i).available)
            continue;
        if (table.row(i).named)
            return NothingToAsk::No;
        anyOn = true;
    }
    return anyOn ? NothingToAsk::NoSiteNamed : NothingToAsk::AllOff;
}

QString endingText(const SearchOutcome &outcome, NothingToAsk nothing, const QString &artist,
                   const QString &song, const QStringList &failed)
{
    if (outcome.end == SearchEnd::Replaced || outcome.rows > 0)
        return {};
    if (outcome.end == SearchEnd::Stopped)
        return QStringLiteral("Stopped.");
    const QString howToName =
        QStringLiteral("Name the lyrics sites in melvane.conf in the program's folder "
                       "([source0] to [source4], host = …), or turn LRCLIB on there "
                       "([lrclib] enabled = true), then tick them under \"Lyrics sources\" in "
                       "the settings panel.");
    switch (nothing) {
    case NothingToAsk::AllOff:
        return QStringLiteral("No source was asked: every box under \"Lyrics sources\" in the "
                              "settings panel is clear. Tick one there. ") +
               howToName;
    case NothingToAsk::NoSiteNamed:
        return QStringLiteral("No source can be asked: no lyrics site is named yet and LRCLIB "
                              "is off. ") +
               howToName;
    case NothingToAsk::No:
        break;
    }
    const QString notFound =
        QStringLiteral("No lyrics found for ") + artist + kDash + song + QLatin1Char('.');
    if (outcome.sourceFailed && !failed.isEmpty())
        return QStringLiteral("Some sources could not be reached: ") +
               failed.join(QStringLiteral(", ")) +
               QStringLiteral(". The others found no lyrics for ") + artist + kDash + song +
               QStringLiteral(". Try again later.");
    return notFound;
}

SourceState stateOf(const SourceOutcome &outcome)
{
    switch (outcome.end) {
    case SourceEnd::Answered:
        return SourceState::Answered;
    case SourceEnd::NotFound:
        return SourceState::NotFound;
    case SourceEnd::TimedOut:
        return SourceState::TimedOut;
    case SourceEnd::Failed:
        return SourceState::Failed;
    case SourceEnd::Stopped:
        return SourceState::Stopped;
    case SourceEnd::FromCache:
        return SourceState::FromCache;
    }
    return SourceState::Failed;
}

QString stateMark(SourceState state, int rows)
{
    switch (state) {
    case SourceState::Off:
        return QStringLiteral("off");
    case SourceState::Unnamed:
        return QStringLiteral("no site");
    case SourceState::Ready:
        return QStringLiteral("ready");
    case SourceState::Waiting:
        return QStringLiteral("\u2026");
    case SourceState::Answered:
        return QStringLiteral("\u2713 %1").arg(rows);
    case SourceState::NotFound:
        return QStringLiteral("none");
    case SourceState::TimedOut:
        return QStringLiteral("timed out");
    case SourceState::Failed:
        return QStringLiteral("failed");
    case SourceState::Stopped:
        return QStringLiteral("stopped");
    case SourceState::FromCache:
        return QStringLiteral("cache %1").arg(rows);
    }
    return {};
}

QString stateTip(const QString &label, SourceState state, int rows, const QString &reason)
{
    switch (state) {
    case SourceState::Off:
        return label + QStringLiteral(": not asked, its box is clear");
    case SourceState::Unnamed:
        return label + QStringLiteral(": not asked, no site is named for it in melvane.conf");
    case SourceState::Ready:
        return label + QStringLiteral(": asked by the next search");
    case SourceState::Waiting:
        return label + QStringLiteral(": waiting for an answer");
    case SourceState::Answered:
        return label + QStringLiteral(": answered, ") + rowsText(rows);
    case SourceState::NotFound:
        return label + QStringLiteral(": answered, no lyrics found");
    case SourceState::TimedOut:
        return label + QStringLiteral(": timed out (") + reason + QLatin1Char(')');
    case SourceState::Failed:
        return label + QStringLiteral(": failed (") + reason + QLatin1Char(')');
    case SourceState::Stopped:
        return label + QStringLiteral(": stopped before it answered");
    case SourceState::FromCache:
        return label + QStringLiteral(": from the cache, ") + rowsText(rows);
    }
    return {};
}

} // namespace melvane
