#pragma once

#include "library/libraryjob.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace melvane::libraryreport {

// The outcome's name in the JSON report: "synced", "plain", "instrumental", "not-found",
// "failed", "had-lyrics", "no-tags", "unreadable", "not-written", "stopped", "waiting".
QString outcomeName(TrackOutcome outcome);

// The line a terminal shows while the job runs, e.g.
// "37/120  synced 20  plain 5  instrumental 1  not found 8  failed 0  skipped 3  4.1/s  0:20 left".
// rate: files a second; a rate of 0 shows no time left.
QString progressLine(const LibraryCounts &counts, double rate);

// The summary at the end, e.g. "120 files: 20 synced, 5 plain, …". A stopped run says how far
// it came first.
QString summaryLine(const LibraryCounts &counts, bool stopped);

// One JSON document: the folder, the counts and every file (its path under the folder) with its
// outcome, the lyrics file written or whether the lyrics went into its tags (and from which file
// beside it), the day of the answer remembered when it was not asked, and why it failed. Given
// to write a file at a time, as a large library's report is larger than the run itself.
void json(const LibraryJob &job, const std::function<void(const QByteArray &)> &write);

} // namespace melvane::libraryreport
