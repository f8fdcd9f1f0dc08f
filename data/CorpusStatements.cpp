/*
 * Builds the insert statements that fill a document store. A shared text with one placeholder per
 * column serves both the host and local inserts; for the host, the dialect also qualifies the
 * table and adds the read-back of the new id.
 */
#include "data/CorpusStatements.h"

using namespace Qt::StringLiterals;

namespace vellix::statements::corpus {

namespace {

QString insertText(const QString &table, const QStringList &columns)
{
    // For example, table t with columns a and b gives INSERT INTO t(a,b) VALUES(?,?).
    return u"INSERT INTO %1(%2) VALUES(%3)"_s.arg(
        table, columns.join(u','), QStringList(columns.size(), u"?"_s).join(u','));
}

} // namespace

std::optional<sql::HostStatement> hostInsert(const sql::SqlDialect &dialect,
    const QString &sessionCatalog, const QString &catalog, const QString &table,
    const QStringList &columns, const QString &idColumn)
{
    const auto name = dialect.qualifiedName(catalog, table);
    if (!name)
        return std::nullopt;
    // Either dialect step may refuse, and then nothing is returned rather than a partial
    // statement.
    const auto text = dialect.insertReturningId(insertText(*name, columns), idColumn);
    if (!text)
        return std::nullopt;
    return sql::HostStatement {sessionCatalog, *text, {}, {idColumn}};
}

QString localInsert(const QString &table, const QStringList &columns)
{
    return insertText(table, columns);
}

} // namespace vellix::statements::corpus
