/*
 * Checks the SQL text that SqlDialect builds for the SQL Server and PostgreSQL host kinds against
 * fixed expected statements. It also checks that every builder taking a name from data refuses any
 * name that fails isValidIdentifier. Builders that can refuse input return std::optional and are
 * dereferenced in the statement tables, so those tables hold only valid names. selectTop, concat
 * and boolLiteral return plain strings, and the LIKE helpers are static and shared by both
 * dialects.
 */
#include <gtest/gtest.h>

#include "platform/sql/SqlDialect.h"

using namespace Qt::StringLiterals;

using namespace vellix::sql;

namespace {

const SqlDialect &sqlServer()
{
    return SqlDialect::forKind(HostKind::SqlServer);
}

const SqlDialect &postgres()
{
    return SqlDialect::forKind(HostKind::PostgreSql);
}

// Joins the parts with a single newline and no trailing one, so {"a","b"} yields "a\nb"; it spells
// the multi-line SQL Server insert.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list << QString::fromUtf8(part);
    return list.join(u'\n');
}

// One row of a statement table: what labels the failure message, produced is the dialect output
// computed while the table is built, and expected is the exact text it must equal.
struct StatementCase
{
    const char *what;
    QString produced;
    QString expected;
};

} // namespace

// The production statements, as the host's SQL Server receives them, with "?" for each value.
TEST(SqlServerDialect, StatementsMatchTheHostsText)
{
    const SqlDialect &d = sqlServer();
    // The insert case shows the SQL Server form: NOCOUNT comes first, then the insert unchanged,
    // then SCOPE_IDENTITY cast to int under the id column's name.
    const StatementCase cases[] = {
        {"prices", *d.procedureCall(u"CurrentPrices"_s, 0), u"EXEC CurrentPrices"_s},
        {"lookup", *d.procedureCall(u"FileDocument"_s, 2), u"EXEC FileDocument ?,?"_s},
        {"top 1", d.selectTop(1, u"* FROM ManifestHeader"_s),
            u"SELECT TOP 1 * FROM ManifestHeader"_s},
        {"upgrade probe", d.selectTop(10, u"* FROM ManifestHeader"_s),
            u"SELECT TOP 10 * FROM ManifestHeader"_s},
        {"image table", *d.qualifiedName(u"Cust10011IMGa"_s, u"DocImage"_s),
            u"Cust10011IMGa.dbo.DocImage"_s},
        {"page archive insert",
            *d.insertReturningId(
                u"INSERT INTO DocImage (ImageFile) VALUES (?);"_s, u"DocImageId"_s),
            lines({"SET NOCOUNT ON;", "INSERT INTO DocImage (ImageFile) VALUES (?);",
                "SELECT CAST(SCOPE_IDENTITY() AS int) DocImageId"})},
        {"concatenation", d.concat({u"FirstName"_s, u"' '"_s, u"LastName"_s}),
            u"FirstName + ' ' + LastName"_s},
        {"quoted database", *d.quoteIdentifier(u"Cust10011a"_s), u"[Cust10011a]"_s},
        {"true", d.boolLiteral(true), u"1"_s},
    };
    // EXPECT_EQ does not stop the loop, so every row is checked even after a mismatch, and the
    // label tells which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(c.produced, c.expected) << c.what;
}

