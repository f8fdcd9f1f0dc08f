#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

namespace vellix::sql {

/// One statement for the host, as a statements unit builds it: the catalog whose session runs
/// it, its text with "?" where each value goes, the values in that order, and the result
/// columns its caller reads.
struct HostStatement
{
    HostStatement() = default;
    HostStatement(QString catalog, QString text, QVariantList params = {}, QStringList columns = {},
        bool spliced = false)
        : catalog(std::move(catalog))
        , text(std::move(text))
        , params(std::move(params))
        , columns(std::move(columns))
        , spliced(spliced)
    { }

    QString catalog;
    QString text;
    QVariantList params;
    /// The columns the caller reads from the rows (names compared without case); a row that
    /// lacks one is refused rather than read as NULL. Empty for statements without rows.
    QStringList columns;
    /// The server cannot take parameters in this statement (CREATE DATABASE, CREATE LOGIN):
    /// the dialect has the values quoted into the text on the server, never in the client.
    bool spliced = false;

    bool operator==(const HostStatement &) const = default;
};

} // namespace vellix::sql
