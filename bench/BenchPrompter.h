#pragma once

#include "platform/ui/Prompter.h"

namespace bench {

// Gives every question the same answer and every text input none.
class FixedPrompter : public vellix::Prompter
{
public:
    explicit FixedPrompter(vellix::PromptAnswer answer)
        : m_answer(answer)
    { }

protected:
    vellix::PromptAnswer showMessage(vellix::PromptKind, const QString &, const QString &) override
    {
        return m_answer;
    }
    std::optional<QString> showInput(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }

private:
    vellix::PromptAnswer m_answer;
};

} // namespace bench
