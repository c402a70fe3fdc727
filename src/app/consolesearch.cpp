#include "consolesearch.h"

#include "app/consoleprompts.h"

#include "model/settingsfile.h"
#include "model/settingsrecord.h"
#include "platform/reporttext.h"
#include "player/mprisfollower.h"
#include "results/lyricsfile.h"
#include "search/searchengine.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace melvane {

namespace {

void writeBytes(const QByteArray &bytes, std::FILE *to)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

void say(std::FILE *err, const QString &text)
{
    sayOnConsole(err, text);
}

// What the players on the bus have all answered within, even when one of them hangs: the list
// of names, then each one's properties.
constexpr int kPlayersWaitMs = 2 * MprisFollower::kCallTimeoutMs + 1000;

// The followed player once the players present have answered.
const MprisPlayer *followedPlayer(MprisFollower &follower)
{
    follower.start();
    if (!follower.isReady()) {
        QEventLoop loop;
        QObject::connect(&follower, &MprisFollower::ready, &loop, &QEventLoop::quit);
        QTimer::singleShot(kPlayersWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return follower.followed();
}

// The followed player's song as it is searched.
struct PlayingSong {
    QString artist;
    QString title;
    TrackHints hints;
    QString player;
};

// The exit code when no song can be searched for, after saying why; 0 with the song.
int playingSong(std::FILE *err, PlayingSong *song)
{
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    if (!follower.bus().isConnected()) {
        say(err, QStringLiteral("no session bus, so no player can be followed"));
        return 2;
    }
    const MprisPlayer *player = followedPlayer(follower);
    if (!player) {
        say(err, QStringLiteral("no player is playing"));
        return 1;
    }
    song->player = mprisPlayerName(player->busName);
    song->hints = player->track.hints();
    song->title = player->track.shownTitle();
    if (song->title.isEmpty()) {
        say(err, song->player + QStringLiteral(" plays a song without a title"));
        return 1;
    }
    player->track.searchNames(&song->artist, &song->title);
    return 0;
}

// A field of a tab-separated line, made safe for a terminal.
QByteArray field(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return escapedForReport(text).toLocal8Bit();
}

// Lines ended by LF alone, as text on Linux is.
QString withLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// What a search started from a player adds to the JSON document.
struct FromPlayer {
    TrackHints hints;
    QString player;
};

// The rows and their lyrics as one JSON document.
void printJson(const SearchEngine &engine, const QList<SearchResult> &rows,
               const FromPlayer *fromPlayer, std::FILE *out)
{
    QJsonArray listed;
    for (const SearchResult &row : rows) {
        const FoundMatch *match = engine.matchOfRow(row);
        QJsonObject object{{QStringLiteral("engine"), row.engine},
                           {QStringLiteral("relevancy"), row.relevancy},
                           {QStringLiteral("artist"), row.artist},
                           {QStringLiteral("song"), row.song},
                           {QStringLiteral("id"), row.id()},
                           {QStringLiteral("lyrics"), withLf(engine.lyricsOfRow(row))}};
        object.insert(QStringLiteral("syncedLyrics"), match && !match->synced.isEmpty()
                                                          ? QJsonValue(match->synced)
                                                          : QJsonValue(QJsonValue::Null));
        if (engine.sourceTable().row(row.key.source).kind == SourceKind::Api && match) {
            object.insert(QStringLiteral("album"), match->album);
            object.insert(QStringLiteral("duration"), match->seconds);
        }
        listed.append(object);
    }
    QJsonObject document{{QStringLiteral("artist"), engine.state().artist},
                         {QStringLiteral("song"), engine.state().song},
                         {QStringLiteral("rows"), listed}};
    if (fromPlayer) {
        document.insert(QStringLiteral("album"), fromPlayer->hints.album);
        document.insert(QStringLiteral("seconds"), fromPlayer->hints.seconds);
        document.insert(QStringLiteral("player"), fromPlayer->player);
    }
    writeBytes(QJsonDocument(document).toJson(QJsonDocument::Indented), out);
}

// A line of tab-separated fields a row, then the first row's lyrics; nothing a server sent can
// steer the terminal.
void printText(const SearchEngine &engine, const QList<SearchResult> &rows, std::FILE *out)
{
    for (const SearchResult &row : rows)
        writeBytes(field(row.engine) + '\t' + field(row.relevancy) + '\t' + field(row.artist) +
                       '\t' + field(row.song) + '\n',
                   out);
    if (rows.isEmpty())
        return;
    QByteArray lyrics = "\n";
    for (const QString &line : withLf(engine.lyricsOfRow(rows.first())).split(u'\n'))
        lyrics += escapedForReport(line).toLocal8Bit() + '\n';
    writeBytes(lyrics, out);
}

// The first row with synced lyrics as an LRC file; false, and nothing printed, when none has them.
bool printLrc(const SearchEngine &engine, const QList<SearchResult> &rows, std::FILE *out)
{
    for (const SearchResult &row : rows) {
        const FoundMatch *match = engine.matchOfRow(row);
        if (!match || match->synced.isEmpty())
            continue;
        writeBytes(
            lyricsfile::writeSynced(match->synced, match->lyricsfile,
                                    {match->artist, match->song, match->album, match->seconds}),
            out);
        return true;
    }
    return false;
}

// Rows in the order the lyrics window would list them, the row picked before first.
void order(QList<SearchResult> &rows, bool byRelevancy, std::optional<RowKey> pick)
{
    if (byRelevancy)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SearchResult &a, const SearchResult &b) {
                             return a.relevancy.compare(b.relevancy, Qt::CaseInsensitive) < 0;
                         });
    if (pick)
        std::stable_partition(rows.begin(), rows.end(),
                              [&pick](const SearchResult &row) { return row.key == *pick; });
}

int consoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                  const QString &artist, const QString &song, const FromPlayer *fromPlayer,
                  ConsoleOutput output, std::FILE *out, std::FILE *err)
{
    ConsolePrompts prompts(err);
    SearchEngine engine(SourceTable(config), folder, prompts);
    // The start timer paces the windows; the command line asks at once.
    EngineTimings timings;
    timings.startMs = 0;
    engine.setTimings(timings);
    engine.options() = settingsOptions(folder.filePath(QStringLiteral("settings.ini")));
    QList<SearchResult> rows;
    QStringList failures;
    std::optional<SearchOutcome> outcome;
    QEventLoop loop;
    QObject::connect(&engine, &SearchEngine::rowAdded, &loop,
                     [&rows](const SearchResult &row) { rows.append(row); });
    QObject::connect(&engine, &SearchEngine::sourceFinished, &loop,
                     [&](int index, const SourceOutcome &source) {
                         if (source.end == SourceEnd::Failed || source.end == SourceEnd::TimedOut)
                             failures << engine.sourceTable().row(index).label +
                                             QStringLiteral(": ") + source.reason;
                     });
    QObject::connect(&engine, &SearchEngine::searchFinished, &loop, [&](const SearchOutcome &end) {
        outcome = end;
        loop.quit();
    });
    engine.startSearch(artist, song, fromPlayer ? fromPlayer->hints : TrackHints());
    if (!engine.isSearching() && !outcome)
        return 2; // refused, with its message already on standard error
    if (!outcome)
        loop.exec();
    if (!outcome->fromCache && engine.state().sourcesStarted == 0) {
        say(err, QStringLiteral("no lyrics source is enabled"));
        return 2;
    }
    if (outcome->cacheWriteFailed())
        say(err, QStringLiteral("the search could not be stored in %1: %2")
                     .arg(QString::fromLocal8Bit(QFile::encodeName(engine.cacheFilePath())),
                          outcome->cacheWriteError));
    order(rows, engine.options().sortByRelevancy, outcome->pick);

    const bool printed = output == ConsoleOutput::Lrc ? printLrc(engine, rows, out) : true;
    if (output == ConsoleOutput::Json)
        printJson(engine, rows, fromPlayer, out);
    else if (output == ConsoleOutput::Text)
        printText(engine, rows, out);
    std::fflush(out);
    if (printed && !rows.isEmpty())
        return 0;
    for (const QString &failure : std::as_const(failures))
        say(err, failure);
    if (output == ConsoleOutput::Lrc) {
        say(err, QStringLiteral("no result has lyrics with timings"));
        return rows.isEmpty() && outcome->sourceFailed ? 3 : 1;
    }
    if (outcome->sourceFailed)
        return 3;
    say(err, QStringLiteral("no lyrics found for %1 \u2013 %2")
                 .arg(engine.state().artist, engine.state().song));
    return 1;
}

} // namespace

int runConsoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                     const QString &artist, const QString &song, ConsoleOutput output,
                     std::FILE *out, std::FILE *err)
{
    return consoleSearch(folder, config, artist, song, nullptr, output, out, err);
}

int runSearchPlaying(const ProgramFolder &folder, const DeploymentConfig &config,
                     ConsoleOutput output, std::FILE *out, std::FILE *err)
{
    PlayingSong song;
    if (const int code = playingSong(err, &song); code != 0)
        return code;
    if (song.artist.isEmpty()) {
        say(err, song.player + QStringLiteral(" plays a song without an artist"));
        return 1;
    }
    const FromPlayer from{song.hints, song.player};
    return consoleSearch(folder, config, song.artist, song.title, &from, output, out, err);
}

int runNowPlaying(std::FILE *out, std::FILE *err)
{
    PlayingSong song;
    if (const int code = playingSong(err, &song); code != 0)
        return code;
    writeBytes(field(song.artist) + '\t' + field(song.title) + '\t' + field(song.hints.album) +
                   '\t' + QByteArray::number(song.hints.seconds) + '\t' + field(song.player) + '\n',
               out);
    std::fflush(out);
    return 0;
}

} // namespace melvane
