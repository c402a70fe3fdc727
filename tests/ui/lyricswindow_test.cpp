/*
 * Drives a real LyricsWindow, reached through its main window, with a search engine that talks to
 * five scripted fixture sites. Searches, cache files, mouse clicks, keys and resizes go in. The
 * tests then read back the result list, the lyrics box, the heading, the files written and what
 * the scripted prompts and shell recorded. Each test builds fresh windows in SetUp and destroys
 * them in TearDown. Many tests skip the network: they write a cache file named after the artist
 * and song and search for that pair, which lists the file's rows at once and in the file's order.
 */
#include "ui/lyricswindow.h"

#include "platform/codec1252.h"
#include "search/searchengine.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/windowfixture.h"
#include "ui/fittedlabel.h"
#include "ui/imagebutton.h"
#include "ui/lyricslayout.h"
#include "ui/searchwindow.h"
#include "ui/titlepicture.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// The cache files below are colon-separated records ended by kEnd; a record for source 3 holds
// several entries, each ended by \x02. With one record for source 0 and two entries for source 3,
// the tests expect IDs 0, 1 and 2, and the second source-3 entry has key {3, 2}.
const QByteArray kEnd = "\x01\x02\x03"; // ends a record of a cache file

// The lyrics box holds one line break where the lyrics carry CR LF.
QString displayed(QString lyrics)
{
    // CR LF is replaced before any lone CR, so "a\r\nb" becomes one "\n" and not two.
    return lyrics.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Runs the external pdftotext tool on a PDF and returns its text with whitespace collapsed by
// simplified(), so line breaks compare as single spaces. A run over 20 seconds or a non-zero exit
// returns a failure text that no expectation matches.
QString pdfText(const QString &pdf, const QStringList &options = {})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString(QStringLiteral("pdftotext failed"));
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

class LyricsWindowTest : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override
    {
        // The sites must be listening before buildWindows reads sites.config(), so the windows are
        // built against their addresses. Sites 0, 1, 2 and 4 get a page fixture; site 3 gets no
        // script here.
        ASSERT_TRUE(sites.listen(fixtureBytes(QStringLiteral("not-found.html"))));
        sites[0]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source0.html"))));
        sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source1.html"))));
        sites[2]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source2.html"))));
        sites[4]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source4.html"))));
        buildWindows(sites.config());
        engine->setTimings({1, 3000});
        window->setPollInterval(10);
        window->startPlayerTick();
        // The lyrics window belongs to the main window; this pointer is only valid until
        // destroyWindows runs in TearDown.
        lyrics = window->lyricsWindow();
        lyrics->show();
    }

    void TearDown() override { destroyWindows(); }

    QString label(int index) const { return engine->sourceTable().row(index).label; }
    // The source a row's "Engine" column names; the labels differ in every test set-up.
    int sourceOf(const QString &label) const
    {
        for (int i = 0; i < engine->sourceTable().size(); ++i) {
            if (engine->sourceTable().row(i).label == label)
                return i;
        }
        return -1;
    }

    // A finished search whose rows come from its cache file, in the file's order.
    void listFromCache(const QByteArray &file)
    {
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("x - y.lyr")), file));
        engine->startSearch(QStringLiteral("x"), QStringLiteral("y"));
        ASSERT_FALSE(engine->isSearching());
        ASSERT_EQ(engine->state().statusText, kStatusDone);
    }

    void clickHeader(int column) { clickCaption(column); }

    // Reads the column in the list's current display order, so sorting shows up in the result.
    QStringList columnTexts(int column)
    {
        QTreeWidget *list = resultList();
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    FiveSites sites;
    LyricsWindow *lyrics = nullptr;
};

