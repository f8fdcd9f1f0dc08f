/*
 * Creates the query window's host tables that the data database lacks, inside one transaction on
 * the given session, and reports which ones it created. For each of the two tables, in a fixed
 * order, it checks whether the table exists, runs that table's create statements when it is absent
 * and records its name. Any failed step returns its error before the commit.
 */
#include "data/QueryHostObjects.h"

#include "data/QueryStatements.h"

namespace vellix {

namespace qs = statements::query;
using sql::HostResult;

HostResult<QStringList> ensureQueryHostObjects(sql::HostSession &dataSession)
{
    const sql::SqlDialect &dialect = dataSession.dialect();
    const QString &catalog = dataSession.catalog();
    sql::HostTransaction transaction(dataSession);
    if (!transaction.ok())
        return HostResult<QStringList>::failure(transaction.error());

    QStringList made;
    for (qs::QueryHostTable table :
        {qs::QueryHostTable::DocNotes, qs::QueryHostTable::LastUpdate}) {
        const auto found = dataSession.exec(qs::queryHostTableExists(dialect, catalog, table));
        if (!found.ok())
            return HostResult<QStringList>::failure(found.error);
        // Any row back means the table is already there, so it is left untouched and not reported.
        if (!found.value.isEmpty())
            continue;
        // A table may need several statements, which run in the order given.
        for (const sql::HostStatement &statement :
            qs::createQueryHostTable(dialect, catalog, table)) {
            const auto done = dataSession.execNonQuery(statement);
            if (!done.ok())
                return HostResult<QStringList>::failure(done.error);
        }
        made << qs::queryHostTableName(table);
    }
    // Only a successful commit turns the list into a success; when the commit fails, nothing is
    // reported as made.
    if (sql::HostError committed = transaction.commit(); !committed.ok())
        return HostResult<QStringList>::failure(committed);
    return HostResult<QStringList>::success(made);
}

} // namespace vellix
