#pragma once

#include <QString>

namespace vellix {

using namespace Qt::StringLiterals;

/// The session record of the run: who is logged in, the rights, catalog names and folders. One
/// instance lives as long as the main window; the owners named beside each group write, task
/// windows only read. The passwords are in LoginSecrets, the open windows in TaskWindows.
struct LoginState
{
    /// Start-up (main window creation)
    QString ProgramFolder; ///< absolute, without a trailing separator; join paths with QDir
    bool ProgramFolderWritable = false;
    bool SaveDriveWritable = false;
    /// The folder picked for saving when the program folder's drive is read-only; output
    /// windows save there while SaveDriveWritable holds.
    QString SaveFolder;
    bool LocalEdition = false;
    bool LocalLoginRequired = false;
    bool OcrAvailable = false;
    bool HideOcrNotice = false;
    int ConnectTimeout = 20;
    int ScalePercent = 100;
    bool ShowNotes = false;
    QString CustIdText;
    QString DbServer;
    QString DbServerAddress;
    QString DbUserName = u"sa"_s;
    QString MasterDbName = u"bkvMaster"_s;
    QString AppTitle;

    /// Host login and provisioning
    bool LoggedIn = false;
    int CustomerId = 0;
    int SecurityLevel = 3; ///< 1 unlimited, 2 scan-and-post and viewer, 3 viewer only
    QString LoginUserName;
    QString ExternalIpAddress;
    QString SupportPhone;
    QString ComputerName;
    QString WindowsUserName;
    QString CustDbName;
    QString ImageDbName;
    QString LoginImageDbName;
    QString QueryCacheFolder;
    QString LocalQueryCacheFolder;

    /// Query windows
    qint64 DriveFreeBytes = -1;
    bool SelectionUpdating = false;

    /// Local edition: first-run setup and local login
    bool SetupAborted = false;
    bool SetupCancelled = false;
    bool LocalLoginOk = true;
    QString NewDbFolder;
    QString LocalDbFolder;
    QString LocalDbName;
    QString LocalDbPath;

    /// Manifest window, its output setup and its printout
    QString ManifestPdfName;
    bool ManifestFinalizing = false;
    bool PrintShippingCopy = false;
    bool PrintOfficeCopy = false;
};

/// A security level other than 1, 2 or 3 (NULL and 0 included) counts as viewer only.
inline int normalizedSecurityLevel(int level)
{
    return level >= 1 && level <= 3 ? level : 3;
}

} // namespace vellix
