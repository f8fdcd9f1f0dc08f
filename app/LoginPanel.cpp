/*
 * Builds the login panel as a raised frame holding a title strip, two line edits with their
 * labels, a "Save User Name" box, Login and Cancel buttons and a hidden hint label, each placed by
 * hand at design coordinates scaled by a percent. Focus changes in the two boxes reach
 * eventFilter, which records the entered box in m_enteredBox and calls enterBox or leaveBox. Those
 * set the hint's text, ask the mainmenu rules for the hint's visibility and the panel's height,
 * and pass both to setLayoutState. hintHeight and fullHeight work from m_percent and the current
 * hint text, so applyScale stores the percent before anything measures.
 */
#include "app/LoginPanel.h"

#include "ui/DialogParts.h"
#include "ui/WindowLook.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vellix {

using mainmenu::LoginBox;
using ui::makeBold;
using ui::paintBackground;
using ui::scaleBy;
using ui::titleRed;

namespace {

// The strip's text at construction; setTitle falls back to it when given an empty text.
QString defaultLoginTitle()
{
    return u"System Login (User Name and Password are Case-Sensitive)"_s;
}

// The tip goes to both tool tip and status tip, so hovering the box also sends it to the main
// window's hint panel as a status-tip event.
QLineEdit *makeBox(
    QWidget *parent, const char *name, const QString &label, int maxLength, const QString &tip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(label);
    box->setMaxLength(maxLength);
    box->setToolTip(tip);
    box->setStatusTip(tip);
    // Only the central edition logs in with them; they appear at the first showing.
    box->hide();
    return box;
}

// The buddy lets the label's "&" mnemonic move the focus into its box.
QLabel *makeLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

LoginPanel::LoginPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"Panel1"_s);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    paintBackground(this, QColor(240, 240, 240), Qt::black);

    Label4 = new QLabel(defaultLoginTitle(), this);
    Label4->setObjectName(u"Label4"_s);
    Label4->setAlignment(Qt::AlignCenter);
    paintBackground(Label4, titleRed(), Qt::white);
    makeBold(Label4);

    ebUserName
        = makeBox(this, "ebUserName", u"User Name"_s, UserNameMaxLength, u"Enter User Name here"_s);
    mePassword
        = makeBox(this, "mePassword", u"Password"_s, PasswordMaxLength, u"Enter Password here"_s);
    // Masks the typed characters; password() still returns the plain text.
    mePassword->setEchoMode(QLineEdit::Password);
    UserNameLabel = makeLabel(this, u"&User Name"_s, ebUserName);
    PasswordLabel = makeLabel(this, u"&Password"_s, mePassword);

    cbSaveUserName = new QCheckBox(u"Save User Name"_s, this);
    cbSaveUserName->setObjectName(u"cbSaveUserName"_s);
    bLogin = new QPushButton(u"&Login"_s, this);
    bLogin->setObjectName(u"bLogin"_s);
    bLogin->setDefault(true);
    bLogin->setToolTip(u"Click to Login"_s);
    bLogin->setStatusTip(bLogin->toolTip());
    bCancel = new QPushButton(u"&Cancel"_s, this);
    bCancel->setObjectName(u"bCancel"_s);

    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setMargin(8);
    paintBackground(Label3, QColor(255, 255, 225), Qt::black);
    // Stays hidden until entering a box makes the layout rules show it.
    Label3->hide();

    connect(bLogin, &QPushButton::clicked, this, &LoginPanel::loginClicked);
    connect(bCancel, &QPushButton::clicked, this, &LoginPanel::cancelClicked);
    // A user's click only: ticking the box in code must not write the settings file.
    connect(cbSaveUserName, &QCheckBox::clicked, this, &LoginPanel::saveUserNameClicked);
    // Login is the panel's default button.
    connect(ebUserName, &QLineEdit::returnPressed, bLogin, &QPushButton::click);
    connect(mePassword, &QLineEdit::returnPressed, bLogin, &QPushButton::click);
    // Both boxes' focus events pass through eventFilter, which drives the hint and the panel's
    // height.
    ebUserName->installEventFilter(this);
    mePassword->installEventFilter(this);
    // Lays the panel out at design size, with the height of an empty hint.
    applyScale(100);
}

// With a scaled design hint height of 110 and a hint text needing 150, hintHeight gives 150 and
// the panel ends 40 pixels taller than its scaled design height.
void LoginPanel::applyScale(int percent)
{
    // Set first: hintHeight and fullHeight read it during the resize and placeHint below.
    m_percent = percent;
    auto place = [percent](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(scaleBy(x, percent), scaleBy(y, percent), scaleBy(width, percent),
            scaleBy(height, percent));
    };
    place(Label4, 2, 2, DesignWidth - 4, 24);
    place(UserNameLabel, 20, 40, 100, 22);
    place(ebUserName, 130, 40, 280, 22);
    place(PasswordLabel, 20, 70, 100, 22);
    place(mePassword, 130, 70, 280, 22);
    place(cbSaveUserName, 130, 98, 200, 20);
    place(bLogin, 130, 122, 95, 28);
    place(bCancel, 235, 122, 95, 28);
    resize(scaleBy(DesignWidth, percent), fullHeight());
    placeHint();
}

