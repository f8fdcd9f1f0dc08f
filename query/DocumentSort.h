#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace vellix::query {

/// The fields the document results can be sorted by.
enum class SortField { ManifestNumber, ManDocNum, FileDrawer, FileName, FileDocument };

/// The sort a click on a document-grid title asks for, by the column's field name (any
/// case): "DocumentNumber" sorts by manifest and document number, each index level by itself
/// and then the other two. Nothing for the other columns: their clicks leave the order.
std::optional<QList<SortField>> sortForColumn(const QString &fieldName);

/// Whether a comes before b by the fields, all ascending: numbers numerically, index values
/// without case, as the stores compare them.
template<class Row>
bool sortsBefore(const Row &a, const Row &b, const QList<SortField> &fields)
{
    for (SortField field : fields) {
        int order = 0;
        switch (field) {
        case SortField::ManifestNumber:
            order = (a.ManifestNumber > b.ManifestNumber) - (a.ManifestNumber < b.ManifestNumber);
            break;
        case SortField::ManDocNum:
            order = (a.ManDocNum > b.ManDocNum) - (a.ManDocNum < b.ManDocNum);
            break;
        case SortField::FileDrawer:
            order = a.FileDrawer.compare(b.FileDrawer, Qt::CaseInsensitive);
            break;
        case SortField::FileName:
            order = a.FileName.compare(b.FileName, Qt::CaseInsensitive);
            break;
        case SortField::FileDocument:
            order = a.FileDocument.compare(b.FileDocument, Qt::CaseInsensitive);
            break;
        }
        if (order != 0)
            return order < 0;
    }
    return false;
}

/// Sorts document rows (online or local) for a click on the column fieldName; rows that
/// compare equal keep their order. False, and the rows stay as they are, for a column that
/// does not sort.
template<class Rows>
bool sortDocuments(Rows &rows, const QString &fieldName)
{
    const std::optional<QList<SortField>> fields = sortForColumn(fieldName);
    if (!fields)
        return false;
    std::stable_sort(rows.begin(), rows.end(),
        [&](const auto &a, const auto &b) { return sortsBefore(a, b, *fields); });
    return true;
}

} // namespace vellix::query
