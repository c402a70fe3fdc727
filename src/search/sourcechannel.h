#pragma once

#include "model/searchoutcome.h"

#include <QObject>
#include <QString>

class QTimer;

namespace melvane {

class ResultStore;
struct SearchState;
struct SourceRow;

// Timer intervals of a search. Production keeps these; tests shorten them.
struct EngineTimings {
    int startMs = 20;          // start1: from arming to asking; 0 asks at once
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
    Open,        // asked by this search, answer being gathered
    ClosedEmpty, // closed without data; the timeout will count it
    Walking,     // the listing's song pages are being fetched
    Processed,   // answer handed on and counted
    GivenUp,     // time-out, connection error or unreadable data
    Dropped,     // ended by a stop or a newer search before it answered
};

// One source's part in a search, of one kind: armed by the engine, it waits for its start
// timer (start1), asks, lists what it found in the result store and ends with exactly one
// finished, unless the engine drops it first. Its overall limit gives it up as timed out.
class SourceChannel : public QObject {
    Q_OBJECT
public:
    SourceChannel(const SourceRow &row, ResultStore &results, QObject *parent = nullptr);

    virtual void setTimings(const EngineTimings &timings);

    // The search asks this source: begins once the start time has passed (at once when it is
    // 0). search stays the engine's for the whole search.
    void arm(const SearchState &search);
    // Ends the source's part at once, quietly: the engine counts it as stopped.
    void drop();
    // Not part of any search: dropped if it was in one.
    void reset();

    SourcePhase phase() const { return m_phase; }
    bool startTimerActive() const;
    bool limitTimerActive() const;
    virtual bool timeoutTimerActive() const { return false; }
    // How much of its reply the source has gathered and not yet handed on.
    virtual qsizetype replyLength() const { return 0; }

Q_SIGNALS:
    void finished(const SourceOutcome &outcome);

protected:
    // Asks the source; the phase is Open.
    virtual void begin() = 0;
    // Lets go of every connection and job without a signal.
    virtual void close() = 0;
    // The channel has just been armed.
    virtual void onArmed() {}

    // Counts the source as done with this outcome: closes it and emits finished once.
    void end(SourcePhase phase, const SourceOutcome &outcome);
    // Ends a source that has not finished yet as failed or timed out.
    void giveUp(SourceEnd end, const QString &reason);
    void setPhase(SourcePhase phase) { m_phase = phase; }
    bool isLive() const;
    int rows() const;

    const SourceRow &m_row;
    ResultStore &m_results;
    const SearchState *m_search = nullptr;
    EngineTimings m_timings;

private:
    void onStartTick();

    SourcePhase m_phase = SourcePhase::Idle;
    QTimer *start1 = nullptr;
    QTimer *m_limit = nullptr;
};

} // namespace melvane
