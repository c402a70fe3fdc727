#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace melvane {

// The most a song page may hold; a longer one fails like an unreachable page.
inline constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;
// Redirects are followed to the same host and port only, and this many times at most.
inline constexpr int kMaxRedirects = 5;

// One song page of the listing site, fetched without waiting. It ends exactly once with
// finished: with the page when its whole body arrived without a network error (an error
// status is still the server's answer), else with no page and the reason. abort() ends it at
// once, as failed.
class SongPageFetch final : public QObject {
    Q_OBJECT
public:
    SongPageFetch(QNetworkAccessManager &network, const QString &address, int inactivityMs,
                  QObject *parent = nullptr);
    ~SongPageFetch() override;

    void abort();
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    // page: the body, each byte one character.
    void finished(const std::optional<QString> &page, const QString &failure);

private:
    void onReplyFinished();
    void end(const std::optional<QString> &page, const QString &failure);

    // The reply stays the manager's: a manager that goes first takes its replies with it, and
    // m_reply is then null rather than a reply whose manager is gone.
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QString m_failure;
    bool m_finished = false;
};

} // namespace melvane
