#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace melvane::test {

// LRCLIB's publishing on 127.0.0.1: POST /api/request-challenge sets a challenge, POST
// /api/publish takes lyrics only with a token that solves one. The token is checked here with
// Qt's own SHA-256, never with the program's, and a challenge is used once, as LRCLIB does.
// Errors come as LRCLIB sends them: {"message", "name", "statusCode"}.
class FakeLrclibPublish final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
    };

    struct Challenge {
        QByteArray prefix;
        QByteArray target; // 64 hex digits
        bool used = false;
        bool expired = false;
    };

    // One try in 256 meets it: solved at once.
    static inline const QByteArray kEasyTarget =
        "00FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
    // Only a digest of zeros meets it: never solved.
    static inline const QByteArray kImpossibleTarget = QByteArray(64, '0');

    explicit FakeLrclibPublish(QObject *parent = nullptr);
    ~FakeLrclibPublish() override;

    bool listen();
    QUrl base() const;

    // The targets of the challenges set, in turn; the last one sets the rest.
    void setTargets(QList<QByteArray> targets) { m_targets = std::move(targets); }
    // Every challenge is forgotten as soon as it is set, as LRCLIB forgets one after its five
    // minutes: every token is then refused, however well solved.
    void setForgetChallenges(bool forget) { m_forget = forget; }
    // request-challenge gets this whole reply instead of a challenge; nullopt: challenges.
    void setChallengeReply(std::optional<QByteArray> reply) { m_challengeReply = std::move(reply); }
    // What a publish with a good token gets; 201 without a body unless told.
    void setPublishReply(QByteArray reply) { m_publishReply = std::move(reply); }
    // Nothing is ever answered; or only the publications go unanswered.
    void setSilent(bool silent) { m_silent = silent; }
    void setSilentToPublications(bool silent) { m_silentToPublications = silent; }

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> paths() const;
    const QList<Challenge> &challenges() const { return m_challenges; }
    // The bodies of the publications taken (201), in the order they came.
    const QList<QByteArray> &published() const { return m_published; }
    // The tokens that held, whatever the answer to them.
    const QList<QByteArray> &goodTokens() const { return m_goodTokens; }
    int tokensRefused() const { return m_refused; }

    // An answer with a status and a JSON body, as LRCLIB sends it.
    static QByteArray reply(int status, const QByteArray &json);
    // LRCLIB's answer to a token it does not take.
    static QByteArray incorrectToken();
    // The check LRCLIB makes: SHA-256(prefix followed by nonce), byte by byte, not greater than
    // the target.
    static bool proofHolds(const QByteArray &prefix, const QByteArray &nonce,
                           const QByteArray &targetHex);

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    QByteArray answer(const Request &request);
    QByteArray answerChallenge();
    QByteArray answerPublish(const Request &request);

    QTcpServer *m_server = nullptr;
    QList<QByteArray> m_targets{kEasyTarget};
    bool m_forget = false;
    std::optional<QByteArray> m_challengeReply;
    QByteArray m_publishReply = reply(201, {});
    bool m_silent = false;
    bool m_silentToPublications = false;
    QList<Request> m_requests;
    QList<Challenge> m_challenges;
    QList<QByteArray> m_published;
    QList<QByteArray> m_goodTokens;
    int m_refused = 0;
};

} // namespace melvane::test
