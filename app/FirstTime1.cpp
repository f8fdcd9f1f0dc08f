/*
 * Builds and runs the modal first-run setup dialog for a FirstTimeSetup controller, which does the
 * checking and writing while the dialog only gathers the typed values and reacts. Save first calls
 * prepare on the typed form; if that stops, showOutcome focuses the refused box or closes.
 * Otherwise the host date, when a source exists, is fetched by a worker job and finishSave then
 * runs the controller's finish with the form and that date. m_saving, set by setBusy, disables the
 * dialog, shows the wait cursor and makes Save, Abort and closing do nothing until the outcome is
 * handled. The phone box is watched so that a number not fitting its pattern holds the focus.
 */
#include "app/FirstTime1.h"

#include "app/HelpPages.h"
#include "app/LocalTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

QLineEdit *makeBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    // The object name lets the box be found by name.
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TFirstTime::TFirstTime(LoginState &state, SettingsTables &tables, Prompter &prompter,
    HostDateSource hostDate, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_controller(state, tables, prompter, std::move(hostDate))
    , m_mainWindow(mainWindow)
{
    setObjectName(u"FirstTime"_s);
    setWindowTitle(texts::firstTimeCaption());
    setModal(true);
    help::setContext(this, help::Context::FirstRunSetup);

    dbMasterUser = makeBox(this, "dbMasterUser");
    dbMasterUser->setMaxLength(masterUserMaxLength());
    dbMasterPassword = makeBox(this, "dbMasterPassword");
    dbMasterPassword->setMaxLength(masterPasswordMaxLength());
    dbBusinessName = makeBox(this, "dbBusinessName");
    dbFirstName = makeBox(this, "dbFirstName");
    dbLastName = makeBox(this, "dbLastName");
    dbEMail = makeBox(this, "dbEMail");
    dbPhone = makeBox(this, "dbPhone");
    // Typing is held to what can still become a number of the pattern.
    applyPhoneMask(dbPhone);
    // Watched by eventFilter below for the focus-out rule.
    dbPhone->installEventFilter(this);

    wwDBRichEdit1 = new QTextEdit(this);
    wwDBRichEdit1->setObjectName(u"wwDBRichEdit1"_s);
    wwDBRichEdit1->setReadOnly(true);
    wwDBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wwDBRichEdit1->setFocusPolicy(Qt::NoFocus);
    wwDBRichEdit1->setPlainText(texts::firstTimeWelcome());

    bSave = new QPushButton(u"&Save"_s, this);
    bSave->setObjectName(u"bSave"_s);
    bAbort = new QPushButton(u"&Abort"_s, this);
    bAbort->setObjectName(u"bAbort"_s);
    // With neither button auto-default, Enter in a box presses neither Save nor Abort.
    bSave->setAutoDefault(false);
    bAbort->setAutoDefault(false);
    connect(bSave, &QPushButton::clicked, this, &TFirstTime::bSaveClick);
    connect(bAbort, &QPushButton::clicked, this, &TFirstTime::bAbortClick);

    auto *form = new QFormLayout;
    form->addRow(u"Master User Name"_s, dbMasterUser);
    form->addRow(u"Master User Password"_s, dbMasterPassword);
    form->addRow(u"Business Name"_s, dbBusinessName);
    form->addRow(u"First Name"_s, dbFirstName);
    form->addRow(u"Last Name"_s, dbLastName);
    form->addRow(u"EMail Address"_s, dbEMail);
    form->addRow(u"Phone #"_s, dbPhone);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bSave);
    buttons->addWidget(bAbort);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wwDBRichEdit1, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(560, 470);

    setTabOrder(dbMasterUser, dbMasterPassword);
    setTabOrder(dbMasterPassword, dbBusinessName);
    setTabOrder(dbBusinessName, dbFirstName);
    setTabOrder(dbFirstName, dbLastName);
    setTabOrder(dbLastName, dbEMail);
    setTabOrder(dbEMail, dbPhone);
    setTabOrder(dbPhone, bSave);
    setTabOrder(bSave, bAbort);

    // Called last, once every box it may fill already exists.
    m_controller.FormCreate();
}

TFirstTime::~TFirstTime()
{
    // Restores the wait cursor if the dialog is destroyed while still busy, so the override-cursor
    // stack stays balanced.
    setBusy(false);
}

QPoint TFirstTime::placement(const QSize &mainWindow, const QSize &dialog)
{
    // Main 800x600 and dialog 560x470 give (120, 65 - 10) = (120, 55); a larger dialog gives
    // negative offsets.
    return {(mainWindow.width() - dialog.width()) / 2,
        (mainWindow.height() - dialog.height()) / 2 - 10};
}

FirstTimeForm TFirstTime::form() const
{
    return {dbMasterUser->text(), dbMasterPassword->text(), dbBusinessName->text(),
        dbFirstName->text(), dbLastName->text(), dbEMail->text(), dbPhone->text()};
}

