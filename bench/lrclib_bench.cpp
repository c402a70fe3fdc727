// What happens between LRCLIB's reply arriving whole and its first row being listed: the JSON
// read into tracks and the tracks turned into rated rows.
#include "results/lrclib.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace melvane;

namespace {

// A /api/search answer of twenty tracks, each with some 40 lines of plain and synced lyrics.
QByteArray searchReply()
{
    QByteArray plain;
    QByteArray synced;
    for (int line = 0; line < 40; ++line) {
        const QByteArray words = "and here the song goes on, line " + QByteArray::number(line);
        plain += words + "\\n";
        synced += "[00:" + QByteArray::number(10 + line) + ".50] " + words + "\\n";
    }
    QByteArray json = "[";
    for (int i = 0; i < 20; ++i) {
        json += (i ? "," : "");
        json += R"({"id":)" + QByteArray::number(i) +
                R"(,"trackName":"Hello","artistName":"Some Band","albumName":"First",)"
                R"("duration":201.0,"instrumental":false,"plainLyrics":")" +
                plain + R"(","syncedLyrics":")" + synced + R"("})";
    }
    return json + "]";
}

void BM_LrclibReplyToRows(benchmark::State &state)
{
    const QByteArray reply = searchReply();
    for (auto _ : state) {
        const std::optional<QList<LrclibTrack>> tracks = lrclib::parseTracks(reply);
        QList<FoundMatch> rows =
            lrclib::matches(*tracks, QStringLiteral("Some Band"), QStringLiteral("Hello"));
        benchmark::DoNotOptimize(rows);
    }
    state.counters["reply KiB"] = double(reply.size()) / 1024;
}
BENCHMARK(BM_LrclibReplyToRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
