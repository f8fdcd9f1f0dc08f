/*
 * Builds the longer messages of the batch window, filing, posting, the scanner run and the page
 * tools by joining fixed English text with the caller's values; the short fixed messages live
 * inline in the header. Folder paths go through QDir::toNativeSeparators so they show with the
 * platform's separators, while names and counts are inserted as given. Long lists of file names
 * pass through nameList, which caps how many show. The functions keep no state and can be called
 * in any order.
 */
#include "scan/ScanTexts.h"

#include "common/Utils.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vellix::scan::texts {

// The listed folder and the batch folder are shown on separate lines, both with native separators,
// so the user can compare them.
QString folderMismatch(const QString &listedFolder, const QString &batchFolder)
{
    return u"Selected folder does not match folder set for batch.\nCurrently selected folder: "_s
        + QDir::toNativeSeparators(listedFolder) + u"\nCurrent batch folder: "_s
        + QDir::toNativeSeparators(batchFolder) + u"\n\nPlease correct before proceeding."_s;
}

// Each part is added only when it is not empty, and only the drawer line has no leading line
// break; with no drawer, the summary starts with a break ("", "A", "" gives "\nFile Name: A"), and
// with all three empty it is empty.
QString filingSummary(const QString &drawer, const QString &fileName, const QString &docName)
{
    QString summary;
    if (!drawer.isEmpty())
        summary = u"Drawer Name: "_s + drawer;
    if (!fileName.isEmpty())
        summary += u"\nFile Name: "_s + fileName;
    if (!docName.isEmpty())
        summary += u"\nDocument Name: "_s + docName;
    return summary;
}

// The summary is placed between blank lines, as filingSummary builds it; count is written as a
// plain decimal.
QString filingQuestion(int count, const QString &summary)
{
    return u"This will post the "_s + QString::number(count) + u" selected images to\n\n"_s
        + summary + u"\n\nIs this what you desire?"_s;
}

// The three names are joined by single spaces on one line, without separator conversion, since
// they are names and not paths.
QString deleteLineQuestion(const QString &drawer, const QString &fileName, const QString &tiffName)
{
    return u"This will delete this posting\n"_s + drawer + u" "_s + fileName + u" "_s + tiffName
        + u"\nIs that what you desire?"_s;
}

QString folderOfOtherBatch(const QString &folder, const QString &batchName)
{
    return u"The folder "_s + QDir::toNativeSeparators(folder)
        + u" belongs to the unposted batch "_s + batchName
        + u".\n\nChoose another folder for this batch."_s;
}

// Only words the length check; the caller compares the path with limit and passes the same limit
// for the text.
QString folderPathTooLong(const QString &folder, int limit)
{
    return u"The host takes batch folder paths of at most "_s + QString::number(limit)
        + u" characters:\n"_s + QDir::toNativeSeparators(folder)
        + u"\n\nChoose a folder with a shorter path."_s;
}

namespace {

// A long list shows its first names and how many more there are.
QString nameList(const QStringList &names)
{
    // With 25 names, the first 20 show, then "... and 5 more", each on its own line; 20 or fewer
    // show in full, and an empty list gives an empty text.
    constexpr int kShown = 20;
    QStringList shown = names.mid(0, kShown);
    if (names.size() > kShown)
        shown << u"... and "_s + QString::number(names.size() - kShown) + u" more"_s;
    return shown.join(u'\n');
}

} // namespace

QString pageNamesTooLong(const QStringList &files, int limit)
{
    // The file names come as given, one per line through nameList, so the user can find each page
    // to rename.
    return u"The host takes page names of at most "_s + QString::number(limit)
        + u" characters before \".tif\"; these are longer:\n"_s + nameList(files)
        + u"\n\nRename the page files, then file them. Nothing was filed."_s;
}

QString postingSummary(int pages, qint64 seconds, qint64 bytes)
{
    // Each of the three counts is formatted through FormatCount from common/Utils.
    return FormatCount(pages) + u" Images Posted in\n"_s + FormatCount(seconds)
        + u" Seonds\nTotal File Size="_s + FormatCount(bytes);
}

QString postingFailed(const QString &serverText)
{
    const QString head = u"Posting failed. Nothing was written to the host."_s;
    // The server's text gets its own line only when there is one, so an empty answer leaves no
    // trailing break.
    return serverText.isEmpty() ? head : head + u"\n"_s + serverText;
}

QString linesHeldForPosting()
{
    return u"The last posting of this batch was not confirmed by the host, so its pages cannot be "
           "filed, changed or removed now.\n\nPress Post to DB to finish that posting first."_s;
}

