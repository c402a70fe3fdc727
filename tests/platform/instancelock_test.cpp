/*
 * Checks that InstanceLock allows one holder per program folder and that InstanceChannel passes on
 * a request to show. The fixture makes folders a and b and a link to a. Lock and channel paths are
 * placed in the runtime folder and depend on the resolved folder, so the same folder reached
 * another way contends for the same lock. The channel test listens at the lock's channel path,
 * connects through QLocalSocket, and counts showRequested signals.
 */
#include "platform/instancechannel.h"
#include "platform/instancelock.h"

#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    QString folder(const char *name) const { return base.filePath(QString::fromLatin1(name)); }
    void SetUp() override
    {
        ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("a")));
        ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("b")));
        // The link lets a case reach folder a under another name.
        ASSERT_TRUE(QFile::link(folder("a"), folder("link-to-a")));
    }

    QTemporaryDir base;
    QTemporaryDir runtime;
};

TEST_F(InstanceLockTest, OneCopyPerProgramFolder)
{
    // Held for the whole test, so every other lock in the loop contends with it.
    InstanceLock first(folder("a"), runtime.path());
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.path().startsWith(runtime.path() + QLatin1Char('/')));
    EXPECT_TRUE(first.channelPath().startsWith(runtime.path() + QLatin1Char('/')));

    struct Case {
        const char *name;
        QString folder;
        bool free;
    };
    const Case cases[] = {
        {"the same folder", folder("a"), false},
        {"the same folder through a link", folder("link-to-a"), false},
        {"the same folder written another way", base.path() + QStringLiteral("/b/../a/"), false},
        {"another folder", folder("b"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InstanceLock other(c.folder, runtime.path());
        EXPECT_EQ(other.tryLock(), c.free);
        // Paths match exactly when the lock is taken, so the folder's resolved path decides both.
        EXPECT_EQ(other.channelPath() != first.channelPath(), c.free);
        EXPECT_EQ(other.path() != first.path(), c.free);
    }
}

TEST_F(InstanceLockTest, TheChannelPassesOnARequestToShow)
{
    const InstanceLock lock(folder("a"), runtime.path());
    // What a copy that died left behind does not stand in the way.
    ASSERT_TRUE(writeFile(lock.channelPath(), "left over"));
    InstanceChannel channel(lock.channelPath());
    ASSERT_TRUE(channel.listen());
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);

    struct Case {
        const char *name;
        QByteArray request;
        int shows;
    };
    const Case cases[] = {
        {"the request", "show\n", 1},
        {"anything else", "quit\n", 0},
        {"too long", QByteArray(200, 's'), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the count belongs to that request alone.
        shown.clear();
        QLocalSocket peer;
        peer.connectToServer(lock.channelPath());
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(c.request);
        ASSERT_TRUE(peer.flush());
        // The first copy hangs up in every case, once it has seen enough.
        EXPECT_TRUE(
            waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 5000));
        EXPECT_EQ(shown.size(), c.shows);
    }
}

} // namespace
