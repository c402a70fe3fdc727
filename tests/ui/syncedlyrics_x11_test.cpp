/*
 * Tests a LyricsWindow that follows a fake MPRIS player, with its one source a fake LRCLIB that
 * serves a track with timed lines. SetUp writes a song file into the temporary home and registers
 * a player on the private bus playing it. It then waits until MprisFollower follows that player,
 * builds the window with the follower and runs one search, so each test starts with one result
 * row. Tests change the player's position, status, rate and metadata. They check the highlighted
 * line, the scrolling, the offset moved by Alt+arrows, and saving as .lrc or .txt, beside the song
 * and into its tags. Positions are in microseconds, and each lyric line starts five seconds after
 * the one before.
 */
#include "player/mprisfollower.h"
#include "player/mprisposition.h"
#include "player/syncedfollowing.h"
#include "search/searchengine.h"
#include "support/contextmenu.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/lrclibengine.h"
#include "support/scriptedwindowprompts.h"
#include "support/songfiles.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/lyricsfollow.h"
#include "ui/lyricswindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// The longest any wait here lasts, in milliseconds; ContextMenu is given the same limit.
constexpr int kWaitMs = 5000;

// One line every five seconds, so that a position a test sets stays on its line for seconds
// while the player plays on; more lines than the box shows.
const QByteArray kSynced = "[00:00.00]Morning comes in grey\n"
                           "[00:05.00]Kettle on the stove\n"
                           "[00:10.00]Windows full of rain\n"
                           "[00:15.00]Nobody to call\n"
                           "[00:20.00]Coats along the wall\n"
                           "[00:25.00]Hello, hello\n"
                           "[00:30.00]Is anybody there\n"
                           "[00:35.00]Hello, hello\n"
                           "[00:40.00]Only the stair\n"
                           "[00:45.00]Letters on the mat\n"
                           "[00:50.00]Names I used to know\n"
                           "[00:55.00]Footsteps in the snow\n"
                           "[01:00.00]Hello, hello\n"
                           "[01:05.00]Is anybody there\n"
                           "[01:10.00]Hello, hello\n"
                           "[01:15.00]Only the stair\n"
                           "[01:20.00]Evening turning blue\n"
                           "[01:25.00]Lamps along the street\n"
                           "[01:30.00]Someone at the door\n"
                           "[01:35.00]Hello, hello\n"
                           "[01:40.00]Radio turned low\n"
                           "[01:45.00]Dishes in the sink\n"
                           "[01:50.00]Pages left unread\n"
                           "[01:55.00]Hello, hello\n"
                           "[02:00.00]Is anybody there\n"
                           "[02:05.00]Hello, hello\n"
                           "[02:10.00]Only the stair\n"
                           "[02:15.00]Clocks that never stop\n"
                           "[02:20.00]Shadows on the floor\n"
                           "[02:25.00]Morning comes again\n"
                           "[02:30.00]Hello, hello\n"
                           "[02:35.00]Is anybody there\n"
                           "[02:40.00]Hello, hello\n"
                           "[02:45.00]Only the stair\n"
                           "[02:50.00]Kettle on the stove\n"
                           "[02:55.00]Windows full of light\n"
                           "[03:00.00]Someone on the phone\n"
                           "[03:05.00]Hello, hello\n"
                           "[03:10.00]Hello\n"
                           "[03:15.00]Goodbye\n";

