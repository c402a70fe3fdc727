/*
 * Checks the LRCLIB publishing code in two layers: the pure helpers, and whole publications
 * against a local fake server. The helpers are the proof-of-work solver (checked against Qt's own
 * SHA-256), the byte-wise target comparison, expected tries, challenge parsing, the request body
 * and addresses, length parsing and LRC conversion. The fake checks each token itself. A
 * PublishJob asks for a challenge, solves it in timer slices, then sends the lyrics, and reports
 * through exactly one finished signal carrying a PublishOutcome. The PublishJobTest fixture starts
 * a fresh fake and a shared QNetworkAccessManager for each test, and run() drives a job to its
 * single end.
 */
#include "results/lrclibpublish.h"

#include "support/fakelrclibpublish.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace melvane;
using namespace melvane::test;

namespace {

// Upper bound for every wait on a signal or condition; it only delays a failing test, so it is
// generous for slow machines.
constexpr int kWaitMs = 10000;

QByteArray hexBytes(const char *hex)
{
    // Tables below give digests and targets as readable hex, while the code under test works on
    // the raw bytes.
    return QByteArray::fromHex(hex);
}

// The digest of prefix + nonce in decimal, from Qt's SHA-256 rather than the code under test.
QByteArray qtDigest(const QByteArray &prefix, quint64 nonce)
{
    // QByteArray::number writes the nonce in plain decimal without leading zeros, so nonce 10
    // hashes prefix + "10". The result is the 32-byte SHA-256 digest to compare against.
    return QCryptographicHash::hash(prefix + QByteArray::number(nonce), QCryptographicHash::Sha256);
}

TEST(ProofOfWorkTest, FindsTheFirstNonceWhoseDigestMeetsTheTarget)
{
    // The smallest digest of the first 12000 nonces, found with Qt: as the target, only that
    // nonce meets it, so the solver must have hashed every nonce's digits right, across
    // 9 to 10, 99 to 100, 999 to 1000 and 9999 to 10000.
    const QByteArray prefix = "VXMwW2qPfW2gkCNSl1i708NJkDghtAyU";
    // The search starts from nonce 0's digest, so 'best' is right even when nonce 0 is the
    // smallest.
    quint64 best = 0;
    QByteArray smallest = qtDigest(prefix, 0);
    for (quint64 nonce = 1; nonce < 12000; ++nonce) {
        const QByteArray digest = qtDigest(prefix, nonce);
        // memcmp compares the bytes as unsigned, first byte most significant, which is the order
        // the solver's target test uses. The strict < keeps the earliest nonce if two digests were
        // equal.
        if (std::memcmp(digest.constData(), smallest.constData(), 32) < 0) {
            smallest = digest;
            best = nonce;
        }
    }
    // With the smallest digest as the target and "meets" meaning less than or equal, no earlier
    // nonce can meet it, so any other answer shows a hashing or counting error.
    ProofOfWork work({prefix, smallest});
    ASSERT_TRUE(work.isValid());
    std::optional<quint64> found;
    // Each tryNext hashes at most 1000 nonces and returns the nonce once one meets the target. The
    // cap on tried() keeps a broken solver from looping forever.
    while (!found && work.tried() < 12000)
        found = work.tryNext(1000);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, best);
    // tried() counts the winning nonce too: nonces 0 to best are best + 1 hashes, so for best =
    // 4321 it must read 4322.
    EXPECT_EQ(work.tried(), best + 1) << "stops at the nonce found";
    EXPECT_TRUE(
        FakeLrclibPublish::proofHolds(prefix, QByteArray::number(*found), smallest.toHex()));

    // Asked again, it goes on from the next nonce.
    EXPECT_FALSE(work.tryNext(10).has_value());
    // The 10 further nonces from best + 1 are all counted; tried() is not reset after a success.
    EXPECT_EQ(work.tried(), best + 11);
}

TEST(ProofOfWorkTest, EasyTargetsAreMetByTheNoncesQtAgreesWith)
{
    const QByteArray target = hexBytes(FakeLrclibPublish::kEasyTarget);
    for (const QByteArray &prefix :
         {QByteArray("a"), QByteArray("0123456789abcdef0123456789abcdef"), QByteArray(100, 'x')}) {
        SCOPED_TRACE(prefix.constData());
        ProofOfWork work({prefix, target});
        std::optional<quint64> found;
        // Slices of 64 keep each call small. The 100000 bound is far beyond the roughly 256 tries
        // expected.
        while (!found && work.tried() < 100000)
            found = work.tryNext(64);
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(FakeLrclibPublish::proofHolds(prefix, QByteArray::number(*found),
                                                  FakeLrclibPublish::kEasyTarget));
        // Proving the found nonce is the first one, not merely a valid one: every earlier nonce
        // must have a non-zero first byte.
        for (quint64 earlier = 0; earlier < *found; ++earlier)
            ASSERT_NE(qtDigest(prefix, earlier).at(0), '\0') << "nonce " << earlier << " met it";
    }
}

