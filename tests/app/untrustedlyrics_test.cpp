/*
 * Runs the built program as a child process with --search against a fake LRCLIB on loopback, and
 * checks that what a server or a cache file supplies cannot break the program's output. One case
 * plants a cache file whose timed lyrics carry a hundred thousand stamps. The other has the server
 * send a title full of line breaks and brackets, plus an absurd length. Each case reads the
 * program's JSON or LRC output back.
 */
#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "player/lrc.h"
#include "results/lyricscache.h"
#include "results/resultstore.h"
#include "support/fakelrclib.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

struct Outcome {
    // Stays -1, with empty output, when the program could not be started.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `melvane --search` with LRCLIB a fake on loopback and no lyrics site named: what LRCLIB (or a
// cache file) says is all the program has.
class UntrustedLyricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake must be listening before melvane.conf can name its base address as the LRCLIB
        // to ask.
        ASSERT_TRUE(lrclib.listen());
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")),
                              "[lrclib]\nbase=" + lrclib.base().toEncoded() + "\n"));
    }

    Outcome melvane(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both are removed so the child gets no display setting from the test's environment and
        // must run its search without one.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MELVANE_BINARY),
                      QStringList{QStringLiteral("--home"), home.path()} + arguments);
        if (!process.waitForStarted())
            return {};
        // Polls for up to a minute for the program to end before its exit code and output are
        // read.
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 60000);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    QTemporaryDir home;
    FakeLrclib lrclib;
};

// A cache file planted with a megabyte of stamps before one line (a hundred thousand times, each
// another): the file of timed lyrics made from it holds no more lines than the reader's cap.
TEST_F(UntrustedLyricsTest, APlantedCacheRowOfStampsIsReadUpToTheCap)
{
    QString stamps;
    for (int i = 0; i < 100000; ++i)
        stamps += lrc::stamp(1000 + qint64(i) * 10);
    const SourceTable table;
    SearchState state;
    ResultStore store(state, table);
    // Written with encodeLyricsCache to the path cacheFilePath gives for this artist and song, so
    // the program answers from it without asking LRCLIB.
    FoundMatch &match = store.match({kLrclibSource, 1});
    match.relevancy = QStringLiteral("High");
    match.artist = QStringLiteral("Some Band");
    match.song = QStringLiteral("Hello");
    match.lyrics = QStringLiteral("words");
    match.synced = stamps + QStringLiteral("words");
    ASSERT_TRUE(
        writeFile(cacheFilePath(home.path(), QStringLiteral("Some Band"), QStringLiteral("Hello")),
                  encodeLyricsCache(table, store, true)));

    const Outcome lrc = melvane({QStringLiteral("--search"), QStringLiteral("--lrc"),
                                 QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(lrc.exitCode, 0) << lrc.err.toStdString();
    EXPECT_TRUE(lrclib.site().requests().isEmpty()) << "answered from the cache file";
    EXPECT_TRUE(lrc.out.startsWith("[ar:Some Band]\n[ti:Hello]\n[00:01.00]words\n"))
        << lrc.out.left(200).toStdString();
    // Two tag lines for artist and title, then 500 timed lines, the first at 00:01.00, out of the
    // hundred thousand stamps.
    EXPECT_EQ(lrc.out.count('\n'), 2 + 500);
}

// LRCLIB's names and numbers as a hostile server sends them: a title that would begin lines of
// its own in the file of timed lyrics, and a length of 10^18 seconds.
TEST_F(UntrustedLyricsTest, NamesAndLengthsFromLrclibStayInTheirPlace)
{
    const QJsonObject track{
        {QStringLiteral("id"), 1},
        {QStringLiteral("trackName"), QStringLiteral("Hello]\n[00:00.00]INJECTED\n[offset:+30000")},
        {QStringLiteral("artistName"), QStringLiteral("Some Band")},
        {QStringLiteral("albumName"), QStringLiteral("First\r\x00")},
        {QStringLiteral("duration"), 1e18},
        {QStringLiteral("instrumental"), false},
        {QStringLiteral("plainLyrics"), QStringLiteral("Hello there")},
        {QStringLiteral("syncedLyrics"), QStringLiteral("[00:01.20] Hello there")},
    };
    lrclib.answerEverything(
        FakeLrclib::reply(200, QJsonDocument(QJsonArray{track}).toJson(QJsonDocument::Compact)));

    const Outcome json = melvane({QStringLiteral("--search"), QStringLiteral("--json"),
                                  QStringLiteral("Some Band"), QStringLiteral("Hello")});
    const QJsonArray rows =
        QJsonDocument::fromJson(json.out).object().value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 1) << json.out.toStdString() << json.err.toStdString();
    // The length of 10^18 seconds comes back clamped to 86400 seconds.
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("duration")).toInt(), 86400)
        << "a day at most";

    const Outcome lrc = melvane({QStringLiteral("--search"), QStringLiteral("--lrc"),
                                 QStringLiteral("Some Band"), QStringLiteral("Hello")});
    EXPECT_EQ(lrc.exitCode, 0) << lrc.err.toStdString();
    // The title loses its closing brackets and line breaks, so it stays one ti tag. The album
    // loses its CR and NUL, the length prints as 1440 minutes, and the space after the synced
    // stamp is gone.
    EXPECT_EQ(lrc.out, "[ar:Some Band]\n[ti:Hello[00:00.00INJECTED[offset:+30000]\n"
                       "[al:First]\n[length:1440:00]\n[00:01.20]Hello there\n");
    // Parsed back, the file has one timed line at 1200 ms and no offset, so the injected stamp and
    // offset tag were not taken as tags of their own.
    const LrcDocument back = lrc::parse(QString::fromUtf8(lrc.out));
    EXPECT_EQ(back.lines, (QList<LrcLine>{{1200, "Hello there"}}));
    EXPECT_EQ(back.offsetMs, 0);
}

} // namespace