// The lyrics window on a real X server, its LRCLIB a fake on loopback, following a fake MPRIS
// player on the private bus that plays the song from a file.
class SyncedLyricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        ASSERT_TRUE(lrclib.listen());
        // Every request to the fake LRCLIB gets the same track with kSynced as its timed lyrics,
        // until a test replaces the answer.
        lrclib.answerEverything(FakeLrclib::reply(200, helloTrack(QString::fromUtf8(kSynced))));
        engine = lrclibOnlyEngine(sites, lrclib, home.path(), prompts);
        engine->setTimings({1, 3000, 3000});

        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("music")));
        songFile = home.filePath(QStringLiteral("music/Some Band - Hello.flac"));
        // The song file only has to exist at the path named in xesam:url; four bytes are enough
        // until the tags test replaces it.
        ASSERT_TRUE(writeFile(songFile, "fLaC"));
        QVariantMap metadata = FakeMprisPlayer::song({"Some Band"}, "Hello", "First", 201'400'000,
                                                     "/org/mpris/MediaPlayer2/track/7");
        metadata.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(songFile).toString());
        player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("Playing"),
                                                   metadata);
        ASSERT_TRUE(player->isRegistered());
        player->setPosition(10'500'000);

        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        // The window is wired to the follower only after the follower has taken up this player.
        ASSERT_TRUE(waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs));

        window = std::make_unique<LyricsWindow>(*engine, prompts, QFont(), QCursor());
        window->setMprisFollower(follower.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The search runs on the engine the window was given, so its one result row lands in the
        // window.
        engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
        ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
        ASSERT_EQ(window->resultRowCount(), 1);
    }

    void TearDown() override
    {
        // The window goes first, then the player. The follower is kept until it lists no players,
        // for up to kWaitMs, and only then destroyed. The wait's result is ignored, so a slow bus
        // does not fail the test at this point.
        window.reset();
        player.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
        follower.reset();
    }

    QTextEdit *box() const { return part<QTextEdit>(*window, "Text1"); }
    // Index of the line the window's follow state counts as current, counted from 0.
    int line() const { return window->follow().currentLine(); }

    // The text of the line the box highlights; empty when none is.
    QString highlighted() const
    {
        // Exactly one extra selection counts as a highlight; none or several return an empty
        // string, which fails any text comparison.
        const QList<QTextEdit::ExtraSelection> selections = box()->extraSelections();
        if (selections.size() != 1)
            return {};
        return selections[0].cursor.block().text();
    }

    // How far below the box's top the current line is, as a share of the box's height.
    double placeInBox() const
    {
        // Measured with cursorRect at the block's start, so it is the top of the line's first row
        // in viewport pixels, divided by the viewport height.
        const QTextBlock block = box()->document()->findBlockByNumber(line());
        const QRect at = box()->cursorRect(QTextCursor(block));
        return double(at.top()) / box()->viewport()->height();
    }

    QByteArray readAll(const QString &path) const
    {
        QFile file(path);
        // An unreadable file yields a marker text rather than an empty array, so a missing file
        // never matches an empty expectation.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    FiveSites sites;
    FakeLrclib lrclib;
    QString songFile;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<LyricsWindow> window;
};

