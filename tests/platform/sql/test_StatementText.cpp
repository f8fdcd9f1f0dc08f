/*
 * Checks that statementCount splits on semicolons only outside single-quoted strings,
 * double-quoted and bracketed names, line and block comments, and dollar-quoted bodies, and that
 * empty or comment-only pieces count as no statement.
 */
#include "platform/sql/StatementText_p.h"

#include <QString>
#include <gtest/gtest.h>

using vellix::sql::detail::statementCount;

TEST(StatementText, SemicolonsOnlySeparateOutsideQuotesAndComments)
{
    struct Case
    {
        const char *sql;
        int statements;
    };
    // $1 is a parameter, not a dollar quote, so the semicolon after it still separates.
    const Case cases[] = {
        {"", 0},
        {" ; ;", 0},
        {"SELECT 1", 1},
        {"SELECT 1;", 1},
        {"SELECT 1; SELECT 2", 2},
        {"SELECT 'a;b'", 1},
        {"SELECT 'it''s; fine'", 1},
        {"SELECT \"odd;name\" FROM t", 1},
        {"SELECT [odd;name] FROM t", 1},
        {"SELECT 1 -- trailing; comment\n", 1},
        {"SELECT 1 /* a; b */ ; /* only a comment; */", 1},
        {"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql", 1},
        {"CREATE FUNCTION f() RETURNS int AS $body$ BEGIN RETURN 1; END $body$ LANGUAGE plpgsql;"
         " SELECT 2",
            2},
        {"SELECT $1; SELECT 2", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statementCount(QString::fromUtf8(c.sql)), c.statements) << c.sql;
}
