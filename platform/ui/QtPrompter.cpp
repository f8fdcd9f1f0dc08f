/*
 * Runs real application-modal Qt dialogs for Prompter. Message kinds take their icon and buttons
 * from promptStyle, and text input uses a QInputDialog. Both kinds of dialog are parented through
 * boxParent.
 */
#include "platform/ui/QtPrompter.h"

#include "platform/ui/PromptStyle.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace vellix {

QtPrompter::QtPrompter(QWidget *parent)
    : m_parent(parent)
{ }

void QtPrompter::setParentWidget(QWidget *parent)
{
    m_parent = parent;
}

QWidget *QtPrompter::boxParent() const
{
    // m_parent is a QPointer, so it reads null once its widget is destroyed, and the active window
    // is used instead. That window may itself be null.
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

PromptAnswer QtPrompter::showMessage(PromptKind kind, const QString &caption, const QString &text)
{
    const PromptStyle &style = promptStyle(kind);
    QMessageBox box(style.icon, caption, text, style.buttons, boxParent());
    // Message texts are plain; an "<" in a file name must not turn the box into rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(style.defaultButton);
    box.setEscapeButton(style.escapeButton);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // With no clicked button, the box was closed without one, and the style's Esc button is
    // reported instead (Cancel for OkCancel, Ok for OK-only kinds).
    if (!clicked)
        return promptAnswer(style.escapeButton);
    return promptAnswer(box.standardButton(clicked));
}

std::optional<QString> QtPrompter::showInput(
    const QString &caption, const QString &prompt, const QString &initial)
{
    QInputDialog dialog(boxParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Reached only on Accepted, so an empty entry still returns a value (an empty string) rather
    // than no value.
    return dialog.textValue();
}

} // namespace vellix