TEST_F(SyncedLyricsTest, TheCurrentLineFollowsThePlayersPositionAndASeek)
{
    ASSERT_TRUE(waitUntil([this] { return line() == 2; }, kWaitMs));
    EXPECT_TRUE(window->follow().isFollowing());
    EXPECT_EQ(highlighted(), QStringLiteral("Windows full of rain"));
    EXPECT_EQ(box()->document()->blockCount(), 40) << "the synced lines, without their stamps";
    // A single-shot timer set for the next line's start moves the highlight, instead of a steady
    // poll.
    EXPECT_TRUE(window->following().nextLineTimer()->isActive()) << "aimed at the next line";
    EXPECT_TRUE(window->following().nextLineTimer()->isSingleShot());

    // Moving the highlight changes nothing in the text, so nothing is laid out again.
    QSignalSpy changes(box()->document(), &QTextDocument::contentsChange);

    // The player jumps without a word, as some do: the next read finds it there.
    struct Step {
        const char *name;
        qint64 positionUs;
        int line;
        const char *text;
    };
    const Step steps[] = {
        {"a minute and a bit on", 81'000'000, 16, "Evening turning blue"},
        {"further on", 106'000'000, 21, "Dishes in the sink"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        player->setPosition(step.positionUs);
        EXPECT_TRUE(waitUntil([&] { return line() == step.line; }, kWaitMs));
        EXPECT_EQ(highlighted(), QString::fromLatin1(step.text));
        EXPECT_GT(placeInBox(), 0.15) << "kept in the upper third";
        EXPECT_LT(placeInBox(), 0.45);
    }

    // No contentsChange at all over both jumps: the highlight is an extra selection, not an edit
    // of the text.
    EXPECT_EQ(changes.size(), 0);

    // Paused, the position is held and no longer read; a seek is heard at once.
    player->setStatus(QStringLiteral("Paused"));
    ASSERT_TRUE(
        waitUntil([this] { return !window->playerPosition()->position().advancing; }, kWaitMs));
    EXPECT_FALSE(window->playerPosition()->readTimer()->isActive());
    player->seek(52'000'000);
    ASSERT_TRUE(waitUntil([this] { return line() == 10; }, kWaitMs));
    EXPECT_EQ(highlighted(), QStringLiteral("Names I used to know"));
    EXPECT_FALSE(window->following().nextLineTimer()->isActive()) << "nothing to wait for";
}

TEST_F(SyncedLyricsTest, AHandOnTheScrollBarHoldsTheBoxWhileTheHighlightMovesOn)
{
    ASSERT_TRUE(waitUntil([this] { return line() == 2; }, kWaitMs));
    player->setStatus(QStringLiteral("Paused"));
    ASSERT_TRUE(
        waitUntil([this] { return !window->playerPosition()->position().advancing; }, kWaitMs));
    player->seek(150'000'000);
    ASSERT_TRUE(waitUntil([this] { return line() == 30; }, kWaitMs));
    ASSERT_GT(box()->verticalScrollBar()->value(), 0);
    const int selectionStart = box()->textCursor().selectionStart();
    box()->verticalScrollBar()->setValue(0); // the user scrolls back to the top
    const QTimer *hold = window->follow().handScrollTimer();
    EXPECT_TRUE(hold->isActive());
    EXPECT_EQ(hold->interval(), 5000);

    player->seek(141'000'000);
    ASSERT_TRUE(waitUntil([this] { return line() == 28; }, kWaitMs));
    EXPECT_EQ(box()->verticalScrollBar()->value(), 0) << "the box stays where the hand left it";
    EXPECT_EQ(box()->textCursor().selectionStart(), selectionStart);
    EXPECT_EQ(highlighted(), QStringLiteral("Shadows on the floor"));

    // Left alone, the box goes back to the line sung.
    QSignalSpy resumed(hold, &QTimer::timeout);
    // The wait allows the full hold interval plus kWaitMs for the timeout.
    ASSERT_TRUE(resumed.wait(hold->interval() + kWaitMs));
    EXPECT_GT(box()->verticalScrollBar()->value(), 0);
    EXPECT_GT(placeInBox(), 0.15);
    EXPECT_LT(placeInBox(), 0.45);

    // A selection being made holds the box too, and is left as it was.
    QTextCursor selecting(box()->document()->findBlockByNumber(line() + 2));
    selecting.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    box()->setTextCursor(selecting);
    EXPECT_TRUE(hold->isActive());
    const int scrolled = box()->verticalScrollBar()->value();
    player->seek(180'000'000);
    ASSERT_TRUE(waitUntil([this] { return line() == 36; }, kWaitMs));
    EXPECT_EQ(box()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(box()->textCursor().selectedText(), selecting.selectedText());
}

TEST_F(SyncedLyricsTest, AltArrowsMoveTheLyricsAndTheFixIsSavedWithThem)
{
    player->setStatus(QStringLiteral("Paused"));
    player->seek(19'800'000);
    ASSERT_TRUE(waitUntil([this] { return line() == 3; }, kWaitMs));
    window->activateWindow();
    // The window must be active for the Alt+arrow keys to reach the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(box(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset +0.5 s"));
    EXPECT_EQ(line(), 4) << "half a second earlier, the line at 20 s has come";
    EXPECT_EQ(highlighted(), QStringLiteral("Coats along the wall"));
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset -0.5 s"));
    EXPECT_EQ(line(), 3);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset +1.0 s"));
    window->showStatus(QStringLiteral("Done")); // the next tick
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset +1.0 s")) << "the note outlasts a tick";

    // The .lrc file starts with artist, title, album and length headers, then the offset in
    // milliseconds with its sign, then the timed text exactly as served.
    const QByteArray expected = "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n"
                                "[offset:+1000]\n" +
                                kSynced;
    const QString saved = home.filePath(QStringLiteral("Hello.lrc"));
    // saveAnswers is what the recorded save dialog returns. The filter list offers .lrc because
    // this row has timings.
    prompts.saveAnswers = {saved};
    window->saveLyrics();
    ASSERT_EQ(prompts.saveFilters.size(), 1);
    EXPECT_EQ(prompts.saveFilters[0],
              QStringLiteral("Text (*.txt)|*.txt|Lyrics with timings (*.lrc)|*.lrc|All files "
                             "(*.*)|*.*"));
    EXPECT_EQ(readAll(saved), expected);
    // Text stays as the design has it: Windows-1252, lines ended by CR LF.
    const QString text = home.filePath(QStringLiteral("Hello.txt"));
    prompts.saveAnswers = {text};
    window->saveLyrics();
    const QByteArray saidText = readAll(text);
    // The .txt file carries the lines without their stamps.
    EXPECT_TRUE(saidText.startsWith("Morning comes in grey\r\nKettle on the stove\r\n"));
    EXPECT_TRUE(saidText.endsWith("Hello\r\nGoodbye\r\n"));
    EXPECT_EQ(saidText.count('\n'), saidText.count("\r\n"));

    // The fix came with the row into the cache file, and out again with the next search.
    window->clearResults();
    EXPECT_FALSE(window->follow().isFollowing());
    engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
    EXPECT_EQ(lrclib.site().requests().size(), 1) << "answered from the cache file";
    ASSERT_EQ(window->resultRowCount(), 1);
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    EXPECT_EQ(window->following().offsetMs(), 1000);
    EXPECT_TRUE(waitUntil([this] { return line() == 4; }, kWaitMs))
        << "19.8 s a second early: the line at 20 s";
}

TEST_F(SyncedLyricsTest, SavedBesideTheSongThePlayerNamesAndNeverOverAnotherFileUnasked)
{
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    const QString beside = home.filePath(QStringLiteral("music/Some Band - Hello.lrc"));
    // besideSongPath is the song's folder and base name with .lrc. With no offset set, the header
    // has no offset line.
    EXPECT_EQ(window->besideSongPath(), beside);
    const QByteArray expected =
        "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n" + kSynced;

    // The lyrics box's menu offers it.
    const ContextMenu menu(*box(), kWaitMs);
    ASSERT_NE(menu.menu(), nullptr);
    QAction *saveBeside = menu.action(QStringLiteral("Save beside the song"));
    ASSERT_NE(saveBeside, nullptr);
    EXPECT_TRUE(saveBeside->isEnabled());
    saveBeside->trigger();
    EXPECT_EQ(readAll(beside), expected);
    struct Step {
        const char *name;
        QByteArray before; // empty: no file
        QList<bool> answers;
        QByteArray after;
        int questions;
    };
    // Steps run in order against the same path. A missing file is written without a question, and
    // a file with the same content is left alone without one. Different content asks once: the
    // file is kept on no and replaced on yes.
    const Step steps[] = {
        {"no file yet", {}, {}, expected, 0},
        {"the same file again", expected, {}, expected, 0},
        {"another file, kept", "[00:01.00]mine\n", {false}, "[00:01.00]mine\n", 1},
        {"another file, replaced when asked", "[00:01.00]mine\n", {true}, expected, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QFile::remove(beside);
        if (!step.before.isEmpty()) {
            EXPECT_TRUE(writeFile(beside, step.before));
        }
        // Cleared each step so that the question count is per step.
        prompts.questions.clear();
        prompts.yesAnswers = step.answers;
        window->saveBesideSong();
        EXPECT_EQ(readAll(beside), step.after);
        EXPECT_EQ(prompts.questions.size(), step.questions);
    }
    // No step showed a message.
    EXPECT_TRUE(prompts.shown.isEmpty());

    // The same song from a stream has no file to save beside.
    QVariantMap streamed = player->metadata();
    // An https URL names no file, so besideSongPath empties while the lyrics still follow.
    streamed.insert(QStringLiteral("xesam:url"), QStringLiteral("https://radio.invalid/live"));
    player->setMetadata(streamed);
    ASSERT_TRUE(waitUntil([this] { return window->besideSongPath().isEmpty(); }, kWaitMs));
    EXPECT_TRUE(window->follow().isFollowing());

    // Another song: the plain lyrics come back, and nothing is saved beside it.
    player->setMetadata(FakeMprisPlayer::song({"Other"}, "Song"));
    // Metadata of another song ends the following. The box shows the row's plain text with no
    // highlight, and saveBesideSong only explains why it cannot save.
    ASSERT_TRUE(waitUntil([this] { return !window->follow().isFollowing(); }, kWaitMs));
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Morning comes in grey"));
    EXPECT_TRUE(box()->extraSelections().isEmpty());
    EXPECT_TRUE(window->besideSongPath().isEmpty());
    window->saveBesideSong();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("Lyrics with timings are saved beside the song when they follow a "
                             "song the player plays from a file."));
}

// The lyrics shown go into the tags of the song the player plays from a file, timed or not; the
// sound stays as it was, and lyrics there already are replaced only when the person says so.
// Read back by mutagen, not TagLib.
TEST_F(SyncedLyricsTest, SavedIntoTheTagsOfTheSongThePlayerPlaysAndNeverOverItsLyricsUnasked)
{
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    // The four-byte file is swapped for a FLAC fixture whose tags can be written, and is made
    // writable. The sound checksum taken now must stay the same after every save.
    ASSERT_TRUE(QFile::remove(songFile));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("library/silence.flac")), songFile));
    ASSERT_TRUE(QFile::setPermissions(songFile, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray sound = soundChecksum(songFile);
    ASSERT_FALSE(sound.isEmpty()) << "the test needs ffmpeg";
    EXPECT_EQ(window->tagsSongPath(), songFile);

    // The lyrics box's menu offers it.
    const ContextMenu menu(*box(), kWaitMs);
    ASSERT_NE(menu.menu(), nullptr);
    QAction *intoTags = menu.action(QStringLiteral("Save into the song's tags"));
    ASSERT_NE(intoTags, nullptr);
    EXPECT_TRUE(intoTags->isEnabled());
    // With no lyrics in the tags yet, the save asks nothing. LYRICS gets the timed text, trimmed,
    // and UNSYNCEDLYRICS gets the plain text.
    intoTags->trigger();
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(window->statusLine(),
              QStringLiteral("Saved into the tags of Some Band - Hello.flac"));
    QJsonObject tags = mutagenTags(songFile);
    EXPECT_EQ(tags[QStringLiteral("LYRICS")].toArray(),
              QJsonArray{QString::fromUtf8(kSynced).trimmed()});
    EXPECT_EQ(tags[QStringLiteral("UNSYNCEDLYRICS")].toArray(),
              QJsonArray{QStringLiteral("Morning comes in grey")});
    EXPECT_EQ(soundChecksum(songFile), sound);

    // Other lyrics for the same song, without timings: asked first, kept when told no.
    lrclib.answerEverything(FakeLrclib::reply(
        200, R"({"id":7,"trackName":"Hello","artistName":"Some Band","albumName":"First",)"
             R"("duration":201.4,"instrumental":false,"plainLyrics":"Only words",)"
             R"("syncedLyrics":null})"));
    // Removing the cache file makes the next search ask the fake again, which now answers with
    // plain lyrics only.
    QFile::remove(engine->cacheFilePath());
    window->clearResults();
    engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
    ASSERT_TRUE(waitUntil([this] { return window->tagsSongPath() == songFile; }, kWaitMs));
    // Told no, the tags keep their old lyrics; told yes, both tags take "Only words".
    prompts.yesAnswers = {false};
    window->saveIntoTags();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0], QStringLiteral("Some Band - Hello.flac holds lyrics in its "
                                                   "tags already. Replace them?"));
    EXPECT_EQ(mutagenTags(songFile)[QStringLiteral("UNSYNCEDLYRICS")].toArray(),
              QJsonArray{QStringLiteral("Morning comes in grey")});
    prompts.yesAnswers = {true};
    window->saveIntoTags();
    tags = mutagenTags(songFile);
    EXPECT_EQ(tags[QStringLiteral("LYRICS")].toArray(), QJsonArray{QStringLiteral("Only words")});
    EXPECT_EQ(tags[QStringLiteral("UNSYNCEDLYRICS")].toArray(),
              QJsonArray{QStringLiteral("Only words")});
    EXPECT_EQ(soundChecksum(songFile), sound);

    // A song the person may not write is left as it is, and they are told why.
    ASSERT_TRUE(QFile::setPermissions(songFile, QFile::ReadOwner));
    // The file is made read-only for its owner, so the save fails with a message naming the file,
    // and the tags stay as they were.
    prompts.yesAnswers = {true};
    window->saveIntoTags();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(
        QStringLiteral("The lyrics could not be saved into the tags of Some Band - Hello.flac: ")))
        << prompts.shown[0].text.toStdString();
    EXPECT_EQ(mutagenTags(songFile)[QStringLiteral("LYRICS")].toArray(),
              QJsonArray{QStringLiteral("Only words")});

    // The same song from a stream has no tags to write.
    QVariantMap streamed = player->metadata();
    streamed.insert(QStringLiteral("xesam:url"), QStringLiteral("https://radio.invalid/live"));
    player->setMetadata(streamed);
    ASSERT_TRUE(waitUntil([this] { return window->tagsSongPath().isEmpty(); }, kWaitMs));
    prompts.shown.clear();
    window->saveIntoTags();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("Lyrics are saved into the song's tags when they are the lyrics of "
                             "a song the player plays from a file."));
}

