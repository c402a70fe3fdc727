#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

TEST(ProgramFolder, HomeOptionWinsThenTheExecutableFolderThenUserData)
{
    QTemporaryDir exe;
    QTemporaryDir home;
    const QString user = QStringLiteral("/nonexistent/user-data");

    EXPECT_EQ(ProgramFolder::resolve(home.path(), exe.path(), user).path(), home.path());
    EXPECT_EQ(ProgramFolder::resolve({}, exe.path(), user).path(), exe.path());
    EXPECT_EQ(ProgramFolder::resolve({}, QStringLiteral("/nonexistent/bin"), user).path(), user);
}

TEST(ProgramFolder, AnInstalledProgramKeepsItsUsersFilesInTheirOwnFolders)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/melvane")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const ProgramFolder folder = ProgramFolder::resolve({}, bin, QStringLiteral("/home/u/data"));
    EXPECT_EQ(folder.path(), QStringLiteral("/home/u/data")) << "bin/ is writable, yet installed";

    QFile version(prefix.filePath(QStringLiteral("share/melvane/version.dat")));
    ASSERT_TRUE(version.open(QIODevice::WriteOnly));
    version.close();
    EXPECT_EQ(folder.findShippedFile(QStringLiteral("version.dat")), version.fileName());
}

TEST(ProgramFolder, ShippedFilesAreFoundInTheProgramFolderFirst)
{
    QTemporaryDir exe;
    QTemporaryDir home;
    const ProgramFolder folder(home.path(), exe.path());
    auto touch = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };

    EXPECT_TRUE(folder.findShippedFile(QStringLiteral("version.dat")).isEmpty());
    ASSERT_TRUE(touch(exe.filePath(QStringLiteral("version.dat"))));
    EXPECT_EQ(folder.findShippedFile(QStringLiteral("version.dat")),
              exe.filePath(QStringLiteral("version.dat")));
    ASSERT_TRUE(touch(home.filePath(QStringLiteral("version.dat"))));
    EXPECT_EQ(folder.findShippedFile(QStringLiteral("version.dat")),
              home.filePath(QStringLiteral("version.dat")));
    EXPECT_EQ(folder.filePath(QStringLiteral("settings.ini")),
              home.filePath(QStringLiteral("settings.ini")));
}
