/*
 * Maps each prompt kind to a fixed style (icon, button set, Enter and Esc buttons, name) and
 * converts between answers and standard buttons. The two predicates at the end derive their
 * results from that same table, so the table alone decides which kinds need an answer and which
 * answers a kind accepts.
 */
#include "platform/ui/PromptStyle.h"

namespace vellix {

const PromptStyle &promptStyle(PromptKind kind)
{
    using B = QMessageBox::StandardButton;
    // These are function-local statics, built once on first call, so the returned references stay
    // valid for the rest of the program.
    static const PromptStyle information {
        QMessageBox::Information, B::Ok, B::Ok, B::Ok, "information"};
    static const PromptStyle warning {QMessageBox::Warning, B::Ok, B::Ok, B::Ok, "warning"};
    static const PromptStyle yesNo {
        QMessageBox::Question, B::Yes | B::No, B::Yes, B::No, "Yes/No question"};
    static const PromptStyle yesNoDefaultNo {
        QMessageBox::Question, B::Yes | B::No, B::No, B::No, "Yes/No question, No default"};
    static const PromptStyle okCancel {
        QMessageBox::Question, B::Ok | B::Cancel, B::Ok, B::Cancel, "OK/Cancel question"};
    static const PromptStyle questionOk {
        QMessageBox::Question, B::Ok, B::Ok, B::Ok, "question, OK only"};
    static const PromptStyle textInput {
        QMessageBox::NoIcon, B::Ok | B::Cancel, B::Ok, B::Cancel, "text input"};
    static const PromptStyle unknown {
        QMessageBox::Warning, B::Ok, B::Ok, B::Ok, "unknown prompt kind"};

    // There is no default case: an enum value with no case here reaches the "unknown" row below.
    switch (kind) {
    case PromptKind::Information:
        return information;
    case PromptKind::Warning:
        return warning;
    case PromptKind::YesNo:
        return yesNo;
    case PromptKind::YesNoDefaultNo:
        return yesNoDefaultNo;
    case PromptKind::OkCancel:
        return okCancel;
    case PromptKind::QuestionOk:
        return questionOk;
    case PromptKind::TextInput:
        return textInput;
    }
    return unknown;
}

QMessageBox::StandardButton promptButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

PromptAnswer promptAnswer(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

const char *promptAnswerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return "OK";
    case PromptAnswer::Yes:
        return "Yes";
    case PromptAnswer::No:
        return "No";
    case PromptAnswer::Cancel:
        return "Cancel";
    }
    return "unknown answer";
}

bool promptNeedsAnswer(PromptKind kind)
{
    const PromptStyle &style = promptStyle(kind);
    // This compares the button set with the default button alone. Information is Ok against Ok,
    // giving false. YesNo is Yes|No against Yes, giving true. TextInput is Ok|Cancel against Ok,
    // giving true. The unknown row has only Ok, so it gives false.
    return style.buttons != QMessageBox::StandardButtons(style.defaultButton);
}

bool promptAccepts(PromptKind kind, PromptAnswer answer)
{
    // For example, OkCancel with No tests the No flag on Ok|Cancel and gives false. QuestionOk
    // with Ok gives true.
    return promptStyle(kind).buttons.testFlag(promptButton(answer));
}

} // namespace vellix
