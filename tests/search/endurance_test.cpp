/*
 * Runs 210 searches against the fixture sites and checks that the last 200 leave no lasting cost
 * behind. The first 10 rounds warm up caches and connections. The open descriptors (counted in
 * /proc/self/fd) and the resident memory (VmRSS in /proc/self/status) are then read before and
 * after the other 200. At the end no source may still have a start or timeout timer running.
 * Descriptors may grow by at most 2, and memory by under 4 MiB unless the build uses the address
 * sanitizer.
 */
#include "support/enginefixture.h"
#include "support/fixtures.h"
#include "support/fixturesites.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// Each entry under /proc/self/fd is one descriptor open in this process, so the listing's size is
// the count.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

// Takes the first field after "VmRSS:", e.g. "VmRSS:\t  12345 kB" gives 12345. Returns -1 when the
// file can't be opened or has no such line.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class EnduranceTest : public EngineFixture {};

TEST_F(EnduranceTest, TwoHundredSearchesLeaveNothingBehind)
{
    engine->options().sortByRelevancy = true;
    scriptFixtureSites(sites);
    sites[1]->setScript(SiteScript::whole(fixtureBytes(QStringLiteral("source1.html"))));

    // A failed ASSERT inside this lambda returns only from the lambda, so the loop goes on with
    // the next round.
    auto searchOnce = [this](int round) {
        // A new artist each time: a repeated one would be answered from its cache file.
        ASSERT_TRUE(search(QStringLiteral("Some Band %1").arg(round), QStringLiteral("Hello")));
        ASSERT_TRUE(waitDone()) << round;
        ASSERT_EQ(seen.rows.size(), 6) << round;
    };
    for (int round = 0; round < 10; ++round)
        searchOnce(round); // warm up: caches, the HTTP client's connections
    // The baselines are taken after warm-up so that one-time allocations are not counted as
    // growth.
    const int descriptorsBefore = openDescriptors();
    const qint64 residentBefore = residentKiB();

    for (int round = 10; round < 210; ++round) {
        searchOnce(round);
        // With the variable set, memory is printed every 20 rounds to show whether growth is
        // steady or one-off.
        if (qEnvironmentVariableIsSet("MELVANE_ENDURANCE_TRACE") && round % 20 == 0)
            std::printf("round %d: %lld KiB\n", round, residentKiB());
    }

    const int descriptorsAfter = openDescriptors();
    const qint64 residentAfter = residentKiB();
    // Once every search has ended, no source may keep a pending start or timeout timer.
    for (int i = 0; i < kSourceCount; ++i) {
        EXPECT_FALSE(engine->startTimerActive(i));
        EXPECT_FALSE(engine->timeoutTimerActive(i));
    }
    EXPECT_LE(descriptorsAfter, descriptorsBefore + 2)
        << descriptorsBefore << " descriptors before, " << descriptorsAfter << " after";
#ifndef __SANITIZE_ADDRESS__
    // Under the address sanitizer freed memory is held back on purpose; LeakSanitizer watches
    // that build instead.
    EXPECT_LT(residentAfter - residentBefore, 4 * 1024)
        << residentBefore << " KiB resident before, " << residentAfter << " KiB after";
#endif
    std::printf("200 searches: %d -> %d descriptors, %lld -> %lld KiB resident\n",
                descriptorsBefore, descriptorsAfter, residentBefore, residentAfter);
}

} // namespace
