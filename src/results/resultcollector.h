#pragma once

#include "results/resultlistview.h"

#include <QString>

#include <functional>

namespace melvane {

struct OptionFlags;
struct SearchState;
class SourceTable;

inline constexpr int kListingSource = 3;

// Turns replies into result rows: cuts the lyrics of the page sites, lists every result through
// addResultRow and finds the lyrics behind a row.
class ResultCollector final {
public:
    ResultCollector(SearchState &state, const SourceTable &table, const OptionFlags &options);

    void setView(ResultListView *view) { m_view = view; }

    // Walks the listing site's reply; returns true when the walk was broken off because the
    // search ended meanwhile.
    void setListingWalker(std::function<bool()> walker) { m_processListing = std::move(walker); }

    // Handles the whole reply of a source that closed; returns whether the source counts as
    // finished.
    bool extractReply(int index);

    void addResultRow(const QString &engine, const QString &relevancy, QString artist, QString song,
                      const QString &id);

    // The lyrics behind a row: a page site's own, or the listing match numbered by id.
    QString lyricsOfRow(const QString &engine, const QString &id) const;

private:
    SearchState &m_state;
    const SourceTable &m_table;
    const OptionFlags &m_options;
    ResultListView *m_view = nullptr;
    std::function<bool()> m_processListing;
};

} // namespace melvane
