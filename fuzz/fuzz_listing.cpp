// The listing walk on any reply, its song pages answered from the rest of the input: the input
// is the listing, then the pages, each after a line "--page--".
#include "platform/codec1252.h"
#include "results/listingwalk.h"
#include "results/pagefetcher.h"
#include "results/resultcollector.h"
#include "search/optionflags.h"
#include "search/searchstate.h"
#include "search/sourcetable.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

class Pages final : public melvane::PageFetcher {
public:
    explicit Pages(QList<QString> pages)
        : m_pages(std::move(pages))
    {}
    std::optional<QString> fetchSongPage(const QString &) override
    {
        if (m_pages.isEmpty())
            return std::nullopt;
        return m_pages.takeFirst();
    }

private:
    QList<QString> m_pages;
};

class Rows final : public melvane::ResultListView {
public:
    void appendResultRow(const melvane::SearchResult &) override { ++count; }
    int resultRowCount() const override { return count; }
    void showLyrics(const QString &) override {}
    void sortByRelevancy() override {}
    bool onlyHighRelevancy() const override { return onlyHigh; }
    int count = 0;
    bool onlyHigh = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = melvane::codec1252::toUnicode(QByteArrayView(data, qsizetype(size)));
    QList<QString> parts = input.split(QStringLiteral("\n--page--\n"));
    melvane::SearchState state;
    state.searchIdle = false;
    state.artist = QStringLiteral("Some Band");
    state.song = QStringLiteral("Hello");
    state.slots[3].replyText = parts.takeFirst();
    const melvane::SourceTable table;
    melvane::OptionFlags options;
    Rows rows;
    rows.onlyHigh = size % 2 == 1;
    melvane::ResultCollector results(state, table, options);
    results.setView(&rows);
    Pages pages(parts);
    melvane::ListingWalk walk(state, table, results, pages, [&rows] { return rows.onlyHigh; });
    walk.processListing();
    return 0;
}
