// Lyrics for a music library: reading the tags of a generated library of tagged files (up to
// 100 000), writing lyrics into a song's tags, and the whole run against a fake LRCLIB on
// loopback that answers at once, in this process and as the program itself, whose peak
// resident memory is taken for 200, 2 000, 20 000 and 100 000 files.
#include "library/audiotags.h"
#include "library/embedlyrics.h"
#include "library/libraryjob.h"
#include "library/musicfiles.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

const QByteArray kAnswer =
    R"({"id":1,"trackName":"Song","artistName":"Band","albumName":"Album","duration":1,)"
    R"("instrumental":false,"plainLyrics":"One\nTwo\nThree",)"
    R"("syncedLyrics":"[00:00.10] One\n[00:00.40] Two\n[00:00.80] Three"})";

// Every fifth song is one LRCLIB lacks.
bool isLost(int song)
{
    return song % 5 == 4;
}

// count files of one second, the three fixtures in turn, ten albums to a folder, each file
// its own artist and title. Made once per size, at the first benchmark that needs it.
QString library(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir> &dir = made[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const char *fixtures[] = {"silence.flac", "silence.mp3", "silence.ogg"};
        for (int i = 0; i < count; ++i) {
            const QString fixture = QString::fromLatin1(fixtures[i % 3]);
            const QString path = dir->path() + QStringLiteral("/Artist %1/Album %2/%3 Song.%4")
                                                   .arg(i / 100)
                                                   .arg(i / 10)
                                                   .arg(i)
                                                   .arg(fixture.section(u'.', 1));
            if (!copyTagged(
                    fixture, path, QStringLiteral("Band %1").arg(i / 10),
                    (isLost(i) ? QStringLiteral("Lost %1") : QStringLiteral("Song %1")).arg(i),
                    QStringLiteral("Album %1").arg(i / 10)))
                qFatal("cannot make %s", qPrintable(path));
        }
    }
    return dir->path();
}

QStringList audioFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder,
                    {QStringLiteral("*.flac"), QStringLiteral("*.mp3"), QStringLiteral("*.ogg")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

void removeLyrics(const QString &folder)
{
    QDirIterator it(folder, {QStringLiteral("*.lrc"), QStringLiteral("*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

void BM_TagReading(benchmark::State &state)
{
    const QStringList files = audioFiles(library(int(state.range(0))));
    for (auto _ : state) {
        for (const QString &file : files)
            benchmark::DoNotOptimize(readAudioTags(file));
    }
    state.counters["files_per_s"] =
        benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TagReading)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lyrics with timings into the tags of one song, replacing the last ones: copy, tags, read
// back, rename.
void BM_Embed(benchmark::State &state)
{
    static const char *const fixtures[] = {"silence.flac", "silence.mp3", "silence.ogg"};
    const QString fixture = QString::fromLatin1(fixtures[state.range(0)]);
    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("song.") + fixture.section(u'.', 1));
    if (!copyTagged(fixture, song, QStringLiteral("Band"), QStringLiteral("Song"))) {
        state.SkipWithError("no song");
        return;
    }
    FoundMatch match;
    match.lyrics = QStringLiteral("One\r\nTwo\r\nThree");
    match.synced = QStringLiteral("[00:00.10] One\n[00:00.40] Two\n[00:00.80] Three");
    for (auto _ : state) {
        if (!embedLyrics(song, match, true).embedded()) {
            state.SkipWithError("not embedded");
            return;
        }
    }
    state.SetLabel(fixture.toStdString());
}
BENCHMARK(BM_Embed)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fake LRCLIB: synced lyrics for every song but the lost ones.
bool serveLibrary(FakeLrclib &fake)
{
    if (!fake.listen())
        return false;
    fake.site().setResponder([](const QByteArray &path) -> std::optional<SiteScript> {
        if (path.contains("track_name=Lost"))
            return path.startsWith("/api/get") ? FakeLrclib::reply(404, "{}")
                                               : FakeLrclib::reply(200, "[]");
        return FakeLrclib::reply(200, kAnswer);
    });
    return true;
}

// What every song of a library of count ends as.
bool everySongEnded(const LibraryCounts &counts, int count)
{
    const int lost = count / 5;
    return counts.synced == count - lost && counts.notFound == lost;
}

// The job in this process, the fake LRCLIB on the same thread.
void BM_WholeRun(benchmark::State &state)
{
    const QString folder = library(int(state.range(0)));
    FakeLrclib fake;
    if (!serveLibrary(fake)) {
        state.SkipWithError("no fake LRCLIB");
        return;
    }
    QNetworkAccessManager network;
    for (auto _ : state) {
        state.PauseTiming();
        removeLyrics(folder);
        LibraryOptions options;
        options.folder = folder;
        options.base = fake.base();
        options.userAgent = QStringLiteral("Melvane/bench");
        options.jobs = 4;
        LibraryJob job(network, options);
        QSignalSpy finished(&job, &LibraryJob::finished);
        state.ResumeTiming();
        job.start(nullptr);
        if (!finished.wait(600000) || !everySongEnded(job.counts(), int(state.range(0)))) {
            state.SkipWithError("the run did not find every song");
            return;
        }
    }
    state.counters["tracks_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WholeRun)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// `melvane --library` itself, one request at a time as it asks by default; the peak resident
// memory of the largest child so far, so the smaller runs go first.
void BM_Program(benchmark::State &state)
{
    const QString folder = library(int(state.range(0)));
    FakeLrclib fake;
    QTemporaryDir home;
    if (!serveLibrary(fake) ||
        !writeFile(home.filePath(QStringLiteral("melvane.conf")),
                   "[lrclib]\nbase=" + fake.base().toString().toUtf8() + "\n")) {
        state.SkipWithError("no fake LRCLIB");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        removeLyrics(folder);
        // Each run asks for the lost songs anew.
        QFile::remove(home.filePath(QStringLiteral("lrclib-remembered.tsv")));
        state.ResumeTiming();
        QProcess program;
        program.start(QStringLiteral(MELVANE_BINARY),
                      {QStringLiteral("--home"), home.path(), QStringLiteral("--library"), folder});
        if (!program.waitForStarted() ||
            !waitUntil([&] { return program.state() == QProcess::NotRunning; }, 600000) ||
            program.exitCode() != 0) {
            state.SkipWithError("the program did not finish well");
            return;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["tracks_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Program)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Program)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
