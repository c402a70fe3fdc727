/*
 * Checks how the command line is read, in two ways. For usage errors, the built program runs as a
 * child process for each bad command line under each of three display setups; it must exit with
 * code 2 and print a two-line message on standard error and nothing on standard output. The help
 * is checked from the running program's standard output. Good command lines are given straight to
 * CommandLine::parse, and the fields it fills are compared with what each case expects.
 */
#include "app/commandline.h"

#include "support/qtprinters.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

using namespace melvane;

namespace {

// A command line that must be refused; arguments leave out the program name.
struct BadCommandLine {
    const char *name;
    QStringList arguments;
};

// One display setup for the child process.
struct Environment {
    const char *name;
    // Variables set for the run; DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed first.
    QList<std::pair<QString, QString>> variables;
};

// Rows show by name in gtest's messages.
void PrintTo(const BadCommandLine &line, std::ostream *out)
{
    *out << line.name;
}

void PrintTo(const Environment &environment, std::ostream *out)
{
    *out << environment.name;
}

// These rows cover unknown options, options missing their value or given an empty one, repeated
// options, options that need another, and options that exclude each other. The good cases take 1
// and 4 jobs, while these refuse 0, 5 and a word.
const BadCommandLine kBadCommandLines[] = {
    {"UnknownOption", {"--bogus"}},
    {"UnknownShortOption", {"-x"}},
    {"JsonWithoutSearch", {"--json"}},
    {"ArtistAndSongWithoutSearch", {"Some Band", "Hello"}},
    {"SearchWithoutSong", {"--search", "Some Band"}},
    {"SearchWithoutArtistOrSong", {"--search", "--json"}},
    {"SearchWithAThirdName", {"--search", "Some Band", "Hello", "again"}},
    {"HomeWithoutFolder", {"--home"}},
    {"HomeWithAnEmptyFolder", {"--home", ""}},
    {"HomeTwice", {"--home", "/tmp/a", "--home", "/tmp/b"}},
    {"ValueForASwitch", {"--json=yes", "--search", "Some Band", "Hello"}},
    {"NowPlayingWithJson", {"--now-playing", "--json"}},
    {"NowPlayingWithNames", {"--now-playing", "Some Band", "Hello"}},
    {"SearchPlayingWithNames", {"--search-playing", "Some Band", "Hello"}},
    {"SearchAndSearchPlaying", {"--search", "Some Band", "Hello", "--search-playing"}},
    {"NowPlayingAndSearchPlaying", {"--now-playing", "--search-playing"}},
    {"LrcWithoutSearch", {"--lrc"}},
    {"LrcAndJson", {"--search-playing", "--lrc", "--json"}},
    {"NowPlayingWithLrc", {"--now-playing", "--lrc"}},
    {"LibraryWithoutFolder", {"--library"}},
    {"LibraryWithAnEmptyFolder", {"--library", ""}},
    {"LibraryTwice", {"--library", "/m", "--library", "/n"}},
    {"LibraryWithTwoFolders", {"--library", "/m", "/n"}},
    {"LibraryAndSearch", {"--library", "/m", "--search", "A", "B"}},
    {"NoJobs", {"--library", "/m", "--jobs", "0"}},
    {"FiveJobs", {"--library", "/m", "--jobs", "5"}},
    {"JobsNotANumber", {"--library", "/m", "--jobs", "four"}},
    {"JobsTwice", {"--library", "/m", "--jobs", "2", "--jobs", "3"}},
    {"JobsWithoutLibrary", {"--jobs", "2"}},
    {"OverwriteWithoutLibrary", {"--overwrite"}},
    {"EmbedWithoutLibrary", {"--embed"}},
    {"RetryMissingWithSearch", {"--search", "A", "B", "--retry-missing"}},
    {"PublishWithEmbed", {"--publish", "a.lrc", "--embed"}},
    {"LibraryWithLrc", {"--library", "/m", "--lrc"}},
    {"PublishWithoutFile", {"--publish"}},
    {"PublishWithAnEmptyFile", {"--publish", ""}},
    {"PublishTwice", {"--publish", "a.lrc", "--publish", "b.lrc"}},
    {"PublishWithTwoFiles", {"--publish", "a.lrc", "b.lrc"}},
    {"PublishAndSearch", {"--publish", "a.lrc", "--search", "A", "B"}},
    {"PublishAndLibrary", {"--publish", "a.lrc", "--library", "/m"}},
    {"PublishWithJson", {"--publish", "a.lrc", "--json"}},
};

// None, offscreen, and an X11 display nothing serves, so a usage error must come out the same
// whether or not a display can be reached.
const Environment kEnvironments[] = {
    {"NoDisplay", {}},
    {"Offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}},
    {"X11DisplayThatDoesNotAnswer", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":9999"}}},
};

