#pragma once

#include "platform/windowtitles.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace melvane {

class XcbWindowTree;

// Learns from the X server's events, never by asking again and again, whether a window of the
// player's class is there: the window manager's client list changing on the root window, the
// root's children coming, going, being mapped or reparented (without a window manager), and the
// player window itself going or being retitled. While nothing happens on the display it costs
// nothing: it waits on its own connection's socket.
//
// It finds the same window as XcbWindowTitles::findWinampWindow(), by the same lookup, each time
// an event says the answer may have changed.
class XcbWindowWatch final : public QObject {
    Q_OBJECT
public:
    // displayName empty: the DISPLAY of the environment. hasPlayerWindow() is known at once.
    explicit XcbWindowWatch(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~XcbWindowWatch() override;

    bool connected() const;
    bool hasPlayerWindow() const { return m_player != 0; }
    WindowHandle playerWindow() const { return m_player; }

Q_SIGNALS:
    // A player window appeared, went, or another one took its place: hasPlayerWindow() and
    // playerWindow() say which.
    void playerWindowChanged();
    // The player window's title changed (_NET_WM_NAME or WM_NAME).
    void playerTitleChanged();

private:
    void readEvents();
    void lookAgain();
    void follow(WindowHandle window);
    void lost();

    std::unique_ptr<XcbWindowTree> m_x;
    QSocketNotifier *m_notifier = nullptr;
    WindowHandle m_player = 0;
};

} // namespace melvane
