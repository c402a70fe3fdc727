// A music folder run that knows what the songs hold, writes into their tags, asks gently and
// remembers what LRCLIB lacks: the job in this process, and `melvane --library` as people run
// it, against a fake LRCLIB.
#include "app/libraryrun.h"
#include "app/startup.h"
#include "library/libraryjob.h"
#include "library/libraryreport.h"
#include "musicfiles.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/songfiles.h"

#include <QDir>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// Synced lyrics the fake serves for every known song: two lines at half a second and nine tenths
// of a second, which the mp3 checks expect as 500 and 900 milliseconds, and the LRC-text checks
// expect with the space after each timestamp gone.
const QString kSynced = QStringLiteral("[00:00.50] First line\n[00:00.90] Second line");
// The plain form of the same two lines, expected in USLT and UNSYNCEDLYRICS tags and in the
// plain-text field of the fake's answer.
const QString kPlain = QStringLiteral("First line\nSecond line");

// A catalogue entry whose artist and album match what song() and copyTagged's default album write,
// so the fake can match a song by its tags alone; only the title varies between songs.
CatalogueTrack known(const QString &title)
{
    return {QStringLiteral("Some Band"), title, QStringLiteral("First Album"), 1, kPlain, kSynced};
}

// Same entry, flagged instrumental, which the report gives as outcome "instrumental" and the
// answers file keeps as an "instrumental" line.
CatalogueTrack instrumental(const QString &title)
{
    CatalogueTrack track = known(title);
    track.instrumental = true;
    return track;
}

// Lists every entry whose name starts with a dot, hidden and system ones included, so a temporary
// file the job left while rewriting a song would show here.
QStringList hiddenOrTemporary(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(u'.'))
            found << name;
    }
    return found;
}

// Modification time to the nanosecond from stat's st_mtim, so a rewrite that kept only whole
// seconds, or a fresh time, would not compare equal.
qint64 modifiedNs(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // For the time the embed test sets, 1,200,000,000 seconds and 7 nanoseconds, this gives
    // 1200000000000000007.
    return info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

class LibraryTagsTest : public ::testing::Test {
protected:
    // Every run, in this process or as a child with --home, reads melvane.conf from home, whose
    // lrclib base points at the fake, so no request leaves the machine; Music and home both live
    // under the temporary root.
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        music = root.filePath(QStringLiteral("Music"));
        home = root.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(music));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(writeFile(home + QStringLiteral("/melvane.conf"),
                              "[lrclib]\nbase=" + fake.base().toString().toUtf8() + "\n"));
    }

    // EXPECT rather than ASSERT because gtest's fatal assertions need a function returning void; a
    // failed copy is still reported and the path returned.
    QString song(const char *fixture, const QString &name, const QString &title)
    {
        const QString path = music + u'/' + name;
        EXPECT_TRUE(
            copyTagged(QString::fromLatin1(fixture), path, QStringLiteral("Some Band"), title));
        return path;
    }

    // `melvane --library` with more options, to its end: the JSON report.
    QJsonObject runProgram(const QStringList &more, int *exitCode = nullptr)
    {
        QProcess process;
        // --json makes the program print its report on standard output; messages such as read-only
        // songs go to standard error and are kept in lastErrors.
        process.start(QStringLiteral(MELVANE_BINARY),
                      QStringList{QStringLiteral("--home"), home, QStringLiteral("--library"),
                                  music, QStringLiteral("--json")} +
                          more);
        EXPECT_TRUE(process.waitForStarted());
        // Polls up to 60 seconds instead of blocking in waitForFinished, which would keep this
        // process's fake LRCLIB, and the request hooks tests connect to it, from running while the
        // child waits on them.
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
        if (exitCode)
            *exitCode = process.exitCode();
        const QByteArray err = process.readAllStandardError();
        lastErrors = err;
        // Output that is empty or not JSON gives an empty object, so the report checks then fail
        // instead of crashing.
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    // Each file's entry in a report, by its name.
    static QJsonObject fileIn(const QJsonObject &report, const QString &name)
    {
        // Report paths are compared with bare file names, so a file is found only when its path is
        // given relative to the music folder; no match gives an empty object whose values read as
        // empty strings or false.
        for (const QJsonValue &file : report.value("files").toArray()) {
            if (file.toObject().value("path").toString() == name)
                return file.toObject();
        }
        return {};
    }

    // Counts requests to the fake, over every run of the test so far, whose query names this title
    // as the track.
    int requestsFor(const QString &title)
    {
        // The title is percent-encoded as in the query, so "Song 1" becomes track_name=Song%201.
        const QByteArray wanted = "track_name=" + QUrl::toPercentEncoding(title);
        int count = 0;
        for (const QByteArray &path : fake.site().requestPaths())
            count += path.contains(wanted + '&') || path.endsWith(wanted);
        return count;
    }

    QTemporaryDir root;
    QString music;
    QString home;
    FakeLrclib fake;
    QByteArray lastErrors;
};

