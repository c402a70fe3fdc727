/*
 * Checks what the lyrics window says once a search ends, and how each source's mark reports where
 * that source stands. The Desk helper builds five fake sites that answer with a not-found page, a
 * search engine and a search window over them. It also lets a case change the deployment config
 * before anything is built. Each case scripts the sites or clears source boxes, starts a search,
 * waits for the finished signal when one comes, and then compares the ending state, the marks and
 * their tooltips. The last test lays the marks out in rows of several widths and checks how the
 * names are shortened.
 */
#include "model/sourcetable.h"
#include "search/searchengine.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/imagebutton.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/sourcestaterow.h"
#include "ui/sourcestates.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// A search window over the five fake sites, the lyrics window shown.
struct Desk {
    // The optional configure hook edits the config before the engine and the window read it, so a
    // case can drop the named sites or switch LRCLIB off.
    explicit Desk(const std::function<void(DeploymentConfig &)> &configure = {})
    {
        // Every site answers with the not-found page until a case scripts it otherwise. The result
        // is kept so each test can assert on it, rather than the constructor failing.
        listening = sites.listen(fixtureBytes(QStringLiteral("not-found.html")));
        DeploymentConfig config = sites.config();
        if (configure)
            configure(config);
        engine = std::make_unique<SearchEngine>(SourceTable(config),
                                                ProgramFolder(home.path(), home.path()), prompts);
        engine->setTimings({1, 60000, 60000});
        window = std::make_unique<SearchWindow>(*engine, prompts, shell, config);
        lyrics = window->lyricsWindow();
        lyrics->show();
    }

