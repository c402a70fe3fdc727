// melvane --follow against a fake MPRIS player on the private bus and a fake LRCLIB: the lines
// as they are sung, on standard output, for a terminal and for a status bar.
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace melvane::test;

namespace {

constexpr int kWaitMs = 8000;
// A line sung twice, the lines far enough apart that a loaded machine still sees each in turn.
const QString kSynced = QStringLiteral("[00:01.00]one\n[00:01.40]two\n[00:02.40]two\n"
                                       "[00:03.40]three\n");

class FollowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        ASSERT_TRUE(lrclib.listen());
        lrclib.knowTracks({{"Band", "Tune", {}, 100, "one\ntwo\ntwo\nthree", kSynced},
                           {"Band", "Words", {}, 100, "only words", {}}});
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")),
                              "[lrclib]\nbase=" + lrclib.base().toEncoded() + "\n"));
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void follow(const QStringList &more = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(
            QStringLiteral(MELVANE_BINARY),
            QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("--follow")} + more);
        ASSERT_TRUE(program.waitForStarted());
    }

    // The next line the program prints; empty QByteArray with a "(none)" when none came.
    QByteArray nextLine()
    {
        if (!waitUntil([this] { return program.canReadLine(); }, kWaitMs))
            return "(none)";
        QByteArray line = program.readLine();
        line.chop(1);
        return line;
    }

    QVariantMap song(const char *title) const
    {
        return FakeMprisPlayer::song({"Band"}, QString::fromLatin1(title), {}, 100'000'000,
                                     QStringLiteral("/t/") + QString::fromLatin1(title));
    }

    QTemporaryDir home;
    FakeLrclib lrclib;
    QProcess program;
    std::unique_ptr<FakeMprisPlayer> player;
};

// Each line is printed as it is sung, in order, a line sung twice printed twice; a song without
// timings and the time between songs are an empty line; SIGINT ends it with 0.
TEST_F(FollowTest, TheLinesArePrintedAsTheyAreSung)
{
    player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("Paused"),
                                               song("Tune"));
    player->setPosition(1'500'000); // between the first "two" and the second
    follow();
    EXPECT_EQ(nextLine(), "") << "nothing known yet";
    EXPECT_EQ(nextLine(), "two") << "the line of the paused player's place";
    player->setStatus(QStringLiteral("Playing"));
    EXPECT_EQ(nextLine(), "two") << "sung again, printed again";
    EXPECT_EQ(nextLine(), "three");

    player->setMetadata(song("Words"));
    EXPECT_EQ(nextLine(), "") << "another song, without timings";

    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardError(), "");
}

// For a status bar: one JSON object a line, as waybar's custom module with return-type json
// reads them.
TEST_F(FollowTest, JsonLinesAreWhatAStatusBarReads)
{
    player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("Paused"),
                                               song("Tune"));
    player->setPosition(1'100'000);
    follow({QStringLiteral("--json")});
    // Keys in the order Qt writes them; waybar reads any order.
    // Until the search has found the lyrics and the player has told its place.
    QByteArray line = nextLine();
    while (line.contains("\"none\"") || line.contains("\"text\":\"\""))
        line = nextLine();
    EXPECT_EQ(line, R"({"class":"paused","text":"one","tooltip":"Band – Tune"})");
    player->setStatus(QStringLiteral("Playing"));
    EXPECT_EQ(nextLine(), R"({"class":"synced","text":"one","tooltip":"Band – Tune"})");
    EXPECT_EQ(nextLine(), R"({"class":"synced","text":"two","tooltip":"Band – Tune"})");

    player->setMetadata(song("Words"));
    do
        line = nextLine();
    while (line.contains("\"synced\"") || line.contains("\"none\""));
    EXPECT_EQ(line, R"({"class":"plain","text":"","tooltip":"Band – Words"})");
    player.reset();
    EXPECT_EQ(nextLine(), R"({"class":"none","text":"","tooltip":""})") << "nothing plays";
}

// The person's fix for every song, line 28 of settings.ini as the lyrics window keeps it, moves
// the lines printed as it moves the window's: half a second earlier, the paused player's place is
// the third line's.
TEST_F(FollowTest, TheTimingFixForEverySongMovesTheLinesPrinted)
{
    QByteArray settings;
    for (int line = 1; line <= 26; ++line)
        settings += line <= 6 ? " 1500 \r\n" : " 0\r\n";
    settings += " 1\r\n 500\r\n";
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("settings.ini")), settings));
    player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("Paused"),
                                               song("Tune"));
    player->setPosition(3'000'000); // "two" until 3.4 s, "three" from then on
    follow();
    EXPECT_EQ(nextLine(), "") << "nothing known yet";
    EXPECT_EQ(nextLine(), "three");
}

TEST(FollowWithoutABus, ItSaysSoAndEndsWithTwo)
{
    QTemporaryDir home;
    QTemporaryDir runtime; // holds no user bus
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MELVANE_BINARY),
                  {QStringLiteral("--home"), home.path(), QStringLiteral("--follow")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardOutput(), "");
    EXPECT_EQ(process.readAllStandardError(),
              "melvane: no session bus, so no player can be followed\n");
}

} // namespace