// `--library DIR --embed` on a song of each kind: the tags as mutagen reads them, the sound
// byte for byte, the times, nothing left over; a read-only song counted and left as it was;
// a song replaced while its lyrics were asked for left alone.
TEST_F(LibraryTagsTest, EmbedWritesEveryKindOfSongAndLeavesWhatItMustAlone)
{
    QList<CatalogueTrack> catalogue;
    QStringList songs;
    // One song of each container, titled after its ending so each has its own catalogue entry:
    // silence.opus becomes song.opus titled "Song in opus".
    for (const char *fixture :
         {"silence.flac", "silence.ogg", "silence.opus", "silence.mp3", "silence.m4a"}) {
        // section(u'.', 1) keeps what follows the first dot, here the bare ending.
        const QString ending = QString::fromLatin1(fixture).section(u'.', 1);
        const QString title = QStringLiteral("Song in ") + ending;
        songs << song(fixture, QStringLiteral("song.") + ending, title);
        catalogue << known(title);
    }
    const QString locked =
        song("silence.flac", QStringLiteral("locked.flac"), QStringLiteral("Locked"));
    // 0444 takes away the owner write bit copyTagged gave, so the job must report the song
    // not-written and leave it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    const QString swapped =
        song("silence.mp3", QStringLiteral("swapped.mp3"), QStringLiteral("Swapped"));
    catalogue << known(QStringLiteral("Locked")) << known(QStringLiteral("Swapped"));
    // All seven songs are known, so the two that end not-written fail at writing, not at finding
    // lyrics.
    fake.knowTracks(catalogue);

    // For utimensat the first time is access and the second modification; odd nanoseconds make a
    // time restored only to the second visible.
    const timespec past[2] = {{1'000'000'000, 5}, {1'200'000'000, 7}};
    QHash<QString, QByteArray> sounds;
    QHash<QString, qint64> times;
    for (const QString &path : songs + QStringList{locked, swapped}) {
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);
        // A checksum of the sound taken before the run, to prove writing tags left the audio byte
        // for byte.
        sounds.insert(path, soundChecksum(path));
        times.insert(path, modifiedNs(path));
    }
    const QByteArray lockedBytes = fileBytes(locked);
    // Another song takes the name while its lyrics are asked for.
    QByteArray replacement;
    // When the request for Swapped arrives, a different tagged mp3 is built under a dot name and
    // moved over swapped.mp3, so the file on disk is no longer the one whose tags were read;
    // replacement being set makes this happen once.
    QObject::connect(&fake.site(), &FakeLyricsSite::requestReceived, &fake.site(),
                     [&](const QByteArray &request) {
                         if (!request.contains("track_name=Swapped") || !replacement.isEmpty())
                             return;
                         const QString other = music + QStringLiteral("/.other.mp3");
                         copyTagged(QStringLiteral("silence.mp3"), other,
                                    QStringLiteral("Other Band"), QStringLiteral("Other"));
                         replacement = fileBytes(other);
                         // QFile::rename fails when the new name exists, so the old song is
                         // removed first.
                         QFile::remove(swapped);
                         QFile::rename(other, swapped);
                     });

    int exitCode = -1;
    const QJsonObject report = runProgram({QStringLiteral("--embed")}, &exitCode);
    EXPECT_EQ(exitCode, 0) << lastErrors.toStdString();
    EXPECT_TRUE(report.value("embed").toBool());
    // Five synced for the five kinds; the locked and the swapped song make the two notWritten.
    EXPECT_EQ(report.value("counts").toObject().value("synced").toInt(), 5)
        << QJsonDocument(report).toJson().toStdString();
    EXPECT_EQ(report.value("counts").toObject().value("notWritten").toInt(), 2);

    for (const QString &path : std::as_const(songs)) {
        SCOPED_TRACE(path.toStdString());
        const QString name = QFileInfo(path).fileName();
        const QJsonObject file = fileIn(report, name);
        EXPECT_EQ(file.value("outcome").toString(), "synced");
        EXPECT_TRUE(file.value("embedded").toBool());
        // An embed run writes tags, not a lyrics file; the check at the end shows no .lrc or .txt
        // appeared either.
        EXPECT_FALSE(file.contains("lyricsFile"));
        EXPECT_EQ(soundChecksum(path), sounds.value(path));
        EXPECT_EQ(modifiedNs(path), times.value(path));
        const QJsonObject tags = mutagenTags(path);
        // The LRC text tags hold kSynced without the space after each timestamp.
        const QString lrc = QStringLiteral("[00:00.50]First line\n[00:00.90]Second line");
        // mp3 gets USLT with plain text and SYLT with millisecond times, m4a one lyr atom of LRC
        // text, and flac, ogg and opus Xiph comments LYRICS and UNSYNCEDLYRICS.
        if (name.endsWith(QLatin1String(".mp3"))) {
            EXPECT_EQ(tags.value("uslt").toArray().first().toObject().value("text").toString(),
                      kPlain);
            EXPECT_EQ(tags.value("sylt").toArray().first().toObject().value("lines").toArray(),
                      (QJsonArray{QJsonArray{500, "First line"}, QJsonArray{900, "Second line"}}));
        } else if (name.endsWith(QLatin1String(".m4a"))) {
            EXPECT_EQ(tags.value("lyr").toArray(), QJsonArray{lrc});
        } else {
            EXPECT_EQ(tags.value("LYRICS").toArray(), QJsonArray{lrc});
            EXPECT_EQ(tags.value("UNSYNCEDLYRICS").toArray(), QJsonArray{kPlain});
        }
    }
    EXPECT_EQ(fileIn(report, "locked.flac").value("outcome").toString(), "not-written");
    EXPECT_EQ(fileIn(report, "locked.flac").value("reason").toString(), "it is read-only");
    EXPECT_EQ(fileBytes(locked), lockedBytes);
    // Each song not written is also reported on standard error as its name, a colon and the
    // reason.
    EXPECT_TRUE(lastErrors.contains("locked.flac: it is read-only")) << lastErrors.toStdString();

    // Without the hook having fired, the swapped checks below would prove nothing.
    ASSERT_FALSE(replacement.isEmpty()) << "the song was asked for";
    EXPECT_EQ(fileIn(report, "swapped.mp3").value("outcome").toString(), "not-written");
    EXPECT_EQ(fileIn(report, "swapped.mp3").value("reason").toString(),
              "it changed since its tags were read");
    // The replacement is byte for byte as it was moved in, so the job wrote nothing over a file it
    // had not read.
    EXPECT_EQ(fileBytes(swapped), replacement);

    // No dot-named entry is left: the hook's .other.mp3 was renamed away, and any temporary file
    // of the job's rewrite would show here.
    EXPECT_EQ(hiddenOrTemporary(music), QStringList());
    EXPECT_EQ(QDir(music).entryList({QStringLiteral("*.lrc"), QStringLiteral("*.txt")}),
              QStringList())
        << "no lyrics file beside any song";
}

