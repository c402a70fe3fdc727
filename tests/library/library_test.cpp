/*
 * Runs the library side against a local fake LRCLIB server. It covers the folder walk, tag reading
 * and how much of a file that may read, the retry wait and length rules, how a match is chosen,
 * the text of a lyrics file, and the progress and summary lines. The whole-run tests build a music
 * folder from tagged copies of the silence fixtures and script the fake's answer to each query
 * string that queryFor and track build. They start a LibraryConsoleRun or LibraryJob and wait on
 * its finished signal with a QSignalSpy. Then they compare outcomes, lyrics files, request counts
 * and what CapturedStream caught on stdout and stderr. Held-back replies keep requests in flight
 * while a test changes the folder or stops the job, and releaseHeld lets them go.
 */
#include "app/libraryrun.h"
#include "library/audiotags.h"
#include "library/libraryjob.h"
#include "library/libraryreport.h"
#include "library/musicfolder.h"
#include "library/sidecar.h"
#include "model/searchresult.h"
#include "musicfiles.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// The query LRCLIB is sent for a second-long file of "Some Band" on "First Album".
QByteArray queryFor(const QByteArray &title)
{
    // The title is copied before its spaces become %20, because the parameter is const. For
    // example, "Plain Only" gives
    // artist_name=Some%20Band&track_name=Plain%20Only&album_name=First%20Album&duration=1, the
    // string that onGet is keyed by below.
    return "artist_name=Some%20Band&track_name=" + QByteArray(title).replace(' ', "%20") +
           "&album_name=First%20Album&duration=1";
}

// Builds one LRCLIB track object. fields is spliced in after duration and the closing brace is
// added here, so each fields constant below holds only the lyrics members.
QByteArray track(const QByteArray &title, const QByteArray &fields)
{
    return R"({"id":1,"trackName":")" + title +
           R"(","artistName":"Some Band","albumName":"First Album","duration":1,)" + fields + "}";
}

// The synced text has a space after each stamp. The expected .lrc in the run test shows
// "[00:00.50]First line" with that space dropped.
const QByteArray kSyncedFields =
    R"("instrumental":false,"plainLyrics":"First line\nSecond line",)"
    R"("syncedLyrics":"[00:00.50] First line\n[00:01.20] Second line")";
// Plain lyrics with a null syncedLyrics, so the song ends "plain" and gets a .txt file, not a
// .lrc.
const QByteArray kPlainFields =
    R"("instrumental":false,"plainLyrics":"Just words\nMore words","syncedLyrics":null)";
// Both lyrics are null, and only the instrumental flag says what the song is.
const QByteArray kInstrumentalFields =
    R"("instrumental":true,"plainLyrics":null,"syncedLyrics":null)";
// The error bodies carry a name and a message. The run test's reason "HTTP 500 (InternalError:
// down)" shows both being quoted.
const QByteArray kBusy = R"({"statusCode":429,"name":"TooManyRequests","message":"slow down"})";
const QByteArray kDown = R"({"statusCode":500,"name":"InternalError","message":"down"})";
const QByteArray kNotFound = R"({"statusCode":404,"name":"TrackNotFound","message":"no"})";

// A stdio stream the code under test writes to, read back whole.
class CapturedStream {
public:
    // std::tmpfile gives an anonymous file that is removed when the destructor closes it.
    CapturedStream()
        : m_file(std::tmpfile())
    {}
    ~CapturedStream() { std::fclose(m_file); }
    std::FILE *get() const { return m_file; }
    // Flushes first so buffered writes count, then measures with ftell from the current end and
    // reads from the start.
    QByteArray text() const
    {
        std::fflush(m_file);
        const long end = std::ftell(m_file);
        QByteArray bytes(end, '\0');
        std::rewind(m_file);
        // The buffer is shrunk to what fread actually returned.
        const size_t read = std::fread(bytes.data(), 1, size_t(end), m_file);
        bytes.resize(qsizetype(read));
        // Seeks back to the end so later writes by the code under test append after what was read,
        // and text() can be called again.
        std::fseek(m_file, 0, SEEK_END);
        return bytes;
    }

private:
    std::FILE *m_file;
};

// Times here are shrunk so retries and pauses take milliseconds. A Retry-After of any size is cut
// to maxWaitMs of 50 in the every-digit test below.
LibraryOptions quickOptions(const QString &folder, const QUrl &base)
{
    LibraryOptions options;
    options.folder = folder;
    options.base = base;
    options.userAgent = QStringLiteral("Melvane/test");
    options.backoffBaseMs = 1;
    options.maxWaitMs = 50;
    options.inactivityMs = 5000;
    return options;
}

// Only the last extension counts and case is ignored ("a.b.Mp3" yes, "a.mp3.part" no). A bare
// extension or a dot-file (".mp3", "mp3") is not audio, and video and lyrics extensions are not
// audio either.
TEST(MusicFolder, AudioIsKnownByItsExtensionInAnyCase)
{
    struct Case {
        const char *name;
        bool audio;
    };
    const Case cases[] = {{"a.mp3", true},  {"a.FLAC", true}, {"a.ogg", true},
                          {"a.opus", true}, {"a.m4a", true},  {"a.wma", true},
                          {"a.wav", true},  {"a.aiff", true}, {"a.b.Mp3", true},
                          {"a.lrc", false}, {"a.txt", false}, {"mp3", false},
                          {".mp3", false},  {"a.mp4", false}, {"a.mp3.part", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MusicFolderWalk::isAudioName(QString::fromLatin1(c.name)), c.audio);
    }
}

// Links back up the tree, a link to a folder beside it and a hidden folder: every real file
// once, none from a link's far side, none hidden; two songs of one name are marked.
TEST(MusicFolder, TheWalkEntersNoLinkedFolderAndNoHiddenOne)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    // Each file holds only "x", since the walk is judged by names alone. The hidden file
    // A/.five.mp3 and the hidden folder .hidden must both be skipped.
    for (const char *name :
         {"A/one.mp3", "A/One.flac", "A/Inner/two.flac", "B/three.ogg", "B/three.LRC",
          "B/notes.txt", ".hidden/four.mp3", "A/.five.mp3", "top.opus"}) {
        dir.mkpath(QFileInfo(dir.filePath(QString::fromLatin1(name))).path());
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromLatin1(name)), "x"));
    }
    // A/Inner/up points at A. A walk that followed folder links would loop A, Inner, up and back
    // to A again.
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), dir.filePath(QStringLiteral("A/Inner/up"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), dir.filePath(QStringLiteral("B/self"))));
    // C links to A from beside it. Entering it would list A's songs a second time under C.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("A")), dir.filePath(QStringLiteral("C"))));
    // A link to a file, unlike a link to a folder, is expected in the listing as B/linked.ogg.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("B/three.ogg")),
                            dir.filePath(QStringLiteral("B/linked.ogg"))));

    MusicFolderWalk walk(root.path());
    int steps = 0;
    // Each step does part of the walk. The counter caps it at 100 steps, so a walk that never ends
    // fails the ASSERT below instead of hanging.
    while (walk.step() && ++steps < 100) {
    }
    ASSERT_TRUE(walk.atEnd());
    QStringList found;
    for (const MusicFile &file : walk.takeFiles())
        found << dir.relativeFilePath(file.path()) +
                     (file.hasSidecar ? QStringLiteral("+lyrics") : QString()) +
                     (file.sharesName ? QStringLiteral("+shared") : QString());
    // Files of a folder come before its subfolders (top.opus before A, A's songs before A/Inner).
    // one.mp3 and One.flac differ only in case and extension and are both marked shared. three.LRC
    // in capitals still counts as three.ogg's lyrics.
    EXPECT_EQ(found, QStringList({"top.opus", "A/One.flac+shared", "A/one.mp3+shared",
                                  "A/Inner/two.flac", "B/linked.ogg", "B/three.ogg+lyrics"}));
    EXPECT_TRUE(walk.unreadableFolders().isEmpty());
}

