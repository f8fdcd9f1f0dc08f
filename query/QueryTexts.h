/*
 * Gathers every user-visible message of the query windows as inline functions. Each builds a fresh
 * QString from a UTF-16 literal, and a few fill in caller values by concatenation or QString::arg.
 * Nothing here checks or decides anything: callers pick the message and supply its parts.
 */
#pragma once

#include <QString>
#include <QStringList>

// The texts of the query windows, in one place.
namespace vellix::query::texts {

using namespace Qt::StringLiterals;

// Status panel 2
inline QString loggedIn(const QString &userName)
{
    // The user name is appended as given, so an empty name leaves "Logged In: " with its trailing
    // space.
    return u"Logged In: "_s + userName;
}
inline QString notLoggedIn()
{
    return u"Not Logged In"_s;
}
inline QString offLineQuery(const QString &offlineFileStatus)
{
    return u"OffLine Query: "_s + offlineFileStatus;
}

// Page navigation
inline QString firstDocumentShown()
{
    return u"First Document is Shown.."_s;
}
inline QString lastDocumentShown()
{
    return u"Last Document is Shown.."_s;
}
inline QString noImagesToView()
{
    return u"No Images to View..."_s;
}

// Page loading
inline QString imageNotFound()
{
    return u"Image Not Found..."_s;
}
// The status-bar line of a fetched page that could not be kept in the page cache.
inline QString pageNotCached(const QString &reason)
{
    // The two literals are joined before the _s suffix applies, so the whole sentence is one
    // QString and %1 takes the reason.
    return u"The page was not kept in the page cache: %1. Free space on the program drive to "
           "keep pages."_s.arg(reason);
}
inline QString retrievingPositions()
{
    return u"Retrieving Character Positions"_s;
}
inline QString retrievingFromCache()
{
    return u"Retrieving Image from Cache"_s;
}
inline QString retrievingFromDatabase()
{
    return u"Retrieving Image from Database"_s;
}
inline QString highlightingSearchWords()
{
    return u"Highlighting Search Words"_s;
}
inline QString noDocumentsSelected()
{
    return u"No Documents Selected..."_s;
}
inline QString ocrTextNotAvailable()
{
    return u"OCR Text Not Available..."_s;
}
inline QString ocrTextCaption()
{
    return u"Vellix by Brackenvale OCR Text"_s;
}

// Search
inline QString noCriteria()
{
    return u"Please set search critieria..."_s;
}
inline QString buildingQuery()
{
    return u"Building Query..."_s;
}
inline QString retrievingDocuments()
{
    return u"Retrieving Documents..."_s;
}
inline QString retrievingPages()
{
    return u"Retrieving Pages..."_s;
}
inline QString tooManyDocuments()
{
    // The 100 in the text is written out and does not follow kDocumentNotice, so changing the
    // limit means changing both.
    return u"Results exceed 100 documents.\nYou might try refining your search..."_s;
}
inline QString noRecordsFound()
{
    return u"No Records Found For Search Criteria..."_s;
}
// The words typed in the search box hold a tab, line break or other control character.
inline QString searchWordsRefused()
{
    // The first literal ends in a space because the joined literals add no separator of their own.
    return u"The Text Search box cannot hold tabs, line breaks or other control characters, so "
           "nothing was searched. Please type the words again without them."_s;
}
// The document count the notice is shown above.
inline constexpr int kDocumentNotice = 100;

// Selected pages
inline QString noRecordsSelected()
{
    return u"No Records Selected "_s;
}
inline QString includeAllSelected()
{
    return u"Include All Selected Images?"_s;
}
inline QString includeCurrentOnly()
{
    return u"Include Current Image Only?"_s;
}
inline QString printViewSaveName()
{
    return u"Print/View/Save Selected Images"_s;
}
inline QString emailName()
{
    return u"EMail Selected Pages"_s;
}
// An output window that this build does not have yet, in the task menu's words.
inline QString outputNotAvailable(const QString &name)
{
    // For example, outputNotAvailable(emailName()) gives "EMail Selected Pages is not available
    // yet."
    return name + u" is not available yet."_s;
}

// Offline database file
inline QString offlineFileRefused()
{
    // The file-name rule is only worded here; this function checks nothing.
    return u"The chosen file is not an offline database file: its name must start with \"C\" "
           "and five digits. Choose another file."_s;
}
inline QString offlineFileUnusable(const QString &why)
{
    return u"The chosen file is not a Vellix database (%1). Choose another file."_s.arg(why);
}
// Why a store cannot serve the local window, for the message above.
inline QString storeTableMissing(const QString &table)
{
    return u"it has no table %1"_s.arg(table);
}
inline QString storeColumnMissing(const QString &table, const QString &column)
{
    // The two-argument arg fills %1 and %2 in one pass, so a table name that itself holds "%2" is
    // not filled again by the column.
    return u"its table %1 has no column %2"_s.arg(table, column);
}

// Page notes
inline QString noteChangedMeanwhile()
{
    return u"This note was changed by someone else after you opened it, so your changes were not "
           "saved. Your text is still in the editor: press OK to save it over the stored note, "
           "now shown in the notes window, or Cancel to keep the stored note."_s;
}

// Thumbnail strip
inline QString checkingImages()
{
    return u"Checking Images..."_s;
}
inline QString retrievingImagesFromServer()
{
    return u"Retrieving Images from Server"_s;
}
inline QString creatingThumbnails(int page, int pages)
{
    // creatingThumbnails(3, 12) gives "Creating Thumbnails - Page 3 of 12"; the two numbers are
    // not checked against each other.
    return u"Creating Thumbnails - Page "_s + QString::number(page) + u" of "_s
        + QString::number(pages);
}
inline QString selectionConfusion()
{
    // The two line breaks leave a blank line between the problem and the instruction.
    return u"Selection Confusion.\n\nPlease Right-Click in Center of Image."_s;
}

// E-mail window
inline QString invalidEMailAddress()
{
    return u"Invalid EMail Address!"_s;
}
inline QString enterFromAddress()
{
    return u"Please Enter From Address"_s;
}
inline QString emailDriveQuestion()
{
    return u"Current Drive Is Write-Protected.\nClick OK To Select Drive To Save Attachment To."_s;
}
inline QString emailDriveWriteProtected()
{
    return u"Drive Is Write-Protected.\nUnable to Send EMail."_s;
}
inline QString emailSent()
{
    return u"EMail Sent..."_s;
}
inline QString creatingPdfFile()
{
    return u"Creating PDF File..."_s;
}
inline QString creatingTiffFile()
{
    return u"Creating TIFF File..."_s;
}
inline QString sendingEMail()
{
    return u"Sending EMail..."_s;
}
inline QString invalidCcAddresses(const QStringList &refused)
{
    // The refused addresses are joined with ", ", so {x, y} gives "...not valid: x, y."; an empty
    // list still yields the sentence with nothing before the full stop.
    return u"These CC addresses are not valid: "_s + refused.join(u", "_s)
        + u".\nSend the EMail without them?"_s;
}
inline QString attachmentNameRefused()
{
    return u"The attached file name cannot hold a folder. Enter a plain file name."_s;
}
inline QString controlCharacterRefused(const QString &box)
{
    // box is the box's caption, so "From" gives "A control character is not allowed in the From
    // box. Remove it and send again."
    return u"A control character is not allowed in the "_s + box
        + u" box. Remove it and send again."_s;
}
inline QString attachmentFolderFailed(const QString &folder)
{
    return u"Unable to make a folder for the attachment in "_s + folder
        + u". Check the drive and send again."_s;
}
inline QString emailPageUnreadable(int page, const QString &why)
{
    // Chained arg calls fill the lowest marker first: the page number takes %1, then why takes %2.
    // For example, (4, "damaged file") gives "Page 4 could not be loaded: damaged file" followed
    // by the second line.
    return u"Page %1 could not be loaded: %2\nNothing was sent."_s.arg(page).arg(why);
}
inline QString mailClientNotStarted()
{
    return u"Unable to start the mail client (xdg-email). Check that xdg-utils is installed."_s;
}

} // namespace vellix::query::texts
