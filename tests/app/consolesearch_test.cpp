/*
 * Runs the built program as a child process in console mode and checks what it prints, its exit
 * codes, the cache files it leaves in a temporary home folder, and what it sends to a fake LRCLIB.
 * Five fake lyric sites, served from this test process, answer the program. The ConsoleSearchTest
 * fixture writes melvane.conf so that each source points at one site and LRCLIB is off; the LRCLIB
 * tests rewrite that section. Every run goes through melvane(), and connections() totals the
 * sites' connection counts so a test can show that a run asked no site. Some tests write a cache
 * file by hand to fix what a search finds without any site.
 */
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melvane::test;

namespace {

// What one run of the program gave back. exitCode stays -1 and both streams stay empty when the
// process could not be started.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class ConsoleSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sites must be serving before their ports can go into the configuration.
        ASSERT_TRUE(serveFixtureSites(sites));
        QByteArray conf;
        // Writes five sections, source0 to source4, where source i gets host=<host>:<port> of
        // sites[i].
        for (int i = 0; i < 5; ++i)
            conf += QStringLiteral("[source%1]\nhost=%2\n")
                        .arg(i)
                        .arg(sites[i]->hostWithPort())
                        .toUtf8();
        // LRCLIB is off by default so only the five sites answer. The LRCLIB tests swap this exact
        // text for a base address, so it must stay byte for byte the same.
        conf += "[lrclib]\nenabled=false\n";
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")), conf));
    }

    // Runs the program while this process's fake sites answer it.
    Outcome melvane(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY and QT_QPA_PLATFORM the child sees no graphical display, so console
        // search, --help and --version must all work without one.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        // MELVANE_BINARY is a macro holding the program's path. --home comes before the test's own
        // arguments, so every run reads and writes only the temporary folder.
        process.start(QStringLiteral(MELVANE_BINARY),
                      QStringList{QStringLiteral("--home"), home.path()} + arguments);
        // A failed start returns the default Outcome, whose exit code of -1 matches no expected
        // code.
        if (!process.waitForStarted())
            return {};
        // Polls the child through waitUntil for up to 20 seconds rather than blocking, because the
        // sites it talks to are served from this very process.
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // A test takes this sum before a run and compares it afterwards; an equal count means the run
    // asked no site.
    int connections() const
    {
        int count = 0;
        for (const auto &site : sites)
            count += site->connectionCount();
        return count;
    }

    // Holds melvane.conf, settings.ini and the .lyr cache files for one test, and they all vanish
    // with it.
    QTemporaryDir home;
    FiveSites sites;
};