// All three fixtures carry the same tags and a one-second length, which the whole-run tests rely
// on for queryFor's duration=1.
TEST(AudioTags, EachFixtureGivesItsTagsAndLength)
{
    for (const char *name : {"silence.flac", "silence.mp3", "silence.ogg"}) {
        SCOPED_TRACE(name);
        const std::optional<AudioTags> tags =
            readAudioTags(fixturePath(QStringLiteral("library/") + QLatin1String(name)));
        ASSERT_TRUE(tags);
        EXPECT_EQ(tags->artist, QStringLiteral("Some Band"));
        EXPECT_EQ(tags->title, QStringLiteral("Hello"));
        EXPECT_EQ(tags->album, QStringLiteral("First Album"));
        EXPECT_EQ(tags->seconds, 1);
    }
}

TEST(AudioTags, AnEmptyOrDamagedFileHasNone)
{
    QTemporaryDir dir;
    const QByteArray flac = fixtureBytes(QStringLiteral("library/silence.flac"));
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Empty files of two kinds, text under an .ogg name, and a FLAC cut to its first 20 bytes.
    // Every one gives no tags at all, not empty tags.
    const Case cases[] = {{"empty.flac", {}},
                          {"empty.mp3", {}},
                          {"words.ogg", "not an ogg stream at all"},
                          {"cut.flac", flac.first(20)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_FALSE(readAudioTags(path));
    }
    // A path that does not exist also gives none.
    EXPECT_FALSE(readAudioTags(dir.filePath(QStringLiteral("absent.mp3"))));
}

// Files of zeros, gigabytes of them (sparse, so they cost no disk), and one that begins as an MP3
// should: TagLib may read only so much of each, so that none holds the event loop.
TEST(AudioTags, WhatTagLibMayReadOfAFileIsBounded)
{
    QTemporaryDir dir;
    // kGiB fits in an int, but it is held as qint64 so 4 * kGiB (4,294,967,296) does not overflow.
    constexpr qint64 kGiB = 1024 * 1024 * 1024;
    struct Case {
        const char *name;
        QByteArray head;
        qint64 size;
    };
    // Some files begin with a header that invites the reader to go on, others are all zeros. Each
    // must be given up on within the bound.
    const Case cases[] = {
        {"4 GiB of zeros.mp3", {}, 4 * kGiB},
        {"1 GiB of zeros.flac", {}, kGiB},
        {"1 GiB of zeros.ogg", {}, kGiB},
        {"1 GiB of zeros.m4a", {}, kGiB},
        {"an ID3 header then zeros.mp3", QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10), kGiB},
        {"a frame header then zeros.mp3", QByteArray("\xff\xfb\x90\x64", 4), kGiB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.head), c.head.size());
        // resize extends the file without writing, so the file system keeps holes and the
        // gigabytes use no disk.
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        qint64 read = -1;
        const std::optional<AudioTags> tags = readAudioTags(file.fileName(), &read);
        // Bound of 1024 * 1024 = 1,048,576 bytes, however large the file is.
        EXPECT_LE(read, 1024 * 1024) << "of " << c.size;
        // Zeros may give no tags or empty ones, but never an artist or title.
        EXPECT_TRUE(!tags || (tags->artist.isEmpty() && tags->title.isEmpty()));
    }
    qint64 read = 0;
    // A real file reports a positive count, so the counter is seen to move at all.
    EXPECT_TRUE(readAudioTags(fixturePath(QStringLiteral("library/silence.mp3")), &read));
    EXPECT_GT(read, 0);
}

// The wait follows Retry-After as seconds or as an HTTP date measured against now. With no header,
// or one that is unreadable or negative, it falls back to 250 doubled per retry done: 250, 500,
// 1000. It never exceeds 86,400,000 ms, a day.
TEST(Lrclib, TheWaitBeforeAskingAgainFollowsRetryAfterElseDoubles)
{
    // A fixed now makes each date case an exact difference: a date five seconds later gives 5000,
    // and one a minute earlier gives 0.
    const QDateTime now(QDate(2026, 12, 12), QTime(20, 0, 0), Qt::UTC);
    struct Case {
        const char *name;
        QByteArray retryAfter;
        int retriesDone;
        qint64 ms;
    };
    // An explicit "0" after two retries gives 0, not the 1000 that doubling would. Values too big
    // for a qint64 are cut to a day rather than rejected.
    const Case cases[] = {
        {"seconds", "7", 0, 7000},
        {"no wait", "0", 2, 0},
        {"seconds with spaces", " 3 ", 1, 3000},
        {"a date", "Sat, 12 Dec 2026 20:00:05 GMT", 0, 5000},
        {"a date gone by", "Sat, 12 Dec 2026 19:59:00 GMT", 0, 0},
        {"none, first retry", "", 0, 250},
        {"none, second retry", "", 1, 500},
        {"none, third retry", "", 2, 1000},
        {"unreadable", "soon", 1, 500},
        {"negative", "-5", 0, 250},
        {"a day", "86400", 0, 86400000},
        {"the largest number", "9223372036854775807", 0, 86400000},
        {"more digits than a number holds", "99999999999999999999999", 2, 86400000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lrclib::retryDelayMs(c.retryAfter, c.retriesDone, 250, now), c.ms);
    }
}

