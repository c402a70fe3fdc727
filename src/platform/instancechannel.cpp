/*
 * Lets a later copy reach the first over a local socket. The constructor makes a server that only
 * the user may reach, and listen takes over the socket name. Each peer may send one newline-ended
 * request, and an exact match raises showRequested after the peer is hung up on. askToShow is the
 * asking side and blocks for at most kAskTimeoutMs per step.
 */
#include "instancechannel.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace melvane {

namespace {

// A request is a handful of bytes; a peer that sends more is not one of ours.
constexpr qint64 kLongestRequest = 64;
constexpr int kAskTimeoutMs = 2000;

} // namespace

InstanceChannel::InstanceChannel(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::onNewConnection);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::listen()
{
    // Any socket file already at the path is removed first. That is why only the holder of the
    // instance lock may call this: otherwise a live copy's name would be taken.
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void InstanceChannel::onNewConnection()
{
    // Drains every pending connection, and each peer deletes itself once it disconnects.
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            // More than kLongestRequest buffered bytes end the connection at once. A request still
            // missing its newline waits for more data.
            if (peer->bytesAvailable() > kLongestRequest) {
                peer->abort();
                return;
            }
            if (!peer->canReadLine())
                return;
            // Only the exact request counts. The hang-up, which askToShow waits for, comes before
            // the signal is emitted.
            const bool show = peer->readLine(kLongestRequest + 1) == kShowRequest;
            peer->disconnectFromServer();
            if (show)
                Q_EMIT showRequested();
        });
    }
}

bool InstanceChannel::askToShow(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    // Each of the up to three waits lasts at most 2000 ms.
    if (!socket.waitForConnected(kAskTimeoutMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(kAskTimeoutMs))
        return false;
    // The first copy hangs up once it has read the request.
    return socket.state() == QLocalSocket::UnconnectedState ||
           socket.waitForDisconnected(kAskTimeoutMs);
}

} // namespace melvane
