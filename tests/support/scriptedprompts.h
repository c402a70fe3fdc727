#pragma once

#include "platform/prompts.h"

#include <QList>
#include <QString>

#include <optional>

namespace melvane::test {

// Records every message box and dialog instead of showing it, and answers from a script.
template <class Base> class ScriptedPromptsOf : public Base {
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

    std::optional<QString> saveFileName(const QString &filter, const QString &suggested) override
    {
        saveFilters.append(filter);
        saveSuggestions.append(suggested);
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
    }

    bool askYesNo(const QString &text) override
    {
        questions.append(text);
        return yesAnswers.isEmpty() ? false : yesAnswers.takeFirst();
    }

    QList<Shown> shown;
    QList<QString> questions;
    QList<bool> yesAnswers; // empty: No
    QList<QString> saveFilters;
    QList<QString> saveSuggestions;
    QList<std::optional<QString>> saveAnswers; // empty: the dialog is cancelled
};

using ScriptedPrompts = ScriptedPromptsOf<Prompts>;

} // namespace melvane::test