// LRCLIB's duration as a server may send it: made whole seconds, a day at most, never below 0.
TEST(Lrclib, ALengthIsHeldBetweenNothingAndADay)
{
    // The length is rounded to the nearest second (201.6 gives 202) and cut to 86400. Below zero
    // gives 0, and infinity gives 0 rather than the day.
    struct Case {
        const char *name;
        double duration;
        int seconds;
    };
    const Case cases[] = {
        {"a song", 201.6, 202},
        {"10^18", 1e18, 86400},
        {"the largest number", std::numeric_limits<double>::max(), 86400},
        {"a day and a second", 86401, 86400},
        {"below nothing", -5, 0},
        {"infinity", std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Title, artist and plain lyrics are set so the single track yields a row, as the ASSERT
        // on one row requires. Only the duration varies.
        LrclibTrack track;
        track.trackName = QStringLiteral("Hello");
        track.artistName = QStringLiteral("Some Band");
        track.plainLyrics = QStringLiteral("words");
        track.duration = c.duration;
        const QList<FoundMatch> rows =
            lrclib::matches({track}, QStringLiteral("Some Band"), QStringLiteral("Hello"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].seconds, c.seconds);
    }
}

// A get answer is taken even at Medium relevancy. From a search, only High matches are taken here.
// Near the tags' 200 s, 201 beats 150, and among near ones (199 to 202) synced beats plain. A High
// match at 100 s is still taken when nothing near exists.
TEST(Sidecar, SearchResultsMustNameTheSongAndPreferItsLengthThenSyncedLyrics)
{
    auto match = [](const char *relevancy, int seconds, const char *synced, const char *song) {
        FoundMatch m;
        m.relevancy = QString::fromLatin1(relevancy);
        m.seconds = seconds;
        m.lyrics = QStringLiteral("words");
        m.synced = QString::fromLatin1(synced);
        m.song = QString::fromLatin1(song);
        return m;
    };
    // Artist, title, no album, 200 seconds, in the order sidecar::make's call below also uses.
    const AudioTags tags{QStringLiteral("A"), QStringLiteral("B"), {}, 200};
    struct Case {
        const char *name;
        bool fromSearch;
        QList<FoundMatch> matches;
        const char *chosen; // song of the match taken; empty for none
    };
    const Case cases[] = {
        {"get is taken as it is", false, {match("Medium", 90, "", "got")}, "got"},
        {"search: only the same names", true, {match("Medium", 200, "[00:01]x", "other")}, ""},
        {"search: nearest length first",
         true,
         {match("High", 150, "[00:01]x", "far"), match("High", 201, "", "near")},
         "near"},
        {"search: synced among the near",
         true,
         {match("High", 199, "", "plain"), match("High", 202, "[00:01]x", "synced")},
         "synced"},
        {"search: a far one when none is near",
         true,
         {match("Medium", 200, "", "other"), match("High", 100, "", "far")},
         "far"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LrclibResult result;
        result.end = LrclibResult::End::Found;
        result.matches = c.matches;
        result.fromSearch = c.fromSearch;
        const std::optional<FoundMatch> chosen = sidecar::choose(result, tags);
        // Compared by the song field, with an empty string standing for no choice.
        EXPECT_EQ(chosen ? chosen->song : QString(), QString::fromLatin1(c.chosen));
    }
}

// A song's .lrc keeps the word stamps and the translation lines as they came, and the words of
// LRCLIB's lyricsfile laid on the line they time.
TEST(Sidecar, ASyncedSidecarKeepsWordTimingAndCompanions)
{
    // Hello there and Bonjour share 00:01.00. The first is timed word by word from the lyricsfile
    // (Hello at 1000 ms, there at 1500), and the second is kept as a companion line.
    FoundMatch match;
    match.lyrics = QStringLiteral("words");
    match.synced = QStringLiteral("[00:01.00]Hello there\n[00:01.00]Bonjour\n"
                                  "[00:03.00] <00:03.00> Good <00:03.40> bye");
    match.lyricsfile = QStringLiteral("lines:\n- text: Hello there\n  start_ms: 1000\n  words:\n"
                                      "  - {text: 'Hello ', start_ms: 1000}\n"
                                      "  - {text: there, start_ms: 1500}\n");
    const Sidecar made =
        sidecar::make(match, {QStringLiteral("Some Band"), QStringLiteral("Hello"), {}, 200});
    EXPECT_EQ(made.kind, Sidecar::Kind::Synced);
    // 200 s gives [length:03:20]. With no album there is no [al:] line. The third line's spaces
    // around its word stamps are gone.
    EXPECT_EQ(made.bytes, "[ar:Some Band]\n[ti:Hello]\n[length:03:20]\n"
                          "[00:01.00]<00:01.00>Hello <00:01.50>there\n"
                          "[00:01.00]Bonjour\n"
                          "[00:03.00]<00:03.00>Good <00:03.40>bye\n");
}

TEST(LibraryReport, TheProgressLineCountsAndEstimates)
{
    // The line folds unreadable into failed (1 + 1 = 2) and shows hadLyrics as skipped. At 4.15/s
    // the 83 files left take 20 s, giving "4.2/s  0:20 left". At 0.02/s they take 4150 s, giving
    // 1:09:10. A rate of 0 shows no rate or estimate.
    LibraryCounts counts;
    counts.total = 120;
    counts.done = 37;
    counts.synced = 20;
    counts.plain = 5;
    counts.instrumental = 1;
    counts.notFound = 8;
    counts.failed = 1;
    counts.unreadable = 1;
    counts.hadLyrics = 1;
    struct Case {
        const char *name;
        double rate;
        const char *line;
    };
    const Case cases[] = {
        {"no rate yet", 0,
         "37/120  synced 20  plain 5  instrumental 1  not found 8  failed 2  skipped 1"},
        {"minutes left", 4.15,
         "37/120  synced 20  plain 5  instrumental 1  not found 8  failed 2  skipped 1  "
         "4.2/s  0:20 left"},
        {"hours left", 0.02,
         "37/120  synced 20  plain 5  instrumental 1  not found 8  failed 2  skipped 1  "
         "0.0/s  1:09:10 left"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(libraryreport::progressLine(counts, c.rate), QString::fromUtf8(c.line));
    }
}

// One music folder with a file for each way LRCLIB can answer, and the ways a file can be
// passed over, run as `melvane --library DIR --json` runs it.
class LibraryRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake must listen before fake.base() is known, and the tests read that base through
        // quickOptions.
        ASSERT_TRUE(fake.listen());
        music = root.filePath(QStringLiteral("Music"));
        struct File {
            const char *fixture;
            QString path;
            const char *title;
            const char *album;
        };
        // Each title picks its scripted answer below. again.mp3 repeats Synced's artist and title
        // in capitals on another album. untagged.mp3 has an empty title.
        const File files[] = {
            {"silence.flac", "a/synced.flac", "Synced", "First Album"},
            {"silence.mp3", "a/plain.mp3", "Plain Only", "First Album"},
            {"silence.ogg", "a/interlude.ogg", "Interlude", "First Album"},
            {"silence.flac", "b/unknown.flac", "Unknown", "First Album"},
            {"silence.mp3", "b/busy.mp3", "Busy", "First Album"},
            {"silence.ogg", "b/down.ogg", "Down", "First Album"},
            {"silence.flac", "b/flaky.flac", "Flaky", "First Album"},
            {"silence.mp3", "c/again.mp3", "SYNCED", "Other Album"},
            {"silence.mp3", "c/untagged.mp3", "", "First Album"},
            {"silence.ogg", "c/kept.ogg", "Kept", "First Album"},
            {"silence.flac", "c/blocked.flac", "Blocked", "First Album"},
        };
        for (const File &file : files) {
            ASSERT_TRUE(copyTagged(QString::fromLatin1(file.fixture), music + u'/' + file.path,
                                   QStringLiteral("Some Band"), QString::fromLatin1(file.title),
                                   QString::fromLatin1(file.album)))
                << file.path.toStdString();
        }
        // A zero-byte file and a cut one, both expected to end unreadable.
        ASSERT_TRUE(writeFile(music + QStringLiteral("/c/empty.flac"), {}));
        ASSERT_TRUE(writeFile(music + QStringLiteral("/c/cut.flac"),
                              fixtureBytes(QStringLiteral("library/silence.flac")).first(20)));
        // Where its lyrics would go, a folder: the write fails as in a folder that is read-only.
        ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/c/blocked.lrc")));
        // kept.ogg already has a .txt beside it, so it must end had-lyrics and keep these words.
        ASSERT_TRUE(writeFile(music + QStringLiteral("/c/kept.txt"), "words of my own\n"));

        fake.onGet(queryFor("Synced"), FakeLrclib::reply(200, track("Synced", kSyncedFields)));
        fake.onGet(queryFor("Plain Only"),
                   FakeLrclib::reply(200, track("Plain Only", kPlainFields)));
        fake.onGet(queryFor("Interlude"),
                   FakeLrclib::reply(200, track("Interlude", kInstrumentalFields)));
        // Only the search is scripted with a 404. The table expects two requests for Unknown, a
        // get and a search, ending not-found.
        fake.onSearch("artist_name=Some%20Band&track_name=Unknown",
                      FakeLrclib::reply(404, kNotFound));
        // A 429 with Retry-After 0 and then a found answer gives two requests and a plain result.
        fake.onGet(queryFor("Busy"),
                   QList<SiteScript>{FakeLrclib::reply(429, kBusy, "Retry-After: 0\r\n"),
                                     FakeLrclib::reply(200, track("Busy", kPlainFields))});
        // Only one 500 is scripted. The table expects four requests for Down, the first and three
        // more, ending failed.
        fake.onGet(queryFor("Down"), QList<SiteScript>{FakeLrclib::reply(500, kDown)});
        // Three 5xx answers then a found one gives four requests in all, ending synced.
        fake.onGet(queryFor("Flaky"),
                   QList<SiteScript>{FakeLrclib::reply(503, kDown), FakeLrclib::reply(500, kDown),
                                     FakeLrclib::reply(502, kDown),
                                     FakeLrclib::reply(200, track("Flaky", kSyncedFields))});
        // Found, but blocked.lrc is a folder, so the run must report not-written with "it is a
        // folder".
        fake.onGet(queryFor("Blocked"), FakeLrclib::reply(200, track("Blocked", kSyncedFields)));
    }

    // A title counts when it is followed by & (a get, where album_name comes next) or ends the
    // path (a search). That keeps one title from counting requests for a longer one that begins
    // with it. Each bool adds 0 or 1.
    int requestsFor(const QByteArray &title)
    {
        int count = 0;
        for (const QByteArray &path : fake.site().requestPaths())
            count += path.contains("track_name=" + QByteArray(title).replace(' ', "%20") + '&') ||
                     path.endsWith("track_name=" + QByteArray(title).replace(' ', "%20"));
        return count;
    }

    // root holds Music, and SetUp fills it anew for each test.
    QTemporaryDir root;
    QString music;
    FakeLrclib fake;
};

TEST_F(LibraryRunTest, EveryAnswerEndsItsFileAsItShould)
{
    CapturedStream out;
    CapturedStream err;
    LibraryConsoleRun run(quickOptions(music, fake.base()), true, false, out.get(), err.get());
    QSignalSpy finished(&run, &LibraryConsoleRun::finished);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(finished.wait(20000));
    // The exit code reflects Down, whose requests failed for good.
    EXPECT_EQ(finished.first().first().toInt(), 3) << "a request failed for good";

    // The header comes from the song's own tags, with one second as [length:00:01]. The LRC lines
    // lose the space after each stamp.
    const QByteArray synced = "[ar:Some Band]\n[ti:Synced]\n[al:First Album]\n[length:00:01]\n"
                              "[00:00.50]First line\n[00:01.20]Second line\n";
    // requestsFor matches case exactly, so SYNCED's row checks that the capitalised song sent
    // nothing of its own.
    struct Row {
        const char *name;
        QString file;
        const char *outcome;
        QString lyricsFile; // empty: none is written
        QByteArray lyrics;  // its bytes
        int requests;       // for the file's title, get and search together
        const char *title;
    };
    // again.mp3 makes no request, yet its .lrc carries its own title and album, so the answer for
    // Synced is reused but the header is built per song.
    const Row rows[] = {
        {"synced", "a/synced.flac", "synced", "a/synced.lrc", synced, 1, "Synced"},
        {"plain only", "a/plain.mp3", "plain", "a/plain.txt", "Just words\nMore words\n", 1,
         "Plain Only"},
        {"instrumental", "a/interlude.ogg", "instrumental", "", "", 1, "Interlude"},
        {"404 twice", "b/unknown.flac", "not-found", "", "", 2, "Unknown"},
        {"429 then found", "b/busy.mp3", "plain", "b/busy.txt", "Just words\nMore words\n", 2,
         "Busy"},
        {"500 every time: asked again three times", "b/down.ogg", "failed", "", "", 4, "Down"},
        {"5xx three times then found", "b/flaky.flac", "synced", "b/flaky.lrc",
         "[ar:Some Band]\n[ti:Flaky]\n[al:First Album]\n[length:00:01]\n"
         "[00:00.50]First line\n[00:01.20]Second line\n",
         4, "Flaky"},
        {"the same artist and title, asked once", "c/again.mp3", "synced", "c/again.lrc",
         "[ar:Some Band]\n[ti:SYNCED]\n[al:Other Album]\n[length:00:01]\n"
         "[00:00.50]First line\n[00:01.20]Second line\n",
         0, "SYNCED"},
        {"no title", "c/untagged.mp3", "no-tags", "", "", 0, ""},
        {"0 bytes", "c/empty.flac", "unreadable", "", "", 0, ""},
        {"damaged", "c/cut.flac", "unreadable", "", "", 0, ""},
        {"lyrics already there", "c/kept.ogg", "had-lyrics", "c/kept.txt", "words of my own\n", 0,
         "Kept"},
        {"the lyrics file cannot be written", "c/blocked.flac", "not-written", "", "", 1,
         "Blocked"},
    };
    // Keyed by the path below Music, as in the rows.
    const QDir dir(music);
    QHash<QString, QString> outcomes;
    for (const LibraryTrack &t : allTracks(run.job()))
        outcomes.insert(dir.relativeFilePath(t.path), libraryreport::outcomeName(t.outcome));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(outcomes.value(row.file), QString::fromLatin1(row.outcome));
        if (!row.lyricsFile.isEmpty()) {
            EXPECT_EQ(fileBytes(dir.filePath(row.lyricsFile)), row.lyrics);
        }
        // Rows with no title skip the request count, since an empty title would match every
        // request.
        if (*row.title) {
            EXPECT_EQ(requestsFor(row.title), row.requests);
        }
    }
    // 11 tagged copies plus empty.flac and cut.flac.
    EXPECT_EQ(outcomes.size(), 13);

    // Nothing but the music, the lyrics written and the one kept: no temporary file is left.
    QStringList left;
    // Only regular files are listed, so the blocked.lrc folder stays out. Any temporary file a
    // write left behind would show up.
    for (const char *sub : {"a", "b", "c"})
        for (const QString &name : QDir(dir.filePath(QLatin1String(sub))).entryList(QDir::Files))
            left << QLatin1String(sub) + u'/' + name;
    left.sort();
    EXPECT_EQ(left, QStringList({"a/interlude.ogg", "a/plain.mp3", "a/plain.txt", "a/synced.flac",
                                 "a/synced.lrc", "b/busy.mp3", "b/busy.txt", "b/down.ogg",
                                 "b/flaky.flac", "b/flaky.lrc", "b/unknown.flac", "c/again.lrc",
                                 "c/again.mp3", "c/blocked.flac", "c/cut.flac", "c/empty.flac",
                                 "c/kept.ogg", "c/kept.txt", "c/untagged.mp3"}));

    // Counts here must agree with the table: 3 synced (synced, flaky, again), 2 plain (plain,
    // busy), 2 unreadable (empty, cut).
    EXPECT_EQ(libraryreport::summaryLine(run.job().counts(), false),
              QStringLiteral("13 files: 3 synced, 2 plain, 1 instrumental, 1 not found, 1 failed, "
                             "1 already had lyrics, 1 without artist or title, 2 unreadable, "
                             "1 not written"));
    QByteArray json = out.text();
    // The absolute folder is replaced so the expected JSON does not depend on the temporary path.
    // Files appear sorted by relative path. had-lyrics and unreadable entries carry no tags, while
    // untagged.mp3 carries them with an empty title.
    json.replace(QDir(music).absolutePath().toUtf8(), "MUSIC");
    EXPECT_EQ(json, QByteArray(R"json({
    "counts": {
        "failed": 1,
        "hadLyrics": 1,
        "instrumental": 1,
        "noTags": 1,
        "notFound": 1,
        "notWritten": 1,
        "plain": 2,
        "remembered": 0,
        "stopped": 0,
        "synced": 3,
        "total": 13,
        "unreadable": 2
    },
    "embed": false,
    "files": [
        {
            "album": "First Album",
            "artist": "Some Band",
            "outcome": "instrumental",
            "path": "a/interlude.ogg",
            "seconds": 1,
            "title": "Interlude"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "lyricsFile": "a/plain.txt",
            "outcome": "plain",
            "path": "a/plain.mp3",
            "seconds": 1,
            "title": "Plain Only"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "lyricsFile": "a/synced.lrc",
            "outcome": "synced",
            "path": "a/synced.flac",
            "seconds": 1,
            "title": "Synced"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "lyricsFile": "b/busy.txt",
            "outcome": "plain",
            "path": "b/busy.mp3",
            "seconds": 1,
            "title": "Busy"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "outcome": "failed",
            "path": "b/down.ogg",
            "reason": "HTTP 500 (InternalError: down)",
            "seconds": 1,
            "title": "Down"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "lyricsFile": "b/flaky.lrc",
            "outcome": "synced",
            "path": "b/flaky.flac",
            "seconds": 1,
            "title": "Flaky"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "outcome": "not-found",
            "path": "b/unknown.flac",
            "seconds": 1,
            "title": "Unknown"
        },
        {
            "album": "Other Album",
            "artist": "Some Band",
            "lyricsFile": "c/again.lrc",
            "outcome": "synced",
            "path": "c/again.mp3",
            "seconds": 1,
            "title": "SYNCED"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "outcome": "not-written",
            "path": "c/blocked.flac",
            "reason": "it is a folder",
            "seconds": 1,
            "title": "Blocked"
        },
        {
            "outcome": "unreadable",
            "path": "c/cut.flac",
            "reason": "its tags cannot be read"
        },
        {
            "outcome": "unreadable",
            "path": "c/empty.flac",
            "reason": "its tags cannot be read"
        },
        {
            "outcome": "had-lyrics",
            "path": "c/kept.ogg"
        },
        {
            "album": "First Album",
            "artist": "Some Band",
            "outcome": "no-tags",
            "path": "c/untagged.mp3",
            "seconds": 1,
            "title": ""
        }
    ],
    "folder": "MUSIC",
    "stopped": false,
    "unreadableFolders": [
    ]
}
)json"));
    // Failures go to stderr with the song's path and the same reason as in the JSON.
    const QByteArray problems = err.text();
    EXPECT_TRUE(problems.contains("/b/down.ogg: HTTP 500 (InternalError: down)\n"))
        << problems.toStdString();
    EXPECT_FALSE(problems.contains('\r')) << "no progress line without a terminal";
}

