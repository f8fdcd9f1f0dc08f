#pragma once

#include "platform/sql/HostError.h"
#include "platform/sql/HostServer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellix {

class HostWorker;
class Prompter;
namespace loginjobs {
struct FirstAnswer;
struct CustomerAnswer;
} // namespace loginjobs
class Tdm;
class Tdm10;
struct LoginSecrets;
struct LoginState;

/// The main window's entries that the host login enables, disables, shows or hides, named after
/// their menu components.
enum class LoginMenuEntry {
    mScanAndUpload1, ///< Scan And Post
    ShippingManifests1,
    OnLineQuery1, ///< Document Viewer (online)
    OffLineQuery1, ///< Document Viewer (local)
    LocalUsers1,
    UserNames1, ///< Additional Users
    UpdateCustomerInfo,
    Login,
    Logoff,
};

/// The login panel's two boxes.
enum class LoginPanelBox { UserName, Password };

/// How the sign-up window ended.
enum class SignUpEnd {
    SignedUp, ///< the account row was written; the run must end
    Cancelled, ///< the person went back to the login
};

/// Everything the host login does to the main window. Implemented by its login side
/// (MainWindowLogin).
class HostLoginView
{
public:
    virtual ~HostLoginView() = default;

    virtual void setEntryEnabled(LoginMenuEntry entry, bool enabled) = 0;
    virtual void setEntryVisible(LoginMenuEntry entry, bool visible) = 0;
    virtual void setCaption(const QString &caption) = 0;
    /// Status bar panel 0-3 (2 holds the login, 3 hints and progress).
    virtual void setStatusText(int panel, const QString &text) = 0;
    /// The login panel's title strip (it tells of slow host work, the set-up); an empty text
    /// restores the panel's own title.
    virtual void setLoginPanelTitle(const QString &text) = 0;
    virtual void setLoginPanelVisible(bool visible) = 0;
    /// Empties both boxes of the login panel.
    virtual void clearLoginBoxes() = 0;
    virtual void focusLoginBox(LoginPanelBox box) = 0;
    /// Closes the main window under its close rules (with no task window open the run ends).
    virtual void closeMainWindow() = 0;
    /// Opens the sign-up window with the typed user name and password; ended is called once,
    /// when it ends.
    virtual void openSignUp(
        const QString &userName, const QString &password, std::function<void(SignUpEnd)> ended)
        = 0;
    /// The update notice, modal.
    virtual void showUpdateNotice() = 0;
    /// The wait cursor and the busy login panel while the host answers; false returns the
    /// normal cursor.
    virtual void setWaitCursor(bool waiting) = 0;
};

/// How a login attempt ended.
enum class LoginOutcome {
    LoggedIn,
    ShortInput, ///< the password or the user name is too short; nothing changed
    ControlCharacter, ///< the user name or password holds a control character; nothing sent
    TryAgain, ///< no account matched and the user chose to try again (boxes emptied)
    NotAnEmail, ///< the new account's user name is not an e-mail address (boxes kept)
    Declined, ///< no account matched and the user did not try again
    SignUpCancelled, ///< the sign-up window was opened and cancelled
    SignedUp, ///< an account was signed up; the main window was closed
    ProgramClosed, ///< an inactive account or a wrong support code closed the main window
    Deleted, ///< a deleted account: logged off
    Failed, ///< the host failed; its error was shown and the window is logged off
};

/// Values of the installation that the login needs besides the login state.
struct HostLoginSettings
{
    /// The support access codes of the known e-mail (101) and known address (102) roads: four
    /// characters, a capital letter and three digits. An unset or malformed code matches nothing.
    QString supportCode101;
    QString supportCode102;
    /// This program's version as the host compares it ("2.9.4.0").
    QString programVersion;
};

/// Reads the support codes from the settings file of the program folder (section [Support],
/// keys Code101 and Code102) and takes the program version from the application.
HostLoginSettings readHostLoginSettings(const QString &programFolder);

/// The host login of the central edition: the Login button's handler and the steps it drives.
/// Its host statements run as jobs on a host worker; each answer comes back on the GUI thread,
/// where the questions are asked and the next job starts. Texts of its messages live in
/// HostLoginTexts.h.
class HostLogin
{
public:
    using Done = std::function<void(LoginOutcome)>;

    /// worker: the host worker for the login's statements; it is pointed at the server of dm's
    /// sessions before each attempt.
    HostLogin(LoginState &state, LoginSecrets &secrets, Tdm10 &dm10, Tdm &dm, Prompter &prompter,
        HostLoginView &view, HostWorker &worker, HostLoginSettings settings);
    ~HostLogin();
    HostLogin(const HostLogin &) = delete;
    HostLogin &operator=(const HostLogin &) = delete;

    /// The Login button. userName and password are the boxes' texts as typed. done gets the
    /// outcome on this thread, at once for a short input, else when the host has answered.
    /// False, and nothing happens, while an attempt runs or the worker is busy.
    bool bLoginClick(const QString &userName, const QString &password, Done done);

    /// Settings read anew for the next attempt.
    void setSettings(HostLoginSettings settings) { m_settings = std::move(settings); }

    /// True from a started attempt until its outcome was handed on.
    bool isRunning() const { return m_attempt != nullptr; }

    /// The last host error that ended a login (for tests and logs; never holds the password).
    const sql::HostError &lastError() const { return m_lastError; }

private:
    struct Attempt;

    template<typename Job, typename Next>
    void startJob(Job job, Next next);
    void pointWorker();
    void afterLogin(const loginjobs::FirstAnswer &answer);
    void afterCustomer(const loginjobs::CustomerAnswer &answer);
    void refuse();
    void supportCodeRoad(int code);
    void openSignUp();
    LoginOutcome deletedAccount();
    LoginOutcome failed(const sql::HostError &error);
    void applyLoggedIn();
    void createCacheFolder();
    void finish(LoginOutcome outcome);

    LoginState &m_state;
    LoginSecrets &m_secrets;
    Tdm10 &m_dm10;
    Tdm &m_dm;
    Prompter &m_prompter;
    HostLoginView &m_view;
    HostWorker &m_worker;
    HostLoginSettings m_settings;
    sql::HostError m_lastError;
    // Where the worker was last pointed; pointing it again would close its warm sessions.
    std::optional<sql::HostServer> m_workerServer;
    std::unique_ptr<Attempt> m_attempt;
    Done m_done;
    QObject m_answers; // receives the worker's answers; answers in flight die with it
};

} // namespace vellix