TEST_F(LyricsWindowTest, CarriesItsDesignTexts)
{
    EXPECT_EQ(part<QCheckBox>(*lyrics, "autoget")->text(),
              QStringLiteral("Autoget lyrics for the playing song"));
    EXPECT_EQ(part<QLabel>(*lyrics, "Label13")->text(), QStringLiteral("Player"));
    EXPECT_EQ(lyrics->playerLine(), QStringLiteral("--"));
    EXPECT_EQ(part<QLabel>(*lyrics, "Label1")->text(), QStringLiteral("Progress"));
    EXPECT_EQ(lyrics->statusLine(), QStringLiteral("Idle"));
    EXPECT_EQ(part<QLabel>(*lyrics, "Label2")->text(), QStringLiteral("More info"));
    const QStringList captions{"Engine", "Relevancy", "Artist", "Song", "ID"};
    // The column widths are in twips and are compared after toPixels converts them, the same
    // conversion the window is expected to use.
    const int widths[] = {2100, 1200, 2400, 2400, 400};
    QTreeWidgetItem *header = resultList()->headerItem();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(header->text(i), captions[i]);
        EXPECT_EQ(resultList()->columnWidth(i), toPixels(widths[i]));
    }
    EXPECT_EQ(part<QLabel>(*lyrics, "Label1")->font().pointSizeF(), 8.25);
    EXPECT_EQ(resultList()->font().pointSizeF(), 8.25);
    EXPECT_EQ(lyrics->palette().color(QPalette::Window), QColor(238, 238, 238));
    EXPECT_EQ(lyricsBox()->font().family(), artistBox()->font().family());
    EXPECT_EQ(lyricsBox()->font().pointSizeF(), artistBox()->font().pointSizeF());
    for (ImageButton *button :
         {part<ImageButton>(*lyrics, "Image16"), part<ImageButton>(*lyrics, "Image17"),
          part<ImageButton>(*lyrics, "Image18")})
        EXPECT_EQ(button->cursor().shape(), Qt::BitmapCursor) << button->objectName().toStdString();
}

TEST_F(LyricsWindowTest, ASearchListsTheFourPageSitesAndShowsTheirLyrics)
{
    // Source 3 is turned off, so four sites answer and four rows are expected.
    sourceBox(*window, 3)->setChecked(false);
    typeNames(QStringLiteral("Some Band"), QStringLiteral("Hello, World"));
    clickSearch();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return lyrics->statusLine() == QStringLiteral("Done"); }, 5000));

    QTreeWidget *list = resultList();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // Rows arrive in whatever order the sites answer, so both lists are sorted before they are
    // compared.
    QStringList engines = columnTexts(0);
    std::sort(engines.begin(), engines.end());
    QStringList expected{label(0), label(1), label(2), label(4)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(engines, expected);
    EXPECT_EQ(columnTexts(1), QStringList(4, QStringLiteral("High")));
    EXPECT_EQ(columnTexts(2), QStringList(4, QStringLiteral("Some Band")));
    // Each site gives a single row, so every ID is 0.
    EXPECT_EQ(columnTexts(4), QStringList(4, QStringLiteral("0")));

    // The first row to arrive shows its lyrics at once; the order may have moved since.
    const QString shown = lyricsBox()->toPlainText();
    bool oneOfThem = false;
    for (int i : {0, 1, 2, 4})
        oneOfThem = oneOfThem || shown == displayed(engine->results().find({i, 0})->lyrics);
    EXPECT_TRUE(oneOfThem) << shown.toStdString();

    // Each row's lyrics are looked up by the source its Engine text names and slot 0. After the
    // loop the last row clicked, row 3, is still shown.
    for (int row = 0; row < 4; ++row) {
        QTreeWidgetItem *item = list->topLevelItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
        EXPECT_EQ(lyricsBox()->toPlainText(),
                  displayed(engine->results().find({sourceOf(item->text(0)), 0})->lyrics));
    }
    EXPECT_EQ(
        lyricsBox()->toPlainText(),
        displayed(engine->results().find({sourceOf(list->topLevelItem(3)->text(0)), 0})->lyrics));
}

