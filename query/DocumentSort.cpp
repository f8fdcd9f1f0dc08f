/*
 * Maps a document-grid column's field name, matched in any case by upper-casing it, to its ordered
 * sort keys. Each index column leads, followed by the other two in turn; any other column gets
 * nothing.
 */
#include "query/DocumentSort.h"

using namespace Qt::StringLiterals;

namespace vellix::query {

std::optional<QList<SortField>> sortForColumn(const QString &fieldName)
{
    using enum SortField;
    const QString field = fieldName.toUpper();
    if (field == u"DOCUMENTNUMBER"_s)
        return QList<SortField> {ManifestNumber, ManDocNum};
    if (field == u"FILEDRAWER"_s)
        return QList<SortField> {FileDrawer, FileName, FileDocument};
    if (field == u"FILENAME"_s)
        return QList<SortField> {FileName, FileDocument, FileDrawer};
    if (field == u"FILEDOCUMENT"_s)
        return QList<SortField> {FileDocument, FileDrawer, FileName};
    return std::nullopt;
}

} // namespace vellix::query
