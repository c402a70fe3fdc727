// The search engine's speed: a search against five fake sites, cutting a large page, walking a
// large listing, and saving and loading a large cache file.
#include "platform/codec1252.h"
#include "results/cuttingrules.h"
#include "results/listingwalk.h"
#include "results/lyricscache.h"
#include "results/pagefetcher.h"
#include "results/resultcollector.h"
#include "search/searchengine.h"
#include "support/fakesearchview.h"
#include "support/fixturesites.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace melvane;
using namespace melvane::test;

namespace {

// The search window as the engine sees it, noting when the first lyrics are shown.
class TimedView final : public SearchView {
public:
    QString artistText() const override { return artist; }
    QString songText() const override { return song; }
    void setArtistText(const QString &) override {}
    void setSongText(const QString &) override {}
    void focusArtist() override {}
    void focusSong() override {}
    bool isSourceEnabled(int) const override { return true; }
    void showSearchReady() override {}
    void showSearchBusy() override {}
    void clearResults() override { rows = 0; }
    void showStatus(const QString &) override {}
    void showPlayerSong(const QString &) override {}
    void collapseToCompact() override {}
    void popUpLyricsWindow() override {}
    void appendResultRow(const SearchResult &) override { ++rows; }
    int resultRowCount() const override { return rows; }
    void showLyrics(const QString &) override
    {
        if (onLyrics)
            onLyrics();
    }
    void sortByRelevancy() override {}
    bool onlyHighRelevancy() const override { return false; }

    QString artist;
    QString song;
    int rows = 0;
    std::function<void()> onLyrics;
};

// From the click to the first lyrics on screen, with the design's 20 ms start timer, five sites
// answering at once; and from the last close to "Done" with the 100 ms polling timer.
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
    TimedView view;
    engine.setView(&view);
    QTimer poll;
    poll.setInterval(100);
    poll.setTimerType(Qt::PreciseTimer); // as the search window's Timer1
    QObject::connect(&poll, &QTimer::timeout, &engine, [&engine] { engine.completionStep(); });
    poll.start();

    int round = 0;
    std::vector<double> doneAfterLastClose;
    for (auto _ : state) {
        view.artist = QStringLiteral("Some Band %1").arg(round++);
        view.song = QStringLiteral("Hello");
        QElapsedTimer clock;
        QEventLoop loop;
        view.onLyrics = [&loop] { loop.quit(); };
        clock.start();
        engine.startSearch();
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        view.onLyrics = nullptr;

        QElapsedTimer sinceLastClose;
        waitUntil(
            [&] {
                if (!sinceLastClose.isValid() &&
                    engine.state().sourcesFinished >= engine.state().sourcesStarted)
                    sinceLastClose.start();
                return engine.state().statusText == kStatusDone;
            },
            5000);
        doneAfterLastClose.push_back(double(sinceLastClose.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("MELVANE_BENCH_TRACE"))
            std::fprintf(stderr, "round %d: done %.1f ms after the last close\n", round,
                         doneAfterLastClose.back());
    }
    std::sort(doneAfterLastClose.begin(), doneAfterLastClose.end());
    if (!doneAfterLastClose.empty()) {
        state.counters["done_after_last_close_ms_median"] =
            doneAfterLastClose[doneAfterLastClose.size() / 2];
        state.counters["done_after_last_close_ms_max"] = doneAfterLastClose.back();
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
        const std::optional<QString> lyrics = cutLyrics(1, reply);
        benchmark::DoNotOptimize(tidyLyrics(*lyrics));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutLargePage)
    ->RangeMultiplier(2)
    ->Range(1310720, 10485760)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

class InstantPages final : public PageFetcher {
public:
    std::optional<QString> fetchSongPage(const QString &) override
    {
        return QStringLiteral("<PRE style=\"font:12px arial\">words</PRE>");
    }
};

class CountingView final : public ResultListView {
public:
    void appendResultRow(const SearchResult &) override { ++rows; }
    int resultRowCount() const override { return rows; }
    void showLyrics(const QString &) override {}
    void sortByRelevancy() override {}
    bool onlyHighRelevancy() const override { return false; }
    int rows = 0;
};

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

void BM_WalkLargeListing(benchmark::State &state)
{
    const QString listing = largeListing(int(state.range(0)));
    SourceTable table;
    OptionFlags options;
    InstantPages pages;
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchState search;
        search.searchIdle = false;
        search.artist = QStringLiteral("Some Band");
        search.song = QStringLiteral("Hello");
        search.slots[3].replyText = listing;
        CountingView view;
        ResultCollector results(search, table, options);
        results.setView(&view);
        ListingWalk walk(search, table, results, pages, [] { return false; });
        state.ResumeTiming();
        walk.processListing();
        listed = view.rows;
    }
    state.counters["rows_listed"] = listed;
    state.counters["listing_MiB"] = double(listing.size()) / (1024 * 1024);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkLargeListing)
    ->RangeMultiplier(2)
    ->Range(2500, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 100 matches of 10 KiB each.
SearchState largeResult()
{
    SearchState state;
    const QString lyrics = QString(10 * 1024, QLatin1Char('l'));
    for (int slot = 1; slot <= 100; ++slot)
        state.listingMatches[slot] = {lyrics, QStringLiteral("Artist"), QStringLiteral("Song"),
                                      QStringLiteral("High")};
    state.slots[0] = {
        {}, {}, lyrics, QStringLiteral("Artist"), QStringLiteral("Song"), QStringLiteral("High")};
    return state;
}

void BM_SaveLargeCacheFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const SearchState result = largeResult();
    const QString path = dir.filePath(QStringLiteral("a - b.lyr"));
    for (auto _ : state)
        writeLyricsCache(path, encodeLyricsCache(result));
}
BENCHMARK(BM_SaveLargeCacheFile)->Unit(benchmark::kMillisecond);

void BM_LoadLargeCacheFile(benchmark::State &state)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Artist - Song.lyr"));
    writeLyricsCache(path, encodeLyricsCache(largeResult()));
    ScriptedPrompts prompts;
    SearchEngine engine(SourceTable(), ProgramFolder(home.path(), home.path()), prompts);
    FakeSearchView view;
    view.artist = QStringLiteral("Artist");
    view.song = QStringLiteral("Song");
    engine.setView(&view);
    for (auto _ : state) {
        engine.startSearch(); // answered from the file alone
        benchmark::DoNotOptimize(view.rows.size());
    }
    state.counters["rows"] = double(view.rows.size());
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
