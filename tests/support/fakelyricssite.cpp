/*
 * Plays scripted replies to TCP clients on the loopback address. The site's server hands each
 * accepted socket to a Connection. The Connection gathers bytes until the blank line that ends a
 * request header, records the request and its path on the site, emits requestReceived and asks
 * scriptFor which script to play. It writes the script's pieces, waiting on its timer where a
 * piece asks for a pause, then closes, resets, stays silent or keeps repeating the last piece. A
 * finished connection removes itself from the site's list and deletes itself later; the site's
 * destructor shuts down and deletes any still listed.
 */
#include "fakelyricssite.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <utility>

namespace melvane::test {

// One piece with no pause; the default Close ending closes the connection right after it is
// written.
SiteScript SiteScript::whole(QByteArray reply)
{
    SiteScript script;
    script.pieces.append({std::move(reply), 0});
    return script;
}

// Every piece gets the same pause, so three pieces at 40 ms take about 120 ms and go out as
// separate writes.
SiteScript SiteScript::inPieces(QList<QByteArray> pieces, int pauseMs)
{
    SiteScript script;
    for (QByteArray &bytes : pieces)
        script.pieces.append({std::move(bytes), pauseMs});
    return script;
}

SiteScript SiteScript::silence()
{
    SiteScript script;
    script.ending = Ending::Silence;
    return script;
}

// A default script has no pieces and the Close ending, so the connection closes as soon as the
// request is complete.
SiteScript SiteScript::closeWithoutData()
{
    return SiteScript{};
}

SiteScript SiteScript::reset()
{
    SiteScript script;
    script.ending = Ending::Reset;
    return script;
}

// The piece has no pause, so the first copy is written at once; repeatEveryMs then makes sendNext
// start the repeating timer, which returns before the ending is ever looked at.
SiteScript SiteScript::dripFeed(QByteArray piece, int everyMs)
{
    SiteScript script;
    script.pieces.append({std::move(piece), 0});
    script.ending = Ending::StayOpen;
    script.repeatEveryMs = everyMs;
    return script;
}

// Content-Length counts the body's bytes: the nine-byte body "<p>hi</p>" gives "Content-Length:
// 9".
SiteScript SiteScript::httpOk(QByteArray body)
{
    QByteArray reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\n\r\n";
    reply += body;
    return whole(std::move(reply));
}

// The site copies the script into each connection, so each held connection is released on its own.
SiteScript SiteScript::heldBack() const
{
    SiteScript script = *this;
    script.held = true;
    return script;
}

// One accepted socket and the script playing on it. The socket and the timer are children, so
// deleting the connection cancels every pending step with it.
class FakeLyricsSite::Connection final : public QObject {
public:
    // The Connection is a child of the site and takes the socket as its own child, so deleting
    // either the site or the Connection deletes the socket too.
    Connection(QTcpSocket *socket, FakeLyricsSite *site)
        : QObject(site)
        , m_site(site)
        , m_socket(socket)
    {
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readSome);
        connect(m_socket, &QTcpSocket::disconnected, this, &Connection::finish);
        connect(m_timer, &QTimer::timeout, this, &Connection::timerFired);
    }

    // True only after a request has chosen a held script, and only until the connection finishes.
    bool isHeld() const { return m_haveRequest && !m_finished && m_script.held; }

    // Does nothing unless held, so a second release or a release before any request sends nothing.
    void release()
    {
        if (!isHeld())
            return;
        m_script.held = false;
        sendNext();
    }

    bool isOpen() const
    {
        return !m_finished && m_socket->state() == QAbstractSocket::ConnectedState;
    }

    void readSome()
    {
        // The socket is always drained; bytes after a complete request, or after the connection
        // stopped, are read and dropped.
        const QByteArray incoming = m_socket->readAll();
        if (m_haveRequest || m_stopped)
            return;
        m_buffer += incoming;
        // The header may arrive in several reads, even split inside "\r\n\r\n", so the search runs
        // over everything gathered so far.
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        m_haveRequest = true;
        // A copy of its own: the read buffer's spare room is not kept for every request.
        const QByteArray request(m_buffer.constData(), headerEnd + 4);
        m_buffer.clear();
        const QByteArray path = pathOf(request);
        // The script is copied here, so later setScript or setRoute calls do not change what this
        // connection plays.
        m_script = m_site->scriptFor(path);
        m_site->m_requests.append(request);
        m_site->m_paths.append(path);

        // A handler may close this connection or everything; then the script must not start.
        const QPointer<Connection> alive(this);
        Q_EMIT m_site->requestReceived(request);
        if (!alive || m_stopped || m_finished)
            return;
        sendNext();
    }

