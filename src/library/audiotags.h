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
// a format it does not know, a file that cannot be opened).
std::optional<AudioTags> readAudioTags(const QString &path);

} // namespace melvane