TEST(ProofOfWorkTest, ADigestMeetsATargetByteByByte)
{
    // Digests are written in lower case and targets in upper case, so the hex decoding is also
    // shown to be case-blind.
    struct Row {
        const char *name;
        const char *digest;
        const char *target;
        bool meets;
    };
    // "equal" passes because meeting means less than or equal. The second row shows the first
    // differing byte decides, whatever follows it. The last row fails if bytes were compared as
    // signed chars, where 0x80 would count as negative and sit below 0x7F.
    const Row rows[] = {
        {"equal", "000000ff00000000000000000000000000000000000000000000000000000000",
         "000000FF00000000000000000000000000000000000000000000000000000000", true},
        {"smaller first byte beats larger rest",
         "000000feffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
         "000000FF00000000000000000000000000000000000000000000000000000000", true},
        {"larger in the last byte",
         "000000ff00000000000000000000000000000000000000000000000000000001",
         "000000FF00000000000000000000000000000000000000000000000000000000", false},
        {"larger in the first byte",
         "010000000000000000000000000000000000000000000000000000000000000",
         "000000FF00000000000000000000000000000000000000000000000000000000", false},
        {"high bytes compare unsigned",
         "8000000000000000000000000000000000000000000000000000000000000000",
         "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // meetsTarget gets a raw pointer and reads 32 bytes from it. leftJustified with truncate
        // pads with zero bytes or cuts to exactly 32, so every row has a full digest behind the
        // pointer.
        const QByteArray digest = hexBytes(row.digest).leftJustified(32, '\0', true);
        EXPECT_EQ(ProofOfWork::meetsTarget(reinterpret_cast<const unsigned char *>(digest.data()),
                                           hexBytes(row.target)),
                  row.meets);
    }
}

// expectedTries is 2^256 divided by (target + 1). An all-0xFF target gives 2^256 / 2^256 = 1 try.
// An all-zero target gives 2^256, about 1.16e77, hence the bound of 1e76.
TEST(LrclibPublishTest, ExpectedTriesFollowTheTarget)
{
    // 2^256 / (0xFF * 2^224 + 1) is 2^32 / 255 to nine places.
    EXPECT_NEAR(lrclibpublish::expectedTries(hexBytes(lrclibpublish::kUsualTarget)), 16843009.0,
                0.01);
    // 256 expected tries means target + 1 is 2^248, matching a target met by any digest whose
    // first byte is zero.
    EXPECT_DOUBLE_EQ(lrclibpublish::expectedTries(hexBytes(FakeLrclibPublish::kEasyTarget)), 256.0);
    EXPECT_DOUBLE_EQ(lrclibpublish::expectedTries(QByteArray(32, '\xff')), 1.0);
    EXPECT_GT(lrclibpublish::expectedTries(QByteArray(32, '\0')), 1e76);
}

TEST(LrclibPublishTest, ChallengesAreTakenOnlyWhenTheyAreWhatLrclibSets)
{
    const QByteArray target = lrclibpublish::kUsualTarget;
    struct Row {
        const char *name;
        QByteArray json;
        bool taken;
        const char *why;
    };
    // 'why' is compared exactly, and must stay empty when the challenge is taken. The prefix rules
    // matter because the prefix is sent back unchanged as the part before ':' in the token and in
    // an HTTP header. A colon, CR/LF or a non-ASCII character would corrupt either. The
    // 257-character row shows that a prefix of that length is refused.
    const Row rows[] = {
        {"LRCLIB's own",
         R"({"prefix":"VXMwW2qPfW2gkCNSl1i708NJkDghtAyU","target":")" + target + "\"}", true, ""},
        {"lower-case hex", R"({"prefix":"abc","target":")" + target.toLower() + "\"}", true, ""},
        {"not JSON", "<html>busy</html>", false, "the challenge is unreadable"},
        {"no target", R"({"prefix":"abc"})", false, "the challenge is unreadable"},
        {"a number for a prefix", R"({"prefix":12,"target":")" + target + "\"}", false,
         "the challenge is unreadable"},
        {"63 digits", R"({"prefix":"abc","target":")" + target.chopped(1) + "\"}", false,
         "the challenge's target is not 64 hex digits"},
        {"not hex", R"({"prefix":"abc","target":")" + target.chopped(1) + "G\"}", false,
         "the challenge's target is not 64 hex digits"},
        {"empty prefix", R"({"prefix":"","target":")" + target + "\"}", false,
         "the challenge's prefix is not one LRCLIB sets"},
        {"a colon would split the token", R"({"prefix":"ab:c","target":")" + target + "\"}", false,
         "the challenge's prefix is not one LRCLIB sets"},
        {"a line break would forge a header",
         R"({"prefix":"ab\r\nX-Other: 1","target":")" + target + "\"}", false,
         "the challenge's prefix is not one LRCLIB sets"},
        {"beyond ASCII", R"({"prefix":"abc\u00e9","target":")" + target + "\"}", false,
         "the challenge's prefix is not one LRCLIB sets"},
        {"too long", R"({"prefix":")" + QByteArray(257, 'a') + R"(","target":")" + target + "\"}",
         false, "the challenge's prefix is not one LRCLIB sets"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString why;
        const std::optional<PublishChallenge> challenge =
            lrclibpublish::parseChallenge(row.json, &why);
        // Taken rows must also leave 'why' empty, which the next check covers because their 'why'
        // is "".
        EXPECT_EQ(challenge.has_value(), row.taken);
        EXPECT_EQ(why, QString::fromLatin1(row.why));
        if (challenge) {
            // Both the upper- and lower-case rows must end with the same 32 decoded bytes, so the
            // case of the hex never reaches the solver.
            EXPECT_EQ(challenge->target, hexBytes(target));
        }
    }
}

