// Reading LRC text as a hostile server or cache file may send it: one line with tens of
// thousands of stamps before it, and tens of thousands of lines. The time should grow with the
// text's length, not with its square.
#include "player/lrc.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace melvane;

namespace {

void BM_LrcStampsBeforeOneLine(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("[00:01.00]");
    text += QStringLiteral("words");
    for (auto _ : state) {
        const LrcDocument document = lrc::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetComplexityN(state.range(0));
    state.counters["text KiB"] = double(text.size() * 2) / 1024;
}
BENCHMARK(BM_LrcStampsBeforeOneLine)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_LrcLines(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += lrc::stamp(qint64(i) * 10) + QStringLiteral("and the song goes on\n");
    for (auto _ : state) {
        const LrcDocument document = lrc::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LrcLines)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
