#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace melvane {

class ResultStore;
class SongPageFetch;
struct OptionFlags;

// The listing's matches: slot 0 is a reply that is itself a song page, slots 1 to 100 the
// listing's matches in order.
inline constexpr int kListingSlotCount = 101;

// One row of the listing site's reply.
struct ListingRow {
    QString artist;
    QString link;
    QString song;
};

// The rows of a listing, in order, up to the first that cannot be cut as a row.
QList<ListingRow> cutListingRows(const QString &listing);

// Walks the listing site's reply: keeps the matches whose artist and title fit the search,
// fetches their song pages one at a time, rates them and lists them. A walk ends exactly once
// with finished: when its last page is in, or at once when it is aborted.
class ListingWalk final : public QObject {
    Q_OBJECT
public:
    // source: the listing's index, under which its matches are stored.
    ListingWalk(int source, ResultStore &results, const OptionFlags &options,
                QNetworkAccessManager &network, QObject *parent = nullptr);

    void setPageInactivityMs(int ms) { m_pageInactivityMs = ms; }

    // Starts a walk over the listing's reply to a search for artist and song; the song pages
    // are fetched from baseAddress ("http://host/"). A walk still running is aborted first.
    void start(const QString &listing, const QString &artist, const QString &song,
               const QString &baseAddress);
    void abort();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // aborted: the walk was broken off and listed nothing more. failure: why a song page could
    // not be fetched (the first such page), empty when every page came.
    void finished(bool aborted, const QString &failure);

private:
    struct Match {
        ListingRow row;
        int number = 0;
    };

    void next();
    void onPage(const Match &match, const std::optional<QString> &page, const QString &failure);
    void rateSongPage(const QString &page, int matchNumber, const QString &entryArtist,
                      const QString &entrySong);
    void end(bool aborted);

    const int m_source;
    ResultStore &m_results;
    const OptionFlags &m_options;
    QNetworkAccessManager &m_network;
    int m_pageInactivityMs = 15000;

    bool m_running = false;
    QString m_artist;
    QString m_song;
    QString m_baseAddress;
    QList<Match> m_matches;
    qsizetype m_next = 0;
    QString m_failure;
    QPointer<SongPageFetch> m_fetch;
};

} // namespace melvane
