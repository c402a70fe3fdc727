/*
 * Tests the LRCLIB source end to end. Free functions build the get and search addresses, strip LRC
 * time stamps and tags, parse the JSON track list and turn tracks into rated matches.
 * LrclibSourceTest runs a real engine against a FakeLrclib server that is the only enabled source.
 * Each case sets the fake's replies for the get and search queries, then searches and waits. The
 * later tests follow rows and their synced text into the lyrics cache file and back. The TLS test
 * checks that only a trusted certificate gets a request at all.
 */
#include "results/lrclib.h"

#include "results/lyricscache.h"
#include "results/lyricsfile.h"
#include "support/enginefixture.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/testcertificate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSslConfiguration>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// The query both get and search carry for "Some Band" and "Hello"; the fake chooses its reply by
// this string.
const QByteArray kQuery = "artist_name=Some%20Band&track_name=Hello";

// The fixed part ends with a comma and fields go just before the closing brace, so fields must
// hold at least one field and must not end with a comma.
QByteArray track(const QByteArray &fields)
{
    return R"({"id":7,"trackName":"Hello","artistName":"Some Band","albumName":"First",)"
           R"("duration":201.4,"instrumental":false,)" +
           fields + "}";
}

// A track with both plain and synced lyrics, the usual full answer.
const QByteArray kBoth = track(R"("plainLyrics":"line one\nline two",)"
                               R"("syncedLyrics":"[00:01.00] line one\n[00:02.50]line two")");

TEST(Lrclib, AddressesCarryTheNamesAsUtf8AndWhatThePlayerKnows)
{
    const QUrl base(QStringLiteral("https://lrclib.net"));
    // Names are percent-encoded as UTF-8, and "&" and "+" are encoded too, so they cannot split or
    // change the query.
    EXPECT_EQ(lrclib::getAddress(base, QStringLiteral("Sigur Rós"),
                                 QStringLiteral("Hoppípolla & 1+1"), {})
                  .toEncoded(),
              "https://lrclib.net/api/get?artist_name=Sigur%20R%C3%B3s&"
              "track_name=Hopp%C3%ADpolla%20%26%201%2B1");
    // Album and duration are added only when the player knows them.
    EXPECT_EQ(lrclib::getAddress(base, QStringLiteral("a"), QStringLiteral("b"),
                                 {QStringLiteral("An Album"), 213})
                  .toEncoded(),
              "https://lrclib.net/api/get?artist_name=a&track_name=b&album_name=An%20Album&"
              "duration=213");
    // A base that ends in a slash gives no doubled slash before api/search.
    EXPECT_EQ(lrclib::searchAddress(QUrl(QStringLiteral("http://127.0.0.1:81/")),
                                    QStringLiteral("a"), QStringLiteral("b"))
                  .toEncoded(),
              "http://127.0.0.1:81/api/search?artist_name=a&track_name=b");
}

TEST(Lrclib, SyncedLyricsLoseTheirStampsAndTags)
{
    // Tag lines such as [ar:] and [offset:] go, as do any number of leading stamps and one space
    // after them. A line holding only a stamp becomes an empty line, and lines are joined with CR
    // LF. "[chorus]" is kept because it is not a time.
    EXPECT_EQ(lrclib::withoutTimestamps(QStringLiteral("[ar:Some Band]\n[offset:+200]\n"
                                                       "[00:01.00] one\r\n[00:02.50][01:02.5]two\n"
                                                       "[00:03.00]\n[chorus] not a stamp\n")),
              QStringLiteral("one\r\ntwo\r\n\r\n[chorus] not a stamp"));
}

