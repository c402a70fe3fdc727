/*
 * Checks writeFileAtomically, writeRefusal and rewriteFileAtomically against whatever stands at
 * the target path. Table-driven cases build a file, link, pipe, device node or folder in a fresh
 * temporary folder, call the writer, then compare the reported outcome, the kind left at the path,
 * the bytes, and the folder listing. The listing shows whether a temporary copy survived. The
 * rewrite tests give rewriteFileAtomically an edit callback that receives the copy's path, and
 * some change the original while the edit runs. kindAt uses lstat, so a link at the target is
 * reported as a link and never followed.
 */
#include "platform/atomicwrite.h"

#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// What stands at a path, the path itself looked at (a link is a link).
enum class Kind { None, File, Link, Folder, Pipe, Device };

// Uses lstat rather than stat, so a dangling link still gives Link instead of None. Anything that
// is not a link, folder, fifo or device falls through to File, sockets included.
Kind kindAt(const QString &path)
{
    struct stat info {};
    // Any lstat failure, a missing path among them, counts as nothing there.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Kind::None;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISFIFO(info.st_mode))
        return Kind::Pipe;
    // Character and block devices both count as Device, so /dev/null is reported as Device.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return Kind::Device;
    return Kind::File;
}

// Every writer of the program goes through this one write: what stands under the name decides
// whether it is replaced, and nothing is ever written through a link or over what is not a
// regular file. No temporary file is left, whatever happened.
TEST(AtomicWrite, OnlyARegularFileIsReplacedAndNoLinkIsWrittenThrough)
{
    // Read once; the device-node case needs it because mknod of a character device is refused
    // without privilege.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *name;
        // Makes what stands at target; outside is a file beyond the folder's reach.
        std::function<bool(const QString &target, const QString &outside)> make;
        WriteMode mode;
        bool written;
        // In this table existed is expected true only for CreateNew over a regular file; replacing
        // a regular file expects false.
        bool existed;
        const char *error; // what the error says; empty when written
        Kind after;        // at target, afterwards
        bool rootOnly = false;
    };
    // The "old" bytes are what the CreateNew case checks are still there when the write is
    // refused.
    auto file = [](const QString &target, const QString &) { return writeFile(target, "old"); };
    // Writes the outside file before linking to it; if either step fails, make returns false and
    // the case stops at its assertion.
    auto linkOut = [](const QString &target, const QString &outside) {
        return writeFile(outside, "outside") && QFile::link(outside, target);
    };
    // In the dangling-link case outside is never written, so its captured bytes are empty and the
    // check below expects nothing at outside afterwards.
    const Case cases[] = {
        {"nothing there", [](const QString &, const QString &) { return true; }, WriteMode::Replace,
         true, false, "", Kind::File},
        {"a regular file", file, WriteMode::Replace, true, false, "", Kind::File},
        {"a regular file, to be made only where none is", file, WriteMode::CreateNew, false, true,
         "it exists already", Kind::File},
        {"nothing there, to be made only where none is",
         [](const QString &, const QString &) { return true; }, WriteMode::CreateNew, true, false,
         "", Kind::File},
        {"a link to a file outside", linkOut, WriteMode::Replace, false, false,
         "it is a symbolic link, and no file is written through one", Kind::Link},
        {"a link to a file outside, to be made only where none is", linkOut, WriteMode::CreateNew,
         false, false, "it is a symbolic link, and no file is written through one", Kind::Link},
        {"a dangling link",
         [](const QString &target, const QString &outside) { return QFile::link(outside, target); },
         WriteMode::Replace, false, false,
         "it is a symbolic link, and no file is written through one", Kind::Link},
        {"a link to a device",
         [](const QString &target, const QString &) {
             // Afterwards the loop checks that /dev/null is still a device, so a write through
             // this link that replaced the node would show.
             return QFile::link(QStringLiteral("/dev/null"), target);
         },
         WriteMode::Replace, false, false,
         "it is a symbolic link, and no file is written through one", Kind::Link},
        {"a pipe",
         [](const QString &target, const QString &) {
             // The pipe must still be a pipe afterwards, and the error must name it as not a
             // regular file.
             return ::mkfifo(QFile::encodeName(target).constData(), 0600) == 0;
         },
         WriteMode::Replace, false, false, "it is not a regular file", Kind::Pipe},
        {"a device node",
         [](const QString &target, const QString &) {
             // Only root may make a character device node, hence the last field, rootOnly, is
             // true.
             return ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 3)) ==
                    0;
         },
         WriteMode::Replace, false, false, "it is not a regular file", Kind::Device, true},
        {"a folder", [](const QString &target, const QString &) { return QDir().mkdir(target); },
         WriteMode::Replace, false, false, "it is a folder", Kind::Folder},
    };
    // Each case gets its own pair of temporary folders, so nothing one case makes is seen by the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !root)
            continue; // only root makes device nodes
        QTemporaryDir folder;
        // A separate folder keeps outside out of the target folder's listing, so the listing check
        // sees only what the writer left.
        QTemporaryDir elsewhere;
        const QString target = folder.filePath(QStringLiteral("a.lrc"));
        const QString outside = elsewhere.filePath(QStringLiteral("outside.lrc"));
        ASSERT_TRUE(c.make(target, outside));
        // An empty capture stands for no file there; the kind check for outside below reads it
        // that way.
        const QByteArray outsideBefore = fileBytes(outside);

        const WriteOutcome outcome = writeFileAtomically(target, "[00:01.00]new\n", c.mode);
        EXPECT_EQ(outcome.written, c.written);
        EXPECT_EQ(outcome.existed, c.existed);
        // Compared as text, so a written case must report an empty error and a refused one the
        // exact message.
        EXPECT_EQ(outcome.error, QString::fromLatin1(c.error));
        EXPECT_EQ(kindAt(target), c.after);
        // Bytes are checked only where a regular file remains: the new text when written, or the
        // untouched "old" when CreateNew refused.
        if (c.written) {
            EXPECT_EQ(fileBytes(target), "[00:01.00]new\n");
        } else if (c.after == Kind::File) {
            EXPECT_EQ(fileBytes(target), "old");
        }
        // Covers every link case: a write through the link would have changed the outside file.
        EXPECT_EQ(fileBytes(outside), outsideBefore) << "nothing outside changes";
        EXPECT_EQ(kindAt(outside), outsideBefore.isEmpty() ? Kind::None : Kind::File);
        EXPECT_EQ(kindAt(QStringLiteral("/dev/null")), Kind::Device);
        // Hidden and system entries are listed too, so a dot-named or special temporary entry
        // would break the single-name expectation.
        EXPECT_EQ(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"a.lrc"})
            << "no temporary file is left";
    }
}