TEST(LrclibPublishTest, TheBodyIsLrclibsSixFieldsInOrder)
{
    PublishLyrics lyrics;
    lyrics.trackName = QStringLiteral("Caf\u00e9 \"Nights\"");
    lyrics.artistName = QStringLiteral("Some Band");
    lyrics.albumName = QString();
    // Duration goes out as a bare JSON integer, unlike the five string fields.
    lyrics.durationSeconds = 201;
    lyrics.plainLyrics = QStringLiteral("One\\two\nTab\there");
    lyrics.syncedLyrics = QStringLiteral("[00:01.00]One\\two\n[00:02.00]Tab\there");
    // The body shows: field order is fixed, a null album becomes an empty string, é stays as raw
    // UTF-8 bytes, and quotes, backslashes, newlines and tabs are escaped.
    EXPECT_EQ(lrclibpublish::body(lyrics),
              QByteArray(R"({"trackName":"Caf)"
                         "\xc3\xa9"
                         R"( \"Nights\"","artistName":"Some Band","albumName":"","duration":201,)"
                         R"("plainLyrics":"One\\two\nTab\there",)"
                         R"("syncedLyrics":"[00:01.00]One\\two\n[00:02.00]Tab\there"})"));
    const PublishChallenge challenge{"abc", QByteArray(32, '\0')};
    // The token is the prefix, a colon and the nonce in decimal, which is why parseChallenge
    // refuses a prefix with a colon.
    EXPECT_EQ(lrclibpublish::token(challenge, 1234567), "abc:1234567");
    // The trailing slash of the base does not double up, while a base path such as /x is kept in
    // front of /api/.
    EXPECT_EQ(lrclibpublish::publishAddress(QUrl(QStringLiteral("https://lrclib.net/"))),
              QUrl(QStringLiteral("https://lrclib.net/api/publish")));
    EXPECT_EQ(lrclibpublish::challengeAddress(QUrl(QStringLiteral("http://127.0.0.1:8/x"))),
              QUrl(QStringLiteral("http://127.0.0.1:8/x/api/request-challenge")));
}

TEST(LrclibPublishTest, LengthsAreReadAsWholeSeconds)
{
    struct Row {
        const char *text;
        int seconds;
    };
    // Fractions round half up, so 21.49 s gives 201 and 21.50 s gives 202. Minutes may pass 59
    // only without an hours field, so "120:00" is 7200 but "1:60:00" is refused. 0 means
    // unreadable: a bare number, empty text, words, a minus sign or a seconds field of 60.
    // Surrounding spaces are trimmed first.
    const Row rows[] = {{"03:21", 201},    {"3:21", 201},    {"03:21.49", 201}, {"03:21.50", 202},
                        {"1:02:03", 3723}, {"120:00", 7200}, {" 03:21 ", 201},  {"03:60", 0},
                        {"1:60:00", 0},    {"201", 0},       {"", 0},           {"three", 0},
                        {"-3:21", 0}};
    for (const Row &row : rows)
        EXPECT_EQ(lrclibpublish::lengthSeconds(QString::fromLatin1(row.text)), row.seconds)
            << row.text;
}

