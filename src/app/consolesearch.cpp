/*
 * Runs one lyrics search without windows and prints it as text, JSON or an LRC file. consoleSearch
 * builds a SearchEngine with console prompts and the folder's settings, then collects rows and
 * source failures from its signals. It spins a local event loop until searchFinished. The rows are
 * then put in the lyrics window's order and printed. The outcome becomes the exit code: 0 with
 * rows, 1 when nothing was found, 2 when the search was refused or no source is enabled, and 3
 * when a source failed. Source failures reach standard error only when nothing usable was printed.
 */
#include "consolesearch.h"

#include "app/consoleprompts.h"
#include "app/consoletext.h"
#include "model/settingsfile.h"
#include "model/settingsrecord.h"
#include "platform/reporttext.h"
#include "results/lyricsfile.h"
#include "search/searchengine.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace melvane {

namespace {

using consoletext::field;
using consoletext::say;
using consoletext::writeBytes;

// Lines ended by LF alone, as text on Linux is.
QString withLf(QString text)
{
    // CRLF is replaced first, so "a\r\nb" becomes "a\nb" rather than "a\n\nb"; only the lone CRs
    // left are then turned into LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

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
        // The key is always present, null when the row has no match or no synced text, so readers
        // need not test whether it exists.
        object.insert(QStringLiteral("syncedLyrics"), match && !match->synced.isEmpty()
                                                          ? QJsonValue(match->synced)
                                                          : QJsonValue(QJsonValue::Null));
        // Album and duration are added only for rows from API sources that have a match.
        if (engine.sourceTable().row(row.key.source).kind == SourceKind::Api && match) {
            object.insert(QStringLiteral("album"), match->album);
            object.insert(QStringLiteral("duration"), match->seconds);
        }
        listed.append(object);
    }
    QJsonObject document{{QStringLiteral("artist"), engine.state().artist},
                         {QStringLiteral("song"), engine.state().song},
                         {QStringLiteral("rows"), listed}};
    // The player's album, length and name appear only in a search for a player's song.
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
    // A blank line separates the rows from the lyrics; each lyrics line is escaped on its own, so
    // control bytes a server sent reach the terminal only as text.
    QByteArray lyrics = "\n";
    for (const QString &line : withLf(engine.lyricsOfRow(rows.first())).split(u'\n'))
        lyrics += escapedForReport(line).toLocal8Bit() + '\n';
    writeBytes(lyrics, out);
}

// The first row with synced lyrics as an LRC file; false, and nothing printed, when none has them.
bool printLrc(const SearchEngine &engine, const QList<SearchResult> &rows, std::FILE *out)
{
    // Rows are scanned in printed order, so the first one with synced text is written; rows
    // without a match are skipped.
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
    // Relevancy is compared as text, case-insensitively, so "10" sorts before "9"; stable_sort
    // keeps the arrival order among equal values.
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
    // The command line's own search never looks into a song, so it is linked without TagLib.
    SearchEngine engine(SourceTable(config), folder, prompts, nullptr,
                        fromPlayer ? fromPlayer->readTags : nullptr);
    // The start timer paces the windows; the command line asks at once.
    EngineTimings timings;
    timings.startMs = 0;
    engine.setTimings(timings);
    // The search options come from settings.ini in the program folder, as the windows' settings
    // do.
    engine.options() = settingsOptions(folder.filePath(QStringLiteral("settings.ini")));
    QList<SearchResult> rows;
    QStringList failures;
    std::optional<SearchOutcome> outcome;
    QEventLoop loop;
    // The loop is the context object, so these connections end when the loop goes out of scope.
    QObject::connect(&engine, &SearchEngine::rowAdded, &loop,
                     [&rows](const SearchResult &row) { rows.append(row); });
    QObject::connect(&engine, &SearchEngine::sourceFinished, &loop,
                     [&](int index, const SourceOutcome &source) {
                         // Only failed and timed-out sources are kept, as "label: reason", for the
                         // message when nothing is found.
                         if (source.end == SourceEnd::Failed || source.end == SourceEnd::TimedOut)
                             failures << engine.sourceTable().row(index).label +
                                             QStringLiteral(": ") + source.reason;
                     });
    QObject::connect(&engine, &SearchEngine::searchFinished, &loop, [&](const SearchOutcome &end) {
        outcome = end;
        loop.quit();
    });
    engine.startSearch(artist, song, fromPlayer ? fromPlayer->hints : TrackHints());
    // A search can finish inside startSearch and set outcome before the loop runs; exec runs only
    // when it has not, because a quit sent before exec would not stop it.
    if (!engine.isSearching() && !outcome)
        return 2; // refused, with its message already on standard error
    if (!outcome)
        loop.exec();
    // A cached result starts no sources, so only a fresh search that started none means no source
    // is enabled.
    if (!outcome->fromCache && engine.state().sourcesStarted == 0) {
        say(err, QStringLiteral("no lyrics source is enabled"));
        return 2;
    }
    // A failed cache write is only reported; the exit code still follows the rows.
    if (outcome->cacheWriteFailed())
        say(err, QStringLiteral("the search could not be stored in %1: %2")
                     .arg(QString::fromLocal8Bit(QFile::encodeName(engine.cacheFilePath())),
                          outcome->cacheWriteError));
    order(rows, engine.options().sortByRelevancy, outcome->pick);

    // For text and JSON, printed is always true, so success rests on the rows alone; for LRC it
    // also needs a row with synced lyrics.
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
        // For LRC, 3 only when no rows came back and a source failed; rows without timings give 1.
        return rows.isEmpty() && outcome->sourceFailed ? 3 : 1;
    }
    // With no rows and a failed source the result was not stored, so it is kept apart from a plain
    // "no lyrics" answer.
    if (outcome->sourceFailed)
        return 3;
    say(err, QStringLiteral("no lyrics found for %1 \u2013 %2")
                 .arg(engine.state().artist, engine.state().song));
    return 1;
}

} // namespace

int runConsoleSearch(const ProgramFolder &folder, const DeploymentConfig &config,
                     const QString &artist, const QString &song, ConsoleOutput output,
                     std::FILE *out, std::FILE *err, const FromPlayer *fromPlayer)
{
    return consoleSearch(folder, config, artist, song, fromPlayer, output, out, err);
}

} // namespace melvane
