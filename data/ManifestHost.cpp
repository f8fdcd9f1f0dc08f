#include "data/ManifestHost.h"

using namespace Qt::StringLiterals;

// Placeholder bodies: the statements land with the host kit's procedures.
namespace vellix::manifests {

namespace {

template<class T>
Result<T> notYet()
{
    return Result<T>::failure(u"The manifests' host statements are not built yet."_s);
}

} // namespace

Result<std::optional<PriceList>> currentPrices(sql::HostSession &)
{
    return notYet<std::optional<PriceList>>();
}
Result<QList<ManifestHeaderRow>> manifestsInProcess(sql::HostSession &, qint64, bool)
{
    return notYet<QList<ManifestHeaderRow>>();
}
Result<QList<ManifestDocRow>> listedDocuments(sql::HostSession &, int)
{
    return notYet<QList<ManifestDocRow>>();
}
Result<QList<ManifestDocRow>> manifestDocuments(sql::HostSession &, int)
{
    return notYet<QList<ManifestDocRow>>();
}
Result<ManifestHeaderRow> openHeader(sql::HostSession &, int, qint64)
{
    return notYet<ManifestHeaderRow>();
}
Result<ManifestHeaderRow> createManifest(
    sql::HostSession &, qint64, const QString &, const PriceList &)
{
    return notYet<ManifestHeaderRow>();
}
Result<FreeOfferHolder> freeOffer(sql::HostSession &, qint64)
{
    return notYet<FreeOfferHolder>();
}
Result<Write> saveHeader(sql::HostSession &, const ManifestHeaderRow &)
{
    return notYet<Write>();
}
Result<Write> saveDocument(sql::HostSession &, const ManifestDocRow &)
{
    return notYet<Write>();
}
Result<std::optional<ManifestDocRow>> insertDocument(sql::HostSession &, const ManifestDocRow &)
{
    return notYet<std::optional<ManifestDocRow>>();
}
Result<Write> deleteDocument(sql::HostSession &, int)
{
    return notYet<Write>();
}
Result<Write> deleteManifest(sql::HostSession &, int)
{
    return notYet<Write>();
}
Result<QDateTime> serverDate(sql::HostSession &)
{
    return notYet<QDateTime>();
}
Result<Write> stampCompleted(sql::HostSession &, int, qint64, const QDateTime &)
{
    return notYet<Write>();
}
Result<CompanyInfo> companyInfo(sql::HostSession &)
{
    return notYet<CompanyInfo>();
}

} // namespace vellix::manifests