TEST(LrclibPublishTest, AnLrcFilePublishesItsTagsAndTimedLines)
{
    // Covers most LRC rules in one file: [by:] is dropped and [offset:+500] moves every stamp 500
    // ms earlier. A line with two stamps appears at both times, and out-of-order lines are sorted.
    // Empty timed lines stay timed.
    const QString file = QStringLiteral("[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n"
                                        "[by:someone]\n[offset:+500]\n"
                                        "[00:10.00]Kettle <00:10.50>on the <00:11.00>stove\n"
                                        "[00:05.00][00:30.00]Morning comes in grey\n"
                                        "[00:20.00]\n"
                                        "[00:25.00]\n"
                                        "[00:26.00]Windows full of rain\n"
                                        "[00:40.00]\n");
    QString why;
    const std::optional<PublishLyrics> lyrics = lrclibpublish::fromLrc(file, &why);
    ASSERT_TRUE(lyrics.has_value()) << why.toStdString();
    EXPECT_EQ(lyrics->artistName, QStringLiteral("Some Band"));
    EXPECT_EQ(lyrics->trackName, QStringLiteral("Hello"));
    EXPECT_EQ(lyrics->albumName, QStringLiteral("First"));
    // [length:03:21] goes through the same rules as lengthSeconds, giving 3 * 60 + 21 = 201.
    EXPECT_EQ(lyrics->durationSeconds, 201);
    // In time order, half a second earlier for the offset, word stamps too, the tags gone.
    EXPECT_EQ(lyrics->syncedLyrics,
              QStringLiteral("[00:04.50]Morning comes in grey\n"
                             "[00:09.50]<00:09.50>Kettle <00:10.00>on the <00:10.50>stove\n"
                             "[00:19.50]\n"
                             "[00:24.50]\n"
                             "[00:25.50]Windows full of rain\n"
                             "[00:29.50]Morning comes in grey\n"
                             "[00:39.50]"));
    // Plain lyrics drop every line and word stamp. The two consecutive empty timed lines become a
    // single blank line, and the trailing empty one is dropped entirely.
    EXPECT_EQ(lyrics->plainLyrics, QStringLiteral("Morning comes in grey\n"
                                                  "Kettle on the stove\n"
                                                  "\n"
                                                  "Windows full of rain\n"
                                                  "Morning comes in grey"));
    EXPECT_FALSE(lyrics->isInstrumental());
}

