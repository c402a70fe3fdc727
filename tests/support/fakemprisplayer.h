#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace melvane::test {

// An MPRIS player on the session bus: org.mpris.MediaPlayer2.<name> on a connection of its own,
// so that each fake is a separate peer with its own unique name, as real players are. It
// answers Get and GetAll for its Player interface and announces every change with
// PropertiesChanged, as the interface asks. Its calls are answered while the event loop runs.
class FakeMprisPlayer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QVariantMap Metadata READ busMetadata)
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(qlonglong Position READ busPosition)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(bool CanSeek READ canSeek)
public:
    // status: "Playing", "Paused" or "Stopped".
    FakeMprisPlayer(const QString &name, const QString &status, const QVariantMap &metadata);
    ~FakeMprisPlayer() override;

    // The name is on the bus.
    bool isRegistered() const { return m_registered; }
    QString busName() const;
    // The unique name its signals come from.
    QString owner() const { return m_bus.baseService(); }

    void setMetadata(const QVariantMap &metadata);
    void setStatus(const QString &status);
    // Sends PropertiesChanged with exactly these changes, whether or not anything changed.
    void announce(const QVariantMap &changes);
    // Sends PropertiesChanged that names these properties as changed without their values, as
    // some players do: a follower must read them.
    void invalidate(const QStringList &properties);
    // Changes the song without a word: only a read finds it.
    void setMetadataQuietly(const QVariantMap &metadata) { m_metadata = metadata; }
    // Its clock: the position moves on in real time at its rate while it plays, as a player's
    // does, and is told only when asked (Position is never signalled).
    void setPosition(qint64 positionUs);
    // Jumps to a position and says so with Seeked, as a player does when the user seeks.
    void seek(qint64 positionUs);
    void setRate(double rate);
    // Tells its position in steps of this many microseconds while it plays, as VLC does
    // (about 280 ms); 0: exactly.
    void setPositionStep(qint64 stepUs) { m_stepUs = stepUs; }
    qint64 positionUs() const;
    double rate() const { return m_rate; }
    // CanSeek, announced when it changes; true at first, as for most players.
    void setCanSeek(bool canSeek);
    bool canSeek() const { return m_canSeek; }
    // SetPosition calls as they came: the track id and the position in microseconds.
    QList<QPair<QString, qint64>> setPositionCalls() const { return m_setPositionCalls; }
    int positionReads() const { return m_positionReads; }

    // Leaves the bus, as a player that quits does.
    void quit();

    QVariantMap metadata() const { return m_metadata; }
    QString playbackStatus() const { return m_status; }
    // How often its properties were read over the bus.
    int reads() const { return m_reads; }

    // Metadata as players send it: xesam:artist as a list, mpris:length in microseconds,
    // mpris:trackid as an object path; empty or 0 values are left out.
    static QVariantMap song(const QStringList &artists, const QString &title,
                            const QString &album = {}, qint64 lengthUs = 0,
                            const QString &trackId = {});

public Q_SLOTS:
    // As players do: for the current track only, and only while it can seek; a jump is told
    // with Seeked.
    Q_SCRIPTABLE void SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs);

private:
    QVariantMap busMetadata() const
    {
        ++m_reads;
        return m_metadata;
    }

    qlonglong busPosition() const
    {
        ++m_positionReads;
        return positionUs();
    }

    QString m_name;
    QString m_connectionName;
    QDBusConnection m_bus;
    QVariantMap m_metadata;
    QString m_status;
    bool m_registered = false;
    mutable int m_reads = 0;
    mutable int m_positionReads = 0;
    qint64 m_positionUs = 0;
    QElapsedTimer m_playingSince; // valid while it plays
    double m_rate = 1.0;
    qint64 m_stepUs = 0;
    bool m_canSeek = true;
    QList<QPair<QString, qint64>> m_setPositionCalls;
};

// Why D-Bus tests cannot run here; empty when the private session bus the test command starts
// (scripts/private-bus.sh) is there. The machine's own session bus is never used.
QString privateBusMissing();

} // namespace melvane::test

#define MELVANE_REQUIRE_PRIVATE_BUS()                                                              \
    do {                                                                                           \
        if (const QString why = ::melvane::test::privateBusMissing(); !why.isEmpty())              \
            GTEST_SKIP() << why.toStdString();                                                     \
    } while (false)
