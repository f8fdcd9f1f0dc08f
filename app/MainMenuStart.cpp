/*
 * Prepares the main menu's start. It reads the settings file into the login state, reads the
 * single row of the settings table, and spreads that row into the state, the secrets and the data
 * modules' host sessions. It also runs the agreement rule that counts starts. readStartSettings
 * needs ProgramFolder set and fills ConnectTimeout, which applySettingsTable later passes to the
 * server parse, so it has to run first. readSettingsTable and runAgreementRule each open the
 * config table themselves, and each leaves it closed on every path where the open succeeded.
 */
#include "app/MainMenuStart.h"

#include "common/Utils.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/SettingsTables.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "data/dm2a.h"
#include "platform/scankit/OcrData.h"
#include "platform/ui/CrashReporter.h"

using namespace Qt::StringLiterals;

namespace vellix::mainmenu {

bool ocrEngineAvailable()
{
    // Starting an engine to find out would load the whole model into the login window.
    return scankit::ocrLanguageDataInstalled();
}

StartSettings readStartSettings(
    LoginState &state, const IniFile::WriteFailureHandler &onWriteFailure)
{
    // No separate probe is made for the save drive: it counts as writable exactly when the program
    // folder does.
    state.ProgramFolderWritable = !DriveIsReadOnly(state.ProgramFolder);
    state.SaveDriveWritable = state.ProgramFolderWritable;

    // An empty onWriteFailure is not installed on the file.
    IniFile ini(settings::settingsFilePath(state.ProgramFolder));
    if (onWriteFailure)
        ini.setWriteFailureHandler(onWriteFailure);
    // HideOcrNotice stays false when the folder is read-only or the key is absent, because the key
    // is only looked at inside the writable branch.
    state.HideOcrNotice = false;
    if (state.ProgramFolderWritable) {
        // A failed write is reported by the handler; the file is still read below.
        (void)settings::writeMissingDefaults(ini, settings::SharedKeys);
        if (settings::keyExists(ini, settings::OCRNag::Hide))
            state.HideOcrNotice = settings::readBool(ini, settings::OCRNag::Hide);
    }

    StartSettings s;
    // These values are read whether or not the defaults could be written. ConnectTimeout is later
    // handed to the server parse in applySettingsTable.
    state.ConnectTimeout = settings::readInt(ini, settings::Server::TimeOut);
    s.UserName = settings::readText(ini, settings::Defaults::UserName);
    s.FormMaximized = settings::readBool(ini, settings::Form::Maximized);
    s.HideMenuItems = settings::readBool(ini, settings::MenuItems::Hide);
    state.ShowNotes = settings::readBool(ini, settings::Notes::Show);
    state.CustIdText = settings::readText(ini, settings::Defaults::CustId);
    return s;
}

ConfigRead readSettingsTable(SettingsTables &tables, const QString &programFolder)
{
    tables.pointAt(programFolder);
    ConfigTable &t = tables.tConfig;
    const dbf::OpenOutcome opened = t.open();
    if (!opened.ok())
        return {
            std::nullopt, settingsTableFailureText(t.filePath(), opened.result, opened.message)};
    // A table that opens but holds no row is closed again before the failure text is returned, so
    // the caller never has to close it.
    if (t.recordCount() < 1) {
        t.close();
        return {std::nullopt, settingsTableEmptyText(t.filePath())};
    }
    (void)t.first();
    ConfigValues v;
    // The three texts are trimmed of surrounding blanks; the flags and switches are copied as
    // stored.
    v.config1 = t.config1().trimmed();
    v.config2 = t.config2().trimmed();
    v.config3 = t.config3().trimmed();
    v.local = t.local();
    v.localLogin = t.localLogin();
    v.showLic = t.showLic();
    v.setUp = t.isSetUp();
    v.switches
        = FeatureSwitches {t.upload(), t.manifests(), t.localDb(), t.remoteDb(), t.userNames()};
    t.close();
    return {v, {}};
}

sql::HostResult<sql::HostServer> applySettingsTable(const ConfigValues &values, LoginState &state,
    LoginSecrets &secrets, Tdm10 &dm10, Tdm &dm, Tdm2 &dm2)
{
    // Registered before anything can report: the password must never reach a report.
    for (const QString &secret : {values.config2, values.config3}) {
        // Empty texts are not registered with the crash reporter.
        if (!secret.isEmpty())
            CrashReporter::addSecret(secret);
    }
    state.LocalEdition = values.local;
    state.LocalLoginRequired = values.localLogin;
    state.DbServer = values.config1;
    // DbServer and DbServerAddress both receive the raw config1 text, not the parsed server.
    state.DbServerAddress = values.config1;
    secrets.DbPassword = values.config2;
    secrets.ArchivePasswordPrefix = values.config3;
    state.DbUserName = u"sa"_s;
    state.MasterDbName = u"bkvMaster"_s;
    state.AppTitle = appTitle(values.local);
    // The local edition counts as logged in at once. Only then is the archive password built, from
    // the stored prefix followed by the CustIdText read in readStartSettings.
    state.LoggedIn = values.local;
    if (values.local)
        secrets.ArchivePassword = secrets.ArchivePasswordPrefix + state.CustIdText;

    dm2.AdsConnection1Path = state.ProgramFolder;
    // A failed parse passes an empty optional to both session sets, so dm10 and dm share the same
    // server or have none.
    auto server = sql::parseHostServer(values.config1, values.config2, state.ConnectTimeout);
    std::optional<sql::HostServer> usable;
    if (server.ok())
        usable = server.value;
    for (HostSessions *sessions : {&dm10.sessions, &dm.sessions})
        sessions->setServer(usable);
    // Both modules start on the master catalog for customer and image statements until a login
    // changes them.
    dm10.custCatalog = dm10.imageCatalog = sql::HostSession::masterCatalog();
    dm.custCatalog = dm.imageCatalog = sql::HostSession::masterCatalog();
    // The whole parse result is returned, failure included, for the caller to report.
    return server;
}

AgreementOutcome runAgreementRule(ConfigTable &table, const std::function<bool()> &showAgreement)
{
    const dbf::OpenOutcome opened = table.open();
    if (!opened.ok()) {
        return {AgreementResult::TableUnavailable,
            settingsTableFailureText(table.filePath(), opened.result, opened.message)};
    }
    // Closer closes the table on every return after a successful open: empty table, declined,
    // write failure and success alike.
    struct Closer
    {
        ConfigTable &t;
        ~Closer() { t.close(); }
    } closer {table};
    if (table.recordCount() < 1)
        return {AgreementResult::TableUnavailable, settingsTableEmptyText(table.filePath())};
    (void)table.first();

    qint64 newCount = 0;
    // On acceptance the count is reset to 1. A decline returns before edit(), so the row is left
    // as it was.
    if (agreementDue(table.showLic(), table.openCnt())) {
        if (!showAgreement())
            return {AgreementResult::Declined, {}};
        newCount = 1;
    } else {
        // When the agreement is not due, the count is advanced by nextOpenCount, bounded by
        // ConfigTable::MaxOpenCnt.
        newCount = nextOpenCount(table.openCnt(), ConfigTable::MaxOpenCnt);
    }

    // edit, setOpenCnt and post are chained, and each runs only if the step before it succeeded.
    // The first failure cancels the edit and carries its message.
    dbf::Outcome o = table.edit();
    if (o.ok())
        o = table.setOpenCnt(newCount);
    if (o.ok())
        o = table.post();
    if (!o.ok()) {
        table.cancel();
        return {AgreementResult::Continue,
            u"Unable to write to %1"_s.arg(table.filePath())
                + (o.message.isEmpty() ? QString() : u": "_s + o.message)};
    }
    // The default outcome is Continue with no problem text.
    return {};
}

} // namespace vellix::mainmenu
