/*
 * Gives the login and manifest module its host clock and the manifest rows' calculated fields.
 * serverTime asks the master session by default, so SetLastEdit stamps rows with the host's time
 * unless a test swaps the function in. The calculated fields come only from the row's own columns
 * and the header's manifest number.
 */
#include "data/dm10a.h"

#include "data/LoginStatements.h"
#include "data/Money.h"

using namespace Qt::StringLiterals;

namespace vellix {

Tdm10::Tdm10(QObject *parent)
    : QObject(parent)
    , serverTime([this] { return AdoTime(); })
{ }

sql::HostResult<QDateTime> Tdm10::AdoTime()
{
    return serverTimeOn(ADOConnection1());
}

sql::HostResult<QDateTime> Tdm10::serverTimeOn(sql::HostSession &master)
{
    auto rows = master.exec(statements::serverTime(master.dialect()));
    if (!rows.ok())
        return sql::HostResult<QDateTime>::failure(rows.error);
    const QDateTime now = rows.value.value(0, u"ServerDate").toDateTime();
    // A null or unconvertible ServerDate gives an invalid QDateTime; it becomes a statement error,
    // not a time.
    if (!now.isValid()) {
        return sql::HostResult<QDateTime>::failure(sql::HostError {
            sql::HostErrorKind::Statement, u"The host did not tell its time."_s, QString()});
    }
    return sql::HostResult<QDateTime>::success(now);
}

QString Tdm10::DocNum(int manifestNumber, int documentNumber)
{
    // For example, manifest 12 and document 3 give "12-3".
    return QString::number(manifestNumber) + QLatin1Char('-') + QString::number(documentNumber);
}

void Tdm10::AdoMDetailCalcFields(int headerManifestNumber, ManifestDetailRow &row)
{
    row.DocNum = DocNum(headerManifestNumber, row.DocumentNumber);
}

void Tdm10::AdoManInProcessCalcFields(ManifestInProcessRow &row)
{
    row.TotalPriceCents
        = lineCents(row.TotalPages, row.Color ? row.PriceColor : row.PriceBlackWhite);
}

} // namespace vellix
