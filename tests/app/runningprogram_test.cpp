/*
 * Starts the built program through RunningProgram, each copy with a temporary home of its own, and
 * checks how copies start and end. SIGTERM, SIGINT and SIGHUP each end a copy with exit code 0 and
 * a complete settings.ini. A second start on the same home ends quietly with 0 while the first
 * keeps running. When the test itself holds the folder's lock and channel, a second start sends
 * exactly one show request. Copies with different homes run together. A ticked autostart line in
 * settings.ini makes the program write a desktop entry under the redirected XDG_CONFIG_HOME that
 * starts the canonical binary with the same --home.
 */
#include "runningprogram.h"

#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace melvane;
using namespace melvane::test;

namespace {

// Each signal gets a fresh home and a fresh process, so one case's settings.ini cannot satisfy
// another.
TEST(RunningProgram, ARequestToEndRunsTheOrderlyExit)
{
    struct Case {
        const char *name;
        int signalNumber;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        RunningProgram program(home.path());
        // Without this wait the signal could arrive before the handlers exist; the process would
        // then die of it and fail endedWell.
        ASSERT_TRUE(program.startAndWait());
        const QString settings = home.filePath(QStringLiteral("settings.ini"));
        // Before the end no settings.ini exists, so the one read below was written by the orderly
        // exit.
        EXPECT_FALSE(QFile::exists(settings));
        ASSERT_TRUE(program.signal(c.signalNumber));
        ASSERT_TRUE(program.waitForEnd());
        EXPECT_TRUE(program.endedWell())
            << "status " << program.process.exitStatus() << ", code " << program.process.exitCode();
        const QByteArray saved = fileBytes(settings);
        // 28 lines, each ending in CRLF, the count the settings tests also expect from a copy that
        // never used the desktop line.
        EXPECT_EQ(saved.count("\r\n"), 28) << "settings.ini written whole";
        EXPECT_TRUE(saved.endsWith("\r\n"));
    }
}

// The second copy is started directly, not with startAndWait, because it is expected to end rather
// than to listen.
TEST(RunningProgram, ASecondStartWithTheSameFolderEndsAndTheFirstGoesOn)
{
    QTemporaryDir home;
    RunningProgram first(home.path());
    ASSERT_TRUE(first.startAndWait());

    RunningProgram second(home.path());
    second.process.start(QStringLiteral(MELVANE_BINARY), {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_TRUE(second.endedWell());
    EXPECT_EQ(second.process.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(second.process.readAllStandardError(), QByteArray()) << "the first copy answered";

    // The first copy must still run after answering, and must still end cleanly on SIGTERM.
    EXPECT_EQ(first.process.state(), QProcess::Running);
    ASSERT_TRUE(first.signal(SIGTERM));
    ASSERT_TRUE(first.waitForEnd());
    EXPECT_TRUE(first.endedWell()) << "it lived through the request to show itself";
}

TEST(RunningProgram, ASecondStartAsksTheFirstToShowItsWindow)
{
    // This test is the first copy: it holds the folder's lock and listens.
    QTemporaryDir home;
    // The home is fresh, so the lock must be free; holding it makes the program see a running
    // first copy.
    InstanceLock lock(home.path());
    ASSERT_TRUE(lock.tryLock());
    InstanceChannel channel(lock.channelPath());
    ASSERT_TRUE(channel.listen());
    // The spy records each showRequested; wait() runs the event loop so the channel can take the
    // second copy's connection.
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);

    RunningProgram second(home.path());
    second.process.start(QStringLiteral(MELVANE_BINARY), {QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(shown.wait(20000)) << "no request came";
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_TRUE(second.endedWell());
    // One start sends exactly one request.
    EXPECT_EQ(shown.size(), 1);
}

// Locks and channels belong to a home, so a second copy with another home must keep running.
TEST(RunningProgram, CopiesWithDifferentFoldersRunSideBySide)
{
    QTemporaryDir firstHome;
    QTemporaryDir secondHome;
    RunningProgram first(firstHome.path());
    RunningProgram second(secondHome.path());
    ASSERT_TRUE(first.startAndWait());
    ASSERT_TRUE(second.startAndWait())
        << "the second copy ended: " << second.process.readAllStandardError().toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
    // Both copies end the same way, and each writes settings.ini in its own home.
    for (RunningProgram *program : {&first, &second}) {
        ASSERT_TRUE(program->signal(SIGTERM));
        ASSERT_TRUE(program->waitForEnd());
        EXPECT_TRUE(program->endedWell());
    }
    EXPECT_TRUE(QFile::exists(firstHome.filePath(QStringLiteral("settings.ini"))));
    EXPECT_TRUE(QFile::exists(secondHome.filePath(QStringLiteral("settings.ini"))));
}

// XDG_CONFIG_HOME points at a temporary folder, so the entry is written there and not in the
// user's own configuration.
TEST(RunningProgram, TheAutostartEntryStartsTheSameFolder)
{
    QTemporaryDir home;
    QTemporaryDir config;
    // The splash skipped (line 18), autostart ticked (line 26).
    const QByteArray settings = " 1500 \r\n 1500 \r\n 9270 \r\n 8685 \r\n 1500 \r\n 1500 \r\n"
                                " 1\r\n 1\r\n 1\r\n 1\r\n 0\r\n 1\r\n 0\r\n 1\r\n 0\r\n 0\r\n"
                                " 0\r\n 1\r\nDejaVu Sans\r\nFalse\r\nFalse\r\n 10\r\nFalse\r\n"
                                "False\r\n 1\r\n 1\r\n";
    // The file is written before the start, so the ticked autostart line takes effect as the
    // program starts.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("settings.ini")), settings));

    RunningProgram program(home.path());
    program.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    ASSERT_TRUE(program.startAndWait());
    const QString entry = config.filePath(QStringLiteral("autostart/Melvane.desktop"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(entry); }, 10000));
    // The entry names the binary by its canonical path, with links resolved and the name encoded
    // for the file system.
    const QByteArray binary =
        QFile::encodeName(QFileInfo(QStringLiteral(MELVANE_BINARY)).canonicalFilePath());
    const QList<QByteArray> lines = fileBytes(entry).split('\n');
    // value() yields an empty array if the entry is shorter, so a short file fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(lines.value(4), "TryExec=" + binary);
    EXPECT_EQ(lines.value(5), "Exec=" + binary + " --home " + QFile::encodeName(home.path()));

    ASSERT_TRUE(program.signal(SIGTERM));
    ASSERT_TRUE(program.waitForEnd());
    EXPECT_TRUE(program.endedWell());
}

} // namespace