class UsageErrors : public ::testing::TestWithParam<std::tuple<BadCommandLine, Environment>> {};

TEST_P(UsageErrors, SayWhatIsWrongAndEndWithTwo)
{
    const auto &[line, environment] = GetParam();
    // The test's own environment is the starting point, and the display variables are then removed
    // so a display on the machine running the test cannot reach the child.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        variables.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : environment.variables)
        variables.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(variables);
    process.start(QStringLiteral(MELVANE_BINARY), line.arguments);
    // A hang, such as waiting on a display that does not answer, fails after 20 seconds instead of
    // blocking. ASSERT stops here so no exit code is read from a process still running.
    ASSERT_TRUE(process.waitForFinished(20000));
    // Rules out a crash, whose exit code would mean nothing.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    // What is wrong on one line, then where to look.
    const QList<QByteArray> lines = process.readAllStandardError().split('\n');
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("melvane: ")) << lines[0].toStdString();
    // sizeof counts the closing null, giving 10 for the 9-character prefix. The line must
    // therefore hold at least two characters after the prefix.
    EXPECT_GT(lines[0].size(), qsizetype(sizeof("melvane: ")));
    EXPECT_EQ(lines[1], "Try 'melvane --help'.");
    EXPECT_EQ(lines[2], QByteArray()) << "the last line ended";
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}

