/*
 * Checks FakeLyricsSite over real loopback connections: a request split inside its end marker,
 * each kind of script as a client sees it, RST against FIN, routes chosen by exact path, refusing
 * new connections, a drip feed ended by destroying the site, and a GET from QNetworkAccessManager.
 * The Client helper keeps each read as its own chunk, so a test can count separate arrivals, and
 * it records errors and the close.
 */
#include "fakelyricssite.h"
#include "qtprinters.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>

// Readable failure messages for byte strings (found by argument-dependent lookup).
namespace melvane::test {
namespace {

// Upper bound for every wait; each wait ends as soon as its condition holds.
constexpr int kWaitMs = 2000;

// A plain client that keeps every chunk it reads and notes how the connection ended.
class Client final {
public:
    // The handlers use the socket as their context object; on disconnect, bytes still buffered are
    // taken before m_closed is set, so received() is complete once waitClosed succeeds.
    Client()
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket,
                         [this] { m_chunks.append(m_socket.readAll()); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket, [this] {
            if (m_socket.bytesAvailable() > 0)
                m_chunks.append(m_socket.readAll());
            m_closed = true;
        });
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_socket,
                         [this](QAbstractSocket::SocketError error) { m_errors.append(error); });
    }

    bool connectTo(quint16 port)
    {
        // A refused connection ends the wait through errorOccurred, leaving ConnectionRefusedError
        // in errors() and returning false.
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // Either outcome ends the wait; the state below says which one it was.
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [this] {
                return m_socket.state() == QAbstractSocket::ConnectedState || !m_errors.isEmpty();
            },
            kWaitMs);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const QByteArray &bytes)
    {
        // The flush sends the bytes now, so each send reaches the site as its own step, which the
        // split-request test needs.
        m_socket.write(bytes);
        m_socket.flush();
    }

    bool waitClosed()
    {
        return QTest::qWaitFor([this] { return m_closed; }, kWaitMs);
    }
    bool waitForBytes(qsizetype count)
    {
        return QTest::qWaitFor([&] { return received().size() >= count; }, kWaitMs);
    }
    bool waitForError()
    {
        return QTest::qWaitFor([this] { return !m_errors.isEmpty(); }, kWaitMs);
    }

    // The chunks joined in order; arrivals() counts the reads that made them.
    QByteArray received() const { return m_chunks.join(); }
    qsizetype arrivals() const { return m_chunks.size(); }
    bool closed() const { return m_closed; }
    QList<QAbstractSocket::SocketError> errors() const { return m_errors; }

private:
    QTcpSocket m_socket;
    QList<QByteArray> m_chunks;
    QList<QAbstractSocket::SocketError> m_errors;
    bool m_closed = false;
};

QByteArray getRequest(const QByteArray &path)
{
    // Ends with the blank line, so one send is a complete request.
    return "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
}

TEST(FakeLyricsSite, ReassemblesARequestSplitInsideItsEndMarker)
{
    FakeLyricsSite site;
    const QByteArray reply = "HTTP/1.0 200 OK\r\n\r\n<pre>Hey Jude, don't make it bad</pre>";
    site.setScript(SiteScript::whole(reply));
    ASSERT_TRUE(site.listen());
    QSignalSpy received(&site, &FakeLyricsSite::requestReceived);

    // This head stops short of the final "\r\n", so the end marker "\r\n\r\n" is split across the
    // two sends.
    const QByteArray head = "GET /lyrics/beatles/hey-jude HTTP/1.0\r\nUser-Agent: Melvane\r\n";
    Client client;
    ASSERT_TRUE(client.connectTo(site.port()));
    client.send(head);
    // Gives the site time to read the first part; a request recorded now would be counted too
    // early.
    QTest::qWait(30);
    EXPECT_TRUE(site.requests().isEmpty()) << "a request counted before its blank line arrived";

    // The bytes after the marker come in the same send and must be kept out of the recorded
    // request.
    client.send("\r\nbytes after the request are not part of it");
    ASSERT_TRUE(client.waitClosed());

    // The recorded request ends exactly at the marker: the head plus the "\r\n" that completed it.
    const QByteArray request = head + "\r\n";
    EXPECT_EQ(client.received(), reply);
    EXPECT_EQ(site.requests(), QList<QByteArray>{request});
    EXPECT_EQ(site.requestPaths(), QList<QByteArray>{"/lyrics/beatles/hey-jude"});
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toByteArray(), request);
    EXPECT_EQ(site.connectionCount(), 1);
    // The connection leaves the site's list only once finish runs, so this waits rather than
    // checks at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return site.openConnectionCount() == 0; }, kWaitMs));
}

