#pragma once

#include "platform/ui/Prompter.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <stdexcept>

namespace vellix {

// One prompt as a ScriptedPrompter saw it.
struct ShownPrompt
{
    PromptKind kind;
    QString caption;
    QString text; // the message, or the prompt of a text input
    QString initial; // text input only
    bool operator==(const ShownPrompt &) const = default;
};

// Thrown by ScriptedPrompter when a question has no fitting scripted answer, and by
// verifyDone() when the script was not played out.
class PromptScriptError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// A Prompter for tests: records every prompt in order and answers questions from a queue of
// answers scripted up front. A question without a scripted answer, or with an answer its box
// has no button for, throws PromptScriptError and is remembered as a failure, so a handler
// that swallows the exception still fails the test: verifyDone() throws, and the destructor
// aborts the process when failures or unused answers were never collected.
class ScriptedPrompter : public Prompter
{
public:
    ScriptedPrompter() = default;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;
    ~ScriptedPrompter() override;

    ScriptedPrompter &answerYes();
    ScriptedPrompter &answerNo();
    ScriptedPrompter &answerOk();
    ScriptedPrompter &answerCancel();
    ScriptedPrompter &answerText(const QString &text);
    ScriptedPrompter &answerCancelInput();

    const QList<ShownPrompt> &shown() const { return m_shown; }
    // The texts of all shown prompts, in order.
    QStringList texts() const;
    // Answers scripted but not asked for yet.
    int pendingAnswers() const { return int(m_script.size()); }

    // Throws PromptScriptError when a failure happened or scripted answers are left over.
    void verifyDone() const;
    // Returns the failures seen so far and forgets them (for tests of the failures themselves).
    QStringList takeFailures();
    // Forgets the shown prompts, the left-over answers and the failures.
    void reset();

protected:
    PromptAnswer showMessage(PromptKind kind, const QString &caption, const QString &text) override;
    std::optional<QString> showInput(
        const QString &caption, const QString &prompt, const QString &initial) override;

private:
    struct Scripted
    {
        enum class Type { Button, Text, CancelInput } type;
        PromptAnswer answer = PromptAnswer::Cancel;
        QString text;
    };

    static QString describeAnswer(const Scripted &scripted);
    ScriptedPrompter &push(Scripted scripted);
    [[noreturn]] void fail(const QString &message);
    QString problems() const;

    QList<ShownPrompt> m_shown;
    std::deque<Scripted> m_script;
    QStringList m_failures;
};

} // namespace vellix
