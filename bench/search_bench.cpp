// The search engine's speed: a search against five fake sites, cutting a large page, cutting and
// walking a large listing, and saving and loading a large cache file.
#include "platform/codec1252.h"
#include "results/cuttingrules.h"
#include "results/listingwalk.h"
#include "results/lyricscache.h"
#include "results/resultstore.h"
#include "search/searchengine.h"
#include "support/fixturesites.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace melvane;
using namespace melvane::test;

namespace {

// From the click to the first lyrics on screen (the lyrics window shows the first row's at once),
// with the design's 20 ms start timer and five sites answering at once; and from the last source
// ending to the search's finish, which no timer delays any more: only the cache file is written
// in between.
void BM_SearchToFirstLyrics(benchmark::State &state)
{
    FiveSites sites;
    if (!serveFixtureSites(sites)) {
        state.SkipWithError("no fake sites");
        return;
    }
    QTemporaryDir home;
    ScriptedPrompts prompts;
    SearchEngine engine(SourceTable(sites.config()), ProgramFolder(home.path(), home.path()),
                        prompts);

    QElapsedTimer clock;
    QElapsedTimer sinceLastSource;
    QEventLoop loop;
    bool firstRow = false;
    bool finished = false;
    qint64 firstRowNs = 0;
    qint64 wholeNs = 0;
    qint64 finishAfterLastSourceNs = 0;
    QObject::connect(&engine, &SearchEngine::rowAdded, &loop, [&] {
        if (firstRow)
            return;
        firstRow = true;
        firstRowNs = clock.nsecsElapsed();
        loop.quit();
    });
    QObject::connect(&engine, &SearchEngine::sourceFinished, &loop,
                     [&] { sinceLastSource.start(); });
    QObject::connect(&engine, &SearchEngine::searchFinished, &loop, [&] {
        finished = true;
        wholeNs = clock.nsecsElapsed();
        finishAfterLastSourceNs = sinceLastSource.nsecsElapsed();
    });

    int round = 0;
    std::vector<double> finishAfterLastSource;
    std::vector<double> whole;
    for (auto _ : state) {
        firstRow = false;
        finished = false;
        clock.start();
        // A new artist each time: a repeated one would be answered from its cache file.
        engine.startSearch(QStringLiteral("Some Band %1").arg(round++), QStringLiteral("Hello"));
        if (!firstRow)
            loop.exec();
        state.SetIterationTime(double(firstRowNs) / 1e9);

        if (!waitUntil([&] { return finished; }, 5000)) {
            state.SkipWithError("the search did not finish");
            return;
        }
        finishAfterLastSource.push_back(double(finishAfterLastSourceNs) / 1e6);
        whole.push_back(double(wholeNs) / 1e6);
        if (qEnvironmentVariableIsSet("MELVANE_BENCH_TRACE"))
            std::fprintf(stderr,
                         "round %d: finished %.3f ms after the last source, %.1f ms in all\n",
                         round, finishAfterLastSource.back(), whole.back());
    }
    std::sort(finishAfterLastSource.begin(), finishAfterLastSource.end());
    std::sort(whole.begin(), whole.end());
    if (!whole.empty()) {
        state.counters["finished_after_last_source_ms_median"] =
            finishAfterLastSource[finishAfterLastSource.size() / 2];
        state.counters["finished_after_last_source_ms_max"] = finishAfterLastSource.back();
        state.counters["whole_search_ms_median"] = whole[whole.size() / 2];
    }
}
BENCHMARK(BM_SearchToFirstLyrics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A page of source 1 of the given size with its lyrics near the end.
QString largePage(qsizetype bytes)
{
    QString page = QStringLiteral("HTTP/1.0 200 OK\r\n\r\n<html>");
    const QString filler = QStringLiteral("<p>Filler text that is not the lyrics at all.</p>\n");
    while (page.size() < bytes - 200)
        page += filler;
    page += QStringLiteral("<pre>\nThe lyrics\nat the very end\n</pre></html>");
    return page;
}

void BM_CutLargePage(benchmark::State &state)
{
    const QString page = largePage(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QString reply = page;
        reply.detach();
        state.ResumeTiming();
        const std::optional<QString> lyrics = cutLyrics(kSiteRules[1].cut, reply);
        benchmark::DoNotOptimize(tidyLyrics(*lyrics));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutLargePage)
    ->RangeMultiplier(2)
    ->Range(1310720, 10485760)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A listing of the given number of rows, about 500 bytes each, of which 100 qualify.
QString largeListing(int rows)
{
    QString listing = QStringLiteral("HTTP/1.0 200 OK\r\n\r\n<html><table>\n");
    const QString padding(445, QLatin1Char(' '));
    const int every = rows / 100;
    for (int i = 0; i < rows; ++i) {
        const bool fits = i % every == 0;
        listing += QStringLiteral("<tr><td><A href=\"/a/%1\">%2</A></td><td><A href=\"/s/%1\">%3"
                                  "</A></td>%4</tr>\n")
                       .arg(i)
                       .arg(fits ? QStringLiteral("Some Band") : QStringLiteral("Other %1").arg(i))
                       .arg(fits ? QStringLiteral("Hello") : QStringLiteral("Song"))
                       .arg(padding);
    }
    return listing;
}

// Cutting the rows out of a large listing: the part of the walk that grows with the listing.
void BM_CutLargeListing(benchmark::State &state)
{
    const QString listing = largeListing(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ListingRow> cut = cutListingRows(listing);
        rows = cut.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows_cut"] = double(rows);
    state.counters["listing_MiB"] = double(listing.size()) / (1024 * 1024);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutLargeListing)
    ->RangeMultiplier(2)
    ->Range(2500, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The whole walk of a large listing: its 100 song pages fetched one at a time from a loopback
// site that answers at once.
void BM_WalkLargeListing(benchmark::State &state)
{
    const QString listing = largeListing(int(state.range(0)));
    FakeLyricsSite site;
    if (!site.listen()) {
        state.SkipWithError("no fake site");
        return;
    }
    site.setScript(SiteScript::httpOk("<PRE style=\"font:12px arial\">words</PRE>"));
    DeploymentConfig config = DeploymentConfig::defaults();
    config.sources[kListingSource].address = *HostPort::parse(site.hostWithPort());
    const SourceTable table(config);
    OptionFlags options;
    QNetworkAccessManager network;
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchState search;
        search.searchIdle = false;
        search.artist = QStringLiteral("Some Band");
        search.song = QStringLiteral("Hello");
        ResultStore results(search, table);
        int rows = 0;
        results.setRowSink([&rows](const SearchResult &) { ++rows; });
        ListingWalk walk(kListingSource, results, options, network);
        bool ended = false;
        QObject::connect(&walk, &ListingWalk::finished, &walk, [&ended] { ended = true; });
        state.ResumeTiming();
        walk.start(listing, search.artist, search.song,
                   QStringLiteral("http://") + table.row(kListingSource).address.text + u'/');
        if (!waitUntil([&ended] { return ended; }, 30000)) {
            state.SkipWithError("the walk did not end");
            return;
        }
        listed = rows;
    }
    state.counters["rows_listed"] = listed;
    state.counters["listing_MiB"] = double(listing.size()) / (1024 * 1024);
}
BENCHMARK(BM_WalkLargeListing)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

// 100 matches of 10 KiB each.
QByteArray largeResult()
{
    const SourceTable table;
    SearchState search;
    ResultStore store(search, table);
    const FoundMatch match{QStringLiteral("High"),
                           QStringLiteral("Artist"),
                           QStringLiteral("Song"),
                           {},
                           0,
                           QString(10 * 1024, QLatin1Char('l')),
                           {}};
    for (int slot = 1; slot <= 100; ++slot)
        store.match({kListingSource, slot}) = match;
    store.match({0, 0}) = match;
    return encodeLyricsCache(table, store);
}

void BM_SaveLargeCacheFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a - b.lyr"));
    for (auto _ : state)
        writeLyricsCache(path, largeResult());
}
BENCHMARK(BM_SaveLargeCacheFile)->Unit(benchmark::kMillisecond);

void BM_LoadLargeCacheFile(benchmark::State &state)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Artist - Song.lyr"));
    writeLyricsCache(path, largeResult());
    ScriptedPrompts prompts;
    SearchEngine engine(SourceTable(), ProgramFolder(home.path(), home.path()), prompts);
    int rows = 0;
    QObject::connect(&engine, &SearchEngine::searchStarted, &engine, [&rows] { rows = 0; });
    QObject::connect(&engine, &SearchEngine::rowAdded, &engine, [&rows] { ++rows; });
    for (auto _ : state) {
        // Answered from the file alone, before startSearch returns.
        engine.startSearch(QStringLiteral("Artist"), QStringLiteral("Song"));
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LoadLargeCacheFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
