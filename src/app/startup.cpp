#include "startup.h"

#include "app/firstrun.h"
#include "app/settings.h"
#include "app/splashwindow.h"
#include "platform/oldfoldermove.h"
#include "platform/userfolders.h"
#include "ui/lyricswindow.h"
#include "ui/screenplacement.h"
#include "ui/searchwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace melvane {

ProgramFolder locateProgramFolder(const QString &homeOption)
{
    const UserFolders user = UserFolders::fromEnvironment();
    const ProgramFolder folder = ProgramFolder::resolve(
        homeOption, QCoreApplication::applicationDirPath(), user.config, user.cache);
    if (homeOption.isEmpty()) {
        const OldFolderMove move =
            moveOldProgramFolder(user.oldData, folder.configPath(), folder.cachePath());
        for (const QString &problem : move.problems)
            std::fprintf(stderr, "melvane: %s\n", qPrintable(problem));
    }
    for (const QString &path : {folder.configPath(), folder.cachePath()}) {
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "melvane: cannot create the folder %s\n",
                         qPrintable(QDir::toNativeSeparators(path)));
            return {};
        }
    }
    return folder;
}

DeploymentConfig loadDeploymentConfig(const ProgramFolder &folder)
{
    const QString path = folder.filePath(QStringLiteral("melvane.conf"));
    QList<QString> problems;
    DeploymentConfig config = DeploymentConfig::load(path, &problems);
    for (const QString &problem : std::as_const(problems))
        std::fprintf(stderr, "melvane: %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                     qPrintable(problem));
    return config;
}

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
    if (m_stepMs > 0)
        m_splash->setIntervals(m_stepMs, m_endMs);
    connect(m_splash.get(), &SplashWindow::finished, this, &Startup::showSearchWindow);

    const QString settings = m_folder.filePath(QStringLiteral("settings.ini"));
    const bool firstRun = !QFileInfo::exists(settings);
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
