#include "tagfile.h"

#include "library/songlyrics.h"
#include "player/lrc.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tdebuglistener.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <utility>

#include <unistd.h>

namespace melvane::tagfile {

namespace {

// TagLib looks for tags and frames in blocks of a kilobyte; reads this small are its scans.
constexpr unsigned long kScanReadBytes = 4096;
// A file with a 30 MB picture in its Ogg comment takes some 15 000 such reads; past this many,
// TagLib is scanning through something that is not a sound file.
constexpr qint64 kMaxScanReads = 16384;
// Zeros where tags and frames are looked for: a little padding in a sound file, all of a damaged
// one. Past this much, nothing more is read.
constexpr qint64 kMaxZeroBytes = 256 * 1024;

const TagLib::String kXiphLyrics("LYRICS");
const TagLib::String kXiphUnsynced("UNSYNCEDLYRICS");
const TagLib::String kApeLyrics("LYRICS"); // APE keys are matched without regard to case
const TagLib::String kMp4Lyrics("\251lyr", TagLib::String::Latin1);

bool allZero(const char *data, qint64 size)
{
    return std::all_of(data, data + size, [](char c) { return c == 0; });
}

class QuietTagLib final : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String &) override {}
};

// Where a file's tags of each kind are; null where it has none.
struct Tags {
    TagLib::ID3v2::Tag *id3v2 = nullptr;
    TagLib::Ogg::XiphComment *xiph = nullptr;
    TagLib::MP4::Tag *mp4 = nullptr;
    TagLib::APE::Tag *ape = nullptr;
};

Tags tagsOf(TagLib::File *file)
{
    Tags tags;
    if (!file)
        return tags;
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        if (mpeg->hasID3v2Tag())
            tags.id3v2 = mpeg->ID3v2Tag();
        if (mpeg->hasAPETag())
            tags.ape = mpeg->APETag();
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        if (flac->hasXiphComment())
            tags.xiph = flac->xiphComment();
        if (flac->hasID3v2Tag())
            tags.id3v2 = flac->ID3v2Tag();
    } else if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file)) {
        if (wav->hasID3v2Tag())
            tags.id3v2 = wav->ID3v2Tag();
    } else if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file)) {
        if (aiff->hasID3v2Tag())
            tags.id3v2 = aiff->tag();
    } else if (auto *ape = dynamic_cast<TagLib::APE::File *>(file)) {
        if (ape->hasAPETag())
            tags.ape = ape->APETag();
    } else if (auto *mpc = dynamic_cast<TagLib::MPC::File *>(file)) {
        if (mpc->hasAPETag())
            tags.ape = mpc->APETag();
    } else if (auto *wavPack = dynamic_cast<TagLib::WavPack::File *>(file)) {
        if (wavPack->hasAPETag())
            tags.ape = wavPack->APETag();
    } else {
        // Every Ogg kind keeps a Xiph comment as its tag; MP4 its own.
        tags.xiph = dynamic_cast<TagLib::Ogg::XiphComment *>(file->tag());
        tags.mp4 = dynamic_cast<TagLib::MP4::Tag *>(file->tag());
    }
    return tags;
}

bool hasText(const TagLib::StringList &values)
{
    return std::any_of(values.begin(), values.end(),
                       [](const TagLib::String &value) { return !value.isEmpty(); });
}

QString firstText(const TagLib::StringList &values)
{
    for (const TagLib::String &value : values) {
        if (!value.isEmpty())
            return toQString(value);
    }
    return {};
}

// SYLT's lines as LRC: only times in milliseconds can be, MPEG frame counts need the stream.
QString lrcOf(const TagLib::ID3v2::SynchronizedLyricsFrame &frame)
{
    if (frame.timestampFormat() != TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds)
        return {};
    QString text;
    for (const auto &line : frame.synchedText()) {
        // Writers mark a new line with a line break before the words.
        QString words = toQString(line.text);
        words.remove(u'\r');
        words.replace(u'\n', u' ');
        text += lrc::stamp(line.time) + words.trimmed() + u'\n';
    }
    return text;
}

// Sorts a found text into the two kinds, the first of each kind kept.
void take(TagTexts &texts, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QString &slot = songlyrics::isLrc(text) ? texts.synced : texts.plain;
    if (slot.isEmpty())
        slot = text;
}

} // namespace

void silenceTagLib()
{
    static QuietTagLib quiet;
    static const bool silenced = (TagLib::setDebugListener(&quiet), true);
    Q_UNUSED(silenced);
}

QString toQString(const TagLib::String &text)
{
    return QString::fromStdWString(text.toWString());
}

TagLib::String toTagString(const QString &text)
{
    return TagLib::String(text.toStdWString());
}

BoundedStream::BoundedStream(int fd, QByteArray name)
    : m_name(std::move(name))
    , m_file(fd, true)
{
    // TagLib closes what it opened; what it could not open is still the caller's to close.
    if (!m_file.isOpen())
        ::close(fd);
}

TagLib::ByteVector BoundedStream::readBlock(unsigned long length)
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

bool holdsLyrics(TagLib::File *file)
{
    const Tags tags = tagsOf(file);
    if (tags.id3v2) {
        // USLT's text is what it says of itself; SYLT's is its description.
        for (const TagLib::ID3v2::Frame *frame : tags.id3v2->frameList("USLT")) {
            if (!frame->toString().isEmpty())
                return true;
        }
        for (TagLib::ID3v2::Frame *frame : tags.id3v2->frameList("SYLT")) {
            const auto *sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame *>(frame);
            if (sylt && !sylt->synchedText().isEmpty())
                return true;
        }
    }
    if (tags.xiph) {
        const auto &fields = tags.xiph->fieldListMap();
        for (const TagLib::String &key : {kXiphLyrics, kXiphUnsynced}) {
            if (const auto found = fields.find(key);
                found != fields.end() && hasText(found->second))
                return true;
        }
    }
    if (tags.mp4 && tags.mp4->contains(kMp4Lyrics) &&
        hasText(tags.mp4->item(kMp4Lyrics).toStringList()))
        return true;
    if (tags.ape) {
        const auto &items = tags.ape->itemListMap();
        if (const auto found = items.find(kApeLyrics);
            found != items.end() && hasText(found->second.values()))
            return true;
    }
    return false;
}

TagTexts lyricsIn(TagLib::File *file)
{
    TagTexts texts;
    const Tags tags = tagsOf(file);
    if (tags.id3v2) {
        for (TagLib::ID3v2::Frame *frame : tags.id3v2->frameList("SYLT")) {
            if (const auto *sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame *>(frame))
                take(texts, lrcOf(*sylt));
        }
        for (TagLib::ID3v2::Frame *frame : tags.id3v2->frameList("USLT")) {
            if (const auto *uslt = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame *>(frame))
                take(texts, toQString(uslt->text()));
        }
    }
    if (tags.xiph) {
        const auto &fields = tags.xiph->fieldListMap();
        for (const TagLib::String &key : {kXiphLyrics, kXiphUnsynced}) {
            if (const auto found = fields.find(key); found != fields.end())
                take(texts, firstText(found->second));
        }
    }
    if (tags.mp4 && tags.mp4->contains(kMp4Lyrics))
        take(texts, firstText(tags.mp4->item(kMp4Lyrics).toStringList()));
    if (tags.ape) {
        const auto &items = tags.ape->itemListMap();
        if (const auto found = items.find(kApeLyrics); found != items.end())
            take(texts, firstText(found->second.values()));
    }
    return texts;
}

} // namespace melvane::tagfile
