/*
 * Keeps two lists in step: the listed folder's "*.tif" files and the current batch's lines, each
 * with a name-to-row hash so that a file and a line are matched by their exact page name. fill()
 * rebuilds the file side, and setBatch() or reloadLines() rebuild the line side; the Posted marks
 * are then worked out from the other side. filesReset, linesReset and fileChanged tell the views
 * what moved. postSelected() runs its checks in a fixed order, each showing its message through
 * the prompter and returning a FilingStatus, before anything is written through the store.
 */
#include "scan/FilingController.h"

#include "common/TypedText.h"
#include "platform/ui/Prompter.h"
#include "scan/PageNumbering.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <tuple>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Drops only trailing whitespace, so leading blanks stay part of the value: "Box 1  " gives "Box
// 1", while "  A" is kept as it is.
QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// cleanPath() strips a trailing slash except on a root, so "C:\scans\" becomes "C:/scans/" and "/"
// stays "/" instead of turning into "//".
QString withTrailingSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

// Two folders are the same when they name the same place, links resolved where they exist.
bool sameFolder(const QString &a, const QString &b)
{
    // canonicalFilePath() is empty for a path that does not exist, so a missing folder is compared
    // by its cleaned text instead.
    const auto canonical = [](const QString &folder) {
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(folder) : resolved;
    };
    return canonical(a) == canonical(b);
}

} // namespace

// The store and the prompter are held by reference, so both must outlive the controller.
FilingController::FilingController(BatchStore &store, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prompter(prompter)
{ }

QString FilingController::batchFolder() const
{
    if (!m_batch)
        return {};
    return m_store.absoluteFolder(m_batch->BatchFolder);
}

void FilingController::setBatch(const std::optional<BatchRow> &batch)
{
    // reloadLines() has to rebuild the line hash before markPosted() reads it through
    // lineOfFile(); in the other order the marks would come from the previous batch's lines.
    m_batch = batch;
    reloadLines();
    markPosted();
}

bool FilingController::showStoreError(const BatchStoreResult &result)
{
    if (result.ok())
        return true;
    m_prompter.warning(result.errorText());
    return false;
}

// The host refuses a NUL, and a stored tab or line break shifts the printed manifest's lines.
// Blanks at the end are not stored, so they are not looked at.
IndexField FilingController::refuseControlCharacters(const IndexValues &values)
{
    // Each entry holds the field to report, the value to check and the label for the message. They
    // are checked in the order drawer, file name, document name, and the first hit ends the loop,
    // so one call shows at most one message.
    const std::array<std::tuple<IndexField, const QString *, QString>, 3> boxes {{
        {IndexField::Drawer, &values.drawer, u"The file drawer"_s},
        {IndexField::FileName, &values.fileName, u"The file name"_s},
        {IndexField::DocName, &values.docName, u"The document name"_s},
    }};
    for (const auto &[field, value, label] : boxes) {
        // isSpace() counts a tab or a line break as blank, so one at the very end is trimmed away
        // here and passes.
        if (HasControlCharacter(rightTrimmed(*value))) {
            m_prompter.information(texts::controlCharacters(label));
            return field;
        }
    }
    return IndexField::None;
}

bool FilingController::reloadLines()
{
    // The list is cleared first, so a failed read leaves no lines rather than the old batch's
    // lines; the index and linesReset still follow.
    m_lines.clear();
    bool ok = true;
    if (m_batch)
        ok = showStoreError(m_store.lines(m_batch->BatchId, m_lines));
    indexLines();
    emit linesReset();
    return ok;
}

void FilingController::indexLines()
{
    m_lineOfTiff.clear();
    m_lineOfTiff.reserve(m_lines.size());
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i)
        m_lineOfTiff.insert(m_lines.at(i).TiffName, int(i));
}

void FilingController::indexFiles()
{
    m_fileOfName.clear();
    m_fileOfName.reserve(m_files.size());
    // Same backward walk as indexLines(), so the first row of a repeated file name wins.
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        m_fileOfName.insert(m_files.at(i).FileName, int(i));
}

void FilingController::markPosted()
{
    // Only rows whose mark changes emit fileChanged. A row that becomes Posted also loses its
    // tick, while a row that stops being Posted keeps whatever tick it had.
    for (qsizetype row = 0; row < m_files.size(); ++row) {
        FileRow &file = m_files[row];
        // Letter case counts here: d00001.tif is not the page a line names as D00001.tif.
        const bool posted = lineOfFile(int(row)) >= 0;
        if (file.Posted != posted) {
            file.Posted = posted;
            if (posted)
                file.Select = false;
            emit fileChanged(int(row));
        }
    }
}