TEST_F(LyricsWindowTest, AListingRowShowsTheLyricsOfItsSlot)
{
    // One row from source 0 and two from source 3's slots, three rows in all; the first row's
    // lyrics are shown without any click.
    listFromCache("0:yes:High:a:b:page words" + kEnd +
                  "3:yes:Medium:e:f:first match\x02Medium:c:d:second match\x02" + kEnd);
    QTreeWidget *list = resultList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(columnTexts(4), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(lyricsBox()->toPlainText(), QStringLiteral("page words")) << "the first row's";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(lyricsBox()->toPlainText(), QStringLiteral("second match"));
}

TEST_F(LyricsWindowTest, ColumnClicksShareOneDirectionThatFlips)
{
    listFromCache("0:yes:High:b:x:l0" + kEnd + "3:yes:Medium:a:y:m1\x02" + kEnd +
                  "1:yes:High:c:z:l1" + kEnd);
    EXPECT_EQ(columnTexts(2), (QStringList{"b", "a", "c"})) << "the file's order";
    // One direction flag is shared by every column and flips on each click. The first two clicks
    // on column 1 give opposite orders. The third click, on column 0, leaves it descending, so the
    // fourth, on column 2, sorts ascending even though column 2 was not clicked before.
    clickHeader(1);
    EXPECT_EQ(columnTexts(1), (QStringList{"Medium", "High", "High"}));
    clickHeader(1);
    EXPECT_EQ(columnTexts(1), (QStringList{"High", "High", "Medium"}));

    clickHeader(0); // descending by engine
    EXPECT_EQ(lyrics->sortOrder(), Qt::DescendingOrder);
    clickHeader(2);
    EXPECT_EQ(columnTexts(2), (QStringList{"a", "b", "c"})) << "artist, ascending";

    // Ignored while a search is working: its rows are still arriving. The listing answers, the
    // last site keeps the search working.
    engine->setTimings({1, 60000, 60000});
    for (int i : {0, 1, 2})
        sourceBox(*window, i)->setChecked(false);
    scriptFixtureSites(sites);
    sites[4]->setScript(SiteScript::silence());
    engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    ASSERT_TRUE(sites[4]->waitForRequests(1));
    ASSERT_TRUE(waitUntil([this] { return resultList()->topLevelItemCount() == 2; }, 5000));
    ASSERT_EQ(engine->state().statusText, kStatusWorking);
    const QStringList arrived = columnTexts(3);
    // The ignored click must neither reorder the rows nor flip the shared direction nor move the
    // arrow; the checks below confirm all three.
    clickHeader(3);
    EXPECT_EQ(columnTexts(3), arrived) << "ignored while working";
    EXPECT_EQ(resultList()->header()->sortIndicatorSection(), 2)
        << "the arrow stays where the order is";
    EXPECT_EQ(lyrics->sortColumn(), 2);
    EXPECT_EQ(lyrics->sortOrder(), Qt::AscendingOrder);

    engine->stopSearch();
    // The direction flips from the last click that was heard, ascending, to descending, so the
    // songs "Hello" and "Hell" come out in reverse order.
    clickHeader(3);
    EXPECT_EQ(lyrics->sortColumn(), 3) << "heard again once the search is over";
    EXPECT_EQ(lyrics->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(columnTexts(3), (QStringList{"Hello", "Hell"}));
}

TEST_F(LyricsWindowTest, SortingByRelevancyKeepsHighRowsOnTop)
{
    // With relevancy sorting on, High rows go above Medium ones. Rows of the same rank keep their
    // arrival order, so c comes first and then a and b, and the order reads as ascending.
    engine->options().sortByRelevancy = true;
    clickHeader(4); // a column sort from before stops with the next relevancy sort
    listFromCache("3:yes:Medium:a:x:m1\x02Medium:b:y:m2\x02" + kEnd + "0:yes:High:c:z:l0" + kEnd);
    EXPECT_EQ(columnTexts(1), (QStringList{"High", "Medium", "Medium"}));
    EXPECT_EQ(columnTexts(2), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(lyrics->sortOrder(), Qt::AscendingOrder);

    engine->options().sortByRelevancy = false;
    // With relevancy sorting off, rows keep arrival order and the first row to arrive is the one
    // shown.
    listFromCache("3:yes:Medium:a:x:m1\x02" + kEnd + "0:yes:High:c:z:l0" + kEnd);
    EXPECT_EQ(columnTexts(1), (QStringList{"Medium", "High"})) << "arrival order";
    EXPECT_EQ(lyricsBox()->toPlainText(), QStringLiteral("m1")) << "the first row's lyrics";
}

TEST_F(LyricsWindowTest, TheWindowKeepsItsMinimumAndItsLayout)
{
    // Resizing to 50 pixels is clamped to the minimum. The 3970 twips of the layout's height are
    // 264.67 pixels at 15 twips a pixel; they round up to 265 pixels, which read back as 3975
    // twips.
    lyrics->resize(50, 50);
    EXPECT_EQ(lyrics->outerSizeTwips(), QSize(4935, 3975)) << "265 pixels are 3975 twips";
    lyrics->setOuterSizeTwips({9270, 8685});
    QTextEdit *box = lyricsBox();
    QTreeWidget *list = resultList();
    EXPECT_EQ(box->height(), toPixels(4715)) << "the design's split";
    EXPECT_EQ(list->height(), toPixels(1575));
    EXPECT_EQ(list->y() - box->geometry().bottom() - 1, toPixels(100)) << "the splitter's handle";

    // A taller window grows the list with the lyrics, in the split's proportion.
    const QSize before(box->width(), box->height());
    // Four times 1005 twips is 4 * 67 = 268 pixels more. The list's 1575 twips are about a quarter
    // of the split's 1575 + 4715 = 6290, so it grows by about 67 pixels and the box takes the
    // rest.
    lyrics->setOuterSizeTwips({9270, 8685 + 4 * 1005});
    EXPECT_EQ(box->width(), before.width());
    EXPECT_EQ(box->height() + list->height(), before.height() + toPixels(1575) + 4 * 67);
    EXPECT_NEAR(list->height(), toPixels(1575) + 67, 2);

    // The split the user leaves is kept, through the lyrics-only view too.
    QSplitter *splitter = part<QSplitter>(*lyrics, "splitter");
    splitter->setSizes({200, 300});
    // Posted events are flushed so that sizes() reads the split the splitter actually applied, not
    // the one requested.
    QCoreApplication::sendPostedEvents(); // the splitter settles its new sizes
    const QList<int> userSplit = splitter->sizes();
    ASSERT_LT(userSplit[0], userSplit[1]) << "the list now the larger part";
    engine->options().onlyShowLyrics = true;
    // The option is read again only when relayout() is called. The splitter then settles on its
    // own, so the checks poll for the result instead of reading it at once.
    lyrics->relayout();
    EXPECT_FALSE(list->isVisibleTo(lyrics));
    EXPECT_TRUE(waitUntil([&] { return box->height() == splitter->height(); }, 5000))
        << "the box takes the whole split";
    engine->options().onlyShowLyrics = false;
    lyrics->relayout();
    // When the list comes back, the user's split returns exactly, and not the design's split.
    EXPECT_TRUE(waitUntil([&] { return splitter->sizes() == userSplit; }, 5000))
        << splitter->sizes()[0] << " " << splitter->sizes()[1];
}

TEST_F(LyricsWindowTest, TheSortColumnShowsItsArrow)
{
    QHeaderView *header = resultList()->header();
    EXPECT_TRUE(header->isSortIndicatorShown());
    listFromCache("0:yes:High:b:x:l0" + kEnd + "1:yes:High:a:y:l1" + kEnd);
    clickHeader(2);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), lyrics->sortOrder());
    clickHeader(2);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), lyrics->sortOrder());
    engine->options().sortByRelevancy = true;
    listFromCache("0:yes:High:b:x:l0" + kEnd + "1:yes:High:a:y:l1" + kEnd);
    // A relevancy sort moves the arrow to column 1, away from the column clicked before.
    EXPECT_EQ(header->sortIndicatorSection(), 1) << "sorted by relevancy";
}

