/*
 * Tests the lyrics cache file: encodeLyricsCache writes one record per source 0 to 4, each ending
 * in kEnd, and each listing match ends in \x02. apiRecord and withRecord add or replace the LRCLIB
 * record (key 5) and a separate pick record without touching the others. decodeLyricsCache reads
 * rows back, passing over damaged or forged parts. File tests cover readLyricsCacheFile's
 * refusals, writeLyricsCache's refusal of links and clearLyricsCache's deletion and prompts.
 * LyricsCacheTest runs a whole engine against fixture sites to check when a search is stored and
 * that a stored one is answered without network.
 */
#include "results/lyricscache.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "results/listingwalk.h"
#include "results/resultstore.h"
#include "support/enginefixture.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// Ends every record, as each expected file below shows.
const QByteArray kEnd = "\x01\x02\x03";
// A search that found nothing: five "no" records of 4 bytes each plus 3 for kEnd, 35 bytes in all.
const QByteArray kNothingFound =
    "0:no" + kEnd + "1:no" + kEnd + "2:no" + kEnd + "3:no" + kEnd + "4:no" + kEnd;

// What a search found, written as its cache file.
struct Found {
    SearchState search;
    SourceTable table;
    // Members initialize in declaration order, so search and table must stay above store, which is
    // built from them.
    ResultStore store{search, table};

    // Sets the four fields of the row at key through the reference store.match returns; fields
    // left defaulted are written empty.
    void put(RowKey key, const QString &lyrics, const QString &artist = {},
             const QString &song = {}, const QString &relevancy = {})
    {
        FoundMatch &match = store.match(key);
        match.lyrics = lyrics;
        match.artist = artist;
        match.song = song;
        match.relevancy = relevancy;
    }
    QByteArray bytes(bool apiAnswered = false, std::optional<RowKey> pick = {}) const
    {
        return encodeLyricsCache(table, store, apiAnswered, pick);
    }
};

// Flattens each decoded row to source/number/relevancy/artist/song/lyrics, so a case compares one
// string list.
QList<QString> readBack(const QByteArray &bytes)
{
    QList<QString> read;
    for (const CachedResult &r : decodeLyricsCache(bytes).results)
        read << QStringLiteral("%1/%2/%3/%4/%5/%6")
                    .arg(r.source)
                    .arg(r.number)
                    .arg(r.relevancy, r.artist, r.song, r.lyrics);
    return read;
}

TEST(LyricsCacheFile, WritesFiveRecordsByteForByte)
{
    Found found;
    EXPECT_EQ(found.bytes(), kNothingFound);
    EXPECT_EQ(kNothingFound.size(), 35);

    // A single-row source writes its five fields after "yes"; å becomes the single byte \xe5, and
    // CR LF stays raw inside the lyrics.
    found.put({2, 0}, QStringLiteral("Sång\r\nrad"), QStringLiteral("a"), QStringLiteral("b"),
              QStringLiteral("High"));
    found.put({3, 1}, QStringLiteral("m1"), QStringLiteral("x"), QStringLiteral("y"),
              QStringLiteral("High"));
    found.put({3, 2}, QStringLiteral("m2"), QStringLiteral("x"), QStringLiteral("z"),
              QStringLiteral("Medium"));
    // Slot 3 of source 3 is empty, so slot 4 after the gap is not written; only slots 1 and 2
    // appear.
    found.put({3, 4}, QStringLiteral("after a gap"));
    EXPECT_EQ(found.bytes(), "0:no" + kEnd + "1:no" + kEnd + "2:yes:High:a:b:S\xe5ng\r\nrad" +
                                 kEnd + "3:yes:High:x:y:m1\x02Medium:x:z:m2\x02" + kEnd + "4:no" +
                                 kEnd);
}

