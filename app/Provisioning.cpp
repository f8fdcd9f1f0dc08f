/*
 * Sets up a customer's host databases. It creates the data and image databases and the login when
 * they are missing, runs the host-supplied structure statements into them, makes the login an
 * owning user of each, and records the customer database last. Every statement goes through
 * m_session, which maps a catalog to a session from either HostSessions or a worker's
 * HostJobContext, so the same steps run from either side. Each operation stops at the first
 * HostError and leaves earlier work in place. upgradeManifestHeader separately adds the missing
 * manifest-header columns and the posting key.
 */
#include "app/Provisioning.h"

#include "data/HostSessions.h"
#include "data/HostWorker.h"
#include "platform/sql/HostSession.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

using sql::HostError;
using sql::HostErrorKind;
using sql::HostResult;
using sql::HostRows;
using sql::HostStatement;
using statements::CustomerDbNames;

// Configuration errors carry only a text, with no host details.
HostError configError(const QString &text)
{
    return HostError {HostErrorKind::Config, text, {}};
}

// The name is built once, on first use, as a function-local static.
const QString &docImage()
{
    static const QString name = u"DocImage"_s;
    return name;
}

} // namespace

Provisioning::Provisioning(HostSessions &sessions)
    : m_session([&sessions](const QString &catalog) -> sql::HostSession & {
        return sessions.session(catalog);
    })
    , m_server(sessions.server())
{ }

Provisioning::Provisioning(HostJobContext &job)
    : m_session(
        [&job](const QString &catalog) -> sql::HostSession & { return job.session(catalog); })
    , m_server(job.server())
{ }

// Without a server, both public operations fail before any statement runs.
const sql::SqlDialect *Provisioning::dialect(HostError &error) const
{
    if (!m_server) {
        error = configError(u"No host server is set."_s);
        return nullptr;
    }
    return &sql::SqlDialect::forKind(m_server->kind);
}

HostResult<HostRows> Provisioning::run(const HostStatement &statement)
{
    return m_session(statement.catalog).exec(statement);
}

// A create that cannot be built means a name is not valid. Without an exists probe the create
// always runs; a probe that returns rows means the object is present, and nothing is created.
HostError Provisioning::ensure(
    const std::optional<HostStatement> &exists, const std::optional<HostStatement> &create)
{
    if (!create)
        return configError(u"A database or login name is not valid."_s);
    if (exists) {
        const auto found = run(*exists);
        if (!found.ok())
            return found.error;
        if (!found.value.isEmpty())
            return {};
    }
    return run(*create).error;
}

HostError Provisioning::runRows(const sql::SqlDialect &dialect, const HostRows &rows,
    const QString &database, const std::function<bool(const QString &, bool)> &wanted)
{
    // Where the host's statements cannot run twice, objects that were there before this
    // set-up began are left alone; several rows of one object made now all run.
    QSet<QString> existing;
    // For example, with two rows for a table Foo that is absent, both rows are probed, neither is
    // marked existing, and both run in the second pass. If Foo was present, the first row marks it
    // and the second is skipped.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString table = rows.value(i, u"TableName").toString();
        if (!wanted(table, rows.value(i, u"IsProcedure").toBool()) || existing.contains(table))
            continue;
        const auto probe = statements::objectExists(dialect, database, table);
        // When a probe cannot be built, probing stops; any objects not yet probed count as new,
        // and their statements run.
        if (!probe)
            break;
        const auto found = run(*probe);
        if (!found.ok())
            return found.error;
        // An object counts as existing only when the probe returns a row whose first value is not
        // null.
        if (!found.value.isEmpty() && !found.value.rows.first().value(0).isNull())
            existing.insert(table);
    }

    sql::HostSession &session = m_session(database);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString table = rows.value(i, u"TableName").toString();
        if (!wanted(table, rows.value(i, u"IsProcedure").toBool()) || existing.contains(table))
            continue;
        // The statement text is host data, run as the host gave it.
        const QString text = rows.value(i, u"TableCreateSql").toString();
        // Blank statement texts are skipped.
        if (text.trimmed().isEmpty())
            continue;
        if (auto result = session.execNonQuery(text); !result.ok())
            return result.error;
    }
    return {};
}

