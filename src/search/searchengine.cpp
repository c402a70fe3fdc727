#include "searchengine.h"

#include "platform/codec1252.h"
#include "platform/prompts.h"
#include "player/lrc.h"
#include "results/listingwalk.h"
#include "results/lrclib.h"
#include "results/lyricscache.h"
#include "search/namecleaning.h"
#include "search/requestbuilder.h"
#include "search/useragent.h"

#include <QNetworkAccessManager>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>

namespace melvane {

namespace {

const QString kNoArtist = QStringLiteral("You must enter an artist.");
const QString kNoSong = QStringLiteral("You must enter a song.");

// The program closes a connection itself without a close event following.
void closeQuietly(QTcpSocket *socket)
{
    const QSignalBlocker blocker(socket);
    socket->abort();
}

QString reasonOf(QAbstractSocket::SocketError error, const QTcpSocket &socket)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("host not found");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("network unreachable");
    default:
        return socket.errorString();
    }
}

bool counted(SourcePhase phase)
{
    return phase == SourcePhase::Processed || phase == SourcePhase::GivenUp ||
           phase == SourcePhase::Dropped;
}

} // namespace

SearchEngine::SearchEngine(SourceTable table, ProgramFolder folder, Prompts &prompts,
                           QObject *parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_folder(std::move(folder))
    , m_prompts(prompts)
    , m_ownRandom(std::make_unique<ClockSeededRandom>())
    , m_network(new QNetworkAccessManager(this))
{
    m_random = m_ownRandom.get();
    for (int i = 0; i < kSourceCount; ++i) {
        Channel &channel = m_channels[i];
        channel.Winsock1 = new QTcpSocket(this);
        channel.start1 = new QTimer(this);
        channel.timeout1 = new QTimer(this);
        channel.limit = new QTimer(this);
        channel.limit->setSingleShot(true);

        connect(channel.start1, &QTimer::timeout, this, [this, i] { onStartTick(i); });
        connect(channel.timeout1, &QTimer::timeout, this, [this, i] { onTimeoutTick(i); });
        connect(channel.limit, &QTimer::timeout, this, [this, i] {
            giveUp(i, SourceEnd::TimedOut, QStringLiteral("not done within the time limit"));
        });
        connect(channel.Winsock1, &QTcpSocket::connected, this, [this, i] { onConnected(i); });
        connect(channel.Winsock1, &QTcpSocket::readyRead, this, [this, i] { onDataArrival(i); });
        connect(channel.Winsock1, &QTcpSocket::errorOccurred, this,
                [this, i](QAbstractSocket::SocketError error) { onSocketError(i, error); });
        connect(channel.Winsock1, &QTcpSocket::disconnected, this,
                [this, i] { onSourceClosed(i); });
    }
    m_results.setRowSink([this](const SearchResult &row) { Q_EMIT rowAdded(row); });
    m_walk = new ListingWalk(m_state, m_table, m_results, m_options, *m_network, this);
    connect(m_walk, &ListingWalk::finished, this, &SearchEngine::onWalkFinished);
    setTimings({});
}

SearchEngine::~SearchEngine()
{
    m_walk->disconnect(this);
    for (Channel &channel : m_channels) {
        channel.probe.release();
        closeQuietly(channel.Winsock1);
    }
}

void SearchEngine::setTimings(const EngineTimings &timings)
{
    for (Channel &channel : m_channels) {
        channel.start1->setInterval(timings.startMs);
        channel.timeout1->setInterval(timings.timeoutMs);
        channel.limit->setInterval(timings.sourceLimitMs);
    }
    m_walk->setPageInactivityMs(timings.pageFetchMs);
    m_pageInactivityMs = timings.pageFetchMs;
}

void SearchEngine::setRandomSource(RandomSource *random)
{
    m_random = random ? random : m_ownRandom.get();
}

bool SearchEngine::startTimerActive(int index) const
{
    return m_channels.at(index).start1->isActive();
}

bool SearchEngine::timeoutTimerActive(int index) const
{
    return m_channels.at(index).timeout1->isActive();
}

bool SearchEngine::limitTimerActive(int index) const
{
    return m_channels.at(index).limit->isActive();
}

QString SearchEngine::cacheFilePath() const
{
    return melvane::cacheFilePath(m_folder.cachePath(), m_state.artist, m_state.song);
}

QString SearchEngine::lyricsOfRow(const SearchResult &row) const
{
    return m_results.lyricsOfRow(row.engine, row.id);
}

const ApiMatch *SearchEngine::apiMatchOfRow(const SearchResult &row) const
{
    return m_results.apiMatchOfRow(row.engine, row.id);
}

bool SearchEngine::setSyncedOffset(const SearchResult &row, qint64 offsetMs)
{
    ApiMatch *match = m_results.apiMatchOfRow(row.engine, row.id);
    if (!match || match->synced.isEmpty())
        return false;
    match->synced = lrc::withOffset(match->synced, offsetMs);
    // A search still running writes the fix with the rest when it ends.
    if (m_state.searchRunning || !(m_state.cacheWritten || m_fromCache))
        return true;
    const QString path = cacheFilePath();
    if (const std::optional<QByteArray> bytes = readLyricsCacheFile(path))
        writeLyricsCache(path, withApiRecord(*bytes, m_state));
    return true;
}

// Refuses an empty artist or song: silently while auto-get drives the search, otherwise with a
// message.
bool SearchEngine::namesPass(const QString &artist, const QString &song)
{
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
    for (SourceSlot &slot : m_state.slots) {
        slot.lyrics.clear();
        slot.resultArtist.clear();
        slot.resultSong.clear();
    }
    for (ListingMatch &match : m_state.listingMatches) {
        match.lyrics.clear();
        match.artist.clear();
        match.song.clear();
    }
    m_state.apiMatches = {};
    ++m_state.searchSerial;
    for (int i = 0; i < kSourceCount; ++i) {
        m_channels[i].phase = SourcePhase::Idle;
        m_outcomes[i] = {};
    }
    m_results.resetRowCounts();
    m_fromCache = false;
}

void SearchEngine::startSearch(const QString &artistText, const QString &songText,
                               const TrackHints &hints)
{
    if (!namesPass(artistText, songText))
        return;
    if (m_state.searchRunning)
        finish(SearchEnd::Replaced);
    resetState();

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
    if (search != m_state.searchSerial || !m_state.searchRunning)
        return;

    if (const std::optional<QByteArray> cached = readLyricsCacheFile(cacheFilePath())) {
        loadLyricsCache(*cached);
        return;
    }
    armSources();
}

void SearchEngine::armSources()
{
    for (int i = 0; i < kSourceCount; ++i) {
        if (!m_options.sourceEnabled[i] || !m_table.row(i).available)
            continue;
        ++m_state.sourcesStarted;
        Channel &channel = m_channels[i];
        channel.phase = SourcePhase::Armed;
        channel.start1->start();
        // An API request keeps its own inactivity limit.
        if (kSourceKinds[i] != SourceKind::Api)
            channel.timeout1->start();
        channel.limit->start();
    }
    // Nothing to ask: the search is over before it began.
    if (m_state.sourcesStarted == 0)
        finish(SearchEnd::Done);
}

void SearchEngine::stopSearch()
{
    if (m_state.searchRunning)
        finish(SearchEnd::Stopped);
}

void SearchEngine::finish(SearchEnd end)
{
    if (!m_state.searchRunning)
        return;
    // Settled before anyone hears of it: a listener may start the next search at once.
    m_state.searchRunning = false;
    m_state.searchIdle = true;
    m_state.statusText = kStatusDone;
    m_walk->abort();

    SearchOutcome outcome;
    outcome.end = end;
    outcome.fromCache = m_fromCache;
    QList<int> stopped;
    bool everyAnswered = m_state.sourcesStarted > 0;
    for (int i = 0; i < kSourceCount; ++i) {
        Channel &channel = m_channels[i];
        if (channel.phase != SourcePhase::Idle && !counted(channel.phase)) {
            closeChannel(i);
            channel.phase = SourcePhase::Dropped;
            m_outcomes[i] = {SourceEnd::Stopped, m_results.rowsOf(i), QString()};
            stopped.append(i);
        }
        everyAnswered = everyAnswered && (channel.phase == SourcePhase::Idle ||
                                          channel.phase == SourcePhase::Processed);
        const SourceEnd sourceEnd = m_outcomes[i].end;
        if (channel.phase != SourcePhase::Idle &&
            (sourceEnd == SourceEnd::TimedOut || sourceEnd == SourceEnd::Failed))
            outcome.sourceFailed = true;
        outcome.rows += m_results.rowsOf(i);
    }
    outcome.cacheable = end == SearchEnd::Done && !m_fromCache && everyAnswered;
    saveLyricsCache(outcome);

    const quint64 search = m_state.searchSerial;
    for (int i : std::as_const(stopped)) {
        if (search != m_state.searchSerial)
            break;
        Q_EMIT sourceFinished(i, m_outcomes[i]);
    }
    Q_EMIT searchFinished(outcome);
}

void SearchEngine::connects(int index)
{
    Channel &channel = m_channels[index];
    const HostPort &address = m_table.row(index).address;
    m_state.slots[index].host = address.text;
    channel.probe.release();
    closeQuietly(channel.Winsock1);
    channel.Winsock1->connectToHost(address.host, address.port);
}

void SearchEngine::onStartTick(int index)
{
    Channel &channel = m_channels[index];
    channel.start1->stop();
    if (channel.phase != SourcePhase::Armed)
        return;
    m_state.slots[index].replyText.clear();
    channel.phase = SourcePhase::Open;
    if (kSourceKinds[index] == SourceKind::Api)
        askApi(index);
    else
        connects(index);
}

void SearchEngine::askApi(int index)
{
    const SourceRow &row = m_table.row(index);
    auto *query = new LrclibQuery(*m_network,
                                  {row.apiBase, m_state.artist, m_state.song, m_state.hints,
                                   row.apiUserAgent, m_pageInactivityMs},
                                  this);
    m_channels[index].query = query;
    connect(query, &LrclibQuery::finished, this, [this, index, query](const LrclibResult &result) {
        query->deleteLater();
        onApiFinished(index, result);
    });
}

void SearchEngine::onApiFinished(int index, const LrclibResult &result)
{
    Channel &channel = m_channels[index];
    channel.query = nullptr;
    if (channel.phase != SourcePhase::Open)
        return;
    if (result.end == LrclibResult::End::Failed) {
        giveUp(index, SourceEnd::Failed, result.failure);
        return;
    }
    const QString &label = m_table.row(index).label;
    for (qsizetype i = 0; i < result.matches.size(); ++i) {
        const ApiMatch &match = result.matches[i];
        m_state.apiMatches[i] = match;
        m_results.addResultRow(label, match.relevancy, match.artist, match.song,
                               QString::number(i + 1));
    }
    const int rows = m_results.rowsOf(index);
    closeChannel(index);
    count(index, SourcePhase::Processed,
          {rows > 0 ? SourceEnd::Answered : SourceEnd::NotFound, rows, QString()});
}

void SearchEngine::onConnected(int index)
{
    Channel &channel = m_channels[index];
    if (channel.phase != SourcePhase::Open)
        return;
    channel.timeout1->start();
    channel.probe.attach(channel.Winsock1->socketDescriptor());
    const QString path = buildRequestPath(index, m_state.artist, m_state.song);
    const QString request = buildRequest(path, makeUserAgent(*m_random), m_state.slots[index].host);
    // A failed send is left to the timeout.
    channel.Winsock1->write(codec1252::fromUnicode(request));
}

void SearchEngine::appendReply(int index)
{
    QString &reply = m_state.slots[index].replyText;
    const QByteArray bytes = m_channels[index].Winsock1->readAll();
    if (reply.size() + bytes.size() > kMaxReplyBytes) {
        giveUp(index, SourceEnd::Failed, QStringLiteral("reply over 16 MiB"));
        return;
    }
    reply.append(codec1252::toUnicode(bytes));
}

void SearchEngine::onDataArrival(int index)
{
    Channel &channel = m_channels[index];
    if (channel.phase != SourcePhase::Open || m_state.searchIdle)
        return;
    channel.timeout1->start();
    appendReply(index);
}

void SearchEngine::onSocketError(int index, QAbstractSocket::SocketError error)
{
    // The server closing the connection is reported as an error too; the close handles it.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (m_channels[index].phase != SourcePhase::Open)
        return;
    giveUp(index, SourceEnd::Failed, reasonOf(error, *m_channels[index].Winsock1));
}

void SearchEngine::onTimeoutTick(int index)
{
    Channel &channel = m_channels[index];
    channel.timeout1->stop();
    if (channel.phase == SourcePhase::Armed || channel.phase == SourcePhase::Open)
        giveUp(index, SourceEnd::TimedOut, QStringLiteral("no answer for 15 s"));
    else if (channel.phase == SourcePhase::ClosedEmpty)
        giveUp(index, SourceEnd::Failed, QStringLiteral("closed without answering"));
}

void SearchEngine::onSourceClosed(int index)
{
    Channel &channel = m_channels[index];
    if (channel.phase != SourcePhase::Open) {
        closeQuietly(channel.Winsock1);
        return;
    }
    // Bytes that came in with the close and were not yet announced belong to the reply.
    if (channel.Winsock1->bytesAvailable() > 0) {
        appendReply(index);
        if (channel.phase != SourcePhase::Open)
            return;
    }
    const bool reset = channel.probe.wasReset();
    channel.probe.release();
    closeQuietly(channel.Winsock1);
    // A reset may cut a reply anywhere: what came is not the whole answer.
    if (reset) {
        giveUp(index, SourceEnd::Failed, QStringLiteral("connection reset"));
        return;
    }
    if (m_state.slots[index].replyText.isEmpty()) {
        channel.phase = SourcePhase::ClosedEmpty;
        return;
    }
    channel.timeout1->stop();

    if (kSourceKinds[index] == SourceKind::Listing) {
        channel.phase = SourcePhase::Walking;
        m_walk->start();
        return;
    }
    const bool found = m_results.extractPage(index);
    count(index, SourcePhase::Processed,
          {found ? SourceEnd::Answered : SourceEnd::NotFound, m_results.rowsOf(index), QString()});
}

void SearchEngine::onWalkFinished(bool aborted, const QString &failure)
{
    if (aborted || m_channels[kListingSource].phase != SourcePhase::Walking)
        return;
    const int rows = m_results.rowsOf(kListingSource);
    if (!failure.isEmpty()) {
        closeChannel(kListingSource);
        count(kListingSource, SourcePhase::GivenUp,
              {SourceEnd::Failed, rows, QStringLiteral("song page: ") + failure});
        return;
    }
    closeChannel(kListingSource);
    count(kListingSource, SourcePhase::Processed,
          {rows > 0 ? SourceEnd::Answered : SourceEnd::NotFound, rows, QString()});
}

void SearchEngine::closeChannel(int index)
{
    Channel &channel = m_channels[index];
    channel.start1->stop();
    channel.timeout1->stop();
    channel.limit->stop();
    channel.probe.release();
    closeQuietly(channel.Winsock1);
    if (index == kListingSource && channel.phase == SourcePhase::Walking)
        m_walk->abort();
    if (LrclibQuery *query = channel.query) {
        channel.query = nullptr;
        query->disconnect(this);
        query->abort();
        query->deleteLater();
    }
}

void SearchEngine::giveUp(int index, SourceEnd end, const QString &reason)
{
    const SourcePhase phase = m_channels[index].phase;
    if (phase == SourcePhase::Idle || counted(phase))
        return;
    closeChannel(index);
    count(index, SourcePhase::GivenUp, {end, m_results.rowsOf(index), reason});
}

void SearchEngine::count(int index, SourcePhase phase, const SourceOutcome &outcome)
{
    Channel &channel = m_channels[index];
    channel.limit->stop();
    channel.phase = phase;
    m_outcomes[index] = outcome;
    ++m_state.sourcesFinished;
    const quint64 search = m_state.searchSerial;
    Q_EMIT sourceFinished(index, outcome);
    if (search == m_state.searchSerial && m_state.searchRunning &&
        m_state.sourcesFinished >= m_state.sourcesStarted)
        finish(SearchEnd::Done);
}

void SearchEngine::saveLyricsCache(SearchOutcome &outcome)
{
    if (!outcome.cacheable || m_state.cacheWritten)
        return;
    m_state.cacheWritten = true;
    const bool apiAsked = m_channels[kLrclibSource].phase != SourcePhase::Idle;
    outcome.cacheWriteFailed =
        !writeLyricsCache(cacheFilePath(), encodeLyricsCache(m_state, apiAsked));
}

void SearchEngine::loadLyricsCache(const QByteArray &bytes)
{
    m_fromCache = true;
    const quint64 search = m_state.searchSerial;
    for (const CachedResult &result : decodeLyricsCache(bytes)) {
        const QString &engine = m_table.row(result.source).label;
        if (kSourceKinds[result.source] == SourceKind::Api) {
            m_state.apiMatches[result.match - 1] = {result.relevancy, result.artist,  result.song,
                                                    result.album,     result.seconds, result.lyrics,
                                                    result.synced};
            m_results.addResultRow(engine, result.relevancy, result.artist, result.song,
                                   QString::number(result.match));
            continue;
        }
        if (kSourceKinds[result.source] != SourceKind::Listing) {
            SourceSlot &slot = m_state.slots[result.source];
            slot.lyrics = result.lyrics;
            m_results.addResultRow(engine, result.relevancy, result.artist, result.song,
                                   QStringLiteral("0"));
            continue;
        }
        ListingMatch &match = m_state.listingMatches[result.match];
        match.lyrics = result.lyrics;
        if (result.relevancy == kRelevancyHigh || !m_options.onlyHighRelevancy)
            m_results.addResultRow(engine, result.relevancy, result.artist, result.song,
                                   QString::number(result.match));
        else {
            match.relevancy = result.relevancy;
            match.artist = result.artist;
            match.song = result.song;
        }
    }
    if (search != m_state.searchSerial || !m_state.searchRunning)
        return;
    for (int i = 0; i < kSourceCount; ++i) {
        if (!m_table.row(i).available)
            continue;
        m_outcomes[i] = {SourceEnd::FromCache, m_results.rowsOf(i), QString()};
        Q_EMIT sourceFinished(i, m_outcomes[i]);
    }
    finish(SearchEnd::Done);
}

} // namespace melvane