TEST(LrclibPublishTest, AnLrcFileWithoutWhatLrclibNeedsIsRefused)
{
    struct Row {
        const char *name;
        const char *file;
        const char *why; // empty: published
        bool instrumental;
    };
    // Missing tags are listed in a fixed order (artist, title, length) with the same closing
    // clause. A space-only artist counts as missing. One untimed line is quoted whole; several are
    // counted and only the first is quoted. A file with only tags, or only empty timed lines, is
    // accepted as instrumental.
    const Row rows[] = {
        {"complete", "[ar:A]\n[ti:T]\n[length:1:00]\n[00:01.00]x\n", "", false},
        {"no album is fine", "[ar:A]\n[ti:T]\n[length:1:00]\n[00:01.00]x\n", "", false},
        {"no length", "[ar:A]\n[ti:T]\n[00:01.00]x\n",
         "has no length ([length:]); LRCLIB needs the artist, the title and the length", false},
        {"an unreadable length", "[ar:A]\n[ti:T]\n[length:soon]\n[00:01.00]x\n",
         "has no length ([length:]); LRCLIB needs the artist, the title and the length", false},
        {"nothing named", "[00:01.00]x\n",
         "has no artist ([ar:]), no title ([ti:]), no length ([length:]); LRCLIB needs the "
         "artist, the title and the length",
         false},
        {"an empty artist", "[ar: ]\n[ti:T]\n[length:1:00]\n[00:01.00]x\n",
         "has no artist ([ar:]); LRCLIB needs the artist, the title and the length", false},
        {"a line without a time", "[ar:A]\n[ti:T]\n[length:1:00]\n[00:01.00]x\nforgotten\n",
         "has a line without a time stamp: forgotten", false},
        {"plain text", "[ar:A]\n[ti:T]\n[length:1:00]\none\ntwo\n",
         "has 2 lines without a time stamp, the first: one", false},
        {"tags only: an instrumental", "[ar:A]\n[ti:T]\n[length:1:00]\n", "", true},
        {"empty timed lines only: an instrumental", "[ar:A]\n[ti:T]\n[length:1:00]\n[00:01.00]\n",
         "", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString why;
        const std::optional<PublishLyrics> lyrics =
            lrclibpublish::fromLrc(QString::fromUtf8(row.file), &why);
        EXPECT_EQ(why, QString::fromUtf8(row.why));
        // A file is accepted exactly when 'why' comes back empty, so the two must always agree.
        EXPECT_EQ(lyrics.has_value(), *row.why == '\0');
        if (lyrics) {
            EXPECT_EQ(lyrics->isInstrumental(), row.instrumental);
        }
    }
}

// A publication against the fake LRCLIB, with the job's signals counted.
class PublishJobTest : public ::testing::Test {
protected:
    // The fake listens on a port of its own for every test, so no test sees another's challenges
    // or published bodies.
    void SetUp() override { ASSERT_TRUE(lrclib.listen()); }

    // The same lyrics as kHelloBody, so a published body can be compared byte for byte.
    static PublishLyrics hello()
    {
        PublishLyrics lyrics;
        lyrics.trackName = QStringLiteral("Hello");
        lyrics.artistName = QStringLiteral("Some Band");
        lyrics.albumName = QStringLiteral("First");
        lyrics.durationSeconds = 201;
        lyrics.plainLyrics = QStringLiteral("Morning comes in grey\nKettle on the stove");
        lyrics.syncedLyrics =
            QStringLiteral("[00:01.00]Morning comes in grey\n[00:05.50]Kettle on the stove");
        return lyrics;
    }

    PublishJob::Request request() const
    {
        PublishJob::Request request;
        request.base = lrclib.base();
        request.userAgent = QStringLiteral("Melvane/1.13 (https://melvane.invalid)");
        request.lyrics = hello();
        // Each HTTP request may go 3 s without traffic before it counts as timed out. Rows that
        // test silence lower this to 300 ms.
        request.inactivityMs = 3000;
        return request;
    }

    // Runs a job to its end; the outcome, with how often finished came.
    PublishOutcome run(PublishJob::Request request, int *finishedCount = nullptr)
    {
        PublishJob job(network, std::move(request));
        QSignalSpy finished(&job, &PublishJob::finished);
        job.start();
        // A job that never ends fails here after kWaitMs instead of hanging the test.
        EXPECT_TRUE(finished.wait(kWaitMs));
        // Anything left to happen would come now.
        waitUntil([] { return false; }, 50);
        if (finishedCount)
            *finishedCount = int(finished.size());
        EXPECT_EQ(finished.size(), 1) << "one end";
        // After the end neither the solving-slice timer nor the challenge-expiry timer may still
        // run, or the job could act after it reported its outcome.
        EXPECT_FALSE(job.sliceTimer()->isActive());
        EXPECT_FALSE(job.challengeTimer()->isActive());
        // finished[0][0] is the first argument of the first emission. A default outcome is
        // returned when nothing came, so the test fails on its checks instead of crashing.
        return finished.isEmpty() ? PublishOutcome{} : finished[0][0].value<PublishOutcome>();
    }

    FakeLrclibPublish lrclib;
    QNetworkAccessManager network;
};

// The byte-exact JSON body hello() should produce, compared with what the fake stored.
const QByteArray kHelloBody =
    R"({"trackName":"Hello","artistName":"Some Band","albumName":"First","duration":201,)"
    R"("plainLyrics":"Morning comes in grey\nKettle on the stove",)"
    R"("syncedLyrics":"[00:01.00]Morning comes in grey\n[00:05.50]Kettle on the stove"})";

TEST_F(PublishJobTest, PublishesWithATokenTheFakeChecksItself)
{
    const PublishOutcome outcome = run(request());
    EXPECT_EQ(outcome.end, PublishOutcome::End::Published) << outcome.message.toStdString();
    EXPECT_EQ(outcome.status, 201);
    EXPECT_TRUE(outcome.message.isEmpty());
    // One challenge sufficed, and lyricsSent shows the body went out before the answer came.
    EXPECT_EQ(outcome.challenges, 1);
    EXPECT_TRUE(outcome.lyricsSent);
    EXPECT_EQ(lrclib.paths(),
              (QList<QByteArray>{"POST /api/request-challenge", "POST /api/publish"}));
    ASSERT_EQ(lrclib.published().size(), 1);
    EXPECT_EQ(lrclib.published()[0], kHelloBody);
    ASSERT_EQ(lrclib.challenges().size(), 1);
    EXPECT_TRUE(lrclib.challenges()[0].used);

    // The token is the prefix and the nonce, which Qt's SHA-256 agrees meets the target; the
    // nonce is the first that does, so the tries are one more than it.
    const QList<QByteArray> token = lrclib.goodTokens()[0].split(':');
    ASSERT_EQ(token.size(), 2);
    EXPECT_EQ(token[0], lrclib.challenges()[0].prefix);
    EXPECT_TRUE(FakeLrclibPublish::proofHolds(token[0], token[1], FakeLrclibPublish::kEasyTarget));
    // A nonce n is the (n + 1)th hash, so tries must be exactly one more than the nonce in the
    // token.
    EXPECT_EQ(outcome.tries, token[1].toULongLong() + 1);

    // requests()[0] is the challenge request and [1] the publication. Only the second carries the
    // token and the JSON content type; both carry the user agent.
    const FakeLrclibPublish::Request &sent = lrclib.requests()[1];
    EXPECT_EQ(sent.header("user-agent"), "Melvane/1.13 (https://melvane.invalid)");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.header("x-publish-token"), lrclib.goodTokens()[0]);
    EXPECT_EQ(lrclib.requests()[0].header("user-agent"), "Melvane/1.13 (https://melvane.invalid)");
}

