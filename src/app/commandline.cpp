/*
 * Turns the program's arguments into one CommandLine value: either a mode with its settings, or a
 * usage error with a message. Both parse and helpText build a fresh QCommandLineParser from the
 * same Options through describe, so the help lists exactly what parse registers. parse settles
 * help and version first, then --home, --json and --lrc. It then allows at most one mode option
 * and hands --publish and --library to their own checkers, which continue from the partly filled
 * CommandLine. With no mode option, the CommandLine keeps its default mode.
 */
#include "commandline.h"

#include "library/libraryjob.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace melvane {

namespace {

// Replaces the first line of Qt's help text in helpText. Each form here should agree with the
// combinations parse accepts; for example, --follow takes only --json.
const QString kUsage = QStringLiteral("Usage: melvane [--home <dir>]\n"
                                      "       melvane [--home <dir>] --search [--json | --lrc] "
                                      "<artist> <song>\n"
                                      "       melvane [--home <dir>] --search-playing [--json | "
                                      "--lrc]\n"
                                      "       melvane --now-playing\n"
                                      "       melvane [--home <dir>] --library <dir> [--embed] "
                                      "[--overwrite] [--retry-missing] [--jobs <n>] [--json]\n"
                                      "       melvane [--home <dir>] --publish <file.lrc>\n"
                                      "       melvane [--home <dir>] --follow [--json]\n");

// The options QGuiApplication and QApplication take from the command line themselves.
const char *const kQtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "session",       "style",  "stylesheet",
    "display",      "geometry",           "title",         "name",   "visual",
    "qmljsdebugger"};
// These take no value. describe registers them hidden, so parse does not fail on them as unknown
// options.
const char *const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                      "dograb",  "sync",        "testability"};

// One instance is made for each call to parse or helpText, and the same instance is given to
// describe and then to isSet and values, which look an option up by its names.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and end.")};
    QCommandLineOption home{
        QStringLiteral("home"),
        QStringLiteral("Keep settings.ini, the cache files and melvane.conf in <dir>. Without "
                       "it settings.ini and melvane.conf are in $XDG_CONFIG_HOME/melvane "
                       "(~/.config/melvane), the cache files in $XDG_CACHE_HOME/melvane "
                       "(~/.cache/melvane)."),
        QStringLiteral("dir")};
    QCommandLineOption search{
        QStringLiteral("search"),
        QStringLiteral("Search for the lyrics of <artist> <song> without a window: print each "
                       "result row, then the lyrics of the first. Exit 0 when lyrics were "
                       "found, 1 when none, 2 for bad input, 3 when none were found and a "
                       "source failed.")};
    QCommandLineOption searchPlaying{
        QStringLiteral("search-playing"),
        QStringLiteral("Search for the lyrics of the song the followed MPRIS player plays, as "
                       "--search does. Exit 1 when no player plays or pauses.")};
    QCommandLineOption nowPlaying{
        QStringLiteral("now-playing"),
        QStringLiteral("Print the song of the followed MPRIS player (the one playing, of several "
                       "the one that began last, else a paused one) as "
                       "ARTIST<tab>TITLE<tab>ALBUM<tab>SECONDS<tab>PLAYER. Exit 1 when no "
                       "player plays or pauses.")};
    // Refused together with --lrc, --now-playing or --publish, and without a mode option. It is
    // allowed with --search, --search-playing, --library and --follow.
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --search or --search-playing: print the rows "
                                           "and their lyrics as one JSON document. With "
                                           "--library: print every file and its outcome as one "
                                           "JSON document instead of the summary.")};
    QCommandLineOption library{
        QStringLiteral("library"),
        QStringLiteral("Write lyrics beside every music file under <dir> (.mp3 .flac .ogg .opus "
                       ".m4a .wma .wav .aiff) that has no .lrc or .txt and no lyrics in its "
                       "tags: asks LRCLIB, one request at a time, with the file's artist, title, "
                       "album and length, writes <name>.lrc for synced lyrics, else <name>.txt. "
                       "A song LRCLIB lacks or calls instrumental is not asked for again for 14 "
                       "days. Ctrl+C stops after the requests in flight. Exit 0 when the run "
                       "finished, 2 when <dir> cannot be read or another run works on it, 3 when "
                       "some requests failed, 130 when stopped."),
        QStringLiteral("dir")};
    QCommandLineOption overwrite{
        QStringLiteral("overwrite"),
        QStringLiteral("With --library: ask for files that have lyrics beside them or in their "
                       "tags too, and replace those lyrics.")};
    QCommandLineOption embed{
        QStringLiteral("embed"),
        QStringLiteral("With --library: write the lyrics into the songs' tags instead (FLAC, "
                       "Ogg Vorbis, Opus, MP3, M4A), on a copy that replaces the song once it "
                       "reads back; lyrics beside a song go into its tags without a request. A "
                       "read-only song, or one changed meanwhile, is left alone.")};
    QCommandLineOption retryMissing{
        QStringLiteral("retry-missing"),
        QStringLiteral("With --library: ask LRCLIB again now for the songs it lacked or called "
                       "instrumental in the last 14 days.")};
    // Its range is checked in parseLibrary against LibraryOptions::kMinJobs and kMaxJobs. Given
    // without --library, parse refuses it.
    QCommandLineOption jobs{QStringLiteral("jobs"),
                            QStringLiteral("With --library: at most <n> LRCLIB requests at once, "
                                           "1 to 4 (default 1; more only for one's own LRCLIB)."),
                            QStringLiteral("n")};
    QCommandLineOption follow{
        QStringLiteral("follow"),
        QStringLiteral("Follow the player as the window does and print each line of the playing "
                       "song's lyrics as it is sung, one line each; an empty line when the song "
                       "has no lyrics with timings, between songs and when nothing plays. With "
                       "--json, one object a line for status bars: {\"text\", \"tooltip\", "
                       "\"class\"}, class synced, plain, none or paused. Runs until SIGINT or "
                       "SIGTERM (exit 0); exit 2 without a session bus.")};
    QCommandLineOption publish{
        QStringLiteral("publish"),
        QStringLiteral("Publish the timed lyrics of <file>, an LRC file, to LRCLIB for everyone: "
                       "its [ar:], [ti:], [al:] and [length:] name the song, its timed lines are "
                       "the lyrics (a file without lyrics lines marks an instrumental). LRCLIB's "
                       "challenge is solved first, which takes seconds. Exit 0 when LRCLIB took "
                       "them, 2 when the file lacks the artist, the title, the length or a line's "
                       "time (nothing is sent), 3 when LRCLIB refused them or could not be "
                       "reached, 130 when stopped."),
        QStringLiteral("file")};
    // Refused with --json, --library, --publish, --follow and --now-playing, and when no mode
    // option is given.
    QCommandLineOption lrc{
        QStringLiteral("lrc"),
        QStringLiteral("With --search or --search-playing: print only the first result with "
                       "lyrics with timings, as an LRC file (UTF-8). Exit 1 when no result has "
                       "them.")};
};