TEST(FakeLyricsSite, PlaysTheScriptToTheClient)
{
    struct Case {
        const char *name;
        SiteScript script;
        QByteArray expected;
        bool closesByItself;
        // The 40 ms pauses in the pieces case keep the writes apart, so the client reads at least
        // two chunks.
        qsizetype atLeastArrivals; // pieces sent apart arrive apart
    };
    const QList<Case> cases = {
        {"whole reply", SiteScript::whole("<html>Yesterday</html>"), "<html>Yesterday</html>", true,
         1},
        {"reply in pieces",
         SiteScript::inPieces({"HTTP/1.0 200 OK\r\n", "\r\n", "<p>verse</p>"}, 40),
         "HTTP/1.0 200 OK\r\n\r\n<p>verse</p>", true, 2},
        {"close without data", SiteScript::closeWithoutData(), "", true, 0},
        {"http ok", SiteScript::httpOk("<p>hi</p>"),
         "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\n<p>hi</p>", true,
         1},
        {"silence", SiteScript::silence(), "", false, 0},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLyricsSite site;
        site.setScript(c.script);
        ASSERT_TRUE(site.listen());
        Client client;
        ASSERT_TRUE(client.connectTo(site.port()));
        client.send(getRequest("/song"));

        // A silent script never closes, so that case waits for the request and closes through
        // closeAll.
        if (c.closesByItself) {
            ASSERT_TRUE(client.waitClosed());
        } else {
            // The site settles what it does with a connection when the request is complete.
            ASSERT_TRUE(site.waitForRequests(1, kWaitMs));
            EXPECT_FALSE(client.closed());
            EXPECT_EQ(site.openConnectionCount(), 1);
            site.closeAll();
            ASSERT_TRUE(client.waitClosed()) << "closeAll() left the connection open";
        }
        EXPECT_EQ(client.received(), c.expected);
        EXPECT_GE(client.arrivals(), c.atLeastArrivals);
        EXPECT_EQ(site.requests(), QList<QByteArray>{getRequest("/song")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return site.openConnectionCount() == 0; }, kWaitMs));
    }
}

// QTcpSocket reports a reset exactly like an orderly close, so this uses a bare socket to
// tell RST from FIN.
TEST(FakeLyricsSite, ResetEndsWithRstWhereCloseEndsWithFin)
{
    struct Case {
        const char *name;
        SiteScript script;
        int expectedErrno;
    };
    const QList<Case> cases = {
        {"orderly close", SiteScript::closeWithoutData(), 0},
        {"reset", SiteScript::reset(), ECONNRESET},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLyricsSite site;
        site.setScript(c.script);
        ASSERT_TRUE(site.listen());

        // A bare socket, because recv's errno tells ECONNRESET apart from an orderly end, which
        // reads as 0 bytes.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        const auto closeFd = qScopeGuard([fd] { ::close(fd); });
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(site.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        const QByteArray request = getRequest("/song");
        ASSERT_EQ(::send(fd, request.constData(), request.size(), MSG_NOSIGNAL), request.size());

        // Polls without blocking: EAGAIN means nothing yet, 0 bytes means FIN and -1 with
        // ECONNRESET means RST. Neither script sends data, so a positive count fails the check
        // below.
        ssize_t got = -1;
        int error = 0;
        const bool ended = QTest::qWaitFor(
            [&] {
                char buffer[256];
                got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                error = got < 0 ? errno : 0;
                return got >= 0 || (error != EAGAIN && error != EWOULDBLOCK);
            },
            kWaitMs);
        ASSERT_TRUE(ended);
        EXPECT_EQ(got, c.expectedErrno == 0 ? 0 : -1) << "data arrived before the end";
        EXPECT_EQ(error, c.expectedErrno);
        EXPECT_EQ(site.requests().size(), 1);
    }
}

TEST(FakeLyricsSite, ChoosesTheScriptByExactPath)
{
    FakeLyricsSite site;
    site.setScript(SiteScript::whole("default"));
    site.setRoute("/a", SiteScript::whole("route a"));
    site.setRoute("/b", SiteScript::whole("route b"));
    ASSERT_TRUE(site.listen());

    struct Case {
        QByteArray path;
        QByteArray expected;
    };
    // "/a/" and "/a?x=1" fall to the default: routes match the whole path, with no trimming of a
    // slash or a query.
    const QList<Case> cases = {
        {"/a", "route a"},     {"/b", "route b"}, {"/a/", "default"},
        {"/a?x=1", "default"}, {"/", "default"},
    };
    QList<QByteArray> paths;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.constData());
        Client client;
        ASSERT_TRUE(client.connectTo(site.port()));
        client.send(getRequest(c.path));
        ASSERT_TRUE(client.waitClosed());
        EXPECT_EQ(client.received(), c.expected);
        paths.append(c.path);
    }
    EXPECT_EQ(site.requestPaths(), paths);
    // Every case uses its own connection, so the count equals the number of cases.
    EXPECT_EQ(site.connectionCount(), cases.size());
}