// Word stamps are timing too: the plain lyrics have none, however many a line holds, while the
// synced lyrics and the lyricsfile are kept as they came.
TEST(Lrclib, WordTimingStaysWithTheSyncedLyricsAlone)
{
    // A hundred thousand stamps on one line must all be removed; the <mm:ss.xx> word stamps go
    // from the plain text as well.
    QString longLine;
    for (int i = 0; i < 100000; ++i)
        longLine += QStringLiteral("[00:01.00]");
    EXPECT_EQ(lrclib::withoutTimestamps(longLine + QStringLiteral("words\n[00:02.00]<00:02.00>a "
                                                                  "<00:02.50>b")),
              QStringLiteral("words\r\na b"));

    // In enhanced lyrics the word stamps sit between words; removing them with their spaces gives
    // "When the night".
    const QString enhanced =
        QStringLiteral("[00:12.00] <00:12.00> When <00:12.40> the <00:12.70> night\n"
                       "[00:12.00]Quand la nuit\n[00:14.00]<00:14.00>Bye");
    // The lyricsfile sets a 200 ms offset and holds one line starting at 14000 ms.
    const QString yaml =
        QStringLiteral("metadata: {offset_ms: 200}\nlines:\n- text: Bye\n  "
                       "start_ms: 14000\n  words: [{text: Bye, start_ms: 14000}]\n");
    QJsonObject object{{QStringLiteral("trackName"), QStringLiteral("Hello")},
                       {QStringLiteral("artistName"), QStringLiteral("Some Band")},
                       {QStringLiteral("plainLyrics"), QJsonValue::Null},
                       {QStringLiteral("syncedLyrics"), enhanced},
                       {QStringLiteral("lyricsfile"), yaml}};
    // With no synced lyrics, synced text is built from the lyricsfile: offset_ms 200 becomes
    // [offset:+200] and start_ms 14000 becomes [00:14.00].
    QJsonObject onlyWords = object;
    onlyWords.insert(QStringLiteral("syncedLyrics"), QJsonValue::Null);
    onlyWords.insert(QStringLiteral("trackName"), QStringLiteral("Hello (words)"));
    // A lyricsfile one byte over kMaxBytes is dropped when parsed, while the track keeps its
    // synced lyrics.
    QJsonObject tooLarge = object;
    tooLarge.insert(QStringLiteral("lyricsfile"),
                    QString(lyricsfile::kMaxBytes + 1, QLatin1Char('#')));
    tooLarge.insert(QStringLiteral("trackName"), QStringLiteral("Hello (large)"));
    const std::optional<QList<LrclibTrack>> tracks = lrclib::parseTracks(
        QJsonDocument(QJsonArray{object, onlyWords, tooLarge}).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(tracks && tracks->size() == 3);
    EXPECT_EQ((*tracks)[0].lyricsfile, yaml);
    EXPECT_FALSE((*tracks)[2].lyricsfile);

    const QList<FoundMatch> rows =
        lrclib::matches(*tracks, QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].lyrics, QStringLiteral("When the night\r\nQuand la nuit\r\nBye"));
    EXPECT_EQ(rows[0].synced, enhanced);
    EXPECT_EQ(rows[0].lyricsfile, yaml);
    // Timed only by its lyricsfile: synced lyrics are made of it.
    EXPECT_EQ(rows[1].synced, QStringLiteral("[offset:+200]\n[00:14.00]<00:14.00>Bye"));
    EXPECT_EQ(rows[1].lyrics, QStringLiteral("Bye"));
    EXPECT_EQ(rows[1].lyricsfile, yaml);
    EXPECT_TRUE(rows[2].lyricsfile.isEmpty());
    EXPECT_EQ(rows[2].synced, enhanced);
}

