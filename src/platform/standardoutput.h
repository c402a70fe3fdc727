#pragma once

#include <QString>

namespace melvane::standardoutput {

// Puts standard output behind a stream that remembers why its first write failed. stdio alone
// forgets: once a flush fails its buffer is dropped, and the next flush "succeeds" with errno
// long since overwritten. Called once, before anything is printed.
void watch();

struct Check {
    bool failed = false;
    // strerror of the first failed write; empty when unknown.
    QString reason;
};

// Flushes standard output and tells whether any write to it or to standard error failed.
Check finish();

} // namespace melvane::standardoutput
