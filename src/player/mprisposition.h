#pragma once

#include "player/mpristrack.h"
#include "player/playposition.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QTimer;

namespace melvane {

// How far the followed player is in its song. Position is never signalled, so it is read, at
// most once every kReadIntervalMs while the player plays, and carried forward in between at the
// player's Rate; Seeked sets it at once; a paused player's position is held.
class MprisPosition final : public QObject {
    Q_OBJECT
public:
    static constexpr int kReadIntervalMs = 1000;
    // A read this far behind the position carried forward is the player's own coarse clock,
    // not a move back: VLC tells its position in steps of about 280 ms.
    static constexpr qint64 kBackwardSlackMs = 500;

    explicit MprisPosition(QDBusConnection bus, QObject *parent = nullptr);
    ~MprisPosition() override;

    // Follows the player whose unique bus name is owner, as it now plays; called again whenever
    // its status or rate changes. An empty owner follows nobody and reads nothing.
    void follow(const QString &owner, MprisStatus status, double rate);
    void stop() { follow(QString(), MprisStatus::Stopped, 1.0); }

    QString owner() const { return m_owner; }
    // A reply or a Seeked has told the position since the player was first followed.
    bool isKnown() const { return m_known; }
    qint64 positionMs() const { return m_position.at(now()); }
    // The follower's clock, in milliseconds; the position's times are on it.
    qint64 now() const { return m_clock.elapsed(); }
    const PlayPosition &position() const { return m_position; }
    const QTimer *readTimer() const { return m_readTimer; }
    // Tests read more often than the player is read in use.
    void setReadInterval(int ms);

Q_SIGNALS:
    // What positionMs says has been set anew: a read came back or the player seeked.
    void moved();

private Q_SLOTS:
    void onSeeked(qlonglong positionUs);

private:
    void read();
    void onRead(QDBusPendingCallWatcher *call, quint64 serial, qint64 sentAt);
    void setReported(qint64 positionMs, qint64 atMs);

    QDBusConnection m_bus;
    QElapsedTimer m_clock;
    QTimer *m_readTimer = nullptr;
    QString m_owner;
    PlayPosition m_position;
    bool m_known = false;
    // Replies to reads sent for an earlier player, or before a seek, are dropped.
    quint64 m_serial = 0;
};

} // namespace melvane
