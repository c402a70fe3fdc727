/*
 * Drives DialogPrompts through real Qt font, file, print and message dialogs, and checks what each
 * dialog shows and what the prompt hands back. Before each prompt, a ModalAnswer for that dialog
 * class is set up, and its callback gets the open dialog to read or change. The tests expect a
 * result when it is built with true, and none when that flag is left out. After each prompt,
 * answered is checked, so a prompt that never showed its dialog fails. Titles and texts are copied
 * out inside callbacks and compared once the prompt has returned.
 */
#include "ui/dialogprompts.h"

#include "support/modalanswer.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace melvane;
using namespace melvane::test;

namespace {

// Every preset has size 12 and underline on, and both are checked in every case, so a family swap
// that loses the other values fails too.
TEST(FontDialog, AnUnchangedFamilyKeepsItsStoredName)
{
    // With Verdana installed, the first and last cases would only repeat the third, so the test
    // stops instead of passing on nothing.
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Verdana")))
        << "the test needs a family the system lacks";
    struct Case {
        const char *name;
        const char *preset;
        const char *picked; // nullptr: OK with the family left alone
        const char *chosen;
    };
    // In the last case the preset family is missing and DejaVu Serif is picked, so the name that
    // comes back is the picked one, not the preset.
    const Case cases[] = {
        {"a family the system lacks", "Verdana", nullptr, "Verdana"},
        {"no name at all", "", nullptr, ""},
        {"a family the system has", "DejaVu Serif", nullptr, "DejaVu Serif"},
        {"another family picked", "Verdana", "DejaVu Serif", "DejaVu Serif"},
    };
    DialogPrompts prompts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Of the fields set here, the 12 is the size and the last true is the underline, the two
        // values checked after OK.
        const FontChoice preset{QString::fromLatin1(c.preset), false, false, 12, false, true};
        ModalAnswer<QFontDialog> answer(
            [&c](QFontDialog *dialog) {
                // The current font is read back first and only its family is changed, so the
                // dialog's size and underline stay as the preset set them.
                if (c.picked) {
                    QFont font = dialog->currentFont();
                    font.setFamily(QString::fromLatin1(c.picked));
                    dialog->setCurrentFont(font);
                }
            },
            true);
        const std::optional<FontChoice> chosen = prompts.chooseFont(preset);
        EXPECT_TRUE(answer.answered);
        // An ASSERT returns from the whole test, so a case whose dialog gives nothing back skips
        // every case after it.
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->name, QString::fromLatin1(c.chosen));
        EXPECT_EQ(chosen->size, 12);
        EXPECT_TRUE(chosen->underline);
    }
}

// What a person does in the font dialog: picks an entry of one of its lists (family, style and
// size, in that order) or ticks a box.
void pickInList(QFontDialog *dialog, int list, const QString &entry)
{
    // Lists are taken by their index in findChildren, so this relies on the dialog's own child
    // order being family, style, then size.
    const QList<QListView *> lists = dialog->findChildren<QListView *>();
    // A fatal failure here returns only from this helper, and the test goes on with the failure
    // recorded.
    ASSERT_GT(lists.size(), list);
    QAbstractItemModel *model = lists[list]->model();
    // Rows match by their display text exactly, and the first match wins; pickInList(dialog, 2,
    // "20") looks for the size entry reading 20.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == entry) {
            lists[list]->setCurrentIndex(index);
            return;
        }
    }
    FAIL() << "no entry " << entry.toStdString();
}

void tick(QFontDialog *dialog, const QString &box)
{
    for (QCheckBox *check : dialog->findChildren<QCheckBox *>()) {
        // Mnemonic ampersands are taken out before comparing, so a box labelled "&Underline"
        // matches "Underline". A click toggles, so ticking a box that is already ticked would
        // clear it.
        if (check->text().remove(u'&') == box) {
            check->click();
            return;
        }
    }
    FAIL() << "no box " << box.toStdString();
}

// OK with nothing touched hands back what the dialog was given, whatever family stands in for
// one the system lacks and whatever styles that family has; what the person changes comes back
// changed, and only that.
TEST(FontDialog, ValuesLeftAloneComeBackUnchanged)
{
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Verdana")))
        << "the test needs a family the system lacks";
    struct Case {
        const char *name;
        FontChoice preset;
        std::function<void(QFontDialog *)> touch; // empty: OK with nothing touched
        FontChoice chosen;
    };
    const QString verdana = QStringLiteral("Verdana");
    const QString dejavu = QStringLiteral("DejaVu Sans");
    // Each touched case differs from its preset in one field only, and all six fields are checked,
    // so any other field the dialog alters fails. A size of 10.5 must come back as 10.5, not as a
    // listed neighbour.
    const Case cases[] = {
        {"a missing family, bold",
         {verdana, true, false, 10, false, false},
         {},
         {verdana, true, false, 10, false, false}},
        {"a missing family, bold italic and lines",
         {verdana, true, true, 14, true, true},
         {},
         {verdana, true, true, 14, true, true}},
        {"a missing family, plain",
         {verdana, false, false, 9, false, false},
         {},
         {verdana, false, false, 9, false, false}},
        {"a size between the listed ones",
         {verdana, false, true, 10.5, false, true},
         {},
         {verdana, false, true, 10.5, false, true}},
        {"a family the system has, bold",
         {dejavu, true, false, 11, false, true},
         {},
         {dejavu, true, false, 11, false, true}},
        {"no name, bold",
         {QString(), true, false, 12, true, false},
         {},
         {QString(), true, false, 12, true, false}},
        {"underline ticked",
         {verdana, true, false, 10, false, false},
         [](QFontDialog *dialog) { tick(dialog, QStringLiteral("Underline")); },
         {verdana, true, false, 10, false, true}},
        {"another size picked",
         {verdana, true, true, 10, false, false},
         [](QFontDialog *dialog) { pickInList(dialog, 2, QStringLiteral("20")); },
         {verdana, true, true, 20, false, false}},
        {"bold picked",
         {dejavu, false, false, 11, false, false},
         [](QFontDialog *dialog) { pickInList(dialog, 1, QStringLiteral("Bold")); },
         {dejavu, true, false, 11, false, false}},
    };
    DialogPrompts prompts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswer<QFontDialog> answer(
            [&c](QFontDialog *dialog) {
                // An empty touch leaves the dialog exactly as chooseFont set it up.
                if (c.touch)
                    c.touch(dialog);
            },
            true);
        const std::optional<FontChoice> chosen = prompts.chooseFont(c.preset);
        EXPECT_TRUE(answer.answered);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->name, c.chosen.name);
        EXPECT_EQ(chosen->bold, c.chosen.bold);
        EXPECT_EQ(chosen->italic, c.chosen.italic);
        EXPECT_EQ(chosen->size, c.chosen.size);
        EXPECT_EQ(chosen->strikethrough, c.chosen.strikethrough);
        EXPECT_EQ(chosen->underline, c.chosen.underline);
    }
}

