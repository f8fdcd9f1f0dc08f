/*
 * Sets up the online query module's two filtered result sets: documents keep only rows with pages,
 * and pages keep only those of the current document that have an image name.
 */
#include "data/dm1.h"

#include "data/SelectionPropagation.h"

namespace vellix {

Tdm::Tdm(bool &selectionUpdating, QObject *parent)
    : QObject(parent)
    , m_selectionUpdating(selectionUpdating)
{
    AdoResult1.setFilter(&Tdm::AdoResult1FilterRecord);
    AdoResult1.setFiltered(true);
    // This filter is a lambda capturing this, because it must read AdoResult1's current row; the
    // document filter needs no state and is a static function.
    AdoResult2.setFilter([this](const PageResultRow &row) { return AdoResult2FilterRecord(row); });
    AdoResult2.setFiltered(true);
}

bool Tdm::AdoResult1FilterRecord(const DocumentRow &row)
{
    return row.PageCount > 0;
}

bool Tdm::AdoResult2FilterRecord(const PageResultRow &row) const
{
    // With no current document every page row is hidden, so the page grid shows nothing.
    if (!AdoResult1.isOpen() || !AdoResult1.hasCurrent() || AdoResult1.isEmpty())
        return false;
    return row.ManifestDocsId == AdoResult1.current().ManifestDocsId && !row.TiffNameNull;
}

void Tdm::AdoResult1SelectedChange()
{
    if (propagateSelection(AdoResult1, AdoResult2, m_selectionUpdating, PageRestore::ByPageNumber))
        emit selectionChanged();
}

} // namespace vellix
