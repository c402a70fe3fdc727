/*
 * Tests LRCLIB lookups against a local FakeLrclib server, covering several behaviours. It checks
 * how player metadata turns into search names and how many requests reach a catalogue song. It
 * checks how tracks with the same names are ordered by length, and which headers each request
 * carries. It also checks that a dripping or oversized reply is given up, and that a request
 * outliving its network manager ends quietly. Each test points an LrclibQuery (or a SongPageFetch
 * or PublishJob) at the fake's base URL and spins events with waitUntil until the finished signal
 * arrives. Assertions then read the fake's log of request paths or raw requests.
 */
#include "model/searchresult.h"
#include "player/mpristrack.h"
#include "results/lrclib.h"
#include "results/lrclibpublish.h"
#include "results/songpagefetch.h"

#include "support/fakelrclib.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// What LRCLIB knows: clean names only.
const QList<CatalogueTrack> kCatalogue = {
    {"Harbor Lights Band", "Harbor Lights", "Bay", 201, "harbor", ""},
    {"Copper Fields", "Song", "Ore", 180, "copper", "[00:01.00]copper"},
    {"Aurora Lane", "Northern Glass", "Frost", 240, "aurora", ""},
    {"Wings", "Live and Let Die", "Single", 192, "wings", ""},
    {"The Editors", "Remaster Me", "Cut", 150, "editors", ""},
    {"Hyphens", "Dash - Dash", "Lines", 120, "hyphens", ""},
};

// Builds player metadata as a map; an empty string or a non-positive length leaves its key out, so
// a case can stand for a player that sends no artist or no title. The length key holds
// microseconds, so 300 seconds is stored as 300000000.
QVariantMap metadata(const char *artist, const char *title, const char *url = "",
                     qlonglong seconds = 0)
{
    QVariantMap map;
    // Reading the first character tells an empty C string apart without a length call.
    if (*artist)
        map.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromUtf8(artist)});
    if (*title)
        map.insert(QStringLiteral("xesam:title"), QString::fromUtf8(title));
    if (*url)
        map.insert(QStringLiteral("xesam:url"), QString::fromUtf8(url));
    if (seconds > 0)
        map.insert(QStringLiteral("mpris:length"), seconds * 1'000'000);
    return map;
}

// A player's everyday names, as a player sends them, reach the song LRCLIB knows by its clean
// names, in at most four requests.
TEST(LrclibNames, EverydayTitlesFindTheSongByItsCleanNames)
{
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // The catalogue holds only clean names, so the number of requests a case costs shows how many
    // name variants the query tried before one hit.
    fake.knowTracks(kCatalogue);
    QNetworkAccessManager network;

    struct Case {
        const char *name;
        QVariantMap metadata;
        const char *foundArtist;
        const char *foundTitle;
        // Requests this case may add to the fake's path log; the cleaner the names, the fewer.
        int requests;
    };
    const QList<Case> cases = {
        {"remastered in brackets",
         metadata("Harbor Lights Band", "Harbor Lights (Remastered 2011)"), "Harbor Lights Band",
         "Harbor Lights", 2},
        {"remaster after a dash", metadata("Copper Fields", "Song - 2011 Remaster"),
         "Copper Fields", "Song", 2},
        {"featured artist in the title", metadata("Copper Fields", "Song (feat. Someone)"),
         "Copper Fields", "Song", 2},
        {"featured artist with the band", metadata("Copper Fields feat. Someone", "Song"),
         "Copper Fields", "Song", 2},
        {"untagged file named in the title (mpv)", metadata("", "Aurora Lane - Northern Glass.mp3"),
         "Aurora Lane", "Northern Glass", 1},
        {"untagged file without a title (VLC)",
         metadata("", "", "file:///music/Aurora%20Lane%20-%20Northern%20Glass.mp3"), "Aurora Lane",
         "Northern Glass", 1},
        {"a length LRCLIB does not have", metadata("Aurora Lane", "Northern Glass", "", 300),
         "Aurora Lane", "Northern Glass", 2},
        {"remastered and another length",
         metadata("Harbor Lights Band", "Harbor Lights (Remastered 2011)", "", 260),
         "Harbor Lights Band", "Harbor Lights", 3},
        {"names the other way round", metadata("Northern Glass", "Aurora Lane"), "Aurora Lane",
         "Northern Glass", 3},
        {"live is the title's own word", metadata("Wings", "Live and Let Die"), "Wings",
         "Live and Let Die", 1},
        {"remaster is the title's own word", metadata("The Editors", "Remaster Me"), "The Editors",
         "Remaster Me", 1},
        {"a dash in the title", metadata("Hyphens", "Dash - Dash"), "Hyphens", "Dash - Dash", 1},
        {"a song it does not have", metadata("Nobody", "Nothing (Live)"), "", "", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case must yield search names, including the VLC case, where only the file URL
        // carries them.
        const MprisTrack track = mprisTrack(c.metadata);
        QString artist;
        QString title;
        ASSERT_TRUE(track.searchNames(&artist, &title));
        // The fake's log is shared by all cases, so only the paths added after this count are
        // charged to the current case.
        const int before = int(fake.site().requestPaths().size());
        // The track's hints travel with the names; the length cases show that a length in them
        // changes the request count.
        LrclibQuery query(network, {fake.base(), artist, title, track.hints(),
                                    QStringLiteral("Melvane/test"), 3000});
        QList<LrclibResult> finished;
        QObject::connect(&query, &LrclibQuery::finished,
                         [&finished](const LrclibResult &result) { finished.append(result); });
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 8000));
        // Exactly one finished signal per query; a second one would be a doubled end.
        ASSERT_EQ(finished.size(), 1);
        const LrclibResult result = finished.first();
        EXPECT_EQ(int(fake.site().requestPaths().size()) - before, c.requests)
            << fake.site().requestPaths().mid(before).join(' ').toStdString();
        if (*c.foundTitle) {
            ASSERT_EQ(result.end, LrclibResult::End::Found);
            EXPECT_EQ(result.matches.first().artist, QString::fromUtf8(c.foundArtist));
            EXPECT_EQ(result.matches.first().song, QString::fromUtf8(c.foundTitle));
            // Names swapped are not the song's names: the row is only a likely match.
            EXPECT_EQ(result.matches.first().relevancy,
                      c.requests == 3 && artist == QStringLiteral("Northern Glass")
                          ? kRelevancyMedium
                          : kRelevancyHigh);
        } else {
            // An unknown song spends all four requests and still ends NotFound rather than Failed.
            EXPECT_EQ(result.end, LrclibResult::End::NotFound);
        }
    }
}