TEST_F(SyncedLyricsTest, ARowWithoutTimingsShowsItsPlainLyricsWhileTheSongPlays)
{
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    // The cache file is removed so the fake's new plain-only answer is used.
    QFile::remove(engine->cacheFilePath());
    lrclib.answerEverything(FakeLrclib::reply(
        200, R"({"id":7,"trackName":"Hello","artistName":"Some Band","albumName":"First",)"
             R"("duration":201.4,"instrumental":false,"plainLyrics":"Only words",)"
             R"("syncedLyrics":null})"));
    window->clearResults(); // as the search window does when a search starts
    engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
    ASSERT_EQ(window->resultRowCount(), 1);
    // A row without timings is not followed, even though the same song plays: the box shows plain
    // text, with no highlight and no position reads.
    EXPECT_FALSE(window->follow().isFollowing());
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("Only words"));
    EXPECT_TRUE(box()->extraSelections().isEmpty());
    EXPECT_FALSE(window->playerPosition()->readTimer()->isActive()) << "nothing to follow";

    // std::nullopt answers the dialog with no file chosen; only the filter it was shown with is
    // checked.
    prompts.saveAnswers = {std::nullopt};
    window->saveLyrics();
    ASSERT_EQ(prompts.saveFilters.size(), 1);
    EXPECT_EQ(prompts.saveFilters[0],
              QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"))
        << "no timings to offer";
}

