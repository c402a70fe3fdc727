#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace melvane {

// The window shown while Melvane starts: its version, a bar that fills in about two seconds,
// then a pause, then finished().
class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 40;
    static constexpr int kEndMs = 1500;
    static constexpr int kBarWidthTwips = 3000;
    static constexpr int kBarStartTwips = 15;
    static constexpr int kBarStepTwips = 60;

    // versionFile: version.dat, whose first line is the version shown; may be missing.
    explicit SplashWindow(const QString &versionFile, QWidget *parent = nullptr);

    void setIntervals(int stepMs, int endMs);
    // Starts the bar.
    void start();

    int barWidthTwips() const { return m_barTwips; }

    QLabel *Image1 = nullptr;
    QLabel *version1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

Q_SIGNALS:
    // The splash has closed; the search window's turn.
    void finished();

private:
    void onTimer1Tick();
    void onTimer2Tick();

    int m_percent = 0;
    int m_barTwips = kBarStartTwips;
};

} // namespace melvane
