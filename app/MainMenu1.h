#pragma once

#include "app/HostLogin.h"
#include "app/LocalEditionSteps.h"
#include "app/MainMenuRules.h"
#include "ui/TaskCaptions.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace vellix {

class LoginPanel;
class MainStatusBar;
class Prompter;
class Tdm;
class Tdm10;
class Tdm2;
struct LoginSecrets;
struct LoginState;
struct TaskWindows;

namespace ui {
class StatusBar;
}

/// The main window: the MDI frame that opens every task window, the login panel, the status
/// bar, the login state that task windows read and the registry of the open task windows.
class TMainMenu : public QMainWindow, public HostLoginView
{
    Q_OBJECT
public:
    /// What the window works with; all of it lives for the whole run.
    struct Deps
    {
        LoginState &state;
        LoginSecrets &secrets; ///< kept for the start and the host login, never handed out
        TaskWindows &windows;
        Tdm10 &dm10;
        Tdm &dm;
        Tdm2 &dm2;
        Prompter &prompter;
    };
    /// Builds the window's controls; FormCreate() then sets it up from the program folder.
    explicit TMainMenu(Deps deps, QWidget *parent = nullptr);
    ~TMainMenu() override;

    /// The creation steps: settings file, screen scale, settings table, connections, caption and
    /// menus. Returns the text that ends the start when the settings table cannot be used,
    /// else an empty text.
    [[nodiscard]] QString FormCreate();
    /// The first showing: the agreement rule, the local edition's dialogs, the login panel.
    /// Runs once, after the window is first shown; later calls do nothing.
    void FormShow();

    LoginState &state() const { return m_state; }
    TaskWindows &windows() const { return m_windows; }
    Tdm10 &dm10() const { return m_dm10; }
    Tdm &dm() const { return m_dm; }
    Tdm2 &dm2() const { return m_dm2; }
    Prompter &prompter() const { return m_prompter; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QAction *menuAction(mainmenu::MenuEntry entry) const;
    mainmenu::MenuStates menuStates() const;
    void applyMenuStates(const mainmenu::MenuStates &states);
    bool isEntryEnabled(mainmenu::MenuEntry entry) const;
    void setMenuEntryEnabled(mainmenu::MenuEntry entry, bool enabled);
    void setMenuEntryVisible(mainmenu::MenuEntry entry, bool visible);

    /// The status bar as task windows talk to it: panel 2 the login and OCR state, panel 3
    /// hints, messages and progress.
    ui::StatusBar &taskStatusBar() const;
    QString statusPanelText(int panel) const;
    void setHintText(const QString &text);

    /// Makes a task's window; null when it could not be made (it says why itself).
    using TaskFactory = std::function<QWidget *(TMainMenu &)>;
    void setTaskFactory(ui::TaskKind kind, TaskFactory factory);
    /// Shows window as the task's MDI child: maximised, in the window colour, with the task's
    /// caption; the task's entry stays disabled until the window is gone.
    QMdiSubWindow *openTaskWindow(ui::TaskKind kind, QWidget *window);
    QWidget *taskWindow(ui::TaskKind kind) const;
    /// The entries the Window menu lists: "&1 Caption", ... in the order the windows opened.
    QStringList windowMenuEntries() const;

    /// The local edition's first-run setup and local login.
    void setLocalEditionSteps(std::unique_ptr<LocalEditionSteps> steps);
    /// Shows the agreement; true when accepted. The default is the agreement dialog.
    void setAgreementDialog(std::function<bool()> dialog);
    /// The OCR-engine notice shown before the batch window when no engine is installed.
    void setOcrNotice(std::function<void()> notice);
    /// Opens web pages and help pages; the default is the desktop's browser.
    void setUrlOpener(std::function<bool(const QUrl &)> opener);

    /// The run was ended directly, without the close rules (agreement declined, settings table
    /// lost, account signed up); exitCode() is the program's exit code then.
    bool runEnded() const { return m_runEnded; }
    int exitCode() const { return m_exitCode; }

    // Login panel (owned by the MDI area's viewport)
    LoginPanel *Panel1 = nullptr;
    QLabel *Image1 = nullptr; // logo
    QLabel *fcLabel1 = nullptr; // slogan
    MainStatusBar *fcStatusBar1 = nullptr;

    // HostLoginView
    void setEntryEnabled(LoginMenuEntry entry, bool enabled) override;
    void setEntryVisible(LoginMenuEntry entry, bool visible) override;
    void setCaption(const QString &caption) override;
    void setStatusText(int panel, const QString &text) override;
    void setLoginPanelTitle(const QString &text) override;
    void setLoginPanelVisible(bool visible) override;
    void clearLoginBoxes() override;
    void focusLoginBox(LoginPanelBox box) override;
    void closeMainWindow() override;
    SignUpEnd runSignUp(const QString &userName, const QString &password) override;
    void showUpdateNotice() override;
    void setWaitCursor(bool waiting) override;

signals:
    /// The first showing has run (the login panel has its focus).
    void firstShowDone();
    /// The run must end now with this exit code, without the close rules.
    void runTerminated(int exitCode);

public slots:
    // Menu
    void Exit1Click();
    void Login1Click();
    void Logoff1Click();
    void Help1Click();
    void ViewLicenseAgreement1Click();
    void UpdateCustomerInfo1Click();
    void About1Click();
    void mScanAndUpload1Click();
    void ShippingManifests1Click();
    void OnLineQuery1Click();
    void OffLineQuery1Click();
    void LocalUsers1Click();
    void UserNames1Click();
    // Login panel
    void bLoginClick();
    void bCancelClick();
    void cbSaveUserNameClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildClientArea();
    void scaleAndCentre();
    void placeLogo();
    void placeLoginPanel(int raise);
    void showLoginPanel(int raise);
    void openTask(ui::TaskKind kind);
    void rebuildWindowMenu();
    void openUrl(const QString &address);
    void terminateRun(int exitCode);
    bool runLocalLogin();
    void registerBuiltTasks();
    void loginBoxEntered(mainmenu::LoginBox box);
    void loginBoxLeft();

    LoginState &m_state;
    LoginSecrets &m_secrets;
    TaskWindows &m_windows;
    Tdm10 &m_dm10;
    Tdm &m_dm;
    Tdm2 &m_dm2;
    Prompter &m_prompter;

    QMdiArea *m_mdiArea = nullptr;
    QMenu *m_windowMenu = nullptr;
    std::array<QAction *, mainmenu::MenuEntryCount> m_actions {};
    mainmenu::MenuStates m_menuStates;
    std::array<QPointer<QMdiSubWindow>, ui::TaskKindCount> m_tasks {};
    std::array<TaskFactory, ui::TaskKindCount> m_factories {};

    std::unique_ptr<LocalEditionSteps> m_localSteps;
    std::function<bool()> m_agreementDialog;
    std::function<void()> m_ocrNotice;
    std::function<bool(const QUrl &)> m_urlOpener;

    bool m_firstShow = true;
    bool m_firstShowQueued = false;
    bool m_formMaximized = false;
    bool m_hideMenuItems = true;
    bool m_setUp = false;
    bool m_scanMenuState = false;
    bool m_runEnded = false;
    int m_exitCode = 0;
    bool m_loginRunning = false;
    int m_waitCursors = 0;
    int m_scalePercent = 100;
    std::optional<mainmenu::LoginBox> m_enteredBox; // the login box that has the focus
    QStringList m_pendingNotices; // shown in the hint panel once the first showing cleared it
};

} // namespace vellix