    void closeNow()
    {
        // Stopping first keeps the timer from writing another piece or repeat; a finished
        // connection is left alone.
        stop();
        if (m_finished)
            return;
        m_socket->disconnectFromHost();
        // With nothing left to write the socket is already closed; otherwise disconnected()
        // follows once the data is out.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    }

    // For the site's destructor: no signal may reach the site after this.
    void shutDown()
    {
        // With the socket's signals cut, disconnected cannot reach finish, which would call forget
        // on the site being destroyed; pending bytes are flushed before the disconnect.
        disconnect(m_socket, nullptr, this, nullptr);
        stop();
        m_finished = true;
        m_socket->flush();
        m_socket->disconnectFromHost();
    }

private:
    void stop()
    {
        m_stopped = true;
        m_timer->stop();
    }

    // Writes pieces from m_next until one needs a pause, then returns; the single-shot timer calls
    // back here and m_pauseDone lets that same piece go out on the second pass. Example: pieces A
    // (0 ms) and B (40 ms) write A, start a 40 ms timer, and on timeout write B and reach the
    // ending.
    void sendNext()
    {
        if (m_script.held)
            return;
        while (m_next < m_script.pieces.size()) {
            const SiteScript::Piece &piece = m_script.pieces.at(m_next);
            if (piece.pauseMsBefore > 0 && !m_pauseDone) {
                m_pauseDone = true;
                m_timer->setSingleShot(true);
                m_timer->start(piece.pauseMsBefore);
                return;
            }
            m_pauseDone = false;
            m_socket->write(piece.bytes);
            ++m_next;
        }
        // A repeating script never reaches its ending; it stays open until closeNow, shutDown or
        // the client's close. With no pieces there is nothing to repeat, and the connection just
        // stays open.
        if (m_script.repeatEveryMs > 0) {
            if (!m_script.pieces.isEmpty()) {
                m_repeating = true;
                m_timer->setSingleShot(false);
                m_timer->start(m_script.repeatEveryMs);
            }
            return;
        }
        switch (m_script.ending) {
        case SiteScript::Ending::Close:
            closeNow();
            break;
        case SiteScript::Ending::Reset:
            resetNow();
            break;
        case SiteScript::Ending::Silence:
        case SiteScript::Ending::StayOpen:
            break;
        }
    }

    void timerFired()
    {
        if (m_stopped)
            return;
        // The one timer serves both pauses and repeats: m_repeating makes a timeout write the last
        // piece again instead of resuming sendNext.
        if (m_repeating)
            m_socket->write(m_script.pieces.constLast().bytes);
        else
            sendNext();
    }

    void resetNow()
    {
        stop();
        // Bytes already written are flushed before the hard close; finish ignores a second call,
        // so it does not matter whether abort also reports the disconnect.
        m_socket->flush();
        // A zero linger time makes the kernel answer the close with RST instead of FIN.
        const linger hardClose{1, 0};
        ::setsockopt(static_cast<int>(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                     &hardClose, sizeof hardClose);
        m_socket->abort();
        finish();
    }

    void finish()
    {
        // deleteLater rather than delete, because finish runs inside the socket's own signal
        // handlers and from sendNext.
        if (m_finished)
            return;
        stop();
        m_finished = true;
        m_site->forget(this);
        deleteLater();
    }

    FakeLyricsSite *m_site = nullptr;
    QTcpSocket *m_socket = nullptr;
    // A child of the connection, so it is deleted with it and no timeout can reach a deleted
    // connection.
    QTimer *m_timer = new QTimer(this);
    QByteArray m_buffer;
    SiteScript m_script;
    // Index of the next piece to write; it passes the last index once every piece is out.
    qsizetype m_next = 0;
    bool m_haveRequest = false;
    // Set while a piece's pause is being waited out, so the next pass writes that piece instead of
    // pausing again.
    bool m_pauseDone = false;
    bool m_repeating = false;
    bool m_stopped = false;
    bool m_finished = false;
};

FakeLyricsSite::FakeLyricsSite(QObject *parent)
    : QObject(parent)
{
    // Only the plain server is connected here; listenTls connects pendingConnectionAvailable of
    // its QSslServer instead.
    connect(m_server, &QTcpServer::newConnection, this, &FakeLyricsSite::acceptPending);
}

FakeLyricsSite::~FakeLyricsSite()
{
    m_server->close();
    // The list is taken out before the loop; shutDown cuts each socket's signals, so no connection
    // can call forget while the loop runs.
    const QList<Connection *> connections = std::exchange(m_connections, {});
    for (Connection *connection : connections) {
        connection->shutDown();
        delete connection;
    }
}

bool FakeLyricsSite::listenTls(const QSslConfiguration &configuration)
{
    // Refuses once already listening, because only a server that is not listening is swapped; the
    // old server is deleted and the new one listens on a fresh port.
    if (m_server->isListening())
        return false;
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &FakeLyricsSite::acceptPending);
    delete std::exchange(m_server, server);
    return listen();
}

bool FakeLyricsSite::listen()
{
    if (m_server->isListening())
        return true;
    // Port 0 lets the system pick a free port, stored for port() and hostWithPort(); a second call
    // keeps the port already held.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    return true;
}

quint16 FakeLyricsSite::port() const
{
    return m_port;
}

QString FakeLyricsSite::hostWithPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void FakeLyricsSite::setScript(SiteScript script)
{
    m_script = std::move(script);
}

void FakeLyricsSite::setRoute(const QByteArray &path, SiteScript script)
{
    m_routes.insert(path, std::move(script));
}

void FakeLyricsSite::acceptNothing()
{
    // Only new connections are refused; accepted ones keep running their scripts.
    m_server->close();
}

QList<QByteArray> FakeLyricsSite::requests() const
{
    return m_requests;
}

QList<QByteArray> FakeLyricsSite::requestPaths() const
{
    return m_paths;
}

void FakeLyricsSite::setRouteSequence(const QByteArray &path, QList<SiteScript> scripts)
{
    m_sequences.insert(path, std::move(scripts));
}

int FakeLyricsSite::heldCount() const
{
    return static_cast<int>(std::count_if(m_connections.cbegin(), m_connections.cend(),
                                          [](const Connection *c) { return c->isHeld(); }));
}

void FakeLyricsSite::releaseHeld()
{
    // A released connection may close and leave m_connections at once.
    const QList<Connection *> connections = m_connections;
    for (Connection *connection : connections)
        connection->release();
}

int FakeLyricsSite::connectionCount() const
{
    return m_connectionCount;
}

int FakeLyricsSite::openConnectionCount() const
{
    return static_cast<int>(std::count_if(m_connections.cbegin(), m_connections.cend(),
                                          [](const Connection *c) { return c->isOpen(); }));
}

bool FakeLyricsSite::waitForRequests(int count, int timeoutMs)
{
    // Spins the event loop until count requests are recorded; false if the timeout passes first.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeLyricsSite::closeAll()
{
    // closeNow() may remove the connection from m_connections, so walk a copy.
    const QList<Connection *> connections = m_connections;
    for (Connection *connection : connections)
        connection->closeNow();
}

QByteArray FakeLyricsSite::pathOf(const QByteArray &request)
{
    const qsizetype lineEnd = request.indexOf("\r\n");
    const QByteArray line = lineEnd < 0 ? request : request.first(lineEnd);
    // simplified() collapses and trims whitespace, so "GET  /x  HTTP/1.0" still gives "/x"; a line
    // with one word gives an empty path.
    const QList<QByteArray> words = line.simplified().split(' ');
    return words.size() >= 2 ? words.at(1) : QByteArray();
}

void FakeLyricsSite::acceptPending()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connectionCount;
        auto *connection = new Connection(socket, this);
        m_connections.append(connection);
        // Bytes already waiting on a fresh socket are read at once rather than left until more
        // data arrives.
        if (socket->bytesAvailable() > 0)
            connection->readSome();
    }
}

SiteScript FakeLyricsSite::scriptFor(const QByteArray &path)
{
    // Order: the responder, then a sequence for the exact path, then a route, then the default
    // script. A sequence hands out one script per request and keeps its last: with [A, B],
    // requests get A, B, B, and so on.
    if (m_responder) {
        if (std::optional<SiteScript> script = m_responder(path))
            return *script;
    }
    if (auto sequence = m_sequences.find(path); sequence != m_sequences.end()) {
        if (sequence->size() > 1)
            return sequence->takeFirst();
        return sequence->constFirst();
    }
    return m_routes.value(path, m_script);
}

void FakeLyricsSite::forget(Connection *connection)
{
    // Called from finish, so a connection leaves the list once it ends; heldCount and
    // openConnectionCount then skip it.
    m_connections.removeOne(connection);
}

} // namespace melvane::test
