#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

namespace melvane::test {

// What a fake site does with one connection once the request has fully arrived.
struct SiteScript {
    enum class Ending { Close, Silence, Reset, StayOpen };
    struct Piece {
        QByteArray bytes;
        int pauseMsBefore = 0;
    };
    QList<Piece> pieces;
    Ending ending = Ending::Close;
    // When > 0 the last piece is sent again every this many ms and the connection never closes.
    int repeatEveryMs = 0;
    // Nothing is sent until the site's releaseHeld().
    bool held = false;

    static SiteScript whole(QByteArray reply);
    // Every piece, the first included, waits pauseMs before it goes out.
    static SiteScript inPieces(QList<QByteArray> pieces, int pauseMs);
    static SiteScript silence();
    static SiteScript closeWithoutData();
    // Ends with a TCP reset (RST) instead of an orderly close.
    static SiteScript reset();
    // The first copy goes out at once, then one every everyMs.
    static SiteScript dripFeed(QByteArray piece, int everyMs);
    static SiteScript httpOk(QByteArray body);
    // This script, sent only once the test releases it.
    SiteScript heldBack() const;
};

// A lyrics site on 127.0.0.1 that records each request and answers it from a script.
// A request is complete once its header block ("\r\n\r\n") has arrived; anything the client
// sends after that on the same connection is read and dropped.
// Do not delete the site from a requestReceived handler: the signal comes from a socket's own
// readyRead, and the site deletes its sockets directly so clients see the close at once.
class FakeLyricsSite final : public QObject {
    Q_OBJECT
public:
    explicit FakeLyricsSite(QObject *parent = nullptr);
    ~FakeLyricsSite() override;

    bool listen();
    // Listens for TLS connections with the configuration's key and certificate instead.
    bool listenTls(const QSslConfiguration &configuration);
    quint16 port() const;
    QString hostWithPort() const;

    void setScript(SiteScript script);
    void setRoute(const QByteArray &path, SiteScript script);
    // The path's requests get these scripts in turn; the last one answers the rest.
    void setRouteSequence(const QByteArray &path, QList<SiteScript> scripts);
    // Asked first for every path; no value leaves the path to the routes and the script.
    using Responder = std::function<std::optional<SiteScript>(const QByteArray &path)>;
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void acceptNothing();

    QList<QByteArray> requests() const;
    QList<QByteArray> requestPaths() const;
    int connectionCount() const;
    int openConnectionCount() const;
    bool waitForRequests(int count, int timeoutMs = 5000);
    // Connections whose held script waits for releaseHeld().
    int heldCount() const;
    // Sends every held script now.
    void releaseHeld();

    void closeAll();

    // The second word of a request line ("GET /x HTTP/1.0" gives "/x"); empty if there is none.
    static QByteArray pathOf(const QByteArray &request);

Q_SIGNALS:
    void requestReceived(const QByteArray &request);

private:
    class Connection;

    void acceptPending();
    SiteScript scriptFor(const QByteArray &path);
    void forget(Connection *connection);

    QTcpServer *m_server = new QTcpServer(this);
    quint16 m_port = 0;
    SiteScript m_script = SiteScript::closeWithoutData();
    Responder m_responder;
    QHash<QByteArray, SiteScript> m_routes;
    QHash<QByteArray, QList<SiteScript>> m_sequences;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_paths;
    QList<Connection *> m_connections;
    int m_connectionCount = 0;
};

} // namespace melvane::test
