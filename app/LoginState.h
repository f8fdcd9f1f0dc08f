#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vellix {

/// The values of the run that the main window keeps and every task window reads. One instance
/// lives as long as the main window; the owners named beside each group write, others read.
struct LoginState
{
    // Start-up (main window creation)
    QString ProgramFolder; ///< absolute, without a trailing separator; join paths with QDir
    bool ProgramFolderWritable = false;
    bool SaveDriveWritable = false;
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
    QString DbPassword;
    QString DbUserName = QStringLiteral("sa");
    QString MasterDbName = QStringLiteral("bkvMaster");
    QString ArchivePasswordPrefix;
    QString AppTitle;

    // Host login and provisioning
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
    QString ArchivePassword;

    // Query windows
    qint64 DriveFreeBytes = -1;
    bool SelectionUpdating = false;

    // Local edition: first-run setup and local login
    bool SetupAborted = false;
    bool SetupCancelled = false;
    bool LocalLoginOk = true;
    QString NewDbFolder;
    QString LocalDbFolder;
    QString LocalDbName;
    QString LocalDbPath;

    // Manifest window, its output setup and its printout
    QString ManifestPdfName;
    bool ManifestFinalizing = false;
    bool PrintShippingCopy = false;
    bool PrintOfficeCopy = false;

    // Windows that must reach each other; null when closed.
    QPointer<QWidget> QueryWindow;
    QPointer<QWidget> NotesWindow;
    QPointer<QWidget> ScanWindow;
};

/// A security level other than 1, 2 or 3 (NULL and 0 included) counts as viewer only.
inline int normalizedSecurityLevel(int level)
{
    return level >= 1 && level <= 3 ? level : 3;
}

} // namespace vellix