// A name of NAME_MAX bytes is written and replaced again: the temporary name is cut to fit. A
// name longer than the file system holds fails, and says so.
TEST(AtomicWrite, ANameOfAnyLengthTheFileSystemHoldsIsWrittenAgainAndAgain)
{
    struct Case {
        const char *name;
        // Length of the whole name in bytes, the ".lrc" suffix included.
        int bytes;
        bool written;
        const char *error;
    };
    const Case cases[] = {
        {"249 bytes", 249, true, ""},
        {"the longest name", NAME_MAX, true, ""},
        {"one byte too long", NAME_MAX + 1, false, "File name too long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Four bytes go to ".lrc", so for 249 the name is 245 'n's plus ".lrc"; ASCII keeps
        // characters and bytes equal.
        const QString name = QString(c.bytes - 4, u'n') + QStringLiteral(".lrc");
        const QString path = folder.filePath(name);
        // The second write finds a file of the same long name and must replace it.
        for (const QByteArray &bytes : {QByteArray("first\n"), QByteArray("second\n")}) {
            const WriteOutcome outcome = writeFileAtomically(path, bytes);
            EXPECT_EQ(outcome.written, c.written);
            EXPECT_EQ(outcome.error, QString::fromLatin1(c.error));
            // A refused name leaves nothing, so reading the path gives empty bytes.
            EXPECT_EQ(fileBytes(path), c.written ? bytes : QByteArray());
        }
        // One entry when written, none when refused: any leftover temporary file would raise the
        // count.
        EXPECT_EQ(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .size(),
            c.written ? 1 : 0);
    }
    // Names of several bytes a character are cut between characters.
    QTemporaryDir folder;
    // Each é takes two bytes in UTF-8, so 240 plus 4 gives 244, under NAME_MAX but with every
    // character wider than one byte.
    const QString name = QString(120, QChar(0x00e9)) + QStringLiteral(".lrc"); // 244 bytes
    EXPECT_TRUE(writeFileAtomically(folder.filePath(name), "a").written);
    // The second write replaces the first, so the replacement path must cope with this name.
    EXPECT_TRUE(writeFileAtomically(folder.filePath(name), "b").written);
    EXPECT_EQ(fileBytes(folder.filePath(name)), "b");
}

// A replaced file keeps who may read it; a new one gets what the umask leaves.
TEST(AtomicWrite, AReplacedFileKeepsItsPermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(writeFile(path, "old"));
    const QByteArray name = QFile::encodeName(path);
    // 0640 differs from what a default umask usually leaves, so a kept mode is told apart from a
    // fresh one.
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new").written);
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    // Masking with 07777 drops the file-type bits of st_mode and keeps only permission, setuid,
    // setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fileBytes(path), "new");
    // writeRefusal gives an empty string for a regular file and for an absent path, and the link
    // message for a link.
    EXPECT_EQ(writeRefusal(path), QString());
    EXPECT_EQ(writeRefusal(folder.filePath(QStringLiteral("absent"))), QString());
    ASSERT_TRUE(QFile::link(path, folder.filePath(QStringLiteral("link"))));
    EXPECT_EQ(writeRefusal(folder.filePath(QStringLiteral("link"))),
              QStringLiteral("it is a symbolic link, and no file is written through one"));
}

// The times a file carries, to the nanosecond.
struct Times {
    timespec accessed{};
    timespec modified{};
};

// Uses stat, so it follows links; its result is ignored, and on failure both times stay zero from
// the value-initialized struct.
Times timesOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return {info.st_atim, info.st_mtim};
}

