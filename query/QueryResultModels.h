#pragma once

#include "data/ResultRows.h"
#include "query/QueryFrame.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

namespace vellix::query {

/// The search results of a query window: every row the statements returned, the rows each
/// grid shows (documents: the window's document filter; pages: the current document's, by
/// the window's page filter) and the Select marks, which live only here.
class QueryResults
{
public:
    using DocumentFilter = std::function<bool(const DocumentRow &)>;
    using PageFilter = std::function<bool(const PageResultRow &)>;

    QueryResults(DocumentFilter documents, PageFilter pages);

    bool isOpen() const { return m_open; }
    void open(QList<DocumentRow> documents, QList<PageResultRow> pages);
    void close();

    /// The documents as the statement returned them, before the filter.
    int documentsReturned() const { return int(m_documents.size()); }
    const QList<int> &shownDocuments() const { return m_shownDocs; }
    const DocumentRow &document(int shownRow) const { return m_documents[m_shownDocs[shownRow]]; }
    void setDocumentSelected(int shownRow, bool selected);
    /// Sorts the documents for a title click; false for a column that does not sort.
    bool sortByColumn(const QString &field);

    /// Shows the pages of the document in shownRow (-1: none).
    void showPagesOf(int shownDocRow);
    const QList<int> &shownPages() const { return m_shownPages; }
    const PageResultRow &page(int shownRow) const { return m_pages[m_shownPages[shownRow]]; }
    void setPageSelected(int shownRow, bool selected);
    void setPageNote(int shownRow, bool note);
    /// The pages the page grid shows for the document in shownDocRow, in their order, without
    /// changing the shown pages.
    QList<PageResultRow> pagesOf(int shownDocRow) const;

private:
    void refilterDocuments();
    QList<int> pageIndexesOf(int manifestDocsId) const;

    DocumentFilter m_documentFilter;
    PageFilter m_pageFilter;
    bool m_open = false;
    QList<DocumentRow> m_documents;
    QList<PageResultRow> m_pages;
    QList<int> m_shownDocs;
    QList<int> m_shownPages;
    int m_pagesOf = 0; ///< ManifestDocsId of the document whose pages show
};

/// A grid's table over the results: the first column is the Select check box, the only one
/// the user changes.
class ResultGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Documents, Pages };

    ResultGridModel(Kind kind, QueryResults &results, std::span<const frame::GridColumn> columns,
        QObject *parent = nullptr);

    std::span<const frame::GridColumn> columns() const { return m_columns; }
    /// The field name of a column, which a title click sorts by.
    QString field(int column) const { return QString::fromLatin1(m_columns[column].field); }
    /// The shown rows changed as a whole.
    void reload();
    /// Pages with a note show their page number and image name on silver (the online grid).
    void setNoteColouring(bool on) { m_noteColouring = on; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    /// A Select box was changed by the user.
    void selectionEdited(int row);

private:
    QVariant value(int row, const QString &field) const;

    Kind m_kind;
    QueryResults &m_results;
    std::span<const frame::GridColumn> m_columns;
    bool m_noteColouring = false;
};

} // namespace vellix::query
