// The main window's login panel as a user meets it: through the accessibility bus, its hint
// beside the controls, its boxes' limits, and the sign-up window it gives way to.

#include "app/MainMenu1.h"
#include "app/PhoneMask.h"
#include "app/SignUp1.h"
#include "tests/app/MainMenuGuiTest.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::mainmenu;
using vellix::test::MainMenuGui;

namespace {

// Every accessible object below node, as a screen reader walks them.
void walk(QAccessibleInterface *node, QList<QAccessibleInterface *> &all, int depth = 0)
{
    // The depth cap of 30 stops the walk on a tree that nests too deep or loops back on itself;
    // null children are skipped.
    if (!node || depth > 30)
        return;
    // Each node is added before its children, so the list runs depth-first from the window down.
    all << node;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), all, depth + 1);
}

// Returns the first node whose role and exact accessible name both match, or null; the name
// compare is case-sensitive.
QAccessibleInterface *findAccessible(
    const QList<QAccessibleInterface *> &all, QAccessible::Role role, const QString &name)
{
    for (QAccessibleInterface *node : all) {
        if (node->role() == role && node->text(QAccessible::Name) == name)
            return node;
    }
    return nullptr;
}

class LoginPanelGui : public MainMenuGui
{
};

} // namespace

// Each wanted control must be found by role and name, belong to the login panel rather than
// another part of the window, and not be reported invisible; the password edit must also carry the
// passwordEdit state.
TEST_F(LoginPanelGui, ControlsAreReachableThroughTheAccessibilityBus)
{
    prepare();
    start();
    QList<QAccessibleInterface *> all;
    walk(QAccessible::queryAccessibleInterface(window.get()), all);

    using R = QAccessible::Role;
    const struct
    {
        R role;
        const char *name;
    } wanted[] = {
        {R::StaticText, "System Login (User Name and Password are Case-Sensitive)"},
        {R::EditableText, "User Name"},
        {R::EditableText, "Password"},
        {R::CheckBox, "Save User Name"},
        {R::Button, "Login"},
        {R::Button, "Cancel"},
    };
    for (const auto &w : wanted) {
        QAccessibleInterface *found = findAccessible(all, w.role, QString::fromLatin1(w.name));
        ASSERT_NE(found, nullptr) << w.name;
        // An accessible object need not be a widget, so the cast is checked before isAncestorOf
        // uses it.
        auto *widget = qobject_cast<QWidget *>(found->object());
        ASSERT_NE(widget, nullptr) << w.name;
        EXPECT_TRUE(loginPanel()->isAncestorOf(widget)) << w.name;
        EXPECT_FALSE(found->state().invisible) << w.name;
    }
    QAccessibleInterface *password = findAccessible(all, QAccessible::EditableText, u"Password"_s);
    EXPECT_TRUE(password->state().passwordEdit);
}

TEST_F(LoginPanelGui, TheHintNeverCoversAControlAndShowsAllItsText)
{
    prepare();
    start();
    ASSERT_EQ(QApplication::focusWidget(), userBox());
    ASSERT_TRUE(hint()->isVisible());
    expectHintClear("user name box at the start");

    passwordBox()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(hint()->isVisible());
    expectHintClear("password box");

    // The user-name box takes the focus while the password box's hint still shows: the window
    // lost the focus from the password box and gets it back in the user-name box.
    auto *other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    QApplication::setActiveWindow(other);
    userBox()->setFocus(Qt::OtherFocusReason);
    other->close();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(QApplication::focusWidget(), userBox());
    EXPECT_TRUE(hint()->isVisible());
    EXPECT_EQ(hint()->text(), u"If this is your first login you must use a valid eMail Address."_s);
    expectHintClear("user name box with the hint showing");

    loginButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(hint()->isHidden());
    userBox()->setFocus(Qt::TabFocusReason);
    expectHintClear("user name box again");
}

// setText with 10000 characters is cut to 100, and typing 120 keys also stops at 100, so the limit
// holds for set and typed text alike.
TEST_F(LoginPanelGui, UserNameTakesAtMostAHundredCharacters)
{
    prepare();
    start();
    userBox()->setText(QString(10000, QLatin1Char('a')));
    EXPECT_EQ(userBox()->text(), QString(100, QLatin1Char('a')));
    userBox()->clear();
    QTest::keyClicks(userBox(), QString(120, QLatin1Char('b')));
    EXPECT_EQ(userBox()->text().size(), 100);
}

TEST_F(LoginPanelGui, SignUpHoldsTheLoginEntryAndMasksThePhone)
{
    prepare();
    start();
    // The panel's Cancel gives the Login entry back; the refused login then opens the sign-up.
    control<QPushButton>(MainControl::bCancel)->click();
    window->Login1Click();
    ASSERT_TRUE(action(MenuEntry::Login)->isEnabled());

    std::optional<SignUpEnd> end;
    window->loginView().openSignUp(
        u"ann@example.com"_s, u"secret1"_s, [&end](SignUpEnd how) { end = how; });
    auto *signUp = window->findChild<TSignUp *>();
    ASSERT_NE(signUp, nullptr);
    // The callback has not run yet: it is expected only when the sign-up window ends, and the
    // Login entry is disabled meanwhile.
    EXPECT_FALSE(end.has_value()) << "the road goes on when the window ends, not before";
    EXPECT_FALSE(window->menuStates()[MenuEntry::Login].enabled);
    // The validator type is read before typing; the typed 5555550100x comes out as 555-555-0100,
    // with the dashes added and the trailing x not taken.
    const bool masked
        = dynamic_cast<const PhoneMaskValidator *>(signUp->dbPhone->validator()) != nullptr;
    signUp->dbPhone->setFocus();
    QTest::keyClicks(signUp->dbPhone, u"5555550100x"_s);
    const QString phone = signUp->dbPhone->text();
    signUp->bCancel->click();
    // The end arrives through the event loop, so the test waits for it instead of checking
    // straight after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }));
    EXPECT_EQ(*end, SignUpEnd::Cancelled);
    EXPECT_TRUE(masked);
    EXPECT_EQ(phone, u"555-555-0100"_s);
}