// Lyrics a song holds count as lyrics: in its tags for a run that writes files, beside it for
// a run that writes tags too, whose lyrics then go into the tags without a request.
TEST_F(LibraryTagsTest, LyricsInTheTagsCountAndLyricsBesideGoIntoTheTags)
{
    const QString tagged =
        song("silence.ogg", QStringLiteral("tagged.ogg"), QStringLiteral("Tagged"));
    // An UNSYNCEDLYRICS comment already in the ogg makes it count as having lyrics.
    ASSERT_TRUE(writeMutagenTags(tagged, {{"xiph", QJsonObject{{"UNSYNCEDLYRICS", "mine"}}}}));
    const QString beside =
        song("silence.mp3", QStringLiteral("beside.mp3"), QStringLiteral("Beside"));
    // An upper-case .LRC beside the mp3 still counts as its lyrics file; the report names it as
    // found.
    ASSERT_TRUE(writeFile(music + QStringLiteral("/beside.LRC"), "[00:00.40]Own line\n"));
    fake.knowTracks({known(QStringLiteral("Tagged")), known(QStringLiteral("Beside"))});

    // A run writing lyrics files counts both songs as having lyrics and sends no request.
    QJsonObject report = runProgram({});
    EXPECT_EQ(fileIn(report, "tagged.ogg").value("outcome").toString(), "had-lyrics");
    EXPECT_EQ(fileIn(report, "beside.mp3").value("outcome").toString(), "had-lyrics");
    EXPECT_EQ(fake.site().requests().size(), 0);

    const QByteArray taggedBytes = fileBytes(tagged);
    // With --embed the ogg, whose lyrics are already in its tags, is left byte for byte, while the
    // mp3 takes its tags from beside.LRC, still without a request.
    report = runProgram({QStringLiteral("--embed")});
    EXPECT_EQ(fake.site().requests().size(), 0) << "nothing asked";
    EXPECT_EQ(fileIn(report, "tagged.ogg").value("outcome").toString(), "had-lyrics");
    EXPECT_EQ(fileBytes(tagged), taggedBytes);
    const QJsonObject fromBeside = fileIn(report, "beside.mp3");
    EXPECT_EQ(fromBeside.value("outcome").toString(), "synced");
    EXPECT_EQ(fromBeside.value("embeddedFrom").toString(), "beside.LRC");
    const QJsonObject tags = mutagenTags(beside);
    // The [00:00.40] line becomes 400 milliseconds in SYLT, and the same line without its
    // timestamp becomes the USLT text.
    EXPECT_EQ(tags.value("sylt").toArray().first().toObject().value("lines").toArray(),
              (QJsonArray{QJsonArray{400, "Own line"}}));
    EXPECT_EQ(tags.value("uslt").toArray().first().toObject().value("text").toString(), "Own line");

    // Asked to replace what is there: every song is asked for.
    report = runProgram({QStringLiteral("--embed"), QStringLiteral("--overwrite")});
    // No earlier run in this test asked anything, so exactly one request for each title shows this
    // run asked each song once.
    EXPECT_EQ(requestsFor(QStringLiteral("Tagged")), 1);
    EXPECT_EQ(requestsFor(QStringLiteral("Beside")), 1);
    // The ogg's "mine" is replaced by the fake's plain lyrics.
    EXPECT_EQ(mutagenTags(tagged).value("UNSYNCEDLYRICS").toArray(), QJsonArray{kPlain});
}

