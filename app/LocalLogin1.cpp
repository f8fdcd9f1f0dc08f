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

namespace vellix {

namespace {

QLabel *titleStrip(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral(
        "background-color: #c00000; color: white; font-weight: bold; padding: 3px;"));
    return label;
}

QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

TLocalLogin::TLocalLogin(
    LoginState &state, SettingsTables &tables, Prompter &prompter, Tdm2 *dm2, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_controller(state, tables, prompter, dm2)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("LocalLogin"));
    setWindowTitle(texts::localLoginCaption());
    setModal(true);
    help::setContext(this, help::Context::LocalLogin);

    Panel1 = panel("Panel1", this);
    Label5 = titleStrip(QStringLiteral("Local User Login"), "Label5", Panel1);
    dbUser = new QLineEdit(Panel1);
    dbUser->setObjectName(QStringLiteral("dbUser"));
    dbPassword = new QLineEdit(Panel1);
    dbPassword->setObjectName(QStringLiteral("dbPassword"));
    dbPassword->setEchoMode(QLineEdit::Password);
    bLogin1 = new QPushButton(QStringLiteral("Login"), Panel1);
    bLogin1->setObjectName(QStringLiteral("bLogin1"));
    bLogin1->setToolTip(QStringLiteral("Login to Local Useage"));
    bLogin1->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Exit Vellix!"));
    Button1->setAutoDefault(false);

    auto *form1 = new QFormLayout;
    form1->addRow(QStringLiteral("User Name:"), dbUser);
    form1->addRow(QStringLiteral("Password:"), dbPassword);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addStretch();
    buttons1->addWidget(bLogin1);
    buttons1->addWidget(Button1);
    auto *layout1 = new QVBoxLayout(Panel1);
    layout1->addWidget(Label5);
    layout1->addLayout(form1);
    layout1->addLayout(buttons1);

    Panel2 = panel("Panel2", this);
    Label4 = titleStrip(QStringLiteral("Select Database"), "Label4", Panel2);
    cbDbAccess = new QComboBox(Panel2);
    cbDbAccess->setObjectName(QStringLiteral("cbDbAccess"));
    cbDbAccess->setMaxVisibleItems(8);
    cbDbAccess->setEditable(false);
    cbDbAccess->setMinimumContentsLength(40);
    bContinue = new QPushButton(QStringLiteral("Continue"), Panel2);
    bContinue->setObjectName(QStringLiteral("bContinue"));
    bContinue->setAutoDefault(false);
    auto *form2 = new QFormLayout;
    form2->addRow(QStringLiteral("Database:"), cbDbAccess);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch();
    buttons2->addWidget(bContinue);
    auto *layout2 = new QVBoxLayout(Panel2);
    layout2->addWidget(Label4);
    layout2->addLayout(form2);
    layout2->addLayout(buttons2);
    Panel2->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bLogin1, &QPushButton::clicked, this, &TLocalLogin::bLogin1Click);
    connect(bContinue, &QPushButton::clicked, this, &TLocalLogin::bContinueClick);
    connect(Button1, &QPushButton::clicked, this, &TLocalLogin::Button1Click);
}

void TLocalLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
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
    switch (m_controller.bLogin1Click(dbUser->text(), dbPassword->text())) {
    case LocalLoginStep::Succeeded: {
        cbDbAccess->clear();
        for (const QString &folder : m_controller.databases())
            cbDbAccess->addItem(QDir::toNativeSeparators(folder));
        cbDbAccess->setCurrentIndex(cbDbAccess->count() > 0 ? 0 : -1);
        bContinue->setEnabled(cbDbAccess->count() > 0);
        Panel2->show();
        cbDbAccess->setFocus(Qt::OtherFocusReason);
        return;
    }
    case LocalLoginStep::Failed:
        done(QDialog::Rejected);
        return;
    case LocalLoginStep::Error:
        return;
    }
}

void TLocalLogin::bContinueClick()
{
    if (m_controller.bContinueClick(cbDbAccess->currentIndex()) == LocalContinueStep::Done)
        done(QDialog::Accepted);
}

void TLocalLogin::Button1Click()
{
    m_controller.Button1Click();
    done(QDialog::Rejected);
}

void TLocalLogin::reject()
{
    // Esc and the window manager's close count as Cancel.
    Button1Click();
}

void TLocalLogin::done(int result)
{
    m_controller.FormClose();
    QDialog::done(result);
}

} // namespace vellix
