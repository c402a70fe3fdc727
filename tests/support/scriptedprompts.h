#pragma once

#include "platform/prompts.h"

#include <QList>
#include <QString>

namespace melvane::test {

// Records every message box instead of showing it.
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        QString text;
        PromptIcon icon;
        QString title;
    };

    void message(const QString &text, PromptIcon icon) override
    {
        shown.append({text, icon, QString::fromLatin1(kAppTitle)});
    }

    QList<Shown> shown;
};

} // namespace melvane::test
