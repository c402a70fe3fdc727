/*
 * Asks one source over a TCP connection and gathers its answer for the SourceChannel base. The
 * base's arm calls onArmed, which starts timeout1, and then begin, which connects. onConnected
 * writes one request in code page 1252, and each readyRead restarts timeout1 and appends text.
 * When the site closes, the whole reply goes to onReply. Every close the program makes goes
 * through closeQuietly, so the socket's own signals never reach these handlers for it.
 */
#include "socketchannel.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "platform/codec1252.h"
#include "search/requestbuilder.h"
#include "search/useragent.h"

#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>

namespace melvane {

namespace {

// The program closes a connection itself without a close event following.
void closeQuietly(QTcpSocket *socket)
{
    // Blocking the socket's signals for the abort keeps disconnected and errorOccurred from
    // reaching onSourceClosed or onSocketError for a close the program chose.
    const QSignalBlocker blocker(socket);
    socket->abort();
}

// Refused, unknown-host and unreachable errors get short fixed wording; any other error takes the
// socket's own errorString.
QString reasonOf(QAbstractSocket::SocketError error, const QTcpSocket &socket)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("host not found");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("network unreachable");
    default:
        return socket.errorString();
    }
}

} // namespace

SocketChannel::SocketChannel(const SourceRow &row, ResultStore &results, RandomSource &random,
                             QObject *parent)
    : SourceChannel(row, results, parent)
    , m_random(&random)
    , Winsock1(new QTcpSocket(this))
    , timeout1(new QTimer(this))
{
    connect(timeout1, &QTimer::timeout, this, &SocketChannel::onTimeoutTick);
    connect(Winsock1, &QTcpSocket::connected, this, &SocketChannel::onConnected);
    connect(Winsock1, &QTcpSocket::readyRead, this, &SocketChannel::onDataArrival);
    connect(Winsock1, &QTcpSocket::errorOccurred, this, &SocketChannel::onSocketError);
    connect(Winsock1, &QTcpSocket::disconnected, this, &SocketChannel::onSourceClosed);
}

SocketChannel::~SocketChannel()
{
    // The probe is released before the socket is aborted, the same order that close and
    // onSourceClosed use.
    m_probe.release();
    closeQuietly(Winsock1);
}

void SocketChannel::setTimings(const EngineTimings &timings)
{
    SourceChannel::setTimings(timings);
    timeout1->setInterval(timings.timeoutMs);
}

bool SocketChannel::timeoutTimerActive() const
{
    return timeout1->isActive();
}

void SocketChannel::onArmed()
{
    timeout1->start();
}

void SocketChannel::begin()
{
    m_replyText.clear();
    m_probe.release();
    closeQuietly(Winsock1);
    // Any earlier connection and gathered text are discarded first, so a repeated begin starts
    // from an empty reply.
    Winsock1->connectToHost(m_row.address.host, m_row.address.port);
}

void SocketChannel::close()
{
    timeout1->stop();
    m_probe.release();
    closeQuietly(Winsock1);
}

void SocketChannel::onConnected()
{
    // A connection that completes after the source has left Open is ignored, and no request is
    // sent.
    if (phase() != SourcePhase::Open)
        return;
    timeout1->start();
    m_probe.attach(Winsock1->socketDescriptor());
    const QString path = buildRequestPath(*m_row.rule, m_search->artist, m_search->song);
    const QString request = buildRequest(path, makeUserAgent(*m_random), m_row.address.text);
    // A failed send is left to the timeout.
    Winsock1->write(codec1252::fromUnicode(request));
}

void SocketChannel::appendReply()
{
    const QByteArray bytes = Winsock1->readAll();
    // The cap counts text already held plus the new bytes. With 16,777,000 held and 300 arriving,
    // 16,777,300 exceeds 16,777,216, so the source is given up and the new bytes are dropped.
    if (m_replyText.size() + bytes.size() > kMaxReplyBytes) {
        giveUp(SourceEnd::Failed, QStringLiteral("reply over 16 MiB"));
        return;
    }
    m_replyText.append(codec1252::toUnicode(bytes));
}

void SocketChannel::onDataArrival()
{
    if (phase() != SourcePhase::Open)
        return;
    timeout1->start();
    appendReply();
}

void SocketChannel::onSocketError(QAbstractSocket::SocketError error)
{
    // The server closing the connection is reported as an error too; the close handles it.
    if (error == QAbstractSocket::RemoteHostClosedError || phase() != SourcePhase::Open)
        return;
    giveUp(SourceEnd::Failed, reasonOf(error, *Winsock1));
}

void SocketChannel::onTimeoutTick()
{
    timeout1->stop();
    // timeout1 repeats, so it is stopped first. A silent source that is Armed or Open times out;
    // one left ClosedEmpty by an empty close is only counted now, as failed.
    if (phase() == SourcePhase::Armed || phase() == SourcePhase::Open)
        giveUp(SourceEnd::TimedOut, QStringLiteral("no answer for 15 s"));
    else if (phase() == SourcePhase::ClosedEmpty)
        giveUp(SourceEnd::Failed, QStringLiteral("closed without answering"));
}

void SocketChannel::onSourceClosed()
{
    if (phase() != SourcePhase::Open) {
        closeQuietly(Winsock1);
        return;
    }
    // Bytes that came in with the close and were not yet announced belong to the reply.
    if (Winsock1->bytesAvailable() > 0) {
        appendReply();
        if (phase() != SourcePhase::Open)
            return;
    }
    const bool reset = m_probe.wasReset();
    m_probe.release();
    closeQuietly(Winsock1);
    // A reset may cut a reply anywhere: what came is not the whole answer.
    if (reset) {
        giveUp(SourceEnd::Failed, QStringLiteral("connection reset"));
        return;
    }
    // An empty close does not end the source: timeout1 keeps running, and its tick reports the
    // source as failed.
    if (m_replyText.isEmpty()) {
        setPhase(SourcePhase::ClosedEmpty);
        return;
    }
    timeout1->stop();
    // exchange empties m_replyText before onReply runs, so replyLength reads 0 while the reply is
    // processed.
    onReply(std::exchange(m_replyText, QString()));
}

} // namespace melvane
