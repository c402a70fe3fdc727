/*
 * Turns a found match into tag-ready lyrics and writes them into a song's tags without changing
 * the song in place. embedLyrics reads the song once through TagLib to learn its kind, whether it
 * holds lyrics, and its sound. It then has rewriteFileAtomically make a copy. The callback opens
 * that copy as the known kind, writes with write() and reopens it, accepting it only when
 * readsBack and soundOf match. The identity read from the opened descriptor is compared with
 * expected and handed to the rewrite, and the rewrite's ending is mapped to an EmbedOutcome.
 */
#include "embedlyrics.h"

#include "library/tagfile.h"
#include "platform/atomicwrite.h"
#include "player/lrc.h"
#include "results/lrclib.h"

#include <QFile>
#include <QRegularExpression>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace melvane {

namespace {

using End = EmbedOutcome::End;

// The kinds of file whose lyrics tags are written.
enum class Kind { Flac, Vorbis, Opus, Mp3, Mp4, Other };

// Vorbis comment field names, written by writeXiph and checked by readsBack.
const TagLib::String kXiphLyrics("LYRICS");
const TagLib::String kXiphUnsynced("UNSYNCEDLYRICS");
// Latin1, so the escaped byte becomes the single © character of the MP4 item name.
const TagLib::String kMp4Lyrics("\251lyr", TagLib::String::Latin1);
// ID3v2's word for "no language in particular".
const TagLib::ByteVector kNoLanguage("XXX");

// Each test is a dynamic_cast on the concrete TagLib class that FileRef picked; anything else is
// Other, which embedLyrics refuses.
Kind kindOf(TagLib::File *file)
{
    if (dynamic_cast<TagLib::FLAC::File *>(file))
        return Kind::Flac;
    if (dynamic_cast<TagLib::Ogg::Vorbis::File *>(file))
        return Kind::Vorbis;
    if (dynamic_cast<TagLib::Ogg::Opus::File *>(file))
        return Kind::Opus;
    if (dynamic_cast<TagLib::MPEG::File *>(file))
        return Kind::Mp3;
    if (dynamic_cast<TagLib::MP4::File *>(file))
        return Kind::Mp4;
    return Kind::Other;
}

// The copy opened as the kind of file the song is; it can tell nothing by its name.
std::unique_ptr<TagLib::File> openAs(Kind kind, const QByteArray &name)
{
    // Other gives null, which the callback reports as a copy that cannot be opened.
    switch (kind) {
    case Kind::Flac:
        return std::make_unique<TagLib::FLAC::File>(name.constData());
    case Kind::Vorbis:
        return std::make_unique<TagLib::Ogg::Vorbis::File>(name.constData());
    case Kind::Opus:
        return std::make_unique<TagLib::Ogg::Opus::File>(name.constData());
    case Kind::Mp3:
        return std::make_unique<TagLib::MPEG::File>(name.constData());
    case Kind::Mp4:
        return std::make_unique<TagLib::MP4::File>(name.constData());
    case Kind::Other:
        break;
    }
    return nullptr;
}

// Lines ended by LF, as tags hold them.
QString withLf(QString text)
{
    // CRLF goes first: turning lone CRs first would make each CRLF two line ends. "a\r\nb\rc"
    // becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\r', u'\n');
}

// The text LYRICS and ©lyr hold.
QString lyricsField(const TagLyrics &lyrics)
{
    return lyrics.synced.isEmpty() ? lyrics.plain : lyrics.synced;
}

void writeXiph(TagLib::Ogg::XiphComment *comment, const TagLyrics &lyrics)
{
    // Every existing field of both names is removed first, so readsBack can require exactly one of
    // each.
    comment->removeFields(kXiphLyrics);
    comment->removeFields(kXiphUnsynced);
    comment->addField(kXiphLyrics, tagfile::toTagString(lyricsField(lyrics)));
    comment->addField(kXiphUnsynced, tagfile::toTagString(lyrics.plain));
}

void writeId3v2(TagLib::ID3v2::Tag *tag, const TagLyrics &lyrics)
{
    using namespace TagLib::ID3v2;
    // All USLT and SYLT frames go, whatever their language; the tag takes ownership of the frames
    // added below.
    tag->removeFrames("USLT");
    tag->removeFrames("SYLT");
    auto *unsynced = new UnsynchronizedLyricsFrame(TagLib::String::UTF8);
    unsynced->setLanguage(kNoLanguage);
    unsynced->setText(tagfile::toTagString(lyrics.plain));
    tag->addFrame(unsynced);
    // With no timed lines no SYLT is written, and readsBack then expects none.
    if (lyrics.timedLines.isEmpty())
        return;
    auto *synced = new SynchronizedLyricsFrame(TagLib::String::UTF8);
    synced->setLanguage(kNoLanguage);
    synced->setTimestampFormat(SynchronizedLyricsFrame::AbsoluteMilliseconds);
    synced->setType(SynchronizedLyricsFrame::Lyrics);
    SynchronizedLyricsFrame::SynchedTextList lines;
    // Times are already held at zero or above by tagLyricsOf, so the cast to unsigned sees no
    // negative values.
    for (const auto &[ms, text] : lyrics.timedLines)
        lines.append({static_cast<unsigned int>(ms), tagfile::toTagString(text)});
    synced->setSynchedText(lines);
    tag->addFrame(synced);
}

// Puts the lyrics into the file's tags and saves it; why not, or nothing.
QString write(Kind kind, TagLib::File *file, const TagLyrics &lyrics)
{
    bool saved = false;
    switch (kind) {
    case Kind::Flac: {
        auto *flac = static_cast<TagLib::FLAC::File *>(file);
        // xiphComment(true) creates the comment when the FLAC file has none.
        writeXiph(flac->xiphComment(true), lyrics);
        saved = flac->save();
        break;
    }
    case Kind::Vorbis:
    case Kind::Opus:
        // Vorbis and Opus files keep their tags in a Xiph comment, hence the cast.
        writeXiph(static_cast<TagLib::Ogg::XiphComment *>(file->tag()), lyrics);
        saved = file->save();
        break;
    case Kind::Mp3: {
        auto *mpeg = static_cast<TagLib::MPEG::File *>(file);
        writeId3v2(mpeg->ID3v2Tag(true), lyrics);
        // Only the ID3v2 tag is written, as version 2.4; an ID3v1 or APE tag stays as it is.
        saved = mpeg->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                           TagLib::File::DoNotDuplicate);
        break;
    }
    case Kind::Mp4: {
        auto *mp4 = static_cast<TagLib::MP4::File *>(file);
        // setItem replaces any ©lyr item, so one value remains.
        mp4->tag()->setItem(kMp4Lyrics, TagLib::MP4::Item(TagLib::StringList(
                                            tagfile::toTagString(lyricsField(lyrics)))));
        saved = mp4->save();
        break;
    }
    case Kind::Other:
        break;
    }
    // An empty string means saved; Other never saves, so it always reports a failure.
    return saved ? QString() : QStringLiteral("its tags could not be saved");
}

