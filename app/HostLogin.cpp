#include "app/HostLogin.h"

#include "app/HostLoginRules.h"
#include "app/HostLoginTexts.h"
#include "app/Provisioning.h"
#include "common/Logging.h"
#include "common/Utils.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "data/SettingsKeys.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>

namespace vellix {

namespace {

using sql::HostError;
using sql::HostErrorKind;
using sql::HostRows;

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
    ~WaitCursor() { stop(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    void start()
    {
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
    int securityLevel = 3;
    LoginRecord record;
    HistoryLists history;
    DatabaseCheckRow check;
    QString dataDb;
    QString imageDb;
    bool checkRefused = false; // the database check gave nothing usable
};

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
    Prompter &prompter, HostLoginView &view, HostLoginSettings settings)
    : m_state(state)
    , m_secrets(secrets)
    , m_dm10(dm10)
    , m_dm(dm)
    , m_prompter(prompter)
    , m_view(view)
    , m_settings(std::move(settings))
{ }

LoginOutcome HostLogin::bLoginClick(const QString &userName, const QString &password)
{
    m_lastError = {};
    if (password.size() < 6) {
        m_prompter.information(texts::invalidPassword());
        m_view.focusLoginBox(LoginPanelBox::Password);
        return LoginOutcome::ShortInput;
    }
    if (userName.size() < 6) {
        m_prompter.information(texts::invalidUserName());
        m_view.focusLoginBox(LoginPanelBox::UserName);
        return LoginOutcome::ShortInput;
    }
    CrashReporter::addSecret(password);

    Attempt attempt(m_view);
    attempt.userName = userName;
    attempt.password = password;
    m_state.ComputerName = LocalComputerName();
    m_state.WindowsUserName = CurrentWindowsUser();
    m_state.LoginUserName = userName;
    attempt.cursor.start();

    sql::HostSession &master = m_dm.AdoBkvConnect();
    const sql::SqlDialect &dialect = master.dialect();
    auto login = master.exec(statements::customerLogin(
        dialect, userName, password, m_state.ComputerName, m_state.WindowsUserName));
    if (!login.ok())
        return failed(attempt, login.error);

    auto support = master.exec(statements::extIpAddress(dialect));
    if (!support.ok())
        return failed(attempt, support.error);
    if (support.value.isEmpty())
        return failed(attempt,
            hostAnswerError(
                QStringLiteral("The host did not return its support telephone number.")));
    m_state.SupportPhone = support.value.value(0, u"bkvPhone").toString();
    m_state.ExternalIpAddress = support.value.value(0, u"ExtIpAddress").toString();

    auto lookup
        = master.exec(statements::customerLookup(dialect, userName, m_state.ExternalIpAddress));
    if (!lookup.ok())
        return failed(attempt, lookup.error);
    attempt.lookup = lookup.value;

    if (login.value.isEmpty())
        return refuse(attempt);

    const HostRows &row = login.value;
    bool idOk = false;
    attempt.customerId = row.value(0, u"CustomerId").toInt(&idOk);
    if (!idOk)
        return failed(
            attempt, hostAnswerError(QStringLiteral("The host's login row has no customer id.")));
    if (!row.value(0, u"Active").toBool()) {
        attempt.cursor.stop();
        m_prompter.information(texts::inactiveAccount(m_state.SupportPhone));
        m_view.closeMainWindow();
        m_view.clearLoginBoxes();
        return LoginOutcome::ProgramClosed;
    }
    if (isDeletedDate(row.value(0, u"DateDeleted"))) {
        attempt.cursor.stop();
        return deletedAccount();
    }
    attempt.securityLevel = normalizedSecurityLevel(row.value(0, u"SecurityLevel").toInt());
    attempt.record = loginRecordFrom(row);

    auto history = master.exec(statements::manifestHistory(dialect, attempt.customerId));
    if (!history.ok())
        return failed(attempt, history.error);
    attempt.history = groupHistory(history.value);

    if (HostError error = connectCustomer(attempt); !error.ok())
        return failed(attempt, error);

    attempt.cursor.stop();
    applyLoggedIn(attempt);
    return LoginOutcome::LoggedIn;
}

HostError HostLogin::connectCustomer(Attempt &attempt)
{
    // One master session serves the whole login; the data modules' other sessions open when a
    // window first needs them.
    sql::HostSession &master = m_dm.AdoBkvConnect();
    const auto refusedCheck = [&]() {
        attempt.checkRefused = true;
        return HostError {HostErrorKind::Config,
            QStringLiteral("The database check returned nothing usable for customer %1.")
                .arg(attempt.customerId),
            {}};
    };
    const auto checkAgain = [&]() -> HostError {
        auto check = master.exec(statements::databaseCheck(master.dialect(), attempt.customerId));
        if (!check.ok())
            return check.error;
        const auto row = readDatabaseCheck(check.value);
        if (!row)
            return refusedCheck();
        attempt.check = *row;
        keepSecret(row->zipPassword);
        keepSecret(row->login);
        return {};
    };
    if (HostError error = checkAgain(); !error.ok())
        return error;

    Provisioning provisioning(m_dm.sessions);
    if (attempt.check.databaseCount == 0) {
        m_view.setLoginPanelTitle(texts::settingUpDatabase());
        ProvisioningRequest request;
        request.customerId = attempt.customerId;
        request.customerIdText = attempt.check.customerId;
        request.databaseCount = attempt.check.databaseCount;
        request.loginPassword = attempt.check.login;
        request.fileLocation = attempt.check.dbFileLocation;
        const auto made = provisioning.provision(request);
        m_view.setLoginPanelTitle({});
        if (!made.ok())
            return made.error;
        if (HostError error = checkAgain(); !error.ok())
            return error;
        if (attempt.check.databaseCount == 0)
            return refusedCheck();
    }
    attempt.dataDb = attempt.check.customerDbName;
    attempt.imageDb = imageDbName(attempt.dataDb);

    const auto upgraded = provisioning.upgradeManifestHeader(attempt.dataDb);
    if (!upgraded.ok())
        return upgraded.error;
    if (!upgraded.value.isEmpty())
        qCInfo(lcVellixLogin).noquote() << "manifest table upgraded:" << upgraded.value.join(u',');

    // Both customer databases must answer before the login counts as done.
    for (const QString &catalog : {attempt.dataDb, attempt.imageDb}) {
        if (HostError error = m_dm.sessions.session(catalog).open(); !error.ok())
            return error;
    }
    return {};
}

void HostLogin::applyLoggedIn(const Attempt &attempt)
{
    LoginState &s = m_state;
    s.CustomerId = attempt.customerId;
    s.SecurityLevel = attempt.securityLevel;
    s.ShowNotes = attempt.securityLevel < 3;
    s.CustDbName = attempt.dataDb;
    s.LoginImageDbName = attempt.imageDb;
    s.ImageDbName = attempt.imageDb;
    s.CustIdText = attempt.check.customerId;
    m_secrets.ArchivePassword = attempt.check.zipPassword + s.CustIdText;
    s.QueryCacheFolder
        = QDir(s.ProgramFolder)
              .filePath(QStringLiteral("QueryCache/") + QString::number(s.CustomerId));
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

LoginOutcome HostLogin::refuse(Attempt &attempt)
{
    attempt.cursor.stop();
    // Without a lookup row there is nothing to recognise, even when the host gave no address.
    if (!attempt.lookup.isEmpty()) {
        const QString email = attempt.lookup.value(0, u"EMail").toString();
        const QString address = attempt.lookup.value(0, u"IpAddress").toString();
        // The host found the row comparing without case; the road compares the same way.
        if (email.compare(attempt.userName, Qt::CaseInsensitive) == 0)
            return supportCodeRoad(attempt, 101);
        if (address == m_state.ExternalIpAddress)
            return supportCodeRoad(attempt, 102);
    }
    if (m_prompter.askYesNo(
            texts::newAccountQuestion(attempt.userName, m_state.ExternalIpAddress))) {
        if (!IsValidEmail(attempt.userName)) {
            m_prompter.information(texts::userNameNotAnEmail());
            m_view.focusLoginBox(LoginPanelBox::UserName);
            return LoginOutcome::NotAnEmail;
        }
        return openSignUp(attempt);
    }
    if (m_prompter.askYesNo(texts::tryAgainQuestion())) {
        m_view.clearLoginBoxes();
        m_view.focusLoginBox(LoginPanelBox::UserName);
        return LoginOutcome::TryAgain;
    }
    m_view.clearLoginBoxes();
    return LoginOutcome::Declined;
}

LoginOutcome HostLogin::supportCodeRoad(Attempt &attempt, int code)
{
    m_prompter.information(texts::supportCallText(
        m_state.SupportPhone, code, attempt.userName, m_state.ExternalIpAddress));
    const auto entered
        = m_prompter.askText(texts::enterCodePrompt(), {}, texts::enterCodeCaption());
    const QString &expected = code == 101 ? m_settings.supportCode101 : m_settings.supportCode102;
    if (entered && supportCodeMatches(*entered, expected))
        return openSignUp(attempt);
    m_prompter.information(texts::invalidCode());
    m_view.closeMainWindow();
    m_view.clearLoginBoxes();
    return LoginOutcome::ProgramClosed;
}

LoginOutcome HostLogin::openSignUp(Attempt &attempt)
{
    for (LoginMenuEntry entry : {LoginMenuEntry::mScanAndUpload1,
             LoginMenuEntry::ShippingManifests1, LoginMenuEntry::OnLineQuery1,
             LoginMenuEntry::OffLineQuery1, LoginMenuEntry::LocalUsers1, LoginMenuEntry::UserNames1,
             LoginMenuEntry::UpdateCustomerInfo})
        m_view.setEntryEnabled(entry, false);
    m_view.setLoginPanelVisible(false);
    m_view.clearLoginBoxes();
    if (m_view.runSignUp(attempt.userName, attempt.password) == SignUpEnd::SignedUp) {
        m_view.closeMainWindow();
        return LoginOutcome::SignedUp;
    }
    m_view.setEntryEnabled(LoginMenuEntry::Login, true);
    m_view.setLoginPanelVisible(true);
    return LoginOutcome::SignUpCancelled;
}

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

LoginOutcome HostLogin::failed(Attempt &attempt, const HostError &error)
{
    attempt.cursor.stop();
    m_lastError = error;
    m_lastError.text = CrashReporter::scrub(error.text);
    m_prompter.warning(attempt.checkRefused ? texts::noDatabaseInformation(m_state.SupportPhone)
                                            : m_lastError.message());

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
