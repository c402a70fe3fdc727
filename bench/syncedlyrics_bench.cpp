// Synced lyrics following a fake MPRIS player that plays in real time, on a private session bus
// (run it through scripts/private-bus.sh, under Xvfb): how late the highlight reaches each line,
// measured against the player's own position, and the share of a core that following takes.
#include "player/lrc.h"
#include "player/mprisfollower.h"
#include "player/syncedfollowing.h"
#include "support/fakemprisplayer.h"
#include "support/testenv.h"
#include "ui/lyricsfollow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 10000;

// count lines, one every spacingMs from the first at spacingMs.
QString lyricsEvery(int spacingMs, int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += lrc::stamp(qint64(i) * spacingMs) + QStringLiteral("Line number %1\n").arg(i);
    return text;
}

qint64 processorNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Runs the event loop until signal comes or ms pass, with nothing else awake: the waiting
// itself must cost nothing that would be counted. True when the signal came.
template <class Sender, class Signal> bool waitFor(Sender *sender, Signal signal, int ms)
{
    QEventLoop loop;
    bool came = false;
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return came;
}

bool busMissing(benchmark::State &state)
{
    if (!privateBusMissing().isEmpty()) {
        state.SkipWithError("run through scripts/private-bus.sh");
        return true;
    }
    return false;
}

// The lyrics box following the player's song as the lyrics window's does.
struct Following {
    explicit Following(const QString &lyrics)
        : follower(MprisFollower::sessionBusIfAny())
        , view(&box, synced)
    {
        box.resize(500, 400);
        box.show();
        follower.start();
        waitUntil([this] { return follower.followed() != nullptr; }, kWaitMs);
        synced.setFollower(&follower);
        synced.show({QStringLiteral("bench"),
                     {QStringLiteral("Some Band"), QStringLiteral("Hello")},
                     {},
                     lrc::parse(lyrics)});
    }

    MprisFollower follower;
    SyncedFollowing synced;
    QTextEdit box;
    LyricsFollow view;
};

// From the moment the player reaches a line's time to the highlight on that line.
void BM_HighlightLateness(benchmark::State &state)
{
    if (busMissing(state))
        return;
    constexpr int kSpacingMs = 250;
    const LrcDocument document = lrc::parse(lyricsEvery(kSpacingMs, 400));
    FakeMprisPlayer player(QStringLiteral("lateness"), QStringLiteral("Playing"),
                           FakeMprisPlayer::song({"Some Band"}, "Hello"));
    int changed = -1;
    qint64 latenessMs = 0;
    QObject listening;
    Following following(lyricsEvery(kSpacingMs, 400));
    SyncedFollowing &follow = following.synced;
    QObject::connect(&follow, &SyncedFollowing::lineChanged, &listening, [&](int line) {
        if (line < 0)
            return;
        changed = line;
        latenessMs = player.positionUs() / 1000 - document.lines[line].ms;
    });
    if (!waitUntil([&] { return changed >= 0; }, kWaitMs)) {
        state.SkipWithError("no line was highlighted");
        return;
    }
    qint64 latest = 0;
    qint64 earliest = 0;
    for (auto _ : state) {
        if (!waitFor(&follow, &SyncedFollowing::lineChanged, kWaitMs)) {
            state.SkipWithError("the highlight stopped");
            return;
        }
        state.SetIterationTime(double(std::max<qint64>(latenessMs, 0)) / 1000.0);
        latest = std::max(latest, latenessMs);
        earliest = std::min(earliest, latenessMs);
    }
    state.counters["latest_ms"] = double(latest);
    state.counters["earliest_ms"] = double(earliest);
}
BENCHMARK(BM_HighlightLateness)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The processor time of the whole process, fake player included, while lyrics are followed for
// twenty seconds; as a share of one core, with the lines and words moved to.
void followingShare(benchmark::State &state, const QString &lyrics)
{
    if (busMissing(state))
        return;
    constexpr int kFollowMs = 20000;
    FakeMprisPlayer player(QStringLiteral("share"), QStringLiteral("Playing"),
                           FakeMprisPlayer::song({"Some Band"}, "Hello"));
    Following following(lyrics);
    SyncedFollowing &follow = following.synced;
    int moves = 0;
    int words = 0;
    QObject listening;
    QObject::connect(&follow, &SyncedFollowing::lineChanged, &listening, [&] { ++moves; });
    QObject::connect(&follow, &SyncedFollowing::wordChanged, &listening, [&] { ++words; });
    double share = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const qint64 processorBefore = processorNs();
        waitFor(&follow, &QObject::destroyed, kFollowMs);
        share = 100.0 * double(processorNs() - processorBefore) / double(wall.nsecsElapsed());
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    state.counters["core_percent"] = share;
    state.counters["lines"] = moves;
    state.counters["words"] = words;
    state.counters["position_reads"] = player.positionReads();
}

// A line every two seconds.
void BM_FollowingProcessorShare(benchmark::State &state)
{
    followingShare(state, lyricsEvery(2000, 120));
}
BENCHMARK(BM_FollowingProcessorShare)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Four words a second: a line every two seconds, its eight words a quarter of a second apart,
// each filled in the box as it comes.
void BM_FollowingWordsProcessorShare(benchmark::State &state)
{
    constexpr int kWordsPerLine = 8;
    constexpr qint64 kWordMs = 250;
    QString lyrics;
    for (int i = 1; i <= 120; ++i) {
        const qint64 at = qint64(i) * kWordsPerLine * kWordMs;
        lyrics += lrc::stamp(at);
        for (int w = 0; w < kWordsPerLine; ++w)
            lyrics += lrc::wordStamp(at + w * kWordMs) + QStringLiteral("word%1 ").arg(w);
        lyrics += u'\n';
    }
    followingShare(state, lyrics);
}
BENCHMARK(BM_FollowingWordsProcessorShare)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
