/*
 * Follows the session bus's MPRIS player for --follow. Follower changes prompt AutoGet to search,
 * and a finished search hands the best synced lyrics to SyncedFollowing. Every follower change,
 * sung line, stop or new search calls print. print builds the current FollowLine, skips it when it
 * repeats the last one, then writes and flushes it, and emits outputClosed when the flush fails.
 * Nothing is followed until start finds a bus.
 */
#include "followrun.h"

#include "app/consoleprompts.h"
#include "model/settingsrecord.h"
#include "player/mprisfollower.h"
#include "player/playerwatch.h"
#include "player/syncedfollowing.h"
#include "results/lyricsfile.h"
#include "search/autoget.h"
#include "search/searchengine.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace melvane {

namespace {

const char *className(FollowLine::Kind kind)
{
    switch (kind) {
    case FollowLine::Kind::Synced:
        return "synced";
    case FollowLine::Kind::Plain:
        return "plain";
    case FollowLine::Kind::Paused:
        return "paused";
    case FollowLine::Kind::None:
        break;
    }
    return "none";
}

// Lines a status bar shows are one line each: what a server sent cannot start another.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Line ends become blanks first, and every other control character is then dropped, so nothing
    // a server sent can move the cursor.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

} // namespace

bool FollowLine::repeats(const FollowLine &before, FollowOutput output) const
{
    // In JSON the line index is ignored: the same text, song and kind print nothing new, while a
    // new song or a pause does.
    if (output == FollowOutput::Json)
        return text == before.text && song == before.song && kind == before.kind;
    return text == before.text && (text.isEmpty() || line == before.line);
}

QByteArray FollowLine::printed(FollowOutput output) const
{
    if (output == FollowOutput::Text)
        return oneLine(text).toUtf8() + '\n';
    const QJsonObject object{{QStringLiteral("text"), oneLine(text)},
                             {QStringLiteral("tooltip"), oneLine(song)},
                             {QStringLiteral("class"), QString::fromLatin1(className(kind))}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

FollowRun::FollowRun(const ProgramFolder &folder, const DeploymentConfig &config,
                     FollowOutput output, std::FILE *out, std::FILE *err, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_out(out)
    , m_err(err)
    , m_prompts(std::make_unique<ConsolePrompts>(err))
    , m_follower(std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny()))
{
    m_engine = new SearchEngine(SourceTable(config), folder, *m_prompts, this);
    EngineTimings timings;
    timings.startMs = 0;
    m_engine->setTimings(timings);
    const QString settingsPath = folder.filePath(QStringLiteral("settings.ini"));
    m_engine->options() = settingsOptions(settingsPath);
    // Songs come from the player: a name it lacks is no message, only no search.
    m_engine->setAutogetOn(true);
    m_watch = new PlayerWatch(this);
    m_watch->setMprisFollower(m_follower.get());
    m_autoget = new AutoGet(*m_engine, *m_watch, this);
    m_following = new SyncedFollowing(this);
    // The person's fix for every song, as the lyrics window left it.
    m_following->setGlobalOffset(settingsGlobalOffsetMs(settingsPath));

    // A new search drops the followed lyrics and the song key, so current() gives None and an
    // empty line is printed until the search ends.
    connect(m_engine, &SearchEngine::searchStarted, this, [this] {
        m_following->clear();
        m_songKey.clear();
        print();
    });
    connect(m_engine, &SearchEngine::searchFinished, this, &FollowRun::onSearchFinished);
    connect(m_follower.get(), &MprisFollower::ready, m_autoget, &AutoGet::look);
    connect(m_follower.get(), &MprisFollower::changed, m_autoget, &AutoGet::look);
    connect(m_follower.get(), &MprisFollower::changed, this, &FollowRun::print);
    connect(m_following, &SyncedFollowing::lineChanged, this, &FollowRun::print);
    connect(m_following, &SyncedFollowing::stopped, this, &FollowRun::print);
}

FollowRun::~FollowRun()
{
    // m_following is deleted here because m_follower, the follower it was handed, is destroyed
    // with the members before QObject deletes its children.
    delete m_following;
    m_following = nullptr;
}

int FollowRun::start()
{
    // Without a bus the follower is neither started nor handed to the following, and nothing is
    // printed.
    if (!m_follower->bus().isConnected()) {
        consoletext::say(m_err, QStringLiteral("no session bus, so no player can be followed"));
        return 2;
    }
    m_following->setFollower(m_follower.get());
    m_follower->start();
    print();
    return 0;
}

void FollowRun::onSearchFinished(const SearchOutcome &outcome)
{
    // Any other end keeps m_songKey empty from searchStarted, so the song stays None.
    if (outcome.end != SearchEnd::Done)
        return;
    const MprisPlayer *player = m_follower->followed();
    // current() later compares this key with the playing song to tell whether these results still
    // belong to it.
    m_songKey = player ? player->track.songKey() : QString();
    m_hasLyrics = outcome.rows > 0;
    // The row picked in the window when it has timings, else the first that has them.
    const ResultStore &results = m_engine->results();
    std::optional<RowKey> synced;
    if (outcome.pick && results.find(*outcome.pick) &&
        !results.find(*outcome.pick)->synced.isEmpty())
        synced = outcome.pick;
    // Sources are tried in table order, taking the first match with timings in each, so the
    // earliest source with synced lyrics wins.
    for (int source = 0; source < m_engine->sourceTable().size() && !synced; ++source) {
        for (const auto &[number, match] : results.matchesOf(source)) {
            if (!match->synced.isEmpty()) {
                synced = RowKey{source, number};
                break;
            }
        }
    }
    if (synced) {
        const FoundMatch &match = *results.find(*synced);
        const SearchState &search = m_engine->state();
        // The key names the row as source/number, e.g. "1/3" for match 3 of source 1.
        m_following->show({QStringLiteral("%1/%2").arg(synced->source).arg(synced->number),
                           {match.artist, match.song, match.seconds},
                           {search.artist, search.song, search.hints.seconds},
                           lyricsfile::timedDocument(match.synced, match.lyricsfile)});
    }
    print();
}

FollowLine FollowRun::current() const
{
    const MprisPlayer *player = m_follower->followed();
    if (!player)
        return {};
    FollowLine line;
    QString artist;
    QString title;
    if (player->track.searchNames(&artist, &title))
        line.song = artist + QStringLiteral(" \u2013 ") + title;
    else
        line.song = player->track.shown();
    if (m_following->isFollowing()) {
        line.line = m_following->currentLine();
        if (line.line >= 0)
            line.text = m_following->document().lines.at(line.line).text;
        line.kind = player->status == MprisStatus::Paused ? FollowLine::Kind::Paused
                                                          : FollowLine::Kind::Synced;
        return line;
    }
    // Plain only when the last finished search found rows for this very song; another song
    // playing, or nothing found, gives None.
    line.kind = m_hasLyrics && m_songKey == player->track.songKey() ? FollowLine::Kind::Plain
                                                                    : FollowLine::Kind::None;
    return line;
}

void FollowRun::print()
{
    const FollowLine line = current();
    // The first call always prints, even an empty line, so the reader sees output at once.
    if (m_printedAny && line.repeats(m_printed, m_output))
        return;
    m_printed = line;
    m_printedAny = true;
    const QByteArray bytes = line.printed(m_output);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    // A failed flush or a stream error, as when the reader closes the pipe, is the sign that
    // nobody is reading.
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        Q_EMIT outputClosed();
}

} // namespace melvane
