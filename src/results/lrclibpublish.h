#pragma once

#include "player/lrc.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
struct evp_md_ctx_st;

namespace melvane {

// What LRCLIB is given for one song. Both lyrics empty mark the song as an instrumental.
struct PublishLyrics {
    QString trackName;
    QString artistName;
    QString albumName;
    int durationSeconds = 0;
    QString plainLyrics;
    QString syncedLyrics;

    bool isInstrumental() const { return plainLyrics.isEmpty() && syncedLyrics.isEmpty(); }
};

// A challenge LRCLIB sets before it takes lyrics: a nonce whose SHA-256(prefix followed by the
// nonce in decimal), compared byte by byte, is not greater than the target.
struct PublishChallenge {
    QByteArray prefix;
    QByteArray target; // kTargetBytes bytes
};

namespace lrclibpublish {

inline constexpr int kTargetBytes = 32;
// LRCLIB forgets a challenge five minutes after it set it.
inline constexpr int kChallengeLifetimeMs = 5 * 60 * 1000;
// A challenge is given up this long before LRCLIB would forget it, so that the publish request
// still reaches the server in time.
inline constexpr int kSendingMarginMs = 15 * 1000;
// LRCLIB's target while few lyrics are published; it makes the target smaller in busy times.
inline constexpr char kUsualTarget[] =
    "000000FF00000000000000000000000000000000000000000000000000000000";

QUrl challengeAddress(const QUrl &base);
QUrl publishAddress(const QUrl &base);

// The challenge of request-challenge's reply; no value, with why, when the reply is not one: a
// prefix of printable ASCII without ':' (it goes into a header), a target of 64 hex digits.
std::optional<PublishChallenge> parseChallenge(const QByteArray &json, QString *why = nullptr);

// The request body: trackName, artistName, albumName, duration (whole seconds), plainLyrics and
// syncedLyrics, in that order, as compact JSON in UTF-8.
QByteArray body(const PublishLyrics &lyrics);

// "PREFIX:NONCE", the X-Publish-Token header's value.
QByteArray token(const PublishChallenge &challenge, quint64 nonce);

// How many tries a target takes on average: 2^256 / (target + 1).
double expectedTries(const QByteArray &target);

// Synced lyrics as they are published: the timed lines in time order, each under its stamp and
// followed by its companions, word stamps kept, with the document's offset applied, without
// tags. Lines are ended by LF and the last by nothing.
QString syncedText(const LrcDocument &document);
// The same lines, companions included, without stamps; runs of empty lines become one, and none
// lead or trail.
QString plainText(const LrcDocument &document);

// "mm:ss", "m:ss", "mm:ss.xx" or "h:mm:ss" as whole seconds (rounded); 0 when unreadable.
int lengthSeconds(QStringView text);

// What an LRC file publishes: [ar:], [ti:], [al:] and [length:] name the song, the timed lines
// are the lyrics. No value, with why, when the artist, the title or the length is missing, or a
// line has no time stamp (its words would be lost). A file without any lyrics line publishes an
// instrumental.
std::optional<PublishLyrics> fromLrc(QStringView text, QString *why = nullptr);

// What the person is shown before anything is sent: every field as it goes out, readably.
QString shownText(const QUrl &base, const PublishLyrics &lyrics);

} // namespace lrclibpublish

// Finds a nonce for one challenge, count tries at a time, on the calling thread. The prefix's
// digest state is made once and copied for each try, so that a try hashes only the nonce's
// digits. Nonces are tried from 0 up.
class ProofOfWork final {
public:
    explicit ProofOfWork(PublishChallenge challenge);
    ~ProofOfWork();
    ProofOfWork(const ProofOfWork &) = delete;
    ProofOfWork &operator=(const ProofOfWork &) = delete;

    // False when libcrypto could not give SHA-256; nothing is then ever found.
    bool isValid() const { return m_valid; }
    // Tries the next count nonces; the first that meets the target, if one does.
    std::optional<quint64> tryNext(quint64 count);
    quint64 tried() const { return m_tried; }
    const PublishChallenge &challenge() const { return m_challenge; }