TEST_F(LyricsWindowTest, TheTitleMaximisesRestoresAndHides)
{
    ImageButton *maximise = part<ImageButton>(*lyrics, "Image2");
    EXPECT_EQ(maximise->toolTip(), QStringLiteral("Maximise (F11)"));
    // Double-clicking either title picture, Image1 or Image4, toggles the maximised state, and the
    // maximise button's tooltip follows each time.
    QTest::mouseDClick(part<TitlePicture>(*lyrics, "Image1"), Qt::LeftButton);
    EXPECT_TRUE(lyrics->isMaximized());
    EXPECT_EQ(maximise->toolTip(), QStringLiteral("Restore (F11)"));
    QTest::mouseDClick(part<TitlePicture>(*lyrics, "Image4"), Qt::LeftButton);
    EXPECT_FALSE(lyrics->isMaximized());
    EXPECT_EQ(maximise->toolTip(), QStringLiteral("Maximise (F11)"));

    // The button works both ways, its picture and tooltip offering the other.
    const QImage toMaximise = maximise->pixmap().toImage();
    QTest::mouseClick(maximise, Qt::LeftButton);
    EXPECT_TRUE(lyrics->isMaximized());
    EXPECT_EQ(maximise->toolTip(), QStringLiteral("Restore (F11)"));
    EXPECT_NE(maximise->pixmap().toImage(), toMaximise);
    QTest::mouseClick(maximise, Qt::LeftButton);
    EXPECT_FALSE(lyrics->isMaximized());
    EXPECT_EQ(maximise->toolTip(), QStringLiteral("Maximise (F11)"));
    EXPECT_EQ(maximise->pixmap().toImage(), toMaximise);

    QTest::mouseClick(part<ImageButton>(*lyrics, "Image15"), Qt::LeftButton);
    EXPECT_FALSE(lyrics->isVisible());
    // Hiding leaves the empty lyrics box as it was.
    EXPECT_EQ(lyricsBox()->toPlainText(), QString()) << "nothing else changes";
}

