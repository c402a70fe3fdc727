/*
 * Fetches one http page without blocking and ends exactly once through end(). The constructor
 * checks the address and sends a GET that verifies each redirect, keeps an inactivity limit and
 * asks for an unencoded body. readyRead gathers the body under the size limit. onReplyFinished
 * then checks the error, the status and the encoding. A handler that aborts the reply first stores
 * its reason in m_failure, so the cancellation the abort causes does not hide that reason. abort()
 * disconnects the reply first, so only "stopped" is reported.
 */
#include "songpagefetch.h"

#include "platform/codec1252.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace melvane {

namespace {

// An error status (404, 500, …) arrives with a whole body: the server answered.
bool isServerAnswer(QNetworkReply::NetworkError error)
{
    // These are the content and server ranges of Qt's error enum, which carry HTTP error statuses
    // such as 404 and 500.
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}

bool sameSite(const QUrl &a, const QUrl &b)
{
    // port(80) lets an address without a port match one on port 80; host case is ignored.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(80) == b.port(80);
}

} // namespace

SongPageFetch::SongPageFetch(QNetworkAccessManager &network, const QString &address,
                             int inactivityMs, QObject *parent)
    : QObject(parent)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http")) {
        // Reported once the caller has had the chance to connect.
        QTimer::singleShot(0, this, [this] { end(std::nullopt, QStringLiteral("bad address")); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(inactivityMs);
    // Pages come as they are: a body in an encoding we did not ask for cannot be read.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = network.get(request);
    connect(m_reply, &QNetworkReply::redirected, this, [this, url](const QUrl &target) {
        if (sameSite(url, target)) {
            // Under UserVerifiedRedirectPolicy a redirect goes on only once redirectAllowed is
            // emitted.
            Q_EMIT m_reply->redirectAllowed();
            return;
        }
        m_failure = QStringLiteral("redirected to another site");
        // The reason is set before the abort; the finished it brings then reports it rather than a
        // cancellation.
        m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_body += m_reply->readAll();
        if (m_body.size() > kMaxPageBytes) {
            m_failure = QStringLiteral("page over 16 MiB");
            // The partial body is freed at once; onReplyFinished sees m_failure set and ends with
            // it.
            m_body.clear();
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &SongPageFetch::onReplyFinished);
}

SongPageFetch::~SongPageFetch()
{
    if (m_reply) {
        // Disconnecting first keeps the finished signal that the abort causes away from a fetch
        // being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void SongPageFetch::abort()
{
    // Once ended, abort does nothing, so finished is never emitted twice.
    if (m_finished)
        return;
    if (m_reply)
        m_reply->disconnect(this);
    // The end comes before the reply's abort, and the reply is already disconnected, so "stopped"
    // is the only report.
    end(std::nullopt, QStringLiteral("stopped"));
    if (m_reply)
        m_reply->abort();
}

void SongPageFetch::onReplyFinished()
{
    const QNetworkReply::NetworkError error = m_reply->error();
    if (m_failure.isEmpty() && (error == QNetworkReply::NoError || isServerAnswer(error))) {
        m_body += m_reply->readAll();
        // With no status attribute the status is 0, which fails as "no page (HTTP 0)"; a 3xx left
        // unfollowed fails too, while 4xx and 5xx pages pass.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (m_body.size() > kMaxPageBytes)
            m_failure = QStringLiteral("page over 16 MiB");
        else if (status < 200 || (status >= 300 && status < 400))
            m_failure = QStringLiteral("no page (HTTP %1)").arg(status);
        else if (!encoding.isEmpty() && encoding != "identity")
            m_failure = QStringLiteral("page in an unreadable encoding");
        else
            return end(codec1252::toUnicode(std::exchange(m_body, QByteArray())), QString());
        return end(std::nullopt, m_failure);
    }
    if (m_failure.isEmpty())
        m_failure = error == QNetworkReply::OperationCanceledError
                        ? QStringLiteral("song page timed out")
                        : m_reply->errorString();
    end(std::nullopt, m_failure);
}

void SongPageFetch::end(const std::optional<QString> &page, const QString &failure)
{
    if (m_finished)
        return;
    // The flag is set before the signal, so a slot that calls abort() or ends it again does
    // nothing.
    m_finished = true;
    Q_EMIT finished(page, failure);
}

} // namespace melvane
