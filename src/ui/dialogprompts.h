#pragma once

#include "platform/prompts.h"

namespace melvane {

// Shows the program's message boxes as Qt dialogs.
class DialogPrompts final : public Prompts {
public:
    void message(const QString &text, PromptIcon icon) override;
};

} // namespace melvane
