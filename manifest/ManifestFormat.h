#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vellix::manifest {

/// "mm/dd/yyyy hh:nn am/pm" in English whatever the locale; empty for no date.
inline QString dateTimeText(const QDateTime &value)
{
    using namespace Qt::StringLiterals;
    return value.isValid() ? QLocale::c().toString(value, u"MM/dd/yyyy hh:mm ap"_s) : QString();
}

} // namespace vellix::manifest
