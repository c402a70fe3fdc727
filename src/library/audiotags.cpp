#include "audiotags.h"

#include "library/tagfile.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>

#include <unistd.h>

namespace melvane {

namespace {

// No sound format begins with this many zeros.
constexpr qint64 kZeroHeadBytes = 4096;

QString text(const TagLib::String &value)
{
    return tagfile::toQString(value).trimmed();
}

// True when the file begins with nothing but zeros: no sound format does. An empty file does
// too (TagLib takes an empty MP3 for one without tags).
bool beginsWithZeros(int fd, qint64 *bytesRead)
{
    char head[kZeroHeadBytes];
    const ssize_t read = ::pread(fd, head, sizeof head, 0);
    if (read < 0)
        return false; // TagLib finds it cannot read it
    *bytesRead += read;
    return std::all_of(head, head + read, [](char c) { return c == 0; });
}

} // namespace

std::optional<AudioTags> readAudioTags(const QString &path, qint64 *bytesRead)
{
    tagfile::silenceTagLib();
    qint64 read = 0;
    const auto tell = [&] {
        if (bytesRead)
            *bytesRead = read;
    };
    const int fd = openRegularFile(path);
    if (fd < 0) {
        tell();
        return std::nullopt;
    }
    const std::optional<FileIdentity> identity = identityOf(fd);
    if (beginsWithZeros(fd, &read)) {
        ::close(fd);
        tell();
        return std::nullopt;
    }
    tagfile::BoundedStream stream(fd, QFile::encodeName(path));
    if (!stream.isOpen()) {
        tell();
        return std::nullopt;
    }
    TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
    read += stream.bytesRead();
    tell();
    if (file.isNull() || !file.tag())
        return std::nullopt;
    AudioTags tags;
    const TagLib::Tag *tag = file.tag();
    tags.artist = text(tag->artist());
    tags.title = text(tag->title());
    tags.album = text(tag->album());
    if (const TagLib::AudioProperties *properties = file.audioProperties())
        tags.seconds = (properties->lengthInMilliseconds() + 500) / 1000;
    tags.hasLyrics = tagfile::holdsLyrics(file.file());
    tags.identity = identity;
    return tags;
}

} // namespace melvane