// A file's name and the words of LRCLIB's answer reach the terminal as text: their control
// characters are shown, not sent.
TEST(LibraryRun, FailuresAreToldWithoutTheirControlCharacters)
{
    QTemporaryDir root;
    const QString music = root.filePath(QStringLiteral("Music"));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), music + QStringLiteral("/a\x1b[2Jb.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("Down")));
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // Every request, get or search, gets the same 500, so the run ends with one failure line.
    fake.answerEverything(FakeLrclib::reply(
        500, R"({"statusCode":500,"name":"InternalError","message":"\u001b[31mdown"})"));
    CapturedStream out;
    CapturedStream err;
    LibraryConsoleRun run(quickOptions(music, fake.base()), false, false, out.get(), err.get());
    QSignalSpy finished(&run, &LibraryConsoleRun::finished);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(finished.wait(10000));
    const QByteArray problems = err.text();
    // Both escapes are written as the text \x1B, so the line can be matched at the end of stderr.
    EXPECT_TRUE(problems.endsWith("/a\\x1B[2Jb.ogg: HTTP 500 (InternalError: \\x1B[31mdown)\n"))
        << problems.toStdString();
    EXPECT_FALSE(problems.contains('\x1b'));
}

// Permissions stop no one running as root: there the folder in the way of a lyrics file above
// stands in for a read-only folder.
TEST(LibraryPermissions, AReadOnlyOrUnreadableFolderIsCountedAndTheRunGoesOn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes any folder";
    QTemporaryDir root;
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    fake.answerEverything(FakeLrclib::reply(200, track("Song", kPlainFields)));
    const QString readOnly = root.filePath(QStringLiteral("read-only"));
    const QString closed = root.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.mp3"), readOnly + QStringLiteral("/a.mp3"),
                           QStringLiteral("Some Band"), QStringLiteral("Song")));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.mp3"), closed + QStringLiteral("/b.mp3"),
                           QStringLiteral("Some Band"), QStringLiteral("Other")));
    // Owner read and execute only: songs can be listed and read, but no lyrics file can be
    // created, so the run reports notWritten 1.
    const auto executable = QFile::ReadOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(readOnly, executable));
    // No permissions at all: the folder cannot be listed, its song is never counted (total 1), and
    // the folder is named in unreadableFolders.
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::Permissions()));
    // Write and execute are given back on every exit, including a failed ASSERT, so QTemporaryDir
    // can delete the tree.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(readOnly, executable | QFile::WriteOwner);
        QFile::setPermissions(closed, executable | QFile::WriteOwner);
    });
    QNetworkAccessManager network;
    LibraryJob job(network, quickOptions(root.path(), fake.base()));
    QSignalSpy finished(&job, &LibraryJob::finished);
    // nullptr: no error text is wanted from start here.
    ASSERT_TRUE(job.start(nullptr));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(job.counts().total, 1);
    EXPECT_EQ(job.counts().notWritten, 1);
    EXPECT_EQ(job.unreadableFolders(), QStringList{closed});
    EXPECT_EQ(libraryreport::summaryLine(job.counts(), false),
              QStringLiteral("1 file: 0 synced, 0 plain, 0 instrumental, 0 not found, 0 failed, "
                             "0 already had lyrics, 0 without artist or title, 0 unreadable, "
                             "1 not written; 1 folder could not be read"));
}