TEST(LrclibNames, OfSeveralResultsTheOneAsLongAsThePlayersSongComesFirst)
{
    // Three tracks share names and differ only in length: 180, 240.4 and none. The parse must
    // succeed, since the optional is dereferenced at once.
    const QList<LrclibTrack> tracks = *lrclib::parseTracks(
        R"([{"trackName":"Echo","artistName":"Twin","duration":180,"plainLyrics":"short"},)"
        R"({"trackName":"Echo","artistName":"Twin","duration":240.4,"plainLyrics":"long"},)"
        R"({"trackName":"Echo","artistName":"Twin","plainLyrics":"unknown"}])");
    // Returns the lyrics of the first match for a given player length, so each check reads which
    // track was moved to the front.
    auto first = [&tracks](int seconds) {
        return lrclib::matches(tracks, QStringLiteral("Twin"), QStringLiteral("Echo"), seconds)
            .first()
            .lyrics;
    };
    // 241 lies within a second of 240.4 and 179 within a second of 180, so each moves its track
    // first; 0 and 500 fit none, and the parsed order stays.
    EXPECT_EQ(first(241), QStringLiteral("long"));
    EXPECT_EQ(first(179), QStringLiteral("short"));
    EXPECT_EQ(first(0), QStringLiteral("short")) << "without a length the server's order holds";
    EXPECT_EQ(first(500), QStringLiteral("short")) << "no length fits: the server's order holds";
}

} // namespace

namespace {

// The README lists what LRCLIB is sent: the names, the album and length, the program's name.
// Nothing of the machine: not its language, not a cookie a server set before.
TEST(LrclibPrivacy, OnlyWhatTheReadmeListsIsSent)
{
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // Every path gets the same 200 reply with a cookie, so a Cookie header in the second request
    // would show the shared manager sending it back.
    fake.answerEverything(FakeLrclib::reply(
        200, R"({"trackName":"b","artistName":"a","plainLyrics":"x"})", "Set-Cookie: id=42\r\n"));
    QNetworkAccessManager network;
    // Two queries on one manager: the second is the one that would carry any state the first left
    // behind.
    for (int i = 0; i < 2; ++i) {
        LrclibQuery query(network, {fake.base(),
                                    QStringLiteral("a"),
                                    QStringLiteral("b"),
                                    {QStringLiteral("c"), 61},
                                    QStringLiteral("Melvane/test"),
                                    3000});
        bool done = false;
        QObject::connect(&query, &LrclibQuery::finished, [&done] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, 8000));
    }
    ASSERT_EQ(fake.site().requests().size(), 2);
    for (const QByteArray &request : fake.site().requests()) {
        QList<QByteArray> lines = request.split('\n');
        // The album hint c and length 61 become album_name and duration in the query string.
        EXPECT_EQ(lines.takeFirst().trimmed(),
                  "GET /api/get?artist_name=a&track_name=b&album_name=c&duration=61 HTTP/1.1");
        QStringList headers;
        for (const QByteArray &line : lines) {
            if (!line.trimmed().isEmpty())
                headers << QString::fromLatin1(line.trimmed());
        }
        // How the reply may be compressed depends on the Qt build; it says nothing of the user.
        headers.removeIf([](const QString &h) {
            return h.startsWith(QLatin1String("Host:")) ||
                   h.startsWith(QLatin1String("Accept-Encoding:"));
        });
        // Sorting removes header order from the check; the exact join makes any extra header, a
        // Cookie included, fail the test.
        headers.sort();
        EXPECT_EQ(headers.join(QLatin1Char('|')),
                  QStringLiteral("Accept-Language: en|Accept: application/json|Connection: "
                                 "Keep-Alive|User-Agent: Melvane/test"));
    }
}

} // namespace

