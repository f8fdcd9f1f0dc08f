#pragma once

#include "data/LoginRecord.h"
#include "data/ManifestHost.h"
#include "data/ResultRows.h"

#include <QImage>
#include <QList>
#include <QString>

namespace vellix::manifest {

/// Everything the printed manifest shows, gathered by the window before the report runs: the
/// report reads nothing else and runs no statement.
struct ManifestPrintData
{
    ManifestHeaderRow header;
    /// In the order the window holds them, deleted ones included (they print nothing).
    QList<ManifestDocRow> documents;
    manifests::CompanyInfo company;
    LoginRecord customer;
    QString PrintedAtText;
    QString ReturnAddressText;
    QString ReturnCityText;
    /// Empty: a worksheet.
    QString CompletedText;
    QImage ManifestLogo;
    bool ManifestFinalizing = false;
    /// "C<customer>M<number padded to 4>.pdf"
    QString ManifestPdfName;
};

} // namespace vellix::manifest