QString postedButNotMarked(int manifestNumber, const QString &detail)
{
    // detail is the reason the local marking failed, placed after a colon on the same line.
    return u"The batch was posted as manifest "_s + QString::number(manifestNumber)
        + u", but it could not be marked posted here: "_s + detail
        + u"\n\nIt stays in the list with Post to DB off until the batch window is opened "
          "again, which marks it posted."_s;
}

QString postedEarlier(const QString &batchName, int manifestNumber)
{
    return u"The batch "_s + batchName + u" is already on the host as manifest "_s
        + QString::number(manifestNumber)
        + u" from an earlier posting.\n\nNothing was sent again; the batch is now marked "
          "posted."_s;
}

QString postingPendingForOtherAccount(qint64 customerId)
{
    return u"The batch cannot be posted to this account: its last posting, to account "_s
        + QString::number(customerId)
        + u", was not confirmed.\n\nLog in to that account and post the batch again to "
          "finish it."_s;
}

QString postingKeyNotStored(const QString &detail)
{
    // detail follows on its own line with no check for empty, so an empty detail leaves a trailing
    // break.
    return u"Posting did not start. Nothing was sent to the host.\n"_s + detail;
}

QString pendingPostingsNotChecked(const QString &detail)
{
    const QString head = u"The batches whose last posting was not confirmed could not be "
                         "checked on the host. Post to DB checks them again."_s;
    // As in postingFailed, the detail line is added only when there is one.
    return detail.isEmpty() ? head : head + u"\n"_s + detail;
}

QString linesWithLongPageNames(const QStringList &files, int limit)
{
    return u"The host takes page names of at most "_s + QString::number(limit)
        + u" characters before \".tif\"; lines of this batch name longer ones:\n"_s
        + nameList(files)
        + u"\n\nDelete these lines, rename their page files and file them again. Nothing was "
          "posted."_s;
}

QString missingPagesQuestion(const QStringList &files)
{
    // Worded as a yes/no question; nameList keeps a long list of missing files to its first 20.
    return u"These page files of the batch are not in its folder:\n"_s + nameList(files)
        + u"\n\nPost the batch without them?"_s;
}

QString scanQuestion(const QString &folder, const QString &firstPage)
{
    return u"Files will be saved in "_s + QDir::toNativeSeparators(folder)
        + u"\n\nNext Document will be "_s + firstPage + u"\n\nContinue??"_s;
}

QString couldNotOpenScanner(const QString &name)
{
    return u"Could Not Open Scanner "_s + name;
}

QString startedLine(const QString &timeOfDay)
{
    return u"Started: "_s + timeOfDay;
}

QString endedLine(const QString &timeOfDay)
{
    return u"Ended: "_s + timeOfDay;
}

QString blankPageLine(int blankCount, const QString &timeOfDay)
{
    // blankCount and the time are inserted as given, so the caller sets the numbering.
    return u"Blank Page "_s + QString::number(blankCount) + u" Rejected "_s + timeOfDay;
}

QString numbersUsedUp(const QString &folder)
{
    return u"No page number is left in "_s + QDir::toNativeSeparators(folder)
        + u"\nD99999.tif is the last page name a batch folder can hold."
          u"\n\nPlease set a new folder for the batch."_s;
}

QString folderNotWritable(const QString &folder)
{
    return u"Pages cannot be saved in "_s + QDir::toNativeSeparators(folder)
        + u"\nThe folder is missing or cannot be written to."_s;
}

QString resolutionNotNumber(const QString &text)
{
    return u"The resolution \""_s + text + u"\" is not a whole number of dots per inch."_s;
}

QString pageNotWritten(const QString &fileName, const QString &reason)
{
    // The message ends with scanStopped's text, so a failed page also tells the user the run has
    // stopped and the earlier pages are kept.
    return u"Page "_s + fileName + u" could not be saved: "_s + reason + u"\n"_s + scanStopped();
}

QString scanRunning()
{
    return u"A scan is running. Please wait until it has ended."_s;
}

QString pageToolUnsupported(const QString &fileName)
{
    // The page is named as given and the text says it was left as it was.
    return u"Page "_s + fileName
        + u" was left as it was: it is not a single-page black and white,"
          u" gray or colour TIFF file.\nPlease use the page tools on such files only."_s;
}

QString pageToolUnreadable(const QString &fileName, const QString &reason)
{
    return u"Page "_s + fileName + u" could not be read and was left as it was.\n"_s + reason;
}

QString pageToolNotWritten(const QString &fileName, const QString &reason)
{
    return u"Page "_s + fileName + u" could not be saved and was left as it was.\n"_s + reason;
}

QString fileNotDeleted(const QString &fileName, const QString &reason)
{
    return u"File "_s + fileName + u" could not be deleted: "_s + reason;
}

} // namespace vellix::scan::texts