TEST_F(ConsoleSearchTest, PrintsTheRowsAndTheFirstLyricsThenAnswersFromTheCache)
{
    // The first search asks the sites and writes the cache file "Some Band - Hello.lyr".
    const Outcome first =
        melvane({QStringLiteral("--search"), QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QList<QByteArray> lines = first.out.split('\n');
    // Expects five rows of engine, relevancy, artist and song separated by tabs, then at least one
    // more line for the lyrics.
    ASSERT_GE(lines.size(), 6);
    // The fifth row is a second, weaker match from the same source, the song "Hell" at Medium
    // relevancy. Joining with | only lets the five rows be compared as one string.
    EXPECT_EQ(lines.mid(0, 5).join('|'),
              QByteArray("LyricVault\tHigh\tSome Band\tHello|VerseFinder\tHigh\tSome Band\tHello|"
                         "WordSheets\tHigh\tSome Band\tHello|LyricIndex\tHigh\tSome Band\tHello|"
                         "LyricIndex\tMedium\tSome Band\tHell"));
    // The first row's lyrics follow the rows after a blank line, and their own blank line is kept.
    EXPECT_TRUE(first.out.contains("\nHello world\n\nsecond line\n"));
    // The cache file written holds exactly the bytes of the fixture.
    EXPECT_EQ(fileBytes(home.filePath(QStringLiteral("Some Band - Hello.lyr"))),
              fixtureBytes(QStringLiteral("some-band-hello.lyr")));

    // This count is taken before the second run, which must then add no connection.
    const int asked = connections();
    const Outcome again =
        melvane({QStringLiteral("--search"), QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(connections(), asked) << "answered from the cache file";
    QList<QByteArray> firstRows = lines.mid(0, 5);
    QList<QByteArray> againRows = again.out.split('\n').mid(0, 5);
    // The order of rows answered from the cache is not pinned, so both lists are sorted and only
    // the set of rows must match.
    std::sort(firstRows.begin(), firstRows.end());
    std::sort(againRows.begin(), againRows.end());
    EXPECT_EQ(againRows, firstRows);
}

TEST_F(ConsoleSearchTest, ExitCodesTellNothingFoundFromBadInput)
{
    // Every site answers with the not-found page, so no source finds anything.
    for (const auto &site : sites)
        site->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("not-found.html"))));
    const Outcome none =
        melvane({QStringLiteral("--search"), QStringLiteral("Nobody"), QStringLiteral("Nothing")});
    // Exit code 1 means the search ran and found nothing. stdout stays empty, and stderr names the
    // artist and song joined by an en dash.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err, "melvane: no lyrics found for Nobody \u2013 Nothing\n");

    // Nothing found while a source failed: told apart, and not stored.
    sites[4]->setScript(SiteScript::reset());
    // With the fifth site resetting its connection, the nothing-found answer becomes exit code 3.
    // stderr then holds only the failure, under the source name WordSheets.
    const Outcome failed =
        melvane({QStringLiteral("--search"), QStringLiteral("Nobody"), QStringLiteral("Else")});
    EXPECT_EQ(failed.exitCode, 3) << failed.err.toStdString();
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_EQ(failed.err, "melvane: WordSheets: connection reset\n") << "one line per failure";
    // A search that had a failure leaves no cache file, while the earlier nothing-found search
    // with no failure did leave one.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Nobody - Else.lyr"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Nobody - Nothing.lyr"))));

    // An empty artist is bad input, giving exit code 2 and the same message the window would show.
    const Outcome noArtist =
        melvane({QStringLiteral("--search"), QString(), QStringLiteral("Song")});
    EXPECT_EQ(noArtist.exitCode, 2);
    EXPECT_EQ(noArtist.err, "melvane: You must enter an artist.\n");

    // A missing song argument is bad input too.
    const Outcome noSong = melvane({QStringLiteral("--search"), QStringLiteral("a")});
    EXPECT_EQ(noSong.exitCode, 2);

    // Every source box cleared in the settings (lines 7 to 10 and 25).
    QByteArray settings;
    // Writes twenty-six lines of " 0" with CRLF, which clears every option, the source boxes among
    // them.
    for (int line = 1; line <= 26; ++line)
        settings += " 0\r\n";
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("settings.ini")), settings));
    // With no source enabled, the run must stop before making any connection.
    const int asked = connections();
    const Outcome noSource =
        melvane({QStringLiteral("--search"), QStringLiteral("Some"), QStringLiteral("One")});
    EXPECT_EQ(noSource.exitCode, 2);
    EXPECT_EQ(noSource.err, "melvane: no lyrics source is enabled\n");
    EXPECT_EQ(connections(), asked);
}

