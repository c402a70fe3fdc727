/*
 * Runs the built melvane binary in library mode against a fake LRCLIB server hosted in the test
 * process, and checks exit codes, standard output and error, and the files left in the music
 * folder. A fixture builds a temporary Music folder of eight tagged songs, two symlinks that loop
 * back into it, and a home folder whose melvane.conf points at the fake server. Each test starts
 * one or more child processes with `start`, steers them through the fake's held-back replies, then
 * waits for them with `waitForEnd`. Held replies let a test freeze a run with a known number of
 * requests in flight before interrupting it, starting a rival run or reading its progress line.
 */
#include "musicfiles.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace melvane::test;

namespace {

// One LRCLIB search result in a JSON array. The tests pass `sliced(1).chopped(1)`, which drops the
// outer brackets, so the fake serves the bare object.
const QByteArray kSynced =
    R"([{"id":1,"trackName":"Any","artistName":"Some Band","albumName":"First Album",)"
    R"("duration":1,"instrumental":false,"plainLyrics":"La la",)"
    R"("syncedLyrics":"[00:00.25] La la"}])";

// Expected bytes of the .lrc written for "Song N". The artist and album come from kSynced, while
// the title matches the tags given in SetUp, so the title line names the song, not the reply.
QByteArray lrcOf(int song)
{
    return "[ar:Some Band]\n[ti:Song " + QByteArray::number(song) +
           "]\n[al:First Album]\n[length:00:01]\n[00:00.25]La la\n";
}

// `melvane --library` as people run it, against a fake LRCLIB in this process: eight songs, a
// link from the folder to itself and one from a folder inside back up.
class LibraryProgramTest : public ::testing::Test {
protected:
    // If the fake cannot listen, the assertion aborts SetUp and the test body is skipped.
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        music = root.filePath(QStringLiteral("Music"));
        // Ordered so that `i % 3` maps song1 to mp3, song2 to ogg, song3 to flac and so on, which
        // is the pattern the expected file lists rely on.
        const char *fixtures[] = {"silence.flac", "silence.mp3", "silence.ogg"};
        for (int i = 1; i <= 8; ++i) {
            const QString fixture = QString::fromLatin1(fixtures[i % 3]);
            // The section after the first dot gives the extension, so "silence.flac" is copied as
            // "songN.flac".
            ASSERT_TRUE(copyTagged(
                fixture, music + QStringLiteral("/song%1.").arg(i) + fixture.section(u'.', 1),
                QStringLiteral("Some Band"), QStringLiteral("Song %1").arg(i)));
        }
        ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/inner")));
        // "loop" points at Music itself and "inner/up" points from inner back to Music. A walk
        // that follows links without guarding against cycles would never end or would count songs
        // twice.
        ASSERT_TRUE(QFile::link(QStringLiteral("."), music + QStringLiteral("/loop")));
        ASSERT_TRUE(QFile::link(QStringLiteral(".."), music + QStringLiteral("/inner/up")));
        home = root.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        // Only the server base is set, so library runs talk to the in-process fake rather than the
        // real LRCLIB.
        ASSERT_TRUE(writeFile(home + QStringLiteral("/melvane.conf"),
                              "[lrclib]\nbase=" + fake.base().toString().toUtf8() + "\n"));
    }

    void start(QProcess &process, const QStringList &more = {})
    {
        // MELVANE_BINARY is a path string the build supplies. `more` is appended after the folder,
        // so options such as --jobs come last.
        process.start(
            QStringLiteral(MELVANE_BINARY),
            QStringList{QStringLiteral("--home"), home, QStringLiteral("--library"), music} + more);
        ASSERT_TRUE(process.waitForStarted());
    }

    bool waitForEnd(QProcess &process)
    {
        // Polls for up to 30 seconds. It returns false on timeout instead of killing the child.
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000);
    }

    QStringList filesLeft() const
    {
        // Lists only files, including hidden and system entries, so a leftover temporary or
        // partial file would show up. The directory symlinks and inner are left out. Names are
        // sorted, which keeps expected lists stable.
        return QDir(music).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir root;
    QString music;
    QString home;
    FakeLrclib fake;
};

