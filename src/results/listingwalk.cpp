#include "listingwalk.h"

#include "results/pagefetcher.h"
#include "results/resultcollector.h"
#include "search/searchstate.h"
#include "search/sourcetable.h"

namespace melvane {

namespace {

const QString kLinkMarker = QStringLiteral("><A href=\"/");
const QString kPageMarker = QStringLiteral("<PRE style=\"font:12px arial\">");

// Cuts text to what follows the first occurrence of marker; false when there is none.
bool cutAfter(QString &text, QStringView marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return false;
    text.remove(0, at + marker.size());
    return true;
}

std::optional<QString> textBefore(QStringView text, QChar stop)
{
    const qsizetype at = text.indexOf(stop);
    if (at < 0)
        return std::nullopt;
    return text.left(at).toString();
}

struct ListingRow {
    QString artist;
    QString link;
    QString song;
};

// Takes the next row off the listing; no value when the rest cannot be cut as a row.
std::optional<ListingRow> takeRow(QString &rest)
{
    cutAfter(rest, kLinkMarker);
    if (!cutAfter(rest, u"\">"))
        return std::nullopt;
    const std::optional<QString> artist = textBefore(rest, u'<');
    if (!artist || !cutAfter(rest, u"\"/"))
        return std::nullopt;
    const std::optional<QString> link = textBefore(rest, u'"');
    if (!link)
        return std::nullopt;
    // A view, not a copy: the rest of a large listing is not copied for every row.
    const std::optional<QString> song = textBefore(QStringView(rest).mid(link->size() + 2), u'<');
    if (!song)
        return std::nullopt;
    return ListingRow{*artist, *link, *song};
}

} // namespace

ListingWalk::ListingWalk(SearchState &state, const SourceTable &table, ResultCollector &results,
                         PageFetcher &fetcher, std::function<bool()> onlyHighRelevancy)
    : m_state(state)
    , m_table(table)
    , m_results(results)
    , m_fetcher(fetcher)
    , m_onlyHighRelevancy(std::move(onlyHighRelevancy))
{}

bool ListingWalk::processListing()
{
    m_fetchFailed = false;
    const quint64 search = m_state.searchSerial;
    const QString searchArtist = m_state.artist.toLower();
    const QString searchSong = m_state.song.toLower();
    const QString baseAddress =
        QStringLiteral("http://") + m_table.row(kListingSource).address.text + u'/';

    // Fetches let other events run; the walk keeps its own copy of the listing.
    QString rest = m_state.slots[kListingSource].replyText;
    m_state.slots[kListingSource].replyText.clear();

    if (rest.contains(kPageMarker))
        rateSongPage(rest, 0, QString(), QString());

    int matchNumber = 0;
    while (rest.contains(kLinkMarker)) {
        const std::optional<ListingRow> row = takeRow(rest);
        if (!row)
            break;
        const QString entryArtist = row->artist.toLower();
        const QString entrySong = row->song.toLower();
        if (!searchSong.contains(entrySong) || !searchArtist.contains(entryArtist))
            continue;
        if (++matchNumber >= kListingSlotCount)
            break;

        const bool fetch =
            !m_onlyHighRelevancy() || (entrySong == searchSong && entryArtist == searchArtist);
        QString page;
        if (fetch) {
            const std::optional<QString> fetched = m_fetcher.fetchSongPage(baseAddress + row->link);
            if (m_state.searchIdle || m_state.searchSerial != search)
                return true;
            if (fetched)
                page = *fetched;
            else
                m_fetchFailed = true;
        }
        if (page.contains(kPageMarker))
            rateSongPage(page, matchNumber, row->artist, row->song);
    }
    return false;
}

void ListingWalk::rateSongPage(const QString &page, int matchNumber, const QString &entryArtist,
                               const QString &entrySong)
{
    QString lyrics = page;
    cutAfter(lyrics, kPageMarker);
    if (const std::optional<QString> before = textBefore(lyrics, u'<'))
        lyrics = *before;
    m_state.listingMatches[matchNumber].lyrics = lyrics;

    QString relevancy = kRelevancyMedium;
    if (entryArtist.toLower() == m_state.artist.toLower() &&
        entrySong.toLower() == m_state.song.toLower())
        relevancy = kRelevancyHigh;
    if (relevancy == kRelevancyMedium && m_onlyHighRelevancy())
        return;
    m_results.addResultRow(m_table.row(kListingSource).label, relevancy, entryArtist, entrySong,
                           QString::number(matchNumber));
}

} // namespace melvane