// One request at a time unless told: the job asks for the next song only when the last has its
// answer; told --jobs 3, three are in flight.
TEST_F(LibraryTagsTest, OneRequestAtATimeUnlessToldOtherwise)
{
    for (int i = 1; i <= 6; ++i)
        song("silence.flac", QStringLiteral("song%1.flac").arg(i),
             QStringLiteral("Song %1").arg(i));
    // Every answer is an empty list held back until releaseHeld, so requests pile up in the fake
    // and the job counts each song not found.
    fake.answerEverything(FakeLrclib::reply(200, "[]").heldBack());

    // In this process, with the options the command line takes: the job's own count of
    // queries tells when it has asked all it means to.
    {
        QString error;
        // The same options the command line builds from home's configuration; they default to one
        // job.
        const std::optional<LibraryOptions> options = libraryOptions(
            loadDeploymentConfig(ProgramFolder(home, home)), true, home, music, &error);
        ASSERT_TRUE(options) << error.toStdString();
        EXPECT_EQ(options->jobs, 1);
        QNetworkAccessManager network;
        LibraryJob job(network, *options);
        int mostInFlight = 0;
        // Records how many requests the fake holds each time a new one arrives, catching a second
        // request sent before the first was answered.
        QObject::connect(&fake.site(), &FakeLyricsSite::requestReceived, &job,
                         [&] { mostInFlight = std::max(mostInFlight, fake.site().heldCount()); });
        ASSERT_TRUE(job.start(nullptr));
        while (!job.isFinished()) {
            // Each round waits until every query the job has running is held by the fake, or the
            // job is done, then records and releases them; a held count of zero would mean the job
            // is between requests.
            ASSERT_TRUE(waitUntil(
                [&] {
                    const int held = fake.site().heldCount();
                    return job.isFinished() || (held > 0 && held == job.queriesRunning());
                },
                10000));
            mostInFlight = std::max(mostInFlight, fake.site().heldCount());
            fake.site().releaseHeld();
        }
        EXPECT_EQ(mostInFlight, 1);
        EXPECT_EQ(job.counts().notFound, 6);
    }

    // The program itself, told three: three wait at once.
    QFile::remove(home + QStringLiteral("/lrclib-remembered.tsv"));
    // Requests are counted from here, since the in-process run's stay in the fake's list.
    const int before = int(fake.site().requests().size());
    QProcess program;
    program.start(QStringLiteral(MELVANE_BINARY),
                  {QStringLiteral("--home"), home, QStringLiteral("--library"), music,
                   QStringLiteral("--jobs"), QStringLiteral("3")});
    // With --jobs 3 three requests must be held at the same time before any is released.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 3; }, 20000));
    ASSERT_TRUE(waitUntil(
        [&] {
            // Every poll releases what is held, letting the remaining songs through until the
            // program exits.
            fake.site().releaseHeld();
            return program.state() == QProcess::NotRunning;
        },
        60000));
    EXPECT_EQ(program.exitCode(), 0);
    // At least one request for each of the six songs.
    EXPECT_GE(fake.site().requests().size() - before, 6);
}

