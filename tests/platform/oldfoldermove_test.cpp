#include "platform/oldfoldermove.h"

#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace melvane;
using namespace melvane::test;

namespace {

struct OldFile {
    const char *name;
    QByteArray bytes;
    const char *goesTo; // "config" or "cache"
};

// What an earlier version's folder held: its settings, the deployment's sites, cache files
// (a dot-name among them: an artist may begin with "."), and a file a person put there.
const OldFile kOldFiles[] = {
    {"settings.ini", " 1500 \r\n 1500 \r\n", "config"},
    {"melvane.conf", "[source0]\nhost=lyrics.example.org\n", "config"},
    {"Some Band - Hello.lyr", "yes\x01\x02\x03no\x01\x02\x03", "cache"},
    {".38 Special - Caught Up.lyr", "no\x01\x02\x03", "cache"},
    {"OLD - CAPS.LYR", "no\x01\x02\x03", "cache"},
    {"KvClassic.wmz", "skin", "config"},
};

class OldFolderMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(oldFolder()));
        for (const OldFile &file : kOldFiles)
            ASSERT_TRUE(writeFile(oldFolder() + u'/' + QString::fromUtf8(file.name), file.bytes));
    }

    QString oldFolder() const { return root.filePath(QStringLiteral("share/Melvane")); }
    QString config() const { return root.filePath(QStringLiteral("config/melvane")); }
    QString cache() const { return root.filePath(QStringLiteral("cache/melvane")); }
    QString placeOf(const OldFile &file) const
    {
        return (qstrcmp(file.goesTo, "config") == 0 ? config() : cache()) + u'/' +
               QString::fromUtf8(file.name);
    }

    QTemporaryDir root;
};

TEST_F(OldFolderMoveTest, EveryFileGoesToItsPlaceWholeAndTheOldFolderGoes)
{
    const OldFolderMove move = moveOldProgramFolder(oldFolder(), config(), cache());
    EXPECT_EQ(move.problems, QStringList());
    EXPECT_EQ(move.moved, int(std::size(kOldFiles)));
    for (const OldFile &file : kOldFiles) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(fileBytes(placeOf(file)), file.bytes);
    }
    EXPECT_FALSE(QFileInfo::exists(oldFolder()));

    // Once: a second start finds nothing to move.
    const OldFolderMove again = moveOldProgramFolder(oldFolder(), config(), cache());
    EXPECT_EQ(again.moved, 0);
    EXPECT_EQ(again.problems, QStringList());
}

// A file whose new place is taken (an earlier version run again after this one) is never
// written over: both stay, the old folder stays, and the person is told which.
TEST_F(OldFolderMoveTest, ATakenPlaceKeepsBothFilesAndSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(config()));
    const QByteArray newer = " 900 \r\n 900 \r\n";
    ASSERT_TRUE(writeFile(config() + QStringLiteral("/settings.ini"), newer));

    const OldFolderMove move = moveOldProgramFolder(oldFolder(), config(), cache());
    EXPECT_EQ(move.moved, int(std::size(kOldFiles)) - 1);
    ASSERT_EQ(move.problems.size(), 1);
    EXPECT_TRUE(move.problems.first().startsWith(oldFolder() + QStringLiteral("/settings.ini")))
        << move.problems.first().toStdString();
    EXPECT_TRUE(move.problems.first().endsWith(QStringLiteral(" is there already")));
    EXPECT_EQ(fileBytes(config() + QStringLiteral("/settings.ini")), newer);
    EXPECT_EQ(fileBytes(oldFolder() + QStringLiteral("/settings.ini")), kOldFiles[0].bytes);
    EXPECT_EQ(QDir(oldFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.ini")});
}

// A link moves as a link: its target is neither copied nor changed. A folder moves whole.
TEST_F(OldFolderMoveTest, LinksAndFoldersMoveAsTheyAre)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("lyrics.txt"));
    ASSERT_TRUE(writeFile(target, "kept"));
    ASSERT_TRUE(QFile::link(target, oldFolder() + QStringLiteral("/Linked - Song.lyr")));
    ASSERT_TRUE(QDir().mkpath(oldFolder() + QStringLiteral("/notes")));
    ASSERT_TRUE(writeFile(oldFolder() + QStringLiteral("/notes/a.txt"), "a"));

    const OldFolderMove move = moveOldProgramFolder(oldFolder(), config(), cache());
    EXPECT_EQ(move.problems, QStringList());
    const QFileInfo link(cache() + QStringLiteral("/Linked - Song.lyr"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), target);
    EXPECT_EQ(fileBytes(target), "kept");
    EXPECT_EQ(fileBytes(config() + QStringLiteral("/notes/a.txt")), "a");
    EXPECT_FALSE(QFileInfo::exists(oldFolder()));
}

// ~/.cache on a file system of its own (a tmpfs): a rename cannot cross, so each file is
// copied whole and checked before the old one goes.
TEST_F(OldFolderMoveTest, AnotherFileSystemGetsWholeCopies)
{
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/melvane-test-XXXXXX"));
    struct stat here {};
    struct stat there {};
    if (!otherFileSystem.isValid() ||
        ::stat(QFile::encodeName(root.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(otherFileSystem.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString cacheThere = otherFileSystem.filePath(QStringLiteral("melvane"));

    const OldFolderMove move = moveOldProgramFolder(oldFolder(), config(), cacheThere);
    EXPECT_EQ(move.problems, QStringList());
    EXPECT_EQ(move.moved, int(std::size(kOldFiles)));
    for (const OldFile &file : kOldFiles) {
        SCOPED_TRACE(file.name);
        const QString place = (qstrcmp(file.goesTo, "config") == 0 ? config() : cacheThere) + u'/' +
                              QString::fromUtf8(file.name);
        EXPECT_EQ(fileBytes(place), file.bytes);
    }
    EXPECT_FALSE(QFileInfo::exists(oldFolder()));
}

TEST_F(OldFolderMoveTest, AFolderTheVariablesPointAtIsLeftAsItIs)
{
    const OldFolderMove move = moveOldProgramFolder(oldFolder(), oldFolder(), cache());
    EXPECT_EQ(move.moved, 0);
    for (const OldFile &file : kOldFiles)
        EXPECT_TRUE(QFileInfo::exists(oldFolder() + u'/' + QString::fromUtf8(file.name)));
}

} // namespace
