#pragma once

#include <QString>

// The texts of the batch window, its filing and its scanner run, in one place.
namespace vellix::scan::texts {

// Batch window
inline QString oneUserOnly()
{
    return QStringLiteral(
        "Only One User Can be in the\nScanAndUpload module at a time.\n\nSorry...");
}
inline QString setFolderReminder()
{
    return QStringLiteral("Be sure to set the folder field.");
}
inline QString deleteBatchQuestion()
{
    return QStringLiteral(
        "Clicking Yes will delete this entire batch.\nIs that what you intend to do?");
}
inline QString selectScannerReminder()
{
    return QStringLiteral("Be sure to select the scanner.");
}
inline QString selectPaperReminder()
{
    return QStringLiteral("Be sure to select the paper size.");
}
inline QString scansTabHint()
{
    return QStringLiteral("Create Batch/Set Folder to enable Scan tab");
}
inline QString batchNameMissing()
{
    return QStringLiteral("Please enter a name for the batch.");
}

// Filing
inline QString alreadyPosted()
{
    return QStringLiteral("This record is already Posted...");
}
inline QString batchNotSelected()
{
    return QStringLiteral("Batch not selected.");
}
inline QString noImagesSelected()
{
    return QStringLiteral("No Images Selected.");
}
inline QString indexMissing()
{
    return QStringLiteral("File Drawer/Name not set.\n\nPlease set these before posting to batch.");
}
QString folderMismatch(const QString &listedFolder, const QString &batchFolder);
QString filingQuestion(int count, const QString &summary);
QString filingSummary(const QString &drawer, const QString &fileName, const QString &docName);
QString deleteLineQuestion(const QString &drawer, const QString &fileName, const QString &tiffName);

// Scanner run
inline QString scannerNotAnswering()
{
    return QStringLiteral("Cannot communicate with scanner.");
}

// The scanner opened but its resolutions or paper sizes could not be read.
inline QString scannerSettingsUnread()
{
    return QStringLiteral("Cannot Open Scanner..");
}
inline QString scannerTurnedOn()
{
    return QStringLiteral("Is the scanner turned on?");
}
QString scanQuestion(const QString &folder, const QString &firstPage);
QString couldNotOpenScanner(const QString &name);
QString startedLine(const QString &timeOfDay);
QString endedLine(const QString &timeOfDay);
QString blankPageLine(int blankCount, const QString &timeOfDay);
QString numbersUsedUp(const QString &folder);
QString folderNotWritable(const QString &folder);
QString resolutionNotNumber(const QString &text);
QString pageNotWritten(const QString &fileName, const QString &reason);
// A run ended with Stop or Esc.
inline QString scanStopped()
{
    return QStringLiteral("The scan was stopped; the pages saved before it are kept.");
}
QString scanRunning();

} // namespace vellix::scan::texts
