// Reading LRC text as a hostile server or cache file may send it: one line with tens of
// thousands of stamps before it, and tens of thousands of lines. The time should grow with the
// text's length, not with its square. And a song timed word by word, as enhanced LRC and as
// LRCLIB's lyricsfile laid on its lines, as it is read each time it is shown or saved.
#include "player/lrc.h"
#include "results/lrclib.h"
#include "results/lyricsfile.h"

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

// A song of 80 lines of 7 words, every line with a translation under the same stamp: 1.7 words
// a second over 5 min 20 s, each word stamped.
constexpr int kSongLines = 80;
constexpr int kWordsPerLine = 7;
constexpr qint64 kLineMs = 4000;
constexpr qint64 kWordMs = 450;

QString enhancedSong()
{
    QString text = QStringLiteral("[ar:Some Band]\n[ti:Hello]\n");
    for (int line = 0; line < kSongLines; ++line) {
        const qint64 at = 10000 + line * kLineMs;
        text += lrc::stamp(at);
        for (int word = 0; word < kWordsPerLine; ++word)
            text += lrc::wordStamp(at + word * kWordMs) + QStringLiteral("word%1 ").arg(word);
        text += lrc::wordStamp(at + kWordsPerLine * kWordMs) + u'\n';
        text += lrc::stamp(at) + QStringLiteral("la traduction de la ligne %1\n").arg(line);
    }
    return text;
}

void BM_LrcEnhancedSong(benchmark::State &state)
{
    const QString text = enhancedSong();
    for (auto _ : state) {
        const LrcDocument document = lrc::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.counters["text KiB"] = double(text.size() * 2) / 1024;
    state.counters["words"] = kSongLines * kWordsPerLine;
}
BENCHMARK(BM_LrcEnhancedSong)->Unit(benchmark::kMicrosecond);

// The same song as LRCLIB gives it: whole synced lines, and the words in its lyricsfile.
void BM_LyricsfileSong(benchmark::State &state)
{
    QString synced;
    QString yaml = QStringLiteral("version: '1.0'\nmetadata:\n  title: 'Hello'\n  artist: 'Some "
                                  "Band'\n  offset_ms: 0\nlines:\n");
    for (int line = 0; line < kSongLines; ++line) {
        const qint64 at = 10000 + line * kLineMs;
        QString text;
        QString words;
        for (int word = 0; word < kWordsPerLine; ++word) {
            const QString piece = QStringLiteral("word%1").arg(word);
            text += (word ? QStringLiteral(" ") : QString()) + piece;
            words += QStringLiteral("      - text: '%1%2'\n        start_ms: %3\n        end_ms: "
                                    "%4\n")
                         .arg(piece, word + 1 < kWordsPerLine ? QStringLiteral(" ") : QString())
                         .arg(at + word * kWordMs)
                         .arg(at + (word + 1) * kWordMs - 20);
        }
        synced += lrc::stamp(at) + text + u'\n';
        yaml += QStringLiteral("  - text: '%1'\n    start_ms: %2\n    end_ms: %3\n    words:\n")
                    .arg(text)
                    .arg(at)
                    .arg(at + kWordsPerLine * kWordMs) +
                words;
    }
    for (auto _ : state) {
        const LrcDocument document = lyricsfile::timedDocument(synced, yaml);
        benchmark::DoNotOptimize(document);
    }
    state.counters["YAML KiB"] = double(yaml.toUtf8().size()) / 1024;
    state.counters["words"] = kSongLines * kWordsPerLine;
}
BENCHMARK(BM_LyricsfileSong)->Unit(benchmark::kMillisecond);

// Plain lyrics of synced ones: one line of N stamps.
void BM_WithoutTimestampsOneLine(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("[00:01.00]");
    text += QStringLiteral("words");
    for (auto _ : state) {
        const QString plain = lrclib::withoutTimestamps(text);
        benchmark::DoNotOptimize(plain);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WithoutTimestampsOneLine)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
