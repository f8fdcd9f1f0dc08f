#include <gtest/gtest.h>

#include "platform/sql/SqlDialect.h"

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

QString lines(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list << QString::fromUtf8(part);
    return list.join(u'\n');
}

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
    const StatementCase cases[] = {
        {"prices", *d.procedureCall(QStringLiteral("CurrentPrices"), 0),
            QStringLiteral("EXEC CurrentPrices")},
        {"lookup", *d.procedureCall(QStringLiteral("FileDocument"), 2),
            QStringLiteral("EXEC FileDocument ?,?")},
        {"top 1", d.selectTop(1, QStringLiteral("* FROM ManifestHeader")),
            QStringLiteral("SELECT TOP 1 * FROM ManifestHeader")},
        {"upgrade probe", d.selectTop(10, QStringLiteral("* FROM ManifestHeader")),
            QStringLiteral("SELECT TOP 10 * FROM ManifestHeader")},
        {"image table",
            *d.qualifiedName(QStringLiteral("Cust10011IMGa"), QStringLiteral("DocImage")),
            QStringLiteral("Cust10011IMGa.dbo.DocImage")},
        {"page archive insert",
            *d.insertReturningId(QStringLiteral("INSERT INTO DocImage (ImageFile) VALUES (?);"),
                QStringLiteral("DocImageId")),
            lines({"SET NOCOUNT ON;", "INSERT INTO DocImage (ImageFile) VALUES (?);",
                "SELECT CAST(SCOPE_IDENTITY() AS int) DocImageId"})},
        {"concatenation",
            d.concat(
                {QStringLiteral("FirstName"), QStringLiteral("' '"), QStringLiteral("LastName")}),
            QStringLiteral("FirstName + ' ' + LastName")},
        {"quoted database", *d.quoteIdentifier(QStringLiteral("Cust10011a")),
            QStringLiteral("[Cust10011a]")},
        {"true", d.boolLiteral(true), QStringLiteral("1")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.produced, c.expected) << c.what;
}

TEST(PostgresDialect, StatementsRunOnTheTestHost)
{
    const SqlDialect &d = postgres();
    const StatementCase cases[] = {
        {"prices", *d.procedureCall(QStringLiteral("CurrentPrices"), 0),
            QStringLiteral("SELECT * FROM CurrentPrices()")},
        {"top 1", d.selectTop(1, QStringLiteral("* FROM ManifestHeader")),
            QStringLiteral("SELECT * FROM ManifestHeader LIMIT 1")},
        {"image table",
            *d.qualifiedName(QStringLiteral("Cust10011IMGa"), QStringLiteral("DocImage")),
            QStringLiteral("cust10011imga.DocImage")},
        {"schema", *d.catalogSchema(QStringLiteral("bkvMaster")), QStringLiteral("bkvmaster")},
        {"page archive insert",
            *d.insertReturningId(QStringLiteral("INSERT INTO DocImage (ImageFile) VALUES (?) ;"),
                QStringLiteral("DocImageId")),
            QStringLiteral("INSERT INTO DocImage (ImageFile) VALUES (?) RETURNING DocImageId")},
        {"concatenation", d.concat({QStringLiteral("FirstName"), QStringLiteral("LastName")}),
            QStringLiteral("FirstName || LastName")},
        {"quoted database", *d.quoteIdentifier(QStringLiteral("Cust10011a")),
            QStringLiteral("\"cust10011a\"")},
        {"true", d.boolLiteral(true), QStringLiteral("TRUE")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.produced, c.expected) << c.what;
}

// Database and login names come from host rows; anything but a plain name never reaches SQL.
TEST(SqlDialect, IdentifiersFromDataAreValidatedBeforeUse)
{
    const QString valid[] = {QStringLiteral("Cust10011a"), QStringLiteral("bkvMaster"),
        QStringLiteral("a"), QStringLiteral("A_1"), QString(128, u'x')};
    const QString invalid[] = {QString(), QStringLiteral("1abc"), QStringLiteral("_a"),
        QStringLiteral("a b"), QStringLiteral("a;DROP TABLE x"), QStringLiteral("a]"),
        QStringLiteral("a\""), QStringLiteral("a-b"), QStringLiteral("a.b"),
        QStringLiteral("caf\u00e9"), QString(129, u'x'), QStringLiteral("a\n")};

    for (const SqlDialect *d : {&sqlServer(), &postgres()}) {
        for (const QString &name : valid) {
            EXPECT_TRUE(SqlDialect::isValidIdentifier(name)) << qPrintable(name);
            EXPECT_TRUE(d->quoteIdentifier(name).has_value());
        }
        for (const QString &name : invalid) {
            EXPECT_FALSE(SqlDialect::isValidIdentifier(name)) << qPrintable(name);
            EXPECT_FALSE(d->quoteIdentifier(name).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->catalogSchema(name).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->qualifiedName(name, QStringLiteral("DocImage")).has_value())
                << qPrintable(name);
            EXPECT_FALSE(d->qualifiedName(QStringLiteral("Cust10011a"), name).has_value())
                << qPrintable(name);
            EXPECT_FALSE(d->procedureCall(name, 1).has_value()) << qPrintable(name);
            EXPECT_FALSE(d->insertReturningId(QStringLiteral("INSERT INTO T (A) VALUES (?)"), name)
                             .has_value());
        }
        EXPECT_FALSE(d->procedureCall(QStringLiteral("P"), -1).has_value());
    }
}

TEST(SqlDialect, LikeTermsEscapeWildcardsAndTheEscapeCharacter)
{
    struct Case
    {
        QString term;
        QString escaped;
    };
    const Case cases[] = {
        {QStringLiteral("Taxes"), QStringLiteral("Taxes")},
        {QStringLiteral("50%"), QStringLiteral("50\\%")},
        {QStringLiteral("a_b"), QStringLiteral("a\\_b")},
        {QStringLiteral("[x]"), QStringLiteral("\\[x]")},
        {QStringLiteral("C:\\dir"), QStringLiteral("C:\\\\dir")},
        {QStringLiteral("it's"), QStringLiteral("it's")}, // bound, so a quote needs nothing
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlDialect::escapeLike(c.term), c.escaped) << qPrintable(c.term);
    EXPECT_EQ(SqlDialect::likeEscape(), QStringLiteral("ESCAPE '\\'"));
}
