#pragma once

#include "platform/programfolder.h"
#include "results/listingwalk.h"
#include "results/pagefetcher.h"
#include "results/resultcollector.h"
#include "search/optionflags.h"
#include "search/searchstate.h"
#include "search/sourcetable.h"

#include <QAbstractSocket>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

namespace melvane {

class Prompts;
class RandomSource;
class SearchView;

// Timer intervals of a search. Production keeps these; tests shorten them.
struct EngineTimings {
    int startMs = 20;        // start1: from arming to opening the connection
    int timeoutMs = 15000;   // timeout1: inactivity limit of one source
    int pageFetchMs = 15000; // the longest wait for one song page of the listing site
};

// The most a source may send; a longer reply is given up like a failed read.
inline constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;

// Where a source of the current search stands.
enum class SourcePhase {
    Idle,        // not part of the current search
    Armed,       // start and timeout timers running
    Open,        // connection opened by this search, reply being gathered
    ClosedEmpty, // closed without data; the timeout will count it
    Processing,  // closed with a reply that is being turned into results
    Processed,   // reply handed on and counted
    GivenUp,     // time-out, connection error or unreadable data
    Dropped,     // closed after the search was stopped, or abandoned during processing
};

// Opens a source's connection; one per slot, created the first time its start timer fires.
class Connecter final {
public:
    Connecter(QTcpSocket &socket, QString &host);
    void connects(const HostPort &address);

private:
    QTcpSocket &m_socket;
    QString &m_host;
};

// The search engine: owns the search state and, per source, its connection (Winsock1), start
// timer (start1) and timeout timer (timeout1). Everything runs on the GUI thread.
class SearchEngine final : public QObject {
    Q_OBJECT
public:
    SearchEngine(SourceTable table, ProgramFolder folder, Prompts &prompts,
                 QObject *parent = nullptr);
    ~SearchEngine() override;

    void setView(SearchView *view);
    void setTimings(const EngineTimings &timings);
    void setRandomSource(RandomSource *random);

    // Runs on a collected reply when its source closes; returns whether the source counts as
    // finished (false only when the search was abandoned meanwhile). The result collector's
    // extractReply unless a test sets another.
    using ReplyProcessor = std::function<bool(int index)>;
    void setReplyProcessor(ReplyProcessor processor) { m_processReply = std::move(processor); }

    // The listing site's song pages are fetched through this; the engine's own by default.
    void setPageFetcher(PageFetcher *fetcher);

    const SearchState &state() const { return m_state; }
    SearchState &state() { return m_state; }
    const SourceTable &sourceTable() const { return m_table; }
    ResultCollector &results() { return m_results; }
    const ProgramFolder &folder() const { return m_folder; }
    OptionFlags &options() { return m_options; }
    const OptionFlags &options() const { return m_options; }

    bool autogetOn() const { return m_autogetOn; }
    void setAutogetOn(bool on) { m_autogetOn = on; }

    void startSearch();
    void stopSearch();
    void completionStep();

    // Completes the search as its last step does: "Done", idle, button ready.
    void finishSearch();

    QString cacheFilePath() const;
    // Writes the cache file of a complete search once, unless a source it started failed.
    void saveLyricsCache();
    // Lists the results of the search's cache file and completes the search.
    void loadLyricsCache();
    // Whether what the search found may be stored: every source it started answered.
    bool searchIsCacheable() const;

    SourcePhase phase(int index) const { return m_channels.at(index).phase; }
    bool startTimerActive(int index) const;
    bool timeoutTimerActive(int index) const;

private:
    struct Channel {
        QTcpSocket *Winsock1 = nullptr;
        QTimer *start1 = nullptr;
        QTimer *timeout1 = nullptr;
        std::unique_ptr<Connecter> connecter;
        SourcePhase phase = SourcePhase::Idle;
    };

    bool namesPass(const QString &artist, const QString &song);
    void runWindowSteps();
    void giveUp(int index);
    void appendReply(int index);

    void onStartTick(int index);
    void onConnected(int index);
    void onDataArrival(int index);
    void onSocketError(int index, QAbstractSocket::SocketError error);
    void onTimeoutTick(int index);
    void onSourceClosed(int index);
    void processReply(int index, quint64 search);

    SourceTable m_table;
    ProgramFolder m_folder;
    Prompts &m_prompts;
    SearchView *m_view = nullptr;
    RandomSource *m_random = nullptr;
    std::unique_ptr<RandomSource> m_ownRandom;
    SearchState m_state;
    OptionFlags m_options;
    bool m_autogetOn = false;
    std::array<Channel, kSlotCount> m_channels;
    ResultCollector m_results{m_state, m_table, m_options};
    ReplyProcessor m_processReply;
    HttpPageFetcher *m_httpFetcher = nullptr;
    PageFetcher *m_fetcher = nullptr;
    std::unique_ptr<ListingWalk> m_listingWalk;
    bool m_pageFetchFailed = false;
};

} // namespace melvane
