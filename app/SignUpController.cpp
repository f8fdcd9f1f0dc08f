#include "app/SignUpController.h"

#include "app/AccountTexts.h"
#include "common/TypedText.h"
#include "common/Utils.h"
#include "data/LoginStatements.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/Prompter.h"

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

namespace width = statements::width;

constexpr int kMinPasswordLength = 6;

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Each box the host holds in a column of fixed width, in the window's order. A control
// character is refused first: the host would refuse a NUL in its own words, and a tab or line
// break would shift the printed manifest's address lines.
std::optional<SignUpRefusal> unfit(const SignUpForm &form)
{
    struct Box
    {
        SignUpField field;
        const char *label;
        const QString &value;
        int width;
    };
    const Box boxes[] = {
        {SignUpField::BusinessName, "Business Name", form.businessName, width::BusinessName},
        {SignUpField::FirstName, "First Name", form.firstName, width::FirstName},
        {SignUpField::LastName, "Last Name", form.lastName, width::LastName},
        {SignUpField::Address, "Address", form.address, width::Address},
        {SignUpField::City, "City", form.city, width::City},
        {SignUpField::State, "State", form.state, width::State},
        {SignUpField::ZipCode, "Zip", form.zipCode, width::ZipCode},
        {SignUpField::Phone, "Phone", form.phone, width::Phone},
        {SignUpField::EMail, "EMail Address", form.email, width::EMail},
    };
    for (const Box &box : boxes) {
        if (HasControlCharacter(box.value))
            return SignUpRefusal {
                box.field, texts::controlCharacters(QString::fromLatin1(box.label))};
        if (box.value.size() > box.width)
            return SignUpRefusal {
                box.field, texts::tooLong(QString::fromLatin1(box.label), box.width)};
    }
    return std::nullopt;
}

// The host refused the row: an account with the e-mail, compared as the host compares it, is
// the one reason the user can act on.
QString refusalText(const sql::HostError &error, const QString &email, sql::HostSession &master)
{
    if (error.kind == sql::HostErrorKind::Constraint) {
        const auto found = master.exec(statements::customerByEmail(master.dialect(), email));
        if (found.ok() && !found.value.isEmpty())
            return texts::accountExists();
    }
    return error.message();
}

} // namespace

std::optional<SignUpRefusal> checkSignUp(const SignUpForm &form)
{
    if (blank(form.businessName))
        return SignUpRefusal {SignUpField::BusinessName, texts::invalidBusinessName()};
    if (blank(form.firstName))
        return SignUpRefusal {SignUpField::FirstName, texts::invalidFirstName()};
    if (blank(form.lastName))
        return SignUpRefusal {SignUpField::LastName, texts::invalidLastName()};
    if (blank(form.phone))
        return SignUpRefusal {SignUpField::Phone, texts::invalidPhone()};
    if (!IsValidEmail(form.email))
        return SignUpRefusal {SignUpField::EMail, texts::invalidEMail()};
    // The host login refuses shorter passwords, so an account with one could never log in; a
    // password of blanks counts as empty, as a required box of blanks does.
    if (form.password.trimmed().size() < kMinPasswordLength)
        return SignUpRefusal {SignUpField::Password, texts::passwordTooShort()};
    if (auto refusal = unfit(form))
        return refusal;
    if (HasControlCharacter(form.password))
        return SignUpRefusal {SignUpField::Password, texts::controlCharacters(u"Password"_s)};
    return std::nullopt;
}

Result<> writeSignUp(
    const SignUpForm &form, const QString &externalIpAddress, sql::HostSession &master)
{
    const auto written
        = master.execNonQuery(statements::signUpInsert(master.dialect(), form, externalIpAddress));
    if (!written.ok())
        return Result<>::failure(refusalText(written.error, form.email, master));
    if (written.value != 1) {
        return Result<>::failure(sql::HostError {
            sql::HostErrorKind::Statement, u"The host did not store the new account."_s, QString()}
                                     .message());
    }
    return Result<>::success();
}

SignUpOutcome showSignUpWrite(const Result<> &written, Prompter &prompter)
{
    if (!written.ok()) {
        prompter.warning(written.text);
        return SignUpOutcome {SignUpResult::HostFailed};
    }
    prompter.information(texts::signedUpNotice());
    return SignUpOutcome {SignUpResult::SignedUp};
}

SignUpOutcome submitSignUp(const SignUpForm &form, const QString &externalIpAddress,
    sql::HostSession &master, Prompter &prompter)
{
    if (const auto refusal = checkSignUp(form)) {
        prompter.information(refusal->message);
        return SignUpOutcome {SignUpResult::Refused, refusal->field};
    }
    return showSignUpWrite(writeSignUp(form, externalIpAddress, master), prompter);
}

} // namespace vellix
