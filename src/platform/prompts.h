#pragma once

#include <QString>

#include <optional>

namespace melvane {

// The application title every message box carries.
inline constexpr auto kAppTitle = "Melvane";
// The dialogs say what they are for.
inline constexpr auto kSaveTitle = "Save lyrics";
inline constexpr auto kPrintTitle = "Print lyrics";
inline constexpr auto kFontTitle = "Lyrics font";

enum class PromptIcon { Information, Exclamation, Critical, Question };

// Every message box and dialog the program shows goes through this interface, so that the
// windows can be driven by tests with scripted answers.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box with one OK button, the given icon and the title "Melvane".
    virtual void message(const QString &text, PromptIcon icon) = 0;

    // A Save As dialog titled "Save lyrics", starting at suggested (a path). filter lists
    // descriptions and patterns in pairs separated by "|":
    // "Text files (*.txt)|*.txt|All files (*.*)|*.*". No value when the user cancels.
    virtual std::optional<QString> saveFileName(const QString &filter,
                                                const QString &suggested) = 0;

    // A question with the buttons Yes and No, No the default, and the question icon. True for
    // Yes.
    virtual bool askYesNo(const QString &text) = 0;
};

} // namespace melvane
