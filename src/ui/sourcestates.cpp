/*
 * Turns a search's outcome and each source's outcome into the texts the lyrics window shows: the
 * marks and tooltips under the result list, and the sentence given when a search ends with no
 * rows. nothingToAsk picks one of three reasons and endingText chooses its message from it.
 * stateOf maps a source's end to the SourceState that stateMark and stateTip render. Every text is
 * translated in the SourceStates context through the Texts struct.
 */
#include "sourcestates.h"

#include "model/sourcetable.h"

#include <QCoreApplication>

namespace melvane {

namespace {

const QString kDash = QStringLiteral(" \u2013 ");

// The texts here are the lyrics window's.
struct Texts {
    // Gives the struct a static tr in the SourceStates context, so these free functions can
    // translate without a QObject.
    Q_DECLARE_TR_FUNCTIONS(SourceStates)
};

QString rowsText(int rows)
{
    // Only one row takes the singular text, so 0 gives "0 rows" and 2 gives "2 rows".
    return rows == 1 ? Texts::tr("1 row") : Texts::tr("%1 rows").arg(rows);
}

} // namespace

NothingToAsk nothingToAsk(const SourceTable &table,
                          const std::array<bool, kMaxSources> &sourceEnabled)
{
    bool anyOn = false;
    // A source counts only when its box is ticked and the table marks it available. For example,
    // two ticked sources, both unnamed, give NoSiteNamed; none ticked gives AllOff.
    for (int i = 0; i < table.size(); ++i) {
        if (!sourceEnabled[i] || !table.row(i).available)
            continue;
        // The first counted source that has a named site settles it: something will be asked.
        if (table.row(i).named)
            return NothingToAsk::No;
        anyOn = true;
    }
    return anyOn ? NothingToAsk::NoSiteNamed : NothingToAsk::AllOff;
}

QString endingText(const SearchOutcome &outcome, NothingToAsk nothing, const QString &artist,
                   const QString &song, const QStringList &failed)
{
    // A replaced search, or one that found rows, says nothing here.
    if (outcome.end == SearchEnd::Replaced || outcome.rows > 0)
        return {};
    if (outcome.end == SearchEnd::Stopped)
        return Texts::tr("Stopped.");
    const QString howToName =
        Texts::tr("Name the lyrics sites in melvane.conf in the program's folder "
                  "([source0] to [source4], host = …), or turn LRCLIB on there "
                  "([lrclib] enabled = true), then tick them under \"Lyrics sources\" in "
                  "the settings panel.");
    // A reason from nothingToAsk wins over a plain not-found, and only its two cases add the
    // advice on naming sites.
    switch (nothing) {
    case NothingToAsk::AllOff:
        return Texts::tr("No source was asked: every box under \"Lyrics sources\" in the "
                         "settings panel is clear. Tick one there. ") +
               howToName;
    case NothingToAsk::NoSiteNamed:
        return Texts::tr("No source can be asked: no lyrics site is named yet and LRCLIB "
                         "is off. ") +
               howToName;
    case NothingToAsk::No:
        break;
    }
    const QString named = artist + kDash + song;
    const QString notFound = Texts::tr("No lyrics found for %1.").arg(named);
    // The failure sentence needs both the outcome's flag and at least one named failure. Otherwise
    // the text reads as a plain not-found, such as "No lyrics found for A – B."
    if (outcome.sourceFailed && !failed.isEmpty())
        return Texts::tr("Some sources could not be reached: %1. The others found no lyrics for "
                         "%2. Try again later.")
            .arg(failed.join(QStringLiteral(", ")), named);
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
    // Any end not listed above is shown as a failure.
    return SourceState::Failed;
}

QString stateMark(SourceState state, int rows)
{
    switch (state) {
    case SourceState::Off:
        return Texts::tr("off");
    case SourceState::Unnamed:
        return Texts::tr("no site");
    case SourceState::Ready:
        return Texts::tr("ready");
    case SourceState::Waiting:
        // Waiting shows only an ellipsis, so there is nothing to translate.
        return QStringLiteral("\u2026");
    case SourceState::Answered:
        // Shows a check mark and the count: 3 rows give "✓ 3".
        return QStringLiteral("\u2713 %1").arg(rows);
    case SourceState::NotFound:
        return Texts::tr("none");
    case SourceState::TimedOut:
        return Texts::tr("timed out");
    case SourceState::Failed:
        return Texts::tr("failed");
    case SourceState::Stopped:
        return Texts::tr("stopped");
    case SourceState::FromCache:
        return Texts::tr("cache %1").arg(rows);
    }
    return {};
}

QString stateTip(const QString &label, SourceState state, int rows, const QString &reason)
{
    switch (state) {
    case SourceState::Off:
        return Texts::tr("%1: not asked, its box is clear").arg(label);
    case SourceState::Unnamed:
        return Texts::tr("%1: not asked, no site is named for it in melvane.conf").arg(label);
    case SourceState::Ready:
        return Texts::tr("%1: asked by the next search").arg(label);
    case SourceState::Waiting:
        return Texts::tr("%1: waiting for an answer").arg(label);
    case SourceState::Answered:
        return Texts::tr("%1: answered, %2").arg(label, rowsText(rows));
    case SourceState::NotFound:
        return Texts::tr("%1: answered, no lyrics found").arg(label);
    case SourceState::TimedOut:
        // Only timeouts and failures carry the caller's reason, in parentheses. Every other state
        // ignores it.
        return Texts::tr("%1: timed out (%2)").arg(label, reason);
    case SourceState::Failed:
        return Texts::tr("%1: failed (%2)").arg(label, reason);
    case SourceState::Stopped:
        return Texts::tr("%1: stopped before it answered").arg(label);
    case SourceState::FromCache:
        return Texts::tr("%1: from the cache, %2").arg(label, rowsText(rows));
    }
    return {};
}

} // namespace melvane
