// melvane --now-playing and --search-playing against a fake MPRIS player on the private bus
// and the fake lyrics sites.
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"
#include "support/songfiles.h"
#include "support/testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane::test;

namespace {

// What one run left: its exit code, or -1 when it never started, and all it wrote to each stream.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program while this process's fake sites and players answer it. environment: names
// to remove from the program's environment.
Outcome melvane(const QString &home, const QStringList &arguments, const QStringList &removed = {})
{
    // Every run gets --home, so settings and cache files stay in the test's folder; DISPLAY and
    // QT_QPA_PLATFORM are removed on every run, besides the names given.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : removed + QStringList{"DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MELVANE_BINARY),
                  QStringList{QStringLiteral("--home"), home} + arguments);
    if (!process.waitForStarted())
        return {};
    // Waits up to 20 seconds for the program to end before reading its exit code and streams.
    waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Each test has its own home, whose melvane.conf names the fake LRCLIB and the five fixture sites,
// and its own list of players.
class PlayingSongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        ASSERT_TRUE(serveFixtureSites(sites));
        ASSERT_TRUE(lrclib.listen());
        // LRCLIB's base first, then one section for each site, source0 to source4.
        QByteArray conf = "[lrclib]\nbase=" + lrclib.base().toEncoded() + "\n";
        for (int i = 0; i < 5; ++i)
            conf += QStringLiteral("[source%1]\nhost=%2\n")
                        .arg(i)
                        .arg(sites[i]->hostWithPort())
                        .toUtf8();
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")), conf));
    }

    // The assertion stops the test when the player did not register, since every check after it
    // depends on the program seeing that player.
    void play(const char *name, const char *status, const QVariantMap &metadata)
    {
        players.push_back(std::make_unique<FakeMprisPlayer>(QString::fromLatin1(name),
                                                            QString::fromLatin1(status), metadata));
        ASSERT_TRUE(players.back()->isRegistered());
    }

    Outcome run(const QStringList &arguments) { return melvane(home.path(), arguments); }

    QTemporaryDir home;
    FiveSites sites;
    FakeLrclib lrclib;
    // Several players can play at once, each added by play.
    std::vector<std::unique_ptr<FakeMprisPlayer>> players;
};

TEST_F(PlayingSongTest, NowPlayingPrintsTheFollowedPlayersSong)
{
    // Two players, one paused and one playing; only the playing one is printed.
    play("mpv", "Paused", FakeMprisPlayer::song({"Paused Band"}, "Waiting"));
    play("vlc.instance4711", "Playing",
         FakeMprisPlayer::song({"Some Band", "Guest"}, "Hello", "Greatest\tHits", 245'400'000,
                               "/t/1"));
    const Outcome now = run({QStringLiteral("--now-playing")});
    EXPECT_EQ(now.exitCode, 0) << now.err.toStdString();
    // Tab-separated fields: the album's tab becomes a space, only the first artist is printed,
    // 245,400,000 microseconds becomes 245 seconds, and "vlc.instance4711" is printed as vlc.
    EXPECT_EQ(now.out, "Some Band\tHello\tGreatest Hits\t245\tvlc\n");
    EXPECT_EQ(now.err, "");
}

TEST_F(PlayingSongTest, WithNoPlayerPlayingBothSayItAndEndWithOne)
{
    // A stopped player counts as no player playing.
    play("vlc", "Stopped", FakeMprisPlayer::song({"Some Band"}, "Hello"));
    for (const char *option : {"--now-playing", "--search-playing"}) {
        SCOPED_TRACE(option);
        const Outcome none = run({QString::fromLatin1(option)});
        EXPECT_EQ(none.exitCode, 1);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err, "melvane: no player is playing\n");
    }
    // Nothing is searched when nothing plays.
    for (const auto &site : sites)
        EXPECT_EQ(site->connectionCount(), 0);
}

