#pragma once

#include "platform/ui/Prompter.h"

#include <QMessageBox>

namespace vellix {

/// How a prompt kind looks and which buttons may close it.
struct PromptStyle
{
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton; ///< Enter
    QMessageBox::StandardButton escapeButton; ///< Esc or closing the window
    const char *name; ///< for test failures and logs
};

/// The one place mapping a kind to its icon and buttons. A kind without a row gets a warning
/// box with OK and the name "unknown prompt kind".
const PromptStyle &promptStyle(PromptKind kind);

/// The standard button standing for an answer.
QMessageBox::StandardButton promptButton(PromptAnswer answer);
/// The answer a standard button stands for; Cancel for buttons no answer names.
PromptAnswer promptAnswer(QMessageBox::StandardButton button);
/// "OK", "Yes", "No", "Cancel".
const char *promptAnswerName(PromptAnswer answer);

/// True for kinds with more than one button: questions and text input.
bool promptNeedsAnswer(PromptKind kind);

/// True when a box of this kind has a button for the answer.
bool promptAccepts(PromptKind kind, PromptAnswer answer);

} // namespace vellix
