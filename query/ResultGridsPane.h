#pragma once

#include "query/QuerySettings.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTableView;

namespace vellix {
class IniFile;
namespace ui {
class ProportionalSplitter;
} // namespace ui
} // namespace vellix

namespace vellix::query {

class QuerySession;
class ResultGridModel;

/// The result grids of a query window: the documents found (`wwDBGrid1`) with the progress
/// heading above them (`Label12`), and the current document's pages (`wwDBGrid2`), side by side
/// (`PTSplitter3`). Bound to the session's results: a row change starts the session's timers.
class ResultGridsPane : public QWidget
{
    Q_OBJECT
public:
    ResultGridsPane(QuerySession &session, settings::ViewerKind kind, QWidget *parent = nullptr);

    QTableView *documentGrid() const { return wwDBGrid1; }
    QTableView *pageGrid() const { return wwDBGrid2; }
    ResultGridModel &documentModel() const { return *m_docModel; }
    ResultGridModel &pageModel() const { return *m_pageModel; }
    ui::ProportionalSplitter *splitter() const { return PTSplitter3; }

    /// The progress heading over the document grid.
    void showProgress(const QString &text);
    void hideProgress();

    /// The current rows; -1 for none.
    int currentDocumentRow() const;
    int currentPageRow() const;
    /// Makes row of the page grid current without running its row handler.
    void setPageRowQuietly(int row);
    void setGridsEnabled(bool enabled);
    /// Closes both results; the grids empty.
    void closeResults();
    /// Both grids read their results again.
    void reload();
    /// Select boxes still in their editors are handed to the results.
    void postPendingEdits();

    /// The column widths kept in the settings file, after the font is scaled.
    void restoreLayout(const IniFile &ini);
    void saveLayout(IniFile &ini) const;
    /// Keeps room for the titles and rows rows of each grid (after the font is scaled).
    void keepRowsShown(int rows);
    /// Lets go of the results before they are freed.
    void detachModels();

    /// A click on a title of the document grid sorts by its field.
    void wwDBGrid1TitleButtonClick(const QString &field);
    /// The document row changed: its pages show, and the document timer starts.
    void wwDBGrid1RowChanged();
    /// The page row changed: the page timer starts.
    void wwDBGrid2RowChanged();

private:
    QuerySession &m_session;
    ui::ProportionalSplitter *PTSplitter3 = nullptr;
    QLabel *Label12 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QTableView *wwDBGrid2 = nullptr;
    ResultGridModel *m_docModel = nullptr;
    ResultGridModel *m_pageModel = nullptr;
    QList<int> m_gridWidths[2]; // the grids' column widths in characters as applied at creation
};

} // namespace vellix::query
