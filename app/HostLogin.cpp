/*
 * Runs an asynchronous host login as a chain of worker jobs. bLoginClick checks the typed values
 * and starts askLogin; afterLogin checks the login row and starts askCustomer; afterCustomer may
 * start setUpCustomer once before applyLoggedIn copies the results into LoginState, the data
 * modules and the view. What the chain learns is held in one Attempt, which lives from the click
 * until finish, so a second click during a login is ignored. A login without a matching row goes
 * through refuse to the support-code or sign-up roads, and failed resets the menus and shows a
 * scrubbed error.
 */
#include "app/HostLogin.h"

#include "app/AccountTexts.h"
#include "app/HostLoginJobs.h"
#include "app/HostLoginRules.h"
#include "app/HostLoginTexts.h"
#include "common/Logging.h"
#include "common/TypedText.h"
#include "common/Utils.h"
#include "data/HostWorker.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>

#include <tuple>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

using sql::HostError;
using sql::HostErrorKind;
using sql::HostRows;

// Wraps a malformed host answer as a Statement error, so it takes the same failed road as the
// host's own errors.
HostError hostAnswerError(const QString &text)
{
    return HostError {HostErrorKind::Statement, text, {}};
}

// Keeps a secret of the host out of crash reports and shown errors. A very short value would
// mask ordinary text everywhere, so it is left out; the host's secrets are longer.
void keepSecret(const QString &secret)
{
    if (secret.size() >= 4)
        CrashReporter::addSecret(secret);
}

// Keeps the wait cursor while the host answers; every message box gets the normal cursor.
class WaitCursor
{
public:
    explicit WaitCursor(HostLoginView &view)
        : m_view(view)
    { }
    // The destructor stops the cursor, so dropping the Attempt in finish restores it on every
    // road.
    ~WaitCursor() { stop(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    void start()
    {
        // Tracks its own state, so repeated start or stop calls reach the view only on a change.
        if (!m_on)
            m_view.setWaitCursor(true);
        m_on = true;
    }
    void stop()
    {
        if (m_on)
            m_view.setWaitCursor(false);
        m_on = false;
    }

private:
    HostLoginView &m_view;
    bool m_on = false;
};

} // namespace

// What one attempt has learnt so far; it reaches the login state only when the login succeeds.
struct HostLogin::Attempt
{
    explicit Attempt(HostLoginView &view)
        : cursor(view)
    { }

