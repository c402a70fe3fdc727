/*
 * Fetches one song page and blocks until it ends, while a local event loop keeps other events
 * running. A GET goes out, then the loop runs until the reply finishes. A single-shot timer aborts
 * the reply when m_timeoutMs passes, and the progress handler aborts it once more than
 * kMaxPageBytes have arrived. The body is decoded by codec1252 only when the server answered and
 * the size limit held.
 */
#include "pagefetcher.h"

#include "platform/codec1252.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace melvane {

HttpPageFetcher::HttpPageFetcher(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{}

std::optional<QString> HttpPageFetcher::fetchSongPage(const QString &address)
{
    // Only plain http addresses are fetched; https or an address that does not parse gives no
    // value.
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http"))
        return std::nullopt;

    QPointer<QNetworkReply> reply = m_network->get(QNetworkRequest(url));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool tooLarge = false;
    connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply is the lambda's context, so the handler goes away with the reply; tooLarge lives
    // in this frame, which outlives the loop.
    connect(reply, &QNetworkReply::downloadProgress, reply, [&tooLarge, reply](qint64 received) {
        if (received > kMaxPageBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    timer.start(m_timeoutMs);
    // A reply that has already finished would never quit the loop, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec();

    // A page the server answered with an error status is still the server's answer.
    std::optional<QString> page;
    // The QPointer is null when the reply was deleted while the loop ran. An abort leaves no
    // status, so timed-out and oversized pages give no value.
    const bool answered =
        reply && (reply->error() == QNetworkReply::NoError ||
                  reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    if (answered && !tooLarge)
        page = codec1252::toUnicode(reply->readAll());
    if (reply)
        reply->deleteLater();
    return page;
}

} // namespace melvane