TEST(LyricsCacheFile, TheApiRecordIsReplacedAndTheOthersKeptByteForByte)
{
    Found found;
    // Positional fields, following the record below: relevancy, artist, song, empty album, length
    // 0, plain lyrics, synced lyrics.
    found.store.match({5, 1}) = {QStringLiteral("High"),
                                 QStringLiteral("A"),
                                 QStringLiteral("S"),
                                 {},
                                 0,
                                 QStringLiteral("w"),
                                 QStringLiteral("[offset:+500]\n[00:01.00]w")};
    const QByteArray others = "0:yes:High:a:b:x\x81y" + kEnd + "1:no" + kEnd + "2:no" + kEnd +
                              "3:no" + kEnd + "4:no" + kEnd;
    const QByteArray pick = "pick:3:2" + kEnd;
    // Synced lyrics are percent-encoded, so their colons and newline cannot split fields.
    const QByteArray record = "5:yes:High:A:S::0:w:%5Boffset%3A%2B500%5D%0A%5B00%3A01.00%5Dw\x02";
    EXPECT_EQ(apiRecord(found.store, 5), record);
    struct Case {
        const char *name;
        QByteArray file;
        QByteArray written;
    };
    // withRecord replaces a 5 record in place or appends one, and keeps the pick record where it
    // stood, before or after.
    const Case cases[] = {
        {"replaced", others + "5:no" + kEnd, others + record + kEnd},
        {"added to a file of five", others, others + record + kEnd},
        {"replaced before the pick", others + "5:no" + kEnd + pick, others + record + kEnd + pick},
        {"added after the pick", others + pick, others + pick + record + kEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record is passed without kEnd; the written file shows withRecord adding it.
        EXPECT_EQ(withRecord(c.file, "5", record), c.written);
    }
}

// LRCLIB's lyricsfile is kept after the synced lyrics, only when there is one: a record
// written before it was kept still reads, with none.
TEST(LyricsCacheFile, TheLyricsfileIsKeptAtTheEndOfItsRow)
{
    Found found;
    FoundMatch &match = found.store.match({5, 1});
    // Length 201 and the lyricsfile make this the row with the optional last field; the second row
    // has none and writes none.
    match = {QStringLiteral("High"), QStringLiteral("A"),          QStringLiteral("S"), {}, 201,
             QStringLiteral("w"),    QStringLiteral("[00:01.00]w")};
    match.lyricsfile = QStringLiteral("lines:\n- text: 'w'\n  start_ms: 1000\n");
    found.store.match({5, 2}) = {
        QStringLiteral("Medium"), QStringLiteral("B"),          QStringLiteral("T"), {}, 0,
        QStringLiteral("v"),      QStringLiteral("[00:02.00]v")};
    const QByteArray record =
        "5:yes:High:A:S::201:w:%5B00%3A01.00%5Dw:lines%3A%0A-%20text%3A%20%27w%27%0A%20%20"
        "start_ms%3A%201000%0A\x02Medium:B:T::0:v:%5B00%3A02.00%5Dv\x02";
    EXPECT_EQ(apiRecord(found.store, 5), record);

    // Five "no" records followed by the LRCLIB record, as a file holding one.
    const QByteArray file = kNothingFound + record + kEnd;
    const QList<CachedResult> read = decodeLyricsCache(file).results;
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].synced, QStringLiteral("[00:01.00]w"));
    EXPECT_EQ(read[0].lyricsfile, match.lyricsfile);
    EXPECT_EQ(read[0].seconds, 201);
    EXPECT_EQ(read[1].synced, QStringLiteral("[00:02.00]v"));
    EXPECT_TRUE(read[1].lyricsfile.isEmpty());

    // As an older program wrote it: seven fields, the synced lyrics last.
    const QList<CachedResult> old =
        decodeLyricsCache(kNothingFound + "5:yes:High:A:S:First:201:w:%5B00%3A01.00%5Dw\x02" + kEnd)
            .results;
    ASSERT_EQ(old.size(), 1);
    EXPECT_EQ(old[0].album, QStringLiteral("First"));
    EXPECT_EQ(old[0].synced, QStringLiteral("[00:01.00]w"));
    EXPECT_TRUE(old[0].lyricsfile.isEmpty());
}

// The row the person chose is kept as a record of its own, which the reader of five records
// passes over; it can be set, replaced and dropped without touching the rest.
TEST(LyricsCacheFile, ThePickIsARecordOfItsOwn)
{
    Found found;
    found.put({0, 0}, QStringLiteral("words"), QStringLiteral("a"), QStringLiteral("b"),
              QStringLiteral("High"));
    // The pick goes in a sixth record after the five, and readBack, which lists rows, does not see
    // it.
    const QByteArray written = found.bytes(false, RowKey{3, 2});
    EXPECT_EQ(written, "0:yes:High:a:b:words" + kEnd + "1:no" + kEnd + "2:no" + kEnd + "3:no" +
                           kEnd + "4:no" + kEnd + "pick:3:2" + kEnd);
    EXPECT_EQ(decodeLyricsCache(written).pick, (RowKey{3, 2}));
    EXPECT_EQ(readBack(written), (QList<QString>{"0/0/High/a/b/words"}));

    // Moving the pick through withRecord gives the same bytes as encoding with the new pick; an
    // empty record drops it.
    const QByteArray moved = withRecord(written, "pick", pickRecord({5, 1}));
    EXPECT_EQ(moved, found.bytes(false, RowKey{5, 1}));
    EXPECT_EQ(withRecord(moved, "pick", {}), found.bytes());
    // Each malformed pick decodes to none: a non-number, a missing or extra part, an unknown
    // source, a negative slot.
    for (const QByteArray &odd :
         {QByteArray("pick:x:1"), QByteArray("pick:3"), QByteArray("pick:3:1:2"),
          QByteArray("pick:99:1"), QByteArray("pick:3:-1")})
        EXPECT_FALSE(decodeLyricsCache(odd + kEnd).pick) << odd.constData();
}

