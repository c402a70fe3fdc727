#include "searchengine.h"

#include "platform/codec1252.h"
#include "platform/prompts.h"
#include "results/lyricscache.h"
#include "results/resultlistview.h"
#include "search/namecleaning.h"
#include "search/requestbuilder.h"
#include "search/searchview.h"
#include "search/useragent.h"

#include <QFile>
#include <QFileInfo>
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

} // namespace

Connecter::Connecter(QTcpSocket &socket, QString &host)
    : m_socket(socket)
    , m_host(host)
{}

void Connecter::connects(const HostPort &address)
{
    m_host = address.text;
    closeQuietly(&m_socket);
    m_socket.connectToHost(address.host, address.port);
}

SearchEngine::SearchEngine(SourceTable table, ProgramFolder folder, Prompts &prompts,
                           QObject *parent)
    : QObject(parent)
    , m_table(std::move(table))
    , m_folder(std::move(folder))
    , m_prompts(prompts)
    , m_ownRandom(std::make_unique<ClockSeededRandom>())
{
    m_random = m_ownRandom.get();
    const EngineTimings timings;
    for (int i = 0; i < kSlotCount; ++i) {
        Channel &channel = m_channels[i];
        channel.Winsock1 = new QTcpSocket(this);
        channel.start1 = new QTimer(this);
        channel.timeout1 = new QTimer(this);
        channel.start1->setInterval(timings.startMs);
        channel.timeout1->setInterval(timings.timeoutMs);

        connect(channel.start1, &QTimer::timeout, this, [this, i] { onStartTick(i); });
        connect(channel.timeout1, &QTimer::timeout, this, [this, i] { onTimeoutTick(i); });
        connect(channel.Winsock1, &QTcpSocket::connected, this, [this, i] { onConnected(i); });
        connect(channel.Winsock1, &QTcpSocket::readyRead, this, [this, i] { onDataArrival(i); });
        connect(channel.Winsock1, &QTcpSocket::errorOccurred, this,
                [this, i](QAbstractSocket::SocketError error) { onSocketError(i, error); });
        connect(channel.Winsock1, &QTcpSocket::disconnected, this,
                [this, i] { onSourceClosed(i); });
    }
    m_processReply = [this](int index) { return m_results.extractReply(index); };

    m_httpFetcher = new HttpPageFetcher(this);
    setPageFetcher(nullptr);
    m_results.setListingWalker([this] {
        const bool brokenOff = m_listingWalk->processListing();
        m_pageFetchFailed = m_pageFetchFailed || m_listingWalk->fetchFailed();
        return brokenOff;
    });
}

void SearchEngine::setPageFetcher(PageFetcher *fetcher)
{
    m_fetcher = fetcher ? fetcher : m_httpFetcher;
    m_listingWalk = std::make_unique<ListingWalk>(m_state, m_table, m_results, *m_fetcher, [this] {
        return m_view && m_view->onlyHighRelevancy();
    });
}

SearchEngine::~SearchEngine()
{
    for (Channel &channel : m_channels)
        closeQuietly(channel.Winsock1);
}

void SearchEngine::setView(SearchView *view)
{
    m_view = view;
    m_results.setView(view);
}