namespace {

// Runs one query to its end. If no end arrives within 10 s, a Failed result with reason "(no end)"
// comes back, so the caller's checks fail readably; ends catches a second finished signal.
LrclibResult askOnce(QNetworkAccessManager &network, LrclibQuery::Request request)
{
    LrclibQuery query(network, std::move(request));
    std::optional<LrclibResult> result;
    int ends = 0;
    QObject::connect(&query, &LrclibQuery::finished, [&](const LrclibResult &r) {
        result = r;
        ++ends;
    });
    if (!waitUntil([&] { return result.has_value(); }, 10000))
        return {LrclibResult::End::Failed, {}, QStringLiteral("(no end)")};
    EXPECT_EQ(ends, 1);
    return *result;
}

// However lively, a reply that never ends is given up at the request's time limit, and one that
// says it is too long is refused before its body is read.
TEST(LrclibQueryLimits, AReplyThatDripsOrIsTooLongIsGivenUp)
{
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    QNetworkAccessManager network;
    struct Case {
        const char *name;
        SiteScript script;
        const char *reason;
    };
    // The prepended head promises 9999 bytes, so the dripped body never completes and only the
    // time limit can end the reply.
    SiteScript drip = SiteScript::dripFeed("x", 20);
    drip.pieces.prepend({"HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n\r\n", 0});
    const QList<Case> cases = {
        {"a byte every 20 ms", drip, "not done within the time limit"},
        {"a length over 16 MiB",
         SiteScript::whole("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n{\"a\":"),
         "reply over 16 MiB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.answerEverything(c.script);
        LrclibQuery::Request request{fake.base(),
                                     QStringLiteral("a"),
                                     QStringLiteral("b"),
                                     {},
                                     QStringLiteral("Melvane/test"),
                                     5000};
        // A 300 ms limit keeps the drip case short, well inside askOnce's 10 s wait.
        request.requestLimitMs = 300;
        const LrclibResult result = askOnce(network, request);
        EXPECT_EQ(result.end, LrclibResult::End::Failed);
        EXPECT_EQ(result.failure, QString::fromLatin1(c.reason));
        // Drops the fake's open connections, so the next case starts without a leftover reply.
        fake.site().closeAll();
    }
}

// Whatever owns a request may lose its network manager first, as a window's children go in the
// order they were made: a request still waiting for its answer then goes without a crash.
TEST(NetworkRequests, ARequestOutlivingItsManagerGoesQuietly)
{
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // Held back, the reply never goes out, so every request stays waiting for its answer.
    fake.answerEverything(FakeLrclib::reply(200, "[]").heldBack());
    const QUrl base = fake.base();
    struct Case {
        const char *name;
        std::function<void(QNetworkAccessManager &, QObject *)> ask;
    };
    const Case cases[] = {
        {"an LRCLIB query",
         [&](QNetworkAccessManager &network, QObject *owner) {
             // Built field by field; the fields not set keep their defaults.
             LrclibQuery::Request request;
             request.base = base;
             request.artist = QStringLiteral("a");
             request.song = QStringLiteral("b");
             request.userAgent = QStringLiteral("Melvane/test");
             new LrclibQuery(network, request, owner);
         }},
        {"a song page",
         [&](QNetworkAccessManager &network, QObject *owner) {
             new SongPageFetch(network, base.toString() + QStringLiteral("/page"), 5000, owner);
         }},
        {"a publishing",
         [&](QNetworkAccessManager &network, QObject *owner) {
             PublishJob::Request request;
             request.base = base;
             request.lyrics.trackName = QStringLiteral("b");
             request.lyrics.artistName = QStringLiteral("a");
             request.lyrics.durationSeconds = 1;
             request.lyrics.plainLyrics = QStringLiteral("x");
             (new PublishJob(network, request, owner))->start();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is the parent of the manager and of the request the case makes, in that order.
        auto owner = std::make_unique<QObject>();
        auto *network = new QNetworkAccessManager(owner.get());
        const int heldBefore = fake.site().heldCount();
        c.ask(*network, owner.get());
        // A rise in the fake's held count proves the request reached the server and is in flight.
        ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() > heldBefore; }, 5000));
        // Destroying the owner deletes the manager before the request; the test passes by not
        // crashing here or in the events that follow.
        owner.reset();
        QCoreApplication::processEvents();
    }
}

} // namespace
