// The windows in German: the program's translation and Qt's own, found as the program finds them,
// and English again once they are gone.
#include "app/mainmenu.h"
#include "app/translations.h"
#include "support/fivesites.h"
#include "support/qtprinters.h"
#include "support/windowfixture.h"
#include "ui/imagebutton.h"
#include "ui/lyricswindow.h"
#include "ui/searchwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

const QString kBuiltTranslations = QStringLiteral(MELVANE_TRANSLATIONS_DIR);

// The texts a person reads first, as the windows show them.
struct Shown {
    // showWindows fills these by aggregate initialisation, so the field order here must match the
    // order of the expressions there.
    QString artistLabel;
    QString settingsTip;
    QString searchName;
    QString sortBox;
    QString clearCache;
    QString lyricsTitle;
    QString status;
    QString firstCaption;
    QString autoget;
    QString settingsEntry;
};

// Returns the first label whose buddy is the given widget, or nullptr if none has it. showWindows
// calls text() on the result without a check, so the artist box must have a label pointing at it.
QLabel *labelWithBuddy(const QWidget &window, const QWidget *buddy)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->buddy() == buddy)
            return label;
    }
    return nullptr;
}

class TranslationTest : public ::testing::Test, public WindowFixture {
protected:
    // The five fake sites answer every request with a bare 200 and body "x". If they cannot
    // listen, the test stops before any window is built.
    void SetUp() override { ASSERT_TRUE(sites.listen("HTTP/1.0 200 OK\r\n\r\nx")); }

    void TearDown() override
    {
        // The windows go before their translators are removed, and the default locale is reset to
        // C. That way the next test starts with neither the German texts nor the German locale.
        destroyWindows();
        // Every translator the loader installed belongs to the application.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            // Removing first takes the translator out of the application's lookups before it is
            // deleted.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::c());
    }

    // Builds the windows only after the caller has installed or declined a translation, so every
    // text read here is the one chosen at construction.
    Shown showWindows()
    {
        buildWindows(sites.config());
        window->show();
        LyricsWindow *lyrics = lyricsWindow();
        // A fresh menu is made here rather than reused, so its settings entry is translated with
        // whatever is installed now.
        MainMenu menu;
        // The search button's name is read through its accessible interface, the name a screen
        // reader would announce, not from its tooltip.
        return {
            labelWithBuddy(*window, artistBox())->text(),
            part<ImageButton>(*window, "Image7")->toolTip(),
            QAccessible::queryAccessibleInterface(part<ImageButton>(*window, "Image8"))
                ->text(QAccessible::Name),
            part<QCheckBox>(*window, "sortbyrelevancy")->text(),
            part<QPushButton>(*window, "Command2")->text(),
            lyrics->windowTitle(),
            lyrics->statusLine(),
            resultList()->headerItem()->text(0),
            part<QCheckBox>(*lyrics, "autoget")->text(),
            menu.settings->text(),
        };
    }

    FiveSites sites;
};

TEST_F(TranslationTest, TheWindowsSpeakGermanWhereThePersonDoes)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // No locale is passed, so the German default set just above is what selects melvane_de.qm.
    const QString loaded =
        installTranslations(*qApp, translationFolders(kBuiltTranslations + "/.."));
    // Only the file name is compared, since the full path depends on where the build put it.
    EXPECT_EQ(QFileInfo(loaded).fileName(), QStringLiteral("melvane_de.qm"));

    const Shown shown = showWindows();
    EXPECT_EQ(shown.artistLabel, QStringLiteral("Interpret"));
    // The key's name comes from Qt's own German.
    EXPECT_EQ(shown.settingsTip, QStringLiteral("Einstellungen zeigen oder verbergen (Strg+,)"));
    EXPECT_EQ(shown.searchName, QStringLiteral("Suchen"));
    EXPECT_EQ(shown.sortBox, QStringLiteral("Nach Relevanz sortieren"));
    EXPECT_EQ(shown.clearCache, QStringLiteral("Cache leeren"));
    EXPECT_EQ(shown.lyricsTitle, QStringLiteral("Melvane Liedtext"));
    EXPECT_EQ(shown.status, QStringLiteral("Bereit"));
    EXPECT_EQ(shown.firstCaption, QStringLiteral("Quelle"));
    EXPECT_EQ(shown.autoget, QStringLiteral("Liedtext zum gespielten Lied holen"));
    EXPECT_EQ(shown.settingsEntry, QStringLiteral("Einstellungen"));
}

// Without a translation the design's English is shown, byte for byte.
TEST_F(TranslationTest, EnglishIsTheDesignsOwn)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // An empty result means no file matched en_US, so the texts below come straight from the
    // sources.
    EXPECT_EQ(installTranslations(*qApp, translationFolders(kBuiltTranslations + "/..")),
              QString());
    const Shown shown = showWindows();
    EXPECT_EQ(shown.artistLabel, QStringLiteral("Artist"));
    EXPECT_EQ(shown.settingsTip, QStringLiteral("Show or hide the settings (Ctrl+,)"));
    EXPECT_EQ(shown.searchName, QStringLiteral("Search"));
    EXPECT_EQ(shown.sortBox, QStringLiteral("Sort by relevancy"));
    EXPECT_EQ(shown.clearCache, QStringLiteral("Clear cache"));
    EXPECT_EQ(shown.lyricsTitle, QStringLiteral("Melvane lyrics"));
    EXPECT_EQ(shown.status, QStringLiteral("Idle"));
    EXPECT_EQ(shown.firstCaption, QStringLiteral("Engine"));
    EXPECT_EQ(shown.autoget, QStringLiteral("Autoget lyrics for the playing song"));
    EXPECT_EQ(shown.settingsEntry, QStringLiteral("Settings"));
}

// Installed, the executable is in bin/ and the translations in share/melvane/translations.
TEST_F(TranslationTest, AnInstalledCopyFindsItsTranslations)
{
    // This builds a throwaway install tree holding only bin/ and a copy of the German file under
    // share/melvane/translations.
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString installed = prefix.filePath(QStringLiteral("share/melvane/translations"));
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(kBuiltTranslations + QStringLiteral("/melvane_de.qm"),
                            installed + QStringLiteral("/melvane_de.qm")));
    // The locale is de_AT, yet melvane_de.qm is expected, so the language alone is enough to match
    // when no country-specific file exists.
    const QString loaded =
        installTranslations(*qApp, translationFolders(prefix.filePath(QStringLiteral("bin"))),
                            QLocale(QLocale::German, QLocale::Austria));
    // cleanPath on both sides keeps differences such as .. segments from failing the comparison.
    EXPECT_EQ(QDir::cleanPath(loaded),
              QDir::cleanPath(installed + QStringLiteral("/melvane_de.qm")));
    // A lookup through the application confirms the found file was really installed, not only
    // located.
    EXPECT_EQ(QCoreApplication::translate("melvane::SearchWindow", "Stop"),
              QStringLiteral("Anhalten"));
}

} // namespace