// Ctrl+C while four requests are in flight (--jobs 4): those four end and write their files,
// nothing more is asked, no partial file is left and the summary says how far it came. The next run
// asks only for the four songs left.
TEST_F(LibraryProgramTest, AnInterruptedRunEndsItsRequestsAndTheNextOneGoesOn)
{
    // heldBack makes the fake keep every request open until releaseHeld. With --jobs 4, exactly
    // four requests pile up.
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)).heldBack());
    QProcess first;
    start(first, {QStringLiteral("--jobs"), QStringLiteral("4")});
    // Standard error is printed only if the four held requests never arrive within 20 seconds.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 4; }, 20000))
        << first.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGINT), 0);
    QByteArray err;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Standard error is read in pieces, so it is accumulated until the stopping notice
            // shows up.
            err += first.readAllStandardError();
            return err.contains("stopping");
        },
        20000));
    EXPECT_EQ(err, "melvane: stopping after the requests in flight (4); interrupt again to end "
                   "them now\n");
    fake.site().releaseHeld();
    ASSERT_TRUE(waitForEnd(first));
    // 130 is the shell convention of 128 plus SIGINT's number 2.
    EXPECT_EQ(first.exitCode(), 130);
    EXPECT_EQ(first.readAllStandardOutput(),
              "Stopped after 4 of 8 files: 4 synced, 0 plain, 0 instrumental, 0 not found, "
              "0 failed, 0 already had lyrics, 0 without artist or title, 0 unreadable, "
              "0 not written\n");
    EXPECT_EQ(fake.site().requests().size(), 4);
    // Only songs 1 to 4 have an .lrc, and no other entry exists beside the songs.
    EXPECT_EQ(filesLeft(), QStringList({"song1.lrc", "song1.mp3", "song2.lrc", "song2.ogg",
                                        "song3.flac", "song3.lrc", "song4.lrc", "song4.mp3",
                                        "song5.ogg", "song6.flac", "song7.mp3", "song8.ogg"}));
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fileBytes(music + QStringLiteral("/song%1.lrc").arg(i)), lrcOf(i));
    }

    // Replies are no longer held back, so the second run goes straight through.
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)));
    QProcess second;
    start(second);
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.readAllStandardOutput(),
              "8 files: 4 synced, 0 plain, 0 instrumental, 0 not found, 0 failed, "
              "4 already had lyrics, 0 without artist or title, 0 unreadable, 0 not written\n");
    // The fake keeps requests from both runs, so the first run's four are skipped.
    const QList<QByteArray> paths = fake.site().requestPaths().mid(4);
    ASSERT_EQ(paths.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The check is positional, so it expects songs 5 to 8 to be requested in that order. The
        // trailing '&' stops "Song 1" from also matching "Song 10".
        EXPECT_TRUE(paths[i].contains("track_name=Song%20" + QByteArray::number(i + 5) + '&'))
            << paths[i].toStdString();
    }
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fileBytes(music + QStringLiteral("/song%1.lrc").arg(i)), lrcOf(i));
    }
}

// --overwrite asks again for every song and replaces what is there.
TEST_F(LibraryProgramTest, OverwriteReplacesTheLyricsThere)
{
    ASSERT_TRUE(writeFile(music + QStringLiteral("/song1.lrc"), "old"));
    // The .txt file is a control: --overwrite replaces only the .lrc, and the line below expects
    // the .txt unchanged.
    ASSERT_TRUE(writeFile(music + QStringLiteral("/song2.txt"), "old"));
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)));
    QProcess run;
    start(run, {QStringLiteral("--overwrite"), QStringLiteral("--jobs"), QStringLiteral("1")});
    ASSERT_TRUE(waitForEnd(run));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(fake.site().requests().size(), 8);
    EXPECT_EQ(fileBytes(music + QStringLiteral("/song1.lrc")), lrcOf(1));
    EXPECT_EQ(fileBytes(music + QStringLiteral("/song2.lrc")), lrcOf(2));
    EXPECT_EQ(fileBytes(music + QStringLiteral("/song2.txt")), "old");
}