QString firstField(TagLib::Ogg::XiphComment *comment, const TagLib::String &key)
{
    const auto &fields = comment->fieldListMap();
    const auto found = fields.find(key);
    // Empty when the key is missing or has no values; otherwise only the first value is returned.
    if (found == fields.end() || found->second.isEmpty())
        return {};
    return tagfile::toQString(found->second.front());
}

// Whether the file's tags hold what was written, and nothing else of the lyrics kind.
bool readsBack(Kind kind, TagLib::File *file, const TagLyrics &lyrics)
{
    switch (kind) {
    case Kind::Flac:
    case Kind::Vorbis:
    case Kind::Opus: {
        auto *comment = kind == Kind::Flac ? static_cast<TagLib::FLAC::File *>(file)->xiphComment()
                                           : static_cast<TagLib::Ogg::XiphComment *>(file->tag());
        // Exactly one LYRICS and one UNSYNCEDLYRICS must be present, each equal to what was meant.
        return comment && comment->fieldListMap()[kXiphLyrics].size() == 1 &&
               comment->fieldListMap()[kXiphUnsynced].size() == 1 &&
               firstField(comment, kXiphLyrics) == lyricsField(lyrics) &&
               firstField(comment, kXiphUnsynced) == lyrics.plain;
    }
    case Kind::Mp3: {
        auto *mpeg = static_cast<TagLib::MPEG::File *>(file);
        if (!mpeg->hasID3v2Tag())
            return false;
        const TagLib::ID3v2::FrameList unsynced = mpeg->ID3v2Tag()->frameList("USLT");
        const TagLib::ID3v2::FrameList synced = mpeg->ID3v2Tag()->frameList("SYLT");
        // One USLT, and one SYLT only when there were timed lines. For example, three timed lines
        // need one SYLT holding three entries.
        if (unsynced.size() != 1 || synced.size() != (lyrics.timedLines.isEmpty() ? 0u : 1u))
            return false;
        const auto *uslt =
            dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame *>(unsynced.front());
        if (!uslt || tagfile::toQString(uslt->text()) != lyrics.plain)
            return false;
        if (synced.isEmpty())
            return true;
        const auto *sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame *>(synced.front());
        // SYLT is checked by its entry count only, not by its times or texts.
        return sylt && int(sylt->synchedText().size()) == lyrics.timedLines.size();
    }
    case Kind::Mp4: {
        auto *tag = static_cast<TagLib::MP4::File *>(file)->tag();
        const TagLib::StringList values = tag && tag->contains(kMp4Lyrics)
                                              ? tag->item(kMp4Lyrics).toStringList()
                                              : TagLib::StringList();
        // Exactly one ©lyr value, equal to the LRC or plain text written.
        return values.size() == 1 && tagfile::toQString(values.front()) == lyricsField(lyrics);
    }
    case Kind::Other:
        break;
    }
    return false;
}

// What shows the sound is still whole: its length, rate and channels.
struct Sound {
    // -1 marks unknown, so two files without readable properties compare equal.
    int lengthMs = -1;
    int sampleRate = -1;
    int channels = -1;
    bool operator==(const Sound &) const = default;
};

