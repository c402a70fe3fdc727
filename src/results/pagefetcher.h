#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QNetworkAccessManager;

namespace melvane {

// Fetches one song page of the listing site and waits for it. Events keep flowing while it
// waits, so a caller must expect anything to have happened when it returns.
class PageFetcher {
public:
    virtual ~PageFetcher() = default;

    // The body of the page, each byte one character. No value when the fetch failed.
    virtual std::optional<QString> fetchSongPage(const QString &address) = 0;
};

// The most a song page may hold; a longer one fails like an unreachable page.
inline constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;

class HttpPageFetcher final : public QObject, public PageFetcher {
    Q_OBJECT
public:
    explicit HttpPageFetcher(QObject *parent = nullptr);

    void setTimeout(int ms) { m_timeoutMs = ms; }
    std::optional<QString> fetchSongPage(const QString &address) override;

private:
    QNetworkAccessManager *m_network = nullptr;
    int m_timeoutMs = 15000;
};

} // namespace melvane