TEST(LyricsCacheFile, ListingMatchesStartAtSlotZeroOrOneAndStopAtAGap)
{
    Found found;
    // Reading a listing begins at slot 0 or 1, so lyrics in slot 2 alone are not written.
    found.put({3, 2}, QStringLiteral("second"));
    EXPECT_EQ(found.bytes(), kNothingFound) << "an empty first slot writes 3:no";

    // A slot-0 row with no names writes empty relevancy, artist and song fields.
    found.put({3, 0}, QStringLiteral("page"));
    EXPECT_TRUE(found.bytes().contains("3:yes::::page\x02" + kEnd));

    Found full;
    for (int slot = 0; slot < kListingSlotCount; ++slot)
        full.put({3, slot}, QStringLiteral("l"));
    // Each match ends in one \x02, and each of the five kEnd holds one more; 100 matches means
    // slots 0 to 99 only.
    EXPECT_EQ(full.bytes().count('\x02') - 5, 100) << "slots 0 to 99, never slot 100";
}

TEST(LyricsCacheFile, CharactersThatEndRecordsNeverReachAField)
{
    // The text begins with a whole terminator followed by a fake record, as though lyrics could
    // end their own record.
    const QString forged = QString::fromUtf16(u"\x01\x02\x03"
                                              u"0:yes:High:Forged\u2026");
    Found found;
    found.put({1, 0}, QStringLiteral("words") + forged, QStringLiteral("A\x02rtist"),
              QStringLiteral("So\x01ng"), QStringLiteral("Hi\x03gh"));
    found.put({3, 1}, QStringLiteral("page\x02") + forged, QStringLiteral("x"), QStringLiteral("y"),
              QStringLiteral("High"));
    const QByteArray bytes = found.bytes();
    // Terminator bytes are dropped from every field, so the fake record stays inside the lyrics; …
    // is written as \x85.
    EXPECT_EQ(bytes, "0:no" + kEnd + "1:yes:High:Artist:Song:words0:yes:High:Forged\x85" + kEnd +
                         "2:no" + kEnd + "3:yes:High:x:y:page0:yes:High:Forged\x85\x02" + kEnd +
                         "4:no" + kEnd);
    QList<QString> read;
    // Only the first five parts are compared, so a forged row would show as an extra entry.
    for (const QString &row : readBack(bytes))
        read << row.section(u'/', 0, 4);
    EXPECT_EQ(read, (QList<QString>{"1/0/High/Artist/Song", "3/1/High/x/y"})) << "no forged row";
}