TEST_F(PublishJobTest, AChallengeThatExpiresWhileSolvingIsAskedAgain)
{
    // The first challenge cannot be solved; it is given up when its time is out and the second
    // one, which can, is asked for.
    lrclib.setTargets({FakeLrclibPublish::kImpossibleTarget, FakeLrclibPublish::kEasyTarget});
    PublishJob::Request asked = request();
    // With a 300 ms lifetime the unsolvable first challenge is dropped quickly, and the job must
    // ask for a new one rather than fail.
    asked.challengeLifetimeMs = 300;
    PublishJob job(network, asked);
    QSignalSpy finished(&job, &PublishJob::finished);
    QSignalSpy phases(&job, &PublishJob::phaseChanged);
    job.start();
    ASSERT_TRUE(waitUntil([&] { return job.phase() == PublishJob::Phase::Solving; }, kWaitMs));
    EXPECT_TRUE(job.challengeTimer()->isActive());
    // The expiry timer may be shorter than the lifetime but never longer, so a challenge is given
    // up no later than it expires.
    EXPECT_LE(job.challengeTimer()->interval(), 300);
    EXPECT_TRUE(job.sliceTimer()->isActive());
    // Solving runs in zero-interval timer slices, so the event loop keeps serving network and
    // timer events between batches of hashes.
    EXPECT_EQ(job.sliceTimer()->interval(), 0);
    ASSERT_TRUE(finished.wait(kWaitMs));
    const auto outcome = finished[0][0].value<PublishOutcome>();
    EXPECT_EQ(outcome.end, PublishOutcome::End::Published) << outcome.message.toStdString();
    EXPECT_EQ(outcome.challenges, 2);
    EXPECT_GT(outcome.tries, 0u);

    ASSERT_EQ(lrclib.challenges().size(), 2);
    // The expired challenge was never redeemed, and the only good token names the second
    // challenge's prefix.
    EXPECT_FALSE(lrclib.challenges()[0].used);
    EXPECT_TRUE(lrclib.challenges()[1].used);
    ASSERT_EQ(lrclib.goodTokens().size(), 1);
    EXPECT_TRUE(lrclib.goodTokens()[0].startsWith(lrclib.challenges()[1].prefix + ':'));
    EXPECT_EQ(lrclib.paths(),
              (QList<QByteArray>{"POST /api/request-challenge", "POST /api/request-challenge",
                                 "POST /api/publish"}));
    QList<PublishJob::Phase> seen;
    for (const QList<QVariant> &phase : phases)
        seen.append(phase[0].value<PublishJob::Phase>());
    using Phase = PublishJob::Phase;
    // Each new challenge sends the job back to Asking, so the phases show both rounds before
    // Sending and Done.
    EXPECT_EQ(seen, (QList<Phase>{Phase::Asking, Phase::Solving, Phase::Asking, Phase::Solving,
                                  Phase::Sending, Phase::Done}));
}

