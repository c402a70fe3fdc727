#pragma once

#include "platform/prompts.h"

#include <QString>

#include <cstdio>

namespace melvane {

// One line on standard error, after "melvane: ", made safe for a terminal.
void sayOnConsole(std::FILE *err, const QString &text);

// Message boxes become lines on standard error; nothing is asked of anyone.
class ConsolePrompts final : public Prompts {
public:
    explicit ConsolePrompts(std::FILE *err)
        : m_err(err)
    {}
    void message(const QString &text, PromptIcon) override { sayOnConsole(m_err, text); }
    std::optional<QString> saveFileName(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool askYesNo(const QString &) override { return false; }

private:
    std::FILE *m_err;
};

} // namespace melvane
