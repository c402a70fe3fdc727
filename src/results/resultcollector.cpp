/*
 * Records the rows of a search in the shared SearchState and finds the lyrics behind them again. A
 * row's engine label is turned into a source index through the SourceTable. A page site's row goes
 * into that source's slot, an API row into apiMatches by its 1-based id, and any other row into
 * listingMatches by a 0-based slot id. addResultRow is the one path that writes these fields,
 * counts rows and feeds the sink; lyricsOfRow and apiMatchOfRow read them back through the same
 * mapping.
 */
#include "resultcollector.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "results/cuttingrules.h"

namespace melvane {

namespace {

const QString kUnknown = QStringLiteral("Unknown");

// Only spaces count as blank: an empty name is blank, a name of tabs is not.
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
    // Ids are trimmed, so " 3 " names slot 3.
    const int slot = id.trimmed().toInt(&ok);
    return ok && slot >= 0 && slot < kListingSlotCount ? slot : -1;
}

bool isKind(int index, SourceKind kind)
{
    return index >= 0 && index < kSourceCount && kSourceKinds[index] == kind;
}

// The API match a row's id names, or -1 when it names none.
int apiMatchOf(const QString &id)
{
    bool ok = false;
    const int number = id.trimmed().toInt(&ok);
    // Ids count from 1: "1" is match 0, and "0" names none.
    return ok && number >= 1 && number <= kApiMatchCount ? number - 1 : -1;
}

} // namespace

ResultCollector::ResultCollector(SearchState &state, const SourceTable &table)
    : m_state(state)
    , m_table(table)
{}

bool ResultCollector::extractPage(int index)
{
    SourceSlot &slot = m_state.slots[index];
    // When nothing is cut, the slot keeps the lyrics it already held, tidied all the same.
    const std::optional<QString> lyrics = cutLyrics(index, slot.replyText);
    if (lyrics)
        slot.lyrics = *lyrics;
    slot.lyrics = tidyLyrics(slot.lyrics);
    if (lyrics)
        addResultRow(m_table.row(index).label, kRelevancyHigh, m_state.artist, m_state.song,
                     QStringLiteral("0"));
    return lyrics.has_value();
}

void ResultCollector::addResultRow(const QString &engine, const QString &relevancy, QString artist,
                                   QString song, const QString &id)
{
    // A row that arrives once the search is idle is neither stored, counted nor sent to the sink.
    if (m_state.searchIdle)
        return;
    if (isBlank(artist))
        artist = kUnknown;
    if (isBlank(song))
        song = kUnknown;

    const int source = m_table.indexOfLabel(engine);
    if (isKind(source, SourceKind::Page)) {
        SourceSlot &slot = m_state.slots[source];
        slot.resultRelevancy = relevancy;
        slot.resultArtist = artist;
        slot.resultSong = song;
    } else if (isKind(source, SourceKind::Api)) {
        if (const int number = apiMatchOf(id); number >= 0) {
            ApiMatch &match = m_state.apiMatches[number];
            match.relevancy = relevancy;
            match.artist = artist;
            match.song = song;
        }
    } else if (const int number = listingSlotOf(id); number >= 0) {
        ListingMatch &match = m_state.listingMatches[number];
        match.relevancy = relevancy;
        match.artist = artist;
        match.song = song;
    }
    // A row of an unknown engine still reaches the sink but is counted for no source.
    if (source >= 0)
        ++m_rows[source];
    if (m_sink)
        m_sink({engine, relevancy, artist, song, id});
}

const ApiMatch *ResultCollector::apiMatchOfRow(const QString &engine, const QString &id) const
{
    if (!isKind(m_table.indexOfLabel(engine), SourceKind::Api))
        return nullptr;
    const int number = apiMatchOf(id);
    return number >= 0 ? &m_state.apiMatches[number] : nullptr;
}

QString ResultCollector::lyricsOfRow(const QString &engine, const QString &id) const
{
    const int source = m_table.indexOfLabel(engine);
    // A page site has one set of lyrics, so the id is not looked at.
    if (isKind(source, SourceKind::Page))
        return m_state.slots[source].lyrics;
    if (isKind(source, SourceKind::Api)) {
        const ApiMatch *match = apiMatchOfRow(engine, id);
        return match ? match->lyrics : QString();
    }
    const int number = listingSlotOf(id);
    return number >= 0 ? m_state.listingMatches[number].lyrics : QString();
}

} // namespace melvane
