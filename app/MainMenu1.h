#pragma once

#include "app/HelpPages.h"
#include "app/HostLogin.h"
#include "app/LocalEditionSteps.h"
#include "app/MainControls.h"
#include "app/MainMenuRules.h"
#include "ui/TaskCaptions.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QMdiSubWindow;

namespace vellix {

class LoginPanel;
class MainClientArea;
class MainStatusBar;
class MainWindowLogin;
class Prompter;
class TaskMenu;
class Tdm;
class Tdm10;
class Tdm2;
struct LoginSecrets;
struct LoginState;
struct TaskWindows;

namespace ui {
class StatusBar;
}

/// The main window: the MDI frame that opens every task window, the login state that task
/// windows read and the registry of the open task windows. Composed of its client area (logo,
/// slogan and login panel), its status bar and its task menu; it carries the handlers that tie
/// them to the login, the first showing and the close rules.
class TMainMenu : public QMainWindow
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
    QAction *menuAction(mainmenu::MenuEntry entry) const;
    mainmenu::MenuStates menuStates() const;
    void applyMenuStates(const mainmenu::MenuStates &states);
    /// A control by its design name.
    QWidget *control(MainControl which) const;
    template<class T>
    T *control(MainControl which) const
    {
        return qobject_cast<T *>(control(which));
    }

    /// The status bar as task windows talk to it: panel 2 the login and OCR state, panel 3
    /// hints, messages and progress.
    ui::StatusBar &taskStatusBar() const;
    /// The logged-in customer's archive password, for the windows that write page archives.
    QString archivePassword() const;
    /// The archive password of another customer's pages (an offline database file's).
    QString archivePasswordFor(const QString &customerNumber) const;
    /// What the host login does to the window: its entries, caption, panels and sign-up.
    HostLoginView &loginView() const;
    /// The login side itself (its loginEnded signal tells when a login is over).
    MainWindowLogin &loginSide() const;
    QString statusPanelText(int panel) const;
    void setHintText(const QString &text);

    /// Makes a task's window; null when it could not be made (it says why itself).
    using TaskFactory = std::function<QWidget *(TMainMenu &)>;
    void setTaskFactory(ui::TaskKind kind, TaskFactory factory);
    /// Shows window as the task's MDI child: maximised, in the window colour, with the task's
    /// caption; the task's entry stays disabled until the window is gone.
    QMdiSubWindow *openTaskWindow(ui::TaskKind kind, QWidget *window);
    QWidget *taskWindow(ui::TaskKind kind) const;
    /// The task window in front; null when none is open.
    QWidget *activeTaskWindow() const;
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
    /// Opens a web page with the opener; the hint panel says so when it cannot.
    void openUrl(const QString &address);

    /// The run was ended directly, without the close rules (agreement declined, settings table
    /// lost, account signed up); exitCode() is the program's exit code then.
    bool runEnded() const { return m_runEnded; }
    int exitCode() const { return m_exitCode; }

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
    /// Opens a help context's page, or says in the status bar that it is not installed.
    void openHelp(vellix::help::Context context);
    void ViewLicenseAgreement1Click();
    void UpdateCustomerInfo1Click();
    void About1Click();
    void mScanAndUpload1Click();
    void ShippingManifests1Click();
    void OnLineQuery1Click();
    void OffLineQuery1Click();
    void LocalUsers1Click();
    void UserNames1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenus();
    void buildClientArea();
    void scaleAndCentre();
    void openTask(ui::TaskKind kind);
    void terminateRun(int exitCode);
    /// The first showing's notices in the hint panel, every failed settings write told once.
    void showPendingNotices();
    /// The local edition's setup and login; false when the run ends.
    bool runLocalEditionStart();
    bool runLocalLogin();
    void registerBuiltTasks();

    LoginState &m_state;
    LoginSecrets &m_secrets;
    TaskWindows &m_windows;
    Tdm10 &m_dm10;
    Tdm &m_dm;
    Tdm2 &m_dm2;
    Prompter &m_prompter;

    MainClientArea *m_clientArea = nullptr;
    LoginPanel *m_loginPanel = nullptr; // Panel1, on the client area
    MainStatusBar *m_statusBar = nullptr; // fcStatusBar1
    TaskMenu *m_taskMenu = nullptr;
    MainWindowLogin *m_login = nullptr;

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
    int m_scalePercent = 100;
    QStringList m_pendingNotices; // shown in the hint panel once the first showing cleared it
    bool m_settingsUnsaved = false; // a settings write of the start failed
};

} // namespace vellix