Sound soundOf(TagLib::File *file)
{
    const TagLib::AudioProperties *properties = file ? file->audioProperties() : nullptr;
    if (!properties)
        return {};
    return {properties->lengthInMilliseconds(), properties->sampleRate(), properties->channels()};
}

} // namespace

TagLyrics tagLyricsOf(const FoundMatch &lyrics)
{
    TagLyrics tag;
    // Plain text comes from the match's lyrics. When those are empty and there are timings, it is
    // rebuilt below from the LRC with its timestamps removed.
    tag.plain = withLf(lyrics.lyrics).trimmed();
    if (lyrics.synced.isEmpty())
        return tag;
    // The tags name the song; a header would only say it twice.
    tag.synced = QString::fromUtf8(lrc::writeSynced(lyrics.synced, {})).trimmed();
    if (tag.plain.isEmpty())
        tag.plain = withLf(lrclib::withoutTimestamps(lyrics.synced)).trimmed();
    // Word stamps such as <01:02.34> are cut from each line, and simplified() folds the spaces
    // they leave: "<00:01.00>Hello <00:01.50>world" becomes "Hello world".
    static const QRegularExpression wordStamps(
        QStringLiteral("<\\d{1,3}:\\d{2}(?:[.:]\\d{1,3})?>"));
    const LrcDocument document = lrc::parse(lyrics.synced);
    for (const LrcLine &line : document.lines) {
        // The document's offset is subtracted and the result held at zero: a line at 1500 ms with
        // an offset of 2000 is written at 0.
        const qint64 ms = std::max<qint64>(0, line.ms - document.offsetMs);
        tag.timedLines.append({ms, QString(line.text).remove(wordStamps).simplified()});
    }
    return tag;
}

EmbedOutcome embedLyrics(const QString &songPath, const FoundMatch &lyrics, bool overwrite,
                         const std::optional<FileIdentity> &expected)
{
    tagfile::silenceTagLib();
    const TagLyrics tagLyrics = tagLyricsOf(lyrics);
    // Nothing is written when there is no text, or when the only text is the instrumental marker
    // with no LRC.
    if (tagLyrics.plain.isEmpty() ||
        (tagLyrics.synced.isEmpty() && lyrics.lyrics == lrclib::kInstrumental))
        return {End::Failed, QStringLiteral("there are no lyrics to write")};

    QString why;
    const int fd = openRegularFile(songPath, &why);
    if (fd < 0)
        return {End::Failed, why};
    // The identity comes from the descriptor that TagLib then reads, so it describes the very file
    // examined.
    const std::optional<FileIdentity> read = identityOf(fd);
    Kind kind = Kind::Other;
    Sound sound;
    {
        tagfile::BoundedStream stream(fd, QFile::encodeName(songPath));
        TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
        if (file.isNull())
            return {End::Failed, QStringLiteral("its tags cannot be read")};
        kind = kindOf(file.file());
        if (kind == Kind::Other)
            return {End::Unsupported,
                    QStringLiteral("lyrics are written into FLAC, Ogg Vorbis, Opus, MP3 and M4A "
                                   "files only")};
        // Existing lyrics are looked for only when they are to be kept; with overwrite they are
        // replaced.
        if (!overwrite && tagfile::holdsLyrics(file.file()))
            return {End::HadLyrics, QStringLiteral("its tags hold lyrics already")};
        sound = soundOf(file.file());
    }
    // A missing identity also counts as changed whenever expected has one.
    if (expected && read != expected)
        return {End::Changed, QStringLiteral("it changed since its tags were read")};

    const RewriteOutcome rewritten = rewriteFileAtomically(
        songPath,
        [&](const QString &copyPath) -> QString {
            const QByteArray name = QFile::encodeName(copyPath);
            {
                const std::unique_ptr<TagLib::File> copy = openAs(kind, name);
                if (!copy || !copy->isValid() || copy->readOnly())
                    return QStringLiteral("its copy cannot be opened");
                if (const QString failed = write(kind, copy.get(), tagLyrics); !failed.isEmpty())
                    return failed;
            }
            const std::unique_ptr<TagLib::File> check = openAs(kind, name);
            if (!check || !check->isValid() || !readsBack(kind, check.get(), tagLyrics))
                return QStringLiteral("its copy did not read back as written");
            // The copy's length, rate and channels must equal those read from the song above.
            if (soundOf(check.get()) != sound)
                return QStringLiteral("its copy's sound did not read back as the song's");
            // An empty string tells the rewrite the copy is good.
            return {};
        },
        read);
    // EditFailed and Failed both become Failed, carrying the rewrite's error text.
    switch (rewritten.end) {
    case RewriteOutcome::End::Rewritten:
        return {End::Embedded, {}};
    case RewriteOutcome::End::ReadOnly:
        return {End::ReadOnly, rewritten.error};
    case RewriteOutcome::End::Changed:
        return {End::Changed, rewritten.error};
    case RewriteOutcome::End::EditFailed:
    case RewriteOutcome::End::Failed:
        break;
    }
    return {End::Failed, rewritten.error};
}

} // namespace melvane
