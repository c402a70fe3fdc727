#pragma once

#include "ui/windowprompts.h"

namespace melvane {

// Shows the program's message boxes and dialogs as Qt dialogs.
class DialogPrompts final : public WindowPrompts {
public:
    void message(const QString &text, PromptIcon icon) override;
    std::optional<QString> saveFileName(const QString &filter, const QString &suggested) override;
    bool choosePrinter(QPrinter &printer, bool hasSelection) override;
    bool askYesNo(const QString &text) override;
    std::optional<FontChoice> chooseFont(const FontChoice &preset) override;
    std::optional<QString> chooseFolder(const QString &title) override;
    bool confirmSending(const QString &question, const QString &whatIsSent) override;

    // "Text files (*.txt)|*.txt|All files (*.*)|*.*" as Qt writes it: the descriptions joined
    // by ";;".
    static QString toQtFilter(const QString &filter);
};

} // namespace melvane
