// Shows how the lyrics window tells what a search did, under a window manager, and saves the
// whole screen for each: every way a search can end with nothing listed, the sources' marks
// while one source is slow and one fails, the window maximised with the list grown, and the
// tray menu.
// Run by scripts/desktop-screenshots.sh.
#include "screenpicture.h"
#include "search/searchengine.h"
#include "support/fivesites.h"
#include "support/fixtures.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "support/testenv.h"
#include "support/windowfixture.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"
#include "ui/sourcestaterow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>

using namespace melvane;
using namespace melvane::test;

namespace {

// Setup shared by each scene: five fake sites that answer with the not-found page, an engine and a
// search window over them, and both windows placed and shown. An optional callback may change the
// configuration before anything is built.
struct Desk {
    explicit Desk(const std::function<void(DeploymentConfig &)> &configure = {})
    {
        sites.listen(fixtureBytes(QStringLiteral("not-found.html")));
        DeploymentConfig config = sites.config();
        if (configure)
            configure(config);
        engine = std::make_unique<SearchEngine>(SourceTable(config),
                                                ProgramFolder(home.path(), home.path()), prompts);
        engine->setTimings({1, 60000, 60000});
        engine->options().sortByRelevancy = true;
        window = std::make_unique<SearchWindow>(*engine, prompts, shell, config);
        window->move(20, 20);
        window->show();
        window->startPlayerTick();
        lyrics = window->lyricsWindow();
        lyrics->move(20, 150);
        lyrics->show();
    }

    void search(const QString &song)
    {
        window->setNames(QStringLiteral("Some Band"), song);
        // The engine is asked directly; the window's names are set only so the picture shows them.
        engine->startSearch(window->artist(), song);
    }

    bool waitDone()
    {
        // Gives false if the search is still running after 20 seconds, and each scene folds that
        // into ok.
        return QTest::qWaitFor([this] { return !engine->isSearching(); }, 20000);
    }

    QTemporaryDir home;
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    FiveSites sites;
    std::unique_ptr<SearchEngine> engine;
    std::unique_ptr<SearchWindow> window;
    LyricsWindow *lyrics = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    takeScreenFolder(argc, argv);
    bool ok = true;

    {
        Desk desk;
        desk.search(QStringLiteral("Nothing"));
        // ok comes last in each chain, so a failed earlier scene does not stop this one from being
        // shot; a failed wait, though, does skip this picture.
        ok = desk.waitDone() && shoot("ending-not-found") && ok;
    }
    {
        Desk desk;
        // Silent sites never answer, so the search stays running until it is stopped.
        for (const auto &site : desk.sites)
            site->setScript(SiteScript::silence());
        desk.search(QStringLiteral("Nothing"));
        // Waiting for site 0's first request makes sure the search has reached the network, so the
        // stop happens in the middle of a search.
        desk.sites[0]->waitForRequests(1);
        desk.engine->stopSearch();
        ok = shoot("ending-stopped") && ok;
    }
    {
        Desk desk;
        desk.sites[1]->setScript(SiteScript::reset());
        desk.sites[4]->acceptNothing();
        desk.search(QStringLiteral("Nothing"));
        ok = desk.waitDone() && shoot("ending-unreachable") && ok;
    }
    {
        Desk desk;
        // With every source box unticked, the search has no source to ask.
        for (QCheckBox *box : sourceBoxes(*desk.window))
            box->setChecked(false);
        desk.search(QStringLiteral("Nothing"));
        ok = desk.waitDone() && shoot("ending-all-off") && ok;
    }
    {
        Desk desk([](DeploymentConfig &config) {
            config.sources = DeploymentConfig::defaults().sources;
            config.lrclibEnabled = false;
        });
        desk.search(QStringLiteral("Nothing"));
        ok = desk.waitDone() && shoot("ending-no-site-named") && ok;
    }
    {
        // One slow, one failing, the others answering from their fixture pages.
        Desk desk;
        desk.sites[0]->setScript(SiteScript::silence());
        desk.sites[1]->setScript(SiteScript::reset());
        desk.sites[2]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source2.html"))));
        desk.sites[3]->setScript(
            SiteScript::whole(fixtureBytes(QStringLiteral("source3-listing-small.html"))));
        // Besides its listing page, site 3 answers these two paths with small pages of lyrics.
        desk.sites[3]->setRoute("/song/hello.html", SiteScript::httpOk("<PRE>hello lyrics</PRE>"));
        desk.sites[3]->setRoute("/song/hell.html", SiteScript::httpOk("<PRE>hell lyrics</PRE>"));
        desk.sites[4]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source4.html"))));
        desk.search(QStringLiteral("Hello, World"));
        SourceStateRow *row = part<SourceStateRow>(*desk.lyrics, "sourceStates");
        // The shot waits until source 1 is marked failed and sources 3 and 4 have left Waiting;
        // site 0 stays silent, so its source is still busy in the picture.
        ok = QTest::qWaitFor(
                 [row] {
                     return row->state(1) == SourceState::Failed &&
                            row->state(4) != SourceState::Waiting &&
                            row->state(3) != SourceState::Waiting;
                 },
                 10000) &&
             ok;
        QLabel *failed = row->mark(1);
        // The tooltip is shown by hand just below the mark, since no mouse hovers over anything in
        // this tool.
        QToolTip::showText(failed->mapToGlobal(QPoint(4, failed->height())), failed->toolTip(),
                           failed);
        ok = shoot("sources-during-search") && ok;
        QToolTip::hideText();
        // Stopping while site 0 is still silent shows the marks that a stop leaves behind.
        desk.engine->stopSearch();
        ok = shoot("sources-after-stop") && ok;

        // The maximised picture reuses this finished scene and waits until the window reports that
        // it is maximised.
        desk.lyrics->showMaximized();
        ok = QTest::qWaitFor([&desk] { return desk.lyrics->isMaximized(); }, 5000) && ok;
        ok = shoot("lyrics-maximised") && ok;
    }
    {
        // The tray's menu, with a tray host at the top right of the screen.
        QProcess trayer;
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"),
                      QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120")});
        // trayer hosts the tray, and the icon can only be placed once Qt sees a system tray.
        ok = trayer.waitForStarted() &&
             QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000) && ok;
        Desk desk;
        desk.lyrics->showPlayerSong(QStringLiteral("Some Band - Hello"));
        desk.window->minimiseToTray();
        QSystemTrayIcon *icon = desk.window->trayIcon();
        // A top-left of zero means the tray host has not placed the icon yet.
        ok = icon &&
             QTest::qWaitFor([icon] { return icon->geometry().topLeft() != QPoint(); }, 5000) && ok;
        if (icon) {
            const QRect where = icon->geometry();
            // The menu opens 4 pixels below the icon and 140 pixels to its left, so it stays on
            // screen at the top-right edge.
            icon->contextMenu()->popup(where.bottomLeft() + QPoint(-140, 4));
            ok = shoot("tray-menu") && ok;
            icon->contextMenu()->hide();
        }
        // trayer is killed and waited for before the QProcess goes out of scope, so it is not
        // destroyed while it is still running.
        trayer.kill();
        trayer.waitForFinished();
    }
    return ok ? 0 : 1;
}
