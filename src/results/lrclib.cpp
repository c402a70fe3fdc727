/*
 * Asks LRCLIB for lyrics and turns its replies into found rows. LrclibQuery sends one request at a
 * time through ask, guarded by an overall time limit and a size limit. onReplyFinished retries on
 * 429 and 5xx, moves on to the next step through askNext on 404 or no usable rows, and otherwise
 * ends. The steps go from the exact get (first with the given names, then with tidied ones when
 * they differ) to the field search and the free-text search. end emits finished at most once,
 * whether from a reply, a failure or abort.
 */
#include "lrclib.h"

#include "model/searchresult.h"
#include "model/songnames.h"
#include "player/lrc.h"
#include "results/lyricsfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace melvane {

namespace {

// As for the other sources: a longer reply is given up.
constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;
// What Qt may hold of a reply before the program has read it.
constexpr qint64 kReadAheadBytes = 256 * 1024;

QUrl endpoint(const QUrl &base, const QString &path, const QList<QPair<QString, QString>> &query)
{
    QUrl address = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString basePath = address.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    address.setPath(basePath + path);
    QByteArray text;
    for (const auto &[key, value] : query) {
        if (!text.isEmpty())
            text += '&';
        // Only values are percent-encoded; keys are fixed ASCII names and are taken as they are.
        text += key.toLatin1() + '=' + QUrl::toPercentEncoding(value);
    }
    address.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    return address;
}

std::optional<QString> lyricsField(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    // A missing, non-string or empty field counts as no lyrics of that kind.
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

LrclibTrack trackOf(const QJsonObject &object)
{
    LrclibTrack track;
    track.trackName = object.value(QLatin1String("trackName")).toString();
    track.artistName = object.value(QLatin1String("artistName")).toString();
    track.albumName = object.value(QLatin1String("albumName")).toString();
    // A missing or non-numeric duration reads as 0, which later counts as an unknown length.
    track.duration = object.value(QLatin1String("duration")).toDouble();
    track.instrumental = object.value(QLatin1String("instrumental")).toBool();
    track.plainLyrics = lyricsField(object, QLatin1String("plainLyrics"));
    track.syncedLyrics = lyricsField(object, QLatin1String("syncedLyrics"));
    // One too large to read is not kept either: it would only fill the cache.
    track.lyricsfile = lyricsField(object, QLatin1String("lyricsfile"));
    if (track.lyricsfile && track.lyricsfile->size() > lyricsfile::kMaxBytes)
        track.lyricsfile.reset();
    return track;
}

// LRCLIB's duration in whole seconds, held to a day: no song lasts longer, and a longer length
// (1e18 from a server) would wrap as whole seconds.
int secondsOf(double duration)
{
    if (!std::isfinite(duration))
        return 0;
    // Rounded to the nearest second after the clamp: 215.6 gives 216, a negative length gives 0.
    return int(std::lround(std::clamp(duration, 0.0, double(lrclib::kMaxSeconds))));
}

// Lines ended by CR LF, as every source's lyrics are shown and stored.
QString withCrLf(QString text)
{
    // CR LF and lone CR first become LF, so the last step makes one CR LF per break: "a\r\nb\rc"
    // becomes "a\r\nb\r\nc", not "a\r\r\nb...".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

namespace lrclib {

QUrl getAddress(const QUrl &base, const QString &artist, const QString &song,
                const TrackHints &hints)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("artist_name"), artist},
                                         {QStringLiteral("track_name"), song}};
    // Album and duration are sent only when known, so an empty album or a length of 0 does not
    // narrow the lookup.
    if (!hints.album.isEmpty())
        query.append({QStringLiteral("album_name"), hints.album});
    if (hints.seconds > 0)
        query.append({QStringLiteral("duration"), QString::number(hints.seconds)});
    return endpoint(base, QStringLiteral("/api/get"), query);
}

QUrl searchAddress(const QUrl &base, const QString &artist, const QString &song)
{
    return endpoint(
        base, QStringLiteral("/api/search"),
        {{QStringLiteral("artist_name"), artist}, {QStringLiteral("track_name"), song}});
}

QUrl queryAddress(const QUrl &base, const QString &artist, const QString &song)
{
    return endpoint(base, QStringLiteral("/api/search"),
                    {{QStringLiteral("q"), artist + QLatin1Char(' ') + song}});
}

std::optional<QList<LrclibTrack>> parseTracks(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QList<LrclibTrack> tracks;
    // A single object is the get endpoint's one track; an array is a search's list, in which
    // non-object entries are skipped.
    if (document.isObject()) {
        tracks.append(trackOf(document.object()));
        return tracks;
    }
    // Valid JSON that is neither object nor array counts as unreadable, like a parse error.
    if (!document.isArray())
        return std::nullopt;
    for (const QJsonValue &value : document.array()) {
        if (value.isObject())
            tracks.append(trackOf(value.toObject()));
    }
    return tracks;
}

QString errorText(const QByteArray &json)
{
    // A body that is not a JSON object gives empty name and message, so an empty text.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QString name = object.value(QLatin1String("name")).toString();
    const QString message = object.value(QLatin1String("message")).toString();
    // With one of the two missing, the other is returned alone without ": ".
    if (name.isEmpty() || message.isEmpty())
        return name + message;
    return name + QStringLiteral(": ") + message;
}

qint64 retryDelayMs(const QByteArray &retryAfter, int retriesDone, int baseMs, const QDateTime &now)
{
    // Longer waits are cut to the longest wait anyway; in milliseconds, the seconds a server
    // may name would overflow.
    constexpr qint64 kLongestRetryAfterSeconds = 24 * 60 * 60;
    const QByteArray said = retryAfter.trimmed();
    bool isNumber = false;
    const qint64 seconds = said.toLongLong(&isNumber);
    // A number of seconds wins, capped at a day: "120" gives 120000 ms. A negative number falls
    // through to the date and back-off readings.
    if (isNumber && seconds >= 0)
        return std::min(seconds, kLongestRetryAfterSeconds) * 1000;
    // Digits too many for a number still say "wait long".
    if (!said.isEmpty() &&
        std::all_of(said.begin(), said.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return kLongestRetryAfterSeconds * 1000;
    if (!said.isEmpty()) {
        // An HTTP date is always in GMT, which Qt's RFC 2822 reading does not take.
        QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(said),
                                               QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        // Marked UTC after reading, so the difference to now is taken against GMT as the header
        // means.
        at.setTimeSpec(Qt::UTC);
        if (at.isValid())
            return std::max<qint64>(0, now.msecsTo(at));
    }
    // No usable header: the base doubles per retry done, capped at 20 doublings; base 1000 with 3
    // retries done gives 8000 ms.
    return qint64(baseMs) << std::min(retriesDone, 20);
}

QString withoutTimestamps(const QString &synced)
{
    QStringList lines = lrc::plainLines(synced);
    // Blank lines at either end are dropped, as a plain reply would not carry them.
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

// Synced lyrics made of a lyricsfile's lines, for a track that gave no others; empty when it
// has none.
QString syncedOf(const QString &text)
{
    const std::optional<LrcDocument> document = lyricsfile::read(text);
    if (!document || document->lines.isEmpty())
        return {};
    lrc::Header header;
    header.offsetMs = document->offsetMs;
    // The lyricsfile's offset goes into the header so the written lines keep their timing.
    return QString::fromUtf8(lrc::write(header, *document)).trimmed();
}

QList<FoundMatch> matches(const QList<LrclibTrack> &tracks, const QString &artist,
                          const QString &song, int seconds)
{
    using namespace songnames;
    const QString wantedArtist = comparable(artist);
    const QString wantedSong = comparable(song);
    const QString tidiedArtist = comparable(tidyArtist(artist));
    const QString tidiedSong = comparable(tidyTitle(song));
    QList<FoundMatch> rows;
    for (const LrclibTrack &track : tracks) {
        FoundMatch match;
        QString synced = track.syncedLyrics.value_or(QString());
        // A lyricsfile is turned into synced lyrics only when the track gave none itself and is
        // not instrumental.
        if (synced.isEmpty() && track.lyricsfile && !track.instrumental)
            synced = syncedOf(*track.lyricsfile);
        // Instrumental tracks show the instrumental mark; otherwise plain lyrics are preferred
        // over those stripped from synced ones.
        if (track.instrumental)
            match.lyrics = kInstrumental;
        else if (track.plainLyrics)
            match.lyrics = withCrLf(*track.plainLyrics);
        else if (!synced.isEmpty())
            match.lyrics = withoutTimestamps(synced);
        // A track with no lyrics of any kind gives no row.
        if (match.lyrics.isEmpty())
            continue;
        // An instrumental row carries neither synced lyrics nor a lyricsfile.
        if (!track.instrumental) {
            match.synced = synced;
            match.lyricsfile = track.lyricsfile.value_or(QString());
        }
        match.artist = track.artistName;
        match.song = track.trackName;
        match.album = track.albumName;
        match.seconds = secondsOf(track.duration);
        const QString rowArtist = comparable(track.artistName);
        const QString rowSong = comparable(track.trackName);
        // High relevancy needs both names to agree, either as asked or both as tidied; a mix of
        // one asked and one tidied name does not count.
        const bool named = (rowArtist == wantedArtist && rowSong == wantedSong) ||
                           (rowArtist == tidiedArtist && rowSong == tidiedSong);
        match.relevancy = named ? kRelevancyHigh : kRelevancyMedium;
        rows.append(match);
    }
    // The player's own length tells one recording from another of the same name.
    if (seconds > 0)
        std::stable_partition(rows.begin(), rows.end(), [seconds](const FoundMatch &row) {
            // The partition keeps the order inside each group, so rows of an agreeing length move
            // to the front in LRLIB's order, and the cut below drops from the rest first.
            return row.seconds > 0 && lengthsAgree(row.seconds, seconds);
        });
    if (rows.size() > kApiMatchCount)
        rows.resize(kApiMatchCount);
    return rows;
}

} // namespace lrclib

LrclibQuery::LrclibQuery(QNetworkAccessManager &network, Request request, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_request(std::move(request))
    , m_tidiedArtist(songnames::tidyArtist(m_request.artist))
    , m_tidiedSong(songnames::tidyTitle(m_request.song))
    , m_limitTimer(new QTimer(this))
{
    m_limitTimer->setSingleShot(true);
    // The limit is restarted by each ask, so it bounds every request on its own, not the query as
    // a whole.
    m_limitTimer->setInterval(m_request.requestLimitMs);
    connect(m_limitTimer, &QTimer::timeout, this,
            [this] { giveUpRequest(QStringLiteral("not done within the time limit")); });
    ask(lrclib::getAddress(m_request.base, m_request.artist, m_request.song, m_request.hints));
}

LrclibQuery::~LrclibQuery()
{
    if (m_reply) {
        // Disconnected before abort, so the finished that abort brings cannot run onReplyFinished
        // on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void LrclibQuery::ask(const QUrl &address)
{
    m_address = address;
    if (m_reply) {
        // The earlier reply is only let go, not aborted: ask is reached after it finished, from
        // askNext or a retry.
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
    // Body and failure belong to one request; a retry or a next step starts them fresh.
    m_body.clear();
    m_failure.clear();
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_request.userAgent);
    request.setRawHeader("Accept", "application/json");
    // Qt would name the machine's language here; every user sends the same.
    request.setRawHeader("Accept-Language", "en");
    // Manual for both: Qt neither sends stored cookies with these requests nor keeps the ones they
    // bring.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    // Qt aborts a transfer that stays idle this long; onReplyFinished reports that as "timed out".
    request.setTransferTimeout(m_request.inactivityMs);
    m_reply = m_network.get(request);
    // Qt reads ahead of the program without a bound: a huge reply would be held in memory whole
    // before it could be refused.
    m_reply->setReadBufferSize(kReadAheadBytes);
    m_limitTimer->start();
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        bool known = false;
        const qint64 length =
            m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A reply that announces its length is refused before any of its body is read.
        if (known && length > kMaxReplyBytes)
            giveUpRequest(QStringLiteral("reply over 16 MiB"));
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        // Refused before it is taken in, so the body never grows past the limit.
        if (m_reply->bytesAvailable() > kMaxReplyBytes - m_body.size())
            return giveUpRequest(QStringLiteral("reply over 16 MiB"));
        m_body += m_reply->readAll();
    });
    connect(m_reply, &QNetworkReply::finished, this, &LrclibQuery::onReplyFinished);
}

void LrclibQuery::giveUpRequest(const QString &why)
{
    // Only the first reason is kept, and without a reply there is nothing to give up.
    if (!m_reply || !m_failure.isEmpty())
        return;
    m_failure = why;
    m_body.clear();
    // The reply's finished follows at once and ends the query with the reason.
    m_reply->abort();
}

bool LrclibQuery::askNext()
{
    using namespace lrclib;
    const bool tidied = m_tidiedArtist != m_request.artist || m_tidiedSong != m_request.song;
    switch (m_step) {
    case Step::Get:
        // The tidied get is asked only when tidying changed the artist or the title; otherwise the
        // search comes straight after the first get.
        if (tidied) {
            m_step = Step::GetTidied;
            TrackHints hints = m_request.hints;
            // The album is tidied like a title for the tidied get, while the length hint stays.
            hints.album = songnames::tidyTitle(hints.album);
            ask(getAddress(m_request.base, m_tidiedArtist, m_tidiedSong, hints));
            return true;
        }
        [[fallthrough]];
    case Step::GetTidied:
        // Both searches use the tidied names.
        m_step = Step::Search;
        ask(searchAddress(m_request.base, m_tidiedArtist, m_tidiedSong));
        return true;
    case Step::Search:
        m_step = Step::Query;
        ask(queryAddress(m_request.base, m_tidiedArtist, m_tidiedSong));
        return true;
    case Step::Query:
    case Step::Done:
        // Out of steps: false tells the caller to end as not found.
        m_step = Step::Done;
        return false;
    }
    return false;
}

void LrclibQuery::onReplyFinished()
{
    using End = LrclibResult::End;
    m_limitTimer->stop();
    if (!m_failure.isEmpty())
        return end({End::Failed, {}, m_failure});
    // A reply Qt aborted (its transfer time-out) is closed: reading it would only complain.
    if (m_reply->isOpen()) {
        if (m_reply->bytesAvailable() > kMaxReplyBytes - m_body.size())
            return end({End::Failed, {}, QStringLiteral("reply over 16 MiB")});
        m_body += m_reply->readAll();
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = m_reply->error();
    // Network, proxy and TLS errors come before the content errors that a status brings.
    const bool networkFailed =
        error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (status == 0 || networkFailed) {
        // A cancel that this class did not ask for comes from Qt's transfer time-out, hence "timed
        // out".
        const QString why = error == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("timed out")
                            : error == QNetworkReply::SslHandshakeFailedError
                                ? QStringLiteral("TLS: ") + m_reply->errorString()
                                : m_reply->errorString();
        return end({End::Failed, {}, why});
    }
    // 429 and server errors are asked again after a wait, as long as retries are left; the wait is
    // capped by maxWaitMs.
    if ((status == 429 || status >= 500) && m_retriesDone < m_request.retries) {
        const qint64 wait = std::min<qint64>(
            lrclib::retryDelayMs(m_reply->rawHeader("Retry-After"), m_retriesDone,
                                 m_request.backoffBaseMs, QDateTime::currentDateTimeUtc()),
            m_request.maxWaitMs);
        ++m_retriesDone;
        // The retry timer is made on the first retry and reused by later ones.
        if (!m_retryTimer) {
            m_retryTimer = new QTimer(this);
            m_retryTimer->setSingleShot(true);
            connect(m_retryTimer, &QTimer::timeout, this, &LrclibQuery::askAgain);
        }
        m_retryTimer->start(int(wait));
        Q_EMIT waiting(wait);
        return;
    }
    // Taken from the step that produced this reply, before askNext moves it on.
    const bool searched = m_step == Step::Search || m_step == Step::Query;
    if (status == 404) {
        // A 404 moves on to the next step; only when none is left does the query end as not found.
        if (!askNext())
            end({End::NotFound, {}, {}, searched});
        return;
    }
    if (status != 200) {
        QString why = QStringLiteral("HTTP %1").arg(status);
        // The server's own error text, when it gives one, is added in brackets after the status.
        if (const QString text = lrclib::errorText(m_body); !text.isEmpty())
            why += QStringLiteral(" (") + text + u')';
        return end({End::Failed, {}, why});
    }
    const std::optional<QList<LrclibTrack>> tracks = lrclib::parseTracks(m_body);
    if (!tracks)
        return end({End::Failed, {}, QStringLiteral("unreadable reply")});
    QList<FoundMatch> rows =
        lrclib::matches(*tracks, m_request.artist, m_request.song, m_request.hints.seconds);
    // Lyrics-less tracks give no rows, so a reply with tracks but no lyrics also moves on to the
    // next step.
    if (rows.isEmpty()) {
        if (!askNext())
            end({End::NotFound, {}, {}, searched});
        return;
    }
    end({End::Found, std::move(rows), {}, searched});
}

bool LrclibQuery::isWaiting() const
{
    return !m_finished && m_retryTimer && m_retryTimer->isActive();
}

void LrclibQuery::askAgain()
{
    // The same address is asked again at the same step; a query already ended asks nothing.
    if (!m_finished)
        ask(m_address);
}

void LrclibQuery::abort()
{
    // Ending first emits finished with "stopped"; the reply is then disconnected before its abort,
    // so its finished cannot end the query a second time.
    end({LrclibResult::End::Failed, {}, QStringLiteral("stopped")});
    if (m_retryTimer)
        m_retryTimer->stop();
    m_limitTimer->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void LrclibQuery::end(LrclibResult result)
{
    // end can be reached from a reply, a failure and abort; the guard lets finished come once
    // only.
    if (m_finished)
        return;
    m_finished = true;
    m_limitTimer->stop();
    Q_EMIT finished(result);
}

} // namespace melvane