TEST_F(ConsoleSearchTest, JsonHoldsTheSameRowsWithTheirLyrics)
{
    // The text run goes first, and the JSON run then searches for the same song.
    const Outcome text =
        melvane({QStringLiteral("--search"), QStringLiteral("Some Band"), QStringLiteral("Hello")});
    const Outcome json = melvane({QStringLiteral("--search"), QStringLiteral("--json"),
                                  QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(json.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    // The JSON is one object whose "rows" array holds one object per row.
    const QJsonArray rows = document.object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 5);
    QList<QByteArray> fromJson;
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        // Each JSON row is turned back into the tab-separated text line, so the two outputs can be
        // compared directly.
        fromJson << QStringList{o[QStringLiteral("engine")].toString(),
                                o[QStringLiteral("relevancy")].toString(),
                                o[QStringLiteral("artist")].toString(),
                                o[QStringLiteral("song")].toString()}
                        .join(u'\t')
                        .toUtf8();
        // Every JSON row carries its own lyrics, while the text output prints only those of the
        // first row.
        EXPECT_FALSE(o[QStringLiteral("lyrics")].toString().isEmpty());
    }
    QList<QByteArray> fromText = text.out.split('\n').mid(0, 5);
    // Both sides are sorted because only the set of rows is checked.
    std::sort(fromJson.begin(), fromJson.end());
    std::sort(fromText.begin(), fromText.end());
    EXPECT_EQ(fromJson, fromText);
}

TEST_F(ConsoleSearchTest, HelpAndVersionNeedNoDisplay)
{
    // These runs also go through melvane(), which removes the display variables, so neither option
    // may need a display.
    const Outcome version = melvane({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Melvane 1.13"));
    const Outcome help = melvane({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--home <dir>"));
    EXPECT_TRUE(help.out.contains("--search"));
}

} // namespace

namespace {

// LRCLIB asked from the command line: its row beside the sites', with its synced text, album
// and length, and what it was sent.
TEST_F(ConsoleSearchTest, LrclibRowsCarryTheirSyncedTextAndTheQueryNamesTheSong)
{
    // Sets up a fake LRCLIB server that answers one query with a fixed track: album "First",
    // duration 201.6 seconds, and both plain and synced lyrics.
    FakeLrclib lrclib;
    ASSERT_TRUE(lrclib.listen());
    lrclib.onGet("artist_name=Some%20Band&track_name=Hello",
                 FakeLrclib::reply(200, R"({"id":3,"trackName":"Hello","artistName":"Some Band",)"
                                        R"("albumName":"First","duration":201.6,)"
                                        R"("instrumental":false,"plainLyrics":"Hello there",)"
                                        R"("syncedLyrics":"[00:01.20] Hello there"})"));
    QByteArray conf = fileBytes(home.filePath(QStringLiteral("melvane.conf")));
    // The [lrclib] section gets the fake's base address in place of enabled=false, plus an [about]
    // homepage that must reach the User-Agent header.
    conf.replace("[lrclib]\nenabled=false\n", "[lrclib]\nbase=" + lrclib.base().toEncoded() +
                                                  "\n[about]\nhomepage=https://melvane.example/\n");
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")), conf));
    // The sites find nothing, so the only row is LRCLIB's.
    for (const auto &site : sites)
        site->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("not-found.html"))));

    const Outcome json = melvane({QStringLiteral("--search"), QStringLiteral("--json"),
                                  QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(json.out).object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 1) << json.out.toStdString();
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row[QStringLiteral("engine")].toString(), QStringLiteral("LRCLIB"));
    EXPECT_EQ(row[QStringLiteral("relevancy")].toString(), QStringLiteral("High"));
    EXPECT_EQ(row[QStringLiteral("lyrics")].toString(), QStringLiteral("Hello there"));
    EXPECT_EQ(row[QStringLiteral("syncedLyrics")].toString(),
              QStringLiteral("[00:01.20] Hello there"));
    EXPECT_EQ(row[QStringLiteral("album")].toString(), QStringLiteral("First"));
    // The duration of 201.6 seconds comes out rounded to 202.
    EXPECT_EQ(row[QStringLiteral("duration")].toInt(), 202);

    // The same row as a file of timed lyrics, from the cache the search left.
    const Outcome lrc = melvane({QStringLiteral("--search"), QStringLiteral("Some Band"),
                                 QStringLiteral("Hello"), QStringLiteral("--lrc")});
    EXPECT_EQ(lrc.exitCode, 0) << lrc.err.toStdString();
    // The header carries artist, title, album and length, with 202 seconds written as 03:22. The
    // space after the line's time stamp is dropped.
    EXPECT_EQ(lrc.out, "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:22]\n"
                       "[00:01.20]Hello there\n");

    // There is only one request in all: the --lrc run was answered from the cache the JSON run
    // left.
    ASSERT_EQ(lrclib.site().requests().size(), 1);
    const QByteArray request = lrclib.site().requests()[0];
    // The query goes to /api/get with the space in the artist percent-encoded.
    EXPECT_TRUE(
        request.startsWith("GET /api/get?artist_name=Some%20Band&track_name=Hello HTTP/1.1\r\n"))
        << request.toStdString();
    // The User-Agent is built from MELVANE_VERSION and the homepage given in [about].
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Melvane/" MELVANE_VERSION
                                 " (https://melvane.example/)\r\n"))
        << request.toStdString();
    EXPECT_FALSE(request.contains("duration")) << "no player, no length";
}

