/*
 * Picks one of LRCLIB's matches for a music file and turns it into the bytes of the lyrics file
 * written beside it: LRC for synced lyrics, LF-ended plain text otherwise, and nothing for an
 * instrumental.
 */
#include "sidecar.h"

#include "model/searchresult.h"
#include "player/lrc.h"
#include "results/lyricsfile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace melvane::sidecar {

QString pathBeside(const QString &audioPath, const QString &suffix)
{
    const QFileInfo file(audioPath);
    // completeBaseName drops only the last suffix: "a.b.mp3" with "lrc" gives "a.b.lrc".
    return file.dir().filePath(file.completeBaseName() + u'.' + suffix);
}

std::optional<FoundMatch> choose(const LrclibResult &result, const AudioTags &tags)
{
    if (result.end != LrclibResult::End::Found || result.matches.isEmpty())
        return std::nullopt;
    if (!result.fromSearch)
        return result.matches.first();
    const FoundMatch *best = nullptr;
    int bestScore = -1;
    for (const FoundMatch &match : result.matches) {
        if (match.relevancy != kRelevancyHigh)
            continue;
        const bool nearInLength =
            tags.seconds <= 0 || std::abs(match.seconds - tags.seconds) <= kLengthToleranceSeconds;
        // Nearness in length weighs 2 and synced lyrics 1, so a near plain match (2) beats a far
        // synced one (1). A tie keeps the earlier match, and without a known length every match
        // counts as near.
        const int score = int(nearInLength) * 2 + int(!match.synced.isEmpty());
        if (score > bestScore) {
            best = &match;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

Sidecar make(const FoundMatch &match, const AudioTags &tags)
{
    // An instrumental gets the default Sidecar: kind Instrumental and no bytes.
    if (match.synced.isEmpty() && match.lyrics == lrclib::kInstrumental)
        return {};
    if (!match.synced.isEmpty()) {
        return {Sidecar::Kind::Synced,
                lyricsfile::writeSynced(match.synced, match.lyricsfile,
                                        {tags.artist, tags.title, tags.album, tags.seconds})};
    }
    QString text = match.lyrics;
    // CR LF becomes LF, and the last line gets an ending when it lacks one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!text.endsWith(u'\n'))
        text.append(u'\n');
    return {Sidecar::Kind::Plain, text.toUtf8()};
}

} // namespace melvane::sidecar
