/*
 * Runs one lyrics search at a time across every source in the table. startSearch checks and cleans
 * the names, then either answers from the song's cache file through loadLyricsCache or arms each
 * source that asks. Each channel reports through onChannelFinished, which counts ends against
 * sourcesStarted and calls finish once all are in. finish drops any channel still live, builds the
 * SearchOutcome and stores it with saveLyricsCache. Listeners may start or stop a search inside
 * any signal, so loops that emit or arm compare the search serial taken before them and stop once
 * resetState has bumped it.
 */
#include "searchengine.h"

#include "library/songlyrics.h"
#include "platform/prompts.h"
#include "player/lrc.h"
#include "results/lyricscache.h"
#include "search/apichannel.h"
#include "search/listingchannel.h"
#include "search/localchannel.h"
#include "search/namecleaning.h"
#include "search/pagechannel.h"
#include "search/useragent.h"

#include <QFileInfo>
#include <QNetworkAccessManager>

namespace melvane {

namespace {

const QString kNoArtist = QStringLiteral("You must enter an artist.");
const QString kNoSong = QStringLiteral("You must enter a song.");

// The phases of a channel still at work; finish drops a channel in any of them and records it as
// Stopped.
bool isLive(SourcePhase phase)
{
    return phase == SourcePhase::Armed || phase == SourcePhase::Open ||
           phase == SourcePhase::ClosedEmpty || phase == SourcePhase::Walking;
}

// The same cleaning and trimming startSearch applies, so isCached looks at the path a search for
// the same text would read.
QString searchName(const QString &text)
{
    return trimSpaces(cleanName(text));
}

} // namespace

SearchEngine::SearchEngine(SourceTable table, ProgramFolder folder, Prompts &prompts,
                           QObject *parent, songlyrics::TagReader readTags)
    : QObject(parent)
    , m_table(std::move(table))
    , m_folder(std::move(folder))
    , m_prompts(prompts)
    , m_ownRandom(std::make_unique<ClockSeededRandom>())
    , m_network(new QNetworkAccessManager(this))
{
    // Set before the loop, because the page and listing channels are handed *m_random as they are
    // made.
    m_random = m_ownRandom.get();
    // One channel per table row in table order, so m_channels[i] and m_outcomes[i] belong to row i
    // throughout.
    for (int i = 0; i < m_table.size(); ++i) {
        const SourceRow &row = m_table.row(i);
        SourceChannel *channel = nullptr;
        switch (row.kind) {
        case SourceKind::Page:
            channel = new PageChannel(row, m_results, *m_random, this);
            break;
        case SourceKind::Listing:
            channel = new ListingChannel(row, m_results, *m_random, m_options, *m_network, this);
            break;
        case SourceKind::Api:
            channel = new ApiChannel(row, m_results, *m_network, this);
            break;
        case SourceKind::Local:
            channel = new LocalChannel(row, m_results, readTags, this);
            break;
        }
        // The row index is captured, so each finished signal reaches onChannelFinished with its
        // source.
        connect(channel, &SourceChannel::finished, this,
                [this, i](const SourceOutcome &outcome) { onChannelFinished(i, outcome); });
        m_channels.append(channel);
    }
    // The first row added since resetState is remembered; setPick treats choosing it as having no
    // pick.
    m_results.setRowSink([this](const SearchResult &row) {
        if (!m_firstRow.isValid())
            m_firstRow = row.key;
        Q_EMIT rowAdded(row);
    });
    // Empty timings give every channel the defaults of EngineTimings.
    setTimings({});
}

SearchEngine::~SearchEngine()
{
    // Each channel is disconnected before it is dropped, so nothing it signals while the engine is
    // torn down reaches onChannelFinished.
    for (SourceChannel *channel : std::as_const(m_channels)) {
        channel->disconnect(this);
        channel->drop();
    }
}

void SearchEngine::setTimings(const EngineTimings &timings)
{
    for (SourceChannel *channel : std::as_const(m_channels))
        channel->setTimings(timings);
}

void SearchEngine::setRandomSource(RandomSource *random)
{
    // A nullptr falls back to the engine's own clock-seeded source; only channels that cast to
    // SocketChannel take it.
    m_random = random ? random : m_ownRandom.get();
    for (SourceChannel *channel : std::as_const(m_channels)) {
        if (auto *socket = qobject_cast<SocketChannel *>(channel))
            socket->setRandomSource(*m_random);
    }
}

bool SearchEngine::timeoutTimerActive(int index) const
{
    return m_channels.at(index)->timeoutTimerActive();
}

QString SearchEngine::cacheFilePath() const
{
    return melvane::cacheFilePath(m_folder.cachePath(), m_state.artist, m_state.song);
}

bool SearchEngine::isCached(const QString &artistText, const QString &songText) const
{
    // True only for a regular file that is not a symbolic link.
    const QFileInfo file(
        melvane::cacheFilePath(m_folder.cachePath(), searchName(artistText), searchName(songText)));
    return file.isFile() && !file.isSymLink();
}

bool SearchEngine::asks(int index) const
{
    const SourceRow &row = m_table.row(index);
    // The song's own lyrics have no box: they are read whenever the player names a song that
    // may hold some.
    if (row.kind == SourceKind::Local)
        return songlyrics::mayHoldLyrics(m_state.hints);
    // Every other source needs its box ticked and a row that can be asked.
    return m_options.sourceEnabled[index] && row.askable();
}

const FoundMatch *SearchEngine::matchOfRow(const SearchResult &row) const
{
    return m_results.find(row.key);
}

QString SearchEngine::lyricsOfRow(const SearchResult &row) const
{
    return m_results.lyricsOf(row);
}

bool SearchEngine::setSyncedOffset(const SearchResult &row, qint64 offsetMs)
{
    // False for an unknown row as well as for one without synced lyrics.
    if (!m_results.find(row.key) || m_results.find(row.key)->synced.isEmpty())
        return false;
    FoundMatch &match = m_results.match(row.key);
    match.synced = lrc::withOffset(match.synced, offsetMs);
    // A search still running writes the fix with the rest when it ends; only LRCLIB's rows are
    // kept in the file.
    if (m_state.searchRunning || !(m_state.cacheWritten || m_fromCache) ||
        m_table.row(row.key.source).kind != SourceKind::Api)
        return true;
    // Only this source's record is replaced in the bytes read back from the file. When the file
    // cannot be read, nothing is written, but the new offset stays in the results and true is
    // returned.
    if (const std::optional<QByteArray> bytes = readLyricsCacheFile(cacheFilePath()))
        rewriteCache(withRecord(*bytes, QByteArray::number(row.key.source),
                                apiRecord(m_results, row.key.source)));
    return true;
}

void SearchEngine::setPick(const SearchResult &row)
{
    if (!m_results.find(row.key))
        return;
    // Choosing the first row clears the pick: with rows A (first) and B, choosing B stores B's
    // key, and choosing A again stores nullopt.
    const std::optional<RowKey> pick =
        row.key == m_firstRow ? std::nullopt : std::optional<RowKey>(row.key);
    // An unchanged pick writes nothing.
    if (pick == m_pick)
        return;
    m_pick = pick;
    // While the search runs, or before it has a file, the pick waits for saveLyricsCache, which
    // writes it through pickInFile.
    if (m_state.searchRunning || !(m_state.cacheWritten || m_fromCache))
        return;
    const std::optional<RowKey> inFile = pickInFile();
    // An empty "pick" record is written when there is no pick or the file cannot number it.
    if (const std::optional<QByteArray> bytes = readLyricsCacheFile(cacheFilePath()))
        rewriteCache(withRecord(*bytes, "pick", inFile ? pickRecord(*inFile) : QByteArray()));
}

std::optional<RowKey> SearchEngine::pickInFile() const
{
    // Picks made from the cache file, and picks outside a listing, already use the file's
    // numbering.
    if (!m_pick || m_fromCache || m_table.row(m_pick->source).kind != SourceKind::Listing)
        return m_pick;
    // The file numbers the listing's matches from 1, from slot 0 when the reply was itself a
    // song page, and up to the first slot without lyrics.
    const int source = m_pick->source;
    auto hasLyrics = [this, source](int slot) {
        const FoundMatch *match = m_results.find({source, slot});
        return match && !match->lyrics.isEmpty();
    };
    // Example: slots 1, 2 and 3 hold lyrics and slot 0 none, so a pick of 3 gives first 1 and file
    // number 3. With lyrics in slot 0 too, a pick of 2 becomes file number 3. Any slot without
    // lyrics at or before the pick gives nullopt.
    const int first = hasLyrics(0) ? 0 : 1;
    for (int slot = first; slot <= m_pick->number; ++slot) {
        if (!hasLyrics(slot))
            return std::nullopt;
    }
    return RowKey{source, m_pick->number - first + 1};
}

bool SearchEngine::rewriteCache(const QByteArray &bytes, QString *error)
{
    const WriteOutcome written = writeLyricsCache(cacheFilePath(), bytes);
    // The error is written only on failure, and only when the caller passed a place for it.
    if (!written.written && error)
        *error = written.error;
    return written.written;
}

// Refuses an empty artist or song: silently while auto-get drives the search, otherwise with a
// message.
bool SearchEngine::namesPass(const QString &artist, const QString &song)
{
    // The artist is checked first, so with both boxes empty only the artist message is shown and
    // searchRefused names Artist.
    const bool noArtist = artist.isEmpty();
    if (!noArtist && !song.isEmpty())
        return true;
    if (m_autogetOn)
        return false;
    m_prompts.message(noArtist ? kNoArtist : kNoSong, PromptIcon::Exclamation);
    Q_EMIT searchRefused(noArtist ? NameField::Artist : NameField::Song);
    return false;
}

void SearchEngine::resetState()
{
    m_state.sourcesStarted = 0;
    m_state.sourcesFinished = 0;
    m_state.cacheWritten = false;
    ++m_state.searchSerial;
    m_results.clear();
    // Each channel is reset and its outcome emptied, so the phases and outcomes read by finish and
    // saveLyricsCache belong to the new search.
    for (int i = 0; i < m_table.size(); ++i) {
        m_channels[i]->reset();
        m_outcomes[i] = {};
    }
    m_fromCache = false;
    m_holdFinish = false;
    m_cachedBytes.clear();
    m_firstRow = {};
    m_pick.reset();
}

void SearchEngine::startSearch(const QString &artistText, const QString &songText,
                               const TrackHints &hints)
{
    // Checked on the raw text before a running search is replaced, so a refused entry leaves the
    // running search and its results alone.
    if (!namesPass(artistText, songText))
        return;
    if (m_state.searchRunning)
        finish(SearchEnd::Replaced);
    // Bumping the serial here makes every loop of the replaced search still on the stack stop at
    // its next check.
    resetState();

    // Cleaning may empty a name ("///" becomes ""), and spaces alone trim to nothing. The second
    // check refuses both, but only after the previous search has already ended and been cleared.
    m_state.artist = cleanName(artistText);
    m_state.song = cleanName(songText);
    m_state.hints = hints;
    // A name of spaces alone would be searched as nothing: refused like an empty one.
    if (!namesPass(trimSpaces(m_state.artist), trimSpaces(m_state.song)))
        return;
    m_state.artist = trimSpaces(m_state.artist);
    m_state.song = trimSpaces(m_state.song);

    m_state.searchIdle = false;
    m_state.searchRunning = true;
    m_state.statusText = kStatusWorking;
    const quint64 search = m_state.searchSerial;
    Q_EMIT searchStarted(m_state.artist, m_state.song);
    // A listener of searchStarted may start another search or stop this one; in either case this
    // call goes no further.
    if (search != m_state.searchSerial || !m_state.searchRunning)
        return;

    // A readable cache file answers the search instead of the sources being armed.
    if (const std::optional<QByteArray> cached = readLyricsCacheFile(cacheFilePath())) {
        loadLyricsCache(*cached);
        return;
    }
    QList<int> sources;
    for (int i = 0; i < m_table.size(); ++i) {
        if (asks(i))
            sources.append(i);
    }
    armSources(sources);
}

void SearchEngine::armSources(const QList<int> &sources)
{
    // All are counted before any is armed: a source may answer as it is armed.
    m_state.sourcesStarted = qint32(sources.size());
    // Nothing to ask: the search is over before it began.
    if (sources.isEmpty()) {
        finish(SearchEnd::Done);
        return;
    }
    const quint64 search = m_state.searchSerial;
    // Arming a source may end it at once and run listeners that start a new search, so the serial
    // is checked before every arm.
    for (int i : firstLocal(sources)) {
        if (search != m_state.searchSerial || !m_state.searchRunning)
            return;
        m_channels[i]->arm(m_state);
    }
}

// The song's own lyrics are asked first, so that their row comes first.
QList<int> SearchEngine::firstLocal(QList<int> sources) const
{
    // stable_partition keeps the table order inside each group: sources 0, 3 and 5, with 3 local,
    // become 3, 0, 5.
    std::stable_partition(sources.begin(), sources.end(),
                          [this](int i) { return m_table.row(i).kind == SourceKind::Local; });
    return sources;
}

void SearchEngine::stopSearch()
{
    // Does nothing when no search is running.
    if (m_state.searchRunning)
        finish(SearchEnd::Stopped);
}

void SearchEngine::onChannelFinished(int index, const SourceOutcome &outcome)
{
    // A channel that ends while no search runs is ignored.
    if (!m_state.searchRunning)
        return;
    m_outcomes[index] = outcome;
    ++m_state.sourcesFinished;
    const quint64 search = m_state.searchSerial;
    Q_EMIT sourceFinished(index, outcome);
    // m_holdFinish stops sources that end while the cache file is read from ending the search;
    // loadLyricsCache checks the count itself afterwards.
    if (search == m_state.searchSerial && m_state.searchRunning && !m_holdFinish &&
        m_state.sourcesFinished >= m_state.sourcesStarted)
        finish(SearchEnd::Done);
}

void SearchEngine::finish(SearchEnd end)
{
    // A second call, such as one from a listener, does nothing.
    if (!m_state.searchRunning)
        return;
    // Settled before anyone hears of it: a listener may start the next search at once.
    m_state.searchRunning = false;
    m_state.searchIdle = true;
    m_state.statusText = kStatusDone;

    SearchOutcome outcome;
    outcome.end = end;
    outcome.fromCache = m_fromCache;
    QList<int> stopped;
    for (int i = 0; i < m_table.size(); ++i) {
        SourceChannel *channel = m_channels[i];
        // A live channel is dropped and given a Stopped outcome holding the rows it listed so far;
        // its signal is sent further down, once the outcome is complete.
        if (isLive(channel->phase())) {
            channel->drop();
            m_outcomes[i] = {SourceEnd::Stopped, m_results.rowsOf(i), QString()};
            stopped.append(i);
        }
        const SourceEnd sourceEnd = m_outcomes[i].end;
        // Only a channel that left Idle this search can mark the outcome as failed.
        if (channel->phase() != SourcePhase::Idle &&
            (sourceEnd == SourceEnd::TimedOut || sourceEnd == SourceEnd::Failed))
            outcome.sourceFailed = true;
        // Rows are gathered source by source in table order.
        outcome.rows += m_results.rowsOf(i);
    }
    // The pick read from the cache file is reported only when its row was loaded.
    if (m_fromCache && m_pick && m_results.find(*m_pick))
        outcome.pick = m_pick;
    // The file is written before any signal, so listeners find cacheable and any write error
    // already in the outcome.
    saveLyricsCache(outcome);

    const quint64 search = m_state.searchSerial;
    for (int i : std::as_const(stopped)) {
        // Once a listener has started another search, the remaining stopped sources are not
        // reported; searchFinished is still sent.
        if (search != m_state.searchSerial)
            break;
        Q_EMIT sourceFinished(i, m_outcomes[i]);
    }
    Q_EMIT searchFinished(outcome);
}

// A search whose every site answered is stored, LRCLIB's record with them when it answered too:
// a failure of the network is never kept as "not found", and one failed service does not cost
// the others' answers. A search answered from its file adds the records it asked for.
void SearchEngine::saveLyricsCache(SearchOutcome &outcome)
{
    // Only a search that ended on its own is stored, and at most once per search.
    if (outcome.end != SearchEnd::Done || m_state.cacheWritten)
        return;
    bool sitesAnswered = true;
    bool anyAnswered = false;
    int apiSource = -1;
    for (int i = 0; i < m_table.size(); ++i) {
        const SourcePhase phase = m_channels[i]->phase();
        // The song's own lyrics are its file's to keep.
        if (phase == SourcePhase::Idle || m_table.row(i).kind == SourceKind::Local)
            continue;
        // Only a source that reached Processed counts as answered; any site that timed out or
        // failed blocks the whole file.
        const bool answered = phase == SourcePhase::Processed;
        anyAnswered = anyAnswered || answered;
        if (m_table.row(i).kind == SourceKind::Api) {
            // With more than one API row, the last one to answer in table order is the one
            // recorded.
            if (answered)
                apiSource = i;
        } else {
            sitesAnswered = sitesAnswered && answered;
        }
    }
    QByteArray bytes;
    if (m_fromCache) {
        // From the file, only a fresh API answer is worth writing, and its record is added to the
        // bytes the search was answered from.
        if (apiSource < 0)
            return;
        bytes = withRecord(m_cachedBytes, QByteArray::number(apiSource),
                           apiRecord(m_results, apiSource));
    } else {
        // Example: two sites Processed and the API TimedOut gives a file without the API record,
        // while one site TimedOut stores nothing.
        if (!sitesAnswered || !anyAnswered)
            return;
        bytes = encodeLyricsCache(m_table, m_results, apiSource >= 0, pickInFile());
    }
    // Marked cacheable even when the write below fails; the error travels in the outcome instead.
    outcome.cacheable = true;
    m_state.cacheWritten = true;
    QString error;
    if (!rewriteCache(bytes, &error))
        outcome.cacheWriteError = error;
}

void SearchEngine::loadLyricsCache(const QByteArray &bytes)
{
    // Set first, so pickInFile and the sources armed here treat the search as answered from the
    // file.
    m_fromCache = true;
    m_cachedBytes = bytes;
    const quint64 search = m_state.searchSerial;
    const CachedSearch cached = decodeLyricsCache(bytes, m_table.rules());

    // Asked anew whatever the file says: the song's own lyrics, first, so their row comes
    // first; and LRCLIB when the file lacks its record (it failed, or was off, when the file
    // was written). Counted from the start; the search cannot end before the file is read.
    QList<int> asked;
    for (int i = 0; i < m_table.size(); ++i) {
        const SourceKind kind = m_table.row(i).kind;
        if (asks(i) && (kind == SourceKind::Local ||
                        (kind == SourceKind::Api && !cached.recorded.contains(i))))
            asked.append(i);
    }
    asked = firstLocal(asked);
    // All are counted and finishing is held back before any arm, so a local source that ends while
    // it is armed cannot end the search before the file's rows are listed.
    m_state.sourcesStarted = qint32(asked.size());
    m_holdFinish = true;
    for (int i : std::as_const(asked)) {
        // firstLocal put the local sources first, so the first other source ends this pass; API
        // sources are armed after the cached rows.
        if (m_table.row(i).kind != SourceKind::Local)
            break;
        m_channels[i]->arm(m_state);
        if (search != m_state.searchSerial || !m_state.searchRunning)
            return;
    }

    for (const CachedResult &result : cached.results) {
        // Records naming a source beyond the table are skipped.
        if (result.source >= m_table.size())
            continue;
        const RowKey key{result.source, result.number};
        FoundMatch &match = m_results.match(key);
        match.lyrics = result.lyrics;
        match.album = result.album;
        match.seconds = result.seconds;
        match.synced = result.synced;
        match.lyricsfile = result.lyricsfile;
        // A low-relevancy listing result is kept in the store without a row when only high
        // relevancy is shown; every other result gets its row.
        const bool listed = m_table.row(result.source).kind != SourceKind::Listing ||
                            result.relevancy == kRelevancyHigh || !m_options.onlyHighRelevancy;
        if (listed) {
            m_results.addResultRow(key, result.relevancy, result.artist, result.song);
            continue;
        }
        // The hidden result still carries its names and relevancy on the match.
        match.relevancy = result.relevancy;
        match.artist = result.artist;
        match.song = result.song;
    }
    if (search != m_state.searchSerial || !m_state.searchRunning)
        return;
    // Taken after the rows, already in file numbering, since pickInFile returns it unchanged for a
    // search from the file.
    m_pick = cached.pick;

    for (int i = 0; i < m_table.size(); ++i) {
        // Each available source that is not asked anew is reported as answered from the file, with
        // the rows just loaded.
        if (!m_table.row(i).available || m_table.row(i).kind == SourceKind::Local ||
            asked.contains(i))
            continue;
        m_outcomes[i] = {SourceEnd::FromCache, m_results.rowsOf(i), QString()};
        Q_EMIT sourceFinished(i, m_outcomes[i]);
        if (search != m_state.searchSerial || !m_state.searchRunning)
            return;
    }
    for (int i : std::as_const(asked)) {
        if (m_table.row(i).kind == SourceKind::Local)
            continue;
        m_channels[i]->arm(m_state);
        if (search != m_state.searchSerial || !m_state.searchRunning)
            return;
    }
    // When no source is asked anew, sourcesStarted is 0 and the search finishes here; otherwise
    // the last channel to end finishes it.
    m_holdFinish = false;
    if (m_state.sourcesFinished >= m_state.sourcesStarted)
        finish(SearchEnd::Done);
}

} // namespace melvane
