#pragma once

#include "model/searchresult.h"
#include "model/siterules.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <utility>

namespace melvane {

struct SearchState;
class SourceTable;

// Everything the current search found, keyed by (source, number), and the rows listed from it.
// Every row is listed through addResultRow.
class ResultStore final {
public:
    ResultStore(const SearchState &state, const SourceTable &table);

    using RowSink = std::function<void(const SearchResult &row)>;
    void setRowSink(RowSink sink) { m_sink = std::move(sink); }

    // A new search: nothing found, nothing listed.
    void clear();

    // The match at key, made empty when there was none.
    FoundMatch &match(RowKey key) { return m_matches[key]; }
    const FoundMatch *find(RowKey key) const;
    // The matches of one source, in the order of their numbers.
    QList<std::pair<int, const FoundMatch *>> matchesOf(int source) const;

    // Lists a row for the match at key with these names ("Unknown" for a blank one), which the
    // match keeps too. Nothing is listed once the search is idle.
    void addResultRow(RowKey key, const QString &relevancy, QString artist, QString song);

    // The lyrics behind a row; empty when it has none.
    QString lyricsOf(const SearchResult &row) const;

    // Rows listed for each source since the last clear.
    int rowsOf(int source) const { return m_rows.at(source); }
    int rows() const;

private:
    const SearchState &m_state;
    const SourceTable &m_table;
    RowSink m_sink;
    std::map<RowKey, FoundMatch> m_matches;
    std::array<int, kMaxSources> m_rows{};
};

} // namespace melvane
