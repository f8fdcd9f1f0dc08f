/*
 * Opens the two query windows, one online against the host and one local against an offline store,
 * and registers them as the main menu's task factories. Each opener registers the output windows
 * once, builds a backend, creates the window with the menu's state and services, calls FormCreate
 * and returns the window as a widget. The password callbacks hold a reference to the menu and read
 * the passwords each time they are called.
 */
#include "app/QueryTasks.h"

#include "app/MainMenu1.h"
#include "data/LocalStore.h"
#include "data/LoginState.h"
#include "data/dm1.h"
#include "data/dm2a.h"
#include "query/EMail1.h"
#include "query/HostQueryBackend.h"
#include "query/LocalQueryBackend.h"
#include "query/PrintSelected1.h"
#include "query/Query1.h"
#include "query/Query2.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The output windows register with the query library that made the query window: in the
// program that is the query module's own copy, so the windows' makers do it, not start-up.
void installOutputWindows()
{
    // The static initializer runs once, even across threads, so opening more windows never
    // registers the output windows again.
    static const bool installed = [] {
        query::PrintSelected::install();
        query::EMail::install();
        return true;
    }();
    (void)installed;
}

} // namespace

QWidget *openOnlineQuery(TMainMenu &m)
{
    installOutputWindows();
    const auto passwords = [&m] { return QStringList {m.archivePassword()}; };
    auto backend = std::make_unique<query::HostQueryBackend>(
        m.dm().sessions.server(), m.dm().custCatalog, m.dm().imageCatalog, passwords);
    auto *window = new query::TQuery({m.state(), m.windows(), m.prompter(), &m.taskStatusBar(),
        m.dm().vtChoice, m.dm().vtSelected, std::move(backend), passwords});
    window->FormCreate();
    return window;
}

QWidget *openLocalQuery(TMainMenu &m)
{
    installOutputWindows();
    LoginState &state = m.state();
    auto backend = std::make_unique<query::LocalQueryBackend>(
        state.ProgramFolder, state.ProgramFolderWritable);
    // The raw pointer is taken before the move, because backend is empty afterwards while the
    // window still needs the store.
    query::LocalQueryBackend *store = backend.get();
    if (state.LocalEdition) {
        const QString file = QDir(m.dm2().AdsConnection1Path).filePath(localStoreFileName());
        // The store is opened only in the local edition, and the empty callback discards the open
        // result.
        backend->openStore(file, false, [](Result<>) {});
    }
    // The pointer is shared so that the callback, which is made before the window exists, can
    // reach the window once it is assigned. QPointer turns null if the window is deleted, and then
    // the callback gives only the logged-in customer's password.
    auto window = std::make_shared<QPointer<query::TQuery2>>();
    // The offline file's own customer opens its pages first; then the logged-in customer's.
    const auto passwords = [&m, window] {
        QStringList list;
        if (*window && !(*window)->customerNumber().isEmpty())
            list << m.archivePasswordFor((*window)->customerNumber());
        list << m.archivePassword();
        return list;
    };
    *window = new query::TQuery2(
        {state, m.windows(), m.prompter(), &m.taskStatusBar(), m.dm2().vtChoice, m.dm2().vtSelected,
            std::move(backend), passwords},
        store, {});
    (*window)->FormCreate();
    return *window;
}

void installQueryWindows(TMainMenu &mainMenu)
{
    // These factories are what the menu calls to open its online and local viewer tasks.
    mainMenu.setTaskFactory(ui::TaskKind::OnlineViewer, &openOnlineQuery);
    mainMenu.setTaskFactory(ui::TaskKind::LocalViewer, &openLocalQuery);
}

} // namespace vellix

// Outside the namespace, this gives the same window as openOnlineQuery, and openLocalQuery has a
// matching wrapper below.
QWidget *vellix_online_query_window(vellix::TMainMenu &mainMenu)
{
    return vellix::openOnlineQuery(mainMenu);
}

QWidget *vellix_local_query_window(vellix::TMainMenu &mainMenu)
{
    return vellix::openLocalQuery(mainMenu);
}
