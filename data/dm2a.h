#pragma once

#include "data/ResultRows.h"
#include "data/RowSet.h"
#include "data/SearchCriteria.h"
#include "data/SelectedPages.h"

#include <QStringList>

#include <QObject>

namespace vellix {

/// The local query's data module: the local database and batch-table connections and the
/// local search results with their page filter and selection copy.
class Tdm2 : public QObject
{
    Q_OBJECT
public:
    Tdm2(bool &selectionUpdating, const QString &programFolder, QObject *parent = nullptr);

    /// The index choice; lives with the module, so the next local window of the run finds it.
    ChoiceRow vtChoice;
    /// The three local lookup lists (`AdsFileDrawer`, `AdsFileName`, `AdsDocName`).
    QStringList AdsFileDrawer;
    QStringList AdsFileName;
    QStringList AdsDocName;

    RowSet<LocalDocumentRow> vtResult1;
    RowSet<LocalPageRow> vtResult2;

    /// The pages the local window hands to its output windows, with their grid model.
    SelectedPageList vtSelected;

    /// Folder of the local database connection (`AdsConnection1`): the program folder until
    /// a local login chooses a database.
    QString AdsConnection1Path;
    /// Folder of the batch-table connection (`AdsConnection2`).
    QString AdsConnection2Path;

    /// The user ticked or cleared the current local document's Selected box; no notice follows.
    void vtResult1SelectedChange();
    bool vtResult2FilterRecord(const LocalPageRow &row) const;

private:
    bool &m_selectionUpdating;
};

} // namespace vellix