TEST_F(LyricsWindowTest, SaveWritesTheTextAndOneLineEndAndReplacesTheFile)
{
    const QString path = home.filePath(QStringLiteral("lyrics.txt"));
    // The expected bytes hold a single byte for the ö, so the text is written in a single-byte
    // encoding and not UTF-8; the CR LF inside is kept and one more CR LF is added at the end.
    lyrics->showLyrics(QString::fromUtf16(u"Första\r\nrad"));
    // Each save dialog takes the next queued answer, and an empty queue acts as a cancel. The
    // third click below therefore writes nothing, though its dialog is still counted in
    // saveFilters.
    prompts.saveAnswers = {path};
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image16"), Qt::LeftButton);
    EXPECT_EQ(fileBytes(path), QByteArray("F\xf6rsta\r\nrad\r\n"));
    EXPECT_EQ(prompts.saveFilters,
              QList<QString>{QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*")});

    lyrics->showLyrics(QStringLiteral("short"));
    prompts.saveAnswers = {path};
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image16"), Qt::LeftButton);
    EXPECT_EQ(fileBytes(path), QByteArray("short\r\n"));

    lyrics->showLyrics(QStringLiteral("not saved"));
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image16"), Qt::LeftButton); // cancelled
    EXPECT_EQ(fileBytes(path), QByteArray("short\r\n"));
    EXPECT_EQ(prompts.saveFilters.size(), 3);
}

TEST_F(LyricsWindowTest, PrintsTheLyricsOrTheSelection)
{
    lyrics->showLyrics(QStringLiteral("Alpha beta\r\nGamma delta"));

    const QString all = home.filePath(QStringLiteral("all.pdf"));
    prompts.printerAnswer = ScriptedWindowPrompts::toPdf(all);
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image17"), Qt::LeftButton);
    EXPECT_EQ(pdfText(all), QStringLiteral("Alpha beta Gamma delta"));

    QTextCursor cursor = lyricsBox()->textCursor();
    // "Alpha beta" is 10 characters and the line break is at 10, so positions 11 to 16 select
    // "Gamma".
    cursor.setPosition(11);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    lyricsBox()->setTextCursor(cursor);
    const QString part = home.filePath(QStringLiteral("part.pdf"));
    prompts.printerAnswer = ScriptedWindowPrompts::toPdf(part);
    QTest::mouseClick(test::part<ImageButton>(*lyrics, "Image17"), Qt::LeftButton);
    EXPECT_EQ(pdfText(part), QStringLiteral("Gamma"));
    // The print dialog offers the selection option only when text is selected: not on the first
    // print, only on the second.
    EXPECT_EQ(prompts.printSelectionOffered, (QList<bool>{false, true}));

    const QString cancelled = home.filePath(QStringLiteral("cancelled.pdf"));
    // A null printer answer cancels the dialog; the dialog is still counted, and no file is made.
    prompts.printerAnswer = nullptr;
    QTest::mouseClick(test::part<ImageButton>(*lyrics, "Image17"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_EQ(prompts.printSelectionOffered.size(), 3);
}

TEST_F(LyricsWindowTest, PlayerSongAndStoreSearchButtons)
{
    // Image18 splits the player's song at its hyphen into the artist and song boxes and brings the
    // main window up, but starts no search.
    window->player().winampSong = QStringLiteral("Artist - Song.mp3");
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image18"), Qt::LeftButton);
    EXPECT_EQ(window->artist(), QStringLiteral("Artist"));
    EXPECT_EQ(window->song(), QStringLiteral("Song"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(engine->state().statusText, kStatusIdle) << "no search is started";

    // Without a hyphen the split fails and the boxes get the previous halves again.
    window->player().winampSong = QStringLiteral("N/A");
    artistBox()->clear();
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image18"), Qt::LeftButton);
    EXPECT_EQ(window->artist(), QStringLiteral("Artist"));

    artistBox()->setText(QStringLiteral("AC & DC"));
    // The store link carries the artist as typed, with its spaces and ampersand, at the end of the
    // opened address.
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image3"), Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(
        shell.opened[0].endsWith(QStringLiteral("/exec/obidos/external-search?keyword=AC & DC"
                                                "&mode=blended&tag=hqmdjhu-39&index=music")));

    artistBox()->clear();
    // With no artist, a message is shown and nothing more is opened.
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image3"), Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("You need to enter an artist."));
    EXPECT_EQ(shell.opened.size(), 1);
}

TEST_F(LyricsWindowTest, TheArrowKeysWalkTheListAndShowEachRowsLyrics)
{
    listFromCache("0:yes:High:a:b:page words" + kEnd +
                  "3:yes:Medium:e:f:first match\x02Medium:c:d:second match\x02" + kEnd);
    QTreeWidget *list = resultList();
    QTextEdit *box = lyricsBox();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Focus on the list lets the arrow, Home and End keys move the current row; each move shows
    // that row's lyrics with no click.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("page words"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("first match"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("second match"));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("first match"));
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("page words"));
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("second match"));
}

// Ctrl+S, Ctrl+P, Ctrl+C and Esc, heard while the lyrics window is active.
TEST_F(LyricsWindowTest, TheWindowsKeysSavePrintCopyAndHide)
{
    EXPECT_EQ(part<ImageButton>(*lyrics, "Image16")->toolTip(),
              QStringLiteral("Save the lyrics (Ctrl+S)"));
    EXPECT_EQ(part<ImageButton>(*lyrics, "Image17")->toolTip(),
              QStringLiteral("Print the lyrics (Ctrl+P)"));
    EXPECT_EQ(part<ImageButton>(*lyrics, "Image15")->toolTip(), QStringLiteral("Hide (Esc)"));
    // The shortcuts work only while the lyrics window is active, so the test waits for activation
    // before it sends any key.
    lyrics->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lyrics));
    lyrics->showLyrics(QStringLiteral("Alpha beta\r\nGamma delta"));
    QTreeWidget *list = resultList();
    list->setFocus();

    const QString path = home.filePath(QStringLiteral("keys.txt"));
    prompts.saveAnswers = {path};
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fileBytes(path), QByteArray("Alpha beta\r\nGamma delta\r\n"));

    const QString pdf = home.filePath(QStringLiteral("keys.pdf"));
    prompts.printerAnswer = ScriptedWindowPrompts::toPdf(pdf);
    QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(pdf));

    QGuiApplication::clipboard()->clear();
    // With nothing selected, Ctrl+C copies all the lyrics as the box holds them, with "\n" line
    // ends, while the save above wrote CR LF.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Alpha beta\nGamma delta"))
        << "all the lyrics when nothing is selected";
    QTextEdit *box = lyricsBox();
    box->setFocus();
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(11);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Gamma")) << "the selection";

    // Esc hides the window but keeps the lyrics, as the Hide button does.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(lyrics->isVisible());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Alpha beta\nGamma delta")) << "kept";
}

