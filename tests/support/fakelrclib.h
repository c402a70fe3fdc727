#pragma once

#include "fakelyricssite.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace melvane::test {

// LRCLIB on loopback: a fake site that answers its two endpoints for one artist and song, and
// 404 to everything else.
class FakeLrclib final {
public:
    bool listen()
    {
        m_site.setScript(reply(404, R"({"statusCode":404,"name":"TrackNotFound","message":"no"})"));
        return m_site.listen();
    }
    bool listenTls(const QSslConfiguration &configuration)
    {
        m_site.setScript(reply(404, "{}"));
        return m_site.listenTls(configuration);
    }

    QUrl base(const QString &scheme = QStringLiteral("http")) const
    {
        return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_site.port()));
    }

    // An answer with a status and a JSON body, as LRCLIB sends it.
    // headers: more header lines, each ended by CR LF ("Retry-After: 0\r\n").
    static SiteScript reply(int status, const QByteArray &json, const QByteArray &headers = {})
    {
        return SiteScript::whole("HTTP/1.1 " + QByteArray::number(status) +
                                 " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                 QByteArray::number(json.size()) + "\r\n" + headers +
                                 "Connection: close\r\n\r\n" + json);
    }

    // What /api/get and /api/search answer; the names are those of the song searched, written
    // as the requests carry them.
    void onGet(const QByteArray &query, SiteScript script)
    {
        m_site.setRoute("/api/get?" + query, std::move(script));
    }
    void onSearch(const QByteArray &query, SiteScript script)
    {
        m_site.setRoute("/api/search?" + query, std::move(script));
    }
    // Each request for the song gets the next answer; the last answers the rest.
    void onGet(const QByteArray &query, QList<SiteScript> scripts)
    {
        m_site.setRouteSequence("/api/get?" + query, std::move(scripts));
    }
    void answerEverything(SiteScript script) { m_site.setScript(std::move(script)); }

    FakeLyricsSite &site() { return m_site; }

private:
    FakeLyricsSite m_site;
};

} // namespace melvane::test