// No accepting flag is given here, and chooseFont must give back nullopt rather than the preset.
TEST(FontDialog, ACancelChoosesNothing)
{
    DialogPrompts prompts;
    ModalAnswer<QFontDialog> answer([](QFontDialog *) {});
    EXPECT_EQ(prompts.chooseFont({QStringLiteral("Verdana"), false, false, 10, false, false}),
              std::nullopt);
    EXPECT_TRUE(answer.answered);
}

TEST(Dialogs, EachDialogSaysWhatItIs)
{
    DialogPrompts prompts;
    // The temporary folder exists, so the suggested path points into a real directory; the file
    // itself is never made.
    QTemporaryDir folder;
    const QString suggested = folder.filePath(QStringLiteral("Some Band - Hello.txt"));
    QString saveTitle;
    QStringList saveSelected;
    {
        // Each answer lives in its own block, so it is destroyed before the next prompt's answer
        // is made.
        ModalAnswer<QFileDialog> answer([&](QFileDialog *dialog) {
            saveTitle = dialog->windowTitle();
            saveSelected = dialog->selectedFiles();
        });
        // The callback does not accept, so no file name comes back; the point is the title and the
        // preselected path.
        EXPECT_EQ(prompts.saveFileName(QStringLiteral("Text files (*.txt)|*.txt"), suggested),
                  std::nullopt);
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(saveTitle, QStringLiteral("Save lyrics"));
    // selectedFiles must hold exactly the suggested full path, spaces and dash included.
    EXPECT_EQ(saveSelected, QStringList{suggested});

    QString printTitle;
    {
        ModalAnswer<QPrintDialog> answer(
            [&](QPrintDialog *dialog) { printTitle = dialog->windowTitle(); });
        QPrinter printer;
        EXPECT_FALSE(prompts.choosePrinter(printer, false));
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(printTitle, QStringLiteral("Print lyrics"));

    QString fontTitle;
    {
        ModalAnswer<QFontDialog> answer(
            [&](QFontDialog *dialog) { fontTitle = dialog->windowTitle(); });
        // The chosen font is ignored; only the dialog's title matters here.
        prompts.chooseFont({QStringLiteral("Verdana"), false, false, 10, false, false});
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(fontTitle, QStringLiteral("Lyrics font"));

    QString messageTitle;
    {
        ModalAnswer<QMessageBox> answer(
            [&](QMessageBox *box) { messageTitle = box->windowTitle(); });
        prompts.message(QStringLiteral("Hello"), PromptIcon::Information);
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(messageTitle, QStringLiteral("Melvane")) << "message boxes keep their title";
}

TEST(Dialogs, WhatWouldBeSentIsShownWholeAndCancelIsTheDefault)
{
    DialogPrompts prompts;
    // The text spans several lines, so comparing all of it catches lines cut or joined on the way
    // into the box.
    const QString sent = QStringLiteral("trackName: Hello\nsyncedLyrics:\n[00:01.00]One");
    struct Case {
        const char *name;
        bool accept;
        bool sends;
    };
    // Closing without accepting must send nothing; Send must send.
    for (const Case c : {Case{"closed", false, false}, Case{"Send", true, true}}) {
        SCOPED_TRACE(c.name);
        QString shown;
        QString defaultButton;
        QString title;
        ModalAnswer<QDialog> answer(
            [&](QDialog *dialog) {
                title = dialog->windowTitle();
                // If the dialog has no plain text box, shown stays empty and the comparison with
                // sent fails.
                if (const auto *box = dialog->findChild<QPlainTextEdit *>())
                    shown = box->toPlainText();
                // Each default button found overwrites the last, so the check sees the final one;
                // it must be Cancel.
                for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
                    if (button->isDefault())
                        defaultButton = button->text();
                }
            },
            c.accept);
        EXPECT_EQ(prompts.confirmSending(QStringLiteral("Publish?"), sent), c.sends);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(shown, sent);
        EXPECT_EQ(defaultButton, QStringLiteral("Cancel"));
        EXPECT_EQ(title, QStringLiteral("Melvane"));
    }
}

} // namespace
