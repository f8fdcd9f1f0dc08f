#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vellix::scankit {

/// How a scanner operation ended. Texts and severities come from scanStatusText() and
/// scanStatusSeverity(), the one place they live.
enum class ScanStatus {
    Ok,
    NoDocuments, ///< the feeder holds no (more) paper: the normal end of a feeder batch
    Cancelled, ///< the run was cancelled
    Jammed,
    CoverOpen,
    IoError,
    DeviceBusy,
    NoMemory,
    AccessDenied,
    WarmingUp,
    HardwareLocked,
    Unsupported, ///< the scanner cannot do what was asked
    InvalidValue, ///< the scanner refused a value
    DeviceNotFound, ///< no scanner of that name could be opened
    NotOpen, ///< no scanner is open
    OptionNotFound, ///< the scanner has no option of that name
    OptionInactive, ///< the option exists but cannot be used in the current settings
    OptionReadOnly,
    BadImage, ///< the scanner delivered an image this kit cannot read
    Failed, ///< anything else the scanner reported
};

enum class ScanSeverity { Information, Warning, Error };

/// The scanner's own text of a status ("Document feeder jammed", ...).
QString scanStatusText(ScanStatus status);
ScanSeverity scanStatusSeverity(ScanStatus status);

/// Result of a scanner operation: a status and the text to show when it is not Ok.
struct ScanResult
{
    ScanStatus status = ScanStatus::Failed;
    QString text;

    bool ok() const { return status == ScanStatus::Ok; }
    /// A status with its standard text, followed by ": " + detail when one is given.
    static ScanResult of(ScanStatus status, const QString &detail = {});
};

/// One scanner as the device list reports it. Virtual devices are listed like any other.
struct ScannerDeviceInfo
{
    QString name; ///< what Scanner::open() takes, e.g. "test:0"
    QString vendor;
    QString model;
    QString type;

    bool operator==(const ScannerDeviceInfo &) const = default;
};

/// What an entry of the scanner's "source" option stands for.
enum class SourceKind { Flatbed, Feeder, Duplex, Other };

/// Classifies a "source" entry by its name: "Duplex" anywhere is a duplex feeder; "ADF",
/// "Feeder" or "Automatic Document Feeder" a simplex feeder; "Flatbed" the glass.
SourceKind classifySource(const QString &entry);

/// What a scanner can do, read from its options.
struct ScannerCapabilities
{
    QStringList sources; ///< the "source" option's entries as offered; empty without the option
    bool hasFeeder = false; ///< some entry is a feeder (simplex or duplex)
    bool hasDuplex = false; ///< some entry is a duplex feeder
    QStringList modes; ///< the "mode" option's entries as offered
    /// Resolutions in dots per inch: a word list as offered; a range as the common values
    /// (75, 100, 150, 200, 300, ...) that it allows. Empty without a "resolution" option.
    QList<double> resolutions;
    double defaultResolution = 0; ///< the current value when read; 0 without the option
    /// Width and height of the largest scan area in millimetres (from the ranges of tl-x,
    /// tl-y, br-x, br-y); invalid when the scanner does not state it in millimetres.
    QSizeF scanAreaMm;
};

/// Where the paper comes from during a run.
enum class ScanSource { Flatbed, Feeder, DuplexFeeder };

/// How black-and-white pages are produced, in order of preference.
enum class BlackWhiteMode {
    Lineart, ///< the scanner's own line-art mode: 1-bit pages
    GrayDepth1, ///< gray mode at depth 1: 1-bit pages
    Gray8, ///< 8-bit gray pages: the caller thresholds them
};

/// One option to set by name, e.g. {"test-picture", "Grid"}.
struct OptionValue
{
    QString name;
    QVariant value;
};

/// Settings of a run. Every run sets all of them, because some backends keep option values
/// from one opening to the next.
struct ScanSettings
{
    ScanSource source = ScanSource::Flatbed;
    int resolution = 200; ///< dots per inch; the nearest value the scanner allows is used
    /// Each page is straightened by the skew of its text lines before the page handler sees it,
    /// as a scanner's own auto-deskew would.
    bool autoDeskew = false;
    /// Further options set after the ones above, in order; e.g. the test backend's
    /// "test-picture".
    QList<OptionValue> extraOptions;
};

/// What the scanner was actually set to.
struct AppliedSettings
{
    BlackWhiteMode mode = BlackWhiteMode::Gray8;
    double resolution = 0; ///< dots per inch; 0 when the scanner has no resolution option
    ScanSource source = ScanSource::Flatbed;
    bool autoDeskew = false;
};

} // namespace vellix::scankit
