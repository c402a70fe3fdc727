// Reading a cache file whose listing record is one long run of "abc" and the match terminator:
// a damaged or hostile file that must load in time linear in its size.
#include "results/lyricscache.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace melvane;

namespace {

// The terminator written after each record below. The fourth record's run also holds "\x02" every
// four bytes, so the reader meets many near-matches.
const QByteArray kEnd = "\x01\x02\x03";

// The file has five records, numbered 0 to 4. The fourth carries a run of 4-byte pieces at least
// bytes long. For example, 1 << 20 bytes gives exactly 262144 pieces.
QByteArray fileWithListingOf(qsizetype bytes)
{
    QByteArray run;
    // Reserving up front keeps building the run linear.
    run.reserve(bytes);
    while (run.size() < bytes)
        run += "abc\x02";
    return "0:no" + kEnd + "1:no" + kEnd + "2:no" + kEnd + "3:yes:High:a:b:" + run + kEnd + "4:no" +
           kEnd;
}

void BM_LoadCacheFileOfMatchTerminators(benchmark::State &state)
{
    // The file is written once, before timing, so each iteration only reads and decodes it. A
    // failed open or a short write skips the benchmark.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a - b.lyr"));
    const QByteArray bytes = fileWithListingOf(state.range(0));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the cache file");
        return;
    }
    file.close();
    qsizetype rows = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> read = readLyricsCacheFile(path);
        // An unreadable file decodes as empty bytes rather than failing on an empty optional.
        rows = decodeLyricsCache(read.value_or(QByteArray())).results.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// Doubling the size should double the time if loading is linear.
BENCHMARK(BM_LoadCacheFileOfMatchTerminators)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    melvane::test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
