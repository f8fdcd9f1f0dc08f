#pragma once

#include <QString>
#include <optional>

namespace vellix {

/// The kinds of message box and question the client shows. Adding a kind means one entry here
/// and one row in promptStyle() (PromptStyle.cpp).
enum class PromptKind {
    Information, ///< information icon, OK
    Warning, ///< warning icon, OK
    YesNo, ///< question, Yes and No
    YesNoDefaultNo, ///< question, Yes and No, No the default (destructive questions)
    OkCancel, ///< question, OK and Cancel
    QuestionOk, ///< question icon, OK only
    TextInput, ///< one line of text, OK and Cancel
};

/// The button that closed a message box.
enum class PromptAnswer { Ok, Yes, No, Cancel };

/// Every message box and question of the client goes through a Prompter, so windows can be
/// tested with scripted answers. Texts separate lines with "\n". An empty caption stands for
/// the application's display name. Call from the GUI thread only.
class Prompter
{
public:
    virtual ~Prompter() = default;

    void information(const QString &text, const QString &caption = {});
    void warning(const QString &text, const QString &caption = {});
    /// True when the user answered Yes.
    [[nodiscard]] bool askYesNo(const QString &text, const QString &caption = {});
    /// The same with No as the default button, so Enter does not confirm a destructive step.
    [[nodiscard]] bool askYesNoDefaultNo(const QString &text, const QString &caption = {});
    /// True when the user answered OK.
    [[nodiscard]] bool askOkCancel(const QString &text, const QString &caption = {});
    /// The entered text, or no value when the user cancelled.
    [[nodiscard]] std::optional<QString> askText(
        const QString &prompt, const QString &initial = {}, const QString &caption = {});

    /// Shows a message box of any kind but TextInput and returns the button that closed it.
    [[nodiscard]] PromptAnswer ask(
        PromptKind kind, const QString &text, const QString &caption = {});

protected:
    /// `caption` is already resolved (never empty unless the application has no name).
    virtual PromptAnswer showMessage(PromptKind kind, const QString &caption, const QString &text)
        = 0;
    virtual std::optional<QString> showInput(
        const QString &caption, const QString &prompt, const QString &initial)
        = 0;
};

} // namespace vellix
