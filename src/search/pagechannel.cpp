/*
 * Turns a site's song page into one result: the site's cut rule takes out the lyrics, which are
 * tidied and listed under the searched names.
 */
#include "pagechannel.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "results/cuttingrules.h"
#include "results/resultstore.h"

namespace melvane {

void PageChannel::onReply(QString reply)
{
    // Number 0, because a page yields a single row.
    const RowKey key{m_row.index, 0};
    const std::optional<QString> lyrics = cutLyrics(m_row.rule->cut, reply);
    if (lyrics) {
        m_results.match(key).lyrics = tidyLyrics(*lyrics);
        m_results.addResultRow(key, kRelevancyHigh, m_search->artist, m_search->song);
    }
    end(SourcePhase::Processed,
        {lyrics ? SourceEnd::Answered : SourceEnd::NotFound, rows(), QString()});
}

} // namespace melvane
