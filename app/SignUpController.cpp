#include "app/SignUpController.h"

#include "app/AccountTexts.h"
#include "common/Utils.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/Prompter.h"

namespace vellix {

namespace {

constexpr int kMinPasswordLength = 6;

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// An empty box is written as empty text, never as NULL.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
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
    // The host login refuses shorter passwords, so an account with one could never log in.
    if (form.password.size() < kMinPasswordLength)
        return SignUpRefusal {SignUpField::Password, texts::passwordTooShort()};
    return std::nullopt;
}

QString signUpInsertSql(const sql::SqlDialect &dialect)
{
    return QStringLiteral(
        "INSERT INTO Customer(BusinessName,Login,FirstName,LastName,BillingAddress,"
        "BillingCity,BillingState,BillingZip,UseBillingAddress,ShippingAddress,"
        "ShippingCity,ShippingState,ShippingZip,Phone,EMail,DateCreated,SignUpIpAddress,"
        "IpAddress,Active) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,%1,?,?,?)")
        .arg(dialect.serverTime());
}

SignUpOutcome submitSignUp(const SignUpForm &form, const QString &externalIpAddress,
    sql::HostSession &master, Prompter &prompter)
{
    if (const auto refusal = checkSignUp(form)) {
        prompter.information(refusal->message);
        return SignUpOutcome {SignUpResult::Refused, refusal->field};
    }

    const sql::SqlDialect &dialect = master.dialect();
    const QVariantList values {text(form.businessName), text(form.password), text(form.firstName),
        text(form.lastName), text(form.address), text(form.city), text(form.state),
        text(form.zipCode), dialect.boolValue(true), text(form.address), text(form.city),
        text(form.state), text(form.zipCode), text(form.phone), text(form.email),
        text(externalIpAddress), text(externalIpAddress), dialect.boolValue(true)};
    const auto written = master.execNonQuery(signUpInsertSql(dialect), values);
    if (!written.ok()) {
        prompter.warning(written.error.message());
        return SignUpOutcome {SignUpResult::HostFailed};
    }
    if (written.value != 1) {
        prompter.warning(sql::HostError {sql::HostErrorKind::Statement,
            QStringLiteral("The host did not store the new account."), QString()}
                             .message());
        return SignUpOutcome {SignUpResult::HostFailed};
    }
    prompter.information(texts::signedUpNotice());
    return SignUpOutcome {SignUpResult::SignedUp};
}

} // namespace vellix