TEST_F(LyricsWindowTest, TheBoxIsReadOnlyAndTheHeadingNamesTheSelectedRow)
{
    engine->options().sortByRelevancy = true;
    // The High row is sorted above the Medium row, but the row selected and shown is still the
    // first one to arrive, now at index 1.
    listFromCache("3:yes:Medium:a:x:m1\x02" + kEnd + "0:yes:High:c:z:l0" + kEnd);
    QTreeWidget *list = resultList();
    QTextEdit *box = lyricsBox();
    ASSERT_EQ(columnTexts(2), (QStringList{"c", "a"})) << "the later High row sorted on top";
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0], list->topLevelItem(1)) << "the first to arrive";
    EXPECT_EQ(box->toPlainText(), QStringLiteral("m1"));
    // The heading reads artist, an en dash, song, a middle dot and the engine label of the row
    // shown.
    EXPECT_EQ(lyrics->heading(), QString::fromUtf8("a \u2013 x \u00b7 LyricIndex"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("l0"));
    EXPECT_EQ(lyrics->heading(), QString::fromUtf8("c \u2013 z \u00b7 LyricVault"));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem *>{list->topLevelItem(0)});

    box->setFocus();
    // The typed keys and the backspace leave the text unchanged, while Ctrl+A below still selects
    // it.
    QTest::keyClicks(box, QStringLiteral("typed"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("l0")) << "typing changes nothing";
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("l0")) << "still selectable";

    // Clearing the results also empties the heading.
    lyrics->clearResults();
    EXPECT_EQ(lyrics->heading(), QString());
}

