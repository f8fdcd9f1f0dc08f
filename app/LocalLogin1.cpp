/*
 * Builds the local login dialog's widgets and passes each button press to the LocalLogin
 * controller, turning the step it returns into what the dialog shows or whether it closes. The
 * first panel takes the user name and password; a successful Login fills the second panel, hidden
 * until then, with the user's database folders. Continue closes the dialog accepted only when the
 * controller makes the chosen folder active. Closing by Cancel, Esc, the window's close, a failed
 * login or Continue all pass through done(), which has the controller close the settings tables
 * first.
 */
#include "app/LocalLogin1.h"

#include "app/HelpPages.h"
#include "app/LocalTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// A red strip with a white bold centred title; it fills its own background so the colour shows
// behind the text and its padding.
QLabel *titleStrip(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(
        u"background-color: #c00000; color: white; font-weight: bold; padding: 3px;"_s);
    return label;
}

// A styled frame that paints its own background, one per step of the login, so the two steps read
// as separate blocks.
QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

// The customize hint with only the title hint gives a title bar without the usual system buttons,
// so leaving goes through Cancel or Esc.
TLocalLogin::TLocalLogin(
    LoginState &state, SettingsTables &tables, Prompter &prompter, Tdm2 *dm2, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_controller(state, tables, prompter, dm2)
    , m_mainWindow(mainWindow)
{
    setObjectName(u"LocalLogin"_s);
    setWindowTitle(texts::localLoginCaption());
    setModal(true);
    help::setContext(this, help::Context::LocalLogin);

    Panel1 = panel("Panel1", this);
    Label5 = titleStrip(u"Local User Login"_s, "Label5", Panel1);
    dbUser = new QLineEdit(Panel1);
    dbUser->setObjectName(u"dbUser"_s);
    dbPassword = new QLineEdit(Panel1);
    dbPassword->setObjectName(u"dbPassword"_s);
    dbPassword->setEchoMode(QLineEdit::Password);
    bLogin1 = new QPushButton(u"Login"_s, Panel1);
    bLogin1->setObjectName(u"bLogin1"_s);
    bLogin1->setToolTip(u"Login to Local Useage"_s);
    // Enter in either box presses Login; Cancel and Continue have auto-default off so taking focus
    // never makes them the Enter button.
    bLogin1->setDefault(true);
    Button1 = new QPushButton(u"Cancel"_s, Panel1);
    Button1->setObjectName(u"Button1"_s);
    Button1->setToolTip(u"Exit Vellix!"_s);
    Button1->setAutoDefault(false);

    auto *form1 = new QFormLayout;
    form1->addRow(u"User Name:"_s, dbUser);
    form1->addRow(u"Password:"_s, dbPassword);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addStretch();
    buttons1->addWidget(bLogin1);
    buttons1->addWidget(Button1);
    auto *layout1 = new QVBoxLayout(Panel1);
    layout1->addWidget(Label5);
    layout1->addLayout(form1);
    layout1->addLayout(buttons1);

    Panel2 = panel("Panel2", this);
    Label4 = titleStrip(u"Select Database"_s, "Label4", Panel2);
    cbDbAccess = new QComboBox(Panel2);
    cbDbAccess->setObjectName(u"cbDbAccess"_s);
    // At most 8 rows drop down, and the box is wide enough for about 40 characters so long folder
    // paths stay readable.
    cbDbAccess->setMaxVisibleItems(8);
    cbDbAccess->setEditable(false);
    cbDbAccess->setMinimumContentsLength(40);
    bContinue = new QPushButton(u"Continue"_s, Panel2);
    bContinue->setObjectName(u"bContinue"_s);
    bContinue->setAutoDefault(false);
    auto *form2 = new QFormLayout;
    form2->addRow(u"Database:"_s, cbDbAccess);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch();
    buttons2->addWidget(bContinue);
    auto *layout2 = new QVBoxLayout(Panel2);
    layout2->addWidget(Label4);
    layout2->addLayout(form2);
    layout2->addLayout(buttons2);
    // The database step stays hidden until a login succeeds.
    Panel2->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    // A fixed-size layout makes the dialog follow its contents, so it grows when the second panel
    // appears and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bLogin1, &QPushButton::clicked, this, &TLocalLogin::bLogin1Click);
    connect(bContinue, &QPushButton::clicked, this, &TLocalLogin::bContinueClick);
    connect(Button1, &QPushButton::clicked, this, &TLocalLogin::Button1Click);
}

// Only the first showing is centred; a later show keeps wherever the dialog is.
void TLocalLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // Centres on the main window's frame, or on the screen's free area without one. Example: outer
    // 0,0 1000×800 and own 400×200 move the dialog to (300, 300).
    const QRect outer = m_mainWindow ? m_mainWindow->frameGeometry()
        : screen()                   ? screen()->availableGeometry()
                                     : QRect();
    if (outer.isValid()) {
        const QSize own = frameGeometry().size();
        move(outer.left() + (outer.width() - own.width()) / 2,
            outer.top() + (outer.height() - own.height()) / 2);
    }
    dbUser->setFocus(Qt::OtherFocusReason);
}

void TLocalLogin::bLogin1Click()
{
    // The combo's rows must stay in the order of databases(), since Continue passes the row index
    // straight to the controller; native separators change only how each path is shown.
    switch (m_controller.bLogin1Click(dbUser->text(), dbPassword->text())) {
    case LocalLoginStep::Succeeded: {
        cbDbAccess->clear();
        for (const QString &folder : m_controller.databases())
            cbDbAccess->addItem(QDir::toNativeSeparators(folder));
        // An empty list leaves no row chosen and Continue disabled.
        cbDbAccess->setCurrentIndex(cbDbAccess->count() > 0 ? 0 : -1);
        bContinue->setEnabled(cbDbAccess->count() > 0);
        Panel2->show();
        cbDbAccess->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failed login ends the run; Error and Refused leave the dialog open with what was typed.
    case LocalLoginStep::Failed:
        done(QDialog::Rejected);
        return;
    case LocalLoginStep::Error:
    case LocalLoginStep::Refused:
        return;
    }
}

void TLocalLogin::bContinueClick()
{
    // Any other outcome leaves the dialog open so another database can be chosen.
    if (m_controller.bContinueClick(cbDbAccess->currentIndex()) == LocalContinueStep::Done)
        done(QDialog::Accepted);
}

void TLocalLogin::Button1Click()
{
    // The controller clears LocalLoginOk and shows the farewell message before the dialog closes
    // rejected.
    m_controller.Button1Click();
    done(QDialog::Rejected);
}

void TLocalLogin::reject()
{
    // Esc and the window manager's close count as Cancel.
    Button1Click();
}

// Every closing path ends here, so the tables are closed however the dialog ends.
void TLocalLogin::done(int result)
{
    m_controller.FormClose();
    QDialog::done(result);
}

} // namespace vellix
