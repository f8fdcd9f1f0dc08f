#pragma once

#include "app/MainMenuRules.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/HostServer.h"

#include <QString>

#include <functional>
#include <optional>

namespace vellix {

struct LoginSecrets;
struct LoginState;
class ConfigTable;
struct SettingsTables;
class Tdm10;
class Tdm;
class Tdm2;

namespace mainmenu {

/// The scanning kit's answer whether OCR is installed: whether the engine's English language data
/// is there (no engine is started to ask).
bool ocrEngineAvailable();

/// Settings-file values the main window keeps for itself.
struct StartSettings
{
    QString UserName; ///< the saved user name of the login panel
    bool FormMaximized = false;
    bool HideMenuItems = true;
};

/// Probes the program folder, writes the missing shared defaults into Vellix.ini when it can be
/// written, and reads the settings file either way. Fills the folder and settings values of
/// state (ProgramFolder must be set).
StartSettings readStartSettings(
    LoginState &state, const IniFile::WriteFailureHandler &onWriteFailure = {});

/// The row of Config3.DBF as the start uses it.
struct ConfigValues
{
    QString config1; ///< host server
    QString config2; ///< password of the host login
    QString config3; ///< stored first part of the local archive password
    bool local = false;
    bool localLogin = false;
    bool showLic = false;
    bool setUp = false; ///< the local edition has been set up on this computer
    FeatureSwitches switches;
};

/// Either the values or the text that ends the start.
struct ConfigRead
{
    std::optional<ConfigValues> values;
    QString failure;
    bool ok() const { return values.has_value(); }
};

/// Points the four tables at the program folder, opens Config3.DBF exclusively, reads its one
/// row and closes it again. A missing, foreign, damaged or row-less table, or one that another
/// program holds, gives the text that ends the start.
ConfigRead readSettingsTable(SettingsTables &tables, const QString &programFolder);

/// Takes the table's values into the login state (edition, server, title) and the secrets
/// (passwords), and points the data modules' host sessions at the server. A server setting that
/// cannot be used leaves the sessions without a server (their statements then fail with that
/// reason); the parse result is returned for the caller to report.
sql::HostResult<sql::HostServer> applySettingsTable(const ConfigValues &values, LoginState &state,
    LoginSecrets &secrets, Tdm10 &dm10, Tdm &dm, Tdm2 &dm2);

/// How the agreement rule ended.
enum class AgreementResult {
    Continue, ///< not due, or accepted
    Declined, ///< the run ends; the table was not changed
    TableUnavailable, ///< Config3.DBF could not be opened; the run ends (see problem)
};

struct AgreementOutcome
{
    AgreementResult result = AgreementResult::Continue;
    /// Why the table was unavailable, or that the new count could not be written (the run goes
    /// on then).
    QString problem;
};

/// Opens Config3.DBF exclusively, shows the agreement through showAgreement (true: accepted)
/// when it is due and sets the count to 1 on acceptance, otherwise counts the start; closes the
/// table.
AgreementOutcome runAgreementRule(ConfigTable &table, const std::function<bool()> &showAgreement);

} // namespace mainmenu
} // namespace vellix
