/*
 * Publishes lyrics to LRCLIB behind a proof of work. The free functions build the addresses, read
 * the challenge, and turn an LRC document into the body and token that go out. ProofOfWork hashes
 * the challenge's prefix followed by a decimal nonce with libcrypto's SHA-256 until a digest is
 * not above the target. PublishJob drives the exchange: askChallenge posts to request-challenge,
 * onReplyFinished hands a 200 to onChallenge, which starts the slice timer; solveSlice then posts
 * the lyrics with the token. The lifetime timer swaps an unsolved challenge for a new one, and end
 * stops both timers, drops the reply and emits finished once.
 */
#include "lrclibpublish.h"

#include "results/lrclib.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace melvane {

namespace {

// A challenge or an error is a few dozen bytes; anything much longer is not LRCLIB speaking.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
// A prefix is 32 letters and digits today; a longer one is not taken into a header.
constexpr qsizetype kMaxPrefixBytes = 256;
// Tries between two looks at the clock: well under a millisecond.
constexpr quint64 kTriesPerCall = 2048;
// HTTP's Created status, the only answer to a publish that counts as published.
constexpr int kCreated = 201;

QUrl endpoint(const QUrl &base, const QString &path)
{
    QUrl address = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString basePath = address.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    address.setPath(basePath + path);
    return address;
}

// Serialises a one-element array and strips its brackets: a"b becomes ["a\"b"], then "a\"b" with
// its quotes, as compact UTF-8.
QByteArray jsonString(const QString &text)
{
    // Qt's own writer escapes what JSON needs escaped; the brackets of the array go.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// -1 for anything that is not a hex digit, which parseChallenge takes as a refusal.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace lrclibpublish {

QUrl challengeAddress(const QUrl &base)
{
    return endpoint(base, QStringLiteral("/api/request-challenge"));
}

QUrl publishAddress(const QUrl &base)
{
    return endpoint(base, QStringLiteral("/api/publish"));
}

// A reply that is not a JSON object reads as an empty object, so both values are missing and it is
// refused as unreadable.
std::optional<PublishChallenge> parseChallenge(const QByteArray &json, QString *why)
{
    auto refuse = [why](const QString &reason) -> std::optional<PublishChallenge> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QJsonValue prefixValue = object.value(QLatin1String("prefix"));
    const QJsonValue targetValue = object.value(QLatin1String("target"));
    if (!prefixValue.isString() || !targetValue.isString())
        return refuse(QStringLiteral("the challenge is unreadable"));
    const QString prefix = prefixValue.toString();
    const bool prefixFits = !prefix.isEmpty() && prefix.size() <= kMaxPrefixBytes &&
                            std::all_of(prefix.begin(), prefix.end(), [](QChar c) {
                                // Printable ASCII from '!' to '~' only; ':' is barred because the
                                // token puts it between the prefix and the nonce.
                                return c.unicode() > 32 && c.unicode() < 127 && c != u':';
                            });
    if (!prefixFits)
        return refuse(QStringLiteral("the challenge's prefix is not one LRCLIB sets"));
    // A character outside Latin-1 becomes '?', which hexDigit then rejects.
    const QByteArray hex = targetValue.toString().toLatin1();
    if (hex.size() != kTargetBytes * 2)
        return refuse(QStringLiteral("the challenge's target is not 64 hex digits"));
    QByteArray target(kTargetBytes, '\0');
    for (int i = 0; i < kTargetBytes; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return refuse(QStringLiteral("the challenge's target is not 64 hex digits"));
        // Each pair of digits is one byte, high digit first: "FF" gives 255.
        target[i] = char(high * 16 + low);
    }
    // The ASCII check above makes this Latin-1 conversion exact.
    return PublishChallenge{prefix.toLatin1(), target};
}

QByteArray body(const PublishLyrics &lyrics)
{
    // Written by hand so that the fields keep this order; the duration goes out as a whole number.
    return "{\"trackName\":" + jsonString(lyrics.trackName) +
           ",\"artistName\":" + jsonString(lyrics.artistName) +
           ",\"albumName\":" + jsonString(lyrics.albumName) +
           ",\"duration\":" + QByteArray::number(lyrics.durationSeconds) +
           ",\"plainLyrics\":" + jsonString(lyrics.plainLyrics) +
           ",\"syncedLyrics\":" + jsonString(lyrics.syncedLyrics) + '}';
}

QByteArray token(const PublishChallenge &challenge, quint64 nonce)
{
    // Prefix "abc" with nonce 42 gives "abc:42".
    return challenge.prefix + ':' + QByteArray::number(nonce);
}

// A double keeps only the leading bytes, so the sum of byte times 2^-8(i+1) plus 2^-256 stands for
// (target + 1) / 2^256. For kUsualTarget, whose leading bytes are 00 00 00 FF, the chance is about
// 255 / 2^32, so about 16.8 million tries are expected. A shorter target counts only the bytes it
// has.
double expectedTries(const QByteArray &target)
{
    // The chance of one try is (target + 1) / 2^256; the first bytes decide it.
    double chance = std::ldexp(1.0, -8 * kTargetBytes);
    for (int i = 0; i < std::min<qsizetype>(target.size(), kTargetBytes); ++i)
        chance += std::ldexp(double(quint8(target[i])), -8 * (i + 1));
    return 1.0 / chance;
}

QString syncedText(const LrcDocument &document)
{
    // Joined with LF, so the last line has no line end.
    return lrc::timedLines(document, document.offsetMs).join(u'\n');
}

QString plainText(const LrcDocument &document)
{
    QStringList lines;
    // An empty line is skipped while the list is empty or already ends in one: this drops leading
    // blanks and folds runs into one. "", "a", "", "", "b", "" gives "a", "", "b" before the
    // trailing blank is removed below.
    auto add = [&lines](const QString &text) {
        if (text.isEmpty() && (lines.isEmpty() || lines.constLast().isEmpty()))
            return;
        lines.append(text);
    };
    for (const LrcLine &line : document.lines) {
        add(line.text);
        for (const LrcCompanion &companion : line.companions)
            add(companion.text);
    }
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

// The hours group is tried first, so "1:02:03" is 3723 seconds and not 62 seconds with a fraction.
// Minutes are held below 60 only when hours are given, so "75:30" is 4530. Only the fraction's
// first digit rounds: "3:21.50" is 202 and "3:21.4" is 201. Out-of-range seconds give 0.
int lengthSeconds(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(\\d{1,2}):)?(\\d{1,3}):(\\d{1,2})(?:[.:](\\d{1,3}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).toInt();
    if (seconds >= 60 || (match.capturedLength(1) > 0 && minutes >= 60))
        return 0;
    const QString fraction = match.captured(4);
    const bool roundsUp = !fraction.isEmpty() && fraction.at(0) >= u'5';
    return (hours * 60 + minutes) * 60 + seconds + (roundsUp ? 1 : 0);
}

std::optional<PublishLyrics> fromLrc(QStringView text, QString *why)
{
    const LrcDocument document = lrc::parse(text);
    PublishLyrics lyrics;
    lyrics.artistName = document.tag(QStringLiteral("ar"));
    lyrics.trackName = document.tag(QStringLiteral("ti"));
    lyrics.albumName = document.tag(QStringLiteral("al"));
    lyrics.durationSeconds = lengthSeconds(document.tag(QStringLiteral("length")));
    // Every missing name is gathered, so one reason reports all of them together.
    QStringList missing;
    if (lyrics.artistName.isEmpty())
        missing << QStringLiteral("no artist ([ar:])");
    if (lyrics.trackName.isEmpty())
        missing << QStringLiteral("no title ([ti:])");
    if (lyrics.durationSeconds <= 0)
        missing << QStringLiteral("no length ([length:])");
    QString reason;
    if (!missing.isEmpty()) {
        reason = QStringLiteral("has ") + missing.join(QStringLiteral(", ")) +
                 QStringLiteral("; LRCLIB needs the artist, the title and the length");
    } else if (!document.untimed.isEmpty()) {
        reason = document.untimed.size() == 1
                     ? QStringLiteral("has a line without a time stamp: %1")
                           .arg(document.untimed.first())
                     : QStringLiteral("has %1 lines without a time stamp, the first: %2")
                           .arg(document.untimed.size())
                           .arg(document.untimed.first());
    }
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return std::nullopt;
    }
    // Both are built from the same document, so an empty plain text means no line carried words.
    lyrics.syncedLyrics = syncedText(document);
    lyrics.plainLyrics = plainText(document);
    // Stamps with no words at all are no lyrics: the song is an instrumental.
    if (lyrics.plainLyrics.isEmpty())
        lyrics.syncedLyrics.clear();
    return lyrics;
}

// The instrumental case shows both lyrics as "(empty)" rather than blank sections.
QString shownText(const QUrl &base, const PublishLyrics &lyrics)
{
    QString text = QStringLiteral("To: ") + publishAddress(base).toString() +
                   QStringLiteral("\n\ntrackName: ") + lyrics.trackName +
                   QStringLiteral("\nartistName: ") + lyrics.artistName +
                   QStringLiteral("\nalbumName: ") + lyrics.albumName +
                   QStringLiteral("\nduration: ") + QString::number(lyrics.durationSeconds);
    if (lyrics.isInstrumental())
        return text + QStringLiteral("\nplainLyrics: (empty)\nsyncedLyrics: (empty)\n\nBoth "
                                     "empty: LRCLIB marks the song as an instrumental.");
    return text + QStringLiteral("\n\nsyncedLyrics:\n") + lyrics.syncedLyrics +
           QStringLiteral("\n\nplainLyrics:\n") + lyrics.plainLyrics;
}

} // namespace lrclibpublish

// Valid only when both digest contexts exist, the target is 32 bytes, and the prefix was hashed
// into m_prefixState. If any of this fails, the object stays inert and tryNext finds nothing.
ProofOfWork::ProofOfWork(PublishChallenge challenge)
    : m_challenge(std::move(challenge))
    , m_prefixState(EVP_MD_CTX_new())
    , m_try(EVP_MD_CTX_new())
{
    m_valid = m_prefixState && m_try && m_challenge.target.size() == lrclibpublish::kTargetBytes &&
              EVP_DigestInit_ex(m_prefixState, EVP_sha256(), nullptr) == 1 &&
              EVP_DigestUpdate(m_prefixState, m_challenge.prefix.constData(),
                               size_t(m_challenge.prefix.size())) == 1;
}

ProofOfWork::~ProofOfWork()
{
    EVP_MD_CTX_free(m_try);
    EVP_MD_CTX_free(m_prefixState);
}

// Each try copies the prefix state into m_try, adds the current digits and finalises, so the
// prefix is hashed only once per challenge. The nonce returned is the value taken before countUp,
// which matches the digits just hashed. A libcrypto failure clears m_valid for good.
std::optional<quint64> ProofOfWork::tryNext(quint64 count)
{
    if (!m_valid)
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (quint64 i = 0; i < count; ++i) {
        unsigned int size = 0;
        if (EVP_MD_CTX_copy_ex(m_try, m_prefixState) != 1 ||
            EVP_DigestUpdate(m_try, m_digits, size_t(m_length)) != 1 ||
            EVP_DigestFinal_ex(m_try, digest, &size) != 1) {
            m_valid = false;
            return std::nullopt;
        }
        const quint64 nonce = m_tried++;
        countUp();
        if (meetsTarget(digest, m_challenge.target))
            return nonce;
    }
    return std::nullopt;
}

// memcmp compares unsigned bytes, most significant first; a digest equal to the target also
// passes.
bool ProofOfWork::meetsTarget(const unsigned char *digest, const QByteArray &target)
{
    return target.size() == lrclibpublish::kTargetBytes &&
           std::memcmp(digest, target.constData(), lrclibpublish::kTargetBytes) <= 0;
}

// Adds one to the decimal digits in place: "199" becomes "200". When all digits are nines they
// have already turned to '0'. The digits shift right and a leading '1' is written, so "99" becomes
// "100".
void ProofOfWork::countUp()
{
    int i = m_length - 1;
    while (i >= 0 && m_digits[i] == '9')
        m_digits[i--] = '0';
    if (i >= 0) {
        ++m_digits[i];
        return;
    }
    // All nines: one digit more, "1" followed by zeros.
    std::memmove(m_digits + 1, m_digits, size_t(m_length));
    m_digits[0] = '1';
    ++m_length;
}

// The zero-interval slice timer repeats, so solveSlice runs on each pass of the event loop. The
// lifetime timer fires once for each challenge.
PublishJob::PublishJob(QNetworkAccessManager &network, Request request, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_request(std::move(request))
    , m_slice(new QTimer(this))
    , m_challengeLife(new QTimer(this))
{
    m_slice->setInterval(0);
    connect(m_slice, &QTimer::timeout, this, &PublishJob::solveSlice);
    m_challengeLife->setSingleShot(true);
    connect(m_challengeLife, &QTimer::timeout, this, &PublishJob::onChallengeExpired);
}

PublishJob::~PublishJob()
{
    dropReply();
}

// Only an idle job starts; any later call does nothing.
void PublishJob::start()
{
    if (m_phase == Phase::Idle)
        askChallenge();
}

quint64 PublishJob::tried() const
{
    return m_work ? m_work->tried() : 0;
}

double PublishJob::expectedTries() const
{
    return m_work ? lrclibpublish::expectedTries(m_work->challenge().target) : 0.0;
}

qint64 PublishJob::solvingMs() const
{
    // Adds the time on the current challenge while it is still being solved.
    return m_solvedMsBefore + (m_phase == Phase::Solving ? m_solving.elapsed() : 0);
}

void PublishJob::askChallenge()
{
    // Each expired challenge counts against maxChallenges; once the cap is reached, the job fails
    // instead of asking again.
    if (m_challenges >= m_request.maxChallenges)
        return end(PublishOutcome::End::Failed,
                   QStringLiteral("no challenge was solved before it expired (%1 asked for)")
                       .arg(m_challenges));
    ++m_challenges;
    // The old challenge's tries are added to m_triesBefore before it is dropped, so totalTries
    // keeps counting across challenges.
    if (m_work) {
        m_triesBefore += m_work->tried();
        m_work.reset();
    }
    // Started before the post, so that onChallenge can take the time spent waiting for the answer
    // off the lifetime.
    m_askedAt.start();
    setPhase(Phase::Asking);
    post(lrclibpublish::challengeAddress(m_request.base), {}, {});
}

void PublishJob::post(const QUrl &address, const QByteArray &body, const QByteArray &token)
{
    // Only one reply is in flight at a time; a new post drops the old one and its partial body.
    dropReply();
    m_body.clear();
    m_tooLarge = false;
    QNetworkRequest request(address);
    if (!m_request.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_request.userAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("X-Publish-Token", token);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A POST is never sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_request.inactivityMs);
    m_reply = m_network.post(request, body);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_body += m_reply->readAll();
        // Past the cap, the body is discarded and the reply is aborted. Its finished signal then
        // reaches onReplyFinished, which checks m_tooLarge first.
        if (m_body.size() > kMaxReplyBytes) {
            m_tooLarge = true;
            m_body.clear();
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &PublishJob::onReplyFinished);
}

void PublishJob::onReplyFinished()
{
    using End = PublishOutcome::End;
    if (m_tooLarge)
        return end(End::Failed, QStringLiteral("LRCLIB's answer is over 64 KiB"));
    if (m_reply->isOpen())
        m_body += m_reply->readAll();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = m_reply->error();
    // In Qt's error enum, codes below ContentAccessDenied are connection, TLS and proxy errors.
    // HTTP errors fall outside that range and keep their status, which is read below.
    const bool networkFailed =
        error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (status == 0 || networkFailed) {
        // A transfer timeout shows up as OperationCanceledError. The aborts in dropReply never
        // reach this point, because they disconnect first.
        const QString why = error == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("timed out")
                            : error == QNetworkReply::SslHandshakeFailedError
                                ? QStringLiteral("TLS: ") + m_reply->errorString()
                                : m_reply->errorString();
        // Once the lyrics are out, no answer does not mean they were not taken.
        return end(End::Failed, QStringLiteral("LRCLIB could not be reached: ") + why +
                                    (m_lyricsSent ? QStringLiteral(" (after the lyrics went out: "
                                                                   "LRCLIB may have taken them)")
                                                  : QString()));
    }
    const QByteArray reply = std::exchange(m_body, {});
    const bool sending = m_phase == Phase::Sending;
    // Only a 201 to the publish counts as published, and only a 200 to the challenge request is
    // read as a challenge. Every other status is Refused, with LRCLIB's own error text when it
    // gives one.
    if (sending && status == kCreated)
        return end(End::Published, {}, status);
    if (!sending && status == 200)
        return onChallenge(reply);
    QString why = lrclib::errorText(reply);
    if (why.isEmpty())
        why = QStringLiteral("LRCLIB answered HTTP %1").arg(status);
    end(End::Refused, why, status);
}

void PublishJob::onChallenge(const QByteArray &reply)
{
    QString why;
    std::optional<PublishChallenge> challenge = lrclibpublish::parseChallenge(reply, &why);
    if (!challenge)
        return end(PublishOutcome::End::Failed, why, 200);
    m_work.emplace(std::move(*challenge));
    if (!m_work->isValid())
        return end(PublishOutcome::End::Failed,
                   QStringLiteral("SHA-256 is not to be had from libcrypto"));
    // The lifetime counts from the question: LRCLIB's five minutes began before its answer.
    m_challengeLife->start(
        int(std::max<qint64>(0, m_request.challengeLifetimeMs - m_askedAt.elapsed())));
    m_solving.start();
    setPhase(Phase::Solving);
    m_slice->start();
}

void PublishJob::solveSlice()
{
    if (m_phase != Phase::Solving || !m_work)
        return;
    QElapsedTimer slice;
    slice.start();
    std::optional<quint64> nonce;
    // The clock is checked only between batches of 2048 tries, so a slice may run over sliceMs by
    // up to one batch.
    do {
        nonce = m_work->tryNext(kTriesPerCall);
    } while (!nonce && m_work->isValid() && slice.elapsed() < m_request.sliceMs);
    if (!m_work->isValid())
        return end(PublishOutcome::End::Failed, QStringLiteral("SHA-256 failed in libcrypto"));
    Q_EMIT progressed();
    // A slot connected to progressed may have ended the job; in that case nothing is sent.
    if (!nonce || m_finished)
        return;
    m_slice->stop();
    m_challengeLife->stop();
    m_solvedMsBefore += m_solving.elapsed();
    // Set before the post, so that a later failure or stop reports that LRCLIB may have taken the
    // lyrics.
    m_lyricsSent = true;
    setPhase(Phase::Sending);
    post(lrclibpublish::publishAddress(m_request.base), lrclibpublish::body(m_request.lyrics),
         lrclibpublish::token(m_work->challenge(), *nonce));
}

void PublishJob::onChallengeExpired()
{
    // A timeout queued after the job moved on or ended is ignored.
    if (m_phase != Phase::Solving || m_finished)
        return;
    m_slice->stop();
    m_solvedMsBefore += m_solving.elapsed();
    askChallenge();
}

void PublishJob::abort()
{
    // Goes through end, so an abort after the job has ended does nothing.
    end(PublishOutcome::End::Stopped, QStringLiteral("stopped"));
}

void PublishJob::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}

void PublishJob::dropReply()
{
    if (!m_reply)
        return;
    // Disconnected before abort, so the reply's finished signal is not handled as an answer.
    // deleteLater is used because this can run inside one of the reply's own signals.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void PublishJob::end(PublishOutcome::End how, const QString &message, int status)
{
    // This guard makes finished emit exactly once.
    if (m_finished)
        return;
    m_finished = true;
    if (m_phase == Phase::Solving)
        m_solvedMsBefore += m_solving.elapsed();
    m_slice->stop();
    m_challengeLife->stop();
    dropReply();
    PublishOutcome outcome;
    outcome.end = how;
    outcome.message = message;
    outcome.status = status;
    // Read while m_work still holds the last challenge, so its tries are counted.
    outcome.tries = totalTries();
    outcome.challenges = m_challenges;
    outcome.lyricsSent = m_lyricsSent;
    // Done is set before finished is emitted, so slots already see the final phase.
    setPhase(Phase::Done);
    Q_EMIT finished(outcome);
}

} // namespace melvane

// Compiled here rather than with every other class's meta-object: what does not publish is
// linked without libcrypto.
#include "moc_lrclibpublish.cpp"
