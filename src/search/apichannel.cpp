/*
 * Runs one LrclibQuery with the row's base address and user agent, the search's artist, song and
 * hints, and the page-fetch limit. When the query finishes, each match is stored and listed under
 * the row's index, numbered from 1. The channel then ends Processed, as Answered or NotFound, or
 * gives up as Failed. close() aborts a query still running.
 */
#include "apichannel.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "results/lrclib.h"
#include "results/resultstore.h"

namespace melvane {

ApiChannel::ApiChannel(const SourceRow &row, ResultStore &results, QNetworkAccessManager &network,
                       QObject *parent)
    : SourceChannel(row, results, parent)
    , m_network(network)
{}

ApiChannel::~ApiChannel()
{
    // Closing here keeps a running query from calling back into a destroyed channel.
    close();
}

void ApiChannel::begin()
{
    auto *query = new LrclibQuery(m_network,
                                  {m_row.apiBase, m_search->artist, m_search->song, m_search->hints,
                                   m_row.apiUserAgent, m_timings.pageFetchMs},
                                  this);
    m_query = query;
    // The query is captured apart from m_query so the lambda can still delete it.
    connect(query, &LrclibQuery::finished, this, [this, query](const LrclibResult &result) {
        query->deleteLater();
        m_query = nullptr;
        onFinished(result);
    });
}

void ApiChannel::close()
{
    if (LrclibQuery *query = m_query) {
        m_query = nullptr;
        // Disconnecting before the abort keeps the abort's own finished from reaching onFinished.
        query->disconnect(this);
        query->abort();
        query->deleteLater();
    }
}

void ApiChannel::onFinished(const LrclibResult &result)
{
    // A result that comes after the channel has left Open is dropped.
    if (phase() != SourcePhase::Open)
        return;
    if (result.end == LrclibResult::End::Failed) {
        giveUp(SourceEnd::Failed, result.failure);
        return;
    }
    int number = 0;
    for (const FoundMatch &found : result.matches) {
        // Three matches are stored as (index, 1), (index, 2) and (index, 3).
        const RowKey key{m_row.index, ++number};
        m_results.match(key) = found;
        m_results.addResultRow(key, found.relevancy, found.artist, found.song);
    }
    // With no rows listed, for example when the search went idle, the channel ends NotFound.
    end(SourcePhase::Processed,
        {rows() > 0 ? SourceEnd::Answered : SourceEnd::NotFound, rows(), QString()});
}

} // namespace melvane