// What LRCLIB lacks or calls instrumental is remembered in the program's folder: the next run
// asks nothing for those, nor for the songs that got lyrics, and its report says which it did
// not ask; --retry-missing asks them again now.
TEST_F(LibraryTagsTest, ASecondRunAsksNothingAndRetryMissingAsksTheMissingAgain)
{
    song("silence.flac", QStringLiteral("found.flac"), QStringLiteral("Found"));
    song("silence.mp3", QStringLiteral("interlude.mp3"), QStringLiteral("Interlude"));
    song("silence.ogg", QStringLiteral("missing.ogg"), QStringLiteral("Missing"));
    QList<CatalogueTrack> catalogue{known(QStringLiteral("Found")),
                                    instrumental(QStringLiteral("Interlude"))};
    fake.knowTracks(catalogue);

    // On the first run nothing is remembered yet, so no file has a "remembered" field.
    QJsonObject report = runProgram({});
    EXPECT_EQ(fileIn(report, "found.flac").value("outcome").toString(), "synced");
    EXPECT_EQ(fileIn(report, "interlude.mp3").value("outcome").toString(), "instrumental");
    EXPECT_EQ(fileIn(report, "missing.ogg").value("outcome").toString(), "not-found");
    EXPECT_FALSE(fileIn(report, "missing.ogg").contains("remembered"));
    // A header line, then one tab-separated line for each remembered answer: the run's date, the
    // kind, then artist, title and album as tagged, and the entry's last field; Found has no line,
    // since its lyrics now lie beside it.
    const QByteArray remembered = fileBytes(home + QStringLiteral("/lrclib-remembered.tsv"));
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    EXPECT_EQ(remembered, "melvane remembered answers 1\n" + today +
                              "\tinstrumental\tSome Band\tInterlude\tFirst Album\t1\n" + today +
                              "\tmissing\tSome Band\tMissing\tFirst Album\t1\n");

    const qsizetype asked = fake.site().requests().size();
    // Found now has lyrics beside it and the other two are remembered, so nothing is asked; each
    // remembered file reports the date of its answer.
    report = runProgram({});
    EXPECT_EQ(fake.site().requests().size(), asked) << "nothing asked again";
    EXPECT_EQ(fileIn(report, "found.flac").value("outcome").toString(), "had-lyrics");
    EXPECT_EQ(fileIn(report, "interlude.mp3").value("outcome").toString(), "instrumental");
    EXPECT_EQ(fileIn(report, "interlude.mp3").value("remembered").toString(), today);
    EXPECT_EQ(fileIn(report, "missing.ogg").value("outcome").toString(), "not-found");
    EXPECT_EQ(fileIn(report, "missing.ogg").value("remembered").toString(), today);
    EXPECT_EQ(report.value("counts").toObject().value("remembered").toInt(), 2);

    // LRCLIB has found the missing song since.
    catalogue << known(QStringLiteral("Missing"));
    fake.knowTracks(catalogue);
    // --retry-missing asks again for what was remembered, instrumental included, so Interlude
    // reaches two requests while Found, with its lyrics, stays at one.
    report = runProgram({QStringLiteral("--retry-missing")});
    EXPECT_EQ(requestsFor(QStringLiteral("Found")), 1) << "it has lyrics";
    EXPECT_EQ(requestsFor(QStringLiteral("Interlude")), 2);
    EXPECT_GE(requestsFor(QStringLiteral("Missing")), 2);
    EXPECT_EQ(fileIn(report, "missing.ogg").value("outcome").toString(), "synced");
    EXPECT_EQ(fileIn(report, "interlude.mp3").value("outcome").toString(), "instrumental");
    // Missing got lyrics, so its line is dropped; Interlude's line stays, dated this run.
    EXPECT_EQ(fileBytes(home + QStringLiteral("/lrclib-remembered.tsv")),
              "melvane remembered answers 1\n" + today +
                  "\tinstrumental\tSome Band\tInterlude\tFirst Album\t1\n");
}