// Word timing from LRCLIB: the plain lyrics of --json have none, its syncedLyrics are as they
// came, and the file of timed lyrics (from the cache the search left) keeps the word stamps and
// the translation, with the lyricsfile's words laid on the line it times.
TEST_F(ConsoleSearchTest, WordTimingReachesTheLrcFileAndNotThePlainLyrics)
{
    // Two lines share the 00:01.00 stamp, the second being the translation, and the third line
    // carries its own word stamps.
    const QString synced = QStringLiteral("[00:01.00]Hello there\n[00:01.00]Bonjour\n"
                                          "[00:03.00] <00:03.00> Good <00:03.40> bye");
    // The lyricsfile times the first line's words: "Hello " at 1000 ms, and "there" from 1500 to
    // 2500 ms.
    const QString yaml = QStringLiteral("lines:\n- text: Hello there\n  start_ms: 1000\n  words:\n"
                                        "  - {text: 'Hello ', start_ms: 1000}\n"
                                        "  - {text: there, start_ms: 1500, end_ms: 2500}\n");
    const QJsonObject track{{QStringLiteral("id"), 3},
                            {QStringLiteral("trackName"), QStringLiteral("Hello")},
                            {QStringLiteral("artistName"), QStringLiteral("Some Band")},
                            {QStringLiteral("albumName"), QStringLiteral("First")},
                            {QStringLiteral("duration"), 201.6},
                            {QStringLiteral("instrumental"), false},
                            {QStringLiteral("plainLyrics"), QJsonValue::Null},
                            {QStringLiteral("syncedLyrics"), synced},
                            {QStringLiteral("lyricsfile"), yaml}};
    FakeLrclib lrclib;
    ASSERT_TRUE(lrclib.listen());
    lrclib.onGet("artist_name=Some%20Band&track_name=Hello",
                 FakeLrclib::reply(200, QJsonDocument(track).toJson(QJsonDocument::Compact)));
    QByteArray conf = fileBytes(home.filePath(QStringLiteral("melvane.conf")));
    conf.replace("[lrclib]\nenabled=false\n", "[lrclib]\nbase=" + lrclib.base().toEncoded() + "\n");
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")), conf));
    for (const auto &site : sites)
        site->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("not-found.html"))));

    const Outcome json = melvane({QStringLiteral("--search"), QStringLiteral("--json"),
                                  QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(json.out).object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 1) << json.out.toStdString();
    const QJsonObject row = rows[0].toObject();
    // plainLyrics is null, so the lyrics are the synced text with line and word stamps removed:
    // three lines, translation included.
    EXPECT_EQ(row[QStringLiteral("lyrics")].toString(),
              QStringLiteral("Hello there\nBonjour\nGood bye"));
    EXPECT_EQ(row[QStringLiteral("syncedLyrics")].toString(), synced);

    const Outcome lrc = melvane({QStringLiteral("--search"), QStringLiteral("Some Band"),
                                 QStringLiteral("Hello"), QStringLiteral("--lrc")});
    EXPECT_EQ(lrc.exitCode, 0) << lrc.err.toStdString();
    // The first line takes its words from the lyricsfile, so 1000 ms becomes <00:01.00>, 1500 ms
    // becomes <00:01.50>, and the end at 2500 ms becomes a closing <00:02.50>. The translation
    // stays plain. The third line keeps its own stamps, with the space right after each stamp
    // dropped.
    EXPECT_EQ(lrc.out, "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:22]\n"
                       "[00:01.00]<00:01.00>Hello <00:01.50>there<00:02.50>\n"
                       "[00:01.00]Bonjour\n"
                       "[00:03.00]<00:03.00>Good <00:03.40>bye\n");
    // Both answered from the file the first search left.
    EXPECT_EQ(lrclib.site().requests().size(), 1);
}

} // namespace

