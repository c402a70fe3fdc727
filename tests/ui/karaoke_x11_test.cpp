// Lyrics timed word by word, with translation lines, in the lyrics window on a real X server: a
// fake LRCLIB on loopback, a fake MPRIS player on the private bus. The words sung fill the line
// as the song plays and after a seek, only the line sung is painted again, the translations stand
// under their lines, the fix for every song moves them all, and what is saved keeps the words.
#include "player/mprisfollower.h"
#include "player/mprisposition.h"
#include "player/syncedfollowing.h"
#include "search/searchengine.h"
#include "support/fakelrclib.h"
#include "support/fakemprisplayer.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/lrclibengine.h"
#include "support/qtprinters.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/lyricsfollow.h"
#include "ui/lyricswindow.h"
#include "ui/timingeditor.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr int kWaitMs = 5000;

// Words 400 ms apart: a loaded machine still sees each in turn. The first two lines carry a
// translation under the same stamp; the third is timed as a whole.
const QByteArray kSynced =
    "[00:01.00]<00:01.00>Morning <00:01.40>comes <00:01.80>in <00:02.20>grey\n"
    "[00:01.00]Le matin vient, gris\n"
    "[00:03.00]<00:03.00>Kettle <00:03.40>on <00:03.80>the <00:04.20>stove<00:04.80>\n"
    "[00:03.00]Le th\xc3\xa9 sur le feu\n"
    "[00:05.00]Windows full of rain\n"
    "[00:07.00]<00:07.00>Nobody <00:07.40>to <00:07.80>call\n";

// Paints of a widget, each with the line sung when it came.
class PaintLog final : public QObject {
public:
    PaintLog(QWidget *widget, const LyricsFollow &follow)
        : m_follow(follow)
    {
        widget->installEventFilter(this);
    }

    QList<std::pair<QRect, int>> paints;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            paints.append({static_cast<QPaintEvent *>(event)->rect(), m_follow.currentLine()});
        return false;
    }

private:
    const LyricsFollow &m_follow;
};

class KaraokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MELVANE_REQUIRE_PRIVATE_BUS();
        ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx"));
        ASSERT_TRUE(lrclib.listen());
        lrclib.answerEverything(FakeLrclib::reply(200, helloTrack(QString::fromUtf8(kSynced))));
        engine = lrclibOnlyEngine(sites, lrclib, home.path(), prompts);
        engine->setTimings({1, 3000, 3000});

        player = std::make_unique<FakeMprisPlayer>(
            QStringLiteral("vlc"), QStringLiteral("Paused"),
            FakeMprisPlayer::song({"Some Band"}, "Hello", "First", 201'400'000,
                                  "/org/mpris/MediaPlayer2/track/7"));
        ASSERT_TRUE(player->isRegistered());
        player->setPosition(200'000);
        follower = std::make_unique<MprisFollower>(MprisFollower::sessionBusIfAny());
        follower->start();
        ASSERT_TRUE(waitUntil([this] { return follower->followed() != nullptr; }, kWaitMs));

        window = std::make_unique<LyricsWindow>(*engine, prompts, QFont(), QCursor());
        window->setMprisFollower(follower.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        search();
    }

    void TearDown() override
    {
        window.reset();
        player.reset();
        if (follower)
            waitUntil([this] { return follower->players().empty(); }, kWaitMs);
        follower.reset();
    }

    void search()
    {
        window->clearResults();
        engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
        ASSERT_TRUE(waitUntil([this] { return !engine->isSearching(); }, kWaitMs));
        ASSERT_EQ(window->resultRowCount(), 1);
        ASSERT_TRUE(waitUntil([this] { return window->follow().isFollowing(); }, kWaitMs));
    }

    QTextEdit *box() const { return part<QTextEdit>(*window, "Text1"); }
    int line() const { return window->follow().currentLine(); }
    int word() const { return window->follow().currentWord(); }
    QString filled() const { return window->follow().filledText(); }

    // The paused player taken to a place, and the fill waited for.
    bool seekTo(qint64 positionUs, int toLine, int toWord)
    {
        player->seek(positionUs);
        return waitUntil([&] { return line() == toLine && word() == toWord; }, kWaitMs);
    }

    // The block's rect in the box's viewport, the whole width of it.
    QRect blockRect(int block) const
    {
        const QTextBlock shown = box()->document()->findBlockByNumber(block);
        const QRectF at = box()->document()->documentLayout()->blockBoundingRect(shown);
        return QRect(0, int(at.top()) - box()->verticalScrollBar()->value(),
                     box()->viewport()->width(), int(at.height()) + 1);
    }

    QByteArray readAll(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    FiveSites sites;
    FakeLrclib lrclib;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<MprisFollower> follower;
    std::unique_ptr<LyricsWindow> window;
};

TEST_F(KaraokeTest, TheWordsSungFillTheLineAsItPlaysAndOnlyThatLineIsPainted)
{
    // No cursor blinks in a box without the focus: what is painted is what following paints.
    box()->clearFocus();
    ASSERT_FALSE(box()->hasFocus());
    // What the box had waiting to be painted is painted now, before anything is counted.
    box()->viewport()->repaint();
    QSignalSpy changes(box()->document(), &QTextDocument::contentsChange);
    PaintLog painted(box()->viewport(), window->follow());
    QList<std::tuple<int, int, QString>> fills;
    QObject listening;
    QObject::connect(&window->following(), &SyncedFollowing::wordChanged, &listening,
                     [&](int atLine, int atWord) {
                         fills.append({atLine, atWord, filled()});
                     });

    player->setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([this] { return line() == 1 && word() == 3; }, kWaitMs));
    const QList<std::tuple<int, int, QString>> expected = {
        {0, 0, "Morning "},          {0, 1, "Morning comes "},
        {0, 2, "Morning comes in "}, {0, 3, "Morning comes in grey"},
        {1, 0, "Kettle "},           {1, 1, "Kettle on "},
        {1, 2, "Kettle on the "},    {1, 3, "Kettle on the stove"},
    };
    EXPECT_EQ(fills, expected) << "word by word, none skipped";
    EXPECT_EQ(changes.size(), 0) << "nothing is laid out again";
    EXPECT_TRUE(window->following().nextLineTimer()->isActive()) << "aimed at the next line";
    EXPECT_TRUE(window->following().nextLineTimer()->isSingleShot()) << "nothing runs between";

    // A word's paint stays in its line; a new line paints the old one and the new one.
    ASSERT_FALSE(painted.paints.isEmpty());
    for (const auto &[rect, atLine] : painted.paints) {
        SCOPED_TRACE(testing::Message() << "line " << atLine << ", painted " << rect.x() << ','
                                        << rect.y() << ' ' << rect.width() << 'x' << rect.height());
        if (atLine < 0)
            continue; // the box as it was shown, before any line was sung
        const QRect mine = blockRect(window->follow().blockOfLine(atLine));
        const QRect before =
            atLine > 0 ? blockRect(window->follow().blockOfLine(atLine - 1)) : mine;
        EXPECT_TRUE(mine.united(before).adjusted(0, -2, 0, 2).contains(rect));
        EXPECT_LT(rect.height(), 3 * mine.height()) << "never the whole box";
    }

    // Paused and taken back and forth, the fill is where the song is.
    player->setStatus(QStringLiteral("Paused"));
    ASSERT_TRUE(
        waitUntil([this] { return !window->playerPosition()->position().advancing; }, kWaitMs));
    struct Seek {
        const char *name;
        qint64 positionUs;
        int line;
        int word;
        const char *filled;
    };
    const Seek seeks[] = {
        {"back into the first line", 1'900'000, 0, 2, "Morning comes in "},
        {"into the second", 3'500'000, 1, 1, "Kettle on "},
        {"a line timed as a whole", 5'500'000, 2, -1, ""},
        {"a line's first word", 7'000'000, 3, 0, "Nobody "},
        {"past its last word", 9'000'000, 3, 2, "Nobody to call"},
        {"before the first line", 500'000, -1, -1, ""},
    };
    for (const Seek &seek : seeks) {
        SCOPED_TRACE(seek.name);
        EXPECT_TRUE(seekTo(seek.positionUs, seek.line, seek.word));
        EXPECT_EQ(filled(), QString::fromLatin1(seek.filled));
    }
    EXPECT_TRUE(box()->extraSelections().isEmpty()) << "no line sung yet";
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(KaraokeTest, TranslationsStandUnderTheirLinesSmallerAndDimmer)
{
    EXPECT_EQ(box()->toPlainText(),
              QStringLiteral("Morning comes in grey\nLe matin vient, gris\nKettle on the stove\n"
                             "Le th\u00e9 sur le feu\nWindows full of rain\nNobody to call"));
    EXPECT_EQ(window->follow().blockOfLine(0), 0);
    EXPECT_EQ(window->follow().blockOfLine(1), 2);
    EXPECT_EQ(window->follow().blockOfLine(2), 4);
    EXPECT_EQ(window->follow().blockOfLine(3), 5);

    auto formatOf = [this](int block) {
        QTextCursor at(box()->document()->findBlockByNumber(block));
        at.movePosition(QTextCursor::NextCharacter);
        return at.charFormat();
    };
    const qreal size = box()->font().pointSizeF();
    for (int block : {1, 3}) {
        SCOPED_TRACE(block);
        EXPECT_DOUBLE_EQ(formatOf(block).fontPointSize(), size * LyricsFollow::kCompanionScale);
        EXPECT_EQ(formatOf(block).foreground().color(), QColor(112, 112, 112));
    }
    for (int block : {0, 2, 4, 5}) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(formatOf(block).hasProperty(QTextFormat::FontPointSize)) << "as the box";
    }

    // The line is highlighted, its translation stays under it.
    ASSERT_TRUE(seekTo(3'500'000, 1, 1));
    const QList<QTextEdit::ExtraSelection> selections = box()->extraSelections();
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections[0].cursor.block().blockNumber(), 2);
    EXPECT_EQ(selections[1].cursor.selectedText(), QStringLiteral("Kettle on "));

    // A larger lyrics font: the translations grow with it.
    QFont larger = box()->font();
    larger.setPointSizeF(size * 2);
    window->setLyricsFont(larger);
    EXPECT_DOUBLE_EQ(formatOf(3).fontPointSize(), size * 2 * LyricsFollow::kCompanionScale);
}