// xesam:url is what the player says. Lyrics are saved beside an existing regular file only,
// named without control characters; and never through a link standing where they would go.
TEST_F(SyncedLyricsTest, SavedBesideTheSongOnlyBesideASongFileAndNeverThroughALink)
{
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    const QString music = home.filePath(QStringLiteral("music"));
    // A file named only ".flac" is made in the music folder for the last case.
    ASSERT_TRUE(writeFile(music + QStringLiteral("/.flac"), "fLaC"));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.lrc"));
    ASSERT_TRUE(writeFile(outside, "the file outside\n"));
    auto playFrom = [&](const QString &url) {
        QVariantMap metadata = player->metadata();
        metadata.insert(QStringLiteral("xesam:url"), url);
        player->setMetadata(metadata);
    };
    const QString songUrl = QUrl::fromLocalFile(songFile).toString();
    const QString musicUrl = QUrl::fromLocalFile(music).toString();
    struct Case {
        const char *name;
        QString url;
    };
    // Each case is a URL that must yield no path beside it. Each run first plays the real song so
    // the path is set, then checks that it empties; saveBesideSong must then show one information
    // message.
    const Case cases[] = {
        {"a file that is not there", musicUrl + QStringLiteral("/Ghost.flac")},
        {"a folder", musicUrl},
        {"a folder, with a slash", musicUrl + u'/'},
        {"a line break in the name", musicUrl + QStringLiteral("/a%0Ab")},
        {"a NUL in the name", QUrl::fromLocalFile(songFile).toEncoded() + QStringLiteral("%00x")},
        {"a name that is all ending", musicUrl + QStringLiteral("/.flac")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        playFrom(songUrl);
        ASSERT_TRUE(waitUntil([&] { return !window->besideSongPath().isEmpty(); }, kWaitMs));
        playFrom(c.url);
        ASSERT_TRUE(waitUntil([&] { return window->besideSongPath().isEmpty(); }, kWaitMs));
        prompts.shown.clear();
        window->saveBesideSong();
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Information);
    }
    // Only the two files the test made are left in the folder, and no .lrc appeared in home
    // either.
    QStringList left = QDir(music).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({".flac", "Some Band - Hello.flac"})) << "nothing was written";
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.lrc")}).isEmpty());

    playFrom(songUrl);
    const QString beside = music + QStringLiteral("/Some Band - Hello.lrc");
    ASSERT_TRUE(waitUntil([&] { return window->besideSongPath() == beside; }, kWaitMs));
    struct Link {
        const char *name;
        QString to;
    };
    // A link at the beside path, whether to a file outside or to a file that does not exist, is
    // refused before any question. The link stays, the outside file keeps its text, and the
    // missing target is not created.
    const Link links[] = {{"a link to a file outside", outside},
                          {"a link to nowhere", elsewhere.filePath(QStringLiteral("none.lrc"))}};
    for (const Link &link : links) {
        SCOPED_TRACE(link.name);
        QFile::remove(beside);
        ASSERT_TRUE(QFile::link(link.to, beside));
        prompts.shown.clear();
        prompts.questions.clear();
        prompts.yesAnswers = {true};
        window->saveBesideSong();
        EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing to ask about";
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].text,
                  QStringLiteral("The lyrics could not be saved as Some Band - Hello.lrc: it is a "
                                 "symbolic link, and no file is written through one."));
        EXPECT_TRUE(QFileInfo(beside).isSymLink());
    }
    EXPECT_EQ(readAll(outside), "the file outside\n");
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("none.lrc"))));
}

