#pragma once

#include "model/searchresult.h"
#include "model/searchstate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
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
    // The lyricsfile (YAML word timing) when there is one within lyricsfile::kMaxBytes.
    std::optional<QString> lyricsfile;
};

namespace lrclib {

// LRCLIB's rows are at most this many, numbered from 1.
inline constexpr int kApiMatchCount = 5;

// The lyrics of an instrumental track.
inline const QString kInstrumental = QStringLiteral("(instrumental)");

QUrl getAddress(const QUrl &base, const QString &artist, const QString &song,
                const TrackHints &hints);
QUrl searchAddress(const QUrl &base, const QString &artist, const QString &song);
// A search of LRCLIB's full text: "/api/search?q=artist title".
QUrl queryAddress(const QUrl &base, const QString &artist, const QString &song);

// The tracks of a reply: one object (get) or an array of them (search). No value when the
// reply is not such JSON.
std::optional<QList<LrclibTrack>> parseTracks(const QByteArray &json);

// What an error reply says of itself: "name: message", or empty.
QString errorText(const QByteArray &json);

// How long to wait before asking again after a 429 or 5xx: Retry-After when it says (seconds,
// or an HTTP date, counted from now), else baseMs doubled for each earlier retry.
qint64 retryDelayMs(const QByteArray &retryAfter, int retriesDone, int baseMs,
                    const QDateTime &now);

// Synced lyrics without their line and word stamps and tags, as plain lines in the order
// written, ended by CR LF; blank lines before and after the words dropped. Linear in the
// text's length, however many stamps a line holds.
QString withoutTimestamps(const QString &synced);

// The rows of the tracks that have lyrics, at most kApiMatchCount, in the server's order but
// those within a few seconds of seconds (when it is known) first. A row is rated High when its
// names are the song's, as given or tidied. A row keeps the synced lyrics and the lyricsfile as
// they came; a track whose only timed lyrics are its lyricsfile's gets synced lyrics made of
// them.
QList<FoundMatch> matches(const QList<LrclibTrack> &tracks, const QString &artist,
                          const QString &song, int seconds = 0);

// The longest a song may be, and what LRCLIB's duration is held to.
inline constexpr int kMaxSeconds = 24 * 60 * 60;

} // namespace lrclib

// How a query ended.
struct LrclibResult {
    enum class End { Found, NotFound, Failed } end = End::NotFound;
    QList<FoundMatch> matches;
    QString failure;
    // True when /api/get had no such track and the matches come from /api/search.
    bool fromSearch = false;
};

// Asks LRCLIB for one song, at most four requests: /api/get with the names as given; on a miss
// /api/get again with the names tidied (when tidying changes them), then /api/search with the
// tidied names, then /api/search?q= with both in one. It ends exactly once with finished;
// abort() ends it at once, as failed.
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
        // The longest one request may take, however lively: a reply dripping a byte now and
        // then must not hold a query for ever.
        int requestLimitMs = 60000;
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
    // The requests of a query, in the order they are made.
    enum class Step { Get, GetTidied, Search, Query, Done };

    void ask(const QUrl &address);
    void askAgain();
    // Moves on to the next request after a miss; false when there is none left.
    bool askNext();
    void onReplyFinished();
    void giveUpRequest(const QString &why);
    void end(LrclibResult result);

    QNetworkAccessManager &m_network;
    Request m_request;
    QString m_tidiedArtist;
    QString m_tidiedSong;
    // The reply stays the manager's: a manager that goes first takes its replies with it, and
    // m_reply is then null rather than a reply whose manager is gone.
    QPointer<QNetworkReply> m_reply;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_limitTimer = nullptr;
    QUrl m_address;
    Step m_step = Step::Get;
    int m_retriesDone = 0;
    QByteArray m_body;
    QString m_failure; // why the request in flight was given up by the query itself
    bool m_finished = false;
};

} // namespace melvane
