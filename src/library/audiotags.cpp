#include "audiotags.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>

#include <algorithm>

namespace melvane {

namespace {

// TagLib looks for tags and frames in blocks of a kilobyte; reads this small are its scans.
constexpr unsigned long kScanReadBytes = 4096;
// A file with a 30 MB picture in its Ogg comment takes some 15 000 such reads; past this many,
// TagLib is scanning through something that is not a sound file.
constexpr qint64 kMaxScanReads = 16384;
// Zeros where tags and frames are looked for: a little padding in a sound file, all of a damaged
// one. Past this much, nothing more is read.
constexpr qint64 kMaxZeroBytes = 256 * 1024;
// No sound format begins with this many zeros.
constexpr qint64 kZeroHeadBytes = 4096;

QString text(const TagLib::String &value)
{
    return QString::fromUtf8(value.toCString(true)).trimmed();
}

// A damaged file is counted in the report; TagLib's own complaints would break the progress
// line.
class QuietTagLib final : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String &) override {}
};

bool allZero(const char *data, qint64 size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

// The file as TagLib reads it, cut off once its reads look like a scan through what is not a
// sound file: TagLib would read a gigabyte of zeros block by block, the event loop waiting.
// What it cannot read is the end of the file to it.
class BoundedStream final : public TagLib::IOStream {
public:
    explicit BoundedStream(TagLib::FileName name)
        : m_file(name, true)
    {}

    qint64 bytesRead() const { return m_bytesRead; }

    TagLib::FileName name() const override { return m_file.name(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        if (m_spent)
            return {};
        TagLib::ByteVector block = m_file.readBlock(length);
        m_bytesRead += block.size();
        if (length <= kScanReadBytes) {
            if (allZero(block.data(), block.size()))
                m_zeroBytes += block.size();
            if (++m_scanReads > kMaxScanReads || m_zeroBytes > kMaxZeroBytes) {
                m_spent = true;
                return {};
            }
        }
        return block;
    }
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return m_file.isOpen(); }
    void seek(long offset, Position p) override { m_file.seek(offset, p); }
    void clear() override { m_file.clear(); }
    long tell() const override { return m_file.tell(); }
    long length() override { return m_file.length(); }
    void truncate(long) override {}

private:
    TagLib::FileStream m_file;
    qint64 m_bytesRead = 0;
    qint64 m_scanReads = 0;
    qint64 m_zeroBytes = 0;
    bool m_spent = false;
};

// True when the file begins with nothing but zeros: no sound format does. An empty file does
// too (TagLib takes an empty MP3 for one without tags).
bool beginsWithZeros(const QString &path, qint64 *bytesRead)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // TagLib says why it cannot open it
    const QByteArray head = file.read(kZeroHeadBytes);
    *bytesRead += head.size();
    return allZero(head.constData(), head.size());
}

} // namespace

std::optional<AudioTags> readAudioTags(const QString &path, qint64 *bytesRead)
{
    static QuietTagLib quiet;
    static const bool silenced = (TagLib::setDebugListener(&quiet), true);
    Q_UNUSED(silenced);

    qint64 read = 0;
    const auto tell = [&] {
        if (bytesRead)
            *bytesRead = read;
    };
    if (beginsWithZeros(path, &read)) {
        tell();
        return std::nullopt;
    }
    const QByteArray name = QFile::encodeName(path);
    BoundedStream stream(name.constData());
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
    return tags;
}

} // namespace melvane
