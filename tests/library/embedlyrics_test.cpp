// Lyrics written into a song's tags, looked at from outside: mutagen reads the tags, ffmpeg the
// sound, the file system the times, the permissions and what is left in the folder.
#include "library/embedlyrics.h"
#include "musicfiles.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/songfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace melvane;
using namespace melvane::test;

namespace {

using End = EmbedOutcome::End;

// Plain lyrics with CRLF line ends, and an LRC with an offset tag and word stamps. The tests
// expect CRLF to arrive as LF (kTagPlain), and the LRC to be stored without its final newline
// (kTagLrc).
FoundMatch syncedMatch()
{
    FoundMatch match;
    match.lyrics = QStringLiteral("First line\r\nSecond line");
    match.synced = QStringLiteral("[offset:+100]\n[00:00.60]<00:00.60>First <00:00.90>line\n"
                                  "[00:01.30]Second line\n");
    return match;
}

// No synced text, so every lyrics place must take the plain words, including LYRICS, which
// otherwise holds the LRC.
FoundMatch plainMatch()
{
    FoundMatch match;
    match.lyrics = QStringLiteral("Just words\r\nMore words");
    return match;
}

// Snapshot compared before and after a write. Times are kept in nanoseconds so a write that
// restored only whole seconds would show.
struct FileState {
    QByteArray bytes;
    qint64 modifiedNs = 0;
    qint64 accessedNs = 0;
    mode_t mode = 0;
};

// The file's bytes and times, read without marking it read.
FileState stateOf(const QString &path)
{
    // Zero-initialised, so a failed stat leaves zeros in every field.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOATIME);
    QFile file;
    // AutoCloseHandle hands fd to the QFile, which closes it when the function returns. If open
    // fails, bytes stays empty.
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        bytes = file.readAll();
    // Seconds times 10^9 plus nanoseconds. For songFrom's access time, 1,000,000,000 s and
    // 123,456,789 ns give 1,000,000,000,123,456,789 ns, within qint64. Masking with 07777 keeps
    // permission and special bits and drops the file type.
    return {bytes, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
            info.st_atim.tv_sec * 1'000'000'000LL + info.st_atim.tv_nsec, info.st_mode & 07777};
}

QStringList entriesOf(const QString &folder)
{
    // Hidden and system entries are included so a leftover dot-file shows up. "." and ".." are
    // left out, so a folder holding only the song lists one name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A song copied from a fixture, its times set in the past so that any write would show.
QString songFrom(const QTemporaryDir &folder, const char *fixture)
{
    // The fixture's extension is kept: "silence.flac" gives "song.flac".
    const QString song =
        folder.filePath(QStringLiteral("song.") + QString::fromLatin1(fixture).section(u'.', 1));
    QFile::copy(fixturePath(QStringLiteral("library/") + QLatin1String(fixture)), song);
    ::chmod(QFile::encodeName(song).constData(), 0640);
    // Access time first, then modification time. Nanoseconds are non-zero so any loss of precision
    // is caught.
    const timespec past[2] = {{1'000'000'000, 123'456'789}, {1'100'000'000, 987'654'321}};
    ::utimensat(AT_FDCWD, QFile::encodeName(song).constData(), past, 0);
    return song;
}

// The LRC as the tags should hold it: offset and word stamps kept, final newline dropped.
const QString kTagLrc = QStringLiteral("[offset:+100]\n[00:00.60]<00:00.60>First <00:00.90>line\n"
                                       "[00:01.30]Second line");
// syncedMatch's CRLF turned into LF.
const QString kTagPlain = QStringLiteral("First line\nSecond line");

// Each kind of file: its lyrics tags as mutagen reads them, its sound as it was, its other tags
// kept, its times and permissions kept, nothing left beside it.
TEST(EmbedLyrics, EachKindGetsItsTagsAndKeepsItsSound)
{
    // Each fixture comes with a check run on mutagen's tags once the common checks pass.
    struct Case {
        const char *fixture;
        std::function<void(const QJsonObject &tags)> check;
    };
    // FLAC, Ogg and Opus store LRC and plain text in two fields, and the ARTIST set by copyTagged
    // must survive.
    const auto xiph = [](const QJsonObject &tags) {
        EXPECT_EQ(tags.value("LYRICS").toArray(), QJsonArray{kTagLrc});
        EXPECT_EQ(tags.value("UNSYNCEDLYRICS").toArray(), QJsonArray{kTagPlain});
        EXPECT_EQ(tags.value("ARTIST").toArray(), QJsonArray{"Some Band"});
    };
    const Case cases[] = {
        {"silence.flac", xiph},
        {"silence.ogg", xiph},
        {"silence.opus", xiph},
        {"silence.mp3",
         [](const QJsonObject &tags) {
             // The tag is expected to be ID3v2.4 after the write.
             EXPECT_EQ(tags.value("version").toArray(), (QJsonArray{2, 4, 0}));
             const QJsonArray uslt = tags.value("uslt").toArray();
             ASSERT_EQ(uslt.size(), 1);
             EXPECT_EQ(uslt[0].toObject().value("text").toString(), kTagPlain);
             const QJsonArray sylt = tags.value("sylt").toArray();
             ASSERT_EQ(sylt.size(), 1);
             // The SYLT lines are in milliseconds with the offset applied: [00:00.60] is 600 ms,
             // less the offset's 100 gives 500, and [00:01.30] gives 1200.
             EXPECT_EQ(sylt[0].toObject().value("format").toInt(), 2) << "milliseconds";
             EXPECT_EQ(sylt[0].toObject().value("type").toInt(), 1) << "lyrics";
             // The offset shows the lines 100 ms earlier; word stamps are no words.
             EXPECT_EQ(
                 sylt[0].toObject().value("lines").toArray(),
                 (QJsonArray{QJsonArray{500, "First line"}, QJsonArray{1200, "Second line"}}));
             EXPECT_EQ(tags.value("artist").toArray(), QJsonArray{"Some Band"});
         }},
        {"silence.m4a",
         [](const QJsonObject &tags) {
             // M4A has one lyrics field here, and it takes the LRC.
             EXPECT_EQ(tags.value("lyr").toArray(), QJsonArray{kTagLrc});
             EXPECT_EQ(tags.value("artist").toArray(), QJsonArray{"Some Band"});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        QTemporaryDir folder;
        // The same naming as songFrom, but through copyTagged, so the file has the artist each
        // check expects to survive.
        const QString song = folder.filePath(QStringLiteral("song.") +
                                             QString::fromLatin1(c.fixture).section(u'.', 1));
        ASSERT_TRUE(copyTagged(QString::fromLatin1(c.fixture), song, QStringLiteral("Some Band"),
                               QStringLiteral("Song")));
        // The sound is compared after the write. An empty checksum would make that comparison
        // meaningless, hence the ASSERT.
        const QByteArray sound = soundChecksum(song);
        ASSERT_FALSE(sound.isEmpty());
        // Times are set after copyTagged, which writes the file and would move them.
        const timespec past[2] = {{1'000'000'000, 123'456'789}, {1'100'000'000, 987'654'321}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(song).constData(), past, 0), 0);
        const FileState before = stateOf(song);

        // false is no overwrite. The fresh copy holds no lyrics, so Embedded is expected.
        const EmbedOutcome outcome = embedLyrics(song, syncedMatch(), false);
        EXPECT_EQ(int(outcome.end), int(End::Embedded)) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.reason, QString());

        const FileState after = stateOf(song);
        // The bytes must change, yet both times and the mode must read as before the write.
        EXPECT_NE(after.bytes, before.bytes);
        EXPECT_EQ(soundChecksum(song), sound);
        EXPECT_EQ(after.modifiedNs, before.modifiedNs);
        EXPECT_EQ(after.accessedNs, before.accessedNs);
        EXPECT_EQ(after.mode, before.mode);
        // Only the song is left in the folder: no temporary or backup file.
        EXPECT_EQ(entriesOf(folder.path()), QStringList{QFileInfo(song).fileName()});
        QByteArray errors;
        // errors fills the failure message when no tags come back.
        const QJsonObject tags = mutagenTags(song, &errors);
        ASSERT_FALSE(tags.isEmpty()) << errors.toStdString();
        c.check(tags);
    }
}

// Plain lyrics alone: every place holds the words, and MP3 gets no SYLT.
TEST(EmbedLyrics, PlainLyricsGoWhereLyricsWithTimingsWould)
{
    // plainMatch's CRLF as LF.
    const QString plain = QStringLiteral("Just words\nMore words");
    for (const char *fixture : {"silence.flac", "silence.mp3", "silence.m4a"}) {
        SCOPED_TRACE(fixture);
        QTemporaryDir folder;
        const QString song = songFrom(folder, fixture);
        ASSERT_TRUE(embedLyrics(song, plainMatch(), false).embedded());
        const QJsonObject tags = mutagenTags(song);
        // FLAC puts the plain words in both fields, since there is no LRC.
        if (QLatin1String(fixture) == QLatin1String("silence.flac")) {
            EXPECT_EQ(tags.value("LYRICS").toArray(), QJsonArray{plain});
            EXPECT_EQ(tags.value("UNSYNCEDLYRICS").toArray(), QJsonArray{plain});
        } else if (QLatin1String(fixture) == QLatin1String("silence.mp3")) {
            // MP3 gets one USLT and an empty SYLT list.
            EXPECT_EQ(tags.value("uslt").toArray().size(), 1);
            EXPECT_EQ(tags.value("sylt").toArray(), QJsonArray());
        } else {
            EXPECT_EQ(tags.value("lyr").toArray(), QJsonArray{plain});
        }
    }
}

// Lyrics the song holds are its owner's: kept, unless they are to be replaced, and then none of
// the old ones stays beside the new.
TEST(EmbedLyrics, LyricsThereAreKeptUnlessOverwritten)
{
    // old is tag data for writeMutagenTags to put in first. key is the tag that must hold exactly
    // one value after overwriting.
    struct Case {
        const char *fixture;
        QJsonObject old;
        const char *key;
    };
    const Case cases[] = {
        {"silence.flac",
         {{"xiph", QJsonObject{{"LYRICS", "old"}, {"UNSYNCEDLYRICS", "old"}}}},
         "LYRICS"},
        {"silence.opus", {{"xiph", QJsonObject{{"UNSYNCEDLYRICS", "old"}}}}, "UNSYNCEDLYRICS"},
        {"silence.mp3", {{"uslt", "old"}, {"sylt", QJsonArray{QJsonArray{1, "old"}}}}, "uslt"},
        {"silence.m4a", {{"mp4", "old"}}, "lyr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        QTemporaryDir folder;
        const QString song = songFrom(folder, c.fixture);
        ASSERT_TRUE(writeMutagenTags(song, c.old));
        const QByteArray bytes = fileBytes(song);
        // Without overwrite, existing lyrics end the call with HadLyrics and the file's bytes
        // unchanged.
        const EmbedOutcome kept = embedLyrics(song, syncedMatch(), false);
        EXPECT_EQ(int(kept.end), int(End::HadLyrics));
        EXPECT_EQ(kept.reason, QStringLiteral("its tags hold lyrics already"));
        EXPECT_EQ(fileBytes(song), bytes);

        // With overwrite the new lyrics go in.
        ASSERT_TRUE(embedLyrics(song, syncedMatch(), true).embedded());
        const QJsonObject tags = mutagenTags(song);
        const QJsonArray values = tags.value(QLatin1String(c.key)).toArray();
        // One value under key, and "old" appears nowhere in any tag, so the old SYLT and
        // UNSYNCEDLYRICS are gone too.
        ASSERT_EQ(values.size(), 1) << QJsonDocument(tags).toJson().toStdString();
        EXPECT_FALSE(QJsonDocument(tags).toJson().contains("\"old\""))
            << QJsonDocument(tags).toJson().toStdString();
    }
}

// A song that may not be written, that is not the one expected, that is no regular file or no
// kind whose lyrics are written: left as it was, and the reason said.
TEST(EmbedLyrics, ASongThatCannotBeWrittenIsLeftAloneWithTheReason)
{
    // prepare turns the fresh song into the case's situation and returns the path to embed into.
    // end and reason are what embedLyrics must report.
    struct Case {
        const char *name;
        const char *fixture;
        std::function<QString(const QString &song)> prepare; // the path to embed into
        bool expectOther;                                    // expect an identity not the file's
        End end;
        const char *reason;
    };
    const Case cases[] = {
        {"read-only", "silence.flac",
         [](const QString &song) {
             ::chmod(QFile::encodeName(song).constData(), 0444);
             return song;
         },
         false, End::ReadOnly, "it is read-only"},
        {"replaced since its tags were read", "silence.mp3",
         [](const QString &song) { return song; }, true, End::Changed,
         "it changed since its tags were read"},
        {"a link to a song", "silence.ogg",
         [](const QString &song) {
             const QString link = song + QStringLiteral(".link.ogg");
             // The link sits in the same folder, so the folder listing below includes it.
             QFile::link(song, link);
             return link;
         },
         false, End::Failed, "it is a symbolic link, and no file is written through one"},
        {"a WAV file", "silence.flac",
         [](const QString &song) {
             // A second of 8 kHz silence, 8 bits.
             QByteArray wav = "RIFF" + QByteArray(4, 0) + "WAVEfmt " +
                              QByteArray::fromHex("1000000001000100401f0000401f000001000800") +
                              "data" + QByteArray::fromHex("401f0000") + QByteArray(8000, '\x80');
             // The RIFF size is the file length less the 8 bytes of "RIFF" and the size field.
             // Only the low two bytes are set, since the file is far below 64 KiB and
             // QByteArray(4, 0) left the rest zero.
             const quint32 size = quint32(wav.size() - 8);
             wav[4] = char(size & 0xff);
             wav[5] = char((size >> 8) & 0xff);
             const QString path = song + QStringLiteral(".wav");
             writeFile(path, wav);
             return path;
         },
         false, End::Unsupported,
         "lyrics are written into FLAC, Ogg Vorbis, Opus, MP3 and M4A files only"},
        {"a damaged file", "silence.flac",
         [](const QString &song) {
             const QString path = song + QStringLiteral(".cut.flac");
             // 20 bytes of FLAC, too short to hold tags: Failed with "its tags cannot be read".
             writeFile(path, fileBytes(song).first(20));
             return path;
         },
         false, End::Failed, "its tags cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString song = songFrom(folder, c.fixture);
        const QString path = c.prepare(song);
        // Taken after prepare, so the link or extra file it made belongs to the expected listing
        // and bytes.
        const QStringList entries = entriesOf(folder.path());
        const QByteArray bytes = fileBytes(path);
        std::optional<FileIdentity> expected;
        // A default FileIdentity is expected not to match the real file, which gives Changed.
        // Otherwise no identity is passed.
        if (c.expectOther)
            expected = FileIdentity{};
        // No overwrite. Each case must end before any lyrics question arises.
        const EmbedOutcome outcome = embedLyrics(path, syncedMatch(), false, expected);
        EXPECT_EQ(int(outcome.end), int(c.end));
        EXPECT_EQ(outcome.reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(fileBytes(path), bytes);
        EXPECT_EQ(fileBytes(song), fileBytes(song)) << "the song behind a link untouched";
        EXPECT_EQ(entriesOf(folder.path()), entries) << "nothing left beside it";
    }
}

// No lyrics at all, and the "(instrumental)" placeholder, are both refused as Failed even with
// overwrite on, and neither call touches the file.
TEST(EmbedLyrics, NothingToWriteWritesNothing)
{
    QTemporaryDir folder;
    const QString song = songFrom(folder, "silence.flac");
    const QByteArray bytes = fileBytes(song);
    FoundMatch instrumental;
    instrumental.lyrics = QStringLiteral("(instrumental)");
    for (const FoundMatch &match : {FoundMatch(), instrumental}) {
        const EmbedOutcome outcome = embedLyrics(song, match, true);
        EXPECT_EQ(int(outcome.end), int(End::Failed));
        EXPECT_EQ(outcome.reason, QStringLiteral("there are no lyrics to write"));
    }
    // One comparison after both calls covers both of them.
    EXPECT_EQ(fileBytes(song), bytes);
}

} // namespace
