#pragma once

#include "library/libraryjob.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace melvane::test {

// A copy of one of the second-long fixtures (silence.flac, silence.mp3, silence.ogg) at to,
// its artist, title and album replaced; empty values remove the tag.
inline bool copyTagged(const QString &fixture, const QString &to, const QString &artist,
                       const QString &title, const QString &album = QStringLiteral("First Album"))
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(fixturePath(QStringLiteral("library/") + fixture), to))
        return false;
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
    TagLib::FileRef file(QFile::encodeName(to).constData());
    if (file.isNull() || !file.tag())
        return false;
    auto tagText = [](const QString &text) {
        return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
    };
    file.tag()->setArtist(tagText(artist));
    file.tag()->setTitle(tagText(title));
    file.tag()->setAlbum(tagText(album));
    return file.save();
}

// Every file of a run, as the report sees them.
inline QList<LibraryTrack> allTracks(const LibraryJob &job)
{
    QList<LibraryTrack> tracks;
    for (int index = 0; index < job.trackCount(); ++index)
        tracks.append(job.track(index));
    return tracks;
}

} // namespace melvane::test
