#pragma once

#include "app/programfiles.h"

#include <QObject>
#include <QString>

#include <memory>

namespace melvane {

class SearchWindow;
class SplashWindow;

// Start-up: the splash window reads the version, the settings are applied to the (hidden)
// windows, and the search window is shown after the splash, or at once when the settings say
// to skip it.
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
    bool splashSkipped() const { return m_skipped; }

private:
    void showSearchWindow();

    SearchWindow &m_search;
    ProgramFolder m_folder;
    std::unique_ptr<SplashWindow> m_splash;
    int m_stepMs = 0;
    int m_endMs = 0;
    bool m_skipped = false;
};

} // namespace melvane