// Every bad line runs under every environment: 41 rows times 3 gives 123 runs.
INSTANTIATE_TEST_SUITE_P(CommandLine, UsageErrors,
                         ::testing::Combine(::testing::ValuesIn(kBadCommandLines),
                                            ::testing::ValuesIn(kEnvironments)),
                         [](const auto &info) {
                             // Each run is named from both rows, as in UnknownOption_NoDisplay, so
                             // gtest names stay to letters, digits and underscores.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(CommandLine, TheHelpSaysWhatTheProgramTakes)
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // WAYLAND_DISPLAY is kept in this run; only DISPLAY and QT_QPA_PLATFORM are removed.
    variables.remove(QStringLiteral("DISPLAY"));
    variables.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(variables);
    process.start(QStringLiteral(MELVANE_BINARY), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray help = process.readAllStandardOutput();
    // Only the opening must match exactly; whatever the help prints after the usage lines is not
    // checked.
    EXPECT_TRUE(help.startsWith("Usage: melvane [--home <dir>]\n"
                                "       melvane [--home <dir>] --search [--json | --lrc] <artist> "
                                "<song>\n"
                                "       melvane [--home <dir>] --search-playing [--json | --lrc]\n"
                                "       melvane --now-playing\n"
                                "       melvane [--home <dir>] --library <dir> [--embed] "
                                "[--overwrite] [--retry-missing] [--jobs <n>] [--json]\n"
                                "       melvane [--home <dir>] --publish <file.lrc>\n"))
        << help.toStdString();
    // The "Qt's platform" case below shows parse takes -platform, yet the help must not list it.
    EXPECT_FALSE(help.contains("-platform")) << "Qt's own options are taken, not shown";
}

TEST(CommandLine, TheLibraryTakesItsFolderTheOverwriteAndTheJobs)
{
    struct Case {
        const char *name;
        QStringList arguments;
        bool overwrite;
        int jobs;
        bool embed;
        bool retryMissing;
    };
    // The options come in any order, with a value either after a space or after "=". jobs is 0
    // where --jobs is not given.
    const Case cases[] = {
        {"as it comes", {"--library", "/srv/music"}, false, 0, false, false},
        {"overwrite", {"--library", "/srv/music", "--overwrite"}, true, 0, false, false},
        {"one job", {"--jobs", "1", "--library", "/srv/music"}, false, 1, false, false},
        {"four jobs", {"--library=/srv/music", "--jobs=4", "--overwrite"}, true, 4, false, false},
        {"into the tags", {"--embed", "--library", "/srv/music"}, false, 0, true, false},
        {"the missing again",
         {"--library", "/srv/music", "--retry-missing", "--embed"},
         false,
         0,
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // parse expects the program name first, as in argv.
        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("melvane")} + c.arguments);
        // The mode is compared as an int so a mismatch prints as numbers, and the parse error is
        // printed to explain the mismatch.
        EXPECT_EQ(int(line.mode), int(CommandLine::Mode::Library)) << line.error.toStdString();
        EXPECT_EQ(line.libraryFolder, QStringLiteral("/srv/music"));
        EXPECT_EQ(line.overwrite, c.overwrite);
        EXPECT_EQ(line.jobs, c.jobs);
        EXPECT_EQ(line.embed, c.embed);
        EXPECT_EQ(line.retryMissing, c.retryMissing);
    }
}

TEST(CommandLine, GoodCommandLinesAreReadAsMeant)
{
    struct Case {
        const char *name;
        QStringList arguments;
        CommandLine::Mode mode;
        const char *home;
        const char *artist;
        const char *song;
        bool json;
    };
    using Mode = CommandLine::Mode;
    // "--" ends the options, so "-A-" is taken as the artist. Qt's own options such as -platform,
    // -session and -style pass without changing the mode. An unknown option beside --help still
    // gives UsageError, not Help.
    const Case cases[] = {
        {"nothing", {}, Mode::Windows, "", "", "", false},
        {"a folder", {"--home", "/srv/l"}, Mode::Windows, "/srv/l", "", "", false},
        {"a search", {"--search", "A B", "C"}, Mode::Search, "", "A B", "C", false},
        {"json first", {"--json", "--search", "A", "C"}, Mode::Search, "", "A", "C", true},
        {"an artist like an option",
         {"--search", "--", "-A-", "C"},
         Mode::Search,
         "",
         "-A-",
         "C",
         false},
        {"Qt's platform", {"-platform", "offscreen"}, Mode::Windows, "", "", "", false},
        {"Qt's session",
         {"-session", "1a2b", "--home", "/srv/l"},
         Mode::Windows,
         "/srv/l",
         "",
         "",
         false},
        {"Qt's style with a search",
         {"-style=fusion", "--search", "A", "C"},
         Mode::Search,
         "",
         "A",
         "C",
         false},
        {"an unknown option beside help",
         {"--bogus", "--help"},
         Mode::UsageError,
         "",
         "",
         "",
         false},
        {"now playing", {"--now-playing"}, Mode::NowPlaying, "", "", "", false},
        {"search playing", {"--search-playing"}, Mode::SearchPlaying, "", "", "", false},
        {"search playing as json at home",
         {"--home", "/srv/l", "--search-playing", "--json"},
         Mode::SearchPlaying,
         "/srv/l",
         "",
         "",
         true},
        {"help", {"-h"}, Mode::Help, "", "", "", false},
        {"version", {"--version"}, Mode::Version, "", "", "", false},
        {"a library", {"--library", "/m"}, Mode::Library, "", "", "", false},
        {"a library as json", {"--json", "--library", "/m"}, Mode::Library, "", "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("melvane")} + c.arguments);
        // home, artist and song are expected empty wherever a case gives "".
        EXPECT_EQ(int(line.mode), int(c.mode)) << line.error.toStdString();
        EXPECT_EQ(line.home, QString::fromLatin1(c.home));
        EXPECT_EQ(line.artist, QString::fromLatin1(c.artist));
        EXPECT_EQ(line.song, QString::fromLatin1(c.song));
        EXPECT_EQ(line.json, c.json);
    }
}

TEST(CommandLine, LrcGoesWithEitherSearch)
{
    struct Case {
        const char *name;
        QStringList arguments;
        CommandLine::Mode mode;
    };
    // --lrc goes with either kind of search, before or after it, and leaves json false. LrcAndJson
    // among the bad lines refuses the two together.
    const Case cases[] = {
        {"playing", {"--search-playing", "--lrc"}, CommandLine::Mode::SearchPlaying},
        {"named", {"--lrc", "--search", "A", "C"}, CommandLine::Mode::Search},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("melvane")} + c.arguments);
        // The parse error is printed so a refused line shows why.
        EXPECT_EQ(int(line.mode), int(c.mode)) << line.error.toStdString();
        EXPECT_TRUE(line.lrc);
        EXPECT_FALSE(line.json);
    }
}

} // namespace
