/*
 * Starts a helper that keeps rewriting one file, kills it at a random moment, and checks that the
 * file left behind is whole. For the cache that means empty, all 'a' or all 'b' across 8 MiB. For
 * settings.ini it means empty or a complete 28-line file, with at most two distinct contents over
 * all rounds. Each round runs a new writer on the same path.
 */
#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace melvane::test;

namespace {

// Starts the writer, lets it write for a random while, and kills it outright.
void killWhileWriting(const QStringList &arguments, int round)
{
    QProcess writer;
    writer.start(QStringLiteral(MELVANE_WRITELOOP), arguments);
    ASSERT_TRUE(writer.waitForStarted());
    // Waits for the writer's first output before timing, so the kill falls while it is writing.
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    // Waits 5 to 59 ms plus round % 7, so between 5 and 65 ms in all.
    QTest::qWait(int(QRandomGenerator::global()->bounded(5, 60)) + round % 7);
    writer.kill();
    writer.waitForFinished();
}

TEST(CrashSafety, AKilledWriterLeavesAWholeCacheFileOrNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a - b.lyr"));
    const QByteArray a(8 * 1024 * 1024, 'a');
    const QByteArray b(8 * 1024 * 1024, 'b');
    for (int round = 0; round < 12; ++round) {
        killWhileWriting({QStringLiteral("cache"), path}, round);
        const QByteArray left = fileBytes(path);
        // Any content other than empty, all 'a' or all 'b' would be a torn write.
        EXPECT_TRUE(left.isEmpty() || left == a || left == b)
            << "round " << round << ": " << left.size() << " bytes";
    }
}

TEST(CrashSafety, AKilledWriterLeavesAWholeSettingsFileOrNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QList<QByteArray> seen;
    for (int round = 0; round < 8; ++round) {
        killWhileWriting({QStringLiteral("settings"), dir.path()}, round);
        const QByteArray left = fileBytes(path);
        if (left.isEmpty())
            continue;
        EXPECT_EQ(left.count("\r\n"), 28) << "round " << round;
        EXPECT_TRUE(left.endsWith("\r\n")) << "round " << round;
        if (!seen.contains(left))
            seen.append(left);
    }
    EXPECT_LE(seen.size(), 2) << "only the two states the writer saves";
}

} // namespace
