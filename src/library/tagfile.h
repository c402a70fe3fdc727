#pragma once

// TagLib as the library folder uses it; included by its own .cpp files only, so that nothing
// above sees TagLib.

#include <QByteArray>
#include <QString>

#include <taglib/tfilestream.h>
#include <taglib/tiostream.h>
#include <taglib/tstring.h>

namespace TagLib {
class File;
}

namespace melvane::tagfile {

// TagLib keeps its complaints to itself: a damaged file is counted in a report, and TagLib's
// own words would break a progress line.
void silenceTagLib();

QString toQString(const TagLib::String &text);
TagLib::String toTagString(const QString &text);

// A file as TagLib reads it through a descriptor the caller opened (and checked), cut off once
// its reads look like a scan through what is not a sound file: TagLib would read a gigabyte of
// zeros block by block, the event loop waiting. What it cannot read is the end of the file to
// it. name is what TagLib tells the kind of file by.
class BoundedStream final : public TagLib::IOStream {
public:
    // Takes fd: it is closed with the stream.
    BoundedStream(int fd, QByteArray name);

    qint64 bytesRead() const { return m_bytesRead; }

    TagLib::FileName name() const override { return m_name.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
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
    QByteArray m_name;
    TagLib::FileStream m_file;
    qint64 m_bytesRead = 0;
    qint64 m_scanReads = 0;
    qint64 m_zeroBytes = 0;
    bool m_spent = false;
};

// Whether any of the lyrics tags holds text: ID3v2 SYLT and USLT, Xiph comment LYRICS and
// UNSYNCEDLYRICS, MP4 ©lyr, APE Lyrics.
bool holdsLyrics(TagLib::File *file);

// The lyrics the tags hold: the first with timings (SYLT in milliseconds, as LRC, or a text
// that is LRC) and the first without.
struct TagTexts {
    QString synced;
    QString plain;
};
TagTexts lyricsIn(TagLib::File *file);

} // namespace melvane::tagfile