// Registers every option in turn: the program's own, then the Qt ones hidden from help, then the
// two positional names. parse and helpText both call it.
void describe(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(
        QStringLiteral("Melvane finds the lyrics of a song: it asks LRCLIB and the lyrics sites "
                       "named in melvane.conf.\nWithout options it opens its search window."));
    // -platform and its kind are single-dash words, as Qt has always taken them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({options.help, options.version, options.home, options.search,
                       options.searchPlaying, options.nowPlaying, options.json, options.lrc,
                       options.library, options.embed, options.overwrite, options.retryMissing,
                       options.jobs, options.publish, options.follow});
    // A value option needs a value name. Without one, the parser would take the word after it as a
    // positional argument, so "-style fusion" would leave fusion among the names and throw off
    // --search's count of two.
    for (const char *name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // These only label the help. parse reads the positional arguments as a plain list and counts
    // them itself.
    parser.addPositionalArgument(QStringLiteral("artist"),
                                 QStringLiteral("With --search: the artist."));
    parser.addPositionalArgument(QStringLiteral("song"),
                                 QStringLiteral("With --search: the song."));
}

// Every refusal goes through here. An error CommandLine therefore carries none of the settings
// already read, not even --home.
CommandLine usageError(const QString &error)
{
    CommandLine line;
    line.mode = CommandLine::Mode::UsageError;
    line.error = error;
    return line;
}

// Runs only once --library is set, so values holds at least one entry before first() is read. The
// checks run in order and the first failure is the one reported.
CommandLine parseLibrary(const QCommandLineParser &parser, const Options &options, CommandLine line)
{
    const QStringList folders = parser.values(options.library);
    if (folders.size() > 1)
        return usageError(QStringLiteral("--library is given more than once"));
    // An empty value, as from --library "", is refused.
    if (folders.first().isEmpty())
        return usageError(QStringLiteral("--library needs a folder"));
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("--library takes one folder"));
    // --json is left as parse read it, so "--library --json" passes and line.json reaches the
    // library mode.
    if (line.lrc)
        return usageError(QStringLiteral("--lrc goes with --search or --search-playing"));
    const QStringList jobs = parser.values(options.jobs);
    if (jobs.size() > 1)
        return usageError(QStringLiteral("--jobs is given more than once"));
    if (!jobs.isEmpty()) {
        bool isNumber = false;
        // The range check runs only after a number has been read. Without --jobs, line.jobs keeps
        // its default.
        line.jobs = jobs.first().toInt(&isNumber);
        if (!isNumber || line.jobs < LibraryOptions::kMinJobs ||
            line.jobs > LibraryOptions::kMaxJobs)
            return usageError(QStringLiteral("--jobs takes a number from %1 to %2")
                                  .arg(LibraryOptions::kMinJobs)
                                  .arg(LibraryOptions::kMaxJobs));
    }
    line.mode = CommandLine::Mode::Library;
    line.libraryFolder = folders.first();
    // These flags are read only here; outside --library, parse refuses them.
    line.overwrite = parser.isSet(options.overwrite);
    line.embed = parser.isSet(options.embed);
    line.retryMissing = parser.isSet(options.retryMissing);
    return line;
}