TEST(LyricsCacheFile, ReadsWhatADamagedFileStillHolds)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QList<QString> read; // "source/number/relevancy/artist/song/lyrics"
    };
    // In "whole", lyrics keep their colons, since only the fields before them are split. A
    // single-row record cut short still reads, but a listing match without its \x02 does not. A
    // repeated source counts only its first record. A match without lyrics gives no row yet takes
    // its number, hence 5/2 and 3/2. Stray \x01 and \x03 bytes are dropped, so e\x03f reads ef.
    const Case cases[] = {
        {"whole",
         "1:yes:High:a:b:l:y" + kEnd + "3:yes:High:x:y:m\x02" + kEnd,
         {"1/0/High/a/b/l:y", "3/1/High/x/y/m"}},
        {"no terminator at the end",
         "0:no" + kEnd + "2:yes:High:a:b:cut sh",
         {"2/0/High/a/b/cut sh"}},
        {"too few colons: no lyrics, no row", "0:yes:High" + kEnd + "4:yes" + kEnd, {}},
        {"match without colons: no lyrics, no row", "3:yes:odd\x02" + kEnd, {}},
        {"match without its terminator", "3:yes:High:a:b:m", {}},
        {"flag not yes", "0:nope:x" + kEnd + "1:" + kEnd + "2" + kEnd, {}},
        {"unknown keys", "5:yes:a:b:c:d" + kEnd + "03:yes:a:b:c:d" + kEnd + ":yes" + kEnd, {}},
        {"terminator pieces only", "\x01\x02\x01\x02", {}},
        {"a second record of a source is forged: the first counts",
         "3:yes:H:a:b:1\x02" + kEnd + "3:yes:M:c:d:2\x02" + kEnd + "0:yes:H:a:b:x" + kEnd +
             "0:yes:H:a:b:y" + kEnd,
         {"3/1/H/a/b/1", "0/0/H/a/b/x"}},
        {"a second LRCLIB record",
         "5:yes:H:a:b::0:one:\x02" + kEnd + "5:yes:H:c:d::0:two:\x02" + kEnd,
         {"5/1/H/a/b/one"}},
        {"empty lyrics are no row",
         "0:yes:High:a:b:" + kEnd + "5:yes:H:a:b::0::\x02H:c:d::0:w:\x02" + kEnd,
         {"5/2/H/c/d/w"}},
        {"pieces of terminators in fields are not read",
         "2:yes:H\x01:a:b:\x02" + kEnd +
             "3:yes:H:a\x03:b:\x01\x02H:c:d:e\x03"
             "f\x02",
         {"3/2/H/c/d/ef"}},
        {"empty", "", {}},
    };
    // The case name rides on the failure message, since no trace is scoped here.
    for (const Case &c : cases)
        EXPECT_EQ(readBack(c.bytes), c.read) << c.name;
}

TEST(LyricsCacheFile, MatchesPastTheLastSlotAreNotRead)
{
    // 105 matches on source 3: only 100 are read, numbered from 1 up to 100, and the rest are
    // ignored.
    QByteArray bytes = "3:yes:";
    for (int i = 0; i < 105; ++i)
        bytes += "H:a:b:l\x02";
    const QList<CachedResult> read = decodeLyricsCache(bytes + kEnd).results;
    ASSERT_EQ(read.size(), 100);
    EXPECT_EQ(read.last().number, 100);
}

// Only a regular file no larger than kMaxCacheFileBytes is read; one byte more, an absent path, a
// folder, a FIFO or any symlink, even one to a readable file, gives no bytes.
TEST(LyricsCacheFile, OnlyARegularFileWithinTheSizeLimitIsRead)
{
    QTemporaryDir dir;
    auto at = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    auto sized = [](const QString &path, qint64 size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    };
    ASSERT_TRUE(writeFile(at("small.lyr"), "0:no\x01\x02\x03"));
    ASSERT_TRUE(writeFile(at("empty.lyr"), ""));
    ASSERT_TRUE(sized(at("largest.lyr"), kMaxCacheFileBytes));
    ASSERT_TRUE(sized(at("too large.lyr"), kMaxCacheFileBytes + 1));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.lyr")));
    // A FIFO would block an open that waits for a writer, which the pipe case checks does not
    // happen.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.lyr")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("small.lyr"), at("link.lyr")));

    struct Case {
        const char *name;
        qint64 size; // of what is read; -1 when nothing is
    };
    const Case cases[] = {
        {"small.lyr", 7},      {"empty.lyr", 0},   {"largest.lyr", kMaxCacheFileBytes},
        {"too large.lyr", -1}, {"absent.lyr", -1}, {"folder.lyr", -1},
        {"pipe.lyr", -1}, // and no wait for a writer
        {"link.lyr", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> read = readLyricsCacheFile(at(c.name));
        EXPECT_EQ(read ? read->size() : -1, c.size);
    }
    EXPECT_EQ(readLyricsCacheFile(at("small.lyr")), QByteArray("0:no\x01\x02\x03"));
}

TEST(LyricsCacheFile, ClearingDeletesEveryCacheFile)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // An empty folder still reports success with the information icon.
    clearLyricsCache(dir.path(), prompts);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("The cache has been successfully cleared!"));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Information);

    for (const char *name : {"a - b.lyr", "c - d.lyr", "notes.txt", ".hidden.lyr"})
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromLatin1(name)), "x"));
    // The read-only file still goes, as removal depends on the folder; notes.txt stays because
    // only .lyr files, hidden ones included, are cache files.
    QFile::setPermissions(dir.filePath(QStringLiteral("a - b.lyr")), QFileDevice::ReadOwner);
    clearLyricsCache(dir.path(), prompts);
    EXPECT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].icon, PromptIcon::Information);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"notes.txt"}));
}