TEST(Lrclib, ResultsAreRatedByTheirNamesWithoutCaseOrPunctuation)
{
    // "hello!" and "SOME-BAND" still match exactly and rate High, "Hello (live)" rates Medium, the
    // track with null lyrics gives no row, and the instrumental one gets the "(instrumental)"
    // text: 3 rows from 4 tracks.
    const QList<LrclibTrack> tracks = *lrclib::parseTracks(
        R"([{"trackName":"hello!","artistName":"SOME-BAND","plainLyrics":"a"},)"
        R"j({"trackName":"Hello (live)","artistName":"Some Band","plainLyrics":"b"},)j"
        R"({"trackName":"Hello","artistName":"Some Band","plainLyrics":null,"syncedLyrics":null},)"
        R"({"trackName":"Hello","artistName":"Some Band","instrumental":true}])");
    const QList<FoundMatch> rows =
        lrclib::matches(tracks, QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].relevancy, kRelevancyHigh);
    EXPECT_EQ(rows[1].relevancy, kRelevancyMedium);
    EXPECT_EQ(rows[2].lyrics, QStringLiteral("(instrumental)"));
    // Text that is not JSON gives no list at all, unlike an empty one.
    EXPECT_FALSE(lrclib::parseTracks("{not json"));
}

class LrclibSourceTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(fake.listen());
        DeploymentConfig config = sites.config();
        config.lrclibEnabled = true;
        config.lrclibBase = fake.base();
        makeEngine(config, {1, 3000, 300});
        // Only LRCLIB searches, so the last source outcome is always its own.
        enableOnly({kLrclibSource});
    }

    SourceOutcome outcome() const
    {
        // An empty outcome stands for a search in which no source reported.
        return seen.sources.isEmpty() ? SourceOutcome{} : seen.sources.last().outcome;
    }

    FakeLrclib fake;
};

