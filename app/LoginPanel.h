#pragma once

#include "app/MainControls.h"
#include "app/MainMenuRules.h"

#include <QFrame>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vellix {

/// The login panel of the main window: a red title strip, the user name and password boxes,
/// "Save User Name", Login and Cancel, and a word-wrapped hint docked at the bottom that
/// explains the box holding the focus.
class LoginPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 445;
    static constexpr int DesignHeight = 269;
    static constexpr int DesignHintHeight = 110;
    /// The host's e-mail and password columns; sign-up copies both boxes into its own.
    static constexpr int UserNameMaxLength = 100;
    static constexpr int PasswordMaxLength = 100;

    explicit LoginPanel(QWidget *parent = nullptr);

    /// Lays the controls out for a scale percent; the panel takes its full height.
    void applyScale(int percent);
    /// The height with the current hint showing, and the hint's own height: at least the design
    /// height, more when the hint's text needs it.
    int fullHeight() const;
    int hintHeight() const;
    /// The title strip's text; an empty text restores the panel's own title.
    void setTitle(const QString &text);

    QString userName() const;
    QString password() const;
    void setUserName(const QString &name);
    void clearBoxes();
    /// While the host answers a login: Login and the boxes refuse input.
    void setBusy(bool busy);
    void clearPassword();
    /// The central edition logs in with the boxes; the local edition's panel has none.
    void showBoxes();
    void focusBox(mainmenu::LoginBox box);
    bool saveUserNameTicked() const;
    /// Ticks "Save User Name" without counting as the user's click.
    void tickSaveUserName();
    /// One of the panel's controls by its design name; null for a control of another part.
    QWidget *control(MainControl which) const;

signals:
    void loginClicked();
    void cancelClicked();
    /// The user ticked or cleared "Save User Name".
    void saveUserNameClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterBox(mainmenu::LoginBox box);
    void leaveBox();
    void setLayoutState(bool hintVisible, int height);
    void placeHint();

    QLabel *Label4 = nullptr; // title strip
    QLabel *UserNameLabel = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLineEdit *ebUserName = nullptr;
    QLineEdit *mePassword = nullptr;
    QCheckBox *cbSaveUserName = nullptr;
    QPushButton *bLogin = nullptr;
    QPushButton *bCancel = nullptr;
    QLabel *Label3 = nullptr; // hint
    int m_percent = 100;
    std::optional<mainmenu::LoginBox> m_enteredBox; // the box that has the focus
};

} // namespace vellix
