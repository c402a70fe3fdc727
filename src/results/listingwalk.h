#pragma once

#include <QString>

#include <functional>

namespace melvane {

class PageFetcher;
class ResultCollector;
class SourceTable;
struct SearchState;

// Walks the listing site's reply: keeps the matches whose artist and title fit the search,
// fetches their song pages, rates them and lists them.
class ListingWalk final {
public:
    // onlyHighRelevancy reads the "Only show high relevancy matches" box each time it is asked.
    ListingWalk(SearchState &state, const SourceTable &table, ResultCollector &results,
                PageFetcher &fetcher, std::function<bool()> onlyHighRelevancy);

    // Returns true when the walk was broken off because its search ended or was replaced while
    // a page was fetched; nothing of it is then counted or listed.
    bool processListing();

    // Whether a page of the last walk could not be fetched.
    bool fetchFailed() const { return m_fetchFailed; }

private:
    void rateSongPage(const QString &page, int matchNumber, const QString &entryArtist,
                      const QString &entrySong);

    SearchState &m_state;
    const SourceTable &m_table;
    ResultCollector &m_results;
    PageFetcher &m_fetcher;
    std::function<bool()> m_onlyHighRelevancy;
    bool m_fetchFailed = false;
};

} // namespace melvane
