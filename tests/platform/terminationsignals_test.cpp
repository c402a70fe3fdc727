/*
 * Checks TerminationSignals. While an instance is active, SIGTERM, SIGINT and SIGHUP reach its
 * received signal on the event loop, carrying the signal number. Destroying it puts back the
 * default handler, a hang-up ignored beforehand stays ignored, and a second instance stays
 * inactive while the first exists.
 */
#include "platform/terminationsignals.h"

#include "support/qtprinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace melvane;

namespace {

// Reads the current disposition only: with a null new action, sigaction changes nothing.
void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

TEST(TerminationSignals, EachRequestToEndArrivesOnTheEventLoop)
{
    struct Case {
        const char *name;
        int signalNumber;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            TerminationSignals signals;
            ASSERT_TRUE(signals.isActive());
            QSignalSpy received(&signals, &TerminationSignals::received);
            ASSERT_EQ(::raise(c.signalNumber), 0);
            EXPECT_TRUE(received.isEmpty()) << "nothing happens inside the handler";
            // wait runs the event loop for up to five seconds until the signal is emitted.
            ASSERT_TRUE(received.wait(5000));
            EXPECT_EQ(received.size(), 1);
            EXPECT_EQ(received.first().value(0).toInt(), c.signalNumber);
        }
        EXPECT_EQ(handlerOf(c.signalNumber), SIG_DFL) << "the default comes back";
    }
}

TEST(TerminationSignals, AnIgnoredHangUpStaysIgnored)
{
    ::signal(SIGHUP, SIG_IGN);
    {
        const TerminationSignals signals;
        EXPECT_TRUE(signals.isActive());
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

TEST(TerminationSignals, OneAtATime)
{
    const TerminationSignals first;
    const TerminationSignals second;
    EXPECT_TRUE(first.isActive());
    EXPECT_FALSE(second.isActive());
}

} // namespace
