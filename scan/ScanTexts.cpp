#include "scan/ScanTexts.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vellix::scan::texts {

QString folderMismatch(const QString &listedFolder, const QString &batchFolder)
{
    return u"Selected folder does not match folder set for batch.\nCurrently selected folder: "_s
        + QDir::toNativeSeparators(listedFolder) + u"\nCurrent batch folder: "_s
        + QDir::toNativeSeparators(batchFolder) + u"\n\nPlease correct before proceeding."_s;
}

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

QString filingQuestion(int count, const QString &summary)
{
    return u"This will post the "_s + QString::number(count) + u" selected images to\n\n"_s
        + summary + u"\n\nIs this what you desire?"_s;
}

QString deleteLineQuestion(const QString &drawer, const QString &fileName, const QString &tiffName)
{
    return u"This will delete this posting\n"_s + drawer + u" "_s + fileName + u" "_s + tiffName
        + u"\nIs that what you desire?"_s;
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
    return u"Page "_s + fileName + u" could not be saved: "_s + reason + u"\n"_s + scanStopped();
}

QString scanRunning()
{
    return u"A scan is running. Please wait until it has ended."_s;
}

QString pageToolUnsupported(const QString &fileName)
{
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