bool sameTime(const timespec &a, const timespec &b)
{
    // Both fields must match, so a loss of the nanoseconds alone counts as a change.
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sets a file's times to a moment in the past, so that any write shows.
void ageFile(const QString &path)
{
    // For utimensat the first entry is the access time and the second the modification time;
    // distinct nanosecond parts show a swap or a truncation.
    const timespec past[2] = {{1'000'000'000, 111}, {1'100'000'000, 222}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0);
}

// An edit that appends to the copy.
CopyEdit appending(const QByteArray &more)
{
    // Captures the bytes by value because the returned edit is called after this function has
    // returned.
    return [more](const QString &copyPath) -> QString {
        QFile copy(copyPath);
        // Fails on an open error or a short write; an empty string means the edit succeeded.
        if (!copy.open(QIODevice::ReadWrite | QIODevice::Append) || copy.write(more) != more.size())
            return QStringLiteral("cannot append");
        return {};
    };
}

// The edit sees the file's bytes; what it did takes the file's place with the file's
// permissions and times, and nothing else is left in the folder.
TEST(AtomicRewrite, TheEditedCopyTakesThePlaceWithTheFilesTimesAndPermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("song.flac"));
    ASSERT_TRUE(writeFile(path, "sound"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Ageing first makes the kept times differ from the moment of the rewrite, so a write that
    // reset them would show.
    ageFile(path);
    const Times before = timesOf(path);
    QByteArray seen;
    // The edit records the copy's bytes, proving the copy starts with the original's content.
    const RewriteOutcome outcome = rewriteFileAtomically(path, [&](const QString &copyPath) {
        seen = fileBytes(copyPath);
        return appending(" and tags")(copyPath);
    });
    // The enum is compared as int so a mismatch prints; the error text is streamed to explain it.
    EXPECT_EQ(int(outcome.end), int(RewriteOutcome::End::Rewritten)) << outcome.error.toStdString();
    EXPECT_EQ(seen, "sound");
    // Looked at before it is read here, which would mark it read.
    const Times after = timesOf(path);
    EXPECT_TRUE(sameTime(after.modified, before.modified));
    EXPECT_TRUE(sameTime(after.accessed, before.accessed));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fileBytes(path), "sound and tags");
    // Only the original name remains, so the edited copy was renamed into place and nothing else
    // was left.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("song.flac")});
}

// Every way the file is left alone: it stays byte for byte and no copy is left behind.
TEST(AtomicRewrite, WhatMayNotOrNeedNotBeRewrittenIsLeftAlone)
{
    using End = RewriteOutcome::End;
    struct Case {
        const char *name;
        // Runs once before the rewrite, on the original path.
        std::function<void(const QString &path)> prepare;
        // Runs during the edit, given the file's path.
        std::function<void(const QString &path)> meanwhile;
        // Gives the identity passed as rewriteFileAtomically's third argument; most cases pass an
        // empty optional.
        std::function<std::optional<FileIdentity>(const QString &path)> expected;
        End end;
        const char *error;
    };
    const auto none = [](const QString &) {};
    const auto noIdentity = [](const QString &) { return std::optional<FileIdentity>(); };
    // Each change is caught by a different trait: the append changes the size, the rename keeps it
    // ("other" and "sound" are both five bytes), and the touch changes only the times.
    const Case cases[] = {
        {"read-only",
         [](const QString &path) { ::chmod(QFile::encodeName(path).constData(), 0444); }, none,
         noIdentity, End::ReadOnly, "it is read-only"},
        {"written to meanwhile", none,
         [](const QString &path) {
             QFile file(path);
             file.open(QIODevice::Append);
             file.write("!");
         },
         noIdentity, End::Changed, "it changed while its copy was edited"},
        {"replaced meanwhile", none,
         [](const QString &path) {
             // The replacement is written beside the file and renamed over it, so the name stays
             // while the file behind it changes.
             writeFile(path + QStringLiteral(".new"), "other");
             ::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                      QFile::encodeName(path).constData());
         },
         noIdentity, End::Changed, "it changed while its copy was edited"},
        {"touched meanwhile", none,
         [](const QString &path) {
             ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
         },
         noIdentity, End::Changed, "it changed while its copy was edited"},
        {"removed meanwhile", none, [](const QString &path) { QFile::remove(path); }, noIdentity,
         End::Changed, "it was removed while its copy was edited"},
        {"not the file expected", none, none,
         [](const QString &) { return std::optional<FileIdentity>(FileIdentity{}); }, End::Changed,
         "it changed since it was read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("song.mp3"));
        ASSERT_TRUE(writeFile(path, "sound"));
        c.prepare(path);
        const RewriteOutcome outcome = rewriteFileAtomically(
            path,
            [&](const QString &copyPath) {
                // Acts on the original path, not on the copy, while the copy is being edited.
                c.meanwhile(path);
                return appending(" and tags")(copyPath);
            },
            c.expected(path));
        EXPECT_EQ(int(outcome.end), int(c.end));
        EXPECT_EQ(outcome.error, QString::fromLatin1(c.error));
        // Only the absence of "tags" is checked, since several cases change or remove the file
        // themselves.
        EXPECT_FALSE(fileBytes(path).contains("tags"));
        const QStringList left =
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // At most the original or its replacement remains, none once removed; the leftovers are
        // printed if more are found.
        EXPECT_LE(left.size(), 1) << left.join(u' ').toStdString();
    }
}

TEST(AtomicRewrite, AnEditThatFailsOrWhatIsNoRegularFileChangesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("song.ogg"));
    ASSERT_TRUE(writeFile(path, "sound"));
    ageFile(path);
    const Times before = timesOf(path);
    const RewriteOutcome refused = rewriteFileAtomically(path, [](const QString &copyPath) {
        // The copy is changed in part before the edit reports failure; none of that may reach the
        // original.
        appending("half")(copyPath);
        return QStringLiteral("did not read back");
    });
    EXPECT_EQ(int(refused.end), int(RewriteOutcome::End::EditFailed));
    EXPECT_EQ(refused.error, QStringLiteral("did not read back"));
    EXPECT_EQ(fileBytes(path), "sound");
    // Only the modification time is compared, so a replacement by the half-edited copy would show
    // here.
    EXPECT_TRUE(sameTime(timesOf(path).modified, before.modified));

    const QString link = folder.filePath(QStringLiteral("link.ogg"));
    const QString pipe = folder.filePath(QStringLiteral("pipe.ogg"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    int edits = 0;
    // A link to a regular file, a pipe and a folder are all refused before any edit starts.
    for (const QString &other : {link, pipe, folder.path()}) {
        SCOPED_TRACE(other.toStdString());
        const RewriteOutcome outcome = rewriteFileAtomically(other, [&](const QString &) {
            ++edits;
            return QString();
        });
        EXPECT_EQ(int(outcome.end), int(RewriteOutcome::End::Failed));
    }
    // The counter proves the edit callback was never called for any of the three.
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(kindAt(link), Kind::Link);
    EXPECT_EQ(kindAt(pipe), Kind::Pipe);
    // Three entries: the original, the link and the pipe, with no copy left by any refusal.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              3);
}

} // namespace