// A link's own presence, not its target's.
bool entryExists(const QString &path)
{
    // QFileInfo::exists follows links, so a dangling link would read as absent without the
    // isSymLink check first.
    return QFileInfo(path).isSymLink() || QFileInfo::exists(path);
}

// A program folder with links out of it, next to a folder outside holding a read-only file.
class CacheLinksTest : public ::testing::Test {
protected:
    // A read-only target in a folder outside gives expectTargetUntouched content, permissions and
    // a folder listing to compare after each write or clear.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QDir().mkpath(outside()));
        ASSERT_TRUE(writeFile(target(), "outside"));
        ASSERT_TRUE(QFile::setPermissions(target(), QFileDevice::ReadOwner));
    }

    QString folder() const { return root.filePath(QStringLiteral("home")); }
    QString outside() const { return root.filePath(QStringLiteral("outside")); }
    QString target() const { return outside() + QStringLiteral("/target.lyr"); }
    QString inFolder(const char *name) const { return folder() + u'/' + QString::fromLatin1(name); }

    void expectTargetUntouched() const
    {
        EXPECT_EQ(fileBytes(target()), "outside");
        const auto ownerGroupOther = QFileDevice::Permissions(0x7077); // not "User": who asks
        EXPECT_EQ(QFile::permissions(target()) & ownerGroupOther, QFileDevice::ReadOwner);
        EXPECT_EQ(QDir(outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot),
                  (QStringList{"target.lyr"}))
            << "nothing is created outside the folder";
    }

    QTemporaryDir root;
};

TEST_F(CacheLinksTest, NoCacheFileIsWrittenThroughALink)
{
    struct Case {
        const char *name;
        QString pointsTo;
    };
    ASSERT_TRUE(writeFile(inFolder("inside.lyr"), "inside"));
    const Case cases[] = {
        {"dangling.lyr", outside() + QStringLiteral("/new.lyr")},
        {"to a file outside.lyr", target()},
        {"to a file inside.lyr", inFolder("inside.lyr")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = inFolder(c.name);
        ASSERT_TRUE(QFile::link(c.pointsTo, link));
        // A dangling link, a link out of the folder and one to a file inside are all refused
        // alike, so no path through a link is written.
        EXPECT_FALSE(writeLyricsCache(link, "0:no\x01\x02\x03").written);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), c.pointsTo) << "the link stays as it was";
    }
    EXPECT_EQ(fileBytes(inFolder("inside.lyr")), "inside");
    expectTargetUntouched();
}

TEST_F(CacheLinksTest, ClearingRemovesEveryCacheEntryAndNoLinkTarget)
{
    struct Case {
        const char *name;
        bool removed;
    };
    ASSERT_TRUE(writeFile(inFolder("a - b.lyr"), "x"));
    ASSERT_TRUE(QFile::setPermissions(inFolder("a - b.lyr"), QFileDevice::ReadOwner));
    ASSERT_TRUE(writeFile(inFolder(".dot artist - song.lyr"), "x"));
    ASSERT_TRUE(writeFile(inFolder("notes.txt"), "x"));
    ASSERT_TRUE(QFile::link(target(), inFolder("link to a file.lyr")));
    ASSERT_TRUE(QFile::link(target(), inFolder(".hidden link.lyr")));
    ASSERT_TRUE(QFile::link(outside() + QStringLiteral("/gone.lyr"), inFolder("dangling.lyr")));
    ASSERT_TRUE(QFile::link(outside(), inFolder("link to a folder.lyr")));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("a folder.lyr")));
    // Every .lyr link goes as a link, whatever it points to, while a folder named .lyr and a
    // non-.lyr file stay.
    const Case cases[] = {
        {"a - b.lyr", true},          {".dot artist - song.lyr", true},
        {"link to a file.lyr", true}, {".hidden link.lyr", true},
        {"dangling.lyr", true},       {"link to a folder.lyr", true},
        {"a folder.lyr", false},      {"notes.txt", false},
    };

    ScriptedPrompts prompts;
    clearLyricsCache(folder(), prompts);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("The cache has been successfully cleared!"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entryExists(inFolder(c.name)), !c.removed);
    }
    expectTargetUntouched();
}

