#pragma once

#include <QString>
#include <QStringList>

namespace melvane {

// What the command line asks for. It is read before any application object exists, so that a
// usage error is reported the same way with or without a display.
struct CommandLine {
    enum class Mode {
        Windows,
        Search,
        SearchPlaying,
        NowPlaying,
        Library,
        Publish,
        Follow,
        Help,
        Version,
        UsageError
    };

    Mode mode = Mode::Windows;
    // --home as given; empty when not given.
    QString home;
    bool json = false;
    // --lrc: the first result with synced lyrics, as an LRC file.
    bool lrc = false;
    QString artist;
    QString song;
    // --library: the music folder, whether lyrics already there are replaced, whether they go
    // into the tags, whether songs remembered as missing are asked again, and how many LRCLIB
    // requests may be in flight.
    QString libraryFolder;
    bool overwrite = false;
    bool embed = false;
    bool retryMissing = false;
    int jobs = 0; // 0: the job's own number
    // --publish: the LRC file whose lyrics go to LRCLIB.
    QString publishFile;
    // For UsageError: what is wrong, without the "melvane: " in front.
    QString error;

    // arguments: the whole command line, the program's name first. Qt's own window options
    // (-platform, -display, -session and the like) are let through for the application object.
    static CommandLine parse(const QStringList &arguments);

    // The text --help prints.
    static QString helpText();
};

} // namespace melvane
