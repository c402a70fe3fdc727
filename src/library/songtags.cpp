// The part of a song's own lyrics that is read through TagLib.
#include "library/songlyrics.h"
#include "library/tagfile.h"
#include "platform/regularfile.h"

#include <QFile>

#include <taglib/fileref.h>

namespace melvane::songlyrics {

std::optional<SongLyrics> readTags(const QString &songPath)
{
    tagfile::silenceTagLib();
    const int fd = openRegularFile(songPath);
    if (fd < 0)
        return std::nullopt;
    tagfile::BoundedStream stream(fd, QFile::encodeName(songPath));
    if (!stream.isOpen())
        return std::nullopt;
    TagLib::FileRef file(&stream, false);
    if (file.isNull())
        return std::nullopt;
    const tagfile::TagTexts texts = tagfile::lyricsIn(file.file());
    std::optional<SongLyrics> lyrics;
    if (!texts.synced.isEmpty())
        lyrics = fromText(texts.synced, SongLyrics::Origin::Tags);
    if (lyrics && !texts.plain.isEmpty() && texts.plain.size() <= kMaxBytes)
        lyrics->plain = withCrLf(texts.plain); // as the tags give the words, with their breaks
    if (!lyrics && !texts.plain.isEmpty())
        lyrics = fromText(texts.plain, SongLyrics::Origin::Tags);
    if (lyrics)
        lyrics->path = songPath;
    return lyrics;
}

} // namespace melvane::songlyrics
