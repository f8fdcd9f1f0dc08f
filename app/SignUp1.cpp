/*
 * Builds the sign-up window from a table of box specs and writes the new account on a host worker
 * of its own. The constructor makes one labelled line edit per kBoxes row and stores it in the
 * matching member through a pointer to member. The same table therefore drives the layout, the
 * length limits, the required colour and the lookup by field. Submit checks the form with
 * checkSignUp, then starts the write on m_host; written shows the answer and, on success, emits
 * signedUp. While a write runs, Submit, Cancel and closing are all refused, and closeEvent emits
 * closed only once.
 */
#include "app/SignUp1.h"

#include "app/AccountTexts.h"
#include "app/PhoneMask.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/Prompter.h"
#include "ui/MdiChild.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

namespace width = statements::width;

// The colour that marks required boxes and the legend.
const QColor kRequiredColour(255, 130, 130); // 8553215 as a Windows colour value

// One row of kBoxes. It gives the member it fills, the field used for focus lookup, the object
// name and label, whether the box gets the required colour, the length limit and an optional
// tooltip.
struct BoxSpec
{
    QLineEdit *TSignUp::*member;
    SignUpField field;
    const char *name;
    const char *label;
    bool required;
    int maxLength; // the host column's width
    const char *hint;
};

// Row order is the grid's top-to-bottom order. The password's limit is a fixed 100, not a
// statements::width value; checkSignUp measures the password only against its minimum length.
constexpr BoxSpec kBoxes[] = {
    {&TSignUp::dbBusinessName, SignUpField::BusinessName, "dbBusinessName", "Business Name", true,
        width::BusinessName, "Enter n/a if none"},
    {&TSignUp::dbFirstName, SignUpField::FirstName, "dbFirstName", "First Name", true,
        width::FirstName, nullptr},
    {&TSignUp::dbLastName, SignUpField::LastName, "dbLastName", "Last Name", true, width::LastName,
        nullptr},
    {&TSignUp::dbAddress, SignUpField::Address, "dbAddress", "Address", false, width::Address,
        nullptr},
    {&TSignUp::dbCity, SignUpField::City, "dbCity", "City", false, width::City, nullptr},
    {&TSignUp::dbState, SignUpField::State, "dbState", "State", false, width::State, nullptr},
    {&TSignUp::dbZipCode, SignUpField::ZipCode, "dbZipCode", "Zip", false, width::ZipCode, nullptr},
    {&TSignUp::dbPhone, SignUpField::Phone, "dbPhone", "Phone", true, width::Phone, nullptr},
    {&TSignUp::dbEMail, SignUpField::EMail, "dbEMail", "EMail Address", true, width::EMail,
        "Must be a valid EMail Address"},
    {&TSignUp::dbPassword, SignUpField::Password, "dbPassword", "Password", true, 100,
        "Passwords Require Six or More Characters and is case sensitive"},
};

} // namespace

TSignUp::TSignUp(
    sql::HostSession &master, const LoginState &state, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_catalog(master.catalog())
    , m_state(state)
    , m_prompter(prompter)
    , m_host(HostWorker::create(u"signup"_s, master.server()))
{
    setObjectName(u"SignUp"_s);
    setWindowTitle(texts::signUpCaption());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Panel1);
    for (const BoxSpec &spec : kBoxes) {
        auto *edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(spec.name));
        edit->setMaxLength(spec.maxLength);
        if (spec.hint)
            edit->setToolTip(QString::fromLatin1(spec.hint));
        if (spec.required) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, kRequiredColour);
            palette.setColor(QPalette::Text, Qt::black);
            edit->setPalette(palette);
        }
        auto *label = new QLabel(QString::fromLatin1(spec.label), Panel1);
        label->setBuddy(edit);
        // Each spec goes on the row after the last used one, so the grid follows the table's
        // order.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        // Fills the member named by the spec, so dbPhone is set before applyPhoneMask below uses
        // it.
        this->*spec.member = edit;
    }
    // The first-run setup's mask; a number that does not fit may still be left.
    applyPhoneMask(dbPhone);

    Label10 = new QLabel(texts::requiredLegend(), Panel1);
    Label10->setObjectName(u"Label10"_s);
    QFont bold = Label10->font();
    bold.setBold(true);
    Label10->setFont(bold);
    QPalette legend = Label10->palette();
    legend.setColor(QPalette::WindowText, kRequiredColour);
    Label10->setPalette(legend);
    grid->addWidget(Label10, grid->rowCount(), 1);

    bSubmit = new QPushButton(u"&Submit"_s, Panel1);
    bSubmit->setObjectName(u"bSubmit"_s);
    bCancel = new QPushButton(u"&Cancel"_s, Panel1);
    bCancel->setObjectName(u"bCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bSubmit);
    buttons->addWidget(bCancel);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    grid->setColumnMinimumWidth(1, 320);

    // The panel stays centred at the top whatever the window's size.
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(Panel1);
    centre->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(20);
    layout->addLayout(centre);
    layout->addStretch(1);

    connect(bSubmit, &QPushButton::clicked, this, &TSignUp::bSubmitClick);
    connect(bCancel, &QPushButton::clicked, this, &TSignUp::bCancelClick);
}