// On a terminal (a pseudo-terminal made by script(1)) one line on standard error is redrawn in
// place while the songs are asked for, and cleared before the summary.
TEST_F(LibraryProgramTest, OnATerminalOneProgressLineIsRedrawn)
{
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)).heldBack());
    QProcess terminal;
    // script -q runs the command on a pseudo-terminal and -e passes on its exit code. The
    // typescript goes to /dev/null, and the program's terminal output, standard error included,
    // reaches script's standard output.
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("-qec"),
                    QStringLiteral("%1 --home %2 --library %3").arg(MELVANE_BINARY, home, music),
                    QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForStarted());
    QByteArray seen;
    // The progress line starts with a carriage return, so each redraw overwrites the last one in
    // place.
    const QByteArray line = "\r0/8  synced 0  plain 0  instrumental 0  not found 0  failed 0  "
                            "skipped 0";
    ASSERT_TRUE(waitUntil(
        [&] {
            seen += terminal.readAllStandardOutput();
            return seen.contains(line);
        },
        20000))
        << seen.toStdString();
    fake.site().releaseHeld();
    // Releasing is repeated inside the loop because requests made after the first release are held
    // back too.
    ASSERT_TRUE(waitUntil(
        [&] {
            seen += terminal.readAllStandardOutput();
            fake.site().releaseHeld();
            return terminal.state() == QProcess::NotRunning;
        },
        30000));
    seen += terminal.readAllStandardOutput();
    EXPECT_EQ(terminal.exitCode(), 0);
    // "\x1b[K" erases to the end of the line, clearing the progress text. The summary ends in
    // "\r\n" because the pseudo-terminal turns newline into carriage return plus newline.
    EXPECT_TRUE(seen.endsWith("\r\x1b[K8 files: 8 synced, 0 plain, 0 instrumental, 0 not found, "
                              "0 failed, 0 already had lyrics, 0 without artist or title, "
                              "0 unreadable, 0 not written\r\n"))
        << seen.toStdString();
}

TEST_F(LibraryProgramTest, AFolderThatCannotBeReadOrLrclibTurnedOffEndsWithTwo)
{
    // A regular file that the "a file" case passes where a folder is expected.
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("a-file")), "x"));
    // settings.ini as the window leaves it, the LRCLIB box (line 27) ticked or not.
    auto settings = [](const char *line27) {
        QByteArray lines;
        for (int line = 1; line <= 26; ++line)
            lines += " 0\r\n";
        return lines + line27 + "\r\n";
    };
    struct Case {
        const char *name;
        QString folder;
        QByteArray conf;
        QByteArray message;
        QByteArray settings; // empty: no settings.ini
    };
    const Case cases[] = {
        {"no such folder",
         root.filePath(QStringLiteral("absent")),
         "",
         "melvane: there is no folder " + root.filePath(QStringLiteral("absent")).toUtf8() + "\n",
         {}},
        {"a file",
         root.filePath(QStringLiteral("a-file")),
         "",
         "melvane: cannot read the folder " + root.filePath(QStringLiteral("a-file")).toUtf8() +
             "\n",
         {}},
        {"LRCLIB off",
         music,
         "[lrclib]\nenabled=false\n",
         "melvane: LRCLIB is turned off in melvane.conf\n",
         {}},
        {"LRCLIB unticked in the window", music,
         "[lrclib]\nbase=" + fake.base().toString().toUtf8() + "\n",
         "melvane: the LRCLIB box is unticked in the settings\n", settings(" 0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(home + QStringLiteral("/melvane.conf"), c.conf));
        // Clears the previous case's settings.ini, so only the last case has one.
        QFile::remove(home + QStringLiteral("/settings.ini"));
        if (!c.settings.isEmpty()) {
            ASSERT_TRUE(writeFile(home + QStringLiteral("/settings.ini"), c.settings));
        }
        QProcess run;
        run.start(QStringLiteral(MELVANE_BINARY),
                  {QStringLiteral("--home"), home, QStringLiteral("--library"), c.folder});
        ASSERT_TRUE(run.waitForStarted());
        ASSERT_TRUE(waitForEnd(run));
        EXPECT_EQ(run.exitCode(), 2);
        EXPECT_EQ(run.readAllStandardError(), c.message);
        EXPECT_EQ(run.readAllStandardOutput(), "");
    }
    // None of the four refused runs sent a request to the fake.
    EXPECT_TRUE(fake.site().requests().isEmpty());
}

// The box ticked again, the same folder goes: the box alone stopped it.
TEST_F(LibraryProgramTest, WithTheLrclibBoxTickedTheFolderIsAskedFor)
{
    QByteArray lines;
    for (int line = 1; line <= 26; ++line)
        lines += " 0\r\n";
    ASSERT_TRUE(writeFile(home + QStringLiteral("/settings.ini"), lines + " 1\r\n"));
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)));
    QProcess run;
    start(run);
    ASSERT_TRUE(waitForEnd(run));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(fake.site().requests().size(), 8);
}

