/*
 * Runs the built program with --publish as a child process against a fake LRCLIB server that
 * listens in this test process, then checks the exit code, standard output, standard error and
 * what the fake received. SetUp starts the fake and writes a melvane.conf into a temporary home
 * whose [lrclib] base points at it. publish() starts the child with --home and that file and waits
 * up to 30 seconds for it to end. The fake records requests, paths, published bodies and accepted
 * tokens. It can forget its challenges, give a set publish reply or hand out set targets. The
 * expected exit codes are 0 for a publish, 3 when LRCLIB refuses or cannot be reached, 2 when the
 * file or configuration is rejected before sending, and 130 when stopped by SIGINT.
 */
#include "support/fakelrclibpublish.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace melvane::test;

namespace {

// What one child run left behind; exitCode stays -1 when the child never started, so any check on
// the code then fails.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

const QByteArray kHelloLrc = "[ar:Some Band]\n[ti:Hello]\n[al:First]\n[length:03:21]\n"
                             "[00:01.00]Morning comes in grey\n"
                             "[00:05.50]Kettle on the stove\n"
                             "[00:09.00]\n"
                             "[00:10.25]Windows full of rain\n";

// The exact JSON the program must send for kHelloLrc. plainLyrics is the timed lines with their
// stamps stripped, with the empty one kept as an empty line. syncedLyrics keeps the stamps but
// drops the tags. Neither ends with a newline.
const QByteArray kHelloBody =
    R"({"trackName":"Hello","artistName":"Some Band","albumName":"First","duration":201,)"
    R"("plainLyrics":"Morning comes in grey\nKettle on the stove\n\nWindows full of rain",)"
    R"("syncedLyrics":"[00:01.00]Morning comes in grey\n[00:05.50]Kettle on the stove\n)"
    R"([00:09.00]\n[00:10.25]Windows full of rain"})";

// melvane --publish run as a child process against the fake LRCLIB of this process.
class PublishRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake must be listening before base() gives the address written into the
        // configuration.
        ASSERT_TRUE(lrclib.listen());
        // The child reads this file from its --home, so every publish goes to the fake rather than
        // to a real server.
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")),
                              "[lrclib]\nbase=" + lrclib.base().toString().toUtf8() + "\n"));
        lrcFile = home.filePath(QStringLiteral("Some Band - Hello.lrc"));
    }

    void startPublish(QProcess &process, const QString &file)
    {
        // The child gets this process's environment without a display, so the publish run is
        // checked with no windows to show.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        // MELVANE_BINARY is a path given when the test is built.
        process.start(QStringLiteral(MELVANE_BINARY),
                      {QStringLiteral("--home"), home.path(), QStringLiteral("--publish"), file});
    }

    // Runs the program while the fake answers it.
    Outcome publish(const QString &file)
    {
        QProcess process;
        startPublish(process, file);
        // A child that never started gives the default Outcome, whose exit code -1 fails every
        // test's expectation.
        if (!process.waitForStarted())
            return {};
        // The state is polled through waitUntil, not through a blocking waitForFinished, so the
        // fake in this same process can answer the child while it runs.
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // The home is removed with the fixture, so each test starts from an empty folder.
    QTemporaryDir home;
    FakeLrclibPublish lrclib;
    // Set in SetUp to "Some Band - Hello.lrc" inside home; the tests write the file themselves.
    QString lrcFile;
};

