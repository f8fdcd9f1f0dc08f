#pragma once

// The input tab's own widgets: the documents grid's model and the Completed By drop-down.

#include "data/ResultRows.h"

#include <QAbstractTableModel>
#include <QComboBox>

namespace vellix::manifest {

class HistoryCursor;
class InputController;

// The edited manifest's documents as the grid shows them.
class DocumentsModel : public QAbstractTableModel
{
public:
    enum Column {
        FileDrawer,
        FileName,
        FileDocument,
        DocNum,
        Pages,
        DateCreated,
        DateLastEdit,
        DateDeleted,
        ColumnCount
    };

    explicit DocumentsModel(const InputController &controller, QObject *parent = nullptr);

    void refresh();
    // The design width of a column in characters.
    static int widthChars(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const InputController &m_controller;
};

// An editable drop-down over a history list. Its "close up" comes when the user picks an entry
// or leaves text typed into it; then the text is offered to the history, and an appended entry
// shows in the list at once.
class HistoryBox : public QComboBox
{
    Q_OBJECT
public:
    HistoryBox(HistoryCursor &history, int maxLength, QWidget *parent = nullptr);

    // Fills the list from the history and shows `text`, as nothing typed yet.
    void reset(const QString &text);

private:
    void closeUp();

    HistoryCursor &m_history;
    bool m_typed = false;
};

} // namespace vellix::manifest