// A fix of an hour and more either way, from the lyrics themselves, is held to an hour: Alt+Left
// and Alt+Right move it without wrapping round, and it is kept so.
TEST_F(SyncedLyricsTest, AnOffsetPastAnHourIsHeldToAnHour)
{
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    QFile::remove(engine->cacheFilePath());
    // The served timed lyrics get an offset tag of the lowest value a signed 64-bit integer holds;
    // the window takes it as -3600000 ms.
    QJsonObject track = QJsonDocument::fromJson(helloTrack(QString::fromUtf8(kSynced))).object();
    track.insert(QStringLiteral("syncedLyrics"),
                 QStringLiteral("[offset:-9223372036854775808]\n") + QString::fromUtf8(kSynced));
    lrclib.answerEverything(
        FakeLrclib::reply(200, QJsonDocument(track).toJson(QJsonDocument::Compact)));
    window->clearResults();
    engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    EXPECT_EQ(window->following().offsetMs(), -3600000);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // At the limit, Alt+Left moves to -3599.5 s, and two Alt+Right steps go back to -3600.0 s, not
    // past it.
    QTest::keyClick(box(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset -3599.5 s"));
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset -3600.0 s"));
    EXPECT_EQ(window->following().offsetMs(), -3600000);

    window->clearResults();
    engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
    // One request came from SetUp and one came after the cache file was removed. This search comes
    // from the cache and keeps -3600000.
    EXPECT_EQ(lrclib.site().requests().size(), 2) << "the second answered from the cache file";
    ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    EXPECT_EQ(window->following().offsetMs(), -3600000);
}

// A player that says its Rate is infinite (and plays on as before): the rate is taken as 1, and
// the next line is aimed at when it comes, not at every millisecond.
TEST_F(SyncedLyricsTest, ARateNoPlayerHasLeavesTheLinesToTheirTime)
{
    // A rate of 2.0 is taken as given. Infinity is replaced by 1.0, the next line timer still
    // waits more than 100 ms, and the line stays below 39, the last index of the 40 lines.
    ASSERT_TRUE(waitUntil([this] { return line() == 2; }, kWaitMs));
    player->announce({{QStringLiteral("Rate"), 2.0}});
    ASSERT_TRUE(
        waitUntil([this] { return window->playerPosition()->position().rate == 2.0; }, kWaitMs));
    player->announce({{QStringLiteral("Rate"), std::numeric_limits<double>::infinity()}});
    ASSERT_TRUE(
        waitUntil([this] { return window->playerPosition()->position().rate == 1.0; }, kWaitMs));
    EXPECT_TRUE(window->following().nextLineTimer()->isActive());
    EXPECT_GT(window->following().nextLineTimer()->interval(), 100);
    EXPECT_LT(line(), 39) << "not run to the end";
}

} // namespace