HostError Provisioning::runStructures(const sql::SqlDialect &dialect, const CustomerDbNames &names)
{
    // The structure rows are fetched once and then filtered three times by runRows.
    const auto rows = run(statements::structureRows(dialect));
    if (!rows.ok())
        return rows.error;
    // Creates the user first and then the owner right, each only when its probe finds nothing.
    const auto user = [&](const QString &database) {
        if (HostError e = ensure(statements::userExists(dialect, database, names.login),
                statements::createUser(dialect, database, names.login));
            !e.ok())
            return e;
        return ensure(statements::isOwner(dialect, database, names.login),
            statements::addOwner(dialect, database, names.login));
    };

    // Tables of the data database, then every procedure there, then its user with owner
    // rights; the image database takes the DocImage rows, whatever kind they are.
    if (HostError e = runRows(dialect, rows.value, names.data,
            [](const QString &table, bool isProcedure) {
                return !isProcedure && table != docImage();
            });
        !e.ok())
        return e;
    if (HostError e = runRows(dialect, rows.value, names.data,
            [](const QString &, bool isProcedure) { return isProcedure; });
        !e.ok())
        return e;
    if (HostError e = user(names.data); !e.ok())
        return e;
    if (HostError e = runRows(dialect, rows.value, names.image,
            [](const QString &table, bool) { return table == docImage(); });
        !e.ok())
        return e;
    return user(names.image);
}

HostResult<CustomerDbNames> Provisioning::provision(const ProvisioningRequest &request)
{
    using Result = HostResult<CustomerDbNames>;
    HostError error;
    const sql::SqlDialect *d = dialect(error);
    if (!d)
        return Result::failure(error);
    // Names derive from the customer id text and the database count; no names means the id cannot
    // name a database.
    const auto names = CustomerDbNames::forCustomer(request.customerIdText, request.databaseCount);
    if (!names)
        return Result::failure(configError(u"The host's customer id cannot name a database."_s));

    // The data database is ensured first, then the image database, each created at the requested
    // file location when missing.
    for (const QString &database : {names->data, names->image}) {
        if (HostError e = ensure(statements::databaseExists(*d, database),
                statements::createDatabase(*d, database, request.fileLocation));
            !e.ok())
            return Result::failure(e);
    }
    if (HostError e = ensure(statements::loginExists(*d, names->login),
            statements::createLogin(*d, names->login, request.loginPassword));
        !e.ok())
        return Result::failure(e);
    if (HostError e = runStructures(*d, *names); !e.ok())
        return Result::failure(e);

    // Written last: while it is missing the next login sets up again what is not there yet.
    const auto recorded = run(statements::insertCustomerDb(
        *d, request.customerId, names->data, request.fileLocation, m_server->address()));
    if (!recorded.ok())
        return Result::failure(recorded.error);
    return Result::success(*names);
}

HostResult<QStringList> Provisioning::upgradeManifestHeader(const QString &dataDb)
{
    using Result = HostResult<QStringList>;
    HostError error;
    const sql::SqlDialect *d = dialect(error);
    if (!d)
        return Result::failure(error);
    const auto probe = statements::manifestHeaderProbe(*d, dataDb);
    if (!probe)
        return Result::failure(configError(u"The customer database name is not valid."_s));
    const auto header = run(*probe);
    if (!header.ok())
        return Result::failure(header.error);

    QStringList missing;
    // All missing header columns are collected and added in one statement.
    for (const QString &column : statements::manifestHeaderUpgradeColumns()) {
        if (!header.value.hasColumn(column))
            missing << column;
    }
    if (!missing.isEmpty()) {
        const auto upgrade = statements::upgradeManifestHeader(*d, dataDb, missing);
        if (!upgrade)
            return Result::failure(configError(u"The customer database name is not valid."_s));
        if (auto done = run(*upgrade); !done.ok())
            return Result::failure(done.error);
    }
    // Posting records each batch's key with its manifest, so a batch is never posted twice.
    if (!header.value.hasColumn(statements::postingKeyColumn())) {
        const auto key = statements::addPostingKey(*d, dataDb);
        if (!key)
            return Result::failure(configError(u"The customer database name is not valid."_s));
        if (auto done = run(*key); !done.ok())
            return Result::failure(done.error);
        missing << statements::postingKeyColumn();
    }
    // Returns the columns that were added, with the posting key last when it was added; the list
    // is empty when nothing changed.
    return Result::success(missing);
}

} // namespace vellix