TEST(LyricsCacheFile, ClearingStopsAtTheFirstFileThatStays)
{
    QTemporaryDir dir;
    for (const char *name : {"1.lyr", "2.lyr", "3.lyr"})
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromLatin1(name)), "x"));
    ScriptedPrompts prompts;
    QStringList tried;
    // The remover fails on 2.lyr; clearing stops there, so 3.lyr is never tried and a Critical
    // prompt reports the failure.
    clearLyricsCache(dir.path(), prompts, [&tried](const QString &path) {
        tried << QFileInfo(path).fileName();
        return !path.endsWith(QLatin1String("2.lyr")) && QFile::remove(path);
    });
    EXPECT_EQ(tried, (QStringList{"1.lyr", "2.lyr"}));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Some files couldn't be deleted."));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"2.lyr", "3.lyr"}));
}

// Adds helpers to the engine fixture: cache paths in home, fixture scripts for the fake sites, a
// connection count summed over sites and rows formatted for comparison.
class LyricsCacheTest : public EngineFixture {
protected:
    QString cacheFile(const char *name) const { return home.filePath(QString::fromLatin1(name)); }

    void serveFixtures() { scriptFixtureSites(sites); }

    int connections() const
    {
        int count = 0;
        // A count that does not grow across a search proves no site was contacted.
        for (const auto &site : sites)
            count += site->connectionCount();
        return count;
    }

    QStringList listedRows() const
    {
        QStringList rows;
        for (const SearchResult &r : seen.rows)
            rows << QStringList{r.engine, r.relevancy, r.artist, r.song, r.id()}.join(u'|');
        return rows;
    }
};