TEST_F(KaraokeTest, ShiftAltArrowsMoveEverySongAndAddToTheSongsOwnFix)
{
    ASSERT_TRUE(seekTo(2'900'000, 0, 3));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(box(), Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("All songs: +0.1 s"));
    EXPECT_EQ(line(), 1) << "a tenth earlier, 3 s has come";
    EXPECT_EQ(filled(), QStringLiteral("Kettle "));
    QTest::keyClick(box(), Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
    QTest::keyClick(box(), Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("All songs: +0.3 s"));
    EXPECT_EQ(window->globalOffsetMs(), 300);

    // The song's own fix adds to it: 2.9 + 0.3 + 0.5 s.
    QTest::keyClick(box(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("Offset +0.5 s"));
    EXPECT_EQ(filled(), QStringLiteral("Kettle on ")) << "3.7 s";
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box(), Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(window->statusLine(), QStringLiteral("All songs: -0.1 s"));
    EXPECT_EQ(filled(), QStringLiteral("Kettle ")) << "3.3 s";
    EXPECT_EQ(window->following().offsetMs(), 500) << "the song's own fix stays as it was";

    // The timing editor stamps the song's own time: the player's place and the fix for every
    // song, as the highlight has it; the song's own fix is in the lines it was given.
    window->openTimingEditor();
    TimingEditor *editor = window->timingEditor();
    ASSERT_NE(editor, nullptr);
    const auto closeEditor = qScopeGuard([&] {
        prompts.yesAnswers = {true};
        editor->close();
    });
    ASSERT_TRUE(waitUntil([&] { return editor->playerPosition()->isKnown(); }, kWaitMs));
    EXPECT_EQ(editor->sheet().lines()[2].ms, 2500) << "3 s shown half a second early";
    int stamped = editor->sheet().current();
    editor->stampCurrentLine();
    EXPECT_EQ(editor->sheet().lines()[stamped].ms, 2800);
    window->moveAllSongs(LyricsWindow::kGlobalOffsetStepMs * 3);
    stamped = editor->sheet().current();
    editor->stampCurrentLine();
    EXPECT_EQ(editor->sheet().lines()[stamped].ms, 3100) << "the fix moved while it was open";
}

TEST_F(KaraokeTest, SavedLyricsKeepTheirWordsAndTranslationsAndTextHasNone)
{
    const QString lrc = home.filePath(QStringLiteral("Hello.lrc"));
    prompts.saveAnswers = {lrc};
    window->saveLyrics();
    EXPECT_EQ(readAll(lrc),
              "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n"
              "[00:01.00]<00:01.00>Morning <00:01.40>comes <00:01.80>in <00:02.20>grey\n"
              "[00:01.00]Le matin vient, gris\n"
              "[00:03.00]<00:03.00>Kettle <00:03.40>on <00:03.80>the <00:04.20>stove<00:04.80>\n"
              "[00:03.00]Le th\xc3\xa9 sur le feu\n"
              "[00:05.00]Windows full of rain\n"
              "[00:07.00]<00:07.00>Nobody <00:07.40>to <00:07.80>call\n");
    const QString text = home.filePath(QStringLiteral("Hello.txt"));
    prompts.saveAnswers = {text};
    window->saveLyrics();
    EXPECT_EQ(readAll(text),
              "Morning comes in grey\r\nLe matin vient, gris\r\nKettle on the stove\r\n"
              "Le th\xe9 sur le feu\r\nWindows full of rain\r\nNobody to call\r\n");

    // Words that came in LRCLIB's lyricsfile beside lines timed as a whole are saved as stamps.
    QFile::remove(engine->cacheFilePath());
    const QString lyricsfile =
        QStringLiteral("lines:\n"
                       "  - text: 'When the night'\n"
                       "    start_ms: 1000\n"
                       "    words:\n"
                       "      - {text: 'When ', start_ms: 1000}\n"
                       "      - {text: 'the ', start_ms: 1400}\n"
                       "      - {text: 'night', start_ms: 1700, end_ms: 2500}\n"
                       "  - text: 'A line without words'\n"
                       "    start_ms: 3000\n");
    lrclib.answerEverything(FakeLrclib::reply(
        200,
        helloTrack(QStringLiteral("[00:01.00]When the night\n[00:03.00]A line without words\n"),
                   QStringLiteral("Morning comes in grey"),
                   {{QStringLiteral("lyricsfile"), lyricsfile}})));
    search();
    prompts.saveAnswers = {lrc};
    window->saveLyrics();
    EXPECT_EQ(readAll(lrc), "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n"
                            "[00:01.00]<00:01.00>When <00:01.40>the <00:01.70>night<00:02.50>\n"
                            "[00:03.00]A line without words\n");
    prompts.saveAnswers = {text};
    window->saveLyrics();
    EXPECT_EQ(readAll(text), "When the night\r\nA line without words\r\n");
}

} // namespace