// A good run makes exactly two requests, challenge then publish, and sends kHelloBody once.
TEST_F(PublishRunTest, TheFileGoesToLrclibWithASolvedChallengeAndEndsWithZero)
{
    ASSERT_TRUE(writeFile(lrcFile, kHelloLrc));
    const Outcome outcome = publish(lrcFile);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QByteArray()) << "standard output stays clean";
    EXPECT_EQ(outcome.err, QByteArray()) << "no terminal: nothing to say";
    EXPECT_EQ(lrclib.paths(),
              (QList<QByteArray>{"POST /api/request-challenge", "POST /api/publish"}));
    ASSERT_EQ(lrclib.published().size(), 1);
    EXPECT_EQ(lrclib.published()[0], kHelloBody);
    // The fake took the token only because Qt's SHA-256 says it solves the challenge.
    ASSERT_EQ(lrclib.goodTokens().size(), 1);
    // The accepted token is two parts joined by ':'. value() gives an empty array for a missing
    // part, so a malformed token fails proofHolds instead of indexing past the list.
    const QList<QByteArray> token = lrclib.goodTokens()[0].split(':');
    EXPECT_TRUE(FakeLrclibPublish::proofHolds(token.value(0), token.value(1),
                                              FakeLrclibPublish::kEasyTarget));
    // Index 1 is the publish request and index 0 the challenge request; both must carry the same
    // user agent.
    const QByteArray userAgent = lrclib.requests()[1].header("user-agent");
    EXPECT_TRUE(userAgent.startsWith("Melvane/" MELVANE_VERSION " (")) << userAgent.constData();
    EXPECT_EQ(lrclib.requests()[0].header("user-agent"), userAgent);
}

// Exit code 3 covers three LRCLIB-side failures in turn: a refused token, an error reply, and no
// server at all.
TEST_F(PublishRunTest, ARefusedTokenEndsWithThreeAndLrclibsWords)
{
    ASSERT_TRUE(writeFile(lrcFile, kHelloLrc));
    // With its challenges forgotten the fake refuses the solved token, which tokensRefused counts,
    // and nothing is published.
    lrclib.setForgetChallenges(true);
    const Outcome outcome = publish(lrcFile);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.err,
              "melvane: IncorrectPublishTokenError: The provided publish token is incorrect\n");
    EXPECT_EQ(outcome.out, QByteArray());
    EXPECT_EQ(lrclib.tokensRefused(), 1);
    EXPECT_TRUE(lrclib.published().isEmpty());

    // Whatever LRCLIB says goes to the terminal shown, never as it came.
    lrclib.setForgetChallenges(false);
    // The error message holds a raw ESC byte; the expected output shows it as the four characters
    // \x1B, so the byte never reaches the terminal.
    lrclib.setPublishReply(FakeLrclibPublish::reply(
        400, R"({"message":"bad \u001b[31mred","name":"ValidationError","statusCode":400})"));
    const Outcome escaped = publish(lrcFile);
    EXPECT_EQ(escaped.exitCode, 3);
    EXPECT_EQ(escaped.err, "melvane: ValidationError: bad \\x1B[31mred\n");

    // No LRCLIB there at all.
    QTcpServer closed;
    // Port 0 lets the system pick a free port, whose number goes into the configuration.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(writeFile(
        home.filePath(QStringLiteral("melvane.conf")),
        "[lrclib]\nbase=http://127.0.0.1:" + QByteArray::number(closed.serverPort()) + "\n"));
    // Closed only after the port is written, so nothing listens there and the child gets a refused
    // connection.
    closed.close();
    const Outcome unreachable = publish(lrcFile);
    EXPECT_EQ(unreachable.exitCode, 3);
    EXPECT_EQ(unreachable.err, "melvane: LRCLIB could not be reached: Connection refused\n");
}

