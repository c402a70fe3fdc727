#pragma once

#include "platform/prompts.h"
#include "ui/fontchoice.h"

class QPrinter;

namespace melvane {

// The prompts the windows need beyond message boxes: the dialogs that hand back Qt objects.
class WindowPrompts : public Prompts {
public:
    // A print dialog for printer. hasSelection offers printing the selection. False when the
    // user cancels.
    virtual bool choosePrinter(QPrinter &printer, bool hasSelection) = 0;

    // A font dialog preset with these values; no value when the user cancels.
    virtual std::optional<FontChoice> chooseFont(const FontChoice &preset) = 0;

    // A folder chooser with this title; no value when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString &title) = 0;

    // Asks before something leaves the computer: the question, then whatIsSent in full, with
    // the buttons Send and Cancel, Cancel the default. True for Send.
    virtual bool confirmSending(const QString &question, const QString &whatIsSent) = 0;
};

} // namespace melvane
