#include "ui/dialogprompts.h"

#include "support/modalanswer.h"
#include "support/qtprinters.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melvane;
using namespace melvane::test;

namespace {

TEST(FontDialog, AnUnchangedFamilyKeepsItsStoredName)
{
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Verdana")))
        << "the test needs a family the system lacks";
    struct Case {
        const char *name;
        const char *preset;
        const char *picked; // nullptr: OK with the family left alone
        const char *chosen;
    };
    const Case cases[] = {
        {"a family the system lacks", "Verdana", nullptr, "Verdana"},
        {"no name at all", "", nullptr, ""},
        {"a family the system has", "DejaVu Serif", nullptr, "DejaVu Serif"},
        {"another family picked", "Verdana", "DejaVu Serif", "DejaVu Serif"},
    };
    DialogPrompts prompts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FontChoice preset{QString::fromLatin1(c.preset), false, false, 12, false, true};
        ModalAnswer<QFontDialog> answer(
            [&c](QFontDialog *dialog) {
                if (c.picked) {
                    QFont font = dialog->currentFont();
                    font.setFamily(QString::fromLatin1(c.picked));
                    dialog->setCurrentFont(font);
                }
            },
            true);
        const std::optional<FontChoice> chosen = prompts.chooseFont(preset);
        EXPECT_TRUE(answer.answered);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->name, QString::fromLatin1(c.chosen));
        EXPECT_EQ(chosen->size, 12);
        EXPECT_TRUE(chosen->underline);
    }
}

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
    QTemporaryDir folder;
    const QString suggested = folder.filePath(QStringLiteral("Some Band - Hello.txt"));
    QString saveTitle;
    QStringList saveSelected;
    {
        ModalAnswer<QFileDialog> answer([&](QFileDialog *dialog) {
            saveTitle = dialog->windowTitle();
            saveSelected = dialog->selectedFiles();
        });
        EXPECT_EQ(prompts.saveFileName(QStringLiteral("Text files (*.txt)|*.txt"), suggested),
                  std::nullopt);
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(saveTitle, QStringLiteral("Save lyrics"));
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
    const QString sent = QStringLiteral("trackName: Hello\nsyncedLyrics:\n[00:01.00]One");
    struct Case {
        const char *name;
        bool accept;
        bool sends;
    };
    for (const Case c : {Case{"closed", false, false}, Case{"Send", true, true}}) {
        SCOPED_TRACE(c.name);
        QString shown;
        QString defaultButton;
        QString title;
        ModalAnswer<QDialog> answer(
            [&](QDialog *dialog) {
                title = dialog->windowTitle();
                if (const auto *box = dialog->findChild<QPlainTextEdit *>())
                    shown = box->toPlainText();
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
