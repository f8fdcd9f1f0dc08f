/*
 * Supplies the input tab's documents grid and its history drop-downs. DocumentsModel reads the
 * controller's document list on every call and holds no rows of its own, so refresh() only has to
 * make the views read again after the list changes. HistoryBox keeps its items in step with a
 * HistoryCursor: reset() reloads them, and closeUp() offers the text to the history and adds the
 * entry itself when the history appended one.
 */
#include "manifest/InputWidgets_p.h"

#include "common/Utils.h"
#include "manifest/InputController.h"
#include "manifest/ManifestFormat.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

DocumentsModel::DocumentsModel(const InputController &controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{ }

void DocumentsModel::refresh()
{
    // An empty reset makes the views ask rowCount() and data() again, from the controller's
    // current list.
    beginResetModel();
    endResetModel();
}

int DocumentsModel::widthChars(int column)
{
    // The widths are indexed by Column, and any other index gets 0.
    static constexpr int widths[ColumnCount] = {20, 20, 28, 12, 8, 14, 14, 14};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

int DocumentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_controller.documents().size());
}

int DocumentsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DocumentsModel::data(const QModelIndex &index, int role) const
{
    // This also guards against a row index left over from before the list shrank.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == Pages)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const ManifestDocRow &row = m_controller.documents().at(index.row());
    switch (index.column()) {
    case FileDrawer:
        return row.FileDrawer;
    case FileName:
        return row.FileName;
    case FileDocument:
        return row.FileDocument;
    case DocNum:
        return row.DocNum;
    case Pages:
        return FormatCount(row.Pages);
    case DateCreated:
        return dateTimeText(row.DateCreated);
    case DateLastEdit:
        return dateTimeText(row.DateLastEdit);
    case DateDeleted:
        return dateTimeText(row.DateDeleted);
    default:
        return {};
    }
}

QVariant DocumentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString titles[ColumnCount]
        = {u"File Drawer"_s, u"File Name"_s, u"File Document"_s, u"Document #"_s, u"Pages"_s,
            u"Created"_s, u"Last Edit"_s, u"Deleted"_s};
    return section >= 0 && section < ColumnCount ? titles[section] : QString();
}

HistoryBox::HistoryBox(HistoryCursor &history, int maxLength, QWidget *parent)
    : QComboBox(parent)
    , m_history(history)
{
    setEditable(true);
    // With NoInsert, Enter does not add the text to the items; entries reach the list only through
    // closeUp(), after the history took them.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(maxLength);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Typed text completes inline from the items regardless of case, though offer() compares
    // case-sensitively.
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_history.choose(index);
        closeUp();
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Leaving the box without typing, for example right after reset(), offers nothing.
        if (m_typed)
            closeUp();
    });
}

void HistoryBox::reset(const QString &text)
{
    // Signals stay blocked while the items are replaced and the text is set.
    const QSignalBlocker block(this);
    clear();
    addItems(m_history.items());
    // No item is selected, so the text shown is only edit text.
    setCurrentIndex(-1);
    setEditText(text);
    m_typed = false;
}

void HistoryBox::closeUp()
{
    m_typed = false;
    const QString text = currentText();
    // offer() returns false when the text equals the current entry, and the items then stay as
    // they are.
    if (!m_history.offer(text))
        return;
    const QSignalBlocker block(this);
    addItem(text);
    // The new last item matches the history's new current entry.
    setCurrentIndex(count() - 1);
}

} // namespace vellix::manifest