// A 429 with Retry-After holds back every song not yet asked for, not only its own; a stop
// during the wait ends the waiting song at once, as stopped.
TEST_F(LibraryRunTest, APauseAskedForHoldsBackTheNextSongsAndAStopEndsIt)
{
    // Every song's answer is held at the fake except Interlude's, which is a 429 asking for 30 s.
    const SiteScript held = FakeLrclib::reply(200, track("Any", kSyncedFields)).heldBack();
    fake.answerEverything(held);
    for (const char *title : {"Plain Only", "Synced", "Busy", "Down", "Flaky", "Blocked"})
        fake.onGet(queryFor(title), QList<SiteScript>{held});
    fake.onGet(queryFor("Interlude"),
               QList<SiteScript>{FakeLrclib::reply(429, kBusy, "Retry-After: 30\r\n")});
    QNetworkAccessManager network;
    LibraryOptions options = quickOptions(music, fake.base());
    // The cap is raised above 30 s so the pause is not cut to quickOptions' 50 ms. Four jobs start
    // the first four songs together.
    options.maxWaitMs = 60000;
    options.jobs = 4;
    LibraryJob job(network, options);
    QSignalSpy done(&job, &LibraryJob::trackDone);
    QSignalSpy finished(&job, &LibraryJob::finished);
    ASSERT_TRUE(job.start(nullptr));
    // a/interlude.ogg, a/plain.mp3, a/synced.flac and b/busy.mp3 are the first four.
    ASSERT_TRUE(waitUntil([&] { return job.pauseRemainingMs() > 0; }, 10000));
    // Some time has passed since the 429 arrived, so anything above 25 s shows the full 30 s was
    // taken.
    EXPECT_GT(job.pauseRemainingMs(), 25000) << "Retry-After: 30 is honoured";
    // The other three of the first four have reached the fake and are held there.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 3; }, 10000));
    // Releasing them must settle exactly three more tracks.
    const int settledBefore = int(done.size());
    fake.site().releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return done.size() == settledBefore + 3; }, 10000));
    // Lets queued signals run before the counts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(job.queriesRunning(), 1) << "only the song that waits";
    // Three held requests plus Interlude's one. The freed slots asked for nothing while the pause
    // held.
    EXPECT_EQ(fake.site().requests().size(), 4) << "no new song was asked for during the pause";

    // Only Interlude is left, and it is waiting rather than in flight, so stop ends the job at
    // once.
    job.stop();
    EXPECT_TRUE(job.isFinished()) << "nothing was in flight";
    EXPECT_EQ(finished.size(), 1);
    // Track 0 is a/interlude.ogg, first in path order, ended as Stopped, not failed.
    EXPECT_EQ(job.track(0).outcome, TrackOutcome::Stopped);
    EXPECT_EQ(job.counts().synced + job.counts().plain, 3);
    EXPECT_EQ(fake.site().requests().size(), 4);
}

