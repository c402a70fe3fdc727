#pragma once

#include "app/consoletext.h"
#include "platform/prompts.h"

#include <QString>

#include <cstdio>

namespace melvane {

// Message boxes become lines on standard error; nothing is asked of anyone.
class ConsolePrompts final : public Prompts {
public:
    explicit ConsolePrompts(std::FILE *err)
        : m_err(err)
    {}
    void message(const QString &text, PromptIcon) override { consoletext::say(m_err, text); }
    std::optional<QString> saveFileName(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool askYesNo(const QString &) override { return false; }

private:
    std::FILE *m_err;
};

} // namespace melvane
