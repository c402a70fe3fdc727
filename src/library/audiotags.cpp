#include "audiotags.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tdebuglistener.h>

namespace melvane {

namespace {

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

} // namespace

std::optional<AudioTags> readAudioTags(const QString &path)
{
    static QuietTagLib quiet;
    static const bool silenced = (TagLib::setDebugListener(&quiet), true);
    Q_UNUSED(silenced);

    // TagLib takes an empty MP3 for one without tags.
    if (QFileInfo(path).size() == 0)
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Fast);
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
