/*
 * Runs the PostgreSQL form of every login statement case on the host kit database that KitDemoTest
 * provides. A HostSessions object pointed at the fixture's server hands out sessions by catalog.
 * Each statement is sent on the session of its own catalog, the way its case says: as a query, a
 * change or an insert returning a new id.
 */
#include <gtest/gtest.h>

#include "data/HostSessions.h"
#include "tests/data/LoginStatementCases.h"
#include "tests/support/HostFixture.h"

using namespace vellix;
using vellix::test::KitRun;

namespace {

class LoginStatementsHost : public test::KitDemoTest
{
};

// The PostgreSQL statement of every call runs on the host kit as the SQL Server one would on
// the production host: on its catalog's session, answering with the columns its caller reads.
TEST_F(LoginStatementsHost, EveryStatementRunsOnTheHostKit)
{
    HostSessions sessions;
    sessions.setServer(hostServer());
    const sql::SqlDialect &dialect = sql::SqlDialect::forKind(sql::HostKind::PostgreSql);
    for (const test::StatementCase &c : test::loginStatementCases()) {
        SCOPED_TRACE(c.name);
        const auto statement = c.make(dialect);
        // Cases marked NotSent must produce no PostgreSQL statement, so nothing is sent for them.
        if (c.run == KitRun::NotSent) {
            EXPECT_FALSE(statement);
            continue;
        }
        ASSERT_TRUE(statement);
        sql::HostSession &session = sessions.session(statement->catalog);
        switch (c.run) {
        case KitRun::Rows: {
            const auto rows = session.exec(*statement);
            ASSERT_TRUE(rows.ok()) << qPrintable(rows.error.message() + u'\n' + rows.error.text);
            for (const QString &column : statement->columns)
                EXPECT_TRUE(rows.value.hasColumn(column)) << qPrintable(column);
            // A negative count leaves the number of rows open; only the columns are checked then.
            if (c.count >= 0) {
                EXPECT_EQ(rows.value.size(), c.count);
            }
            break;
        }
        case KitRun::Change: {
            const auto changed = session.execNonQuery(*statement);
            ASSERT_TRUE(changed.ok())
                << qPrintable(changed.error.message() + u'\n' + changed.error.text);
            // For a change, the count is the exact number of rows the statement affected.
            EXPECT_EQ(changed.value, c.count);
            break;
        }
        case KitRun::NewId: {
            const auto id = session.insertReturningId(*statement);
            ASSERT_TRUE(id.ok()) << qPrintable(id.error.message() + u'\n' + id.error.text);
            EXPECT_GT(id.value, 0);
            break;
        }
        case KitRun::NotSent:
            break;
        }
    }
}

} // namespace
