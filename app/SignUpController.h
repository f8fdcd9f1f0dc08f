#pragma once

#include "common/Result.h"
#include "data/LoginStatements.h"

#include <QString>

#include <optional>

namespace vellix {

class Prompter;
namespace sql {
class HostSession;
} // namespace sql

// The boxes of the sign-up window.
enum class SignUpField {
    None,
    BusinessName,
    FirstName,
    LastName,
    Address,
    City,
    State,
    ZipCode,
    Phone,
    EMail,
    Password,
};

// What the person typed, as typed.
using SignUpForm = statements::NewAccount;

// A check that failed: its message and the box that gets the focus.
struct SignUpRefusal
{
    SignUpField field;
    QString message;
};

// The checks in the order the window shows them, then, box by box, control characters and the
// widths of the host's columns; nothing when the form may be written. A box holding only
// blanks counts as empty.
std::optional<SignUpRefusal> checkSignUp(const SignUpForm &form);

enum class SignUpResult {
    Refused, // a check failed; its message was shown
    SignedUp, // the account row was written and the restart notice shown
    HostFailed, // the host refused or could not be reached; its error was shown
};

struct SignUpOutcome
{
    SignUpResult result;
    SignUpField focus = SignUpField::None; // the box to focus after a refusal
};

// Writes the account of a form that passed its checks; the failure's text is the warning to
// show. Runs statements only, no prompt, so it can run on the host worker.
Result<> writeSignUp(
    const SignUpForm &form, const QString &externalIpAddress, sql::HostSession &master);

// Shows the answer of writeSignUp and says how the sign-up ended.
SignUpOutcome showSignUpWrite(const Result<> &written, Prompter &prompter);

// Checks the form and writes the account on the master catalog's session. The shipping address
// is the billing address, both address columns hold externalIpAddress, and the account starts
// active. Every message goes through prompter.
SignUpOutcome submitSignUp(const SignUpForm &form, const QString &externalIpAddress,
    sql::HostSession &master, Prompter &prompter);

} // namespace vellix
