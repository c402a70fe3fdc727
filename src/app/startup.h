#pragma once

#include "app/programfiles.h"

#include <QObject>
#include <QString>

#include <memory>

namespace melvane {

class FirstRun;
class SearchWindow;
class SplashWindow;

// Start-up: the splash window reads the version, the settings are applied to the (hidden)
// windows, and the search window is shown after the splash, or at once when the settings say
// to skip it. A first start (no settings.ini) ticks auto-get when an MPRIS player plays.
class Startup final : public QObject {
    Q_OBJECT
public:
    Startup(SearchWindow &search, ProgramFolder folder, QObject *parent = nullptr);
    ~Startup() override;

    void setSplashIntervals(int stepMs, int endMs);
    void run();

    // A second start asks for the program: the splash while it runs, else the search window.
    void bringToFront();

    SplashWindow *splash() const { return m_splash.get(); }
    // A start without settings.ini, with an MPRIS follower: what decides on auto-get.
    const FirstRun *firstRun() const { return m_firstRun; }
    bool splashSkipped() const { return m_skipped; }

private:
    void showSearchWindow();

    SearchWindow &m_search;
    ProgramFolder m_folder;
    std::unique_ptr<SplashWindow> m_splash;
    int m_stepMs = 0;
    int m_endMs = 0;
    bool m_skipped = false;
    FirstRun *m_firstRun = nullptr;
};

} // namespace melvane
