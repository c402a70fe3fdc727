#pragma once

#include "scriptedprompts.h"
#include "ui/windowprompts.h"

#include <QPrinter>

#include <functional>

namespace melvane::test {

// Scripted prompts for the windows: print dialogs answered by a function of the printer.
class ScriptedWindowPrompts final : public ScriptedPromptsOf<WindowPrompts> {
public:
    bool choosePrinter(QPrinter &printer, bool hasSelection) override
    {
        printSelectionOffered.append(hasSelection);
        return printerAnswer ? printerAnswer(printer) : false;
    }

    // Sends the print to a PDF file.
    static std::function<bool(QPrinter &)> toPdf(const QString &path)
    {
        return [path](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
    }

    std::optional<FontChoice> chooseFont(const FontChoice &preset) override
    {
        fontPresets.append(preset);
        if (onFontDialog)
            onFontDialog();
        return fontAnswer;
    }

    std::optional<QString> chooseFolder(const QString &title) override
    {
        folderTitles.append(title);
        return folderAnswer;
    }

    bool confirmSending(const QString &question, const QString &whatIsSent) override
    {
        sendQuestions.append({question, whatIsSent});
        if (onSendQuestion)
            onSendQuestion();
        return sendAnswers.isEmpty() ? false : sendAnswers.takeFirst();
    }

    struct SendQuestion {
        QString question;
        QString whatIsSent;
    };
    QList<SendQuestion> sendQuestions;
    QList<bool> sendAnswers;              // empty: Cancel
    std::function<void()> onSendQuestion; // runs while the question is "open"
    std::optional<QString> folderAnswer;  // unset: the chooser is cancelled
    QStringList folderTitles;
    std::function<bool(QPrinter &)> printerAnswer; // unset: the dialog is cancelled
    std::optional<FontChoice> fontAnswer;          // unset: the dialog is cancelled
    std::function<void()> onFontDialog;            // runs while the dialog is "open"
    QList<FontChoice> fontPresets;
    QList<bool> printSelectionOffered;
};

} // namespace melvane::test