QLineEdit *TFirstTime::box(FirstTimeField field) const
{
    switch (field) {
    case FirstTimeField::MasterUser:
        return dbMasterUser;
    case FirstTimeField::MasterPassword:
        return dbMasterPassword;
    case FirstTimeField::BusinessName:
        return dbBusinessName;
    case FirstTimeField::FirstName:
        return dbFirstName;
    case FirstTimeField::LastName:
        return dbLastName;
    case FirstTimeField::EMail:
        return dbEMail;
    case FirstTimeField::Phone:
        return dbPhone;
    case FirstTimeField::None:
        break;
    }
    return nullptr;
}

void TFirstTime::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placed once, on the first show, when the frame size is known; later shows keep the position.
    if (m_firstShow) {
        m_firstShow = false;
        FormShow();
    }
}

void TFirstTime::FormShow()
{
    if (m_mainWindow) {
        const QRect main = m_mainWindow->frameGeometry();
        move(main.topLeft() + placement(main.size(), frameGeometry().size()));
    } else if (const QScreen *s = screen()) {
        move(s->availableGeometry().topLeft()
            + placement(s->availableGeometry().size(), frameGeometry().size()));
    }
    dbMasterUser->setFocus(Qt::OtherFocusReason);
}

void TFirstTime::bSaveClick()
{
    if (m_saving)
        return;
    const FirstTimeForm typed = form();
    // prepare returns an outcome only when Save must stop before any write.
    if (const auto stopped = m_controller.prepare(typed)) {
        showOutcome(*stopped);
        return;
    }
    const HostDateSource &hostDate = m_controller.hostDate();
    if (!hostDate) {
        // Without a date source the writes run at once, with no host date.
        finishSave(typed, std::nullopt);
        return;
    }
    if (!m_host)
        m_host = HostWorker::create(u"setup"_s);
    const bool started = m_host->start(
        this, [hostDate](HostJobContext &) { return hostDate(); },
        [this, typed](std::optional<QDateTime> hostNow) { finishSave(typed, hostNow); });
    if (started)
        setBusy(true);
}

void TFirstTime::finishSave(const FirstTimeForm &typed, std::optional<QDateTime> hostNow)
{
    // Disabled with the hourglass while the local writes run; undone on every way out.
    struct Idle
    {
        TFirstTime *dialog;
        ~Idle() { dialog->setBusy(false); }
    };
    FirstTimeOutcome outcome;
    {
        // Already busy when called from the worker's answer; setBusy ignores the repeat.
        setBusy(true);
        const Idle idle {this};
        // Idle's destructor re-enables the dialog even if finish throws.
        outcome = m_controller.finish(typed, hostNow);
    }
    // Shown after re-enabling, because focus cannot be given to a box of a disabled dialog.
    showOutcome(outcome);
}

void TFirstTime::setBusy(bool busy)
{
    // Without this check a repeated call would push or pop the override cursor a second time.
    if (busy == m_saving)
        return;
    m_saving = busy;
    setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFirstTime::showOutcome(const FirstTimeOutcome &outcome)
{
    switch (outcome.result) {
    case FirstTimeResult::Refused:
        // Focus None gives no box, so nothing is focused.
        if (QLineEdit *b = box(outcome.focus))
            b->setFocus(Qt::OtherFocusReason);
        return;
    case FirstTimeResult::Cancelled:
        done(QDialog::Rejected);
        return;
    case FirstTimeResult::Completed:
        done(QDialog::Accepted);
        return;
    case FirstTimeResult::DeleteFailed:
    // The dialog stays open so the typed values can be changed and saved again.
    case FirstTimeResult::Failed:
        return;
    }
}

void TFirstTime::bAbortClick()
{
    // Ignored while saving, so the controller never records an abort in the middle of the writes.
    if (m_saving)
        return;
    // The controller records the abort before the dialog closes as rejected.
    m_controller.bAbortClick();
    done(QDialog::Rejected);
}

void TFirstTime::reject()
{
    // Esc and the window manager's close both count as Abort.
    bAbortClick();
}

void TFirstTime::closeEvent(QCloseEvent *event)
{
    if (m_saving) {
        // Closing is refused while busy; it is allowed again once setBusy(false) runs.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TFirstTime::eventFilter(QObject *watched, QEvent *event)
{
    // A telephone number that does not fit its pattern cannot be left, except for Abort.
    if (watched == dbPhone && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only the user's own moves count; focus lost to a popup or another window is let go.
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        const bool fits = dbPhone->text().isEmpty() || phoneFitsMask(dbPhone->text());
        if (moved && !fits && !bAbort->hasFocus()) {
            // Deferred until the focus change has finished, and checked again then, so that a
            // click on Abort or closing the dialog is not undone.
            QTimer::singleShot(0, dbPhone, [this] {
                if (!bAbort->hasFocus() && isVisible())
                    dbPhone->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    // The event is passed on, so the phone box still loses focus for that moment.
    return QDialog::eventFilter(watched, event);
}

} // namespace vellix