    QString userName;
    QString password;
    WaitCursor cursor;
    HostRows lookup; // the customer found by e-mail or address, for the refusal roads
    int customerId = 0;
    // Starts at 3, the level at which applyLoggedIn keeps notes and the scan, manifest and
    // user-name menus off.
    int securityLevel = 3;
    LoginRecord record;
    HistoryLists history;
    DatabaseCheckRow check;
    QString dataDb;
    QString imageDb;
    bool checkRefused = false; // the database check gave nothing usable
    bool settingUp = false; // the customer's databases are being set up
};

// The two support codes come from the settings file in the program folder; the program version
// comes from the application and is later compared with the login record's ManifestVersion.
HostLoginSettings readHostLoginSettings(const QString &programFolder)
{
    const IniFile ini(settings::settingsFilePath(programFolder));
    HostLoginSettings result;
    result.supportCode101 = settings::readText(ini, settings::Support::Code101);
    result.supportCode102 = settings::readText(ini, settings::Support::Code102);
    result.programVersion = QCoreApplication::applicationVersion();
    return result;
}

HostLogin::HostLogin(LoginState &state, LoginSecrets &secrets, Tdm10 &dm10, Tdm &dm,
    Prompter &prompter, HostLoginView &view, HostWorker &worker, HostLoginSettings settings)
    : m_state(state)
    , m_secrets(secrets)
    , m_dm10(dm10)
    , m_dm(dm)
    , m_prompter(prompter)
    , m_view(view)
    , m_worker(worker)
    , m_settings(std::move(settings))
{ }

HostLogin::~HostLogin() = default;

bool HostLogin::bLoginClick(const QString &userName, const QString &password, Done done)
{
    // Returns false without a message while an attempt or a worker job is running; true means the
    // click was handled, and done has already been called when a check refused it.
    if (m_attempt || m_worker.isBusy())
        return false; // the first click's login still runs
    m_lastError = {};
    // The password is checked before the user name, so when both are short only the password box
    // gets the focus; each needs six or more characters, counted untrimmed.
    if (password.size() < 6) {
        m_prompter.information(texts::invalidPassword());
        m_view.focusLoginBox(LoginPanelBox::Password);
        done(LoginOutcome::ShortInput);
        return true;
    }
    if (userName.size() < 6) {
        m_prompter.information(texts::invalidUserName());
        m_view.focusLoginBox(LoginPanelBox::UserName);
        done(LoginOutcome::ShortInput);
        return true;
    }
    // Refused here: the host would answer a NUL with its own words.
    for (const auto &[box, value, label] :
        {std::tuple {LoginPanelBox::UserName, userName, u"User Name"_s},
            std::tuple {LoginPanelBox::Password, password, u"Password"_s}}) {
        if (HasControlCharacter(value)) {
            m_prompter.information(texts::controlCharacters(label));
            m_view.focusLoginBox(box);
            done(LoginOutcome::ControlCharacter);
            return true;
        }
    }
    // Registered before the job starts, so the password is masked in any crash report from here
    // on.
    CrashReporter::addSecret(password);

    // The Attempt's presence marks a login in progress until finish resets it.
    m_attempt = std::make_unique<Attempt>(m_view);
    m_done = std::move(done);
    m_attempt->userName = userName;
    m_attempt->password = password;
    m_state.ComputerName = LocalComputerName();
    m_state.WindowsUserName = CurrentWindowsUser();
    m_state.LoginUserName = userName;
    m_attempt->cursor.start();
    pointWorker();
    // The job captures copies of the values rather than the Attempt, since it runs on the worker;
    // its answer comes back to afterLogin.
    startJob(
        [userName, password, computer = m_state.ComputerName,
            windowsUser = m_state.WindowsUserName](HostJobContext &job) {
            return loginjobs::askLogin(job, userName, password, computer, windowsUser);
        },
        [this](const loginjobs::FirstAnswer &answer) { afterLogin(answer); });
    return true;
}

// Passes the server to the worker only when it differs from the last one given, so an unchanged
// server leaves the worker as it is.
void HostLogin::pointWorker()
{
    const std::optional<sql::HostServer> server = m_dm.sessions.server();
    if (server == m_workerServer)
        return;
    m_worker.setServer(server);
    m_workerServer = server;
}

template<typename Job, typename Next>
void HostLogin::startJob(Job job, Next next)
{
    // When the worker does not take the job, the attempt ends at once as an Interrupted failure.
    if (m_worker.start(&m_answers, std::move(job), std::move(next)))
        return;
    finish(
        failed(HostError {HostErrorKind::Interrupted, u"The host connection is closing."_s, {}}));
}

void HostLogin::afterLogin(const loginjobs::FirstAnswer &answer)
{
    Attempt &attempt = *m_attempt;
    // The support phone and external address are taken even from an answer carrying an error, so
    // later messages can use them.
    if (!answer.support.isEmpty()) {
        m_state.SupportPhone = answer.support.value(0, u"bkvPhone").toString();
        m_state.ExternalIpAddress = answer.support.value(0, u"ExtIpAddress").toString();
    }
    if (!answer.error.ok())
        return finish(failed(answer.error));
    attempt.lookup = answer.lookup;
    // With no login row, the lookup row, if there is one, decides which refusal road follows.
    if (answer.login.isEmpty())
        return refuse();

    const HostRows &row = answer.login;
    bool idOk = false;
    attempt.customerId = row.value(0, u"CustomerId").toInt(&idOk);
    // A customer id that does not convert to an integer counts as a broken answer.
    if (!idOk)
        return finish(failed(hostAnswerError(u"The host's login row has no customer id."_s)));
    // An inactive account closes the main window instead of offering another try.
    if (!row.value(0, u"Active").toBool()) {
        attempt.cursor.stop();
        m_prompter.information(texts::inactiveAccount(m_state.SupportPhone));
        m_view.closeMainWindow();
        m_view.clearLoginBoxes();
        return finish(LoginOutcome::ProgramClosed);
    }
    if (isDeletedDate(row.value(0, u"DateDeleted"))) {
        attempt.cursor.stop();
        return finish(deletedAccount());
    }
    attempt.securityLevel = normalizedSecurityLevel(row.value(0, u"SecurityLevel").toInt());
    attempt.record = loginRecordFrom(row);

    startJob(
        [id = attempt.customerId](HostJobContext &job) { return loginjobs::askCustomer(job, id); },
        [this](const loginjobs::CustomerAnswer &next) { afterCustomer(next); });
}

void HostLogin::afterCustomer(const loginjobs::CustomerAnswer &answer)
{
    Attempt &attempt = *m_attempt;
    if (answer.check) {
        keepSecret(answer.check->zipPassword);
        keepSecret(answer.check->login);
        attempt.check = *answer.check;
    }
    attempt.checkRefused = answer.checkRefused;
    // setUpCustomer also answers through afterCustomer; settingUp allows that once, so a second
    // needsSetUp answer clears the title and carries on with what it has instead of starting
    // another set-up.
    if (answer.needsSetUp && attempt.settingUp) {
        attempt.settingUp = false;
        m_view.setLoginPanelTitle({});
    } else if (answer.error.ok() && answer.needsSetUp) {
        attempt.history = answer.history;
        attempt.settingUp = true;
        m_view.setLoginPanelTitle(texts::settingUpDatabase());
        startJob([id = attempt.customerId, check = attempt.check](
                     HostJobContext &job) { return loginjobs::setUpCustomer(job, id, check); },
            [this](const loginjobs::CustomerAnswer &next) { afterCustomer(next); });
        return;
    } else if (answer.error.ok()) {
        attempt.history = answer.history;
    }
    if (!answer.error.ok())
        return finish(failed(answer.error));
    // The image catalog name is derived from the data database name the check row gave.
    attempt.dataDb = attempt.check.customerDbName;
    attempt.imageDb = imageDbName(attempt.dataDb);
    attempt.cursor.stop();
    applyLoggedIn();
    finish(LoginOutcome::LoggedIn);
}

void HostLogin::finish(LoginOutcome outcome)
{
    // The callback is moved out and the Attempt reset before done runs, so the attempt's state is
    // already cleared when done is called.
    Done done = std::move(m_done);
    m_done = nullptr;
    m_attempt.reset();
    if (done)
        done(outcome);
}

void HostLogin::applyLoggedIn()
{
    const Attempt &attempt = *m_attempt;
    LoginState &s = m_state;
    s.CustomerId = attempt.customerId;
    s.SecurityLevel = attempt.securityLevel;
    // Levels below 3 see notes and the scan and manifest menus; only levels below 2 get the
    // user-names menu.
    s.ShowNotes = attempt.securityLevel < 3;
    s.CustDbName = attempt.dataDb;
    s.LoginImageDbName = attempt.imageDb;
    s.ImageDbName = attempt.imageDb;
    s.CustIdText = attempt.check.customerId;
    // The archive password is the check row's zip password followed by the customer id text.
    m_secrets.ArchivePassword = attempt.check.zipPassword + s.CustIdText;
    s.QueryCacheFolder
        = QDir(s.ProgramFolder).filePath(u"QueryCache/"_s + QString::number(s.CustomerId));
    m_dm10.mdLogin = attempt.record;
    m_dm10.history = attempt.history;
    m_dm10.custCatalog = attempt.dataDb;
    m_dm10.imageCatalog = attempt.imageDb;
    m_dm.custCatalog = attempt.dataDb;
    m_dm.imageCatalog = attempt.imageDb;

    s.LoggedIn = true;
    m_view.setEntryEnabled(LoginMenuEntry::Login, false);
    m_view.setEntryVisible(LoginMenuEntry::Login, false);
    m_view.setLoginPanelVisible(false);
    m_view.setCaption(loggedInCaption(s.AppTitle, attempt.record, attempt.userName));
    m_view.setEntryEnabled(LoginMenuEntry::UpdateCustomerInfo, !attempt.record.OtherUser);
    m_view.setEntryEnabled(LoginMenuEntry::OnLineQuery1, true);
    m_view.setEntryEnabled(LoginMenuEntry::Logoff, true);
    m_view.setEntryEnabled(LoginMenuEntry::mScanAndUpload1, s.SecurityLevel < 3);
    m_view.setEntryEnabled(LoginMenuEntry::ShippingManifests1, s.SecurityLevel < 3);
    m_view.setEntryEnabled(LoginMenuEntry::UserNames1, s.SecurityLevel < 2);
    m_view.setStatusText(2, texts::loggedInStatus(attempt.userName));
    m_prompter.information(texts::loggedInMessage(attempt.userName));

    // Any difference from the login record's version, older or newer, shows the notice.
    if (m_settings.programVersion != attempt.record.ManifestVersion)
        m_view.showUpdateNotice();
    createCacheFolder();
    m_view.clearLoginBoxes();
}

void HostLogin::createCacheFolder()
{
    // Without a writable program folder the cache users skip caching themselves.
    if (!m_state.ProgramFolderWritable || QDir(m_state.QueryCacheFolder).exists())
        return;
    if (!QDir().mkpath(m_state.QueryCacheFolder))
        qCWarning(lcVellixLogin).noquote()
            << "cannot create the page cache folder" << m_state.QueryCacheFolder;
}

void HostLogin::refuse()
{
    Attempt &attempt = *m_attempt;
    attempt.cursor.stop();
    // Without a lookup row there is nothing to recognise, even when the host gave no address.
    if (!attempt.lookup.isEmpty()) {
        // A matching e-mail leads to code 101, otherwise a matching external address to 102; only
        // the first lookup row is examined.
        const QString email = attempt.lookup.value(0, u"EMail").toString();
        const QString address = attempt.lookup.value(0, u"IpAddress").toString();
        // The host found the row comparing without case; the road compares the same way.
        if (email.compare(attempt.userName, Qt::CaseInsensitive) == 0)
            return supportCodeRoad(101);
        if (address == m_state.ExternalIpAddress)
            return supportCodeRoad(102);
    }
    // With no recognised lookup, the user may create a new account, which needs the user name to
    // be an e-mail address.
    if (m_prompter.askYesNo(
            texts::newAccountQuestion(attempt.userName, m_state.ExternalIpAddress))) {
        if (!IsValidEmail(attempt.userName)) {
            m_prompter.information(texts::userNameNotAnEmail());
            m_view.focusLoginBox(LoginPanelBox::UserName);
            return finish(LoginOutcome::NotAnEmail);
        }
        return openSignUp();
    }
    if (m_prompter.askYesNo(texts::tryAgainQuestion())) {
        m_view.clearLoginBoxes();
        m_view.focusLoginBox(LoginPanelBox::UserName);
        return finish(LoginOutcome::TryAgain);
    }
    m_view.clearLoginBoxes();
    finish(LoginOutcome::Declined);
}

void HostLogin::supportCodeRoad(int code)
{
    const Attempt &attempt = *m_attempt;
    m_prompter.information(texts::supportCallText(
        m_state.SupportPhone, code, attempt.userName, m_state.ExternalIpAddress));
    // A cancelled prompt gives no value and is treated like a wrong code.
    const auto entered
        = m_prompter.askText(texts::enterCodePrompt(), {}, texts::enterCodeCaption());
    // Each road has its own code from the settings file, compared with the entered text by
    // supportCodeMatches.
    const QString &expected = code == 101 ? m_settings.supportCode101 : m_settings.supportCode102;
    if (entered && supportCodeMatches(*entered, expected))
        return openSignUp();
    m_prompter.information(texts::invalidCode());
    m_view.closeMainWindow();
    m_view.clearLoginBoxes();
    finish(LoginOutcome::ProgramClosed);
}

void HostLogin::openSignUp()
{
    const Attempt &attempt = *m_attempt;
    // These menus stay disabled while the sign-up window is open; only a cancelled sign-up turns
    // the Login entry back on.
    for (LoginMenuEntry entry : {LoginMenuEntry::mScanAndUpload1,
             LoginMenuEntry::ShippingManifests1, LoginMenuEntry::OnLineQuery1,
             LoginMenuEntry::OffLineQuery1, LoginMenuEntry::LocalUsers1, LoginMenuEntry::UserNames1,
             LoginMenuEntry::UpdateCustomerInfo})
        m_view.setEntryEnabled(entry, false);
    m_view.setLoginPanelVisible(false);
    m_view.clearLoginBoxes();
    // The login goes on when the sign-up window ends; a view gone by then ends nothing.
    m_view.openSignUp(attempt.userName, attempt.password, [this](SignUpEnd end) {
        if (end == SignUpEnd::SignedUp) {
            m_view.closeMainWindow();
            return finish(LoginOutcome::SignedUp);
        }
        m_view.setEntryEnabled(LoginMenuEntry::Login, true);
        m_view.setLoginPanelVisible(true);
        finish(LoginOutcome::SignUpCancelled);
    });
}

// Leaves the other menus as they are and returns Deleted for finish to report.
LoginOutcome HostLogin::deletedAccount()
{
    m_prompter.information(texts::loginFailed());
    m_state.LoggedIn = false;
    m_view.setEntryEnabled(LoginMenuEntry::Login, true);
    m_view.setEntryEnabled(LoginMenuEntry::Logoff, false);
    m_view.setEntryEnabled(LoginMenuEntry::ShippingManifests1, false);
    m_view.setLoginPanelVisible(true);
    m_view.setCaption(texts::loggedOffCaption(m_state.AppTitle));
    m_view.clearLoginBoxes();
    return LoginOutcome::Deleted;
}

LoginOutcome HostLogin::failed(const HostError &error)
{
    // A refused database check shows the support-phone text instead of the host's own message.
    const bool checkRefused = m_attempt && m_attempt->checkRefused;
    if (m_attempt)
        m_attempt->cursor.stop();
    m_lastError = error;
    // The kept error is scrubbed of registered secrets before it is shown or stored in
    // m_lastError.
    m_lastError.text = CrashReporter::scrub(error.text);
    m_prompter.warning(
        checkRefused ? texts::noDatabaseInformation(m_state.SupportPhone) : m_lastError.message());

    m_state.LoggedIn = false;
    for (LoginMenuEntry entry :
        {LoginMenuEntry::mScanAndUpload1, LoginMenuEntry::ShippingManifests1,
            LoginMenuEntry::OnLineQuery1, LoginMenuEntry::UserNames1,
            LoginMenuEntry::UpdateCustomerInfo, LoginMenuEntry::Logoff})
        m_view.setEntryEnabled(entry, false);
    m_view.setEntryVisible(LoginMenuEntry::Login, true);
    m_view.setEntryEnabled(LoginMenuEntry::Login, true);
    m_view.setLoginPanelVisible(true);
    m_view.setStatusText(2, texts::notLoggedInStatus());
    m_view.clearLoginBoxes();
    m_view.focusLoginBox(LoginPanelBox::UserName);
    return LoginOutcome::Failed;
}

} // namespace vellix
