// A host login of the demo customer through the login controller, its statements on the host
// worker (its sessions, the checks, the history lists, the database check and the manifest-table
// check), against the same statements sent as plain QSqlQuery calls on one connection. "Warm"
// keeps the data modules, the worker and its connections from one login to the next; "cold"
// starts each login with new ones, as a fresh run does, and the plain side with a new connection.
//
// Needs the private PostgreSQL host with the kit loaded (source scripts/lib/pg.sh; pg_start DIR;
// host/postgresql/load vellixhost); skips otherwise.

#include "app/HostLogin.h"
#include "bench/BenchHost.h"
#include "data/HostWorker.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/Prompter.h"
#include "tests/support/KitDemo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

// The demo account that both sides log in with.
const QString kUser = u"legacy@example.com"_s;
const QString kPassword = u"legacy12"_s;

// A login view that ignores every call; a sign-up it is asked to open ends at once as Cancelled,
// so the controller is never left waiting on it.
class NoView final : public HostLoginView
{
public:
    void setEntryEnabled(LoginMenuEntry, bool) override { }
    void setEntryVisible(LoginMenuEntry, bool) override { }
    void setCaption(const QString &) override { }
    void setStatusText(int, const QString &) override { }
    void setLoginPanelTitle(const QString &) override { }
    void setLoginPanelVisible(bool) override { }
    void clearLoginBoxes() override { }
    void focusLoginBox(LoginPanelBox) override { }
    void closeMainWindow() override { }
    void openSignUp(const QString &, const QString &, std::function<void(SignUpEnd)> ended) override
    {
        ended(SignUpEnd::Cancelled);
    }
    void showUpdateNotice() override { }
    void setWaitCursor(bool) override { }
};

// Answers Yes to yes/no questions and Ok to any other message, and gives an empty string, rather
// than no value, to every input request.
class AnsweringPrompter final : public Prompter
{
protected:
    PromptAnswer showMessage(PromptKind kind, const QString &, const QString &) override
    {
        return kind == PromptKind::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
    std::optional<QString> showInput(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
};

// A copy of the kit's database with the demo accounts, made once and dropped at exit.
class Scratch
{
public:
    static Scratch *instance(QString *why) { return vellix::bench::Once<Scratch>::instance(why); }

    // Drops the copied database through a session on the server catalog; WITH (FORCE) ends
    // sessions still connected to it. It also runs when make returns nullptr, as the unique_ptr is
    // discarded.
    ~Scratch()
    {
        sql::HostSession admin(adminServer, sql::HostSession::serverCatalog());
        (void)admin.execNonQuery(
            u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(server.database));
    }

    sql::HostServer adminServer;
    sql::HostServer server;
    QTemporaryDir home;

private:
    friend class vellix::bench::Once<Scratch>;

    static std::unique_ptr<Scratch> make(QString *error)
    {
        const auto host = vellix::bench::BenchHost::fromEnvironment();
        const QString kit = qEnvironmentVariable("VELLIX_PG_DATABASE");
        // The kit name must pass as an identifier before it is pasted into the quoted CREATE
        // DATABASE statement.
        if (!host || !sql::SqlDialect::isValidIdentifier(kit)) {
            *error = vellix::bench::noHostText();
            return nullptr;
        }
        auto scratch = std::make_unique<Scratch>();
        scratch->adminServer = host->server(u"postgres"_s);
        // The process id keeps each run's copy apart.
        scratch->server
            = host->server(u"vellix_bench_login_%1"_s.arg(QCoreApplication::applicationPid()));
        const sql::HostServer &s = scratch->server;

        sql::HostSession admin(scratch->adminServer, sql::HostSession::serverCatalog());
        // TEMPLATE copies the kit's database, its tables and rows, into the new one.
        const auto created
            = admin.execNonQuery(u"CREATE DATABASE \"%1\" TEMPLATE \"%2\""_s.arg(s.database, kit));
        if (!created.ok()) {
            *error = u"cannot copy the kit's database: "_s + created.error.message();
            // The destructor runs as this return discards the scratch; with the name changed it
            // does not drop a database of the process-id name, which this run did not create.
            scratch->server.database = u"none"_s; // nothing to drop
            return nullptr;
        }
        if (const QString failed = test::loadKitDemo(s); !failed.isEmpty()) {
            *error = u"cannot load the demo accounts: "_s + failed;
            // The copy exists by now, so discarding the scratch here drops it again.
            return nullptr;
        }
        return scratch;
    }
};

// The data modules and the login state of one run of the program.
struct Run
{
    // Members are built in declaration order, so state, the data modules, prompter, view and
    // worker all exist before controller takes references to them; the body then points both data
    // modules at the scratch copy before any login.
    explicit Run(const Scratch &scratch)
    {
        state.AppTitle = u"Vellix! Central"_s;
        state.ProgramFolder = scratch.home.path();
        state.ProgramFolderWritable = true;
        dm10.sessions.setServer(scratch.server);
        dm.sessions.setServer(scratch.server);
    }

    // Clicks Login and turns the event loop until the answer is back, as the window would.
    bool login()
    {
        QEventLoop loop;
        LoginOutcome outcome = LoginOutcome::Failed;
        const bool started = controller.bLoginClick(kUser, kPassword, [&](LoginOutcome ended) {
            outcome = ended;
            loop.quit();
        });
        if (!started)
            return false;
        // Runs the loop only while the login is still in progress; if the answer came before
        // bLoginClick returned, quit was already called and exec would wait with nothing left to
        // end it.
        if (controller.isRunning())
            loop.exec();
        // Anything but LoggedIn, including no answer at all, counts as a failed login.
        return outcome == LoginOutcome::LoggedIn;
    }

    LoginState state;
    LoginSecrets secrets;
    Tdm10 dm10;
    Tdm dm {state.SelectionUpdating};
    AnsweringPrompter prompter;
    NoView view;
    HostWorker::Handle worker = HostWorker::create(u"login"_s);
    HostLogin controller {state, secrets, dm10, dm, prompter, view, *worker,
        HostLoginSettings {u"K417"_s, u"M902"_s, u"2.9.4.0"_s}};
};

// The statements of a login, one plain call each.
bool plainCalls(QSqlDatabase &db)
{
    // Forward-only, so each row is read once without being kept.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Prepares, binds the values by position, runs, steps through every row and finishes the query
    // so it can be prepared again for the next statement; false at the first prepare or exec that
    // fails.
    const auto call = [&](const QString &sql, const QVariantList &values) {
        if (!q.prepare(sql))
            return false;
        for (const QVariant &value : values)
            q.addBindValue(value);
        if (!q.exec())
            return false;
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        q.finish();
        return true;
    };
    // The && chain stops at the first failed call.
    return call(u"SELECT * FROM bkvmaster.CustomerLogin(?,?,?,?,?)"_s,
               {kUser, kPassword, u"5"_s, u"bench"_s, u"bench"_s})
        && call(u"SELECT * FROM bkvmaster.ExtIpAddress()"_s, {})
        && call(u"SELECT EMail,IpAddress,CURRENT_TIMESTAMP FROM bkvmaster.Customer "
                "WHERE EMail=? or IpAddress=? LIMIT 1"_s,
            {kUser, u"127.0.0.1"_s})
        && call(u"SELECT * FROM bkvmaster.ManifestHistory(?)"_s, {10012})
        && call(u"SELECT * FROM bkvmaster.DatabaseCheck(?)"_s, {10012})
        && call(u"SELECT * FROM cust10012a.ManifestHeader LIMIT 10"_s, {});
}

// Returns the connection even when opening failed, for the caller to check with isOpen; the search
// path is set only on an open connection.
QSqlDatabase openPlain(const Scratch &scratch, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    db.setHostName(scratch.server.host);
    db.setPort(scratch.server.port);
    db.setDatabaseName(scratch.server.database);
    db.setUserName(scratch.server.login);
    db.setPassword(scratch.server.password);
    if (db.open()) {
        QSqlQuery(db).exec(u"SET search_path TO bkvmaster, public"_s);
    }
    return db;
}

// Skips the benchmark with the reason when the scratch database cannot be had.
Scratch *ready(benchmark::State &state)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch)
        state.SkipWithError(qPrintable(why));
    return scratch;
}

