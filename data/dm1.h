#pragma once

#include "data/HostSessions.h"
#include "data/ResultRows.h"
#include "data/RowSet.h"
#include "data/SearchCriteria.h"
#include "data/SelectedPages.h"

#include <QStringList>

#include <QObject>

namespace vellix {

/// The online query's data module: the customer's data and image sessions and the search
/// results with their filters and the selection copy from documents to pages.
class Tdm : public QObject
{
    Q_OBJECT
public:
    /// `selectionUpdating` is the login state's flag that the page grid's handlers honour.
    explicit Tdm(bool &selectionUpdating, QObject *parent = nullptr);

    HostSessions sessions;
    /// The customer's catalogs, named by the host login; the master catalog before it.
    QString custCatalog = sql::HostSession::masterCatalog();
    QString imageCatalog = sql::HostSession::masterCatalog();

    sql::HostSession &AdoBkvConnect()
    {
        return sessions.session(sql::HostSession::masterCatalog());
    }
    sql::HostSession &AdoCustConnect() { return sessions.session(custCatalog); }
    sql::HostSession &AdoImageConnect() { return sessions.session(imageCatalog); }

    /// The index choice; lives with the module, so the next online window of the run finds it.
    ChoiceRow vtChoice;
    /// The three lookup lists (`AdoFileDrawer`, `AdoFileName`, `AdoDocName`), as last run.
    QStringList AdoFileDrawer;
    QStringList AdoFileName;
    QStringList AdoDocName;

    RowSet<DocumentRow> AdoResult1; ///< documents; rows with no pages are filtered out
    RowSet<PageResultRow> AdoResult2; ///< pages of the current document that have a TiffName

    /// The pages the online window hands to its output windows, with their grid model.
    SelectedPageList vtSelected;

    /// The user ticked or cleared the current document's Selected box.
    void AdoResult1SelectedChange();

    static bool AdoResult1FilterRecord(const DocumentRow &row);
    bool AdoResult2FilterRecord(const PageResultRow &row) const;

signals:
    /// The current document's pages took its selection; the query window reloads them before
    /// the copy returns (connect directly).
    void selectionChanged();

private:
    bool &m_selectionUpdating;
};

} // namespace vellix
