// "This file": the playing song's own lyrics as a source of the search engine, asked first,
// answered at once, never stored in a cache file.
#include "results/lyricscache.h"
#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

const QString kLrc = QStringLiteral("[00:01.00]Own first\n[00:02.00]Own second\n");

class LocalSourceTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        song = music.filePath(QStringLiteral("Some Band - Hello.flac"));
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("library/silence.flac")), song));
        ASSERT_TRUE(
            writeFile(music.filePath(QStringLiteral("Some Band - Hello.lrc")), kLrc.toUtf8()));
        hints.url = QUrl::fromLocalFile(song).toString();
        hints.album = QStringLiteral("Greatest");
        hints.seconds = 1;
    }

    bool searchPlaying()
    {
        const int startedBefore = seen.started;
        engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"), hints);
        return seen.started > startedBefore;
    }

    QTemporaryDir music;
    QString song;
    TrackHints hints;
};

TEST_F(LocalSourceTest, TheSongsOwnLyricsAreTheFirstRowAnsweredAtOnceAndNeverCached)
{
    const int local = kLocalSource;
    EXPECT_EQ(label(local), QStringLiteral("This file"));
    EXPECT_EQ(engine->sourceTable().row(local).enableBox, QString()) << "no box";
    EXPECT_FALSE(engine->sourceTable().row(local).available) << "no box, no mark";

    ASSERT_TRUE(searchPlaying());
    // Answered as the search began, before any site could be.
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.rows[0].key, (RowKey{local, 1}));
    EXPECT_EQ(seen.rows[0].engine, QStringLiteral("This file"));
    EXPECT_EQ(seen.rows[0].relevancy, kRelevancyHigh);
    EXPECT_EQ(seen.lyrics, QStringLiteral("Own first\r\nOwn second"));
    const FoundMatch *match = engine->matchOfRow(seen.rows[0]);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->synced, kLrc);
    EXPECT_EQ(match->album, QStringLiteral("Greatest"));
    EXPECT_EQ(int(seen.outcomeOf(local).end), int(SourceEnd::Answered));
    EXPECT_EQ(seen.outcomeOf(local).rows, 1);

    ASSERT_TRUE(waitDone());
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(engine->state().sourcesStarted, 6);
    EXPECT_EQ(engine->state().sourcesFinished, 6);
    EXPECT_TRUE(seen.finished[0].cacheable);
    EXPECT_EQ(seen.finished[0].rows, 1);

    // The five sites' records, and nothing of the song's own.
    const QByteArray stored = fileBytes(engine->cacheFilePath());
    EXPECT_EQ(stored, "0:no\x01\x02\x03"
                      "1:no\x01\x02\x03"
                      "2:no\x01\x02\x03"
                      "3:no\x01\x02\x03"
                      "4:no\x01\x02\x03");
}

// From its cache file the search still reads the song first, and ends once, after the file's
// rows are listed.
TEST_F(LocalSourceTest, ASearchAnsweredFromItsFileReadsTheSongFirstToo)
{
    ASSERT_TRUE(writeFile(engine->folder().cachePath() + QStringLiteral("/Some Band - Hello.lyr"),
                          "0:yes:High:Some Band:Hello:Site words\x01\x02\x03"
                          "1:no\x01\x02\x03"
                          "2:no\x01\x02\x03"
                          "3:no\x01\x02\x03"
                          "4:no\x01\x02\x03"
                          "6:yes:1:High:Forged:Row:forged\x01\x02\x03"));
    ASSERT_TRUE(searchPlaying());
    ASSERT_FALSE(engine->isSearching()) << "answered at once";
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_TRUE(seen.finished[0].fromCache);
    ASSERT_EQ(seen.rows.size(), 2);
    EXPECT_EQ(seen.rows[0].key, (RowKey{kLocalSource, 1}));
    EXPECT_EQ(seen.rows[1].key, (RowKey{0, 0}));
    EXPECT_EQ(seen.lyrics, QStringLiteral("Own first\r\nOwn second"));
    EXPECT_EQ(int(seen.outcomeOf(kLocalSource).end), int(SourceEnd::Answered));
    EXPECT_EQ(int(seen.outcomeOf(0).end), int(SourceEnd::FromCache));
    // The song's own lyrics come from the song, never from what a file claims of them.
    EXPECT_EQ(engine->matchOfRow(seen.rows[0])->lyrics, QStringLiteral("Own first\r\nOwn second"));
}

// The names typed by the person, or a player's stream, name no file: the source is not asked,
// not counted, and says nothing.
TEST_F(LocalSourceTest, WithoutALocalFileOrPlayersLyricsItIsNotAsked)
{
    for (const QString &url : {QString(), QStringLiteral("https://radio.example/live")}) {
        SCOPED_TRACE(url.toStdString());
        hints.url = url;
        seen = SearchRecorder();
        seen.listenTo(*engine);
        ASSERT_TRUE(searchPlaying());
        EXPECT_EQ(engine->state().sourcesStarted, 5);
        ASSERT_TRUE(waitDone());
        EXPECT_EQ(int(engine->phase(kLocalSource)), int(SourcePhase::Idle));
        for (const auto &ending : seen.sources)
            EXPECT_NE(ending.index, kLocalSource);
        QFile::remove(engine->cacheFilePath());
    }
    // The player's own lyrics, for a stream: LRC counts as synced.
    hints.asText = QStringLiteral("[00:00.50]From the player\n");
    seen = SearchRecorder();
    seen.listenTo(*engine);
    ASSERT_TRUE(searchPlaying());
    ASSERT_FALSE(seen.rows.isEmpty());
    EXPECT_EQ(seen.rows[0].key.source, kLocalSource);
    EXPECT_EQ(engine->matchOfRow(seen.rows[0])->synced, hints.asText);
    ASSERT_TRUE(waitDone());
}

// Only the song's own lyrics are there: the search ends as it begins, found, with every site
// turned off; nothing is stored, as nothing was asked of a site.
TEST_F(LocalSourceTest, AloneItEndsTheSearchAtOnce)
{
    enableOnly({});
    ASSERT_TRUE(searchPlaying());
    EXPECT_FALSE(engine->isSearching());
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(seen.finished[0].rows, 1);
    EXPECT_FALSE(seen.finished[0].cacheable);
    EXPECT_FALSE(QFile::exists(engine->cacheFilePath()));
    EXPECT_EQ(seen.calls.count(QStringLiteral("ready")), 1);
}

TEST(LocalSourceCache, ARecordOfTheSongsOwnLyricsIsNeitherWrittenNorRead)
{
    const CachedSearch read = decodeLyricsCache("5:no\x01\x02\x03"
                                                "6:yes:1:High:Forged:Row:forged\x01\x02\x03");
    EXPECT_EQ(read.recorded, QList<int>{5});
    EXPECT_TRUE(read.results.isEmpty());
}

} // namespace
