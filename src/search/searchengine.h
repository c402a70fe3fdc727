#pragma once

#include "model/optionflags.h"
#include "model/searchoutcome.h"
#include "model/searchresult.h"
#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "platform/programfolder.h"
#include "platform/resetprobe.h"
#include "results/resultcollector.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QNetworkAccessManager;
class QTcpSocket;
class QTimer;

namespace melvane {

class ListingWalk;
class LrclibQuery;
struct LrclibResult;
class Prompts;
class RandomSource;

// Timer intervals of a search. Production keeps these; tests shorten them.
struct EngineTimings {
    int startMs = 20;          // start1: from arming to opening the connection
    int timeoutMs = 15000;     // timeout1: inactivity limit of one source
    int pageFetchMs = 15000;   // inactivity limit of one song page, or of an API request
    int sourceLimitMs = 60000; // the longest one source may take, however lively
};

// The most a source may send; a longer reply is given up like a failed read.
inline constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;

// Where a source of the current search stands.
enum class SourcePhase {
    Idle,        // not part of the current search
    Armed,       // start and timeout timers running
    Open,        // connection opened by this search, reply being gathered
    ClosedEmpty, // closed without data; the timeout will count it
    Walking,     // the listing's song pages are being fetched
    Processed,   // reply handed on and counted
    GivenUp,     // time-out, connection error or unreadable data
    Dropped,     // ended by a stop or a newer search before it answered
};

// The box that was empty when a search was refused.
enum class NameField { Artist, Song };

// The search engine: owns the search state and, per source, its connection (Winsock1), start
// timer (start1), timeout timer (timeout1) and overall limit. Everything runs on the GUI thread.
// A search that gets past its checks announces itself with searchStarted and ends with exactly
// one searchFinished; the windows and the command line listen.
class SearchEngine final : public QObject {
    Q_OBJECT
public:
    SearchEngine(SourceTable table, ProgramFolder folder, Prompts &prompts,
                 QObject *parent = nullptr);
    ~SearchEngine() override;

    void setTimings(const EngineTimings &timings);
    void setRandomSource(RandomSource *random);

    const SearchState &state() const { return m_state; }
    const SourceTable &sourceTable() const { return m_table; }
    const ProgramFolder &folder() const { return m_folder; }
    OptionFlags &options() { return m_options; }
    const OptionFlags &options() const { return m_options; }

    // The lyrics behind a listed row.
    QString lyricsOfRow(const SearchResult &row) const;
    // The API result behind a row (synced lyrics, album, length); nullptr for other rows.
    const ApiMatch *apiMatchOfRow(const SearchResult &row) const;

    // Sets the timing fix of an API row's synced lyrics, kept in them as their [offset:]; the
    // search's cache file keeps it too once the search has one. False when the row has no
    // synced lyrics.
    bool setSyncedOffset(const SearchResult &row, qint64 offsetMs);

    bool autogetOn() const { return m_autogetOn; }
    void setAutogetOn(bool on) { m_autogetOn = on; }

    // Searches for the names as typed in the two boxes. A search still running is replaced.
    // hints: what a player gave beyond the names, for the sources that can use it.
    void startSearch(const QString &artistText, const QString &songText,
                     const TrackHints &hints = {});
    // Ends the running search at once; what it listed stays.
    void stopSearch();
    bool isSearching() const { return m_state.searchRunning; }

    QString cacheFilePath() const;

    SourcePhase phase(int index) const { return m_channels.at(index).phase; }
    bool startTimerActive(int index) const;
    bool timeoutTimerActive(int index) const;
    bool limitTimerActive(int index) const;

Q_SIGNALS:
    // The names were refused after their message (never while auto-get drives the search).
    void searchRefused(NameField field);
    // The names as they are searched, trimmed; the previous results are gone.
    void searchStarted(const QString &artist, const QString &song);
    void rowAdded(const SearchResult &row);
    void sourceFinished(int index, const SourceOutcome &outcome);
    void searchFinished(const SearchOutcome &outcome);

private:
    struct Channel {
        QTcpSocket *Winsock1 = nullptr;
        QTimer *start1 = nullptr;
        QTimer *timeout1 = nullptr;
        QTimer *limit = nullptr;
        ResetProbe probe;
        QPointer<LrclibQuery> query; // an Api source's request
        SourcePhase phase = SourcePhase::Idle;
    };

    bool namesPass(const QString &artist, const QString &song);
    void resetState();
    void connects(int index);
    void armSources();
    void loadLyricsCache(const QByteArray &bytes);
    void saveLyricsCache(SearchOutcome &outcome);

    void onStartTick(int index);
    void onConnected(int index);
    void onDataArrival(int index);
    void onSocketError(int index, QAbstractSocket::SocketError error);
    void onTimeoutTick(int index);
    void onSourceClosed(int index);
    void onWalkFinished(bool aborted, const QString &failure);
    void askApi(int index);
    void onApiFinished(int index, const LrclibResult &result);
    void appendReply(int index);

    void closeChannel(int index);
    void giveUp(int index, SourceEnd end, const QString &reason);
    void count(int index, SourcePhase phase, const SourceOutcome &outcome);
    void finish(SearchEnd end);

    SourceTable m_table;
    ProgramFolder m_folder;
    Prompts &m_prompts;
    RandomSource *m_random = nullptr;
    std::unique_ptr<RandomSource> m_ownRandom;
    SearchState m_state;
    OptionFlags m_options;
    bool m_autogetOn = false;
    bool m_fromCache = false;
    int m_pageInactivityMs = 15000;
    std::array<Channel, kSourceCount> m_channels;
    std::array<SourceOutcome, kSourceCount> m_outcomes;
    ResultCollector m_results{m_state, m_table};
    QNetworkAccessManager *m_network = nullptr;
    ListingWalk *m_walk = nullptr;
};

} // namespace melvane