TEST_F(LyricsCacheTest, ANetworkSearchIsStoredWhenItFinishes)
{
    QByteArray storedWhenFinished;
    // Reads the file at the moment searchFinished fires, to show it was written before the finish
    // was announced.
    QObject::connect(engine.get(), &SearchEngine::searchFinished, engine.get(),
                     [this, &storedWhenFinished] {
                         storedWhenFinished = fileBytes(cacheFile("Nobody - Nothing.lyr"));
                     });
    ASSERT_TRUE(search(QStringLiteral("Nobody"), QStringLiteral("Nothing")));
    // Right after the search starts there is no file yet; it appears only when all five sources
    // end.
    EXPECT_FALSE(QFile::exists(cacheFile("Nobody - Nothing.lyr")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(engine->state().sourcesFinished, 5);
    EXPECT_EQ(engine->state().statusText, kStatusDone);
    EXPECT_EQ(storedWhenFinished, kNothingFound) << "written before the finish is announced";
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(seen.finished[0].end, SearchEnd::Done);
    EXPECT_TRUE(seen.finished[0].cacheable);
    EXPECT_FALSE(seen.finished[0].cacheWriteFailed());

    // Stored once: the same search again is answered from the file and does not write it.
    ASSERT_TRUE(writeFile(cacheFile("Nobody - Nothing.lyr"), "kept"));
    ASSERT_TRUE(search(QStringLiteral("Nobody"), QStringLiteral("Nothing")));
    EXPECT_FALSE(engine->isSearching());
    EXPECT_EQ(fileBytes(cacheFile("Nobody - Nothing.lyr")), "kept");
    ASSERT_EQ(seen.finished.size(), 2);
    EXPECT_TRUE(seen.finished[1].fromCache);
    EXPECT_FALSE(seen.finished[1].cacheable);
}

TEST_F(LyricsCacheTest, ASearchWithAFailedSourceIsNotStored)
{
    makeEngine(sites.config(), {1, 300, 3000});
    // Site 4 stays silent until given up, which marks the search as having a failed source and
    // keeps it out of the cache.
    sites[4]->setScript(SiteScript::silence());
    ASSERT_TRUE(search(QStringLiteral("Nobody"), QStringLiteral("Nothing")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(engine->phase(4), SourcePhase::GivenUp);
    EXPECT_FALSE(QFile::exists(cacheFile("Nobody - Nothing.lyr")));
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_FALSE(seen.finished[0].cacheable);
    EXPECT_TRUE(seen.finished[0].sourceFailed);

    // Nor is a stopped one, nor one whose listing lost a page.
    sites[4]->setScript(SiteScript::whole("HTTP/1.0 200 OK\r\n\r\n"));
    ASSERT_TRUE(search(QStringLiteral("Nobody"), QStringLiteral("Nothing")));
    // Stopped at once, so the search ends Stopped, not cacheable.
    engine->stopSearch();
    ASSERT_TRUE(waitDone());
    EXPECT_FALSE(QFile::exists(cacheFile("Nobody - Nothing.lyr")));
    ASSERT_EQ(seen.finished.size(), 2);
    EXPECT_EQ(seen.finished[1].end, SearchEnd::Stopped);
    EXPECT_FALSE(seen.finished[1].cacheable);

    enableOnly({3});
    sites[3]->setScript(
        SiteScript::whole(fixtureBytes(QStringLiteral("source3-listing-small.html"))));
    // One song page of the listing closes without data while the other answers, so rows exist but
    // the search is still not stored.
    sites[3]->setRoute("/song/hello.html", SiteScript::closeWithoutData());
    sites[3]->setRoute("/song/hell.html",
                       SiteScript::httpOk("<PRE style=\"font:12px arial\">hell lyrics</PRE>"));
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    EXPECT_FALSE(seen.rows.isEmpty()) << "the other page was listed";
    EXPECT_FALSE(QFile::exists(cacheFile("Some Band - Hello.lyr")));
    ASSERT_EQ(seen.finished.size(), 3);
    EXPECT_FALSE(seen.finished[2].cacheable);
}

TEST_F(LyricsCacheTest, AStoredSearchIsAnsweredFromItsFileAlone)
{
    serveFixtures();
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(fileBytes(cacheFile("Some Band - Hello.lyr")),
              fixtureBytes(QStringLiteral("some-band-hello.lyr")));
    const QStringList firstRows = listedRows();
    ASSERT_EQ(firstRows.size(), 5);
    const int asked = connections();

    // The second search ends before returning: status done, no search running, no site asked, and
    // every source idle with no timer set.
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    EXPECT_EQ(engine->state().statusText, kStatusDone);
    EXPECT_TRUE(seen.ready);
    EXPECT_FALSE(engine->isSearching());
    ASSERT_EQ(seen.finished.size(), 2);
    EXPECT_TRUE(seen.finished[1].fromCache);
    QStringList sortedFirst = firstRows;
    QStringList again = listedRows();
    sortedFirst.sort();
    again.sort();
    EXPECT_EQ(again, sortedFirst);
    // The loaded lyrics keep CR LF and quotes exactly as the first search stored them.
    EXPECT_EQ(engine->results().find({2, 0})->lyrics,
              QString::fromUtf16(u"Jag såg\r\nHon \"sa\" \r\nnär\r\n\r\nTredje fjörde"));
    EXPECT_EQ(engine->results().find({3, 2})->lyrics, QStringLiteral("hell lyrics"));
    EXPECT_EQ(connections(), asked) << "no site is asked";
    for (int i = 0; i < kSourceCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(engine->phase(i), SourcePhase::Idle);
        EXPECT_FALSE(engine->startTimerActive(i)) << "nor will be";
        EXPECT_FALSE(engine->timeoutTimerActive(i));
    }
}

TEST_F(LyricsCacheTest, ReadingBackTheFileListsItsRows)
{
    struct Case {
        const char *name;
        QByteArray file;
        bool onlyHigh;
        QStringList rows;
        const char *secondMatch; // lyrics of listing slot 2 after the load
    };
    const QString l0 = label(0);
    const QString l3 = label(3);
    const Case cases[] = {
        {"a title with a colon shifts the fields after it",
         "0:yes:High:Band:Re: Song:words" + kEnd,
         false,
         {l0 + "|High|Band|Re|0"},
         ""},
        {"medium matches are stored but not listed when only high ones are asked",
         "3:yes:High:a:b:x\x02Medium:a:c:y\x02" + kEnd,
         true,
         {l3 + "|High|a|b|1"},
         "y"},
        {"both matches listed otherwise",
         "3:yes:High:a:b:x\x02Medium:a:c:y\x02" + kEnd,
         false,
         {l3 + "|High|a|b|1", l3 + "|Medium|a|c|2"},
         "y"},
        {"an empty file", "", false, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(writeFile(cacheFile("x - y.lyr"), c.file));
        // With only high relevancy asked, the Medium match is kept in the results but not listed.
        engine->options().onlyHighRelevancy = c.onlyHigh;
        EXPECT_TRUE(search(QStringLiteral("x"), QStringLiteral("y")));
        EXPECT_EQ(listedRows(), c.rows);
        EXPECT_EQ(engine->state().statusText, kStatusDone);
        EXPECT_FALSE(engine->isSearching());
        const FoundMatch *second = engine->results().find({3, 2});
        // The second listing match is read into the results whether listed or not, or is absent
        // when the file holds none.
        EXPECT_EQ(second ? second->lyrics : QString(), QString::fromLatin1(c.secondMatch));
    }
    EXPECT_EQ(connections(), 0);
}

TEST_F(LyricsCacheTest, AFileOfOneMoreThanTenThousandBytesLoadsWhole)
{
    // The file is one byte over 10000 and its lyrics end in Z, so a read cut at 10000 bytes would
    // lose the Z.
    const QByteArray head = "0:yes:High:a:b:";
    // 10001 − 15 − 3 − 1 gives 9982 w, plus Z makes 9983 lyrics bytes, 10001 with head and kEnd.
    QByteArray lyrics(10001 - head.size() - kEnd.size() - 1, 'w');
    lyrics += 'Z';
    const QByteArray file = head + lyrics + kEnd;
    ASSERT_EQ(file.size(), 10001);
    ASSERT_TRUE(writeFile(cacheFile("a - b.lyr"), file));
    ASSERT_TRUE(search(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(engine->results().find({0, 0})->lyrics, QString::fromLatin1(lyrics));
    EXPECT_EQ(seen.lyrics, QString::fromLatin1(lyrics));
}

} // namespace

namespace {

// When LRCLIB alone cannot be reached the sites' answers are kept, without LRCLIB's record; the
// next search of the song answers from the file at once and asks LRCLIB alone, whose record then
// joins the file. A site that fails still keeps the whole search out of the cache.
TEST_F(LyricsCacheTest, WhenLrclibAloneFailsTheSitesAnswersAreKept)
{
    serveFixtures();
    DeploymentConfig config = sites.config();
    config.lrclibEnabled = true;
    config.lrclibBase = QUrl(QStringLiteral("http://127.0.0.1:1")); // nothing listens there
    makeEngine(config);
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(seen.outcomeOf(kLrclibSource).end, SourceEnd::Failed);
    EXPECT_EQ(seen.outcomeOf(kLrclibSource).reason, QStringLiteral("Connection refused"));
    EXPECT_TRUE(seen.finished[0].sourceFailed);
    // Only LRCLIB failed, so the search is still cacheable and the file holds the five site
    // records without a 5 record.
    EXPECT_TRUE(seen.finished[0].cacheable);
    const QString file = cacheFile("Some Band - Hello.lyr");
    const QByteArray five = fileBytes(file);
    EXPECT_EQ(decodeLyricsCache(five).recorded, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(five.contains(kEnd + "5:"));
    const int rows = int(seen.rows.size());

    // LRCLIB back: the sites are not asked again; LRCLIB is, and its record is added.
    FakeLrclib lrclib;
    ASSERT_TRUE(lrclib.listen());
    config.lrclibBase = lrclib.base();
    // The fake answers only the lookup for these names, with plain lyrics that become the sixth
    // row.
    lrclib.onGet("artist_name=Some%20Band&track_name=Hello",
                 FakeLrclib::reply(200, R"({"trackName":"Hello","artistName":"Some Band",)"
                                        R"("plainLyrics":"from lrclib"})"));
    makeEngine(config);
    const int asked = connections();
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    // The file's rows are listed before LRCLIB answers, while the search still runs.
    EXPECT_EQ(int(seen.rows.size()), rows) << "the file's rows at once";
    EXPECT_TRUE(engine->isSearching()) << "while LRCLIB is asked";
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(connections(), asked) << "no site asked again";
    EXPECT_EQ(lrclib.site().requests().size(), 1);
    EXPECT_EQ(int(seen.rows.size()), rows + 1);
    EXPECT_TRUE(seen.finished.last().fromCache);
    const QByteArray six = fileBytes(file);
    // Adding the LRCLIB record leaves the five site records' bytes at the head of the file.
    EXPECT_TRUE(six.startsWith(five)) << "the five records kept byte for byte";
    EXPECT_EQ(decodeLyricsCache(six).recorded, (QList<int>{0, 1, 2, 3, 4, kLrclibSource}));

    // The third time nothing is asked at all.
    ASSERT_TRUE(search(QStringLiteral("Some Band"), QStringLiteral("Hello")));
    EXPECT_FALSE(engine->isSearching());
    EXPECT_EQ(lrclib.site().requests().size(), 1);
    EXPECT_EQ(connections(), asked);
}

} // namespace
