/*
 * Checks where Autostart puts its desktop entry and what the entry holds. The folder comes from an
 * absolute XDG_CONFIG_HOME and otherwise falls back to HOME/.config; each case sets the variables
 * through ScopedEnvironmentVariable. The entry is written through writeRegistryString with
 * kMachineRoot, kRunKey, the name and a command line built by commandLine. Melvane.desktop is then
 * read back line by line, and in the quoting test it is also run through desktop-file-validate,
 * which must be installed.
 */
#include "platform/autostart.h"

#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace melvane;
using namespace melvane::test;

namespace {

TEST(Autostart, TheEntryGoesToTheUsersAutostartFolder)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> configHome;
        const char *folder;
    };
    // An empty or relative value falls back to HOME/.config, as the XDG base directory rules
    // require for relative paths.
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", QByteArray("/srv/u/conf"), "/srv/u/conf/autostart"},
        {"XDG_CONFIG_HOME unset", std::nullopt, "/srv/home/u/.config/autostart"},
        {"XDG_CONFIG_HOME empty", QByteArray(), "/srv/home/u/.config/autostart"},
        {"XDG_CONFIG_HOME relative", QByteArray("conf"), "/srv/home/u/.config/autostart"},
    };
    // Set once for the whole loop and declared first, so it outlives each case's XDG_CONFIG_HOME
    // setting.
    const ScopedEnvironmentVariable home("HOME", QByteArray("/srv/home/u"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A nullopt value stands for the unset case.
        const ScopedEnvironmentVariable config("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Autostart::userFolder(), QString::fromLatin1(c.folder));
        // A default-built Autostart must report the same folder as the static userFolder under
        // every setting.
        EXPECT_EQ(Autostart().folder(), QString::fromLatin1(c.folder));
    }
}

TEST(Autostart, AMissingUserFolderIsMadeForTheEntry)
{
    QTemporaryDir config;
    // The temporary config folder has no autostart subfolder, so the write itself must create it.
    const ScopedEnvironmentVariable variable("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const Autostart autostart;
    ASSERT_TRUE(autostart.writeRegistryString(
        kMachineRoot, kRunKey, QStringLiteral("Melvane"),
        Autostart::commandLine({QStringLiteral("/usr/bin/melvane")})));
    // Nine lines, each ended by a newline, in this exact order.
    EXPECT_EQ(fileBytes(config.filePath(QStringLiteral("autostart/Melvane.desktop"))),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Melvane\n"
              "Comment=Finds the lyrics of the song playing\n"
              "TryExec=/usr/bin/melvane\n"
              "Exec=/usr/bin/melvane\n"
              "Icon=melvane\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
}

// Exec quotes each argument as desktop entries do; TryExec names the program itself, with only
// the escapes of a plain string value. Every entry passes desktop-file-validate.
TEST(Autostart, ExecQuotesEachArgumentAsDesktopEntriesDo)
{
    struct Case {
        const char *name;
        QStringList command;
        QByteArray tryExec;
        QByteArray exec;
    };
    const QString exe = QStringLiteral("/usr/bin/melvane");
    const QString home = QStringLiteral("--home");
    const Case cases[] = {
        {"the program alone", {exe}, "TryExec=/usr/bin/melvane", "Exec=/usr/bin/melvane"},
        {"with its folder",
         {exe, home, "/home/u/lyrics"},
         "TryExec=/usr/bin/melvane",
         "Exec=/usr/bin/melvane --home /home/u/lyrics"},
        {"spaces",
         {"/opt/my apps/melvane", home, "/home/u/My Lyrics"},
         "TryExec=/opt/my apps/melvane",
         "Exec=\"/opt/my apps/melvane\" --home \"/home/u/My Lyrics\""},
        {"quote, dollar, backtick and backslash",
         {exe, home, "/h/a\"b$c`d\\e"},
         "TryExec=/usr/bin/melvane",
         "Exec=/usr/bin/melvane --home \"/h/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\""},
        {"a percent sign",
         {exe, home, "/h/100%"},
         "TryExec=/usr/bin/melvane",
         "Exec=/usr/bin/melvane --home /h/100%%"},
        {"a line break",
         {exe, home, "/h/a\nb"},
         "TryExec=/usr/bin/melvane",
         "Exec=/usr/bin/melvane --home \"/h/a\\nb\""},
        {"a single quote",
         {exe, home, "/h/it's"},
         "TryExec=/usr/bin/melvane",
         "Exec=/usr/bin/melvane --home \"/h/it's\""},
        {"a program with quotes, a backslash and a percent sign",
         {"/opt/\"odd\" \\ 5%/melvane"},
         "TryExec=/opt/\"odd\" \\\\ 5%/melvane",
         "Exec=\"/opt/\\\\\"odd\\\\\" \\\\\\\\ 5%%/melvane\""},
    };
    QTemporaryDir dir;
    // Given a folder outright, so the environment plays no part here.
    const Autostart autostart(dir.path());
    const QString entry = dir.filePath(QStringLiteral("Melvane.desktop"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same entry, so each write replaces the previous one.
        ASSERT_TRUE(autostart.writeRegistryString(kMachineRoot, kRunKey, QStringLiteral("Melvane"),
                                                  Autostart::commandLine(c.command)));
        const QList<QByteArray> lines = fileBytes(entry).split('\n');
        // Nine ended lines split on newline give ten pieces, the last empty.
        EXPECT_EQ(lines.size(), 10) << "one line each, the last one ended";
        // value() returns an empty array past the end, so a short file fails the comparison
        // instead of indexing out of range.
        EXPECT_EQ(lines.value(4), c.tryExec);
        EXPECT_EQ(lines.value(5), c.exec);

        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        // Waits up to twenty seconds; a failure here usually means the validator could not be
        // started.
        ASSERT_TRUE(validate.waitForFinished(20000)) << "desktop-file-utils is installed";
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        // Standard output must be empty too, so any message the validator prints fails the case,
        // not only a nonzero exit.
        EXPECT_EQ(validate.readAllStandardOutput(), QByteArray());
    }
}

} // namespace
