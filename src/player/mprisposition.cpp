/*
 * Keeps the followed player's place in its song current without a Position signal to listen for.
 * follow() points it at one player: it subscribes to that player's Seeked signal, starts or stops
 * the periodic reads, and asks for the position at once. read() sends an asynchronous
 * Properties.Get and tags it with the current serial and the time it was sent. onRead() and
 * onSeeked() each store a reported position and time through setReported() and emit moved().
 * Between reports, PlayPosition::at() carries the position forward at the player's rate.
 */
#include "mprisposition.h"

#include "player/mprisfollower.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

namespace melvane {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kSeeked = QStringLiteral("Seeked");
constexpr qint64 kMicrosecondsPerMs = 1000;

} // namespace

MprisPosition::MprisPosition(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_readTimer(new QTimer(this))
{
    // Started before anything else, so every reportedAtMs and every now() are measured on this one
    // clock from construction on.
    m_clock.start();
    m_readTimer->setInterval(kReadIntervalMs);
    connect(m_readTimer, &QTimer::timeout, this, &MprisPosition::read);
}

MprisPosition::~MprisPosition()
{
    stop();
}

void MprisPosition::follow(const QString &owner, MprisStatus status, double rate)
{
    // A Rate of 0 counts as held, the same as a pause, so the position is not carried forward.
    const bool advancing = status == MprisStatus::Playing && rate > 0;
    if (owner != m_owner) {
        if (!m_owner.isEmpty())
            m_bus.disconnect(m_owner, kObjectPath, kPlayerInterface, kSeeked, this,
                             SLOT(onSeeked(qlonglong)));
        m_owner = owner;
        // Any read still in flight for the previous player now carries an older serial, and onRead
        // drops its reply.
        ++m_serial;
        m_known = false;
        m_position = {};
        if (!m_owner.isEmpty())
            m_bus.connect(m_owner, kObjectPath, kPlayerInterface, kSeeked, this,
                          SLOT(onSeeked(qlonglong)));
    } else if (advancing == m_position.advancing && rate == m_position.rate) {
        // Same player, same movement and rate: the timer and the carried position stay as they
        // are, and no extra read is sent.
        return;
    }
    // Carried forward under the old rate up to now, then on under the new one.
    m_position.reportedMs = positionMs();
    m_position.reportedAtMs = now();
    m_position.advancing = advancing;
    m_position.rate = rate;
    if (m_owner.isEmpty()) {
        m_readTimer->stop();
        return;
    }
    // Only a moving player is read on a timer; a held position is read just once, below.
    if (advancing)
        m_readTimer->start();
    else
        m_readTimer->stop();
    // Reading at once means a new, resumed or re-rated player is placed without waiting a whole
    // interval.
    read();
}

void MprisPosition::setReadInterval(int ms)
{
    m_readTimer->setInterval(ms);
}

void MprisPosition::read()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        m_owner, kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kPlayerInterface << QStringLiteral("Position");
    auto *call =
        new QDBusPendingCallWatcher(m_bus.asyncCall(get, MprisFollower::kCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, serial = m_serial, sentAt = now()](QDBusPendingCallWatcher *finished) {
                onRead(finished, serial, sentAt);
            });
}

void MprisPosition::onRead(QDBusPendingCallWatcher *call, quint64 serial, qint64 sentAt)
{
    // Deferred, because this runs inside the watcher's own finished signal.
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    // Error replies, timeouts, empty replies and replies tagged with an old serial leave the
    // position untouched.
    if (serial != m_serial || reply.type() != QDBusMessage::ReplyMessage ||
        reply.arguments().isEmpty())
        return;
    bool ok = false;
    const qint64 positionUs =
        reply.arguments().constFirst().value<QDBusVariant>().variant().toLongLong(&ok);
    if (!ok)
        return;
    // The player answered somewhere between the call and its reply.
    const qint64 at = (sentAt + now()) / 2;
    const qint64 told = positionUs / kMicrosecondsPerMs;
    const qint64 carried = m_position.at(at);
    // For example, with 10300 carried and 10000 told, the 300 ms gap is under the slack, so the
    // carried value stands. A reading of 9400 is 900 behind and is taken as a real move back.
    // Readings ahead of the carried value, and any reading before the position is known, are
    // always taken.
    if (m_known && m_position.advancing && told < carried && carried - told < kBackwardSlackMs)
        return;
    setReported(told, at);
    Q_EMIT moved();
}

void MprisPosition::onSeeked(qlonglong positionUs)
{
    // A read sent before the seek would answer with the place the player has left.
    ++m_serial;
    // Seeked reports microseconds; integer division truncates to whole milliseconds.
    setReported(positionUs / kMicrosecondsPerMs, now());
    Q_EMIT moved();
}

void MprisPosition::setReported(qint64 positionMs, qint64 atMs)
{
    m_position.reportedMs = positionMs;
    m_position.reportedAtMs = atMs;
    m_known = true;
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: what does not use D-Bus is
// linked without it (the command line's search starts without loading it).
#include "moc_mprisposition.cpp"
