#pragma once

#include "model/searchresult.h"
#include "model/sourcekinds.h"

#include <QString>

#include <array>
#include <functional>
#include <utility>

namespace melvane {

struct ApiMatch;
struct SearchState;
class SourceTable;

// Turns replies into result rows: cuts the lyrics of the page sites, lists every result through
// addResultRow and finds the lyrics behind a row.
class ResultCollector final {
public:
    ResultCollector(SearchState &state, const SourceTable &table);

    // Where every listed row goes.
    using RowSink = std::function<void(const SearchResult &row)>;
    void setRowSink(RowSink sink) { m_sink = std::move(sink); }

    // Cuts the whole reply of a page site that closed; returns whether lyrics were found.
    bool extractPage(int index);

    void addResultRow(const QString &engine, const QString &relevancy, QString artist, QString song,
                      const QString &id);

    // The lyrics behind a row: a page site's own, the listing match or the API match numbered
    // by id.
    QString lyricsOfRow(const QString &engine, const QString &id) const;
    // The API match behind a row; nullptr for the rows of other sources.
    const ApiMatch *apiMatchOfRow(const QString &engine, const QString &id) const;
    ApiMatch *apiMatchOfRow(const QString &engine, const QString &id)
    {
        return const_cast<ApiMatch *>(std::as_const(*this).apiMatchOfRow(engine, id));
    }

    // Rows listed for each source since the last reset.
    int rowsOf(int index) const { return m_rows.at(index); }
    void resetRowCounts() { m_rows.fill(0); }

private:
    SearchState &m_state;
    const SourceTable &m_table;
    RowSink m_sink;
    std::array<int, kSourceCount> m_rows{};
};

} // namespace melvane
