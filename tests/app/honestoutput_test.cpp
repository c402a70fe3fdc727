// What the command line printed must have got out: a full disk or a pipe nobody reads is an
// error, said on standard error and ended with 3, in every mode.
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace melvane::test;

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program's environment: no display, English messages, no session bus (no player plays).
QProcessEnvironment plainEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                             "DBUS_SESSION_BUS_ADDRESS", "LANGUAGE", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

struct Mode {
    const char *name;
    QStringList arguments; // "HOME" stands for the test's program folder, "MUSIC" for a folder
};

class HonestOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serveFixtureSites(sites));
        QByteArray conf;
        for (int i = 0; i < 5; ++i)
            conf += QStringLiteral("[source%1]\nhost=%2\n")
                        .arg(i)
                        .arg(sites[i]->hostWithPort())
                        .toUtf8();
        // Never asked: the music folder is empty and the searches name the sites only.
        conf += "[lrclib]\nenabled=true\nbase=http://127.0.0.1:9\n";
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")), conf));
        ASSERT_TRUE(QDir().mkpath(music.path()));
    }

    QStringList arguments(const Mode &mode) const
    {
        QStringList list;
        for (const QString &argument : mode.arguments)
            list << (argument == u"HOME"    ? home.path()
                     : argument == u"MUSIC" ? music.path()
                                            : argument);
        return list;
    }

    // Runs the program with its output or its errors sent to a file, while the sites answer.
    Outcome run(const QStringList &arguments, const QString &outFile, const QString &errFile = {})
    {
        QProcess process;
        process.setProcessEnvironment(plainEnvironment());
        if (!outFile.isEmpty())
            process.setStandardOutputFile(outFile);
        if (!errFile.isEmpty())
            process.setStandardErrorFile(errFile);
        process.start(QStringLiteral(MELVANE_BINARY), arguments);
        if (!process.waitForStarted())
            return {};
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // Runs the program with SIGPIPE ignored (as a parent may leave it) and its standard output a
    // pipe whose reader is gone before it starts: every write fails with EPIPE, no signal ends it.
    Outcome runIntoClosedPipe(const QStringList &arguments)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return {};
        }
        ::close(out[0]);
        QProcess process;
        process.setProcessEnvironment(plainEnvironment());
        const int writeEnd = out[1];
        process.setChildProcessModifier([writeEnd] {
            ::signal(SIGPIPE, SIG_IGN);
            ::dup2(writeEnd, STDOUT_FILENO);
        });
        process.start(QStringLiteral(MELVANE_BINARY), arguments);
        ::close(writeEnd);
        if (!process.waitForStarted())
            return {};
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
        if (process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), {}, process.readAllStandardError()};
    }

    QTemporaryDir home;
    QTemporaryDir music;
    FiveSites sites;
};

// Every mode that prints to standard output.
const Mode kPrintingModes[] = {
    {"Help", {"--help"}},
    {"Version", {"--version"}},
    {"Search", {"--home", "HOME", "--search", "Some Band", "Hello"}},
    {"SearchJson", {"--home", "HOME", "--search", "--json", "Some Band", "Hello"}},
    {"Library", {"--home", "HOME", "--library", "MUSIC"}},
    {"LibraryJson", {"--home", "HOME", "--library", "MUSIC", "--json"}},
};

TEST_F(HonestOutputTest, AFullDiskEndsEveryModeWithThreeAndSaysWhy)
{
    for (const Mode &mode : kPrintingModes) {
        SCOPED_TRACE(mode.name);
        const Outcome printed = run(arguments(mode), {});
        EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        EXPECT_FALSE(printed.out.isEmpty());

        const Outcome full = run(arguments(mode), QStringLiteral("/dev/full"));
        EXPECT_EQ(full.exitCode, 3);
        EXPECT_EQ(full.err, "melvane: write error: No space left on device\n");
    }
}

TEST_F(HonestOutputTest, APipeNobodyReadsEndsWithThreeWhenSigpipeIsIgnored)
{
    for (const Mode &mode : kPrintingModes) {
        SCOPED_TRACE(mode.name);
        const Outcome closed = runIntoClosedPipe(arguments(mode));
        EXPECT_EQ(closed.exitCode, 3);
        EXPECT_EQ(closed.err, "melvane: write error: Broken pipe\n");
    }
}

// With no session bus no player plays: the player modes say so on standard error and end with
// 1, unless that line could not be written either.
TEST_F(HonestOutputTest, StandardErrorThatCannotBeWrittenEndsWithThree)
{
    const Mode modes[] = {
        {"NowPlaying", {"--now-playing"}},
        {"SearchPlaying", {"--home", "HOME", "--search-playing"}},
        {"LibraryOfAFolderThatIsNot", {"--home", "HOME", "--library", "/nonexistent/music"}},
    };
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.name);
        const Outcome told = run(arguments(mode), {});
        EXPECT_NE(told.exitCode, 0);
        EXPECT_NE(told.exitCode, 3);
        EXPECT_TRUE(told.err.startsWith("melvane: ")) << told.err.toStdString();

        const Outcome untold = run(arguments(mode), {}, QStringLiteral("/dev/full"));
        EXPECT_EQ(untold.exitCode, 3);
    }
}

TEST_F(HonestOutputTest, TheVersionNamesTheQtItRunsOn)
{
    const Outcome version = run({QStringLiteral("--version")}, {});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("Melvane " MELVANE_VERSION " (Qt ") + qVersion() + ")\n");
    EXPECT_EQ(version.err, QByteArray());
}

} // namespace
