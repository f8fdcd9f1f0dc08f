/*
 * Gives the SQLite statement texts for upload batches (UpLoadHeader) and their lines
 * (UpLoadDetail), each with positional ? values that the caller binds in the order the text names
 * them. A batch counts as unposted while DatePosted is NULL or empty text, and the posting
 * statements keep to that rule. headerColumns, postingKeyColumns and addHeaderColumn together add
 * the posting columns to an older UpLoadHeader that lacks them.
 */
#include "data/ScanStatements.h"

using namespace Qt::StringLiterals;

namespace vellix::statements::batch {

namespace {

// The batch statements share this one column order, so a reader can take batch columns by
// position.
const QString kBatchColumns = u"BatchId, BatchName, BatchFolder, DateCreated, DatePosted, "
                              "PostingKey, PostingCustomer"_s;
// The line statements share this one column order in the same way.
const QString kLineColumns = u"Upload2Id, FileDrawer, FileName, DocName, TiffName, Scanner, "
                             "UpLoad1Id, DateCreated, ManifestDocsId, Pages1, Group1, DocNum"_s;

} // namespace

QString tableExists()
{
    return u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s;
}

QString unpostedCount()
{
    // Both NULL and '' count as unposted, matching the other posting checks.
    return u"SELECT COUNT(*) FROM UpLoadHeader WHERE DatePosted IS NULL OR DatePosted = ''"_s;
}

QString batches()
{
    return u"SELECT "_s + kBatchColumns + u" FROM UpLoadHeader ORDER BY BatchId"_s;
}

QString batchById()
{
    return u"SELECT "_s + kBatchColumns + u" FROM UpLoadHeader WHERE BatchId = ?"_s;
}

QString insertBatch()
{
    // Values: BatchName, DateCreated. BatchFolder starts as empty text until setBatchFolder fills
    // it.
    return u"INSERT INTO UpLoadHeader (BatchName, BatchFolder, DateCreated) VALUES (?, '', ?)"_s;
}

QString renameBatch()
{
    return u"UPDATE UpLoadHeader SET BatchName = ? WHERE BatchId = ?"_s;
}

QString setBatchFolder()
{
    return u"UPDATE UpLoadHeader SET BatchFolder = ? WHERE BatchId = ?"_s;
}

QString markPosted()
{
    return u"UPDATE UpLoadHeader SET DatePosted = ? WHERE BatchId = ?"_s;
}

QString headerColumns()
{
    return u"PRAGMA table_info(UpLoadHeader)"_s;
}

const QList<std::pair<QString, QString>> &postingKeyColumns()
{
    // Pairs of column name and SQLite type, each added by addHeaderColumn when table_info lacks
    // that name.
    static const QList<std::pair<QString, QString>> columns {
        {u"PostingKey"_s, u"TEXT"_s}, {u"PostingCustomer"_s, u"INTEGER"_s}};
    return columns;
}

QString addHeaderColumn(const std::pair<QString, QString> &column)
{
    // The name and type are pasted into the text because identifiers cannot be bound as values.
    return u"ALTER TABLE UpLoadHeader ADD COLUMN "_s + column.first + u' ' + column.second;
}

QString setPostingKey()
{
    // Values: key, customer, BatchId. Once the batch is posted, no row changes.
    return u"UPDATE UpLoadHeader SET PostingKey = ?, PostingCustomer = ? "
           "WHERE BatchId = ? AND (DatePosted IS NULL OR DatePosted = '')"_s;
}

QString postingPendingOfBatch()
{
    return u"SELECT 1 FROM UpLoadHeader WHERE BatchId = ? AND (DatePosted IS NULL OR DatePosted = "
           u"'') "
           "AND PostingKey IS NOT NULL AND PostingKey <> ''"_s;
}

QString postingPendingOfLine()
{
    // Value: Upload2Id. A row means the line's batch is unposted and carries a posting key.
    return u"SELECT 1 FROM UpLoadHeader h INNER JOIN UpLoadDetail d ON d.UpLoad1Id = h.BatchId "
           "WHERE d.Upload2Id = ? AND (h.DatePosted IS NULL OR h.DatePosted = '') "
           "AND h.PostingKey IS NOT NULL AND h.PostingKey <> ''"_s;
}

QString deleteLinesOfBatch()
{
    return u"DELETE FROM UpLoadDetail WHERE UpLoad1Id = ?"_s;
}

QString deleteBatch()
{
    return u"DELETE FROM UpLoadHeader WHERE BatchId = ?"_s;
}

QString linesOfBatch()
{
    // Upload2Id breaks ties between lines with equal index values, so the order is stable.
    return u"SELECT "_s + kLineColumns
        + u" FROM UpLoadDetail WHERE UpLoad1Id = ? "
          "ORDER BY FileDrawer, FileName, DocName, TiffName, Upload2Id"_s;
}

QString lineById()
{
    return u"SELECT "_s + kLineColumns + u" FROM UpLoadDetail WHERE Upload2Id = ?"_s;
}

QString lineCount()
{
    return u"SELECT COUNT(*) FROM UpLoadDetail WHERE UpLoad1Id = ?"_s;
}

QString lineTwin()
{
    // Values: batch, drawer, file name, document, TiffName, and the line's own id, which is left
    // out of the match.
    return u"SELECT Upload2Id FROM UpLoadDetail WHERE UpLoad1Id = ? AND FileDrawer = ? "
           "AND FileName = ? AND DocName = ? AND TiffName = ? AND Upload2Id <> ?"_s;
}

QString insertLine()
{
    return u"INSERT INTO UpLoadDetail (FileDrawer, FileName, DocName, TiffName, "
           "Scanner, UpLoad1Id, DateCreated) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
}

QString updateLineIndex()
{
    return u"UPDATE UpLoadDetail SET FileDrawer = ?, FileName = ?, DocName = ? "
           "WHERE Upload2Id = ?"_s;
}

QString updateLineWork()
{
    return u"UPDATE UpLoadDetail SET ManifestDocsId = ?, Pages1 = ?, Group1 = ?, "
           "DocNum = ? WHERE Upload2Id = ?"_s;
}

QString deleteLine()
{
    return u"DELETE FROM UpLoadDetail WHERE Upload2Id = ?"_s;
}

} // namespace vellix::statements::batch