// Like parseLibrary, this runs only once --publish is set. It refuses every other setting, the
// library flags included, so only --home may come with the file.
CommandLine parsePublish(const QCommandLineParser &parser, const Options &options, CommandLine line)
{
    const QStringList files = parser.values(options.publish);
    if (files.size() > 1)
        return usageError(QStringLiteral("--publish is given more than once"));
    if (files.first().isEmpty())
        return usageError(QStringLiteral("--publish needs an LRC file"));
    if (!parser.positionalArguments().isEmpty() || line.json || line.lrc ||
        parser.isSet(options.overwrite) || parser.isSet(options.jobs) ||
        parser.isSet(options.embed) || parser.isSet(options.retryMissing))
        return usageError(QStringLiteral("--publish takes one LRC file and nothing more"));
    line.mode = CommandLine::Mode::Publish;
    line.publishFile = files.first();
    return line;
}

} // namespace

// Help and version return before any other check, so "--help --search --follow" still shows help.
// Only a parse failure, such as an unknown option or a missing value, comes before them.
CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options options;
    describe(parser, options);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    CommandLine line;
    if (parser.isSet(options.help)) {
        line.mode = Mode::Help;
        return line;
    }
    if (parser.isSet(options.version)) {
        line.mode = Mode::Version;
        return line;
    }

    // Uses values rather than value, which would keep only the last one, so a repeated --home is
    // caught.
    const QStringList homes = parser.values(options.home);
    if (homes.size() > 1)
        return usageError(QStringLiteral("--home is given more than once"));
    if (!homes.isEmpty() && homes.first().isEmpty())
        return usageError(QStringLiteral("--home needs a folder"));
    // value(0) gives an empty string when --home is absent.
    line.home = homes.value(0);

    const QStringList names = parser.positionalArguments();
    line.json = parser.isSet(options.json);
    line.lrc = parser.isSet(options.lrc);
    // Checked before any mode is picked, so this refusal is the same whichever mode was asked for.
    if (line.json && line.lrc)
        return usageError(QStringLiteral("--json and --lrc go apart"));
    // Counts the mode options rather than testing pairs. "--search --follow" gives 2 and is
    // refused, while --search given twice counts 1, since isSet answers only yes or no.
    const int modes = int(parser.isSet(options.search)) + int(parser.isSet(options.searchPlaying)) +
                      int(parser.isSet(options.nowPlaying)) + int(parser.isSet(options.library)) +
                      int(parser.isSet(options.publish)) + int(parser.isSet(options.follow));
    if (modes > 1)
        return usageError(QStringLiteral("--search, --search-playing, --now-playing, --library, "
                                         "--publish and --follow go alone"));
    // --publish and --library come first because they judge the library flags themselves. The
    // check just below would otherwise refuse --embed even beside --library.
    if (parser.isSet(options.publish))
        return parsePublish(parser, options, std::move(line));
    if (parser.isSet(options.library))
        return parseLibrary(parser, options, std::move(line));
    if (parser.isSet(options.overwrite) || parser.isSet(options.jobs) ||
        parser.isSet(options.embed) || parser.isSet(options.retryMissing))
        return usageError(
            QStringLiteral("--embed, --overwrite, --retry-missing and --jobs go with --library"));
    // From here on, each mode checks only what the remaining options could add. names holds the
    // positional arguments, so "--follow Band" is refused.
    if (parser.isSet(options.follow)) {
        if (!names.isEmpty() || line.lrc)
            return usageError(QStringLiteral("--follow takes --json and nothing more"));
        line.mode = Mode::Follow;
        return line;
    }
    if (parser.isSet(options.nowPlaying)) {
        if (!names.isEmpty() || line.json || line.lrc)
            return usageError(QStringLiteral("--now-playing takes nothing more"));
        line.mode = Mode::NowPlaying;
        return line;
    }
    if (parser.isSet(options.searchPlaying)) {
        if (!names.isEmpty())
            return usageError(QStringLiteral("--search-playing takes no artist or song"));
        line.mode = Mode::SearchPlaying;
        return line;
    }
    // No mode option: line.mode keeps CommandLine's default, with only home possibly set.
    if (!parser.isSet(options.search)) {
        if (!names.isEmpty() || line.json || line.lrc)
            return usageError(
                QStringLiteral("an artist, a song, --json and --lrc go with --search"));
        return line;
    }
    // Exactly two names are required. A name with spaces must come as one argument, for example
    // quoted in the shell.
    if (names.size() != 2)
        return usageError(QStringLiteral("--search takes an artist and a song"));
    line.mode = Mode::Search;
    line.artist = names[0];
    line.song = names[1];
    return line;
}

// Builds its own parser, described as parse's is, so the hidden Qt options stay out of the listing
// and the rest matches what parse accepts.
QString CommandLine::helpText()
{
    QCommandLineParser parser;
    const Options options;
    describe(parser, options);
    // Qt's own usage line knows one form only; the program has several.
    QString text = parser.helpText();
    // If Qt's text has no newline, indexOf gives -1 and the replace spans zero characters, so
    // kUsage is only put in front.
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    text.replace(0, firstLineEnd + 1, kUsage);
    return text;
}

} // namespace melvane