int LoginPanel::hintHeight() const
{
    // The password's hint runs to three paragraphs: with larger fonts it needs more than the
    // design height, and a cut hint hides its last advice.
    const int needed = Label3->text().isEmpty()
        ? 0
        : Label3->heightForWidth(scaleBy(DesignWidth, m_percent) - 2 * frameWidth());
    // An empty hint gives 0, so the scaled design height wins and the panel never shrinks below
    // its design size.
    return std::max(scaleBy(DesignHintHeight, m_percent), needed);
}

int LoginPanel::fullHeight() const
{
    // The scaled space above the hint (design 269 minus 110, so 159 design units for the fixed
    // controls) plus whatever height the hint now needs.
    return scaleBy(DesignHeight, m_percent) - scaleBy(DesignHintHeight, m_percent) + hintHeight();
}

// placeHint runs after the resize, so the hint is docked against the new height.
void LoginPanel::setLayoutState(bool hintVisible, int height)
{
    Label3->setVisible(hintVisible);
    resize(width(), height);
    placeHint();
}

void LoginPanel::setTitle(const QString &text)
{
    Label4->setText(text.isEmpty() ? defaultLoginTitle() : text);
}

QString LoginPanel::userName() const
{
    return ebUserName->text();
}

QString LoginPanel::password() const
{
    return mePassword->text();
}

void LoginPanel::setUserName(const QString &name)
{
    ebUserName->setText(name);
}

void LoginPanel::clearBoxes()
{
    ebUserName->clear();
    mePassword->clear();
}

// "Save User Name" is not in the list and stays usable while busy.
void LoginPanel::setBusy(bool busy)
{
    for (QWidget *control : {static_cast<QWidget *>(ebUserName), static_cast<QWidget *>(mePassword),
             static_cast<QWidget *>(bLogin), static_cast<QWidget *>(bCancel)})
        control->setEnabled(!busy);
}

void LoginPanel::clearPassword()
{
    mePassword->clear();
}

void LoginPanel::showBoxes()
{
    ebUserName->show();
    mePassword->show();
}

// The focus-in reaches eventFilter, so entering a box this way also brings up its hint.
void LoginPanel::focusBox(LoginBox box)
{
    (box == LoginBox::UserName ? ebUserName : mePassword)->setFocus(Qt::OtherFocusReason);
}

bool LoginPanel::saveUserNameTicked() const
{
    return cbSaveUserName->isChecked();
}

// setChecked does not emit clicked, so saveUserNameClicked is not emitted.
void LoginPanel::tickSaveUserName()
{
    cbSaveUserName->setChecked(true);
}

// Names of controls outside the panel give null, so a caller can try other parts of the window in
// turn.
QWidget *LoginPanel::control(MainControl which) const
{
    switch (which) {
    case MainControl::Panel1:
        // The const method hands out the panel itself, hence the cast.
        return const_cast<LoginPanel *>(this);
    case MainControl::Label4:
        return Label4;
    case MainControl::ebUserName:
        return ebUserName;
    case MainControl::mePassword:
        return mePassword;
    case MainControl::cbSaveUserName:
        return cbSaveUserName;
    case MainControl::bLogin:
        return bLogin;
    case MainControl::bCancel:
        return bCancel;
    case MainControl::Label3:
        return Label3;
    default:
        return nullptr;
    }
}

void LoginPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Keeps the hint docked whenever the panel changes size, including a resize made from outside.
    placeHint();
}

bool LoginPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ebUserName || watched == mePassword) {
        const LoginBox box = watched == ebUserName ? LoginBox::UserName : LoginBox::Password;
        // The m_enteredBox check stops a repeated focus-in (back from another window, where the
        // focus-out was ignored) from entering the box again.
        if (event->type() == QEvent::FocusIn && m_enteredBox != box) {
            m_enteredBox = box;
            enterBox(box);
        } else if (event->type() == QEvent::FocusOut && m_enteredBox == box) {
            // Switching to another window or opening a menu is not leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Tabbing from one box to the other leaves the first one here, then enters the second
            // on its focus-in.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_enteredBox.reset();
                leaveBox();
            }
        }
    }
    // Events are only observed, never consumed, so the boxes still get every one.
    return QFrame::eventFilter(watched, event);
}

void LoginPanel::enterBox(LoginBox box)
{
    // Read before the text changes, so the rules know whether a hint was already on screen.
    const bool hintShowing = !Label3->isHidden();
    // The text first: the panel's full height follows the hint it has to show.
    Label3->setText(mainmenu::loginBoxHint(box));
    const mainmenu::LoginPanelLayout layout
        = mainmenu::enterLoginBox(box, hintShowing, fullHeight(), hintHeight());
    setLayoutState(layout.hintVisible, layout.height);
}

void LoginPanel::leaveBox()
{
    // The heights are measured with the last box's hint text, which stays set.
    const mainmenu::LoginPanelLayout layout = mainmenu::leaveLoginBox(fullHeight(), hintHeight());
    setLayoutState(layout.hintVisible, layout.height);
}

void LoginPanel::placeHint()
{
    // Docked at the bottom inside the frame, whatever the panel's height.
    const int frame = frameWidth();
    // The label's bottom edge sits at the panel's height minus the frame width; its width is the
    // panel's inside width.
    Label3->setGeometry(frame, height() - frame - hintHeight(), width() - 2 * frame, hintHeight());
}

} // namespace vellix
