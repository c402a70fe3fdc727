// LRCLIB's proof of work: how many SHA-256 tries one core makes, and how long a challenge at
// LRCLIB's usual target takes to solve, raw and in the publish job's slices.
#include "results/lrclibpublish.h"
#include "support/fakelrclibpublish.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <ctime>
#include <random>

using namespace melvane;
using namespace melvane::test;

namespace {

// A prefix as LRCLIB makes them: 32 letters and digits, from a fixed seed so that every run
// solves the same challenges.
QByteArray prefixFrom(std::mt19937_64 &random)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, int(sizeof letters) - 2);
    QByteArray prefix;
    for (int i = 0; i < 32; ++i)
        prefix += letters[pick(random)];
    return prefix;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Tries against a target nothing meets, state.range(0) at a time.
void BM_HashRate(benchmark::State &state)
{
    ProofOfWork work({"VXMwW2qPfW2gkCNSl1i708NJkDghtAyU", QByteArray(32, '\0')});
    const auto batch = quint64(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(work.tryNext(batch));
    state.SetItemsProcessed(int64_t(work.tried()));
}
BENCHMARK(BM_HashRate)->Arg(2048)->Unit(benchmark::kMicrosecond);

// One challenge at LRCLIB's usual target, solved from nonce 0: one iteration a challenge, the
// median over the repetitions (scripts/bench-publish.sh).
void BM_SolveUsualTarget(benchmark::State &state)
{
    static std::mt19937_64 random(20240601);
    const QByteArray target = QByteArray::fromHex(lrclibpublish::kUsualTarget);
    quint64 tries = 0;
    for (auto _ : state) {
        ProofOfWork work({prefixFrom(random), target});
        std::optional<quint64> nonce;
        while (!nonce)
            nonce = work.tryNext(1 << 16);
        tries += work.tried();
    }
    state.counters["tries"] = double(tries) / double(state.iterations());
}
BENCHMARK(BM_SolveUsualTarget)
    ->Iterations(1)
    ->Repetitions(101)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->ComputeStatistics("max",
                        [](const std::vector<double> &v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMillisecond);

// The publish job solving in its slices from the event loop, against a fake LRCLIB whose target
// is never met: the tries it makes in a second of wall time, and per second of the thread's
// processor time, the loop's own cost included.
void BM_SlicedHashRate(benchmark::State &state)
{
    FakeLrclibPublish lrclib;
    lrclib.setTargets({FakeLrclibPublish::kImpossibleTarget});
    if (!lrclib.listen()) {
        state.SkipWithError("no loopback server");
        return;
    }
    QNetworkAccessManager network;
    for (auto _ : state) {
        PublishJob::Request request;
        request.base = lrclib.base();
        request.lyrics.trackName = QStringLiteral("Hello");
        PublishJob job(network, request);
        QSignalSpy finished(&job, &PublishJob::finished);
        job.start();
        while (job.phase() != PublishJob::Phase::Solving)
            QCoreApplication::processEvents();
        const qint64 before = job.solvingMs();
        const quint64 triedBefore = job.tried();
        const double cpuBefore = threadSeconds();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 1000)
            QCoreApplication::processEvents();
        const double cpu = threadSeconds() - cpuBefore;
        const auto tried = double(job.tried() - triedBefore);
        state.SetIterationTime(double(wall.elapsed()) / 1000.0);
        state.counters["tries/s"] = tried * 1000.0 / double(wall.elapsed());
        state.counters["tries/cpu s"] = tried / cpu;
        state.counters["solving ms"] = double(job.solvingMs() - before);
        job.abort();
    }
}
BENCHMARK(BM_SlicedHashRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