TEST_F(LibraryRunTest, AtMostTheJobsAskedForAreInFlight)
{
    const SiteScript heldSynced = FakeLrclib::reply(200, track("Any", kSyncedFields)).heldBack();
    // Every answer is held, so the number held at the fake at any moment is the number of queries
    // in flight.
    fake.answerEverything(heldSynced);
    for (const char *title :
         {"Synced", "Plain Only", "Interlude", "Busy", "Down", "Flaky", "Blocked"})
        fake.onGet(queryFor(title), QList<SiteScript>{heldSynced});
    QNetworkAccessManager network;
    LibraryOptions options = quickOptions(music, fake.base());
    options.jobs = 2;
    LibraryJob job(network, options);
    int mostHeld = 0;
    // Sampled on each request's arrival. The job is the context object, so the connection ends
    // with the job.
    QObject::connect(&fake.site(), &FakeLyricsSite::requestReceived, &job,
                     [&] { mostHeld = std::max(mostHeld, fake.site().heldCount()); });
    ASSERT_TRUE(job.start(nullptr));
    // Each round waits until every running query has reached the fake, then releases them all,
    // until the job finishes.
    while (!job.isFinished()) {
        ASSERT_TRUE(waitUntil(
            [&] {
                const int held = fake.site().heldCount();
                return job.isFinished() || (held > 0 && held == job.queriesRunning());
            },
            10000));
        fake.site().releaseHeld();
        waitUntil([&] { return job.isFinished() || fake.site().heldCount() == 0; }, 10000);
    }
    // Never more than two held together, and two were reached.
    EXPECT_EQ(mostHeld, 2);
    // Unknown asks twice (its get and search answered by the held default).
    EXPECT_EQ(job.counts().synced, 8);
}

// A server that asks for a wait longer than any number of milliseconds: the song waits as long
// as the job waits at most, is asked again and ends.
TEST_F(LibraryRunTest, ARetryAfterOfEveryDigitWaitsTheLongestWaitAndAsksAgain)
{
    // The first answer asks for a wait of the largest qint64 in seconds, and the second finds the
    // song.
    fake.onGet(
        queryFor("Synced"),
        QList<SiteScript>{FakeLrclib::reply(429, kBusy, "Retry-After: 9223372036854775807\r\n"),
                          FakeLrclib::reply(200, track("Synced", kSyncedFields))});
    QNetworkAccessManager network;
    // Only folder a. Its other songs follow SetUp's scripts, so only Synced counts toward synced.
    LibraryJob job(network, quickOptions(music + QStringLiteral("/a"), fake.base()));
    QSignalSpy finished(&job, &LibraryJob::finished);
    ASSERT_TRUE(job.start(nullptr));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(job.counts().synced, 1);
    // The wait was cut short and the song was asked again, so exactly two requests.
    EXPECT_EQ(requestsFor("Synced"), 2);
}