void BM_ControllerLoginWarm(benchmark::State &state)
{
    Scratch *scratch = ready(state);
    if (!scratch)
        return;
    // One Run for every login: the data modules, the worker and its connections carry over from
    // one iteration to the next.
    Run run(*scratch);
    if (!run.login()) { // the first login upgrades the manifest table and opens the sessions
        state.SkipWithError("the demo login failed");
        return;
    }
    for (auto _ : state) {
        if (!run.login()) {
            state.SkipWithError("the demo login failed");
            return;
        }
    }
}

void BM_PlainCallsWarm(benchmark::State &state)
{
    Scratch *scratch = ready(state);
    if (!scratch)
        return;
    {
        // The inner scope ends every QSqlDatabase copy before removeDatabase, which Qt needs to
        // remove the named connection cleanly.
        QSqlDatabase db = openPlain(*scratch, u"bench.plain.warm"_s);
        if (!db.isOpen()) {
            state.SkipWithError(qPrintable(db.lastError().text()));
        } else {
            for (auto _ : state) {
                if (!plainCalls(db)) {
                    state.SkipWithError("a plain call failed");
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"bench.plain.warm"_s);
}

void BM_ControllerLoginCold(benchmark::State &state)
{
    Scratch *scratch = ready(state);
    if (!scratch)
        return;
    for (auto _ : state) {
        // Built and destroyed inside each timed iteration, so each login pays for new data
        // modules, a new worker and new connections.
        Run run(*scratch);
        if (!run.login()) {
            state.SkipWithError("the demo login failed");
            return;
        }
    }
}

void BM_PlainCallsCold(benchmark::State &state)
{
    Scratch *scratch = ready(state);
    if (!scratch)
        return;
    for (auto _ : state) {
        bool ok = false;
        {
            // Opening, the calls, closing and removing the named connection are all timed in each
            // iteration.
            QSqlDatabase db = openPlain(*scratch, u"bench.plain.cold"_s);
            ok = db.isOpen() && plainCalls(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(u"bench.plain.cold"_s);
        if (!ok) {
            state.SkipWithError("a plain call failed");
            return;
        }
    }
}

// Default iteration counts, reported in milliseconds.
BENCHMARK(BM_ControllerLoginWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCallsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerLoginCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCallsCold)->Unit(benchmark::kMillisecond);

} // namespace

// The warm pair carries a goal of 1.1; the cold pair is printed with no goal given.
int main(int argc, char **argv)
{
    ::bench::addRatio(
        "host login, warm connections", "BM_ControllerLoginWarm", "BM_PlainCallsWarm", 1.1);
    ::bench::addRatio(
        "host login, cold connections", "BM_ControllerLoginCold", "BM_PlainCallsCold");
    return vellix::bench::runBenchmarks<Scratch>(argc, argv);
}
