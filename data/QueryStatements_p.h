#pragma once

#include "platform/sql/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

// Helpers the query statements units share.
namespace vellix::statements::query::detail {

using namespace Qt::StringLiterals;

inline bool isPostgres(const sql::SqlDialect &dialect)
{
    return dialect.kind() == sql::HostKind::PostgreSql;
}

/// "?,?,?" for count values.
inline QString placeholders(qsizetype count)
{
    QStringList marks(count, u"?"_s);
    return marks.join(u',');
}

/// The ids as the values of IN lists of at most size ids each.
inline QList<QVariantList> idLists(const QList<int> &ids, qsizetype size)
{
    QList<QVariantList> lists;
    for (qsizetype from = 0; from < ids.size(); from += size) {
        QVariantList values;
        for (int id : ids.mid(from, size))
            values << id;
        lists << values;
    }
    return lists;
}

/// The note save: newText into the page's row while `stored` (the stored text as compared)
/// is still readText; a null text is spelled NULL. Lines are joined by separator.
std::pair<QString, QVariantList> noteUpdate(int docImageId, const QString &readText,
    const QString &newText, const QString &stored, QChar separator);

} // namespace vellix::statements::query::detail
