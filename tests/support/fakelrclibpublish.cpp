/*
 * Fakes LRCLIB's publishing endpoints on a loopback TCP server. Each connection's data is buffered
 * until a whole request has arrived; the request is then recorded and signalled, and unless the
 * fake is set silent, it is answered once and the connection is closed. A POST to
 * /api/request-challenge hands out a random prefix and a target. A POST to /api/publish accepts a
 * prefix:nonce token only for an unused, unexpired challenge whose proof holds. m_challenges links
 * the two endpoints, so a publish can succeed only after a challenge.
 */
#include "fakelrclibpublish.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace melvane::test {

namespace {

// Dynamic property holding what a socket has sent so far, because readyRead may deliver one
// request in several pieces.
const char *const kBufferProperty = "fakeLrclibBuffer";

QByteArray randomPrefix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray prefix;
    for (int i = 0; i < 32; ++i)
        prefix += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return prefix;
}

} // namespace

QByteArray FakeLrclibPublish::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        // readFrom stores the keys in lower case, so only the name asked for is lowered; the first
        // match wins.
        if (key == name.toLower())
            return value;
    }
    return {};
}

FakeLrclibPublish::FakeLrclibPublish(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeLrclibPublish::accept);
}

FakeLrclibPublish::~FakeLrclibPublish() = default;

bool FakeLrclibPublish::listen()
{
    // Listening again does nothing. Port 0 lets the system choose a port, and base reads the
    // chosen one back.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl FakeLrclibPublish::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

QList<QByteArray> FakeLrclibPublish::paths() const
{
    QList<QByteArray> paths;
    for (const Request &request : m_requests)
        paths.append(request.method + ' ' + request.path);
    return paths;
}

QByteArray FakeLrclibPublish::reply(int status, const QByteArray &json)
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json;
}

QByteArray FakeLrclibPublish::incorrectToken()
{
    return reply(400, R"({"message":"The provided publish token is incorrect",)"
                      R"("name":"IncorrectPublishTokenError","statusCode":400})");
}

bool FakeLrclibPublish::proofHolds(const QByteArray &prefix, const QByteArray &nonce,
                                   const QByteArray &targetHex)
{
    // The digest, read as a big-endian number, must not exceed the target. The first smaller byte
    // passes, the first larger byte fails, and equal digests pass. A target that does not decode
    // to the digest's 32 bytes always fails.
    const QByteArray digest = QCryptographicHash::hash(prefix + nonce, QCryptographicHash::Sha256);
    const QByteArray target = QByteArray::fromHex(targetHex);
    if (target.size() != digest.size())
        return false;
    for (qsizetype i = 0; i < digest.size(); ++i) {
        const auto hashed = quint8(digest[i]);
        const auto wanted = quint8(target[i]);
        if (hashed > wanted)
            return false;
        if (hashed < wanted)
            break;
    }
    return true;
}

void FakeLrclibPublish::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Parented to the fake so that open sockets go with it; a disconnect deletes them earlier.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeLrclibPublish::readFrom(QTcpSocket *socket)
{
    // Saved back before any early return, so the next call continues from everything received so
    // far.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(kBufferProperty, buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // A connection is answered at most once; later data on it only grows the buffer.
    if (headerEnd < 0 || socket->property("answered").toBool())
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            length = value.toLongLong();
    }
    // Waits for the whole body that Content-Length announces; without that header the body is
    // empty.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("answered", true);
    m_requests.append(request);
    Q_EMIT requestReceived();
    // The request is recorded and signalled even when no answer is sent.
    if (m_silent || (m_silentToPublications && request.path == "/api/publish"))
        return;
    socket->write(answer(request));
    socket->disconnectFromHost();
}

QByteArray FakeLrclibPublish::answer(const Request &request)
{
    if (request.path == "/api/request-challenge" && request.method == "POST")
        return answerChallenge();
    if (request.path == "/api/publish" && request.method == "POST")
        return answerPublish(request);
    return reply(404, R"({"message":"Not found","name":"NotFound","statusCode":404})");
}

QByteArray FakeLrclibPublish::answerChallenge()
{
    // A set challenge reply overrides the normal answer, and no challenge is recorded.
    if (m_challengeReply)
        return *m_challengeReply;
    Challenge challenge;
    challenge.prefix = randomPrefix();
    // The n-th challenge takes the n-th configured target and every later one the last. When
    // m_forget is set, the challenge is born expired, so no publish can use it.
    challenge.target = m_targets.value(m_challenges.size(), m_targets.constLast());
    challenge.expired = m_forget;
    m_challenges.append(challenge);
    const QJsonObject json{{QStringLiteral("prefix"), QString::fromLatin1(challenge.prefix)},
                           {QStringLiteral("target"), QString::fromLatin1(challenge.target)}};
    return reply(200, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

QByteArray FakeLrclibPublish::answerPublish(const Request &request)
{
    if (!request.header("content-type").startsWith("application/json"))
        return reply(415, R"({"message":"Expected JSON","name":"UnsupportedMediaType",)"
                          R"("statusCode":415})");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // The three names must be JSON strings and the duration a JSON number.
    const bool complete = body.value(QLatin1String("trackName")).isString() &&
                          body.value(QLatin1String("artistName")).isString() &&
                          body.value(QLatin1String("albumName")).isString() &&
                          body.value(QLatin1String("duration")).isDouble();
    if (!complete)
        return reply(422, R"({"message":"Missing fields","name":"ValidationError",)"
                          R"("statusCode":422})");
    const QByteArray token = request.header("x-publish-token");
    const QList<QByteArray> parts = token.split(':');
    if (parts.size() == 2) {
        // Only an unused, unexpired challenge with the token's prefix is tried. A proof that fails
        // stops the loop, so the publish is refused.
        for (Challenge &challenge : m_challenges) {
            if (challenge.prefix != parts[0] || challenge.used || challenge.expired)
                continue;
            if (!proofHolds(parts[0], parts[1], challenge.target))
                break;
            challenge.used = true;
            m_goodTokens.append(token);
            // The challenge counts as used and the token as good even when the configured reply is
            // not a 201; only a 201 records the body.
            if (m_publishReply.startsWith("HTTP/1.1 201"))
                m_published.append(request.body);
            return m_publishReply;
        }
    }
    // Any token that is not exactly prefix:nonce, names no usable challenge, or fails its proof is
    // counted and refused with the incorrect-token error.
    ++m_refused;
    return incorrectToken();
}

} // namespace melvane::test
