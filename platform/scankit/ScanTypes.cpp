/*
 * Gives each ScanStatus a fixed English text and a severity from one lookup table, builds
 * ScanResult values from that text, and sorts entries of a scanner's "source" option into kinds by
 * keywords. scanStatusText() and scanStatusSeverity() both go through entryOf(), so a status's
 * text and severity always come from the same row.
 */
#include "platform/scankit/ScanTypes.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

// One row of kStatusTable; text is a plain ASCII literal, turned into a QString with fromLatin1().
struct StatusEntry
{
    ScanStatus status;
    ScanSeverity severity;
    const char *text;
};

// The scanner's texts are the ones scanner drivers print themselves, in English whatever the
// locale, so a user's report matches what other scanning tools say.
constexpr StatusEntry kStatusTable[] = {
    {ScanStatus::Ok, ScanSeverity::Information, "Success"},
    {ScanStatus::NoDocuments, ScanSeverity::Information, "Document feeder out of documents"},
    {ScanStatus::Cancelled, ScanSeverity::Information, "Operation was canceled"},
    {ScanStatus::Jammed, ScanSeverity::Error, "Document feeder jammed"},
    {ScanStatus::CoverOpen, ScanSeverity::Error, "Scanner cover is open"},
    {ScanStatus::IoError, ScanSeverity::Error, "Error during device I/O"},
    {ScanStatus::DeviceBusy, ScanSeverity::Error, "Device busy"},
    {ScanStatus::NoMemory, ScanSeverity::Error, "Out of memory"},
    {ScanStatus::AccessDenied, ScanSeverity::Error, "Access to resource has been denied"},
    {ScanStatus::WarmingUp, ScanSeverity::Warning, "Lamp not ready, please retry"},
    {ScanStatus::HardwareLocked, ScanSeverity::Error, "Scanner mechanism locked for transport"},
    {ScanStatus::Unsupported, ScanSeverity::Error, "Operation not supported"},
    {ScanStatus::InvalidValue, ScanSeverity::Error, "Invalid argument"},
    {ScanStatus::DeviceNotFound, ScanSeverity::Error, "Scanner not found"},
    {ScanStatus::NotOpen, ScanSeverity::Error, "No scanner is open"},
    {ScanStatus::OptionNotFound, ScanSeverity::Error, "The scanner has no such option"},
    {ScanStatus::OptionInactive, ScanSeverity::Error,
        "The option is not available with the current settings"},
    {ScanStatus::OptionReadOnly, ScanSeverity::Error, "The option cannot be changed"},
    {ScanStatus::BadImage, ScanSeverity::Error, "The scanner sent an image that cannot be read"},
    {ScanStatus::Failed, ScanSeverity::Error, "Scanner error"},
};

// Linear search of the table. A status without a row falls back to the last row, so the Failed row
// must stay last.
const StatusEntry &entryOf(ScanStatus status)
{
    for (const StatusEntry &entry : kStatusTable) {
        if (entry.status == status)
            return entry;
    }
    return kStatusTable[std::size(kStatusTable) - 1];
}

} // namespace

QString scanStatusText(ScanStatus status)
{
    return QString::fromLatin1(entryOf(status).text);
}

ScanSeverity scanStatusSeverity(ScanStatus status)
{
    return entryOf(status).severity;
}

// Combines the table text with an optional detail, e.g. of(DeviceNotFound, "test:0") gives
// "Scanner not found: test:0"; an empty detail adds nothing.
ScanResult ScanResult::of(ScanStatus status, const QString &detail)
{
    QString text = scanStatusText(status);
    if (!detail.isEmpty())
        text += QLatin1String(": ") + detail;
    return {status, text};
}

// The checks run in order, so an entry naming both wins by the first match: "Duplex ADF" is
// Duplex, "ADF Flatbed" is Feeder.
SourceKind classifySource(const QString &entry)
{
    // Lowercased once so every keyword below matches regardless of case.
    const QString name = entry.toLower();
    if (name.contains(QLatin1String("duplex")))
        return SourceKind::Duplex;
    // Word boundaries make "adf" count only as a whole word: "ADF Front" matches, a word merely
    // containing those letters does not. The static regex is built once.
    static const QRegularExpression adf(u"\\badf\\b"_s);
    if (name.contains(QLatin1String("feeder")) || name.contains(adf))
        return SourceKind::Feeder;
    if (name.contains(QLatin1String("flatbed")))
        return SourceKind::Flatbed;
    return SourceKind::Other;
}

} // namespace vellix::scankit
