/*
 * Hands the listing site's reply to a ListingWalk, which fetches the listed song pages for the
 * current artist and song, with the site's http address as base. The channel stays Walking while
 * the walk runs. The walk's end then closes the channel as Processed, or as GivenUp with the
 * failure, and close() aborts a walk still running.
 */
#include "listingchannel.h"

#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "results/listingwalk.h"

namespace melvane {

ListingChannel::ListingChannel(const SourceRow &row, ResultStore &results, RandomSource &random,
                               const OptionFlags &options, QNetworkAccessManager &network,
                               QObject *parent)
    : SocketChannel(row, results, random, parent)
    , m_walk(new ListingWalk(row.index, results, options, network, this))
{
    connect(m_walk, &ListingWalk::finished, this, &ListingChannel::onWalkFinished);
}

void ListingChannel::setTimings(const EngineTimings &timings)
{
    SocketChannel::setTimings(timings);
    // The walk's page inactivity limit follows pageFetchMs.
    m_walk->setPageInactivityMs(timings.pageFetchMs);
}

void ListingChannel::onReply(QString reply)
{
    setPhase(SourcePhase::Walking);
    m_walk->start(reply, m_search->artist, m_search->song,
                  QStringLiteral("http://") + m_row.address.text + u'/');
}

void ListingChannel::close()
{
    SocketChannel::close();
    // A walk of an earlier search must not list rows in this one.
    m_walk->abort();
}

void ListingChannel::onWalkFinished(bool aborted, const QString &failure)
{
    // An aborted walk, or one that ends after the phase has moved on, changes nothing.
    if (aborted || phase() != SourcePhase::Walking)
        return;
    if (!failure.isEmpty()) {
        // The walk's reason is prefixed with "song page: ".
        end(SourcePhase::GivenUp,
            {SourceEnd::Failed, rows(), QStringLiteral("song page: ") + failure});
        return;
    }
    end(SourcePhase::Processed,
        {rows() > 0 ? SourceEnd::Answered : SourceEnd::NotFound, rows(), QString()});
}

} // namespace melvane
