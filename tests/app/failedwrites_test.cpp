/*
 * Checks that writes of the cache, settings.ini and saved lyrics fail without harming the file
 * they would replace. A 64 KiB tmpfs is filled to the last byte, and each write must then report
 * failure, keep the old bytes and leave no temporary file. A file name one character over NAME_MAX
 * must also fail, with a reason given. Program builds the search engine and window on one folder,
 * and its scripted prompts answer the save dialog and record every message shown.
 */
#include "app/settings.h"
#include "platform/atomicwrite.h"
#include "results/lyricscache.h"
#include "search/searchengine.h"
#include "support/fixtures.h"
#include "support/qtprinters.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace melvane;
using namespace melvane::test;

namespace {

// The windows and engine of a program whose folder is home.
struct Program {
    explicit Program(const QString &home)
        : engine(SourceTable(), ProgramFolder(home, home), prompts)
        , search(engine, prompts, shell, DeploymentConfig::defaults())
    {}

    // These are declared before engine and search, which take them in their constructors. Members
    // are built in declaration order, so moving these below would hand out unbuilt objects.
    ScriptedWindowPrompts prompts;
    RecordingShell shell;
    SearchEngine engine;
    SearchWindow search;
};

// A tmpfs of 64 KiB mounted on a folder of its own for one test, unmounted when it goes.
class SmallDisk {
public:
    // The mount needs root. On failure the system's reason is kept for the skip message.
    SmallDisk()
    {
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    "size=64k,mode=0700") == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        // MNT_DETACH lets the unmount go through even if a file there is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &error() const { return m_error; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

    // Writes a filler file until the file system refuses another byte.
    bool fill() const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        // 1024 blocks of 512 bytes make 512 KiB, far over the 64 KiB disk, so a short write must
        // come. True means the disk is full; false means it never filled or the file would not
        // open. Unbuffered writes reach the file system one by one, so the short write shows at
        // once.
        const QByteArray block(512, 'f');
        for (int i = 0; i < 1024; ++i) {
            if (filler.write(block) != block.size())
                return true;
        }
        return false;
    }

private:
    QTemporaryDir m_dir; // outlives the mount on it
    bool m_mounted = false;
    QString m_error;
};

TEST(FailedWrites, OnAFullDiskEveryWriteFailsAndKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error().toStdString();

    Program program(disk.path());
    LyricsWindow *lyrics = program.search.lyricsWindow();
    struct Case {
        const char *name;
        const char *file;
        std::function<bool(const QString &)> write; // true when it says it wrote
    };
    const Case cases[] = {
        {"cache file", "a - b.lyr",
         [](const QString &path) { return writeLyricsCache(path, "0:no\x01\x02\x03").written; }},
        {"cache file larger than a write buffer", "c - d.lyr",
         [](const QString &path) {
             // A 1 MiB write cannot finish in one buffer before the disk refuses it.
             return writeLyricsCache(path, QByteArray(1 << 20, 'x')).written;
         }},
        {"settings.ini", "settings.ini",
         [&program](const QString &path) { return saveSettings(program.search, path).written; }},
        {"saved lyrics", "lyrics.txt",
         [&program, lyrics](const QString &path) {
             lyrics->showLyrics(QStringLiteral("new words"));
             program.prompts.saveAnswers = {path};
             lyrics->saveLyrics();
             // Saving reports failure through a prompt, so it counts as written only when no
             // prompt was shown.
             return program.prompts.shown.isEmpty();
         }},
    };
    const QByteArray old = "the old file, whole\r\n";
    // The old files go in while there is still room, and filling comes after, so every write below
    // meets a full disk.
    for (const Case &c : cases)
        ASSERT_TRUE(writeFile(disk.filePath(QString::fromLatin1(c.file)), old)) << c.name;
    ASSERT_TRUE(disk.fill());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = disk.filePath(QString::fromLatin1(c.file));
        EXPECT_FALSE(c.write(path));
        EXPECT_EQ(fileBytes(path), old);
    }
    // Only the lyrics save shows a prompt, and its text quotes the system's error.
    ASSERT_EQ(program.prompts.shown.size(), 1);
    EXPECT_EQ(program.prompts.shown[0].text,
              QStringLiteral("The lyrics could not be saved: No space left on device"));
    EXPECT_EQ(program.prompts.shown[0].icon, PromptIcon::Critical);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"a - b.lyr", "c - d.lyr", "filler", "lyrics.txt", "settings.ini"}))
        << "no temporary file is left behind";
}

TEST(FailedWrites, ANameTooLongForTheFileSystemFailsCleanly)
{
    QTemporaryDir home;
    // NAME_MAX + 1 - 4 characters plus ".lyr" give a name one over the limit, for example 252 + 4
    // = 256 where NAME_MAX is 255.
    const QString name = QString(NAME_MAX + 1 - 4, u'n') + QStringLiteral(".lyr");
    const QString path = home.filePath(name);
    EXPECT_FALSE(writeLyricsCache(path, "0:no\x01\x02\x03").written);
    const WriteOutcome outcome = writeFileAtomically(path, "x");
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.error.isEmpty());

    Program program(home.path());
    LyricsWindow *lyrics = program.search.lyricsWindow();
    lyrics->showLyrics(QStringLiteral("words"));
    program.prompts.saveAnswers = {path};
    lyrics->saveLyrics();
    ASSERT_EQ(program.prompts.shown.size(), 1);
    EXPECT_EQ(program.prompts.shown[0].text,
              QStringLiteral("The lyrics could not be saved: File name too long"));
    // Neither the cache write nor the lyrics save leaves a file or a temporary behind.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