TEST_F(PlayingSongTest, SearchPlayingSendsTheSitesThePlayersSongWithItsLength)
{
    play("vlc", "Playing",
         FakeMprisPlayer::song({"Some Band"}, "Hello", "Greatest", 245'400'000, "/t/1"));
    const Outcome found = run({QStringLiteral("--search-playing"), QStringLiteral("--json")});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    ASSERT_FALSE(sites[0]->requests().isEmpty());
    // The site's path joins the words with hyphens: "Some Band" becomes Some-Band.
    EXPECT_TRUE(sites[0]->requests().first().startsWith("GET /Lyrics/s/Some-Band/Hello.html "))
        << sites[0]->requests().first().toStdString();

    const QJsonObject document = QJsonDocument::fromJson(found.out).object();
    EXPECT_EQ(document.value("artist").toString(), "Some Band");
    EXPECT_EQ(document.value("song").toString(), "Hello");
    EXPECT_EQ(document.value("album").toString(), "Greatest");
    // 245,400,000 microseconds cut to whole seconds gives 245.
    EXPECT_EQ(document.value("seconds").toInt(), 245) << "what LRCLIB is given";
    EXPECT_EQ(document.value("player").toString(), "vlc");
    EXPECT_EQ(document.value("rows").toArray().size(), 5);
    // The result is kept as a cache file named "artist - title.lyr" in the --home folder.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Some Band - Hello.lyr"))));
    // LRCLIB is given the album and the length, whole seconds.
    ASSERT_FALSE(lrclib.site().requests().isEmpty());
    // Spaces are sent as %20, and the duration is the same 245 seconds.
    EXPECT_TRUE(lrclib.site().requests().first().startsWith(
        "GET /api/get?artist_name=Some%20Band&track_name=Hello&album_name=Greatest&duration=245 "))
        << lrclib.site().requests().first().toStdString();
}

TEST_F(PlayingSongTest, LrcPrintsTheFirstSyncedResultAsAFileOfTimedLyrics)
{
    // Only LRCLIB has lyrics with timings; the sites' rows come first in the list.
    play("vlc", "Playing",
         FakeMprisPlayer::song({"Some Band"}, "Hello", "Greatest", 245'400'000, "/t/1"));
    // One LRCLIB answer, and the exit code and both streams that it must give.
    struct Case {
        const char *name;
        QByteArray track; // what LRCLIB answers
        int exitCode;
        QByteArray out;
        QByteArray err;
    };
    // Synced: the header has the player's artist, title and album, and 245.4 seconds cut to 245,
    // which is 04:05. The space after [00:01.50] in the answer is not printed. Plain only: no
    // timings gives 1 and prints nothing.
    const Case cases[] = {
        {"synced",
         R"({"id":1,"trackName":"Hello","artistName":"Some Band","albumName":"Greatest",)"
         R"("duration":245.4,"instrumental":false,"plainLyrics":"Grüße\nbye",)"
         R"("syncedLyrics":"[00:01.50] Grüße\n[00:04.00]bye"})",
         0,
         "[ar:Some Band]\n[ti:Hello]\n[al:Greatest]\n[length:04:05]\n"
         "[00:01.50]Gr\xc3\xbc\xc3\x9f"
         "e\n[00:04.00]bye\n",
         ""},
        {"plain only",
         R"({"id":1,"trackName":"Hello","artistName":"Some Band","albumName":"Greatest",)"
         R"("duration":245.4,"instrumental":false,"plainLyrics":"words","syncedLyrics":null})",
         1, "", "melvane: no result has lyrics with timings\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case could be answered from the cache file the previous case left.
        QFile::remove(home.filePath(QStringLiteral("Some Band - Hello.lyr")));
        // Every request to LRCLIB gets this case's reply.
        lrclib.answerEverything(FakeLrclib::reply(200, c.track));
        const Outcome lrc = run({QStringLiteral("--search-playing"), QStringLiteral("--lrc")});
        EXPECT_EQ(lrc.exitCode, c.exitCode);
        EXPECT_EQ(lrc.out, c.out);
        EXPECT_EQ(lrc.err, c.err);
    }
}

// "This file": the player plays a song on this machine whose own lyrics have timings, and
// LRCLIB cannot be reached: --search-playing finds them all the same, in the song's tags (a
// FLAC's LYRICS holding LRC) or beside it (an MP3's .lrc).
TEST_F(PlayingSongTest, TheSongsOwnLyricsAreFoundWithLrclibOutOfReach)
{
    // The port was free a moment ago and now nothing listens on it, so LRCLIB cannot be reached
    // there.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The new melvane.conf names LRCLIB only, no sites, so the song's own lyrics are the only row
    // left.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")),
                          "[lrclib]\nbase=http://127.0.0.1:" + QByteArray::number(port) + "\n"));
    QTemporaryDir music;
    const QString lrc = QStringLiteral("[00:00.50]First line\n[00:01.20]Second line\n");
    const QString flac = music.filePath(QStringLiteral("Hello.flac"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("library/silence.flac")), flac));
    // The FLAC holds the LRC text in its xiph LYRICS tag.
    ASSERT_TRUE(writeMutagenTags(flac, {{"xiph", QJsonObject{{"LYRICS", lrc}}}}));
    const QString mp3 = music.filePath(QStringLiteral("Hello again.mp3"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("library/silence.mp3")), mp3));
    // The MP3 has none in its tags; the .lrc of the same base name beside it holds it.
    ASSERT_TRUE(writeFile(music.filePath(QStringLiteral("Hello again.lrc")), lrc.toUtf8()));

    for (const QString &song : {flac, mp3}) {
        SCOPED_TRACE(song.toStdString());
        QVariantMap metadata =
            FakeMprisPlayer::song({"Some Band"}, "Hello", "Greatest", 1'000'000, "/t/1");
        // The file URL tells the program where the song lies on this machine.
        metadata.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(song).toString());
        // Cleared first, so the program sees only this loop's player.
        players.clear();
        play("vlc", "Playing", metadata);
        const Outcome printed = run({QStringLiteral("--search-playing"), QStringLiteral("--lrc")});
        EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        // The length is 00:01, from 1,000,000 microseconds.
        EXPECT_EQ(printed.out, "[ar:Some Band]\n[ti:Hello]\n[al:Greatest]\n[length:00:01]\n"
                               "[00:00.50]First line\n[00:01.20]Second line\n");
        EXPECT_EQ(printed.err, "");

        const Outcome json = run({QStringLiteral("--search-playing"), QStringLiteral("--json")});
        EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(json.out).object().value("rows").toArray();
        ASSERT_EQ(rows.size(), 1) << json.out.toStdString();
        EXPECT_EQ(rows[0].toObject().value("engine").toString(), "This file");
        // The plain lyrics are the LRC's lines with their timings taken out.
        EXPECT_EQ(rows[0].toObject().value("lyrics").toString(), "First line\nSecond line");
        EXPECT_EQ(rows[0].toObject().value("syncedLyrics").toString(), lrc);
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Some Band - Hello.lyr"))))
            << "LRCLIB failed, and the song's own lyrics are never stored";
    }
}