// Song.flac and Song.mp3 share Song.lrc: the first writes it, the second finds it written, with or
// without --overwrite; a song of another name in the folder gets its own.
TEST_F(LibraryRunTest, TwoSongsOfOneNameShareOneLyricsFile)
{
    const QString folder = music + QStringLiteral("/d");
    // All three are titled Synced, so SetUp's Synced script answers them.
    for (const char *name : {"twin.flac", "twin.mp3", "alone.ogg"}) {
        ASSERT_TRUE(
            copyTagged(QStringLiteral("silence.") + QString::fromLatin1(name).section(u'.', 1),
                       folder + u'/' + QLatin1String(name), QStringLiteral("Some Band"),
                       QStringLiteral("Synced")));
    }
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "new files only");
        // Both lyrics files are removed before each pass, so the overwrite pass also starts with
        // none.
        QFile::remove(folder + QStringLiteral("/twin.lrc"));
        QFile::remove(folder + QStringLiteral("/alone.lrc"));
        QNetworkAccessManager network;
        LibraryOptions options = quickOptions(folder, fake.base());
        options.overwrite = overwrite;
        LibraryJob job(network, options);
        QSignalSpy finished(&job, &LibraryJob::finished);
        ASSERT_TRUE(job.start(nullptr));
        ASSERT_TRUE(finished.wait(10000));
        QStringList outcomes;
        for (const LibraryTrack &t : allTracks(job))
            outcomes << QFileInfo(t.path).fileName() + u' ' +
                            libraryreport::outcomeName(t.outcome) + u' ' +
                            QFileInfo(t.written).fileName();
        // Sorted by path: twin.flac writes twin.lrc, and twin.mp3 then finds it with no written
        // path, even under --overwrite.
        EXPECT_EQ(outcomes, QStringList({"alone.ogg synced alone.lrc", "twin.flac synced twin.lrc",
                                         "twin.mp3 had-lyrics "}));
        EXPECT_TRUE(fileBytes(folder + QStringLiteral("/twin.lrc")).contains("[ti:Synced]"));
    }
}

// The music folder: a song, its lyrics file already there as a link to somewhere else, a link to
// nowhere, a link to a device, a pipe. --overwrite replaces regular files only; nothing is
// written through a link, nor over what is not a regular file.
TEST(LibraryWrites, NoLyricsFileIsWrittenThroughALinkOrOverWhatIsNoFile)
{
    QTemporaryDir root;
    const QString music = root.filePath(QStringLiteral("Music"));
    // outside.lrc lies outside the music folder. nowhere.lrc never exists and is only a link's
    // target.
    const QString outside = root.filePath(QStringLiteral("outside.lrc"));
    const QString nowhere = root.filePath(QStringLiteral("nowhere.lrc"));
    ASSERT_TRUE(writeFile(outside, "the file outside\n"));
    struct Case {
        const char *song;
        std::function<bool(const QString &lyricsFile)> make; // empty: nothing there
        const char *outcome;
        const char *reason;
    };
    // Three symbolic links (to a file, to nothing, to a device), a FIFO, a regular file and no
    // file at all.
    const Case cases[] = {
        {"linked", [&](const QString &path) { return QFile::link(outside, path); }, "not-written",
         "it is a symbolic link, and no file is written through one"},
        {"dangling", [&](const QString &path) { return QFile::link(nowhere, path); }, "not-written",
         "it is a symbolic link, and no file is written through one"},
        {"device",
         [](const QString &path) { return QFile::link(QStringLiteral("/dev/null"), path); },
         "not-written", "it is a symbolic link, and no file is written through one"},
        {"pipe",
         [](const QString &path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         },
         "not-written", "it is not a regular file"},
        {"plain", [](const QString &path) { return writeFile(path, "old"); }, "synced", ""},
        {"none", {}, "synced", ""},
    };
    for (const Case &c : cases) {
        const QString song = QString::fromLatin1(c.song);
        ASSERT_TRUE(copyTagged(QStringLiteral("silence.mp3"), music + u'/' + song + ".mp3",
                               QStringLiteral("Some Band"), song));
        // Each song's .lrc is made once, before both passes, so the second pass sees what the
        // first left.
        if (c.make) {
            ASSERT_TRUE(c.make(music + u'/' + song + ".lrc")) << c.song;
        }
    }
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    fake.answerEverything(FakeLrclib::reply(200, track("Any", kSyncedFields)));
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "with --overwrite" : "without");
        QNetworkAccessManager network;
        LibraryOptions options = quickOptions(music, fake.base());
        options.overwrite = overwrite;
        LibraryJob job(network, options);
        QSignalSpy finished(&job, &LibraryJob::finished);
        ASSERT_TRUE(job.start(nullptr));
        ASSERT_TRUE(finished.wait(10000));
        const QList<LibraryTrack> tracks = allTracks(job);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.song);
            const auto track =
                std::find_if(tracks.cbegin(), tracks.cend(), [&](const LibraryTrack &t) {
                    return QFileInfo(t.path).completeBaseName() == QLatin1String(c.song);
                });
            ASSERT_NE(track, tracks.cend());
            // Without --overwrite, any entry in the lyrics file's place counts as lyrics and ends
            // had-lyrics with no reason. With it, each case's own outcome applies.
            const bool had = c.make && !overwrite;
            EXPECT_EQ(libraryreport::outcomeName(track->outcome),
                      had ? QStringLiteral("had-lyrics") : QString::fromLatin1(c.outcome));
            EXPECT_EQ(track->reason, had ? QString() : QString::fromLatin1(c.reason));
        }
        // Whatever a pass did, nothing reached through a link changed and no link's target was
        // created.
        EXPECT_EQ(fileBytes(outside), "the file outside\n");
        EXPECT_FALSE(QFileInfo::exists(nowhere) || QFileInfo(nowhere).isSymLink());
        struct stat info {};
        ASSERT_EQ(::lstat("/dev/null", &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        // lstat is used so the pipe itself is checked, not replaced.
        ASSERT_EQ(
            ::lstat(QFile::encodeName(music + QStringLiteral("/pipe.lrc")).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        for (const char *link : {"linked", "dangling", "device"})
            EXPECT_TRUE(QFileInfo(music + u'/' + QLatin1String(link) + ".lrc").isSymLink());
        const QByteArray plain = fileBytes(music + QStringLiteral("/plain.lrc"));
        // The regular file is replaced only under --overwrite, ending with the new LRC's last
        // line.
        EXPECT_TRUE(overwrite ? plain.endsWith("[00:01.20]Second line\n") : plain == "old");
    }
}

// What happens in the folder while the job asks LRCLIB counts: lyrics put beside a song by hand
// are kept (no --overwrite), a song deleted gets no lyrics file, a .txt made meanwhile is lyrics
// as well as a .lrc.
TEST(LibraryWrites, TheFolderAsItIsWhenTheAnswerComesCounts)
{
    QTemporaryDir root;
    const QString music = root.filePath(QStringLiteral("Music"));
    for (const char *song : {"handmade", "deleted", "texted", "untouched"}) {
        ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"),
                               music + u'/' + QLatin1String(song) + ".ogg",
                               QStringLiteral("Some Band"), QString::fromLatin1(song)));
    }
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    // Held replies keep all four songs in flight while the folder is changed under them.
    fake.answerEverything(FakeLrclib::reply(200, track("Any", kSyncedFields)).heldBack());
    QNetworkAccessManager network;
    LibraryOptions options = quickOptions(music, fake.base());
    options.jobs = 4;
    LibraryJob job(network, options);
    QSignalSpy finished(&job, &LibraryJob::finished);
    ASSERT_TRUE(job.start(nullptr));
    // All four have reached the fake, so every change below happens after the query and before the
    // answer.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 4; }, 10000));
    ASSERT_TRUE(writeFile(music + QStringLiteral("/handmade.lrc"), "[00:01.00]mine\n"));
    ASSERT_TRUE(QFile::remove(music + QStringLiteral("/deleted.ogg")));
    ASSERT_TRUE(writeFile(music + QStringLiteral("/texted.txt"), "my words\n"));
    fake.site().releaseHeld();
    ASSERT_TRUE(finished.wait(10000));

    QHash<QString, QString> outcomes;
    for (const LibraryTrack &t : allTracks(job))
        outcomes.insert(QFileInfo(t.path).fileName(),
                        libraryreport::outcomeName(t.outcome) +
                            (t.reason.isEmpty() ? QString() : u':' + t.reason));
    EXPECT_EQ(outcomes.value("handmade.ogg"), "had-lyrics");
    // The deleted song gets no .lrc, and its reason is reported.
    EXPECT_EQ(outcomes.value("deleted.ogg"), "not-written:the song is gone");
    // A .txt made meanwhile counts as lyrics just as a .lrc would.
    EXPECT_EQ(outcomes.value("texted.ogg"), "had-lyrics");
    EXPECT_EQ(outcomes.value("untouched.ogg"), "synced");
    EXPECT_EQ(fileBytes(music + QStringLiteral("/handmade.lrc")), "[00:01.00]mine\n");
    // Hidden and system entries are listed too, so a leftover temporary file would show.
    QStringList left = QDir(music).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({"handmade.lrc", "handmade.ogg", "texted.ogg", "texted.txt",
                                 "untouched.lrc", "untouched.ogg"}));
}

