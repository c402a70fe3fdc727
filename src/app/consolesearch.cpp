#include "consolesearch.h"

#include "model/settingsfile.h"
#include "model/settingsrecord.h"
#include "platform/prompts.h"
#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "search/searchengine.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <array>
#include <optional>

namespace melvane {

namespace {

// Message boxes become lines on standard error.
class ConsolePrompts final : public Prompts {
public:
    explicit ConsolePrompts(std::FILE *err)
        : m_err(err)
    {}
    void message(const QString &text, PromptIcon) override
    {
        std::fprintf(m_err, "%s\n", text.toLocal8Bit().constData());
    }
    std::optional<QString> saveFileName(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool askYesNo(const QString &) override { return false; }

private:
    std::FILE *m_err;
};

// The source boxes, "Only show high relevancy matches" and "Sort by relevancy" of settings.ini,
// read as the window reads them.
void applySettings(const QString &path, OptionFlags &options)
{
    options.sortByRelevancy = true; // as without a settings file
    const std::optional<QList<QString>> lines = settingsfile::readLines(path);
    if (!lines)
        return;
    const SettingsRecord record = SettingsRecord::decode(*lines);
    for (int i = 0; i < kSourceCount; ++i) {
        if (record.sources[i])
            options.sourceEnabled[i] = record.sources[i] == BoxState::Checked;
    }
    if (record.onlyHighRelevancy)
        options.onlyHighRelevancy = record.onlyHighRelevancy == BoxState::Checked;
    if (record.sortByRelevancy)
        options.sortByRelevancy = *record.sortByRelevancy;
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
    const MprisPlayer *player = follower.followed();
    return player && !player->track.title.isEmpty() ? player : nullptr;
}

// The followed player's song as it is searched; no value, and the message, when none plays.
struct PlayingSong {
    QString artist;
    QString title;
    TrackHints hints;
    QString player;
};

std::optional<PlayingSong> playingSong(std::FILE *err)
{
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    const MprisPlayer *player = followedPlayer(follower);
    if (!player) {
        std::fprintf(err, "melvane: no player is playing\n");
        return std::nullopt;
    }
    PlayingSong song{
        {}, player->track.title, player->track.hints(), mprisPlayerName(player->busName)};
    player->track.searchNames(&song.artist, &song.title);
    return song;
}

// A field of a tab-separated line.
QByteArray field(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text.toLocal8Bit();
}

// What a search started from a player adds to the JSON document.
struct FromPlayer {
    TrackHints hints;
    QString player;
};

// Rows in the order the lyrics window would list them.
void sortByRelevancy(QList<SearchResult> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const SearchResult &a, const SearchResult &b) {
        return a.relevancy.compare(b.relevancy, Qt::CaseInsensitive) < 0;
    });
}

// The rows and their lyrics as one JSON document.
void printJson(const SearchEngine &engine, const QList<SearchResult> &rows,
               const FromPlayer *fromPlayer, std::FILE *out)
{
    QJsonArray listed;
    for (const SearchResult &row : rows) {
        const ApiMatch *match = engine.apiMatchOfRow(row);
        QJsonObject object{{QStringLiteral("engine"), row.engine},
                           {QStringLiteral("relevancy"), row.relevancy},
                           {QStringLiteral("artist"), row.artist},
                           {QStringLiteral("song"), row.song},
                           {QStringLiteral("id"), row.id},
                           {QStringLiteral("lyrics"), engine.lyricsOfRow(row)}};
        object.insert(QStringLiteral("syncedLyrics"), match && !match->synced.isEmpty()
                                                          ? QJsonValue(match->synced)
                                                          : QJsonValue(QJsonValue::Null));
        if (match) {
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
    std::fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), out);
}

// A line of tab-separated fields a row, then the first row's lyrics.
void printText(const SearchEngine &engine, const QList<SearchResult> &rows, std::FILE *out)
{
    for (const SearchResult &row : rows) {
        std::fprintf(out, "%s\t%s\t%s\t%s\n", row.engine.toLocal8Bit().constData(),
                     row.relevancy.toLocal8Bit().constData(), row.artist.toLocal8Bit().constData(),
                     row.song.toLocal8Bit().constData());
    }
    if (!rows.isEmpty()) {
        QString lyrics = engine.lyricsOfRow(rows.first());
        lyrics.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lyrics.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(out, "\n%s\n", lyrics.toLocal8Bit().constData());
    }
}

// The first row with synced lyrics as an LRC file; false, and nothing printed, when none has them.
bool printLrc(const SearchEngine &engine, const QList<SearchResult> &rows, std::FILE *out)
{
    for (const SearchResult &row : rows) {
        const ApiMatch *match = engine.apiMatchOfRow(row);
        if (!match || match->synced.isEmpty())
            continue;
        const QByteArray bytes = lrc::writeSynced(
            match->synced, {match->artist, match->song, match->album, match->seconds});
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        return true;
    }
    return false;
}

int consoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                  const QString &artist, const QString &song, const FromPlayer *fromPlayer,
                  ConsoleOutput output, std::FILE *out, std::FILE *err)
{
    ConsolePrompts prompts(err);
    SearchEngine engine(SourceTable(config), folder, prompts);
    applySettings(folder.filePath(QStringLiteral("settings.ini")), engine.options());
    QList<SearchResult> rows;
    std::optional<SearchOutcome> outcome;
    QEventLoop loop;
    QObject::connect(&engine, &SearchEngine::rowAdded, &loop, [&](const SearchResult &row) {
        rows.append(row);
        if (engine.options().sortByRelevancy)
            sortByRelevancy(rows);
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
        std::fprintf(err, "melvane: no lyrics source is enabled\n");
        return 2;
    }
    if (outcome->cacheWriteFailed)
        std::fprintf(err, "melvane: the search could not be stored in %s\n",
                     QFile::encodeName(engine.cacheFilePath()).constData());

    if (output == ConsoleOutput::Lrc) {
        const bool printed = printLrc(engine, rows, out);
        std::fflush(out);
        if (printed)
            return 0;
        std::fprintf(err, "melvane: no result has lyrics with timings\n");
        return rows.isEmpty() && outcome->sourceFailed ? 3 : 1;
    }
    if (output == ConsoleOutput::Json)
        printJson(engine, rows, fromPlayer, out);
    else
        printText(engine, rows, out);
    std::fflush(out);
    if (!rows.isEmpty())
        return 0;
    return outcome->sourceFailed ? 3 : 1;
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
    const std::optional<PlayingSong> song = playingSong(err);
    if (!song)
        return 1;
    const FromPlayer from{song->hints, song->player};
    return consoleSearch(folder, config, song->artist, song->title, &from, output, out, err);
}

int runNowPlaying(std::FILE *out, std::FILE *err)
{
    const std::optional<PlayingSong> song = playingSong(err);
    if (!song)
        return 1;
    std::fprintf(out, "%s\t%s\t%s\t%d\t%s\n", field(song->artist).constData(),
                 field(song->title).constData(), field(song->hints.album).constData(),
                 song->hints.seconds, field(song->player).constData());
    std::fflush(out);
    return 0;
}

} // namespace melvane
