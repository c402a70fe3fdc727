// The program run without --home, as an installed copy runs: settings and melvane.conf in
// $XDG_CONFIG_HOME/melvane, cache files in $XDG_CACHE_HOME/melvane, what an earlier version kept
// in ~/.local/share/Melvane moved there whole, and nothing written beside the program or in the
// folder it was started from.
#include "platform/instancelock.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <utility>

using namespace melvane;
using namespace melvane::test;

namespace {

// Window places only: nothing that changes what a search asks.
const QByteArray kOldSettings = " 1500 \r\n 1500 \r\n 9270 \r\n 8685 \r\n 1500 \r\n 1500 \r\n";

// What one run of the program left: its exit code, or -1 when it never started (run returns an
// empty Outcome then), and all it wrote to each stream.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Each test gets a fresh temporary root holding home, start and bin. The program runs from its
// copy in bin, with HOME set to root/home and start as its working folder, so a file it writes
// beside itself or where it was started shows up in expectNothingBesideTheProgram.
class InstalledLayoutTest : public ::testing::Test {
protected:
    // Builds conf but does not write it: each test puts it where the layout it checks should find
    // it.
    void SetUp() override
    {
        ASSERT_TRUE(serveFixtureSites(sites));
        // One section per fixture site, source0 to source4, each naming that site's host and port.
        for (int i = 0; i < 5; ++i)
            conf += QStringLiteral("[source%1]\nhost=%2\n")
                        .arg(i)
                        .arg(sites[i]->hostWithPort())
                        .toUtf8();
        // With LRCLIB off a search asks only the five sites, and connections() counts every
        // request that left the program.
        conf += "[lrclib]\nenabled=false\n";
        // home stands for $HOME, start for the folder the program is started from, bin for the
        // program's own folder.
        for (const char *folder : {"home", "start", "bin"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
        // A copy of the program in a folder it may write to, as an unpacked archive or a build
        // is: a hard link where the file system allows, else a copy. The windows are in the
        // program module beside it.
        for (const auto &[from, to] :
             {std::pair{MELVANE_BINARY, program()}, std::pair{MELVANE_MODULE, module()}}) {
            // link fails, for one, when bin is on another file system; the file is copied then.
            // Either way bin ends up holding exactly the two names that
            // expectNothingBesideTheProgram allows.
            if (::link(from, QFile::encodeName(to).constData()) != 0) {
                ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(from), to));
            }
        }
    }

    // The copy in bin is what run starts, so the program's own folder is bin, not the build
    // folder.
    QString program() const { return root.filePath(QStringLiteral("bin/melvane")); }
    QString module() const { return root.filePath(QStringLiteral("bin/melvane-program.so")); }
    // With no argument the fake $HOME itself; home(".config/melvane") gives
    // root/home/.config/melvane.
    QString home(const QString &below = {}) const
    {
        return root.filePath(QStringLiteral("home")) + (below.isEmpty() ? QString() : u'/' + below);
    }

    QProcessEnvironment environment() const
    {
        // The display variables go so no window opens, the three XDG variables so the program
        // falls back to places under HOME, unless a test puts them back through variables.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                                 "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home());
        // Inserted last, so a test's variables win over anything removed or set above.
        for (const auto &[name, value] : variables)
            environment.insert(name, value);
        return environment;
    }

    // Waits up to 20 seconds for the program to end, then reads its exit code and both streams.
    Outcome run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(root.filePath(QStringLiteral("start")));
        process.start(program(), arguments);
        if (!process.waitForStarted())
            return {};
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // No --home here, so the program finds its settings and cache through HOME or the XDG
    // variables.
    Outcome search() { return run({"--search", "Some Band", "Hello"}); }

    // An earlier version's folder: settings, the sites, and the cache of a search done then.
    void fillOldFolder(const QString &folder)
    {
        // Holds the three files the program must move: settings.ini, the melvane.conf naming the
        // sites, and a cache file.
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/settings.ini"), kOldSettings));
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/melvane.conf"), conf));
        // Named "artist - title.lyr" for the song search() asks for, so finding it there needs no
        // site.
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/Some Band - Hello.lyr"), cached()));
    }

    // Every moved or written cache file is compared with these bytes, so a move that changed the
    // file fails.
    static QByteArray cached() { return fixtureBytes(QStringLiteral("some-band-hello.lyr")); }

    // The sum over all five sites; zero means the answer came from a file.
    int connections() const
    {
        int count = 0;
        for (const auto &site : sites)
            count += site->connectionCount();
        return count;
    }

