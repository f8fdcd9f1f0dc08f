#pragma once

#include <QString>

/// The statements of scanning and posting. For now the batch tables (UpLoadHeader,
/// UpLoadDetail) in the SQLite file Batches.sqlite of the program folder, with "?" for each
/// value in the order the comments give.
namespace vellix::statements::batch {

/// Values: table name. A row when the table exists.
QString tableExists();
/// Batches not posted yet; one row, one column.
QString unpostedCount();

/// Every batch by id. Columns: BatchId, BatchName, BatchFolder, DateCreated, DatePosted.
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
/// Values: BatchId (UpLoad1Id). The batch's lines.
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