// An answer holds for fourteen days; another recording of the same name is another song.
TEST_F(LibraryTagsTest, AnAnswerIsTrustedForFourteenDays)
{
    song("silence.flac", QStringLiteral("missing.flac"), QStringLiteral("Missing"));
    song("silence.flac", QStringLiteral("live.flac"), QStringLiteral("Missing"));
    // song() already made live.flac; copying again with another album gives it a different key
    // from the remembered line, so it is never remembered.
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.flac"), music + QStringLiteral("/live.flac"),
                           QStringLiteral("Some Band"), QStringLiteral("Missing"),
                           QStringLiteral("Live Album")));
    // One remembered missing answer, matching missing.flac's artist, title and album.
    ASSERT_TRUE(writeFile(home + QStringLiteral("/lrclib-remembered.tsv"),
                          "melvane remembered answers 1\n2026-01-01\tmissing\tSome Band\tMissing\t"
                          "First Album\t1\n"));
    struct Case {
        const char *name;
        QDate today;
        bool asked;
    };
    // The answer stays trusted on its own day and thirteen days after; fourteen days after, and on
    // a day before its date, the song is asked again.
    const Case cases[] = {
        {"the same day", QDate(2026, 1, 1), false},
        {"thirteen days on", QDate(2026, 1, 14), false},
        {"fourteen days on", QDate(2026, 1, 15), true},
        {"a clock gone back", QDate(2025, 12, 31), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::optional<LibraryOptions> options = libraryOptions(
            loadDeploymentConfig(ProgramFolder(home, home)), true, home, music, &error);
        ASSERT_TRUE(options);
        // Overriding today moves the run's clock against the remembered date without touching the
        // system time.
        options->today = c.today;
        QNetworkAccessManager network;
        LibraryJob job(network, *options);
        QSignalSpy finished(&job, &LibraryJob::finished);
        ASSERT_TRUE(job.start(nullptr));
        ASSERT_TRUE(finished.wait(20000));
        for (const LibraryTrack &track : allTracks(job)) {
            SCOPED_TRACE(track.path.toStdString());
            // The fake knows no track, so every song ends not found whether it was asked or
            // remembered.
            EXPECT_EQ(track.outcome, TrackOutcome::NotFound);
            // Another album is another song.
            const bool remembered = track.path.endsWith(QLatin1String("/missing.flac")) && !c.asked;
            EXPECT_EQ(track.remembered.isValid(), remembered);
            // A single remembered file counts one, and none when the song was asked.
            EXPECT_EQ(job.counts().remembered, c.asked ? 0 : 1);
        }
        // What this run learnt is kept, dated as of it; the run that asked again renews it.
        ASSERT_TRUE(writeFile(home + QStringLiteral("/lrclib-remembered.tsv"),
                              "melvane remembered answers 1\n2026-01-01\tmissing\tSome Band\t"
                              "Missing\tFirst Album\t1\n"));
    }
}

