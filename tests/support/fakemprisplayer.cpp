/*
 * Stands in for an MPRIS media player in tests, exporting its properties and the scriptable
 * SetPosition slot on a private D-Bus connection of its own and sending PropertiesChanged and
 * Seeked signals by hand. Its position is a clock: m_positionUs holds the value fixed at the last
 * change, and m_playingSince, which runs only while the status is Playing, adds the time elapsed
 * since then, scaled by m_rate and rounded down to m_stepUs. Each setter that changes status or
 * rate first folds the elapsed time into m_positionUs and only then restarts or stops the timer.
 * privateBusMissing lets tests skip when the session bus is not the test command's private one.
 */
#include "fakemprisplayer.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

#include <cmath>

namespace melvane::test {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Thirty years of play: far past any song, far short of what a qint64 holds.
constexpr double kMaxMoveUs = 1e15;

QDBusConnection connectOwn(const QString &connectionName)
{
    // Uses the same address that privateBusMissing checks.
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                         connectionName);
}

QString nextConnectionName(const QString &name)
{
    // The counter keeps names distinct, so two fakes given the same name still get separate
    // connections; for "a" it yields "fake-mpris-a-1", then "fake-mpris-a-2".
    static int count = 0;
    return QStringLiteral("fake-mpris-%1-%2").arg(name).arg(++count);
}

} // namespace

FakeMprisPlayer::FakeMprisPlayer(const QString &name, const QString &status,
                                 const QVariantMap &metadata)
    : m_name(name)
    , m_connectionName(nextConnectionName(name))
    , m_bus(connectOwn(m_connectionName))
    , m_metadata(metadata)
    , m_status(status)
{
    // A player created as Playing starts its clock at once, from position 0.
    if (m_status == QLatin1String("Playing"))
        m_playingSince.start();
    // The object is exported before the well-known name is claimed, so the name never appears
    // without anything answering it; any failed step leaves m_registered false.
    m_registered = m_bus.isConnected() &&
                   m_bus.registerObject(kObjectPath, this,
                                        QDBusConnection::ExportAllProperties |
                                            QDBusConnection::ExportScriptableSlots) &&
                   m_bus.registerService(busName());
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    quit();
}

QString FakeMprisPlayer::busName() const
{
    return QStringLiteral("org.mpris.MediaPlayer2.") + m_name;
}

void FakeMprisPlayer::setMetadata(const QVariantMap &metadata)
{
    m_metadata = metadata;
    // Announces the map passed in, not a diff against the old one.
    announce({{QStringLiteral("Metadata"), metadata}});
}

void FakeMprisPlayer::setStatus(const QString &status)
{
    // Freezes the elapsed time into m_positionUs before the timer is reset, since positionUs()
    // reads that timer.
    m_positionUs = positionUs();
    m_playingSince.invalidate();
    if (status == QLatin1String("Playing"))
        m_playingSince.start();
    m_status = status;
    announce({{QStringLiteral("PlaybackStatus"), status}});
}

void FakeMprisPlayer::setPosition(qint64 positionUs)
{
    m_positionUs = positionUs;
    // Restarts a running clock so that elapsed time counts from the new position; a paused clock
    // stays stopped.
    if (m_playingSince.isValid())
        m_playingSince.start();
}

void FakeMprisPlayer::seek(qint64 positionUs)
{
    setPosition(positionUs);
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
    // Sent as qlonglong so it travels as a 64-bit D-Bus integer.
    signal << qlonglong(positionUs);
    m_bus.send(signal);
}

void FakeMprisPlayer::setRate(double rate)
{
    // Time already played is counted at the old rate before the new rate takes effect; otherwise
    // the whole elapsed span would be rescaled.
    m_positionUs = positionUs();
    if (m_playingSince.isValid())
        m_playingSince.start();
    m_rate = rate;
    announce({{QStringLiteral("Rate"), rate}});
}

void FakeMprisPlayer::setCanSeek(bool canSeek)
{
    m_canSeek = canSeek;
    announce({{QStringLiteral("CanSeek"), canSeek}});
}

void FakeMprisPlayer::SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs)
{
    // Every call is recorded, including the rejected ones.
    m_setPositionCalls.append({trackId.path(), positionUs});
    const QString current =
        m_metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    // Ignored unless seeking is allowed, the id matches the current metadata's mpris:trackid and
    // the position is not negative.
    if (!m_canSeek || trackId.path() != current || positionUs < 0)
        return;
    seek(positionUs);
}

qint64 FakeMprisPlayer::positionUs() const
{
    if (!m_playingSince.isValid())
        return m_positionUs;
    // A rate no player has (infinite, not a number, 1e308), as the tests send one, moves this
    // clock nowhere rather than past what a qint64 holds.
    const double movedUs = double(m_playingSince.nsecsElapsed()) / 1000.0 * m_rate;
    // A stopped clock, or a moved distance that is not finite or exceeds kMaxMoveUs, leaves the
    // frozen position unchanged.
    if (!std::isfinite(movedUs) || std::abs(movedUs) > kMaxMoveUs)
        return m_positionUs;
    const qint64 moved = qint64(movedUs);
    // With a step of 280000 and 700000 us moved, 700000 / 280000 = 2 gives 560000; integer
    // division also rounds a negative move toward zero.
    return m_positionUs + (m_stepUs > 0 ? moved / m_stepUs * m_stepUs : moved);
}

void FakeMprisPlayer::announce(const QVariantMap &changes)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // Carries the interface name, the changed values and an empty list of invalidated names.
    signal << kPlayerInterface << changes << QStringList();
    m_bus.send(signal);
}

void FakeMprisPlayer::invalidate(const QStringList &properties)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The reverse of announce: no values, only the names a listener must read back.
    signal << kPlayerInterface << QVariantMap() << properties;
    m_bus.send(signal);
}

void FakeMprisPlayer::quit()
{
    // A second call, such as the destructor's after an explicit quit, stops here.
    if (!m_bus.isConnected())
        return;
    m_bus.unregisterObject(kObjectPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
    // Replaces the handle so later isConnected checks see the connection as closed.
    m_bus = QDBusConnection(QString());
    m_registered = false;
}

QVariantMap FakeMprisPlayer::song(const QStringList &artists, const QString &title,
                                  const QString &album, qint64 lengthUs, const QString &trackId)
{
    QVariantMap metadata;
    if (!artists.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), artists);
    if (!title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), title);
    if (!album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), album);
    if (lengthUs > 0)
        metadata.insert(QStringLiteral("mpris:length"), lengthUs);
    if (!trackId.isEmpty())
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(trackId)));
    return metadata;
}

QString privateBusMissing()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return QStringLiteral("no session bus: D-Bus tests run on the private bus that "
                              "scripts/private-bus.sh starts (scripts/test.sh uses it)");
    // Tests run only when the session address is the one the test command recorded in
    // MELVANE_TEST_BUS.
    if (qgetenv("MELVANE_TEST_BUS") != address)
        return QStringLiteral("DBUS_SESSION_BUS_ADDRESS is not the private bus of the test "
                              "command, and tests never use the machine's own bus: run them "
                              "through scripts/private-bus.sh");
    return {};
}

} // namespace melvane::test
