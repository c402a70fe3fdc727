/*
 * Drives start-up. run() builds the splash from version.dat and applies settings.ini to the search
 * window. It then either shows the splash or, when the settings skip it, shows the search window
 * at once. The splash's finished() leads to the same showSearchWindow().
 */
#include "startup.h"

#include "app/firstrun.h"
#include "app/settings.h"
#include "app/splashwindow.h"
#include "ui/lyricswindow.h"
#include "ui/screenplacement.h"
#include "ui/searchwindow.h"

#include <QFileInfo>
#include <QTimer>

namespace melvane {

Startup::Startup(SearchWindow &search, ProgramFolder folder, QObject *parent)
    : QObject(parent)
    , m_search(search)
    , m_folder(std::move(folder))
{}

Startup::~Startup() = default;

void Startup::setSplashIntervals(int stepMs, int endMs)
{
    m_stepMs = stepMs;
    m_endMs = endMs;
}

void Startup::run()
{
    m_splash =
        std::make_unique<SplashWindow>(m_folder.findShippedFile(QStringLiteral("version.dat")));
    // Zero, the default when setSplashIntervals was not called before run(), keeps the splash's
    // own intervals.
    if (m_stepMs > 0)
        m_splash->setIntervals(m_stepMs, m_endMs);
    connect(m_splash.get(), &SplashWindow::finished, this, &Startup::showSearchWindow);

    const QString settings = m_folder.filePath(QStringLiteral("settings.ini"));
    // Tested before loadSettings, so it tells whether the file existed at launch.
    const bool firstRun = !QFileInfo::exists(settings);
    // The splash must exist before this call, since the callback closes it. m_skipped then stops
    // run() from showing and starting it, so finished() never comes.
    loadSettings(m_search, settings, [this] {
        m_skipped = true;
        m_splash->close();
        showSearchWindow();
    });
    if (firstRun && m_search.mprisFollower())
        m_firstRun = new FirstRun(m_search, *m_search.mprisFollower(), this);
    if (!m_skipped) {
        m_splash->show();
        m_splash->start();
    }
}

void Startup::bringToFront()
{
    if (m_splash && m_splash->isVisible()) {
        m_splash->raise();
        m_splash->activateWindow();
        return;
    }
    m_search.bringToFront();
}

void Startup::showSearchWindow()
{
    // Places saved on a screen that is gone (or far off every screen) come back onto one.
    keepOnScreen(*m_search.lyricsWindow());
    keepOnScreen(m_search);
    m_search.show();
    m_search.startPlayerTick();
}

} // namespace melvane
