#include "resultcollector.h"

#include "results/cuttingrules.h"
#include "search/optionflags.h"
#include "search/searchstate.h"
#include "search/sourcetable.h"

namespace melvane {

namespace {

const QString kUnknown = QStringLiteral("Unknown");

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// The listing slot a row's id names, or -1 when it names none.
int listingSlotOf(const QString &id)
{
    bool ok = false;
    const int slot = id.trimmed().toInt(&ok);
    return ok && slot >= 0 && slot < kListingSlotCount ? slot : -1;
}

bool isPageSite(int index)
{
    return index >= 0 && index < kSlotCount && index != kListingSource;
}

} // namespace

ResultCollector::ResultCollector(SearchState &state, const SourceTable &table,
                                 const OptionFlags &options)
    : m_state(state)
    , m_table(table)
    , m_options(options)
{}

bool ResultCollector::extractReply(int index)
{
    SourceSlot &slot = m_state.slots[index];
    bool found = true;
    if (index == kListingSource) {
        if (m_processListing && m_processListing())
            return false;
        slot.replyText.clear();
        found = false; // the walk lists its own rows
    } else if (std::optional<QString> lyrics = cutLyrics(index, slot.replyText)) {
        slot.lyrics = *lyrics;
    } else {
        found = false;
    }

    slot.lyrics = tidyLyrics(slot.lyrics);
    if (found)
        addResultRow(m_table.row(index).label, kRelevancyHigh, m_state.artist, m_state.song,
                     QStringLiteral("0"));
    return true;
}

void ResultCollector::addResultRow(const QString &engine, const QString &relevancy, QString artist,
                                   QString song, const QString &id)
{
    if (m_state.searchIdle || !m_view)
        return;
    if (isBlank(artist))
        artist = kUnknown;
    if (isBlank(song))
        song = kUnknown;

    m_view->appendResultRow({engine, relevancy, artist, song, id});

    const int source = m_table.indexOfLabel(engine);
    if (isPageSite(source)) {
        SourceSlot &slot = m_state.slots[source];
        slot.resultRelevancy = relevancy;
        slot.resultArtist = artist;
        slot.resultSong = song;
    } else if (const int number = listingSlotOf(id); number >= 0) {
        ListingMatch &match = m_state.listingMatches[number];
        match.relevancy = relevancy;
        match.artist = artist;
        match.song = song;
    }

    if (m_view->resultRowCount() == 1)
        m_view->showLyrics(lyricsOfRow(engine, id));
    if (m_options.sortByRelevancy)
        m_view->sortByRelevancy();
}

QString ResultCollector::lyricsOfRow(const QString &engine, const QString &id) const
{
    const int source = m_table.indexOfLabel(engine);
    if (isPageSite(source))
        return m_state.slots[source].lyrics;
    const int number = listingSlotOf(id);
    return number >= 0 ? m_state.listingMatches[number].lyrics : QString();
}

} // namespace melvane