bool FilingController::fill(const QString &folder)
{
    // Normalised so that "C:\scans" and "C:/scans/" compare equal to m_listedFolder; an empty
    // folder lists no files.
    const QString listed = folder.isEmpty() ? QString() : withTrailingSlash(folder);
    if (!m_refillRequested && listed == m_listedFolder)
        return false;
    m_listedFolder = listed;
    // m_refillRequested starts true, so the first fill() rebuilds even when it is given an empty
    // folder.
    m_refillRequested = false;

    m_files.clear();
    if (!listed.isEmpty()) {
        const QStringList names = listTifFiles(listed);
        m_files.reserve(names.size());
        for (const QString &name : names)
            m_files.append({listed, name, false, false});
    }
    indexFiles();
    // Marks are set directly, without fileChanged, because filesReset follows; every tick starts
    // false.
    for (qsizetype row = 0; row < m_files.size(); ++row)
        m_files[row].Posted = lineOfFile(int(row)) >= 0;
    emit filesReset();
    return true;
}

bool FilingController::folderMatchesBatch() const
{
    if (!m_batch || !m_batch->hasFolder() || m_listedFolder.isEmpty())
        return false;
    return sameFolder(m_listedFolder, batchFolder());
}

int FilingController::rowAfterFill(int filesBeforeScan) const
{
    if (m_files.isEmpty())
        return -1;
    // For example, with 3 files before the scan and 5 listed, the result is row 3. With 1 file
    // before, it is row 0. With 5 before and 5 listed, it is row 0 because row 5 does not exist.
    if (filesBeforeScan > 1 && filesBeforeScan < m_files.size())
        return filesBeforeScan;
    return 0;
}

bool FilingController::setSelected(int row, bool selected)
{
    if (row < 0 || row >= m_files.size())
        return false;
    FileRow &file = m_files[row];
    // Only ticking is refused; unticking a Posted file is allowed and returns true.
    if (selected && file.Posted) {
        m_prompter.information(texts::alreadyPosted());
        return false;
    }
    if (file.Select != selected) {
        file.Select = selected;
        emit fileChanged(row);
    }
    return true;
}

void FilingController::selectAll(bool selected)
{
    for (qsizetype row = 0; row < m_files.size(); ++row) {
        FileRow &file = m_files[row];
        // selectAll(false) unticks every row, while selectAll(true) ticks only the rows that are
        // not Posted.
        const bool value = selected && !file.Posted;
        if (file.Select != value) {
            file.Select = value;
            emit fileChanged(int(row));
        }
    }
}

int FilingController::selectedCount() const
{
    return int(std::count_if(
        m_files.cbegin(), m_files.cend(), [](const FileRow &file) { return file.Select; }));
}

QStringList FilingController::selectedFiles() const
{
    QStringList names;
    for (const FileRow &file : m_files) {
        if (file.Select)
            names.append(file.FileName);
    }
    return names;
}

