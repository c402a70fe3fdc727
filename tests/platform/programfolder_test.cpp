/*
 * Checks where ProgramFolder keeps a person's settings and cache, where it looks for files shipped
 * with the program, and how UserFolders takes its folders from HOME and the XDG variables.
 * ProgramFolder::resolve takes a home option, the program's folder and the user's config and cache
 * folders. A non-empty home holds both config and cache. Without one, the user's folders are used
 * whatever the program's folder is. Built directly, a ProgramFolder searches config, then the
 * program folder, then share/melvane under that folder's parent.
 */
#include "platform/programfolder.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/qtprinters.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace melvane;
using namespace melvane::test;

TEST(ProgramFolder, HomeOptionKeepsEverythingInOneFolder)
{
    QTemporaryDir exe;
    QTemporaryDir home;
    // The config and cache arguments name folders that are never created; with a home given,
    // neither may show up in the result.
    const ProgramFolder folder =
        ProgramFolder::resolve(home.path(), exe.path(), QStringLiteral("/srv/u/.config/melvane"),
                               QStringLiteral("/srv/u/.cache/melvane"));
    EXPECT_EQ(folder.configPath(), home.path());
    EXPECT_EQ(folder.cachePath(), home.path());
    EXPECT_TRUE(folder.isOneFolder());
    EXPECT_EQ(folder.filePath(QStringLiteral("settings.ini")),
              home.filePath(QStringLiteral("settings.ini")));
}

// A copy in a folder it may write to (a build, an unpacked archive, bin/ of root) still keeps a
// person's files in the person's folders, never beside itself.
TEST(ProgramFolder, WithoutHomeTheUsersFoldersAreUsedWhereverTheProgramIs)
{
    QTemporaryDir writableExe;
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/melvane")));
    const QString config = QStringLiteral("/srv/u/.config/melvane");
    const QString cache = QStringLiteral("/srv/u/.cache/melvane");
    // There are three program folders: a writable temporary one, the bin of a prefix that also has
    // share/melvane as an installed copy would, and one that does not exist. Each must give the
    // same answer.
    for (const QString &exe : {writableExe.path(), prefix.filePath(QStringLiteral("bin")),
                               QStringLiteral("/nonexistent/bin")}) {
        SCOPED_TRACE(exe.toStdString());
        const ProgramFolder folder = ProgramFolder::resolve({}, exe, config, cache);
        EXPECT_EQ(folder.configPath(), config);
        EXPECT_EQ(folder.cachePath(), cache);
        EXPECT_FALSE(folder.isOneFolder());
        // filePath joins the name onto the config path with a single slash.
        EXPECT_EQ(folder.filePath(QStringLiteral("melvane.conf")),
                  QStringLiteral("/srv/u/.config/melvane/melvane.conf"));
    }
}

TEST(ProgramFolder, ShippedFilesAreFoundInTheSettingsFolderThenBesideTheProgramThenItsShare)
{
    QTemporaryDir prefix;
    QTemporaryDir config;
    QTemporaryDir cache;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/melvane")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const ProgramFolder folder(config.path(), cache.path(), bin);
    // Opening for writing creates an empty file, and QFile closes it when it goes out of scope;
    // the result says whether that worked.
    auto touch = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    const QString name = QStringLiteral("version.dat");

    EXPECT_TRUE(folder.findShippedFile(name).isEmpty());
    ASSERT_TRUE(touch(cache.filePath(name)));
    EXPECT_TRUE(folder.findShippedFile(name).isEmpty()) << "the cache holds no program files";
    // Files are added from the lowest place to the highest and never removed, so each new file
    // must take over: share, then bin, then config.
    ASSERT_TRUE(touch(prefix.filePath(QStringLiteral("share/melvane/version.dat"))));
    EXPECT_EQ(folder.findShippedFile(name),
              prefix.filePath(QStringLiteral("share/melvane/version.dat")));
    ASSERT_TRUE(touch(bin + QStringLiteral("/version.dat")));
    EXPECT_EQ(folder.findShippedFile(name), bin + QStringLiteral("/version.dat"));
    ASSERT_TRUE(touch(config.filePath(name)));
    EXPECT_EQ(folder.findShippedFile(name), config.filePath(name));
}

TEST(UserFolders, FollowTheXdgVariablesAndFallBackUnderHome)
{
    // expected is a UserFolders built in the order config, cache, oldData; the data folder ends in
    // Melvane with a capital, unlike the other two.
    struct Case {
        const char *name;
        std::optional<QByteArray> config;
        std::optional<QByteArray> cache;
        std::optional<QByteArray> data;
        UserFolders expected;
    };
    // In the set case the cache value ends in a slash and still gives one slash before melvane;
    // empty and relative values fall back under HOME, as unset ones do.
    const Case cases[] = {
        {"unset",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"/srv/home/u/.config/melvane", "/srv/home/u/.cache/melvane",
          "/srv/home/u/.local/share/Melvane"}},
        {"set",
         QByteArray("/srv/c"),
         QByteArray("/srv/k/"),
         QByteArray("/srv/d"),
         {"/srv/c/melvane", "/srv/k/melvane", "/srv/d/Melvane"}},
        {"empty",
         QByteArray(),
         QByteArray(),
         QByteArray(),
         {"/srv/home/u/.config/melvane", "/srv/home/u/.cache/melvane",
          "/srv/home/u/.local/share/Melvane"}},
        {"relative, which the rules say to ignore",
         QByteArray("c"),
         QByteArray("./k"),
         QByteArray("d"),
         {"/srv/home/u/.config/melvane", "/srv/home/u/.cache/melvane",
          "/srv/home/u/.local/share/Melvane"}},
    };
    const ScopedEnvironmentVariable home("HOME", QByteArray("/srv/home/u"));
    // The XDG variables are declared inside the loop, so each case's values go out of scope before
    // the next case sets its own, while HOME stays for all cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironmentVariable config("XDG_CONFIG_HOME", c.config);
        const ScopedEnvironmentVariable cache("XDG_CACHE_HOME", c.cache);
        const ScopedEnvironmentVariable data("XDG_DATA_HOME", c.data);
        const UserFolders folders = UserFolders::fromEnvironment();
        EXPECT_EQ(folders.config, c.expected.config);
        EXPECT_EQ(folders.cache, c.expected.cache);
        EXPECT_EQ(folders.oldData, c.expected.oldData);
    }
}