// One run a folder at a time: a second job on the same folder (reached by another path too) is
// refused while the first runs; another folder is not; the folder is free again at the end.
TEST(LibraryWrites, OneRunAFolderAtATime)
{
    QTemporaryDir root;
    const QString music = root.filePath(QStringLiteral("Music"));
    const QString other = root.filePath(QStringLiteral("Other"));
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), music + QStringLiteral("/a.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("A")));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::link(music, root.filePath(QStringLiteral("linked"))));
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    fake.answerEverything(FakeLrclib::reply(200, track("Any", kSyncedFields)).heldBack());
    QNetworkAccessManager network;
    auto options = [&](const QString &folder) {
        LibraryOptions o = quickOptions(folder, fake.base());
        // Every job gets the same lockFolder, so each sees the other jobs' claims.
        o.lockFolder = home;
        return o;
    };
    LibraryJob first(network, options(music));
    QSignalSpy finished(&first, &LibraryJob::finished);
    ASSERT_TRUE(first.start(nullptr));
    // The first job is held in flight, so it still holds the folder.
    ASSERT_TRUE(waitUntil([&] { return fake.site().heldCount() == 1; }, 10000));

    // The same folder by its path, through a link and through "..". All three are refused, and the
    // error names the cleaned path as given, not the link's target.
    for (const QString &folder : {music, root.filePath(QStringLiteral("linked")),
                                  root.filePath(QStringLiteral("Music/../Music"))}) {
        SCOPED_TRACE(folder.toStdString());
        LibraryJob second(network, options(folder));
        QString error;
        EXPECT_FALSE(second.start(&error));
        EXPECT_EQ(error, QStringLiteral("another run is working on the folder ") +
                             QDir::cleanPath(folder));
    }
    // Other is an empty folder beside Music, and it may run while Music is busy.
    LibraryJob beside(network, options(other));
    QSignalSpy besideFinished(&beside, &LibraryJob::finished);
    EXPECT_TRUE(beside.start(nullptr));
    ASSERT_TRUE(besideFinished.wait(10000));

    fake.site().releaseHeld();
    ASSERT_TRUE(finished.wait(10000));
    LibraryJob after(network, options(music));
    QSignalSpy afterFinished(&after, &LibraryJob::finished);
    EXPECT_TRUE(after.start(nullptr));
    ASSERT_TRUE(afterFinished.wait(10000));
    // The folder is free again, and the new run finds a.lrc from the first run as lyrics already
    // there.
    EXPECT_EQ(after.counts().hadLyrics, 1);
}

// A lyrics file whose name takes 249 bytes or more is written, and replaced with --overwrite.
TEST(LibraryWrites, ALongNameIsWrittenAndReplaced)
{
    QTemporaryDir root;
    // 251 + 4 = 255 bytes in the song's name, and the .lrc name is just as long.
    const QString song = root.filePath(QString(251, u's') + QStringLiteral(".ogg"));
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), song, QStringLiteral("Some Band"),
                           QStringLiteral("Long")));
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    fake.answerEverything(FakeLrclib::reply(200, track("Any", kSyncedFields)));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QNetworkAccessManager network;
        LibraryOptions options = quickOptions(root.path(), fake.base());
        // --overwrite on both runs: the first creates the file and the second replaces it. Both
        // must end Synced.
        options.overwrite = true;
        LibraryJob job(network, options);
        QSignalSpy finished(&job, &LibraryJob::finished);
        ASSERT_TRUE(job.start(nullptr));
        ASSERT_TRUE(finished.wait(10000));
        ASSERT_EQ(job.trackCount(), 1);
        EXPECT_EQ(job.track(0).outcome, TrackOutcome::Synced) << job.track(0).reason.toStdString();
    }
    EXPECT_TRUE(fileBytes(root.filePath(QString(251, u's') + QStringLiteral(".lrc")))
                    .endsWith("[00:01.20]Second line\n"));
}

// A run over files of zeros, gigabytes each, stops at once when interrupted: no file holds the
// event loop while its tags are read.
TEST(LibraryRun, FilesOfZerosLeaveTheRunQuickToStop)
{
    QTemporaryDir root;
    const QString music = root.filePath(QStringLiteral("Music"));
    ASSERT_TRUE(QDir().mkpath(music));
    // Four sparse files of 4 GiB each. 4LL keeps the product (4,294,967,296) out of int.
    for (int i = 1; i <= 4; ++i) {
        QFile zeros(music + QStringLiteral("/zeros%1.mp3").arg(i));
        ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
        ASSERT_TRUE(zeros.resize(4LL * 1024 * 1024 * 1024));
    }
    // Named to sort after the zeros, so the real song comes last.
    ASSERT_TRUE(copyTagged(QStringLiteral("silence.ogg"), music + QStringLiteral("/z-song.ogg"),
                           QStringLiteral("Some Band"), QStringLiteral("Song")));
    FakeLrclib fake;
    ASSERT_TRUE(fake.listen());
    CapturedStream out;
    CapturedStream err;
    LibraryConsoleRun run(quickOptions(music, fake.base()), true, false, out.get(), err.get());
    QSignalSpy finished(&run, &LibraryConsoleRun::finished);
    // The first track to finish interrupts the run.
    QObject::connect(&run.job(), &LibraryJob::trackDone, &run, [&] { run.interrupt(); });
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), 130);
    // No request was made, so the run stopped before reaching z-song.ogg.
    EXPECT_TRUE(fake.site().requests().isEmpty());
    // The first file of zeros ended unreadable before the stop.
    EXPECT_TRUE(err.text().contains("/zeros1.mp3: its tags cannot be read\n"))
        << err.text().toStdString();
}

} // namespace
