#pragma once

#include <QString>
#include <QStringList>

// The texts of the batch window, its filing and its scanner run, in one place.
namespace vellix::scan::texts {

using namespace Qt::StringLiterals;

// Batch window
inline QString oneUserOnly()
{
    return u"Only One User Can be in the\nScanAndUpload module at a time.\n\nSorry..."_s;
}
inline QString setFolderReminder()
{
    return u"Be sure to set the folder field."_s;
}
inline QString deleteBatchQuestion()
{
    return u"Clicking Yes will delete this entire batch.\nIs that what you intend to do?"_s;
}
inline QString selectScannerReminder()
{
    return u"Be sure to select the scanner."_s;
}
inline QString selectPaperReminder()
{
    return u"Be sure to select the paper size."_s;
}
inline QString scansTabHint()
{
    return u"Create Batch/Set Folder to enable Scan tab"_s;
}
inline QString batchNameMissing()
{
    return u"Please enter a name for the batch."_s;
}
// A typed batch name or index value; label names its box ("The file drawer").
inline QString controlCharacters(const QString &label)
{
    return label
        + u" cannot hold tabs, line breaks or other control characters, so nothing was saved."
          "\n\nType it again without them."_s;
}
// Set Folder on a batch whose lines name pages of its present folder.
inline QString folderOfLinesKept()
{
    return u"The folder of a batch with lines cannot be changed: its lines name pages in that "
           "folder.\n\nStart a new batch for the pages of another folder."_s;
}
QString folderOfOtherBatch(const QString &folder, const QString &batchName);
QString folderPathTooLong(const QString &folder, int limit);

// Filing
inline QString alreadyPosted()
{
    return u"This record is already Posted..."_s;
}
inline QString batchNotSelected()
{
    return u"Batch not selected."_s;
}
inline QString noImagesSelected()
{
    return u"No Images Selected."_s;
}
inline QString indexMissing()
{
    return u"File Drawer/Name not set.\n\nPlease set these before posting to batch."_s;
}
QString folderMismatch(const QString &listedFolder, const QString &batchFolder);
QString filingQuestion(int count, const QString &summary);
QString filingSummary(const QString &drawer, const QString &fileName, const QString &docName);
QString deleteLineQuestion(const QString &drawer, const QString &fileName, const QString &tiffName);
QString pageNamesTooLong(const QStringList &files, int limit);

// Posting
inline QString batchPostedPreviously()
{
    return u"Batch Posted Previously."_s;
}
QString postingSummary(int pages, qint64 seconds, qint64 bytes);
QString postingFailed(const QString &serverText);
QString postedButNotMarked(int manifestNumber, const QString &detail);
QString linesHeldForPosting();
// Post to DB, or the window's opening, found the batch's posting key on the host.
QString postedEarlier(const QString &batchName, int manifestNumber);
QString postingPendingForOtherAccount(qint64 customerId);
QString postingKeyNotStored(const QString &detail);
QString pendingPostingsNotChecked(const QString &detail);
QString linesWithLongPageNames(const QStringList &files, int limit);
QString missingPagesQuestion(const QStringList &files);
inline QString nothingToPost()
{
    return u"None of the batch's page files is in its folder, so nothing was posted."
           "\n\nFile pages of the batch folder into the batch, then post it."_s;
}
inline QString postingRunning()
{
    return u"The batch is being posted. Please wait until it has ended."_s;
}

// Scanner run
inline QString scannerNotAnswering()
{
    return u"Cannot communicate with scanner."_s;
}

// The scanner opened but its resolutions or paper sizes could not be read.
inline QString scannerSettingsUnread()
{
    return u"Cannot Open Scanner.."_s;
}
inline QString scannerTurnedOn()
{
    return u"Is the scanner turned on?"_s;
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
    return u"The scan was stopped; the pages saved before it are kept."_s;
}
QString scanRunning();

// Page tools
QString pageToolUnsupported(const QString &fileName);
QString pageToolUnreadable(const QString &fileName, const QString &reason);
QString pageToolNotWritten(const QString &fileName, const QString &reason);
inline QString noiseBlackWhiteOnly()
{
    return u"Remove Image Noise works on black and white pages only.\n"
           u"Please choose a black and white page."_s;
}
QString fileNotDeleted(const QString &fileName, const QString &reason);
// PDF writing
inline QString ocringStatus(const QString &path)
{
    return u"OCRing: "_s + path;
}
inline QString writingStatus(const QString &path)
{
    return u"Writing: "_s + path + u" to Pdf File"_s;
}
inline QString openPdfQuestion()
{
    return u"Open Pdf File Now?"_s;
}
// The window is closed while it writes a PDF file.
inline QString pdfWriting()
{
    return u"A PDF file is being written. Please wait until it has ended."_s;
}

} // namespace vellix::scan::texts