TEST_F(LyricsWindowTest, SaveSuggestsArtistSongInTheDocumentsFolderAndAddsTxt)
{
    // The artist "AC/DC" and the song with a tab are chosen so that the suggested name must drop
    // characters that a file name cannot hold.
    listFromCache("0:yes:High:AC/DC:Back\tIn Black:l0" + kEnd);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case {
        const char *name;
        const char *typed;
        const char *written;
    };
    const Case cases[] = {
        {"no extension typed", "plain", "plain.txt"},
        {"an extension typed", "kept.lrc", "kept.lrc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A typed name without an extension gets ".txt" added, and one with an extension is kept
        // as typed. Both are written with the row's lyrics and one CR LF.
        prompts.saveAnswers = {home.filePath(QString::fromLatin1(c.typed))};
        QTest::mouseClick(part<ImageButton>(*lyrics, "Image16"), Qt::LeftButton);
        EXPECT_EQ(fileBytes(home.filePath(QString::fromLatin1(c.written))), QByteArray("l0\r\n"));
    }
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("plain"))));
    ASSERT_EQ(prompts.saveSuggestions.size(), 2);
    EXPECT_EQ(prompts.saveSuggestions[0], documents + QStringLiteral("/ACDC - BackIn Black.txt"))
        << "what a file name cannot hold is left out";

    lyrics->clearResults();
    // With no row shown, the suggestion falls back to the artist and song last searched, "x" and
    // "y".
    engine->stopSearch();
    prompts.saveAnswers = {};
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image16"), Qt::LeftButton);
    EXPECT_EQ(prompts.saveSuggestions.last(), documents + QStringLiteral("/x - y.txt"))
        << "no row shown: the names searched";
}

TEST_F(LyricsWindowTest, APrintedPageCarriesTheSongAndMargins)
{
    listFromCache("0:yes:High:Some Band:Hello:Alpha beta" + kEnd);
    const QString pdf = home.filePath(QStringLiteral("page.pdf"));
    prompts.printerAnswer = ScriptedWindowPrompts::toPdf(pdf);
    QTest::mouseClick(part<ImageButton>(*lyrics, "Image17"), Qt::LeftButton);
    EXPECT_EQ(pdfText(pdf), QString::fromUtf8("Some Band \u2013 Hello Alpha beta"));

    // pdftotext -bbox gives each word's box in points: 20 mm are 56.7 points.
    const QString boxes = pdfText(pdf, {QStringLiteral("-bbox")});
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""))
            .match(boxes);
    ASSERT_TRUE(first.hasMatch()) << boxes.toStdString();
    // 20 mm is 56.7 points, and the bound of 56.0 leaves room for pdftotext's rounding of word
    // boxes.
    EXPECT_GE(first.captured(1).toDouble(), 56.0);
    EXPECT_GE(first.captured(2).toDouble(), 56.0);
}

} // namespace

namespace {

// The row the person shows is kept for the song: the next time it comes up, from its file, that
// row is shown and selected. Going back to the first row forgets the choice.
TEST_F(LyricsWindowTest, ThePickedRowIsShownFirstWhenTheSongComesBack)
{
    // The "no" records are sources without a row. The third entry clicked is source 3's second
    // slot, so its choice is appended to the file as a pick record, "pick:3:2".
    const QByteArray file = "0:yes:High:a:b:first words" + kEnd + "1:no" + kEnd + "2:no" + kEnd +
                            "3:yes:High:c:d:second\x02Medium:e:f:third words\x02" + kEnd + "4:no" +
                            kEnd;
    listFromCache(file);
    QTreeWidget *list = resultList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem *third = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (list->topLevelItem(i)->text(3) == QStringLiteral("f"))
            third = list->topLevelItem(i);
    }
    ASSERT_NE(third, nullptr);
    ASSERT_NE(list->currentItem(), third);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(third).center());
    ASSERT_EQ(lyricsBox()->toPlainText(), QStringLiteral("third words"));
    EXPECT_EQ(fileBytes(home.filePath(QStringLiteral("x - y.lyr"))), file + "pick:3:2" + kEnd);

    // Searching again reads the file, and the kept pick decides which row is current and shown
    // instead of the first row; showing it does not write the pick again.
    engine->startSearch(QStringLiteral("x"), QStringLiteral("y"));
    ASSERT_FALSE(engine->isSearching());
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(3), QStringLiteral("f")) << "shown and selected";
    EXPECT_EQ(lyricsBox()->toPlainText(), QStringLiteral("third words"));
    EXPECT_EQ(fileBytes(home.filePath(QStringLiteral("x - y.lyr"))), file + "pick:3:2" + kEnd)
        << "showing it again is no new choice";

    // The first row again: no choice to keep.
    QTreeWidgetItem *first = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (list->topLevelItem(i)->text(0) == label(0))
            first = list->topLevelItem(i);
    }
    ASSERT_NE(first, nullptr);
    // Clicking the first row removes the pick record, and the file returns to the bytes it started
    // with.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    EXPECT_EQ(fileBytes(home.filePath(QStringLiteral("x - y.lyr"))), file);
}

} // namespace