namespace {

// The row picked in the window for a song is the command line's first row too, and its lyrics
// are the ones printed.
TEST_F(ConsoleSearchTest, ThePickedRowComesFirst)
{
    // Each entry of the hand-written cache file ends with this marker.
    const QByteArray end = "\x01\x02\x03";
    // Sources 0 and 3 both found the song, with different words, and the pick entry names row 3.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("Some Band - Picked.lyr")),
                          "0:yes:High:Some Band:Picked:first words" + end + "1:no" + end + "2:no" +
                              end + "3:yes:High:Some Band:Picked:chosen words\x02" + end + "4:no" +
                              end + "pick:3:1" + end));
    const Outcome text = melvane(
        {QStringLiteral("--search"), QStringLiteral("Some Band"), QStringLiteral("Picked")});
    EXPECT_EQ(text.exitCode, 0);
    // The picked row, LyricIndex, is listed before LyricVault although it comes later in the file,
    // and its words are the ones printed.
    EXPECT_EQ(text.out, "LyricIndex\tHigh\tSome Band\tPicked\nLyricVault\tHigh\tSome Band\tPicked\n"
                        "\nchosen words\n");
}

// Text output shows what a server sent without letting it steer the terminal; JSON lines end in
// LF alone.
TEST_F(ConsoleSearchTest, ServerTextCannotSteerTheTerminalAndJsonLinesEndInLf)
{
    const QByteArray end = "\x01\x02\x03";
    // The stored artist and lyrics hold terminal escape sequences, a bell byte and a \r\r\n.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("Some Band - Odd.lyr")),
                          "0:yes:High:Some \x1b[2JBand:Odd:one\r\r\ntwo\x1b]0;title\x07" + end +
                              "1:no" + end + "2:no" + end + "3:no" + end + "4:no" + end));
    const Outcome text =
        melvane({QStringLiteral("--search"), QStringLiteral("Some Band"), QStringLiteral("Odd")});
    EXPECT_EQ(text.exitCode, 0);
    // In text output the escape and bell bytes are printed as the plain characters \x1B and \x07,
    // and \r\r\n comes out as one blank line.
    EXPECT_EQ(text.out,
              "LyricVault\tHigh\tSome \\x1B[2JBand\tOdd\n\none\n\ntwo\\x1B]0;title\\x07\n");
    const Outcome json = melvane({QStringLiteral("--search"), QStringLiteral("--json"),
                                  QStringLiteral("Some Band"), QStringLiteral("Odd")});
    const QJsonObject row = QJsonDocument::fromJson(json.out)["rows"][0].toObject();
    // The JSON keeps the control characters, which its encoding escapes, while the line ends
    // become LF only.
    EXPECT_EQ(row["lyrics"].toString(), QStringLiteral("one\n\ntwo\x1b]0;title\x07"));
}

} // namespace
