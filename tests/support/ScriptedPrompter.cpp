/*
 * Answers the program's prompts from a queue filled by the answer calls, recording every prompt
 * before it is answered. Each prompt takes the front of the queue, in order. Every mismatch goes
 * through fail(), which stores the message and throws; problems() joins the stored failures with
 * the answers never used, and both verifyDone() and the destructor check it, the destructor by
 * aborting.
 */
#include "tests/support/ScriptedPrompter.h"

#include "platform/ui/PromptStyle.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

QString describePrompt(PromptKind kind, const QString &text)
{
    // Gives the style's name, then the text in quotes, as in: <name> "Save changes?".
    return u"%1 \"%2\""_s.arg(QString::fromLatin1(promptStyle(kind).name), text);
}

} // namespace

QString ScriptedPrompter::describeAnswer(const Scripted &scripted)
{
    switch (scripted.type) {
    case Scripted::Type::Button:
        return QString::fromLatin1(promptAnswerName(scripted.answer));
    case Scripted::Type::Text:
        return u"text \"%1\""_s.arg(scripted.text);
    case Scripted::Type::CancelInput:
        return u"cancelled input"_s;
    }
    // Reached only when type holds a value outside the enum.
    return u"unknown answer"_s;
}

ScriptedPrompter::~ScriptedPrompter()
{
    // While an exception unwinds the test has already failed visibly.
    if (std::uncaught_exceptions() > 0)
        return;
    const QString problem = problems();
    if (problem.isEmpty())
        return;
    // A destructor must not throw, so it prints and aborts; calling verifyDone() or takeFailures()
    // and reset() before the end avoids this.
    std::fprintf(stderr, "ScriptedPrompter destroyed with unchecked problems:\n%s\n",
        problem.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

ScriptedPrompter &ScriptedPrompter::push(Scripted scripted)
{
    m_script.push_back(std::move(scripted));
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerYes()
{
    // The text field is used only by Text answers; showInput ignores answer, so answerText stores
    // Ok and answerCancelInput stores Cancel only to fill it.
    return push({Scripted::Type::Button, PromptAnswer::Yes, {}});
}

ScriptedPrompter &ScriptedPrompter::answerNo()
{
    return push({Scripted::Type::Button, PromptAnswer::No, {}});
}

ScriptedPrompter &ScriptedPrompter::answerOk()
{
    return push({Scripted::Type::Button, PromptAnswer::Ok, {}});
}

ScriptedPrompter &ScriptedPrompter::answerCancel()
{
    return push({Scripted::Type::Button, PromptAnswer::Cancel, {}});
}

ScriptedPrompter &ScriptedPrompter::answerText(const QString &text)
{
    return push({Scripted::Type::Text, PromptAnswer::Ok, text});
}

ScriptedPrompter &ScriptedPrompter::answerCancelInput()
{
    return push({Scripted::Type::CancelInput, PromptAnswer::Cancel, {}});
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const ShownPrompt &prompt : m_shown)
        result.append(prompt.text);
    return result;
}

void ScriptedPrompter::fail(const QString &message)
{
    m_failures.append(message);
    // The failure is stored before throwing, so it still counts when the caller catches the
    // exception.
    throw PromptScriptError(u"ScriptedPrompter: %1"_s.arg(message).toStdString());
}

QString ScriptedPrompter::problems() const
{
    QStringList lines = m_failures;
    for (const Scripted &scripted : m_script)
        lines.append(u"scripted answer never asked for: %1"_s.arg(describeAnswer(scripted)));
    return lines.join(QLatin1Char('\n'));
}

void ScriptedPrompter::verifyDone() const
{
    const QString problem = problems();
    if (!problem.isEmpty())
        throw PromptScriptError(u"ScriptedPrompter: %1"_s.arg(problem).toStdString());
}

QStringList ScriptedPrompter::takeFailures()
{
    // Leaves the failures empty; unused scripted answers still count in problems().
    return std::exchange(m_failures, {});
}

void ScriptedPrompter::reset()
{
    m_shown.clear();
    m_script.clear();
    m_failures.clear();
}

PromptAnswer ScriptedPrompter::showMessage(
    PromptKind kind, const QString &caption, const QString &text)
{
    // Recorded before any check, so shown() includes a prompt whose answer then failed.
    m_shown.append({kind, caption, text, {}});
    // A box with a single button needs no answer: it is acknowledged.
    if (!promptNeedsAnswer(kind))
        return promptAnswer(promptStyle(kind).defaultButton);
    if (m_script.empty())
        fail(u"no scripted answer for %1"_s.arg(describePrompt(kind, text)));
    const Scripted next = m_script.front();
    // Popped before it is checked, so a mismatched answer is used up and not reported again as
    // unused.
    m_script.pop_front();
    if (next.type != Scripted::Type::Button || !promptAccepts(kind, next.answer)) {
        fail(u"scripted answer %1 does not fit %2"_s.arg(
            describeAnswer(next), describePrompt(kind, text)));
    }
    return next.answer;
}

std::optional<QString> ScriptedPrompter::showInput(
    const QString &caption, const QString &prompt, const QString &initial)
{
    m_shown.append({PromptKind::TextInput, caption, prompt, initial});
    if (m_script.empty())
        fail(u"no scripted answer for %1"_s.arg(describePrompt(PromptKind::TextInput, prompt)));
    const Scripted next = m_script.front();
    m_script.pop_front();
    switch (next.type) {
    case Scripted::Type::Text:
        return next.text;
    case Scripted::Type::CancelInput:
        return std::nullopt;
    case Scripted::Type::Button:
        break;
    }
    // fail() never returns, so the function needs no return after it.
    fail(u"scripted answer %1 does not fit %2"_s.arg(
        describeAnswer(next), describePrompt(PromptKind::TextInput, prompt)));
}

} // namespace vellix