    // Whether a digest is not greater than the target, byte by byte.
    static bool meetsTarget(const unsigned char *digest, const QByteArray &target);

private:
    void countUp();

    PublishChallenge m_challenge;
    evp_md_ctx_st *m_prefixState = nullptr;
    evp_md_ctx_st *m_try = nullptr;
    bool m_valid = false;
    quint64 m_tried = 0;
    // The next nonce in decimal, counted up in place.
    char m_digits[24] = {'0'};
    int m_length = 1;
};

// How a publication ended.
struct PublishOutcome {
    enum class End {
        Published, // LRCLIB answered 201
        Refused,   // LRCLIB answered, with an error
        Failed,    // no answer to be had: network, time-out, unreadable reply, no challenge solved
        Stopped,   // abort()
    };
    End end = End::Failed;
    // LRCLIB's "name: message", else why it failed; empty when published.
    QString message;
    int status = 0; // the last HTTP status LRCLIB answered; 0 when none
    // The lyrics went out: stopped or failed after this, LRCLIB may have taken them.
    bool lyricsSent = false;
    quint64 tries = 0;
    int challenges = 0;
};

// Publishes lyrics to LRCLIB: asks for a challenge, solves it in slices of a few milliseconds
// from a zero-interval timer, so that the thread's events are handled in between, then sends the
// lyrics with the token. A challenge about to expire while it is being solved is given up and a
// new one asked for. It ends exactly once with finished; abort() ends it at once, as stopped.
class PublishJob final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl base;
        QString userAgent;
        PublishLyrics lyrics;
        int inactivityMs = 15000;
        // How long a challenge is worked on, counted from when it was asked for.
        int challengeLifetimeMs =
            lrclibpublish::kChallengeLifetimeMs - lrclibpublish::kSendingMarginMs;
        int sliceMs = 4;
        // Challenges asked for before the job gives up; each is solved afresh.
        int maxChallenges = 10;
    };

    enum class Phase { Idle, Asking, Solving, Sending, Done };

    PublishJob(QNetworkAccessManager &network, Request request, QObject *parent = nullptr);
    ~PublishJob() override;

    void start();
    void abort();

    Phase phase() const { return m_phase; }
    bool isFinished() const { return m_finished; }
    const Request &request() const { return m_request; }
    // Tries on the challenge being solved, and on all of them.
    quint64 tried() const;
    quint64 totalTries() const { return m_triesBefore + tried(); }
    // The average tries the challenge being solved takes; 0 before there is one.
    double expectedTries() const;
    int challengesAsked() const { return m_challenges; }
    // Time spent solving, all challenges together.
    qint64 solvingMs() const;
    const QTimer *sliceTimer() const { return m_slice; }
    const QTimer *challengeTimer() const { return m_challengeLife; }

Q_SIGNALS:
    void phaseChanged(PublishJob::Phase phase);
    // A slice of tries is done.
    void progressed();
    void finished(const PublishOutcome &outcome);

private:
    void askChallenge();
    void post(const QUrl &address, const QByteArray &body, const QByteArray &token);
    void onReplyFinished();
    void onChallenge(const QByteArray &reply);
    void solveSlice();
    void onChallengeExpired();
    void setPhase(Phase phase);
    void end(PublishOutcome::End how, const QString &message, int status = 0);
    void dropReply();

    QNetworkAccessManager &m_network;
    Request m_request;
    Phase m_phase = Phase::Idle;
    // The reply stays the manager's: a manager that goes first takes its replies with it, and
    // m_reply is then null rather than a reply whose manager is gone.
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
    QTimer *m_slice = nullptr;
    QTimer *m_challengeLife = nullptr;
    QElapsedTimer m_askedAt;
    QElapsedTimer m_solving;
    qint64 m_solvedMsBefore = 0;
    std::optional<ProofOfWork> m_work;
    bool m_lyricsSent = false;
    quint64 m_triesBefore = 0;
    int m_challenges = 0;
    bool m_finished = false;
};

} // namespace melvane