TEST_F(PublishJobTest, EveryWayItFailsEndsOnceAndSaysWhy)
{
    // Listening on port 0 obtains a free port, and closing it again leaves an address where
    // connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();

    const QByteArray target = lrclibpublish::kUsualTarget;
    struct Row {
        const char *name;
        std::function<void(FakeLrclibPublish &, PublishJob::Request &)> setUp;
        PublishOutcome::End end;
        QString message;
        int status;
        bool lyricsSent;
    };
    using End = PublishOutcome::End;
    // Refused means LRCLIB answered with an error or a status other than 201; its message is
    // "name: message" from a JSON error body, else "LRCLIB answered HTTP n". Failed covers answers
    // that cannot be used, timeouts, refused connections and expired challenges. Status is 0
    // whenever no HTTP status is reported: an over-long answer, a timeout, no server, or expiry.
    const Row rows[] = {
        {"a token LRCLIB no longer knows",
         [](FakeLrclibPublish &fake, PublishJob::Request &) { fake.setForgetChallenges(true); },
         End::Refused,
         QStringLiteral("IncorrectPublishTokenError: The provided publish token is incorrect"), 400,
         true},
        {"the lyrics refused",
         [](FakeLrclibPublish &fake, PublishJob::Request &) {
             fake.setPublishReply(FakeLrclibPublish::reply(
                 400, R"({"message":"Duration is missing","name":"ValidationError",)"
                      R"("statusCode":400})"));
         },
         End::Refused, QStringLiteral("ValidationError: Duration is missing"), 400, true},
        {"taken without 201",
         [](FakeLrclibPublish &fake, PublishJob::Request &) {
             fake.setPublishReply(FakeLrclibPublish::reply(200, "{}"));
         },
         End::Refused, QStringLiteral("LRCLIB answered HTTP 200"), 200, true},
        {"no challenge to be had",
         [](FakeLrclibPublish &fake, PublishJob::Request &) {
             fake.setChallengeReply(FakeLrclibPublish::reply(
                 500, R"({"message":"Something bad happened when processing your request",)"
                      R"("name":"UnknownError","statusCode":500})"));
         },
         End::Refused,
         QStringLiteral("UnknownError: Something bad happened when processing your request"), 500,
         false},
        {"an error without words",
         [](FakeLrclibPublish &fake, PublishJob::Request &) {
             fake.setChallengeReply(FakeLrclibPublish::reply(502, "<html>Bad gateway</html>"));
         },
         End::Refused, QStringLiteral("LRCLIB answered HTTP 502"), 502, false},
        {"an unreadable challenge",
         [](FakeLrclibPublish &fake, PublishJob::Request &) {
             fake.setChallengeReply(FakeLrclibPublish::reply(200, "<html>hello</html>"));
         },
         End::Failed, QStringLiteral("the challenge is unreadable"), 200, false},
        {"a prefix that would forge a header",
         [target](FakeLrclibPublish &fake, PublishJob::Request &) {
             fake.setChallengeReply(FakeLrclibPublish::reply(
                 200, R"({"prefix":"a\r\nX-Other: 1","target":")" + target + "\"}"));
         },
         End::Failed, QStringLiteral("the challenge's prefix is not one LRCLIB sets"), 200, false},
        {"an answer too long",
         [](FakeLrclibPublish &fake, PublishJob::Request &) {
             // 70000 bytes is more than 64 KiB (65536), the answer limit named in the message.
             fake.setChallengeReply(FakeLrclibPublish::reply(200, QByteArray(70000, ' ')));
         },
         End::Failed, QStringLiteral("LRCLIB's answer is over 64 KiB"), 0, false},
        {"silence",
         [](FakeLrclibPublish &fake, PublishJob::Request &request) {
             fake.setSilent(true);
             request.inactivityMs = 300;
         },
         End::Failed, QStringLiteral("LRCLIB could not be reached: timed out"), 0, false},
        {"no answer to the lyrics",
         [](FakeLrclibPublish &fake, PublishJob::Request &request) {
             fake.setSilentToPublications(true);
             request.inactivityMs = 300;
         },
         End::Failed,
         QStringLiteral("LRCLIB could not be reached: timed out (after the lyrics went out: "
                        "LRCLIB may have taken them)"),
         0, true},
        {"nobody there",
         [nobody](FakeLrclibPublish &, PublishJob::Request &request) { request.base = nobody; },
         End::Failed, QStringLiteral("LRCLIB could not be reached: Connection refused"), 0, false},
        {"every challenge expires",
         [](FakeLrclibPublish &fake, PublishJob::Request &request) {
             fake.setTargets({FakeLrclibPublish::kImpossibleTarget});
             request.challengeLifetimeMs = 100;
             // With every challenge unsolvable, the job stops after the second expiry instead of
             // asking forever.
             request.maxChallenges = 2;
         },
         End::Failed, QStringLiteral("no challenge was solved before it expired (2 asked for)"), 0,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh fake per row, so the settings of one row never leak into the next.
        FakeLrclibPublish fake;
        ASSERT_TRUE(fake.listen());
        PublishJob::Request asked = request();
        asked.base = fake.base();
        row.setUp(fake, asked);
        const PublishOutcome outcome = run(asked);
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.lyricsSent, row.lyricsSent);
        // In no failing row may the fake have stored a publication.
        EXPECT_TRUE(fake.published().isEmpty());
    }
}