// A file of answers that is damaged, a link or huge is no reason to fail: it is taken as none,
// and what the run learns replaces it; the link is never written through.
TEST_F(LibraryTagsTest, ADamagedFileOfAnswersIsTakenAsNone)
{
    song("silence.flac", QStringLiteral("missing.flac"), QStringLiteral("Missing"));
    const QString file = home + QStringLiteral("/lrclib-remembered.tsv");
    // A valid header, then a line with too few fields, a line of raw bytes and a date with a
    // thirteenth month; the run must take the whole file as holding no answers and ask for the
    // song.
    ASSERT_TRUE(writeFile(file, "melvane remembered answers 1\nnot\ta\tline\n\x01\x02\xff\n"
                                "2026-13-01\tmissing\tSome Band\tMissing\tFirst Album\t1\n"));
    QJsonObject report = runProgram({});
    EXPECT_EQ(fileIn(report, "missing.flac").value("outcome").toString(), "not-found");
    // The file is rewritten with this run's answer, and the malformed line is gone.
    EXPECT_TRUE(fileBytes(file).endsWith("\tmissing\tSome Band\tMissing\tFirst Album\t1\n"));
    EXPECT_FALSE(fileBytes(file).contains("not\ta"));

    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeFile(elsewhere, "mine"));
    ASSERT_TRUE(QFile::remove(file));
    // The answers file becomes a symbolic link to another file, which the run must not write
    // through or replace.
    ASSERT_TRUE(QFile::link(elsewhere, file));
    int exitCode = -1;
    report = runProgram({}, &exitCode);
    // Failing to save the answers does not fail the run: the exit code stays 0, and only standard
    // error tells of it.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(fileBytes(elsewhere), "mine");
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_TRUE(lastErrors.contains("could not be remembered")) << lastErrors.toStdString();
}

} // namespace