FilingResult FilingController::postSelected(const IndexValues &values, const QString &scannerName)
{
    // These trimmed values are the ones filed and shown in the summary; the control-character
    // check takes the raw values and trims them itself.
    const QString drawer = rightTrimmed(values.drawer);
    const QString fileName = rightTrimmed(values.fileName);
    const QString docName = rightTrimmed(values.docName);

    // The checks run in this order: batch, ticks, control characters, folder, page names,
    // confirmation, empty index. So an empty drawer or file name is only reported after the user
    // has answered OK.
    if (!m_batch) {
        m_prompter.warning(texts::batchNotSelected());
        return {FilingStatus::NoBatch};
    }
    const int count = selectedCount();
    if (count == 0) {
        m_prompter.information(texts::noImagesSelected());
        return {FilingStatus::NothingSelected};
    }
    if (const IndexField field = refuseControlCharacters(values); field != IndexField::None)
        return {FilingStatus::ControlCharacter, 0, field};
    // Lines name their page files within the batch folder, so pages from anywhere else would
    // be lines without a page.
    if (!folderMatchesBatch()) {
        // Both folders are shown with a trailing "/", so they read alike.
        m_prompter.warning(texts::folderMismatch(m_listedFolder, withTrailingSlash(batchFolder())));
        return {FilingStatus::FolderMismatch};
    }
    // The host keeps 6 characters of a page name; a cut name would name another page.
    QStringList longNames;
    // Every over-long name is collected first, so that a single warning lists them all.
    for (const QString &name : selectedFiles()) {
        if (!BatchStore::pageNameFits(name))
            longNames << name;
    }
    if (!longNames.isEmpty()) {
        m_prompter.warning(texts::pageNamesTooLong(longNames, BatchStore::kHostPageNameWidth));
        return {FilingStatus::Refused};
    }
    const QString summary = texts::filingSummary(drawer, fileName, docName);
    if (!m_prompter.askOkCancel(texts::filingQuestion(count, summary)))
        return {FilingStatus::Cancelled};
    // When both values are empty, the focus goes to the drawer.
    if (drawer.isEmpty() || fileName.isEmpty()) {
        m_prompter.information(texts::indexMissing());
        return {FilingStatus::IndexMissing, 0,
            drawer.isEmpty() ? IndexField::Drawer : IndexField::FileName};
    }

    QList<BatchLine> newLines;
    // One timestamp is shared by every line of this post.
    const QDateTime now = QDateTime::currentDateTime();
    for (const FileRow &file : std::as_const(m_files)) {
        if (!file.Select)
            continue;
        BatchLine line;
        line.UpLoad1Id = m_batch->BatchId;
        line.FileDrawer = drawer;
        line.FileName = fileName;
        line.DocName = docName;
        line.TiffName = file.FileName;
        line.DateCreated = now;
        line.Scanner = scannerName;
        newLines.append(line);
    }
    // On failure no tick or mark changes. TooLong and Duplicate map to Refused; any other store
    // error maps to Failed.
    const BatchStoreResult result = m_store.addLines(newLines);
    if (!result.ok()) {
        m_prompter.warning(result.errorText());
        const bool refused = result.status == BatchStoreStatus::TooLong
            || result.status == BatchStoreStatus::Duplicate;
        return {refused ? FilingStatus::Refused : FilingStatus::Failed};
    }
    // The lines are read again so the new lines appear. The ticked rows are exactly the ones
    // filed, so they are marked Posted and unticked directly.
    reloadLines();
    for (qsizetype row = 0; row < m_files.size(); ++row) {
        FileRow &file = m_files[row];
        if (!file.Select)
            continue;
        file.Select = false;
        file.Posted = true;
        emit fileChanged(int(row));
    }
    return {FilingStatus::Filed, int(newLines.size())};
}

int FilingController::lineOfFile(int fileRow) const
{
    // Without a batch, no file has a line.
    if (!m_batch || fileRow < 0 || fileRow >= m_files.size())
        return -1;
    // An exact-case lookup: D00001.tif does not find a line that names d00001.tif.
    return m_lineOfTiff.value(m_files.at(fileRow).FileName, -1);
}

int FilingController::fileOfLine(int lineRow) const
{
    if (lineRow < 0 || lineRow >= m_lines.size())
        return -1;
    return m_fileOfName.value(m_lines.at(lineRow).TiffName, -1);
}

bool FilingController::lineFileMissing(int lineRow) const
{
    if (lineRow < 0 || lineRow >= m_lines.size())
        return false;
    const QString &name = m_lines.at(lineRow).TiffName;
    // A line with no page name is never reported as missing.
    if (name.isEmpty())
        return false;
    const QString folder = batchFolder();
    // No batch folder counts as missing. For example, name "A.tif" with folder "/b" is missing
    // unless "/b/A.tif" is a regular file.
    return folder.isEmpty() || !QFileInfo(QDir(folder).filePath(name)).isFile();
}

bool FilingController::deleteLine(int lineRow)
{
    if (lineRow < 0 || lineRow >= m_lines.size())
        return false;
    // A copy, because reloadLines() below replaces m_lines.
    const BatchLine line = m_lines.at(lineRow);
    if (!m_prompter.askOkCancel(
            texts::deleteLineQuestion(line.FileDrawer, line.FileName, line.TiffName)))
        return false;
    // After a failure the lines are read again so the grid matches the store, but the Posted marks
    // are left alone.
    if (!showStoreError(m_store.deleteLine(line.Upload2Id))) {
        reloadLines();
        return false;
    }
    reloadLines();
    // The file's Posted mark clears only if no other line still names the same page.
    markPosted();
    return true;
}

bool FilingController::editLine(int lineRow, const IndexValues &values)
{
    if (lineRow < 0 || lineRow >= m_lines.size())
        return false;
    // The raw values are checked, and nothing is written when one is refused.
    if (refuseControlCharacters(values) != IndexField::None)
        return false;
    // The lines are read again whether or not the update succeeded.
    const BatchStoreResult result = m_store.updateLineIndex(
        m_lines.at(lineRow).Upload2Id, values.drawer, values.fileName, values.docName);
    const bool ok = showStoreError(result);
    reloadLines();
    return ok;
}

} // namespace vellix::scan