void TSignUp::setLogin(const QString &userName, const QString &password)
{
    dbEMail->setText(userName);
    dbPassword->setText(password);
}

SignUpForm TSignUp::form() const
{
    return SignUpForm {dbBusinessName->text(), dbFirstName->text(), dbLastName->text(),
        dbAddress->text(), dbCity->text(), dbState->text(), dbZipCode->text(), dbPhone->text(),
        dbEMail->text(), dbPassword->text()};
}

QLineEdit *TSignUp::box(SignUpField field) const
{
    for (const BoxSpec &spec : kBoxes) {
        if (spec.field == field)
            return this->*spec.member;
    }
    return nullptr;
}

void TSignUp::bSubmitClick()
{
    // m_signedUp blocks a second account once one is written, and m_busy blocks a second write
    // while one runs.
    if (m_busy || m_signedUp)
        return;
    const SignUpForm typed = form();
    // On a refusal the message is shown and its box gets the focus; nothing is sent to the host.
    if (const auto refusal = checkSignUp(typed)) {
        m_prompter.information(refusal->message);
        if (QLineEdit *edit = box(refusal->field))
            edit->setFocus();
        return;
    }
    // The job lambda captures the form, the address and the catalog by value, so while it runs it
    // reads no widget or member. Only the answer callback touches this.
    const bool started = m_host->start(
        this,
        [typed, ip = m_state.ExternalIpAddress, catalog = m_catalog](
            HostJobContext &job) { return writeSignUp(typed, ip, job.session(catalog)); },
        [this](const Result<> &answer) { written(answer); });
    // If the worker did not start, the window stays idle and Submit can be pressed again.
    if (started)
        setBusy(true);
}

void TSignUp::written(const Result<> &answer)
{
    // Still busy while the message shows, so the window cannot close under it.
    const SignUpOutcome outcome = showSignUpWrite(answer, m_prompter);
    setBusy(false);
    if (outcome.result == SignUpResult::SignedUp) {
        m_signedUp = true;
        // A window that signed up must report closed(false), so any earlier cancel mark is
        // cleared.
        m_cancelled = false;
        emit signedUp();
    }
}

void TSignUp::setBusy(bool busy)
{
    m_busy = busy;
    bSubmit->setEnabled(!busy);
    bCancel->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TSignUp::bCancelClick()
{
    if (m_busy)
        return;
    m_cancelled = true;
    // closeMdiChild leads to closeEvent, which emits closed(true) because no account was written.
    ui::closeMdiChild(this);
}

void TSignUp::closeEvent(QCloseEvent *event)
{
    // Refusing the close while busy keeps this alive until written, the answer callback, has run.
    if (m_busy) {
        event->ignore();
        return;
    }
    // Leaving without an account brings the login back, whichever way the window was closed.
    if (!m_signedUp)
        m_cancelled = true;
    event->accept();
    // closed fires only once, even if closeEvent runs again.
    if (!m_closeSignalled) {
        m_closeSignalled = true;
        emit closed(m_cancelled);
    }
}

} // namespace vellix
