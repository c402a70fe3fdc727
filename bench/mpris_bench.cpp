// From an MPRIS player's PropertiesChanged to the search it starts in the search window: the
// follower takes the signal in, the window's own 100 ms tick starts the search. The changes are
// spread over the tick's phase, 0 to 90 ms after a tick, so the slowest is seen. Needs a
// session bus: run it through scripts/private-bus.sh.
#include "player/mprisfollower.h"
#include "player/playerwatch.h"
#include "search/searchengine.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/recordingshell.h"
#include "support/scriptedprompts.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "ui/searchwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace melvane;
using namespace melvane::test;

namespace {

// The limit for every wait below on the follower, the player or the engine.
constexpr int kWaitMs = 5000;

// Iterations alternate between these two songs, so every change really differs from the one
// before. Lengths are in microseconds: 245 s and 181 s.
const QVariantMap kSongs[] = {
    FakeMprisPlayer::song({"Some Band"}, "Hello", "Greatest", 245'000'000, "/t/1"),
    FakeMprisPlayer::song({"Other Band"}, "Goodbye", "Latest", 181'000'000, "/t/2"),
};

// Runs the event loop for ms.
void pass(int ms)
{
    // The condition is never met, so the wait always lasts the whole ms. At 0 the loop is not run
    // at all.
    if (ms > 0)
        waitUntil([] { return false; }, ms);
}

void BM_MetadataChangeToSearchStart(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        state.SkipWithError("no session bus: run through scripts/private-bus.sh");
        return;
    }
    FiveSites sites;
    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    // Every site answers with a page holding nothing, so each search ends soon after it starts.
    if (!sites.listen("HTTP/1.0 200 OK\r\n\r\nnothing here")) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    SearchEngine engine(SourceTable(sites.config()), ProgramFolder(home.path(), home.path()),
                        prompts);
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    follower.start();
    // The follower must be ready before the window takes it, or the player's first signals may be
    // missed.
    waitUntil([&] { return follower.isReady(); }, kWaitMs);
    SearchWindow window(engine, prompts, shell, sites.config());
    window.setMprisFollower(&follower);
    window.show();
    window.startPlayerTick();

    // The first song is searched for before timing starts, which proves the whole path from player
    // to search works.
    FakeMprisPlayer player(QStringLiteral("bench"), QStringLiteral("Playing"), kSongs[0]);
    window.setOption(OptionBox::AutoGet, BoxState::Checked);
    if (!waitUntil([&] { return engine.state().artist == "Some Band" && !engine.isSearching(); },
                   kWaitMs)) {
        state.SkipWithError("the player's first song was not searched for");
        return;
    }

    QElapsedTimer clock;
    qint64 startedNs = -1;
    int ticks = 0;
    // The two connections below belong to this object. It is destroyed before the engine and the
    // window, so the lambdas never outlive the locals they capture.
    QObject listening;
    QObject::connect(&engine, &SearchEngine::searchStarted, &listening,
                     [&] { startedNs = clock.nsecsElapsed(); });
    // Counting the window's tick timer lets each iteration start just after a tick.
    QObject::connect(window.findChild<QTimer *>(QStringLiteral("Timer1")), &QTimer::timeout,
                     &listening, [&] { ++ticks; });

    double slowest = 0;
    int changes = 0;
    for (auto _ : state) {
        const int seen = ticks;
        waitUntil([&] { return ticks > seen; }, kWaitMs);
        // Phases run 0, 10, … 90 ms after a tick. For example, changes = 3 waits 30 ms.
        pass((changes % 10) * 10);
        startedNs = -1;
        clock.start();
        player.setMetadata(kSongs[++changes % 2]);
        if (!waitUntil([&] { return startedNs >= 0; }, kWaitMs)) {
            state.SkipWithError("a change started no search");
            return;
        }
        // Only the time from the change to searchStarted is reported, not the waits before it.
        const double seconds = double(startedNs) / 1e9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        // The search must end before the next change, or two searches would overlap.
        waitUntil([&] { return !engine.isSearching(); }, kWaitMs);
    }
    state.counters["slowest_ms"] = slowest * 1000;
}
// 50 iterations give each of the ten phases five changes.
BENCHMARK(BM_MetadataChangeToSearchStart)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// One tick of the player watch while an MPRIS player is followed: only the follower's cache
// is read.
void BM_WatchTickMprisPlayer(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        state.SkipWithError("no session bus: run through scripts/private-bus.sh");
        return;
    }
    MprisFollower follower(MprisFollower::sessionBusIfAny());
    follower.start();
    waitUntil([&] { return follower.isReady(); }, kWaitMs);
    FakeMprisPlayer player(QStringLiteral("tick"), QStringLiteral("Playing"), kSongs[0]);
    // Without a followed player, the tick would measure the case of no player.
    waitUntil([&] { return follower.followed() != nullptr; }, kWaitMs);
    PlayerWatch watch;
    watch.setMprisFollower(&follower);
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.playerWatch(false));
    // The label shows the song the last tick read, so a tick that found nothing is visible.
    state.SetLabel(watch.state().winampSong.toStdString());
}
BENCHMARK(BM_WatchTickMprisPlayer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    // A QApplication rather than a QCoreApplication, since SearchWindow is shown as a window.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
