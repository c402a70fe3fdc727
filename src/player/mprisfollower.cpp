#include "mprisfollower.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QFileInfo>

#include <utility>

namespace melvane {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kMetadata = QStringLiteral("Metadata");
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");
const char *const kPropertiesChangedSlot =
    SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage));

// A player is followed by how it plays, then by how lately it began to.
bool followsBefore(const MprisPlayer &a, const MprisPlayer &b)
{
    if (a.status != b.status)
        return a.status > b.status;
    if (a.startedAt != b.startedAt)
        return a.startedAt > b.startedAt;
    return a.discoveredAt > b.discoveredAt;
}

} // namespace

MprisFollower::MprisFollower(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{}

MprisFollower::~MprisFollower()
{
    if (m_on)
        m_bus.disconnect(QString(), kObjectPath, kPropertiesInterface,
                         QStringLiteral("PropertiesChanged"), {kPlayerInterface}, QString(), this,
                         kPropertiesChangedSlot);
}

QDBusConnection MprisFollower::sessionBusIfAny()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // libdbus also looks for the user's bus in the runtime folder; it would start one of
        // its own only through X11, which is not wanted here.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))
            return QDBusConnection(QString());
    }
    return QDBusConnection::sessionBus();
}

void MprisFollower::start()
{
    if (m_on || m_ready)
        return;
    if (!m_bus.isConnected()) {
        m_ready = true;
        Q_EMIT ready();
        return;
    }
    m_on = true;
    // One match for every player's changes; the sender says whose they are. Naming each
    // player's bus name instead would make QtDBus ask the bus for its owner and wait.
    m_bus.connect(QString(), kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                  {kPlayerInterface}, QString(), this, kPropertiesChangedSlot);

    // "org.mpris.MediaPlayer2.*" would be the pattern, but Qt 6.4 keeps its last dot in the
    // match rule, which the bus refuses; the names are filtered by their prefix here anyway.
    m_watcher = new QDBusServiceWatcher(kMprisPrefix.chopped(1) + QLatin1Char('*'), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &MprisFollower::onOwnerChanged);

    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(listNames, kCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &MprisFollower::onNames);
}

const MprisPlayer *MprisFollower::followed() const
{
    const MprisPlayer *best = nullptr;
    for (const auto &[name, player] : m_players) {
        if (!player.answered || player.status == MprisStatus::Stopped)
            continue;
        if (!best || followsBefore(player, *best))
            best = &player;
    }
    return best;
}

void MprisFollower::onNames(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    m_namesListed = true;
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QStringList names = reply.arguments().constFirst().toStringList();
        for (const QString &name : names) {
            if (name.startsWith(kMprisPrefix) && !m_players.contains(name))
                addPlayer(name, QString(), true);
        }
    }
    checkReady();
}

void MprisFollower::onOwnerChanged(const QString &busName, const QString &oldOwner,
                                   const QString &newOwner)
{
    if (!busName.startsWith(kMprisPrefix))
        return;
    if (!oldOwner.isEmpty() && m_players.erase(busName) > 0)
        Q_EMIT changed();
    if (!newOwner.isEmpty())
        addPlayer(busName, newOwner, false);
}

void MprisFollower::addPlayer(const QString &busName, const QString &owner, bool atStart)
{
    MprisPlayer &player = m_players[busName];
    player = MprisPlayer();
    player.busName = busName;
    player.owner = owner;
    player.discoveredAt = ++m_count;
    readProperties(busName, atStart);
}

void MprisFollower::readProperties(const QString &busName, bool atStart)
{
    MprisPlayer &player = m_players.at(busName);
    // One read at a time: a player that says "changed" a thousand times a second, or stops
    // answering, gets one more read after the one in flight, not a queue of them.
    if (player.readInFlight) {
        player.readAgain = true;
        return;
    }
    player.readInFlight = ++m_reads;
    QDBusMessage getAll =
        QDBusMessage::createMethodCall(player.owner.isEmpty() ? busName : player.owner, kObjectPath,
                                       kPropertiesInterface, QStringLiteral("GetAll"));
    getAll << kPlayerInterface;
    if (atStart)
        ++m_pendingAtStart;
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll, kCallTimeoutMs), this);
    connect(
        call, &QDBusPendingCallWatcher::finished, this,
        [this, busName, atStart, read = player.readInFlight](QDBusPendingCallWatcher *finished) {
            onProperties(finished, busName, atStart, read);
        });
}

void MprisFollower::onProperties(QDBusPendingCallWatcher *call, const QString &busName,
                                 bool atStart, quint64 read)
{
    call->deleteLater();
    const auto found = m_players.find(busName);
    const QDBusMessage reply = call->reply();
    bool again = false;
    // A read for a player of that name that has since gone and come back is not its read.
    if (found != m_players.end() && found->second.readInFlight == read) {
        found->second.readInFlight = 0;
        again = std::exchange(found->second.readAgain, false);
    }
    if (found != m_players.end()) {
        MprisPlayer &player = found->second;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // A player that cannot say what it plays cannot be followed.
            if (!player.answered)
                m_players.erase(found);
        } else if (player.owner.isEmpty() || player.owner == reply.service()) {
            player.owner = reply.service();
            apply(player, qdbus_cast<QVariantMap>(reply.arguments().constFirst()));
            player.answered = true;
            Q_EMIT changed();
        }
    }
    if (again && m_players.contains(busName))
        readProperties(busName, false);
    if (atStart)
        settleOne();
}

void MprisFollower::onPropertiesChanged(const QString &interface,
                                        const QVariantMap &changedProperties,
                                        const QStringList &invalidated, const QDBusMessage &message)
{
    if (interface != kPlayerInterface)
        return;
    const bool reread = invalidated.contains(kMetadata) || invalidated.contains(kPlaybackStatus);
    bool any = false;
    for (auto &[name, player] : m_players) {
        if (!player.answered || player.owner != message.service())
            continue;
        apply(player, changedProperties);
        if (reread)
            readProperties(name, false);
        any = true;
    }
    if (any)
        Q_EMIT changed();
}

void MprisFollower::apply(MprisPlayer &player, const QVariantMap &properties)
{
    if (const auto status = properties.find(kPlaybackStatus); status != properties.end()) {
        const MprisStatus now = mprisStatus(status->toString());
        if (now == MprisStatus::Playing && player.status != MprisStatus::Playing)
            player.startedAt = ++m_count;
        player.status = now;
    }
    if (const auto rate = properties.find(QStringLiteral("Rate")); rate != properties.end()) {
        bool ok = false;
        const double value = rate->toDouble(&ok);
        if (ok)
            player.rate = mprisRate(value);
    }
    if (const auto seek = properties.find(QStringLiteral("CanSeek")); seek != properties.end())
        player.canSeek = seek->toBool();
    if (const auto metadata = properties.find(kMetadata); metadata != properties.end())
        player.track = mprisTrack(qdbus_cast<QVariantMap>(*metadata));
}

void MprisFollower::settleOne()
{
    --m_pendingAtStart;
    checkReady();
}

void MprisFollower::checkReady()
{
    if (m_namesListed && m_pendingAtStart == 0 && !m_ready) {
        m_ready = true;
        Q_EMIT ready();
    }
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: what does not use D-Bus is
// linked without it (the command line's search starts without loading it).
#include "moc_mprisfollower.cpp"
