/*
 * Drives one source through the phases of a search. arm starts the overall limit and the start
 * timer; the start timer's tick moves the source from Armed to Open and calls the subclass's
 * begin. end and giveUp finish a live source with one finished signal, while drop and reset finish
 * it silently. Both paths stop both timers and call close first, and isLive keeps a finished
 * source from being ended twice.
 */
#include "sourcechannel.h"

#include "model/sourcetable.h"
#include "results/resultstore.h"

#include <QTimer>

namespace melvane {

SourceChannel::SourceChannel(const SourceRow &row, ResultStore &results, QObject *parent)
    : QObject(parent)
    , m_row(row)
    , m_results(results)
    , start1(new QTimer(this))
    , m_limit(new QTimer(this))
{
    start1->setSingleShot(true);
    m_limit->setSingleShot(true);
    connect(start1, &QTimer::timeout, this, &SourceChannel::onStartTick);
    // A giveUp on a source that is no longer live does nothing, since end returns early.
    connect(m_limit, &QTimer::timeout, this, [this] {
        giveUp(SourceEnd::TimedOut, QStringLiteral("not done within the time limit"));
    });
}

void SourceChannel::setTimings(const EngineTimings &timings)
{
    m_timings = timings;
    start1->setInterval(timings.startMs);
    m_limit->setInterval(timings.sourceLimitMs);
}

void SourceChannel::arm(const SearchState &search)
{
    // A source armed again first ends its earlier part quietly.
    drop();
    m_search = &search;
    m_phase = SourcePhase::Armed;
    m_limit->start();
    onArmed();
    if (m_timings.startMs > 0)
        start1->start();
    else
        onStartTick();
}

void SourceChannel::onStartTick()
{
    start1->stop();
    if (m_phase != SourcePhase::Armed)
        return;
    m_phase = SourcePhase::Open;
    begin();
}

void SourceChannel::drop()
{
    start1->stop();
    m_limit->stop();
    close();
    if (isLive())
        m_phase = SourcePhase::Dropped;
}

void SourceChannel::reset()
{
    drop();
    m_phase = SourcePhase::Idle;
}

bool SourceChannel::isLive() const
{
    return m_phase != SourcePhase::Idle && m_phase != SourcePhase::Processed &&
           m_phase != SourcePhase::GivenUp && m_phase != SourcePhase::Dropped;
}

bool SourceChannel::startTimerActive() const
{
    return start1->isActive();
}

bool SourceChannel::limitTimerActive() const
{
    return m_limit->isActive();
}

int SourceChannel::rows() const
{
    return m_results.rowsOf(m_row.index);
}

void SourceChannel::end(SourcePhase phase, const SourceOutcome &outcome)
{
    if (!isLive())
        return;
    start1->stop();
    m_limit->stop();
    close();
    // The phase is set before finished is emitted, so receivers see the final phase.
    m_phase = phase;
    Q_EMIT finished(outcome);
}

void SourceChannel::giveUp(SourceEnd end, const QString &reason)
{
    this->end(SourcePhase::GivenUp, {end, rows(), reason});
}

} // namespace melvane