TEST(PostgresDialect, StatementsRunOnTheTestHost)
{
    const SqlDialect &d = postgres();
    // Unlike SQL Server, names given to qualifiedName, catalogSchema and quoteIdentifier come out
    // lower-cased, so Cust10011IMGa becomes cust10011imga while the table part DocImage keeps its
    // case; the insert's trailing " ;" is dropped before RETURNING is added.
    const StatementCase cases[] = {
        {"prices", *d.procedureCall(u"CurrentPrices"_s, 0), u"SELECT * FROM CurrentPrices()"_s},
        {"top 1", d.selectTop(1, u"* FROM ManifestHeader"_s),
            u"SELECT * FROM ManifestHeader LIMIT 1"_s},
        {"image table", *d.qualifiedName(u"Cust10011IMGa"_s, u"DocImage"_s),
            u"cust10011imga.DocImage"_s},
        {"schema", *d.catalogSchema(u"bkvMaster"_s), u"bkvmaster"_s},
        {"page archive insert",
            *d.insertReturningId(
                u"INSERT INTO DocImage (ImageFile) VALUES (?) ;"_s, u"DocImageId"_s),
            u"INSERT INTO DocImage (ImageFile) VALUES (?) RETURNING DocImageId"_s},
        {"concatenation", d.concat({u"FirstName"_s, u"LastName"_s}), u"FirstName || LastName"_s},
        {"quoted database", *d.quoteIdentifier(u"Cust10011a"_s), u"\"cust10011a\""_s},
        {"true", d.boolLiteral(true), u"TRUE"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.produced, c.expected) << c.what;
}

// Database and login names come from host rows; anything but a plain name never reaches SQL.
TEST(SqlDialect, IdentifiersFromDataAreValidatedBeforeUse)
{
    // Valid names begin with a letter and go on with letters, digits or underscores, up to 128
    // characters; 129 fails, as do an empty string, a leading digit or underscore, spaces,
    // punctuation, the accented é and a trailing newline.
    const QString valid[] = {u"Cust10011a"_s, u"bkvMaster"_s, u"a"_s, u"A_1"_s, QString(128, u'x')};
    const QString invalid[] = {QString(), u"1abc"_s, u"_a"_s, u"a b"_s, u"a;DROP TABLE x"_s,
        u"a]"_s, u"a\""_s, u"a-b"_s, u"a.b"_s, u"caf\u00e9"_s, QString(129, u'x'), u"a\n"_s};

    // Runs the same checks for both dialects, so validation must not depend on the dialect.
    for (const SqlDialect *d : {&sqlServer(), &postgres()}) {
        for (const QString &name : valid) {
            EXPECT_TRUE(SqlDialect::isValidIdentifier(name)) << qPrintable(name);
            EXPECT_TRUE(d->quoteIdentifier(name).has_value());
        }
        // Every builder that embeds a name must refuse each invalid one, whether it is the
        // database part or the table part of qualifiedName.
        for (const QString &name : invalid) {
            EXPECT_FALSE(SqlDialect::isValidIdentifier(name)) << qPrintable(name);
            EXPECT_FALSE(d->quoteIdentifier(name).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->catalogSchema(name).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->qualifiedName(name, u"DocImage"_s).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->qualifiedName(u"Cust10011a"_s, name).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->procedureCall(name, 1).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->insertReturningId(u"INSERT INTO T (A) VALUES (?)"_s, name).has_value());
        }
        // A negative parameter count is refused too; zero gives a call with no placeholders, as
        // the prices case shows.
        EXPECT_FALSE(d->procedureCall(u"P"_s, -1).has_value());
    }
}

TEST(SqlDialect, LikeTermsEscapeWildcardsAndTheEscapeCharacter)
{
    struct Case
    {
        QString term;
        QString escaped;
    };
    // Backslash is the escape character: it goes before %, _ and [ and is doubled itself, so
    // C:\dir becomes C:\\dir, while a closing ] and a quote are left alone.
    const Case cases[] = {
        {u"Taxes"_s, u"Taxes"_s},
        {u"50%"_s, u"50\\%"_s},
        {u"a_b"_s, u"a\\_b"_s},
        {u"[x]"_s, u"\\[x]"_s},
        {u"C:\\dir"_s, u"C:\\\\dir"_s},
        {u"it's"_s, u"it's"_s}, // bound, so a quote needs nothing
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlDialect::escapeLike(c.term), c.escaped) << qPrintable(c.term);
    // The escaped term is only right together with this clause, which names the backslash as the
    // escape.
    EXPECT_EQ(SqlDialect::likeEscape(), u"ESCAPE '\\'"_s);
}