TEST_F(PublishJobTest, StoppedWhileSolvingItEndsAtOnceAndSendsNothing)
{
    lrclib.setTargets({FakeLrclibPublish::kImpossibleTarget});
    PublishJob job(network, request());
    QSignalSpy finished(&job, &PublishJob::finished);
    QSignalSpy progressed(&job, &PublishJob::progressed);
    job.start();
    // Three progress signals show solving is under way across several slices before the stop.
    ASSERT_TRUE(waitUntil([&] { return progressed.size() >= 3; }, kWaitMs));
    EXPECT_GT(job.tried(), 0u);
    // The impossible target's expected tries exceed 1e76, so solving cannot end by itself in this
    // test.
    EXPECT_GT(job.expectedTries(), 1e76);
    // abort() must emit finished synchronously: the next line checks without spinning the event
    // loop.
    job.abort();
    ASSERT_EQ(finished.size(), 1) << "at once";
    const auto outcome = finished[0][0].value<PublishOutcome>();
    EXPECT_EQ(outcome.end, PublishOutcome::End::Stopped);
    EXPECT_FALSE(outcome.lyricsSent);
    EXPECT_FALSE(job.sliceTimer()->isActive());
    const int slices = int(progressed.size());
    // A second abort must not emit again, and the pause after it would reveal any slice still
    // queued.
    job.abort();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(finished.size(), 1) << "once";
    EXPECT_EQ(progressed.size(), slices) << "no slice after the stop";
    // Only the challenge was asked for; nothing went to /api/publish.
    EXPECT_EQ(lrclib.paths(), QList<QByteArray>{"POST /api/request-challenge"});
}

TEST_F(PublishJobTest, TheFakeTakesNoTokenThatMissesItsTarget)
{
    // The fake's check is what the other tests rest on: a nonce Qt says misses is refused.
    QNetworkAccessManager client;
    // Posts hello's body straight to the fake with an optional X-Publish-Token. It returns the
    // HTTP status and the reply body.
    auto post = [&client, this](const QString &path, const QByteArray &token) {
        QNetworkRequest request(QUrl(lrclib.base().toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("X-Publish-Token", token);
        QNetworkReply *reply = client.post(request, kHelloBody);
        QSignalSpy done(reply, &QNetworkReply::finished);
        EXPECT_TRUE(done.wait(kWaitMs));
        // deleteLater only frees the reply once the event loop runs again, so the status and body
        // are still readable just after it.
        reply->deleteLater();
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              reply->readAll());
    };
    post(QStringLiteral("/api/request-challenge"), {});
    ASSERT_EQ(lrclib.challenges().size(), 1);
    const QByteArray prefix = lrclib.challenges()[0].prefix;
    quint64 miss = 0;
    // A digest whose first byte is zero meets the fake's target, as the default challenges are
    // checked against the easy target in the first job test. 'miss' is the first nonce that fails
    // it and 'hit' the first that passes.
    while (qtDigest(prefix, miss).at(0) == '\0')
        ++miss;
    quint64 hit = 0;
    while (qtDigest(prefix, hit).at(0) != '\0')
        ++hit;
    EXPECT_EQ(post(QStringLiteral("/api/publish"), prefix + ':' + QByteArray::number(miss)).first,
              400);
    // A correct nonce under a prefix the fake never issued must still be refused.
    EXPECT_EQ(post(QStringLiteral("/api/publish"), "nobody:" + QByteArray::number(hit)).first, 400);
    EXPECT_EQ(post(QStringLiteral("/api/publish"), {}).first, 400);
    EXPECT_TRUE(lrclib.published().isEmpty());
    EXPECT_EQ(post(QStringLiteral("/api/publish"), prefix + ':' + QByteArray::number(hit)).first,
              201);
    EXPECT_EQ(post(QStringLiteral("/api/publish"), prefix + ':' + QByteArray::number(hit)).first,
              400)
        << "a challenge is used once";
    EXPECT_EQ(lrclib.published().size(), 1);
    // The four refusals are: the missing nonce, the unknown prefix, no token, and the reused
    // challenge.
    EXPECT_EQ(lrclib.tokensRefused(), 4);
}

} // namespace
