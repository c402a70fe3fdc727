/*
 * Holds what the current search found, in a map keyed by RowKey, and counts the rows listed for
 * each source. Channels fill a match through match() and then list it with addResultRow, which
 * copies the names into the match and sends a row to the sink. lyricsOf finds a row's lyrics again
 * by its key, and clear() resets both the map and the counts.
 */
#include "resultstore.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"

#include <limits>
#include <numeric>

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

} // namespace

ResultStore::ResultStore(const SearchState &state, const SourceTable &table)
    : m_state(state)
    , m_table(table)
{}

void ResultStore::clear()
{
    m_matches.clear();
    m_rows.fill(0);
}

const FoundMatch *ResultStore::find(RowKey key) const
{
    const auto found = m_matches.find(key);
    return found == m_matches.end() ? nullptr : &found->second;
}

QList<std::pair<int, const FoundMatch *>> ResultStore::matchesOf(int source) const
{
    QList<std::pair<int, const FoundMatch *>> found;
    // The walk starts at the lowest key the source can have and stops at the first key of another
    // source.
    for (auto it = m_matches.lower_bound({source, std::numeric_limits<int>::min()});
         it != m_matches.end() && it->first.source == source; ++it)
        found.append({it->first.number, &it->second});
    return found;
}

void ResultStore::addResultRow(RowKey key, const QString &relevancy, QString artist, QString song)
{
    // A source outside the table is dropped before it indexes m_rows or the table.
    if (m_state.searchIdle || key.source < 0 || key.source >= m_table.size())
        return;
    if (isBlank(artist))
        artist = kUnknown;
    if (isBlank(song))
        song = kUnknown;
    // The entry is made here when no match was stored under the key first.
    FoundMatch &found = match(key);
    found.relevancy = relevancy;
    found.artist = artist;
    found.song = song;
    ++m_rows[key.source];
    if (m_sink)
        m_sink({key, m_table.row(key.source).label, relevancy, artist, song});
}

QString ResultStore::lyricsOf(const SearchResult &row) const
{
    const FoundMatch *found = find(row.key);
    return found ? found->lyrics : QString();
}

int ResultStore::rows() const
{
    // The per-source counts are summed, so an empty store has 0 rows.
    return std::accumulate(m_rows.begin(), m_rows.end(), 0);
}

} // namespace melvane
