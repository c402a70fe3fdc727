#pragma once

#include "fakelyricssite.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>

namespace melvane::test {

// One track a fake LRCLIB knows.
struct CatalogueTrack {
    QString artist;
    QString title;
    QString album;
    int seconds = 0;
    QString plain;
    QString synced;
    bool instrumental = false; // then it has no lyrics
};

// LRCLIB on loopback: a fake site that answers its two endpoints for one artist and song, and
// 404 to everything else.
class FakeLrclib final {
public:
    // From now on answers as LRCLIB does for the tracks it knows, by their clean names only:
    // /api/get takes an artist and a title equal but for case (and a duration within 2 s when
    // one is given); /api/search takes every word of track_name and artist_name, or of q,
    // found in the track's names. Everything else is a 404 or an empty list.
    void knowTracks(QList<CatalogueTrack> tracks)
    {
        m_site.setResponder([tracks](const QByteArray &path) -> std::optional<SiteScript> {
            const QUrl url(QString::fromLatin1("http://x") + QString::fromLatin1(path));
            const QUrlQuery query(url);
            auto value = [&query](const char *key) {
                return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
            };
            auto hasWords = [](const QString &text, const QString &words) {
                for (const QString &word : words.toLower().split(u' ', Qt::SkipEmptyParts)) {
                    if (!text.toLower().contains(word))
                        return false;
                }
                return true;
            };
            QJsonArray found;
            for (const CatalogueTrack &track : tracks) {
                bool match = false;
                if (url.path() == QLatin1String("/api/get")) {
                    const int duration = value("duration").toInt();
                    match = track.artist.compare(value("artist_name"), Qt::CaseInsensitive) == 0 &&
                            track.title.compare(value("track_name"), Qt::CaseInsensitive) == 0 &&
                            (duration == 0 || std::abs(duration - track.seconds) <= 2);
                } else if (url.path() == QLatin1String("/api/search")) {
                    match = query.hasQueryItem(QStringLiteral("q"))
                                ? hasWords(track.artist + u' ' + track.title, value("q"))
                                : hasWords(track.title, value("track_name")) &&
                                      hasWords(track.artist, value("artist_name"));
                }
                if (match)
                    found.append(QJsonObject{
                        {QStringLiteral("trackName"), track.title},
                        {QStringLiteral("artistName"), track.artist},
                        {QStringLiteral("albumName"), track.album},
                        {QStringLiteral("duration"), track.seconds},
                        {QStringLiteral("instrumental"), track.instrumental},
                        {QStringLiteral("plainLyrics"),
                         track.instrumental ? QJsonValue() : QJsonValue(track.plain)},
                        {QStringLiteral("syncedLyrics"),
                         track.instrumental ? QJsonValue() : QJsonValue(track.synced)}});
            }
            if (url.path() == QLatin1String("/api/search"))
                return reply(200, QJsonDocument(found).toJson(QJsonDocument::Compact));
            if (found.isEmpty())
                return reply(404, R"({"statusCode":404,"name":"TrackNotFound","message":"no"})");
            return reply(200, QJsonDocument(found.first().toObject()).toJson());
        });
    }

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
