#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace vellix {

/// One page handed from a query window to an output window: six fields of its document and
/// four of its page. Values are kept whole.
struct SelectedPageRow
{
    QString FileDrawer;
    QString FileName;
    QString FileDocument;
    int DocImageId = 0;
    int DocTextId = 0;
    int PageNumber = 0;
    QString DocumentNumber;
    int ManifestNumber = 0;
    int ManDocNum = 0;
    QString TiffName; ///< the page's image name without ".tif"
    bool operator==(const SelectedPageRow &) const = default;
};

class SelectedPageList;

/// The output windows' grid over a selected-page list (`dsSelected`): one column per field, in
/// the row's order; PageNumber shown "#,##0", DocumentNumber centred.
class SelectedPagesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SelectedPagesModel(const SelectedPageList &list, QObject *parent = nullptr);

    /// The field names, in column order.
    static const QStringList &fields();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    friend class SelectedPageList;
    const SelectedPageList &m_list;
};

/// The selected-page list (`vtSelected`): an in-memory table without an index, so rows keep the
/// order they were added in. A data module owns one for the run; a query window opens and
/// fills it, an output window reads it and closes it.
class SelectedPageList
{
public:
    SelectedPageList();
    SelectedPageList(const SelectedPageList &) = delete;
    SelectedPageList &operator=(const SelectedPageList &) = delete;

    bool isOpen() const { return m_open; }
    /// Opens the list, empty; an open list stays as it is.
    void open();
    /// Closes the list; its rows go.
    void close();
    /// Removes every row; the list stays open.
    void empty();
    /// Adds a row at the end and makes it the current row. The list must be open.
    void append(const SelectedPageRow &row);

    /// Goes to the first row; false when there is none.
    bool first();
    /// Goes to the next row; false (and at the end) after the last.
    bool next();
    /// True when the list is empty or next() ran past the last row.
    bool eof() const { return m_current < 0 || m_current >= m_rows.size(); }
    const SelectedPageRow &current() const { return m_rows.at(m_current); }
    int recordCount() const { return int(m_rows.size()); }
    const QList<SelectedPageRow> &rows() const { return m_rows; }

    /// The grid model over the list (`dsSelected`).
    SelectedPagesModel &dsSelected() { return m_model; }

private:
    QList<SelectedPageRow> m_rows;
    qsizetype m_current = -1;
    bool m_open = false;
    SelectedPagesModel m_model;
};

} // namespace vellix
