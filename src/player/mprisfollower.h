#pragma once

#include "player/mpristrack.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <map>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace melvane {

// One MPRIS player on the bus, as last heard.
struct MprisPlayer {
    QString busName; // org.mpris.MediaPlayer2.<name>
    QString owner;   // the unique name that sends its signals; empty until it answered
    MprisTrack track;
    MprisStatus status = MprisStatus::Stopped;
    double rate = 1.0;        // Rate: how fast its position moves while it plays
    bool canSeek = false;     // CanSeek: SetPosition is worth calling
    bool answered = false;    // its properties have been read once
    quint64 startedAt = 0;    // when it last began to play, in the follower's own count
    quint64 discoveredAt = 0; // when it came, in the same count
    quint64 readInFlight = 0; // the GetAll awaiting its reply, by number; 0 for none
    bool readAgain = false;   // it changed again while that read was in flight
};

// Follows the MPRIS players of the session bus and says which one Melvane follows: the one
// playing (of several, the one that began last), else a paused one. It learns of players from
// ListNames at start and from the bus's name changes afterwards, reads each one's Metadata and
// PlaybackStatus once and keeps them current from PropertiesChanged. Every call is asynchronous
// and everything it knows is cached, so asking it costs no D-Bus traffic.
// Without a session bus it is off: it knows no player and is ready at once.
class MprisFollower final : public QObject {
    Q_OBJECT
public:
    explicit MprisFollower(QDBusConnection bus, QObject *parent = nullptr);
    ~MprisFollower() override;

    // The session bus, or a connection that is not connected when the environment names none.
    // Never starts a bus of its own.
    static QDBusConnection sessionBusIfAny();

    // A call a player leaves unanswered counts as no answer after this long.
    static constexpr int kCallTimeoutMs = 2000;

    void start();

    bool isOn() const { return m_on; }
    QDBusConnection bus() const { return m_bus; }
    // The players present at start have all answered, or failed to.
    bool isReady() const { return m_ready; }

    // The followed player; nullptr when none plays or pauses. Valid until events are handled.
    const MprisPlayer *followed() const;
    const std::map<QString, MprisPlayer> &players() const { return m_players; }

Q_SIGNALS:
    // Once, when isReady() becomes true.
    void ready();
    // A player came, went or changed what it plays or how.
    void changed();

private Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changedProperties,
                             const QStringList &invalidated, const QDBusMessage &message);

private:
    void onNames(QDBusPendingCallWatcher *call);
    void onOwnerChanged(const QString &busName, const QString &oldOwner, const QString &newOwner);
    void addPlayer(const QString &busName, const QString &owner, bool atStart);
    void readProperties(const QString &busName, bool atStart);
    void onProperties(QDBusPendingCallWatcher *call, const QString &busName, bool atStart,
                      quint64 read);
    void apply(MprisPlayer &player, const QVariantMap &properties);
    void settleOne();
    void checkReady();

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    std::map<QString, MprisPlayer> m_players;
    bool m_on = false;
    bool m_ready = false;
    bool m_namesListed = false;
    int m_pendingAtStart = 0;
    quint64 m_count = 0;
    quint64 m_reads = 0;
};

} // namespace melvane
