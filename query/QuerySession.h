#pragma once

#include "query/LookupCascade.h"
#include "query/QueryBackend.h"
#include "query/QueryResultModels.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace vellix {
class Prompter;
struct LoginState;
class SelectedPageList;
struct TaskWindows;
namespace ui {
class StatusBar;
} // namespace ui
} // namespace vellix

namespace vellix::query {

/// What a query window is made with.
struct QueryDeps
{
    LoginState &state;
    TaskWindows &windows;
    Prompter &prompter;
    ui::StatusBar *statusBar = nullptr;
    ChoiceRow &choice; ///< the data module's vtChoice, kept for the run
    SelectedPageList &selected; ///< the data module's vtSelected, for the output windows
    std::unique_ptr<QueryBackend> backend;
    std::function<QStringList()> passwords; ///< archive passwords, tried in turn
};

/// The work a query window runs one at a time.
enum class QueryJob { None, Search, Load, Text, Thumbnails };

/// What the panes and controllers of one query window share: the results, the backend, the
/// running job, the row-change timers and the flags that detach the grids' handlers.
class QuerySession : public QObject
{
    Q_OBJECT
public:
    /// The edition's rules: which rows show and where pages are cached.
    struct Rules
    {
        std::function<bool(const DocumentRow &)> showsDocument;
        std::function<bool(const PageResultRow &)> showsPage;
        std::function<QString()> cacheFolder;
    };

    QuerySession(QueryDeps deps, Edition edition, Rules rules);
    ~QuerySession() override;

    bool online() const { return edition == Edition::Online; }
    /// A search, list fill, page load, text fetch or strip build runs.
    bool isBusy() const { return job != QueryJob::None; }
    QString cacheFolder() const { return m_cacheFolder(); }

    LoginState &state;
    TaskWindows &windows;
    Prompter &prompter;
    ui::StatusBar *const statusBar;
    ChoiceRow &choice;
    SelectedPageList &selected;
    const std::function<QStringList()> passwords;
    const Edition edition;
    QueryResults results;
    QueryJob job = QueryJob::None;
    /// Cleared while the program moves the grids' rows, so their row handlers stay quiet.
    bool handlersAttached = true;
    /// The page load after a page row change.
    QTimer Timer1;
    /// The document's strip or first page after a document row change.
    QTimer Timer2;
    /// The search terms of the last search.
    QStringList SearchWords;
    /// The document whose thumbnails show: 0 at creation, -1 after a search.
    int shownDocumentId = 0;
    /// The strip is built only while set; follows ThumbNails1, cleared by the output walk.
    bool thumbnailsOn = false;
    /// Set by the Last command when it changes the document; the next strip build keeps the
    /// last page.
    bool keepLastPage = false;
    std::unique_ptr<QueryBackend> backend;

signals:
    /// A search ended (found, nothing found, refused or failed).
    void searchEnded();
    /// A page load ended, shown or not.
    void loadEnded();
    /// The lookup lists were filled.
    void listsFilled();
    /// A strip build ended, built or failed.
    void thumbnailsEnded();

private:
    std::function<QString()> m_cacheFolder;
};

} // namespace vellix::query