// Two runs on one folder at once would ask everything twice and write over each other: the
// second is refused while the first runs.
TEST_F(LibraryProgramTest, ASecondRunOnTheSameFolderIsRefused)
{
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)).heldBack());
    QProcess first;
    start(first, {QStringLiteral("--jobs"), QStringLiteral("4")});
    // Once four requests are held, the first run is known to be busy working on the folder.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 4; }, 20000))
        << first.readAllStandardError().toStdString();
    QProcess second;
    start(second);
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_EQ(second.readAllStandardError(),
              "melvane: another run is working on the folder " + music.toUtf8() + "\n");
    EXPECT_EQ(second.readAllStandardOutput(), "");
    // Streaming a failure message after the count explains the expectation when it fails.
    EXPECT_EQ(fake.site().requests().size(), 4) << "the second asked nothing";

    ASSERT_TRUE(waitUntil(
        [&] {
            // Released on every poll because the first run goes on to request the remaining four,
            // which are held in turn.
            fake.site().releaseHeld();
            return first.state() == QProcess::NotRunning;
        },
        30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    QProcess third;
    start(third);
    ASSERT_TRUE(waitForEnd(third));
    // A run started after the first has exited is accepted, so its claim on the folder is released
    // at exit.
    EXPECT_EQ(third.exitCode(), 0) << "the folder is free again";
}

// A folder named relative to where the run starts: every path of the report is under it. A file
// whose name is not UTF-8 is counted and named, its bytes shown.
TEST_F(LibraryProgramTest, ThePathsOfTheReportAreUnderTheFolderAndEveryFileIsCounted)
{
    const QString small = root.filePath(QStringLiteral("Small"));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), small + QStringLiteral("/a.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("Song 1")));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), small + QStringLiteral("/in/c.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("Song 2")));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), small + QStringLiteral("/b.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("Song 3")));
    // Two bytes that are invalid in UTF-8 are put into b.ogg's name by a raw rename, because a
    // QString path would be re-encoded.
    const QByteArray raw = QFile::encodeName(small) + "/b\xff\xfe.ogg";
    ASSERT_EQ(
        ::rename(QFile::encodeName(small + QStringLiteral("/b.ogg")).constData(), raw.constData()),
        0);
    fake.answerEverything(FakeLrclib::reply(200, kSynced.sliced(1).chopped(1)));
    QProcess run;
    // The child starts in root, so the relative "Small" resolves to root/Small.
    run.setWorkingDirectory(root.path());
    run.start(QStringLiteral(MELVANE_BINARY),
              {QStringLiteral("--home"), home, QStringLiteral("--library"), QStringLiteral("Small"),
               QStringLiteral("--json")});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(waitForEnd(run));
    EXPECT_EQ(run.exitCode(), 0);
    const QJsonObject report = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    QStringList paths;
    for (const QJsonValue &file : report.value(QStringLiteral("files")).toArray())
        paths << file.toObject().value(QStringLiteral("path")).toString() + u' ' +
                     file.toObject().value(QStringLiteral("outcome")).toString();
    // Report paths are relative to the folder and sorted. The undecodable bytes appear as
    // \xFF-style escapes, and that file is reported as unreadable rather than dropped.
    EXPECT_EQ(paths,
              QStringList({"a.ogg synced", "b\\xFF\\xFE.ogg unreadable", "in/c.ogg synced"}));
    EXPECT_EQ(report.value(QStringLiteral("counts")).toObject().value(QStringLiteral("total")), 3);
    // The report gives the folder as an absolute path even though the run was passed a relative
    // name.
    EXPECT_EQ(report.value(QStringLiteral("folder")).toString(), QDir(small).absolutePath());
    EXPECT_EQ(run.readAllStandardError(), "melvane: " + QDir(small).absolutePath().toUtf8() +
                                              "/b\\xFF\\xFE.ogg: its name is not UTF-8\n");
}

} // namespace