namespace {

// What the progress row says is never cut: at the design's size a note of a song file's name
// has room; where a narrow window leaves too little, the whole note stays the label's text and
// its tooltip, and both ends of it are drawn.
TEST_F(LyricsWindowTest, ANoteHasRoomAtTheDesignSizeAndIsNeverCut)
{
    // At the design's size, the FittedLabel has room for a note of this length.
    lyrics->setOuterSizeTwips({LyricsWindow::kDesignWidthTwips, LyricsWindow::kDesignHeightTwips});
    auto *progress = part<FittedLabel>(*lyrics, "progress1");
    ASSERT_NE(progress, nullptr);
    const QString note = QStringLiteral("Saved 02 Copper Wire.lrc");
    progress->setText(note);
    EXPECT_TRUE(progress->fits()) << progress->width();

    const QString longer = QStringLiteral("Saved 05 Harbor Lights (Remastered 2011, Deluxe).lrc");
    progress->setText(longer);
    // Narrowing to the minimum width leaves the longer note too little room. The status line still
    // returns the whole note, and a tooltip event brings up the whole note too.
    lyrics->setOuterSizeTwips({kLyricsMinWidth, LyricsWindow::kDesignHeightTwips});
    EXPECT_FALSE(progress->fits());
    EXPECT_EQ(lyrics->statusLine(), longer) << "the whole note";
    // A tooltip help event is sent straight to the label at (2, 2), since a real hover cannot be
    // relied on in a test.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), progress->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(progress, &hover);
    EXPECT_EQ(QToolTip::text(), longer);
    QToolTip::hideText();
}

// The rows as the list shows them, and a row shown as a click shows it.
TEST_F(LyricsWindowTest, TheRowsShownAndARowShownByHand)
{
    listFromCache("0:yes:High:a:b:page words" + kEnd +
                  "3:yes:Medium:e:f:first match\x02Medium:c:d:second match\x02" + kEnd);
    ASSERT_EQ(lyrics->resultRowCount(), 3);
    EXPECT_EQ(lyrics->currentRow(), 0);
    const SearchResult third = lyrics->resultRow(2);
    // resultRow counts rows in display order; its key pairs the source with the slot, so source
    // 3's second entry is {3, 2}.
    EXPECT_EQ(third.key, (RowKey{3, 2}));
    EXPECT_EQ(third.artist, QStringLiteral("c"));
    EXPECT_EQ(third.song, QStringLiteral("d"));
    EXPECT_EQ(third.relevancy, QStringLiteral("Medium"));
    EXPECT_EQ(third.engine, label(3));
    // Showing a row through code works as a click does: it becomes current, its lyrics and heading
    // are shown, and the pick is saved to the song's cache file.
    lyrics->showRow(2);
    EXPECT_EQ(lyrics->currentRow(), 2);
    EXPECT_EQ(lyricsBox()->toPlainText(), QStringLiteral("second match"));
    EXPECT_EQ(lyrics->heading(), QStringLiteral("c \u2013 d \u00b7 ") + label(3));
    EXPECT_TRUE(fileBytes(home.filePath(QStringLiteral("x - y.lyr"))).endsWith("pick:3:2" + kEnd))
        << "the person's choice, kept for the song";
    // An index past the last row gives a default RowKey and not an error.
    EXPECT_EQ(lyrics->resultRow(3).key, RowKey()) << "no such row";
}

} // namespace
