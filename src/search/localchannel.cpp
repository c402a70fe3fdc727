/*
 * Takes the playing song's lyrics from its own tags through songlyrics::ofPlayingSong. When some
 * are found, one row keyed 1 is listed, with album and length taken from the search hints. The
 * channel ends within begin() itself.
 */
#include "localchannel.h"

#include "library/songlyrics.h"
#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "results/resultstore.h"

namespace melvane {

LocalChannel::LocalChannel(const SourceRow &row, ResultStore &results,
                           songlyrics::TagReader readTags, QObject *parent)
    : SourceChannel(row, results, parent)
    , m_readTags(readTags)
{}

void LocalChannel::setTimings(const EngineTimings &timings)
{
    EngineTimings now = timings;
    // startMs is zeroed for this source alone; the other timings pass through unchanged.
    now.startMs = 0;
    SourceChannel::setTimings(now);
}

void LocalChannel::begin()
{
    const std::optional<SongLyrics> found = songlyrics::ofPlayingSong(m_search->hints, m_readTags);
    if (found) {
        const RowKey key{m_row.index, 1};
        FoundMatch &match = m_results.match(key);
        match.album = m_search->hints.album;
        match.seconds = m_search->hints.seconds;
        match.lyrics = found->plain;
        match.synced = found->synced;
        m_results.addResultRow(key, kRelevancyHigh, m_search->artist, m_search->song);
    }
    // Nothing is waited for, so the channel ends at once, NotFound when the tags held no lyrics.
    end(SourcePhase::Processed,
        {rows() > 0 ? SourceEnd::Answered : SourceEnd::NotFound, rows(), QString()});
}

} // namespace melvane
