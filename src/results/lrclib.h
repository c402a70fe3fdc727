#pragma once

#include "model/searchstate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace melvane {

// One track as LRCLIB describes it; either lyrics field may be missing.
struct LrclibTrack {
    QString trackName;
    QString artistName;
    QString albumName;
    double duration = 0;
    bool instrumental = false;
    std::optional<QString> plainLyrics;
    std::optional<QString> syncedLyrics;
};

namespace lrclib {

// The lyrics of an instrumental track.
inline const QString kInstrumental = QStringLiteral("(instrumental)");

QUrl getAddress(const QUrl &base, const QString &artist, const QString &song,
                const TrackHints &hints);
QUrl searchAddress(const QUrl &base, const QString &artist, const QString &song);

// The tracks of a reply: one object (get) or an array of them (search). No value when the
// reply is not such JSON.
std::optional<QList<LrclibTrack>> parseTracks(const QByteArray &json);

// What an error reply says of itself: "name: message", or empty.
QString errorText(const QByteArray &json);

// A name as LRCLIB's results are compared: lower case, without punctuation or spaces.
QString comparable(const QString &name);

// The same song to LRCLIB: artists and titles equal once made comparable.
bool sameSong(const QString &artist, const QString &song, const QString &otherArtist,
              const QString &otherSong);

// How long to wait before asking again after a 429 or 5xx: Retry-After when it says (seconds,
// or an HTTP date, counted from now), else baseMs doubled for each earlier retry.
qint64 retryDelayMs(const QByteArray &retryAfter, int retriesDone, int baseMs,
                    const QDateTime &now);

// Synced lyrics without their time stamps and tags, as plain lines.
QString withoutTimestamps(const QString &synced);

// The rows of the tracks that have lyrics, at most kApiMatchCount, in the server's order.
QList<ApiMatch> matches(const QList<LrclibTrack> &tracks, const QString &artist,
                        const QString &song);

} // namespace lrclib

// How a query ended.
struct LrclibResult {
    enum class End { Found, NotFound, Failed } end = End::NotFound;
    QList<ApiMatch> matches;
    QString failure;
    // True when /api/get had no such track and the matches come from /api/search.
    bool fromSearch = false;
};

// Asks LRCLIB for one song: /api/get, then /api/search when get has no such track. It ends
// exactly once with finished; abort() ends it at once, as failed.
class LrclibQuery final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl base;
        QString artist;
        QString song;
        TrackHints hints;
        QString userAgent;
        int inactivityMs = 15000;
        // How often a 429 or 5xx answer is asked again, after a wait (see retryDelayMs); a
        // wait is never longer than maxWaitMs.
        int retries = 0;
        int backoffBaseMs = 1000;
        int maxWaitMs = 120000;
    };

    LrclibQuery(QNetworkAccessManager &network, Request request, QObject *parent = nullptr);
    ~LrclibQuery() override;

    void abort();
    // True while the query waits to ask again after a 429 or 5xx, with nothing in flight.
    bool isWaiting() const;

Q_SIGNALS:
    void finished(const LrclibResult &result);
    // The server asked for a pause: the query asks again in ms.
    void waiting(qint64 ms);

private:
    void ask(const QUrl &address);
    void askAgain();
    void onReplyFinished();
    void end(LrclibResult result);

    QNetworkAccessManager &m_network;
    Request m_request;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_retryTimer = nullptr;
    QUrl m_address;
    int m_retriesDone = 0;
    QByteArray m_body;
    bool m_searched = false;
    bool m_tooLarge = false;
    bool m_finished = false;
};

} // namespace melvane