TEST_F(PublishRunTest, AFileLrclibCannotTakeEndsWithTwoAndNothingIsSent)
{
    // A folder with an .lrc name, for the case of a path that is not a file.
    const QString folder = home.filePath(QStringLiteral("folder.lrc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Cases with an empty file leave lrcFile as the previous case wrote it; those cases set path
    // so lrcFile is not used.
    struct Case {
        const char *name;
        QByteArray file; // written to lrcFile, unless path says otherwise
        QString path;
        QByteArray conf; // empty: the fake's
        QByteArray error;
    };
    // The path as the program prints it, taken as UTF-8 bytes to build the expected messages.
    const QByteArray shown = lrcFile.toUtf8();
    const Case cases[] = {
        {"no length",
         "[ar:Some Band]\n[ti:Hello]\n[00:01.00]x\n",
         {},
         {},
         "melvane: " + shown +
             " has no length ([length:]); LRCLIB needs the artist, the title and the length\n"},
        {"no artist",
         "[ti:Hello]\n[length:03:21]\n[00:01.00]x\n",
         {},
         {},
         "melvane: " + shown +
             " has no artist ([ar:]); LRCLIB needs the artist, the title and the length\n"},
        {"no title",
         "[ar:Some Band]\n[length:03:21]\n[00:01.00]x\n",
         {},
         {},
         "melvane: " + shown +
             " has no title ([ti:]); LRCLIB needs the artist, the title and the length\n"},
        {"a line without a time",
         kHelloLrc + "and one more\n",
         {},
         {},
         "melvane: " + shown + " has a line without a time stamp: and one more\n"},
        {"not UTF-8",
         "[ar:Caf\xe9]\n[ti:Hello]\n[length:03:21]\n[00:01.00]x\n",
         {},
         {},
         "melvane: " + shown + " is not UTF-8 text\n"},
        {"no such file",
         {},
         home.filePath(QStringLiteral("missing.lrc")),
         {},
         "melvane: " + home.filePath(QStringLiteral("missing.lrc")).toUtf8() + ": no such file\n"},
        {"a folder", {}, folder, {}, "melvane: " + folder.toUtf8() + " is not a file\n"},
        {"LRCLIB turned off",
         kHelloLrc,
         {},
         "[lrclib]\nenabled=false\n",
         "melvane: LRCLIB is turned off in melvane.conf\n"},
    };
    // The "LRCLIB turned off" case uses the valid kHelloLrc, so its code 2 can only come from
    // enabled=false.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(writeFile(lrcFile, c.file));
        }
        // The configuration is rewritten on every pass, so a case with its own configuration does
        // not carry over to the next.
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("melvane.conf")),
                              c.conf.isEmpty()
                                  ? "[lrclib]\nbase=" + lrclib.base().toString().toUtf8() + "\n"
                                  : c.conf));
        const Outcome outcome = publish(c.path.isEmpty() ? lrcFile : c.path);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, c.error);
        EXPECT_EQ(outcome.out, QByteArray());
    }
    // One check after the loop covers all eight runs.
    EXPECT_TRUE(lrclib.requests().isEmpty()) << "not one request";
}

// A file with tags but no timed lines still publishes, with empty lyrics, and exits 0.
// [length:1:05] is 65 seconds, and the missing [al:] gives an empty albumName.
TEST_F(PublishRunTest, AFileWithoutLyricsPublishesAnInstrumentalAndSaysSo)
{
    ASSERT_TRUE(writeFile(lrcFile, "[ar:Some Band]\n[ti:Interlude]\n[length:1:05]\n"));
    const Outcome outcome = publish(lrcFile);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err, "melvane: the file has no lyrics: LRCLIB will mark Some Band - "
                           "Interlude as an instrumental\n");
    ASSERT_EQ(lrclib.published().size(), 1);
    EXPECT_EQ(lrclib.published()[0],
              R"({"trackName":"Interlude","artistName":"Some Band","albumName":"","duration":65,)"
              R"("plainLyrics":"","syncedLyrics":""})");
}

// The fake hands out a target that cannot be met, so the child is still solving when SIGINT
// arrives.
TEST_F(PublishRunTest, StoppedWhileSolvingItEndsWith130AndPublishesNothing)
{
    ASSERT_TRUE(writeFile(lrcFile, kHelloLrc));
    lrclib.setTargets({FakeLrclibPublish::kImpossibleTarget});
    QProcess process;
    startPublish(process, lrcFile);
    ASSERT_TRUE(process.waitForStarted());
    // Waiting for the challenge to be issued makes sure the signal lands during the solving and
    // not before the first request.
    ASSERT_TRUE(waitUntil([this] { return !lrclib.challenges().isEmpty(); }, 30000));
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000));
    // NormalExit with 130 shows the program caught SIGINT and ended itself, rather than being
    // killed by the signal.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(process.readAllStandardError(), "melvane: stopped; nothing was published\n");
    // Only the challenge request was made; the publish request never went out.
    EXPECT_EQ(lrclib.paths(), QList<QByteArray>{"POST /api/request-challenge"});
}

} // namespace
