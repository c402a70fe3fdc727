// Lyrics for a music library: reading the tags of a generated library of tagged files, and the
// whole run against a fake LRCLIB on loopback that answers at once, in this process and as the
// program itself, whose peak resident memory is taken for 200 and for 2 000 files.
#include "library/audiotags.h"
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
            if (!copyTagged(fixture, path, QStringLiteral("Band %1").arg(i / 10),
                            QStringLiteral("Song %1").arg(i),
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
BENCHMARK(BM_TagReading)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The job in this process, the fake LRCLIB on the same thread.
void BM_WholeRun(benchmark::State &state)
{
    const QString folder = library(int(state.range(0)));
    FakeLrclib fake;
    if (!fake.listen()) {
        state.SkipWithError("no fake LRCLIB");
        return;
    }
    fake.answerEverything(FakeLrclib::reply(200, kAnswer));
    QNetworkAccessManager network;
    for (auto _ : state) {
        state.PauseTiming();
        removeLyrics(folder);
        LibraryOptions options;
        options.folder = folder;
        options.base = fake.base();
        options.userAgent = QStringLiteral("Melvane/bench");
        LibraryJob job(network, options);
        QSignalSpy finished(&job, &LibraryJob::finished);
        state.ResumeTiming();
        job.start(nullptr);
        if (!finished.wait(600000) || job.counts().synced != state.range(0)) {
            state.SkipWithError("the run did not find every song");
            return;
        }
    }
    state.counters["tracks_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WholeRun)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// `melvane --library` itself; the peak resident memory of the largest child so far, so the
// 200-file run goes first.
void BM_Program(benchmark::State &state)
{
    const QString folder = library(int(state.range(0)));
    FakeLrclib fake;
    QTemporaryDir home;
    if (!fake.listen() || !writeFile(home.filePath(QStringLiteral("melvane.conf")),
                                     "[lrclib]\nbase=" + fake.base().toString().toUtf8() + "\n")) {
        state.SkipWithError("no fake LRCLIB");
        return;
    }
    fake.answerEverything(FakeLrclib::reply(200, kAnswer));
    for (auto _ : state) {
        state.PauseTiming();
        removeLyrics(folder);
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