// A song that cannot be searched for says why, and is no usage error.
TEST_F(PlayingSongTest, ASongWithoutAnArtistOrATitleSaysWhichIsMissing)
{
    // No artist, and no length given.
    play("vlc", "Playing", FakeMprisPlayer::song({}, "Jingle"));
    const Outcome now = run({QStringLiteral("--now-playing")});
    // --now-playing still prints, with an empty artist field and a length of 0.
    EXPECT_EQ(now.exitCode, 0);
    EXPECT_EQ(now.out, "\tJingle\t\t0\tvlc\n");
    const Outcome search = run({QStringLiteral("--search-playing")});
    EXPECT_EQ(search.exitCode, 1);
    EXPECT_EQ(search.err, "melvane: vlc plays a song without an artist\n");

    // The same player now has an artist but no title, which fails both modes.
    players.back()->setMetadata(FakeMprisPlayer::song({"Band"}, {}));
    for (const char *mode : {"--now-playing", "--search-playing"}) {
        SCOPED_TRACE(mode);
        const Outcome untitled = run({QString::fromLatin1(mode)});
        EXPECT_EQ(untitled.exitCode, 1);
        EXPECT_EQ(untitled.out, "");
        EXPECT_EQ(untitled.err, "melvane: vlc plays a song without a title\n");
    }
}

TEST(PlayingSongWithoutABus, ItSaysThereIsNoBus)
{
    QTemporaryDir home;
    QTemporaryDir runtime; // holds no user bus
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no address set and XDG_RUNTIME_DIR an empty folder, no session bus can be found.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    for (const char *mode : {"--now-playing", "--search-playing"}) {
        SCOPED_TRACE(mode);
        // The same QProcess is started again for each mode, after the previous run has finished.
        process.start(QStringLiteral(MELVANE_BINARY),
                      {QStringLiteral("--home"), home.path(), QString::fromLatin1(mode)});
        ASSERT_TRUE(process.waitForFinished(20000));
        // 2, unlike the 1 given when a bus is there but no player plays.
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardOutput(), "");
        EXPECT_EQ(process.readAllStandardError(),
                  "melvane: no session bus, so no player can be followed\n");
    }
}

} // namespace
