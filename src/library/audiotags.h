#pragma once

#include <QString>

#include <optional>

namespace melvane {

// What a music file says of itself, as LRCLIB is asked for it.
struct AudioTags {
    QString artist;
    QString title;
    QString album;
    int seconds = 0; // the length, rounded to whole seconds; 0 when unknown
};

// The tags of the file at path; no value when TagLib cannot read it (an empty or damaged file,
// a format it does not know, a file that cannot be opened). What TagLib may read of a file is
// bounded, so that no file holds the event loop for long, however large and however damaged:
// bytesRead, when given, says how much of the file was read.
std::optional<AudioTags> readAudioTags(const QString &path, qint64 *bytesRead = nullptr);

} // namespace melvane