TEST_F(LrclibSourceTest, EachAnswerEndsTheSourceAsItShould)
{
    // Twenty matching tracks come from the search; the case below expects only five of them to
    // become rows.
    QByteArray twenty = "[";
    for (int i = 0; i < 20; ++i)
        twenty +=
            (i ? "," : "") + track(R"("plainLyrics":"words )" + QByteArray::number(i) + R"(")");
    twenty += "]";
    // The reply promises a 500-byte body, sends a few bytes and then goes silent, so the source
    // can only end by timing out.
    SiteScript stall;
    stall.pieces = {{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"id\":", 0}};
    stall.ending = SiteScript::Ending::Silence;

    struct Case {
        const char *name;
        SiteScript get;
        std::optional<SiteScript> search; // unset: 404
        SourceEnd end;
        int rows;
        const char *firstLyrics;
        const char *reason;
    };
    // Get is asked first; search is used when get answers 404. Error reasons take the status and
    // the JSON name and message, whether the status field is statusCode or code.
    const QList<Case> cases = {
        {"found by get",
         FakeLrclib::reply(200, kBoth),
         {},
         SourceEnd::Answered,
         1,
         "line one\r\nline two",
         ""},
        {"found by search", FakeLrclib::reply(404, "{}"), FakeLrclib::reply(200, "[" + kBoth + "]"),
         SourceEnd::Answered, 1, "line one\r\nline two", ""},
        {"not found twice", FakeLrclib::reply(404, "{}"), {}, SourceEnd::NotFound, 0, "", ""},
        {"instrumental",
         FakeLrclib::reply(200, track(R"("instrumental":true)")),
         {},
         SourceEnd::Answered,
         1,
         "(instrumental)",
         ""},
        {"only synced lyrics",
         FakeLrclib::reply(200, track(R"("syncedLyrics":"[00:01.00] only\n[00:02.00] synced")")),
         {},
         SourceEnd::Answered,
         1,
         "only\r\nsynced",
         ""},
        {"null lyrics",
         FakeLrclib::reply(200, track(R"("plainLyrics":null,"syncedLyrics":null)")),
         {},
         SourceEnd::NotFound,
         0,
         "",
         ""},
        {"error with statusCode",
         FakeLrclib::reply(400, R"({"statusCode":400,"name":"BadRequest","message":"no name"})"),
         {},
         SourceEnd::Failed,
         0,
         "",
         "HTTP 400 (BadRequest: no name)"},
        {"error with code",
         FakeLrclib::reply(503, R"({"code":503,"name":"Unavailable","message":"later"})"),
         {},
         SourceEnd::Failed,
         0,
         "",
         "HTTP 503 (Unavailable: later)"},
        {"too many requests", FakeLrclib::reply(429, ""), {}, SourceEnd::Failed, 0, "", "HTTP 429"},
        {"server error", FakeLrclib::reply(500, "oops"), {}, SourceEnd::Failed, 0, "", "HTTP 500"},
        {"stall", stall, {}, SourceEnd::Failed, 0, "", "timed out"},
        {"garbage",
         FakeLrclib::reply(200, "<html>"),
         {},
         SourceEnd::Failed,
         0,
         "",
         "unreadable reply"},
        {"twenty results", FakeLrclib::reply(404, "{}"), FakeLrclib::reply(200, twenty),
         SourceEnd::Answered, 5, "words 0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.onGet(kQuery, c.get);
        fake.onSearch(kQuery, c.search.value_or(FakeLrclib::reply(404, "{}")));
        // Without the stored file each case would be answered from the cache instead of the fake.
        QFile::remove(home.filePath(QStringLiteral("Some Band - Hello.lyr")));
        ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
        ASSERT_TRUE(waitDone());
        EXPECT_EQ(outcome().end, c.end);
        EXPECT_EQ(outcome().reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(seen.rows.size(), c.rows);
        EXPECT_EQ(seen.lyrics, QString::fromLatin1(c.firstLyrics));
        const bool failed = c.end == SourceEnd::Failed;
        // Not found is stored like a found song; only failures leave no file, so they are asked
        // again next time.
        EXPECT_EQ(QFile::exists(engine->cacheFilePath()), !failed)
            << "failed searches are not stored";
        for (const SearchResult &row : std::as_const(seen.rows))
            EXPECT_EQ(row.engine, QStringLiteral("LRCLIB"));
        // Connections of one case must not carry over into the next.
        fake.site().closeAll();
    }
}

TEST_F(LrclibSourceTest, RowsKeepTheirSyncedTextAndComeBackWholeFromTheCache)
{
    // The plain lyrics hold the cache's record end bytes and text shaped like a cache record, and
    // the synced text holds colons and non-Latin letters. The cache has to encode all of these so
    // they read back as one row.
    const QByteArray odd = track(R"("plainLyrics":"Grüße: \u0001\u0002\u0003 0:yes:High:Forged",)"
                                 R"("syncedLyrics":"[00:01.00] 夜に駆ける: go")");
    fake.onGet(kQuery, FakeLrclib::reply(200, odd));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seen.rows.size(), 1);
    const FoundMatch *match = engine->matchOfRow(seen.rows[0]);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->synced, QStringLiteral("[00:01.00] 夜に駆ける: go"));
    EXPECT_EQ(match->album, QStringLiteral("First"));
    EXPECT_EQ(match->seconds, 201);
    const QString lyrics = match->lyrics;

    // Asked again, the file answers with the same row and text.
    QFile file(engine->cacheFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Slots 0 to 4 are stored as empty "no" records, and the LRCLIB row is the sixth record, with
    // percent-encoded fields.
    EXPECT_TRUE(bytes.startsWith("0:no\x01\x02\x03"
                                 "1:no\x01\x02\x03"
                                 "2:no\x01\x02\x03"
                                 "3:no\x01\x02\x03"
                                 "4:no\x01\x02\x03"
                                 "5:yes:High:Some%20Band:"));
    EXPECT_EQ(decodeLyricsCache(bytes).results.size(), 1) << "nothing forged";
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(seen.finished.last().fromCache);
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.lyrics, lyrics);
    EXPECT_EQ(engine->matchOfRow(seen.rows[0])->synced,
              QStringLiteral("[00:01.00] 夜に駆ける: go"));
    // The second search came from the file, so the fake saw one request in all.
    EXPECT_EQ(fake.site().requests().size(), 1) << "the second search asked nobody";
}

