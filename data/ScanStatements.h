#pragma once

#include <QList>
#include <QString>

#include <utility>

/// The statements of scanning and posting. For now the batch tables (UpLoadHeader,
/// UpLoadDetail) in the SQLite file Batches.sqlite of the program folder, with "?" for each
/// value in the order the comments give.
namespace vellix::statements::batch {

/// Values: table name. A row when the table exists.
QString tableExists();
/// Batches not posted yet; one row, one column.
QString unpostedCount();

/// Every batch by id. Columns: BatchId, BatchName, BatchFolder, DateCreated, DatePosted,
/// PostingKey, PostingCustomer.
QString batches();
/// Values: BatchId. The same columns, for one batch.
QString batchById();
/// Values: BatchName, DateCreated; the folder starts empty.
QString insertBatch();
/// Values: BatchName, BatchId.
QString renameBatch();
/// Values: BatchFolder, BatchId.
QString setBatchFolder();
/// Values: DatePosted, BatchId.
QString markPosted();
/// The header table's columns (column 1: the name), to add what an older file lacks.
QString headerColumns();
/// The columns of the posting key, name and type, which files made before it lack.
const QList<std::pair<QString, QString>> &postingKeyColumns();
/// Adds one of postingKeyColumns() to the header table.
QString addHeaderColumn(const std::pair<QString, QString> &column);
/// Values: PostingKey, PostingCustomer, BatchId. Only while the batch is unposted.
QString setPostingKey();
/// Values: BatchId (UpLoad1Id). The batch's lines.
/// 1 when the batch's last posting was sent without its answer: its lines must stay as sent.
QString postingPendingOfBatch();
/// Same, for the batch of one line.
QString postingPendingOfLine();
QString deleteLinesOfBatch();
/// Values: BatchId.
QString deleteBatch();

/// Values: UpLoad1Id. The batch's lines in the order of their index values. Columns, here and
/// in lineById(): Upload2Id, FileDrawer, FileName, DocName, TiffName, Scanner, UpLoad1Id,
/// DateCreated, ManifestDocsId, Pages1, Group1, DocNum.
QString linesOfBatch();
/// Values: Upload2Id. One line.
QString lineById();
/// Values: UpLoad1Id. One row, one column.
QString lineCount();
/// Values: UpLoad1Id, FileDrawer, FileName, DocName, TiffName, Upload2Id of the line itself (0
/// for a new one). Another line of the batch with the same four values.
QString lineTwin();
/// Values: FileDrawer, FileName, DocName, TiffName, Scanner, UpLoad1Id, DateCreated.
QString insertLine();
/// Values: FileDrawer, FileName, DocName, Upload2Id.
QString updateLineIndex();
/// Values: ManifestDocsId, Pages1, Group1, DocNum, Upload2Id.
QString updateLineWork();
/// Values: Upload2Id.
QString deleteLine();

} // namespace vellix::statements::batch

#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

#include <QDateTime>

#include <optional>

/// The host statements of posting a batch and of the manifest number. Each function gives the
/// statement in the words of the dialect, with its values in order and the columns its caller
/// reads; the SQL Server text is what the production host receives. Every statement runs on the
/// session of the master catalog, inside the posting's one transaction: the customer's data and
/// image catalogs are reached by qualified names. Functions taking a catalog name give nothing
/// when the name is not valid.
namespace vellix::statements::posting {

using sql::HostStatement;
using sql::SqlDialect;

/// The class of the host's application locks that guard manifest numbers, one lock per
/// customer (the PostgreSQL advisory lock's first key).
inline constexpr int kManifestLockClass = 21061;

/// Takes the customer's manifest lock for the rest of the transaction, waiting at most
/// waitMilliseconds (SQL Server; PostgreSQL waits until the statement time-out). Column
/// LockResult: 0 or 1 when taken, a negative code of sp_getapplock when not.
HostStatement manifestLock(const SqlDialect &dialect, qint64 customerId, int waitMilliseconds);
/// The customer's largest manifest number in the master catalog. Column ManifestNumber (NULL
/// when there is none).
HostStatement masterManifestMax(const SqlDialect &dialect, qint64 customerId);
/// The largest manifest number in the customer's data catalog. Column ManifestNumber.
std::optional<HostStatement> customerManifestMax(
    const SqlDialect &dialect, const QString &customerCatalog);

/// The manifest header of a posted batch, reading back its ManifestHeaderId.
struct PostedHeader
{
    int manifestNumber = 0;
    QDateTime batchCreated; ///< DateCreated and DateCustomerCompleted
    QString batchFolder;
    QString batchName;
    QString scanner;
    /// The batch's posting key; the customer's manifest table holds each key once.
    QString postingKey;
};
std::optional<HostStatement> insertManifestHeader(
    const SqlDialect &dialect, const QString &customerCatalog, const PostedHeader &header);

/// The manifest of the customer's data catalog that holds a posting key. Column
/// ManifestNumber; no row when no manifest holds it.
std::optional<HostStatement> manifestOfPostingKey(
    const SqlDialect &dialect, const QString &customerCatalog, const QString &postingKey);

/// The rows of ManifestDocs, one per document, reading back ManifestDocsId. Values per row:
/// ManifestHeaderId, DocumentNumber, FileDrawer, FileName, FileDocument, Pages.
std::optional<HostStatement> insertManifestDocs(
    const SqlDialect &dialect, const QString &customerCatalog);
/// The page archive rows of DocImage, reading back DocImageId. Values per row: ImageFile.
std::optional<HostStatement> insertDocImages(
    const SqlDialect &dialect, const QString &imageCatalog);
/// The page rows of DocText, reading back DocTextId. Values per row: DocImageId,
/// ManifestDocsId, PageNumber, TiffName, and with withText also DocText and ZipTextFile (the
/// page's text and text archive, as the service fills them).
std::optional<HostStatement> insertDocTexts(
    const SqlDialect &dialect, const QString &customerCatalog, bool withText = false);

/// The master catalog's record of a posted batch, dated by the server.
HostStatement insertUpload(const SqlDialect &dialect, qint64 customerId,
    const QString &customerCatalog, const QString &imageCatalog, int manifestNumber);

} // namespace vellix::statements::posting
