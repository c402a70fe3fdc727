#pragma once

#include "library/audiotags.h"
#include "model/searchstate.h"
#include "results/lrclib.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace melvane {

// The lyrics file written beside a music file.
struct Sidecar {
    enum class Kind { Instrumental, Synced, Plain };
    Kind kind = Kind::Instrumental;
    QByteArray bytes; // UTF-8; empty for an instrumental track, which gets no file
};

namespace sidecar {

// How close LRCLIB's length must be to the file's for a search result to be preferred.
inline constexpr int kLengthToleranceSeconds = 2;

// "<folder>/<name without extension>.<suffix>".
QString pathBeside(const QString &audioPath, const QString &suffix);

// The match whose lyrics go beside the file. /api/get's answer was asked with the file's own
// tags and length and is taken as it is; of /api/search's, only one that names the same artist
// and title, the nearest in length first, synced before plain. No value when none fits.
std::optional<FoundMatch> choose(const LrclibResult &result, const AudioTags &tags);

// LRC with [ar:], [ti:], [al:] and [length:] from the file's tags when the match has synced
// lyrics; else the plain lyrics, lines ended by LF and the last one too.
Sidecar make(const FoundMatch &match, const AudioTags &tags);

} // namespace sidecar
} // namespace melvane