TEST_F(LrclibSourceTest, ATimingFixIsKeptWithTheSongsCachedRecord)
{
    fake.onGet(kQuery, FakeLrclib::reply(200, track(R"("syncedLyrics":"[00:01.00]one")")));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seen.rows.size(), 1);
    const SearchResult row = seen.rows[0];
    // The offset becomes an [offset:] line before the synced text, and it is written to the cached
    // record as well.
    EXPECT_TRUE(engine->setSyncedOffset(row, 1500));
    EXPECT_EQ(engine->matchOfRow(row)->synced, QStringLiteral("[offset:+1500]\n[00:01.00]one"));

    // Asked again, the song comes from its file with the fix.
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(seen.finished.last().fromCache);
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(engine->matchOfRow(seen.rows[0])->synced,
              QStringLiteral("[offset:+1500]\n[00:01.00]one"));
    EXPECT_TRUE(engine->setSyncedOffset(seen.rows[0], 0));
    QFile file(engine->cacheFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Setting the offset back to 0 removes the line, so the stored synced field is just the
    // encoded stamp and text again.
    EXPECT_TRUE(file.readAll().contains(":%5B00%3A01.00%5Done\x02\x01\x02\x03"))
        << "the fix taken back from a file read from the cache";
    EXPECT_EQ(fake.site().requests().size(), 1);
}

TEST_F(LrclibSourceTest, AFileWithoutTheSixthRecordLoadsAsBefore)
{
    // A file written with five records and no LRCLIB record still loads: the row comes from slot 0
    // and no request is made.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("Old - Song.lyr")),
                          "0:yes:High:Old:Song:old words\x01\x02\x03"
                          "1:no\x01\x02\x03"
                          "2:no\x01\x02\x03"
                          "3:no\x01\x02\x03"
                          "4:no\x01\x02\x03"));
    ASSERT_TRUE(search(QStringLiteral("Old"), QStringLiteral("Song")));
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.lyrics, QStringLiteral("old words"));
    EXPECT_TRUE(fake.site().requests().isEmpty());
}

// Only a certificate the test trusts is accepted, and nothing is sent before the handshake.
TEST(LrclibTls, OnlyATrustedCertificateIsAnswered)
{
    QTemporaryDir folder;
    const std::optional<TestCertificate> trusted = TestCertificate::make(folder.path(), "trusted");
    const std::optional<TestCertificate> stranger =
        TestCertificate::make(folder.path(), "stranger");
    ASSERT_TRUE(trusted && stranger) << "openssl could not make the test's certificates";
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    // The default SSL configuration is process-wide; the guard puts it back so later tests keep
    // the system trust.
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(trusted->certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    struct Case {
        const char *name;
        const TestCertificate &certificate;
        SourceEnd end;
    };
    const Case cases[] = {{"trusted", *trusted, SourceEnd::Answered},
                          {"untrusted", *stranger, SourceEnd::Failed}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, engine and server, so nothing cached or connected carries
        // over between cases.
        QTemporaryDir home;
        ScriptedPrompts prompts;
        FakeLrclib fake;
        ASSERT_TRUE(fake.listenTls(c.certificate.serverConfiguration()));
        fake.onGet(kQuery, FakeLrclib::reply(200, kBoth));
        DeploymentConfig config = DeploymentConfig::defaults();
        config.lrclibBase = fake.base(QStringLiteral("https"));
        SearchEngine engine(SourceTable(config), ProgramFolder(home.path(), home.path()), prompts);
        engine.setTimings({1, 3000, 3000});
        engine.options().sourceEnabled.fill(false);
        engine.options().sourceEnabled[kLrclibSource] = true;
        SearchRecorder seen;
        seen.listenTo(engine);
        engine.startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
        ASSERT_TRUE(waitUntil([&] { return !engine.isSearching(); }, 10000));
        ASSERT_EQ(seen.sources.size(), 1);
        EXPECT_EQ(seen.sources[0].outcome.end, c.end)
            << seen.sources[0].outcome.reason.toStdString();
        // The untrusted server must fail in the handshake, before any request reaches it.
        EXPECT_EQ(fake.site().requests().size(), c.end == SourceEnd::Answered ? 1 : 0)
            << "a request reached the server";
    }
}

} // namespace
