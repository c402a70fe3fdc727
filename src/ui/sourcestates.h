#pragma once

#include "model/searchoutcome.h"
#include "model/siterules.h"

#include <QString>
#include <QStringList>

#include <array>

namespace melvane {

class SourceTable;

// Why a search could ask no source at all.
enum class NothingToAsk {
    No,          // some source was asked
    AllOff,      // every box is clear
    NoSiteNamed, // the ticked sites still carry their reserved ".invalid" names and LRCLIB is off
};

NothingToAsk nothingToAsk(const SourceTable &table,
                          const std::array<bool, kMaxSources> &sourceEnabled);

// What the lyrics box says when a search ends with no rows; empty when it should say nothing
// (a newer search took the old one's place). failed: "Label (reason)" for each source that
// timed out or failed.
QString endingText(const SearchOutcome &outcome, NothingToAsk nothing, const QString &artist,
                   const QString &song, const QStringList &failed);

// Where one source stands in the current search, as its mark under the result list shows it.
enum class SourceState {
    Off,
    Unnamed, // ticked, but its site was never named
    Ready,   // before any search: a search would ask it
    Waiting,
    Answered,
    NotFound,
    TimedOut,
    Failed,
    Stopped,
    FromCache,
};

SourceState stateOf(const SourceOutcome &outcome);
// The short mark after the source's name, and the sentence of its tooltip.
QString stateMark(SourceState state, int rows);
QString stateTip(const QString &label, SourceState state, int rows, const QString &reason);

} // namespace melvane
