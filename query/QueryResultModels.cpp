/*
 * Keeps a search's full document and page rows and shows filtered views of them to table models.
 * QueryResults holds every row it receives and keeps lists of indexes into those rows for the
 * documents that pass the document filter and the pages of the current document. Selection and
 * note flags are written back into the stored rows, and a document's mark is copied to its pages.
 * Each ResultGridModel reads one shared QueryResults through those index lists, turns column 0
 * into a check box, and colours note pages and alternate rows; after any change to the results,
 * reload must be called.
 */
#include "query/QueryResultModels.h"

#include "query/DocumentSort.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace vellix::query {

QueryResults::QueryResults(DocumentFilter documents, PageFilter pages)
    : m_documentFilter(std::move(documents))
    , m_pageFilter(std::move(pages))
{ }

void QueryResults::open(QList<DocumentRow> documents, QList<PageResultRow> pages)
{
    m_documents = std::move(documents);
    m_pages = std::move(pages);
    m_open = true;
    refilterDocuments();
    // After open, the first shown document's pages are listed; if no document passes the filter,
    // no pages are listed.
    showPagesOf(m_shownDocs.isEmpty() ? -1 : 0);
}

void QueryResults::close()
{
    m_open = false;
    m_documents.clear();
    m_pages.clear();
    m_shownDocs.clear();
    m_shownPages.clear();
    // A zero id means no document's pages are listed.
    m_pagesOf = 0;
}

void QueryResults::refilterDocuments()
{
    m_shownDocs.clear();
    for (int i = 0; i < m_documents.size(); ++i) {
        // The shown list holds positions in m_documents, in stored order, so it must be rebuilt
        // whenever m_documents is reordered.
        if (m_documentFilter(m_documents[i]))
            m_shownDocs << i;
    }
}

void QueryResults::setDocumentSelected(int shownRow, bool selected)
{
    // The row is a shown row, not a stored one, and it must be inside the shown list.
    DocumentRow &doc = m_documents[m_shownDocs[shownRow]];
    doc.Selected = selected;
    // The document's pages follow its mark; they stay only in memory.
    for (PageResultRow &page : m_pages) {
        // Only pages that pass the page filter follow the mark; hidden pages of the same document
        // keep their own mark.
        if (page.ManifestDocsId == doc.ManifestDocsId && m_pageFilter(page))
            page.Selected = selected;
    }
}

bool QueryResults::sortByColumn(const QString &field)
{
    // Sorting reorders the stored documents, so the shown positions would point at the wrong rows
    // until the refilter below. When the sort fails, nothing changes.
    if (!sortDocuments(m_documents, field))
        return false;
    // The page index list is left alone because the page rows are not reordered.
    refilterDocuments();
    return true;
}

void QueryResults::showPagesOf(int shownDocRow)
{
    m_shownPages.clear();
    // A row outside the shown documents clears the page list instead of failing.
    m_pagesOf = shownDocRow >= 0 && shownDocRow < m_shownDocs.size()
        ? document(shownDocRow).ManifestDocsId
        : 0;
    if (m_pagesOf != 0)
        m_shownPages = pageIndexesOf(m_pagesOf);
}

QList<int> QueryResults::pageIndexesOf(int manifestDocsId) const
{
    QList<int> indexes;
    for (int i = 0; i < m_pages.size(); ++i) {
        // The scan is linear over all stored pages and keeps their stored order.
        if (m_pages[i].ManifestDocsId == manifestDocsId && m_pageFilter(m_pages[i]))
            indexes << i;
    }
    return indexes;
}

QList<PageResultRow> QueryResults::pagesOf(int shownDocRow) const
{
    QList<PageResultRow> rows;
    if (shownDocRow < 0 || shownDocRow >= m_shownDocs.size())
        return rows;
    // The pages are returned as copies, so editing them does not touch the results.
    for (int i : pageIndexesOf(document(shownDocRow).ManifestDocsId))
        rows << m_pages[i];
    return rows;
}

void QueryResults::setPageNote(int shownRow, bool note)
{
    // The shown row must be inside the current page list; nothing checks it here.
    m_pages[m_shownPages[shownRow]].Note = note;
}

void QueryResults::setPageSelected(int shownRow, bool selected)
{
    m_pages[m_shownPages[shownRow]].Selected = selected;
}

ResultGridModel::ResultGridModel(
    Kind kind, QueryResults &results, std::span<const frame::GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
    , m_results(results)
    , m_columns(columns)
{ }

void ResultGridModel::reload()
{
    // The model stores no rows of its own, so after the results change, an empty reset is enough
    // to make the views read everything again.
    beginResetModel();
    endResetModel();
}

int ResultGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The row count follows the results' shown index lists, not the stored rows.
    return int(m_kind == Kind::Documents ? m_results.shownDocuments().size()
                                         : m_results.shownPages().size());
}

int ResultGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultGridModel::value(int row, const QString &field) const
{
    if (m_kind == Kind::Documents) {
        const DocumentRow &d = m_results.document(row);
        if (field == u"DocumentNumber"_s)
            return d.DocumentNumber;
        if (field == u"FileDrawer"_s)
            return d.FileDrawer;
        if (field == u"FileName"_s)
            return d.FileName;
        if (field == u"FileDocument"_s)
            return d.FileDocument;
        if (field == u"PageCount"_s)
            return d.PageCount;
        // An unknown field yields an empty value, which shows as a blank cell.
        return {};
    }
    const PageResultRow &p = m_results.page(row);
    if (field == u"PageNumber"_s)
        return p.PageNumber;
    if (field == u"TiffName"_s)
        return p.TiffName;
    return {};
}

QVariant ResultGridModel::data(const QModelIndex &index, int role) const
{
    // Rows past the shown count yield nothing, which guards views that still hold stale indexes.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Column 0 carries only a check state and never display text.
    const bool select = index.column() == 0;
    if (select && role == Qt::CheckStateRole) {
        const bool on = m_kind == Kind::Documents ? m_results.document(index.row()).Selected
                                                  : m_results.page(index.row()).Selected;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    // The grey for note pages is checked before the alternate row colour, so a note page on an odd
    // row still shows grey in its page number and TIFF cells.
    if (role == Qt::BackgroundRole && m_noteColouring && m_kind == Kind::Pages
        && m_results.page(index.row()).Note) {
        const QString name = field(index.column());
        if (name == u"PageNumber"_s || name == u"TiffName"_s)
            return QColor(192, 192, 192);
    }
    // Odd rows, counted from zero, take the alternate colour, so the second, fourth and later rows
    // are shaded.
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return frame::alternateRowColour();
    if (role == Qt::DisplayRole && !select)
        return value(index.row(), field(index.column()));
    return {};
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(m_columns.size()))
        return QString::fromLatin1(m_columns[section].title).replace(u'~', u'\n');
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every cell is selectable, but only column 0 can be checked, and no cell is editable.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ResultGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    // Only a Checked value turns the mark on; Unchecked and PartiallyChecked both turn it off.
    const bool on = value.toInt() == Qt::Checked;
    if (m_kind == Kind::Documents)
        m_results.setDocumentSelected(index.row(), on);
    else
        m_results.setPageSelected(index.row(), on);
    // Only this cell is signalled as changed, even though selecting a document also marks its
    // pages in the shared results.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit selectionEdited(index.row());
    return true;
}

} // namespace vellix::query
