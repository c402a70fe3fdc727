#pragma once

#include "platform/regularfile.h"

#include <QString>

#include <optional>

namespace melvane {

// What a music file says of itself, as LRCLIB is asked for it.
struct AudioTags {
    QString artist;
    QString title;
    QString album;
    int seconds = 0; // the length, rounded to whole seconds; 0 when unknown
    // Some lyrics tag holds text (see tagfile::holdsLyrics).
    bool hasLyrics = false;
    // The file as it was read: lyrics found for these tags go only into this very file.
    std::optional<FileIdentity> identity{};
};

// The tags of the file at path; no value when TagLib cannot read it (an empty or damaged file,
// a format it does not know, a file that cannot be opened, anything but a regular file). What
// TagLib may read of a file is bounded, so that no file holds the event loop for long, however
// large and however damaged: bytesRead, when given, says how much of the file was read.
std::optional<AudioTags> readAudioTags(const QString &path, qint64 *bytesRead = nullptr);

} // namespace melvane
