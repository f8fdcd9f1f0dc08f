/*
 * Builds and runs the service-agreement dialog: a white header, the agreement text, the accept and
 * decline boxes, and the Continue and Exit buttons. Clicks on the boxes go to an AgreementChoice.
 * showChoice then copies that choice back onto both boxes and the Continue button, so the widgets
 * only display the choice's state. The result starts as Declined and becomes Accepted only through
 * Continue. Exit, Escape and every other rejection go through Button2Click, which shows the
 * declined notice and then closes.
 */
#include "app/ShowLicense1.h"

#include "app/AccountTexts.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

TShowLicense::Result TShowLicense::run(QWidget *parent, Prompter &prompter)
{
    TShowLicense dialog(prompter, parent);
    // exec blocks until Continue or Exit closes the dialog, and the result is read from the dialog
    // while it is still in scope.
    dialog.exec();
    return dialog.agreementResult();
}

TShowLicense::TShowLicense(Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(u"ShowLicense"_s);
    setWindowTitle(texts::agreementTitle());
    // A title without buttons: the dialog is left only through Continue or Exit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    headerPalette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(headerPalette);
    auto *title = new QLabel(texts::agreementTitle(), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *intro = new QLabel(texts::agreementIntro(), header);
    auto *picture = new QLabel(header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto *headerText = new QVBoxLayout;
    headerText->addWidget(title);
    headerText->addWidget(intro);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addLayout(headerText, 1);
    headerLayout->addWidget(picture);

    AgreementText = new QTextBrowser(this);
    AgreementText->setObjectName(u"AgreementText"_s);
    AgreementText->setReadOnly(true);
    // With link opening off, clicking a link in the agreement does not replace the shown text.
    AgreementText->setOpenLinks(false);
    AgreementText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AgreementText->setHtml(agreementHtml());

    CheckBox1 = new QCheckBox(texts::agreementAccept(), this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox2 = new QCheckBox(texts::agreementDecline(), this);
    CheckBox2->setObjectName(u"CheckBox2"_s);
    Button1 = new QPushButton(texts::agreementContinue(), this);
    Button1->setObjectName(u"Button1"_s);
    // Neither button becomes the default, so Enter does not press Continue or Exit.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(texts::agreementExit(), this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setAutoDefault(false);

    auto *boxes = new QVBoxLayout;
    boxes->addWidget(CheckBox1);
    boxes->addWidget(CheckBox2);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(boxes, 1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(AgreementText, 1);
    body->addLayout(bottom);
    layout->addLayout(body, 1);

    connect(CheckBox1, &QCheckBox::clicked, this, &TShowLicense::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TShowLicense::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &TShowLicense::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TShowLicense::Button2Click);

    // Sets the boxes and Continue's enabled state from the choice before any click.
    showChoice();
    setFixedSize(560, 440);
}

void TShowLicense::showChoice()
{
    // The boxes show m_choice, not the raw click, so the choice can undo a click it does not
    // allow. The blockers keep these setChecked calls from emitting the boxes' signals.
    const QSignalBlocker block1(CheckBox1);
    const QSignalBlocker block2(CheckBox2);
    CheckBox1->setChecked(m_choice.accepted());
    CheckBox2->setChecked(m_choice.declined());
    Button1->setEnabled(m_choice.continueEnabled());
}

void TShowLicense::CheckBox1Click(bool checked)
{
    m_choice.acceptClicked(checked);
    showChoice();
}

void TShowLicense::CheckBox2Click(bool checked)
{
    m_choice.declineClicked(checked);
    showChoice();
}

void TShowLicense::Button1Click()
{
    // Ignores a click that comes while the choice does not allow Continue, so the result stays
    // Declined.
    if (!m_choice.continueEnabled())
        return;
    m_result = Result::Accepted;
    accept();
}

void TShowLicense::Button2Click()
{
    // The notice and the close happen only once, however often Exit or reject fires.
    if (m_declining)
        return;
    m_declining = true;
    m_result = Result::Declined;
    m_prompter.information(texts::agreementDeclinedText(), texts::agreementDeclinedCaption());
    // Calls the base reject, not the override, so closing does not loop back into Button2Click.
    QDialog::reject();
}

void TShowLicense::reject()
{
    Button2Click();
}

void TShowLicense::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on its own screen, or on the primary screen if it has none yet. The move
    // comes after showing so that frameGeometry includes the title bar. Example: an area of
    // 1920x1040 and a frame of 576x480 give the position 672, 280.
    if (const QScreen *screen
        = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.left() + (desktop.width() - frameGeometry().width()) / 2,
            desktop.top() + (desktop.height() - frameGeometry().height()) / 2);
    }
}

} // namespace vellix
