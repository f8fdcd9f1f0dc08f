/*
 * Sets up the local query module: both connection folders start as the program folder, and the
 * page rows are filtered to the current local document. Copying a document's selection restores
 * the page position by row number and emits nothing.
 */
#include "data/dm2a.h"

#include "data/SelectionPropagation.h"

namespace vellix {

Tdm2::Tdm2(bool &selectionUpdating, const QString &programFolder, QObject *parent)
    : QObject(parent)
    , AdsConnection1Path(programFolder)
    , AdsConnection2Path(programFolder)
    , m_selectionUpdating(selectionUpdating)
{
    vtResult2.setFilter([this](const LocalPageRow &row) { return vtResult2FilterRecord(row); });
    vtResult2.setFiltered(true);
}

bool Tdm2::vtResult2FilterRecord(const LocalPageRow &row) const
{
    // With no current local document, every page row is hidden.
    if (!vtResult1.isOpen() || !vtResult1.hasCurrent() || vtResult1.isEmpty())
        return false;
    return row.ManifestDocsId == vtResult1.current().ManifestDocsId;
}

void Tdm2::vtResult1SelectedChange()
{
    propagateSelection(vtResult1, vtResult2, m_selectionUpdating, PageRestore::ByRowNumber);
}

} // namespace vellix
