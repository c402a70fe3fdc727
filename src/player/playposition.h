#pragma once

#include <QtGlobal>

namespace melvane {

// Where a player stands in its song, from its last report: the position it gave, when (on the
// follower's own clock), and whether and how fast it moves on from there.
struct PlayPosition {
    qint64 reportedMs = 0;
    qint64 reportedAtMs = 0;
    double rate = 1.0;
    bool advancing = false;

    // The position at clock time nowMs: held while the player does not advance.
    qint64 at(qint64 nowMs) const
    {
        if (!advancing)
            return reportedMs;
        return reportedMs + qint64(double(nowMs - reportedAtMs) * rate);
    }

    // The clock time at which the position reaches positionMs; -1 when it never does.
    qint64 when(qint64 positionMs) const
    {
        if (!advancing || rate <= 0)
            return -1;
        return reportedAtMs + qint64(double(positionMs - reportedMs) / rate + 0.999);
    }
};

} // namespace melvane
