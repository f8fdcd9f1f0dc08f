/*
 * Implements Prompter's public helpers on top of its two virtual hooks. Every message goes through
 * ask(), which replaces an empty caption with the application's display name. ask() sends
 * TextInput to showInput and every other kind to showMessage. The boolean helpers return true only
 * for the affirmative answer.
 */
#include "platform/ui/Prompter.h"

#include <QGuiApplication>

namespace vellix {

namespace {

QString resolveCaption(const QString &caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

} // namespace

void Prompter::information(const QString &text, const QString &caption)
{
    (void)ask(PromptKind::Information, text, caption);
}

void Prompter::warning(const QString &text, const QString &caption)
{
    (void)ask(PromptKind::Warning, text, caption);
}

bool Prompter::askYesNo(const QString &text, const QString &caption)
{
    // Any answer other than Yes, Cancel included, gives false.
    return ask(PromptKind::YesNo, text, caption) == PromptAnswer::Yes;
}

bool Prompter::askYesNoDefaultNo(const QString &text, const QString &caption)
{
    return ask(PromptKind::YesNoDefaultNo, text, caption) == PromptAnswer::Yes;
}

bool Prompter::askOkCancel(const QString &text, const QString &caption)
{
    return ask(PromptKind::OkCancel, text, caption) == PromptAnswer::Ok;
}

std::optional<QString> Prompter::askText(
    const QString &prompt, const QString &initial, const QString &caption)
{
    return showInput(resolveCaption(caption), prompt, initial);
}

PromptAnswer Prompter::ask(PromptKind kind, const QString &text, const QString &caption)
{
    // Only whether text was entered is kept. The entered text itself is dropped here, and the
    // label gets the message text with an empty initial value.
    if (kind == PromptKind::TextInput) {
        // A text box has no single closing button; route it through askText's path.
        return showInput(resolveCaption(caption), text, {}) ? PromptAnswer::Ok
                                                            : PromptAnswer::Cancel;
    }
    return showMessage(kind, resolveCaption(caption), text);
}

} // namespace vellix