    ~Desk()
    {
        // The window goes before the engine, which it was given by reference.
        window.reset();
        engine.reset();
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    FiveSites sites;
    bool listening = false;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<SearchWindow> window;
    // Borrowed from the window; the Desk deletes nothing through it.
    LyricsWindow *lyrics = nullptr;
};

TEST(SearchEnding, AnEmptyEndingSaysWhyInTheLyricsBox)
{
    // Advice shared by the two cases where no source can be asked; their expected texts end with
    // it.
    const QString howToName = QStringLiteral(
        "Name the lyrics sites in melvane.conf in the program's folder ([source0] to "
        "[source4], host = …), or turn LRCLIB on there ([lrclib] enabled = true), then tick "
        "them under \"Lyrics sources\" in the settings panel.");
    struct Case {
        const char *name;
        std::function<void(DeploymentConfig &)> configure;
        std::function<void(Desk &)> arrange;
        bool stop;
        QString expected;
    };
    const Case cases[] = {
        {"every source answered, nothing found",
         {},
         {},
         false,
         QString::fromUtf8("No lyrics found for Some Band \u2013 Nothing.")},
        {"the user stopped it",
         {},
         [](Desk &desk) {
             // Silent sites never answer, so the search is still running when the case stops it.
             for (const auto &site : desk.sites)
                 site->setScript(SiteScript::silence());
         },
         true,
         QStringLiteral("Stopped.")},
        {"some sources could not be reached",
         {},
         [](Desk &desk) {
             // Site 1 resets its connection and site 4 refuses one, so the ending names both with
             // their causes and says the others found nothing.
             desk.sites[1]->setScript(SiteScript::reset());
             desk.sites[4]->acceptNothing();
         },
         false,
         QString::fromUtf8("Some sources could not be reached: SongTexts (connection reset), "
                           "WordSheets (connection refused). The others found no lyrics for "
                           "Some Band \u2013 Nothing. Try again later.")},
        {"every box clear",
         {},
         [](Desk &desk) {
             // With no box ticked no request goes out, and the ending says so.
             for (QCheckBox *box : sourceBoxes(*desk.window))
                 box->setChecked(false);
         },
         false,
         QStringLiteral("No source was asked: every box under \"Lyrics sources\" in the "
                        "settings panel is clear. Tick one there. ") +
             howToName},
        {"no site named and LRCLIB off",
         [](DeploymentConfig &config) {
             // The default sources name no site, so with LRCLIB off there is nothing to ask at
             // all.
             config.sources = DeploymentConfig::defaults().sources;
             config.lrclibEnabled = false;
         },
         {},
         false,
         QStringLiteral("No source can be asked: no lyrics site is named yet and LRCLIB is "
                        "off. ") +
             howToName},
        {"rows listed: the lyrics speak for themselves",
         {},
         [](Desk &desk) {
             // Site 0 returns a page with rows, so the lyrics box gets text and the ending state
             // stays empty.
             desk.sites[0]->setScript(
                 SiteScript::whole(fixtureBytes(QStringLiteral("source0.html"))));
         },
         false,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk(c.configure);
        EXPECT_TRUE(desk.listening);
        if (c.arrange)
            c.arrange(desk);
        QSignalSpy finished(desk.engine.get(), &SearchEngine::searchFinished);
        // The rows case searches "Hello, World", the song its site 0 page is expected to list.
        // Every other case searches "Nothing", which their expected texts name.
        const QString song =
            c.expected.isEmpty() ? QStringLiteral("Hello, World") : QStringLiteral("Nothing");
        desk.engine->startSearch(QStringLiteral("Some Band"), song);
        // Stopping waits until site 0 has received a request, so the search is under way when it
        // is stopped.
        if (c.stop) {
            EXPECT_TRUE(desk.sites[0]->waitForRequests(1));
            desk.engine->stopSearch();
        }
        // If searchFinished already came inside startSearch, the spy holds it and no wait is
        // needed; otherwise the test waits up to 10 s.
        EXPECT_TRUE(!finished.isEmpty() || finished.wait(10000));
        EXPECT_EQ(desk.lyrics->endingState(), c.expected);
        // The search button's cursor shape is how the test tells that the button is ready again.
        EXPECT_EQ(part<ImageButton>(*desk.window, "Image8")->cursor().shape(), Qt::BitmapCursor)
            << "the search button is ready again";
        // Either the lyrics box is empty or the case found rows: the ending text never goes into
        // the box.
        EXPECT_TRUE(part<QTextEdit>(*desk.lyrics, "Text1")->toPlainText().isEmpty() ||
                    c.expected.isEmpty())
            << "the state is no text of the lyrics: it is never saved or printed";
    }
}

TEST(SearchEnding, TheNextSearchClearsTheEndingState)
{
    Desk desk;
    ASSERT_TRUE(desk.listening);
    // With every box clear the search ends inside startSearch, so an ending state is there at
    // once.
    for (QCheckBox *box : sourceBoxes(*desk.window))
        box->setChecked(false);
    desk.engine->startSearch(QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_FALSE(desk.lyrics->endingState().isEmpty());
    sourceBox(*desk.window, 0)->setChecked(true);
    // Site 0 is silenced so the second search is still running when the state is read.
    desk.sites[0]->setScript(SiteScript::silence());
    desk.engine->startSearch(QStringLiteral("a"), QStringLiteral("c"));
    EXPECT_EQ(desk.lyrics->endingState(), QString()) << "nothing said while it runs";
    desk.engine->stopSearch();
}

// One source slow, one failing, one answering, one found nothing, one switched off.
TEST(SourceStates, EachSourceShowsWhereItStandsWithATooltip)
{
    Desk desk;
    ASSERT_TRUE(desk.listening);
    // Site 0 never answers, site 1 resets, site 2 answers with one row, site 3 keeps the not-found
    // page, and site 4's box is cleared.
    desk.sites[0]->setScript(SiteScript::silence());
    desk.sites[1]->setScript(SiteScript::reset());
    desk.sites[2]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source2.html"))));
    sourceBox(*desk.window, 4)->setChecked(false);
    SourceStateRow *row = part<SourceStateRow>(*desk.lyrics, "sourceStates");
    desk.engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello, World"));
    // Site 0 is not waited on: it stays Waiting until the stop below.
    ASSERT_TRUE(waitUntil(
        [row] {
            return row->state(1) == SourceState::Failed && row->state(2) == SourceState::Answered &&
                   row->state(3) == SourceState::NotFound;
        },
        5000));
    struct Mark {
        const char *name;
        int index;
        SourceState state;
        const char *text;
        const char *tip;
    };
    const Mark during[] = {
        {"slow", 0, SourceState::Waiting, "LyricVault \u2026", "LyricVault: waiting for an answer"},
        {"failing", 1, SourceState::Failed, "SongTexts failed",
         "SongTexts: failed (connection reset)"},
        {"answered", 2, SourceState::Answered, "VerseFinder \u2713 1",
         "VerseFinder: answered, 1 row"},
        {"nothing found", 3, SourceState::NotFound, "LyricIndex none",
         "LyricIndex: answered, no lyrics found"},
        {"box clear", 4, SourceState::Off, "WordSheets off",
         "WordSheets: not asked, its box is clear"},
    };
    auto check = [row](const Mark &m) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(row->state(m.index), m.state);
        EXPECT_EQ(row->mark(m.index)->text(), QString::fromUtf8(m.text));
        EXPECT_EQ(row->mark(m.index)->toolTip(), QString::fromUtf8(m.tip));
        EXPECT_TRUE(row->mark(m.index)->isVisible());
    };
    for (const Mark &m : during)
        check(m);
    // LRCLIB has its own mark slot, which is hidden because this deployment leaves LRCLIB off.
    EXPECT_FALSE(row->mark(kLrclibSource)->isVisible()) << "LRCLIB is off in this deployment";

    // Stopping turns the source that is still waiting into Stopped.
    desk.engine->stopSearch();
    check({"stopped", 0, SourceState::Stopped, "LyricVault stopped",
           "LyricVault: stopped before it answered"});

    // A new search puts even a source that had answered back to Waiting.
    desk.engine->startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello, World"));
    check({"waiting again", 2, SourceState::Waiting, "VerseFinder \u2026",
           "VerseFinder: waiting for an answer"});
    desk.engine->stopSearch();
}

} // namespace

namespace {

// The marks share the row by what each needs: a mark is never cut, a name gives way only when
// the row is too narrow for all, the longest names first, and a wide row shows every name whole.
TEST(SourceStates, AMarkIsNeverCutAndOnlyTheLongestNamesGiveWay)
{
    const SourceTable table(DeploymentConfig::defaults()); // five sites unnamed, LRCLIB asked
    struct Case {
        const char *name;
        int width;
        bool allWhole;
    };
    // Two widths come from twips through toPixels; the 1400-pixel row is wide enough for every
    // name to be shown whole.
    const Case cases[] = {
        {"the smallest lyrics window", toPixels(4635), false},
        {"the design's size", toPixels(8970), false},
        {"a wide window", 1400, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SourceStateRow row(table);
        // The font is set explicitly because the shares depend on text widths measured in it.
        QFont font(QStringLiteral("Verdana"));
        font.setPointSizeF(8.25);
        row.setFont(font);
        row.resize(c.width, 17);
        row.show();
        row.showReady(OptionFlags());
        // shortenedWidth stays -1 until the first shortened mark sets it. right starts at -1 so
        // the first mark may begin at pixel 0.
        int shortenedWidth = -1;
        int wholeWidest = 0;
        int right = -1;
        for (int i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(i);
            if (!table.row(i).available)
                continue; // no mark: never asked, or asked without a box
            const QLabel *mark = row.mark(i);
            // However the name is cut, the state mark after a space stays whole at the end.
            const QString ending = QLatin1Char(' ') + stateMark(row.state(i), 0);
            EXPECT_TRUE(mark->text().endsWith(ending)) << mark->text().toStdString();
            EXPECT_GT(mark->geometry().left(), right) << "no two marks overlap";
            right = mark->geometry().right();
            // A mark that shows its full text is whole; any other is shortened, and all shortened
            // marks must get the same width.
            if (mark->text() == row.markText(i)) {
                wholeWidest = std::max(wholeWidest, mark->width());
                EXPECT_LE(mark->width(), mark->fontMetrics().horizontalAdvance(mark->text()) + 2)
                    << "a whole mark leaves the rest of the row to the others";
            } else if (shortenedWidth < 0) {
                shortenedWidth = mark->width();
            } else {
                EXPECT_EQ(mark->width(), shortenedWidth) << "the shortened share alike";
            }
            if (c.allWhole) {
                EXPECT_EQ(mark->text(), row.markText(i));
            }
        }
        // The last mark's right edge must lie within the row, whose last pixel is width - 1.
        EXPECT_LE(right, c.width - 1) << "within the row";
        if (shortenedWidth >= 0) {
            // Only the longest names are shortened, so their share must be no smaller than the
            // widest whole mark.
            EXPECT_GE(shortenedWidth, wholeWidest) << "a longer name never gets less room";
        }
    }
}

} // namespace
