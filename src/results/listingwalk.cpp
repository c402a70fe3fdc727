/*
 * Walks a listing site's reply: cuts its rows, keeps those whose names fit the search, fetches
 * their song pages one at a time through SongPageFetch, and rates and stores each page in the
 * ResultStore. start resets the state and calls next, which starts one fetch and returns; the
 * fetch's finished leads to onPage, which calls next again, until the matches run out and end
 * emits finished. abort breaks the chain by disconnecting the fetch before ending.
 */
#include "listingwalk.h"

#include "model/optionflags.h"
#include "model/searchresult.h"
#include "results/resultstore.h"
#include "results/songpagefetch.h"

namespace melvane {

namespace {

const QString kLinkMarker = QStringLiteral("><A href=\"/");
const QString kPageMarker = QStringLiteral("<PRE style=\"font:12px arial\">");

// The position just after the first occurrence of marker at or after from; -1 when there is
// none.
qsizetype after(QStringView text, QStringView marker, qsizetype from)
{
    const qsizetype at = text.indexOf(marker, from);
    return at < 0 ? -1 : at + marker.size();
}

std::optional<QString> textBefore(QStringView text, QChar stop)
{
    const qsizetype at = text.indexOf(stop);
    if (at < 0)
        return std::nullopt;
    return text.left(at).toString();
}

// Takes the next row off the listing from position at, which then moves past it; no value when
// the rest cannot be cut as a row.
std::optional<ListingRow> takeRow(QStringView listing, qsizetype &at)
{
    // The link marker is optional for a row: when it is absent, cutting goes on from the current
    // position.
    if (const qsizetype link = after(listing, kLinkMarker, at); link >= 0)
        at = link;
    at = after(listing, u"\">", at);
    if (at < 0)
        return std::nullopt;
    const std::optional<QString> artist = textBefore(listing.mid(at), u'<');
    if (!artist)
        return std::nullopt;
    at = after(listing, u"\"/", at);
    if (at < 0)
        return std::nullopt;
    const std::optional<QString> link = textBefore(listing.mid(at), u'"');
    if (!link)
        return std::nullopt;
    // The song's text starts two characters past the link's end, the character closing the link
    // and the one after it.
    const std::optional<QString> song = textBefore(listing.mid(at + link->size() + 2), u'<');
    if (!song)
        return std::nullopt;
    return ListingRow{*artist, *link, *song};
}

} // namespace

QList<ListingRow> cutListingRows(const QString &listing)
{
    QList<ListingRow> rows;
    qsizetype at = 0;
    // Rows are cut only while a link marker is still ahead; the first row that cannot be cut ends
    // the listing.
    while (listing.indexOf(kLinkMarker, at) >= 0) {
        std::optional<ListingRow> row = takeRow(listing, at);
        if (!row)
            break;
        rows.append(std::move(*row));
    }
    return rows;
}

ListingWalk::ListingWalk(int source, ResultStore &results, const OptionFlags &options,
                         QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_results(results)
    , m_options(options)
    , m_network(network)
{}

void ListingWalk::start(const QString &listing, const QString &artist, const QString &song,
                        const QString &baseAddress)
{
    // A running walk is ended first, which emits finished(true) for it before the new walk's state
    // is set.
    abort();
    m_running = true;
    m_failure.clear();
    m_matches.clear();
    m_next = 0;
    m_artist = artist;
    m_song = song;
    m_baseAddress = baseAddress;

    // A reply that is already a song page is rated as slot 0, with empty listing names.
    if (listing.contains(kPageMarker))
        rateSongPage(listing, 0, QString(), QString());

    const QString searchArtist = m_artist.toLower();
    const QString searchSong = m_song.toLower();
    int matchNumber = 0;
    for (ListingRow &row : cutListingRows(listing)) {
        // The search names must contain the row's names, not the other way round, ignoring case: a
        // row titled "Rain" fits a search for "Purple Rain".
        if (!searchSong.contains(row.song.toLower()) ||
            !searchArtist.contains(row.artist.toLower()))
            continue;
        // Numbers start at 1; the 101st fitting row stops the cut, so slots stay within 1 to 100.
        if (++matchNumber >= kListingSlotCount)
            break;
        m_matches.append({std::move(row), matchNumber});
    }
    next();
}

void ListingWalk::next()
{
    while (m_running && m_next < m_matches.size()) {
        const Match match = m_matches.at(m_next++);
        const bool wanted =
            !m_options.onlyHighRelevancy || (match.row.song.toLower() == m_song.toLower() &&
                                             match.row.artist.toLower() == m_artist.toLower());
        // With onlyHighRelevancy set, rows whose names are not equal to the search names are
        // skipped without a fetch.
        if (!wanted)
            continue;
        auto *fetch =
            new SongPageFetch(m_network, m_baseAddress + match.row.link, m_pageInactivityMs, this);
        m_fetch = fetch;
        connect(fetch, &SongPageFetch::finished, this,
                [this, fetch, match](const std::optional<QString> &page, const QString &failure) {
                    fetch->deleteLater();
                    onPage(match, page, failure);
                });
        // One fetch at a time: the next match is asked for only when this page's finished has run.
        return;
    }
    // No match left to fetch: the walk ends normally.
    if (m_running)
        end(false);
}

void ListingWalk::onPage(const Match &match, const std::optional<QString> &page,
                         const QString &failure)
{
    // The fetch is already finishing and deletes itself later, so the pointer is dropped first.
    m_fetch = nullptr;
    if (!m_running)
        return;
    // Only the first failing page's reason is kept for finished.
    if (!page && m_failure.isEmpty())
        m_failure = failure;
    if (page && page->contains(kPageMarker))
        rateSongPage(*page, match.number, match.row.artist, match.row.song);
    next();
}

void ListingWalk::abort()
{
    if (!m_running)
        return;
    if (m_fetch) {
        // Disconnected first, so the fetch's own finished cannot reach onPage and call next after
        // the walk is over.
        m_fetch->disconnect(this);
        m_fetch->abort();
        m_fetch->deleteLater();
        m_fetch = nullptr;
    }
    end(true);
}

void ListingWalk::end(bool aborted)
{
    m_running = false;
    m_matches.clear();
    Q_EMIT finished(aborted, m_failure);
}

void ListingWalk::rateSongPage(const QString &page, int matchNumber, const QString &entryArtist,
                               const QString &entrySong)
{
    QStringView lyrics = page;
    // The lyrics are the text from the page marker up to the next '<'; without the marker they
    // start at the page's beginning.
    if (const qsizetype start = after(page, kPageMarker, 0); start >= 0)
        lyrics = lyrics.mid(start);
    if (const qsizetype end = lyrics.indexOf(u'<'); end >= 0)
        lyrics = lyrics.left(end);
    const RowKey key{m_source, matchNumber};
    // The lyrics are stored under the slot's key before the relevancy check, so a page rated out
    // still leaves them stored.
    m_results.match(key).lyrics = lyrics.toString();

    QString relevancy = kRelevancyMedium;
    // For slot 0 the names passed are empty, so it rates high only when the search names are empty
    // too.
    if (entryArtist.toLower() == m_artist.toLower() && entrySong.toLower() == m_song.toLower())
        relevancy = kRelevancyHigh;
    if (relevancy == kRelevancyMedium && m_options.onlyHighRelevancy)
        return;
    m_results.addResultRow(key, relevancy, entryArtist, entrySong);
}

} // namespace melvane