TEST(FakeLyricsSite, RefusesNewConnectionsAfterAcceptNothing)
{
    FakeLyricsSite site;
    // The earlier connection is silent, so it stays open across acceptNothing while the later one
    // is refused.
    site.setScript(SiteScript::silence());
    ASSERT_TRUE(site.listen());
    Client earlier;
    ASSERT_TRUE(earlier.connectTo(site.port()));
    earlier.send(getRequest("/song"));
    ASSERT_TRUE(site.waitForRequests(1, kWaitMs));

    site.acceptNothing();
    Client later;
    EXPECT_FALSE(later.connectTo(site.port()));
    EXPECT_EQ(later.errors(),
              QList<QAbstractSocket::SocketError>{QAbstractSocket::ConnectionRefusedError});
    EXPECT_EQ(site.connectionCount(), 1);
    EXPECT_EQ(site.openConnectionCount(), 1) << "acceptNothing() must leave open connections be";
    EXPECT_FALSE(earlier.closed());
}

TEST(FakeLyricsSite, DripFeedsUntilDestroyedThenClosesCleanly)
{
    QObject owner;
    // The site is deleted by hand while its repeating timer runs, which takes the destructor's
    // shutDown path.
    auto *site = new FakeLyricsSite(&owner);
    site->setScript(SiteScript::dripFeed("la ", 20));
    ASSERT_TRUE(site->listen());
    Client client;
    ASSERT_TRUE(client.connectTo(site->port()));
    client.send(getRequest("/song"));

    // 12 bytes are four copies of "la "; the check expects only whole copies to have arrived.
    ASSERT_TRUE(client.waitForBytes(12));
    const QByteArray soFar = client.received();
    EXPECT_EQ(soFar, QByteArray("la ").repeated(soFar.size() / 3));
    EXPECT_FALSE(client.closed());

    delete site;
    ASSERT_TRUE(client.waitClosed());
    const qsizetype atClose = client.received().size();
    // A timer outliving its connection would write again or touch freed memory here.
    QTest::qWait(60);
    EXPECT_EQ(client.received().size(), atClose);
    EXPECT_EQ(client.received().size() % 3, 0);
}

TEST(FakeLyricsSite, AnswersAnHttpGetFromQNetworkAccessManager)
{
    FakeLyricsSite site;
    site.setRoute("/song", SiteScript::httpOk("<p>Let it be</p>"));
    ASSERT_TRUE(site.listen());

    QNetworkAccessManager manager;
    // NoProxy keeps any system proxy off the loopback request.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = manager.get(
        QNetworkRequest(QUrl(QStringLiteral("http://%1/song").arg(site.hostWithPort()))));
    const auto dropReply = qScopeGuard([reply] { delete reply; });
    ASSERT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, kWaitMs));

    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->readAll(), QByteArray("<p>Let it be</p>"));
    ASSERT_EQ(site.requests().size(), 1);
    // The manager sends HTTP/1.1, while the site's HTTP/1.0 reply with Content-Length is still
    // read as complete.
    EXPECT_TRUE(site.requests().at(0).startsWith("GET /song HTTP/1.1\r\n"));
    EXPECT_TRUE(site.requests().at(0).endsWith("\r\n\r\n"));
    EXPECT_EQ(site.requestPaths(), QList<QByteArray>{"/song"});
}

} // namespace
} // namespace melvane::test