void SearchEngine::setTimings(const EngineTimings &timings)
{
    for (Channel &channel : m_channels) {
        channel.start1->setInterval(timings.startMs);
        channel.timeout1->setInterval(timings.timeoutMs);
    }
    m_httpFetcher->setTimeout(timings.pageFetchMs);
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

QString SearchEngine::cacheFilePath() const
{
    return melvane::cacheFilePath(m_folder.path(), m_state.artist, m_state.song);
}

// Refuses an empty artist or song: silently while auto-get drives the search, otherwise with a
// message and the focus in the box to fill.
bool SearchEngine::namesPass(const QString &artist, const QString &song)
{
    const bool noArtist = artist.isEmpty();
    if (!noArtist && !song.isEmpty())
        return true;
    if (m_autogetOn)
        return false;
    if (noArtist) {
        m_prompts.message(kNoArtist, PromptIcon::Exclamation);
        m_view->focusArtist();
    } else {
        m_prompts.message(kNoSong, PromptIcon::Exclamation);
        m_view->focusSong();
    }
    return false;
}

void SearchEngine::startSearch()
{
    if (!namesPass(m_view->artistText(), m_view->songText()))
        return;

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
    // Connections and listing walks of an earlier search may still report; none of it belongs
    // to this one.
    ++m_state.searchSerial;
    m_pageFetchFailed = false;
    for (Channel &channel : m_channels)
        channel.phase = SourcePhase::Idle;

    m_state.artist = cleanName(m_view->artistText());
    m_state.song = cleanName(m_view->songText());

    // A name of spaces alone would be searched as nothing: refused like an empty one.
    if (!namesPass(trimSpaces(m_state.artist), trimSpaces(m_state.song)))
        return;

    m_view->clearResults();

    m_state.artist = trimSpaces(m_state.artist);
    m_view->setArtistText(m_state.artist);
    m_state.song = trimSpaces(m_state.song);
    m_view->setSongText(m_state.song);

    m_view->showSearchBusy();
    m_state.searchIdle = false;
    m_state.searchRunning = true;

    const QFileInfo cacheFile(cacheFilePath());
    if (cacheFile.exists() && cacheFile.isFile()) {
        m_state.statusText = kStatusWorking;
        runWindowSteps();
        loadLyricsCache();
        return;
    }

    for (int i = 0; i < kSlotCount; ++i) {
        if (!m_view->isSourceEnabled(i))
            continue;
        ++m_state.sourcesStarted;
        m_channels[i].phase = SourcePhase::Armed;
        m_channels[i].start1->start();
        m_channels[i].timeout1->start();
    }
    if (m_state.sourcesStarted > 0) {
        m_state.statusText = kStatusWorking;
        runWindowSteps();
    }
}

void SearchEngine::runWindowSteps()
{
    m_view->collapseToCompact();
    if (m_options.popupOnSearch)
        m_view->popUpLyricsWindow();
}

void SearchEngine::stopSearch()
{
    m_state.searchIdle = true;
    for (Channel &channel : m_channels)
        channel.timeout1->stop();
    m_state.sourcesFinished = kSlotCount;
}

void SearchEngine::finishSearch()
{
    m_state.statusText = kStatusDone;
    m_state.searchIdle = true;
    m_state.searchRunning = false;
    m_view->showSearchReady();
}

void SearchEngine::completionStep()
{
    m_view->showStatus(m_state.statusText);
    if (m_state.sourcesFinished > 0 && m_state.sourcesFinished >= m_state.sourcesStarted) {
        saveLyricsCache();
        finishSearch();
    }
}

void SearchEngine::onStartTick(int index)
{
    Channel &channel = m_channels[index];
    channel.start1->stop();
    if (channel.phase != SourcePhase::Armed)
        return;
    SourceSlot &slot = m_state.slots[index];
    slot.replyText.clear();
    if (!channel.connecter)
        channel.connecter = std::make_unique<Connecter>(*channel.Winsock1, slot.host);
    channel.phase = SourcePhase::Open;
    channel.connecter->connects(m_table.row(index).address);
}

void SearchEngine::onConnected(int index)
{
    Channel &channel = m_channels[index];
    if (channel.phase != SourcePhase::Open)
        return;
    channel.timeout1->start();
    const QString path = buildRequestPath(index, m_state.artist, m_state.song);
    const QString request = buildRequest(path, makeUserAgent(*m_random), m_state.slots[index].host);
    const QByteArray bytes = codec1252::fromUnicode(request);
    // A failed send is left to the timeout.
    channel.Winsock1->write(bytes);
}

void SearchEngine::appendReply(int index)
{
    Channel &channel = m_channels[index];
    QString &reply = m_state.slots[index].replyText;
    const QByteArray bytes = channel.Winsock1->readAll();
    if (reply.size() + bytes.size() > kMaxReplyBytes) {
        giveUp(index);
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
    giveUp(index);
}

void SearchEngine::onTimeoutTick(int index)
{
    Channel &channel = m_channels[index];
    channel.timeout1->stop();
    switch (channel.phase) {
    case SourcePhase::Armed:
    case SourcePhase::Open:
    case SourcePhase::ClosedEmpty:
        giveUp(index);
        break;
    default:
        break;
    }
}

void SearchEngine::giveUp(int index)
{
    Channel &channel = m_channels[index];
    channel.timeout1->stop();
    channel.start1->stop();
    closeQuietly(channel.Winsock1);
    channel.phase = SourcePhase::GivenUp;
    ++m_state.sourcesFinished;
}

void SearchEngine::onSourceClosed(int index)
{
    Channel &channel = m_channels[index];
    if (channel.phase != SourcePhase::Open) {
        closeQuietly(channel.Winsock1);
        return;
    }
    // Bytes that came in with the close and were not yet announced belong to the reply.
    if (!m_state.searchIdle && channel.Winsock1->bytesAvailable() > 0) {
        appendReply(index);
        if (channel.phase != SourcePhase::Open)
            return;
    }
    closeQuietly(channel.Winsock1);

    SourceSlot &slot = m_state.slots[index];
    if (slot.replyText.isEmpty()) {
        channel.phase = SourcePhase::ClosedEmpty;
        return;
    }
    channel.timeout1->stop();
    if (m_state.searchIdle) {
        channel.phase = SourcePhase::Dropped;
        return;
    }
    // The listing walk waits for pages with events flowing, so no reply is processed inside the
    // socket's own close signal: the socket may be reconnected by a new search meanwhile.
    channel.phase = SourcePhase::Processing;
    const quint64 search = m_state.searchSerial;
    QTimer::singleShot(0, this, [this, index, search] { processReply(index, search); });
}

void SearchEngine::processReply(int index, quint64 search)
{
    Channel &channel = m_channels[index];
    if (search != m_state.searchSerial || channel.phase != SourcePhase::Processing)
        return;
    if (m_state.searchIdle) {
        channel.phase = SourcePhase::Dropped;
        return;
    }
    const bool counts = m_processReply(index);
    if (search != m_state.searchSerial)
        return; // a newer search owns the slot now
    if (counts) {
        channel.phase = SourcePhase::Processed;
        ++m_state.sourcesFinished;
    } else {
        channel.phase = SourcePhase::Dropped;
    }
}

bool SearchEngine::searchIsCacheable() const
{
    if (m_state.sourcesStarted == 0 || m_pageFetchFailed)
        return false;
    for (const Channel &channel : m_channels) {
        if (channel.phase != SourcePhase::Idle && channel.phase != SourcePhase::Processed)
            return false;
    }
    return true;
}

void SearchEngine::saveLyricsCache()
{
    if (m_state.statusText != kStatusDone || m_state.cacheWritten)
        return;
    // A source that failed would be stored as "not found" for good.
    if (searchIsCacheable())
        writeLyricsCache(cacheFilePath(), encodeLyricsCache(m_state));
    m_state.cacheWritten = true;
}

void SearchEngine::loadLyricsCache()
{
    QFile file(cacheFilePath());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const CachedResult &result : decodeLyricsCache(bytes)) {
        const QString &engine = m_table.row(result.source).label;
        if (result.source != kListingSource) {
            SourceSlot &slot = m_state.slots[result.source];
            slot.resultRelevancy = result.relevancy;
            slot.resultArtist = result.artist;
            slot.resultSong = result.song;
            slot.lyrics = result.lyrics;
            m_results.addResultRow(engine, result.relevancy, result.artist, result.song,
                                   QStringLiteral("0"));
            continue;
        }
        ListingMatch &match = m_state.listingMatches[result.match];
        match.relevancy = result.relevancy;
        match.artist = result.artist;
        match.song = result.song;
        match.lyrics = result.lyrics;
        if (result.relevancy == kRelevancyHigh || !m_view->onlyHighRelevancy())
            m_results.addResultRow(engine, result.relevancy, result.artist, result.song,
                                   QString::number(result.match));
    }
    finishSearch();
}

} // namespace melvane
