#pragma once

#include <QString>

// The texts of the query windows, in one place.
namespace vellix::query::texts {

using namespace Qt::StringLiterals;

// Status panel 2
inline QString loggedIn(const QString &userName)
{
    return u"Logged In: "_s + userName;
}
inline QString notLoggedIn()
{
    return u"Not Logged In"_s;
}
inline QString offLineQuery(const QString &offlineFileStatus)
{
    return u"OffLine Query: "_s + offlineFileStatus;
}

// Page loading
inline QString imageNotFound()
{
    return u"Image Not Found..."_s;
}
// The status-bar line of a fetched page that could not be kept in the page cache.
inline QString pageNotCached(const QString &reason)
{
    return u"The page was not kept in the page cache: %1. Free space on the program drive to "
           "keep pages."_s.arg(reason);
}

} // namespace vellix::query::texts
