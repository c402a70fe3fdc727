#pragma once

#include "model/searchresult.h"

#include <QString>

#include <optional>

namespace melvane {

// How one source of a search ended.
enum class SourceEnd {
    Answered,  // replied, and rows were listed
    NotFound,  // replied without lyrics
    TimedOut,  // silent for too long, or not done within the overall limit
    Failed,    // refused, reset, unreadable, too large, or a song page that could not be fetched
    Stopped,   // the search was stopped or replaced before it answered
    FromCache, // the search was answered from its cache file
};

struct SourceOutcome {
    SourceEnd end = SourceEnd::NotFound;
    int rows = 0;
    QString reason; // for TimedOut and Failed: what went wrong, in a few words
};

// How a search ended. Every search that got past its checks ends exactly once.
enum class SearchEnd {
    Done,     // every source it started has ended, or it was answered from the cache
    Stopped,  // the user stopped it
    Replaced, // a newer search took its place
};

struct SearchOutcome {
    SearchEnd end = SearchEnd::Done;
    bool fromCache = false;
    // What it found was stored: every site it asked answered (LRCLIB may have failed: the
    // others' answers are kept without its record).
    bool cacheable = false;
    // Why its cache file could not be written; empty when it was, or need not be.
    QString cacheWriteError;
    // Some source it started timed out or failed.
    bool sourceFailed = false;
    int rows = 0;
    // The row the person chose for this song before, when it is listed again.
    std::optional<RowKey> pick;

    bool cacheWriteFailed() const { return !cacheWriteError.isEmpty(); }
};

} // namespace melvane