    // Nothing was written beside the program or where it was started.
    void expectNothingBesideTheProgram() const
    {
        // bin must hold the two files SetUp put there and nothing else, hidden files included, and
        // start must stay empty.
        EXPECT_EQ(QDir(root.filePath(QStringLiteral("bin")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("melvane"), QStringLiteral("melvane-program.so")}));
        EXPECT_EQ(QDir(root.filePath(QStringLiteral("start")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }

    // Removed with the test, along with every folder below it.
    QTemporaryDir root;
    FiveSites sites;
    QByteArray conf;
    // Extra environment pairs; empty unless a test sets them before run.
    QList<std::pair<QString, QString>> variables;
};

TEST_F(InstalledLayoutTest, AnEarlierVersionsFolderMovesToTheXdgPlacesAndStillAnswers)
{
    // No XDG variables set, so the old folder is ~/.local/share/Melvane and the new places are
    // HOME's .config/melvane and .cache/melvane.
    fillOldFolder(home(QStringLiteral(".local/share/Melvane")));

    const Outcome found = search();
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(found.err, QByteArray());
    EXPECT_TRUE(found.out.contains("\nHello world\n\nsecond line\n")) << found.out.toStdString();
    // Zero requests prove the cache file was found under its new place and its same name.
    EXPECT_EQ(connections(), 0) << "answered from the cache file that was moved";

    EXPECT_EQ(fileBytes(home(QStringLiteral(".config/melvane/settings.ini"))), kOldSettings);
    EXPECT_EQ(fileBytes(home(QStringLiteral(".config/melvane/melvane.conf"))), conf);
    EXPECT_EQ(fileBytes(home(QStringLiteral(".cache/melvane/Some Band - Hello.lyr"))), cached());
    // Files only, hidden ones included: the cache folder holds the moved file alone.
    EXPECT_EQ(QDir(home(QStringLiteral(".cache/melvane"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Some Band - Hello.lyr")});
    // The old folder is gone, not left behind beside a copy.
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral(".local/share/Melvane"))));
    expectNothingBesideTheProgram();
}

TEST_F(InstalledLayoutTest, TheXdgVariablesChooseThePlaces)
{
    const QString config = root.filePath(QStringLiteral("conf"));
    const QString cache = root.filePath(QStringLiteral("var/cache"));
    const QString data = root.filePath(QStringLiteral("data"));
    // With all three set, the old folder is looked for under XDG_DATA_HOME and the new places are
    // under the other two.
    variables = {{"XDG_CONFIG_HOME", config}, {"XDG_CACHE_HOME", cache}, {"XDG_DATA_HOME", data}};
    fillOldFolder(data + QStringLiteral("/Melvane"));
    // Without a cache file the search must ask the sites, which it can only find through the moved
    // melvane.conf.
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/Melvane/Some Band - Hello.lyr")));

    const Outcome found = search();
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_GT(connections(), 0) << "nothing cached: the moved melvane.conf named the sites";
    EXPECT_EQ(fileBytes(config + QStringLiteral("/melvane/melvane.conf")), conf);
    EXPECT_EQ(fileBytes(config + QStringLiteral("/melvane/settings.ini")), kOldSettings);
    // The sites' answer was stored in the cache folder under XDG_CACHE_HOME, byte for byte the
    // fixture's file.
    EXPECT_EQ(fileBytes(cache + QStringLiteral("/melvane/Some Band - Hello.lyr")), cached());
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/Melvane")));
    // Nothing falls back to HOME's places while the variables name others.
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral(".config"))));
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral(".cache"))));
    expectNothingBesideTheProgram();
}

// --home keeps everything in its folder, as before, and leaves an earlier version's folder be.
TEST_F(InstalledLayoutTest, HomeKeepsEverythingInItsFolder)
{
    // The old folder is filled, yet --home names another folder, so nothing should be moved.
    fillOldFolder(home(QStringLiteral(".local/share/Melvane")));
    const QString folder = root.filePath(QStringLiteral("lyrics"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/melvane.conf"), conf));

    const Outcome found = run({"--home", folder, "--search", "Some Band", "Hello"});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    // The --home folder has melvane.conf but no cache file, so the sites are asked.
    EXPECT_GT(connections(), 0);
    // The answer is stored in the --home folder itself.
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/Some Band - Hello.lyr")), cached());
    // The old folder is left as it was.
    EXPECT_TRUE(QFileInfo::exists(home(QStringLiteral(".local/share/Melvane/settings.ini"))));
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral(".config/melvane"))));
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral(".cache/melvane"))));
    expectNothingBesideTheProgram();
}

// The windows too: the settings the program writes at its end go to the settings folder.
TEST_F(InstalledLayoutTest, TheWindowsKeepTheirSettingsInTheSettingsFolder)
{
    fillOldFolder(home(QStringLiteral(".local/share/Melvane")));
    QProcess process;
    QProcessEnvironment variables = environment();
    // Offscreen lets the windows start without a display.
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(variables);
    process.setWorkingDirectory(root.filePath(QStringLiteral("start")));
    // One copy runs per settings folder: it listens for a second start once it is up.
    const QString channel = InstanceLock(home(QStringLiteral(".config/melvane"))).channelPath();
    process.start(program(), {});
    ASSERT_TRUE(process.waitForStarted());
    // Kills the program when an assertion below ends the test early, so no window outlives it.
    const auto guard = qScopeGuard([&process] {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    });
    // Ends on either event; the state check below tells which one it was.
    ASSERT_TRUE(waitUntil(
        [&] { return QFileInfo::exists(channel) || process.state() == QProcess::NotRunning; },
        20000));
    // An early end fails here with the program's standard error shown.
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    // The old folder is already gone while the program runs.
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral(".local/share/Melvane"))));

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray settings = fileBytes(home(QStringLiteral(".config/melvane/settings.ini")));
    // The moved settings' first lines are kept.
    EXPECT_TRUE(settings.startsWith(" 1500 \r\n 1500 \r\n")) << settings.toStdString();
    // More than twenty lines: the whole settings file was written, not only the six lines that
    // were moved.
    EXPECT_GT(settings.count('\n'), 20) << "written whole at the end";
    // The cache file moved along with the settings.
    EXPECT_EQ(fileBytes(home(QStringLiteral(".cache/melvane/Some Band - Hello.lyr"))), cached());
    expectNothingBesideTheProgram();
}

} // namespace
