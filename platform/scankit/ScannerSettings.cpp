/*
 * Reads what an open scanner offers and sets its options for a scan, all through SaneOptions taken
 * from the device handle. readCapabilities gathers sources, modes, resolutions and the scan area.
 * applySettings sets source, black-and-white mode, resolution, full scan area and then the
 * caller's extra options in that order, stopping at the first failure. The helpers in the
 * anonymous namespace each settle one option group and mostly skip options that are missing,
 * inactive or not settable, so a scanner without them can still scan.
 */
#include "platform/scankit/Scanner.h"

#include "platform/scankit/Scanner_p.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

using detail::OptionInfo;
using detail::SaneOptions;

namespace {

// Resolutions offered when a scanner states a range rather than a list.
constexpr double kCommonResolutions[]
    = {50, 75, 100, 150, 200, 240, 300, 400, 600, 1200, 2400, 4800};

enum class ModeKind { Lineart, Gray, Other };

// Backends name their modes differently; these are the names seen for the two we use.
ModeKind classifyMode(const QString &mode)
{
    // Matching ignores case and, except for "binary", works by substring, so "Gray", "Grayscale"
    // and "True Gray" all count as gray.
    const QString m = mode.toLower();
    if (m.contains(QLatin1String("lineart")) || m == QLatin1String("binary")
        || m.contains(QLatin1String("black & white"))
        || m.contains(QLatin1String("black and white")))
        return ModeKind::Lineart;
    if (m.contains(QLatin1String("gray")) || m.contains(QLatin1String("grey")))
        return ModeKind::Gray;
    return ModeKind::Other;
}

bool usable(const std::optional<OptionInfo> &info)
{
    // An option counts only when it exists and is both active and settable; callers skip other
    // options instead of failing.
    return info && info->active() && info->settable();
}

bool offersValue(const OptionInfo &info, double value)
{
    switch (info.constraint) {
    case SANE_CONSTRAINT_WORD_LIST:
        return info.wordList.contains(value);
    case SANE_CONSTRAINT_RANGE:
        // A range value must lie within the bounds and on the step from rangeMin: with 50 to 600
        // and step 25, 75 passes (remainder 0) and 240 fails (remainder 15). A step of 0 or less
        // allows any value in range.
        return value >= info.rangeMin && value <= info.rangeMax
            && (info.rangeQuant <= 0 || std::fmod(value - info.rangeMin, info.rangeQuant) < 1e-9);
    default:
        // Options without a list or range constraint accept any value.
        return true;
    }
}

QVariant numberFor(const OptionInfo &info, double value)
{
    // Integer options get the rounded value, so 299.6 becomes 300.
    if (info.type == SANE_TYPE_INT)
        return static_cast<int>(std::lround(value));
    return value;
}

QList<double> resolutionsOf(const OptionInfo &info)
{
    if (info.constraint == SANE_CONSTRAINT_WORD_LIST)
        return info.wordList;
    QList<double> values;
    if (info.constraint == SANE_CONSTRAINT_RANGE) {
        // A range of 100 to 1200 with no step yields 100, 150, 200, 240, 300, 400, 600 and 1200.
        for (double v : kCommonResolutions) {
            if (offersValue(info, v))
                values << v;
        }
        // When no common value fits, as with 1000 to 1100, the bounds themselves are offered: 1000
        // and 1100, or a single value when they are equal.
        if (values.isEmpty()) {
            values << info.rangeMin;
            if (info.rangeMax != info.rangeMin)
                values << info.rangeMax;
        }
    }
    return values;
}

// Picks the source entry for the wanted kind; empty when the scanner has none.
QString sourceEntry(const QStringList &entries, ScanSource wanted)
{
    const SourceKind kind = wanted == ScanSource::Flatbed ? SourceKind::Flatbed
        : wanted == ScanSource::Feeder                    ? SourceKind::Feeder
                                                          : SourceKind::Duplex;
    for (const QString &entry : entries) {
        if (classifySource(entry) == kind)
            return entry;
    }
    // A scanner may call its glass something else ("Normal", "Document Table").
    if (wanted == ScanSource::Flatbed) {
        for (const QString &entry : entries) {
            if (classifySource(entry) == SourceKind::Other)
                return entry;
        }
    }
    return {};
}

QString sourceWord(ScanSource source)
{
    switch (source) {
    case ScanSource::Flatbed:
        return u"flatbed"_s;
    case ScanSource::Feeder:
        return u"document feeder"_s;
    case ScanSource::DuplexFeeder:
        return u"duplex document feeder"_s;
    }
    return {};
}

ScanResult setSource(SaneOptions &options, ScanSource source)
{
    const std::optional<OptionInfo> info = options.find(u"source"_s);
    // A source option that is not a string list is treated as absent.
    if (!info || info->constraint != SANE_CONSTRAINT_STRING_LIST) {
        // Without a source option the scanner has only its glass.
        if (source == ScanSource::Flatbed)
            return {ScanStatus::Ok, {}};
        return ScanResult::of(ScanStatus::Unsupported, sourceWord(source));
    }
    const QString entry = sourceEntry(info->stringList, source);
    if (entry.isEmpty())
        return ScanResult::of(ScanStatus::Unsupported, sourceWord(source));
    return options.set(info->name, entry);
}

ScanResult setDepth(SaneOptions &options, BlackWhiteMode &mode)
{
    const std::optional<OptionInfo> depth = options.find(u"depth"_s);
    // Gray8 stays the answer whenever depth cannot be set or neither 1 nor 8 bits is offered.
    mode = BlackWhiteMode::Gray8;
    if (!usable(depth) || !depth->isNumber())
        return {ScanStatus::Ok, {}};
    // 1 bit is tried before 8; the first offered depth is set, and a failed set is returned with
    // mode left at Gray8.
    for (double bits : {1.0, 8.0}) {
        if (offersValue(*depth, bits)) {
            const ScanResult r = options.set(depth->name, numberFor(*depth, bits));
            if (r.ok() && bits == 1.0)
                mode = BlackWhiteMode::GrayDepth1;
            return r;
        }
    }
    // Only deeper samples: pages come as 16-bit gray and are reduced to 8 bits.
    return {ScanStatus::Ok, {}};
}

ScanResult setBlackWhite(SaneOptions &options, BlackWhiteMode &mode)
{
    const std::optional<OptionInfo> info = options.find(u"mode"_s);
    if (!usable(info) || info->constraint != SANE_CONSTRAINT_STRING_LIST)
        return setDepth(options, mode);
    // The kind loop is outside the entry loop, so any lineart entry wins over a gray one whatever
    // their order in the list; within a kind the first entry is used.
    for (ModeKind kind : {ModeKind::Lineart, ModeKind::Gray}) {
        for (const QString &entry : info->stringList) {
            if (classifyMode(entry) != kind)
                continue;
            const ScanResult r = options.set(info->name, entry);
            if (!r.ok())
                return r;
            if (kind == ModeKind::Lineart) {
                mode = BlackWhiteMode::Lineart;
                return r;
            }
            // A gray mode may still allow a 1-bit depth, so the depth is settled too.
            return setDepth(options, mode);
        }
    }
    // A colour-only scanner: its pages are turned into gray.
    mode = BlackWhiteMode::Gray8;
    return {ScanStatus::Ok, {}};
}

ScanResult setResolution(SaneOptions &options, int dpi, double &actual)
{
    // actual stays 0 when no resolution option is usable, and the result is still Ok.
    actual = 0;
    const QString names[] = {u"resolution"_s, u"x-resolution"_s, u"y-resolution"_s};
    for (const QString &name : names) {
        const std::optional<OptionInfo> info = options.find(name);
        if (!usable(info) || !info->isNumber())
            continue;
        QVariant kept;
        // The value set is the allowed one nearest to dpi; kept receives the value that set
        // reports.
        const ScanResult r = options.set(name, numberFor(*info, info->nearestAllowed(dpi)), &kept);
        if (!r.ok())
            return r;
        // Only the first option set fills actual, so with separate x and y options it is the x
        // resolution.
        if (actual == 0)
            actual = kept.toDouble();
        // One "resolution" covers both directions.
        if (name == names[0])
            break;
    }
    return {ScanStatus::Ok, {}};
}

ScanResult setFullArea(SaneOptions &options)
{
    // The page size of feeder scanners bounds br-x and br-y, so it goes first.
    const QString toMaximum[] = {u"page-width"_s, u"page-height"_s, u"br-x"_s, u"br-y"_s};
    const QString toMinimum[] = {u"tl-x"_s, u"tl-y"_s};
    auto setEnd = [&](const QString &name, bool maximum) -> ScanResult {
        const std::optional<OptionInfo> info = options.find(name);
        // Ends that are unusable, not numbers or not ranges are left as they are, without error.
        if (!usable(info) || !info->isNumber() || info->constraint != SANE_CONSTRAINT_RANGE)
            return {ScanStatus::Ok, {}};
        return options.set(name, numberFor(*info, maximum ? info->rangeMax : info->rangeMin));
    };
    // Top-left goes to its range minimum before page size and bottom-right go to their maximum,
    // covering the whole area the scanner offers.
    for (const QString &name : toMinimum) {
        if (const ScanResult r = setEnd(name, false); !r.ok())
            return r;
    }
    for (const QString &name : toMaximum) {
        if (const ScanResult r = setEnd(name, true); !r.ok())
            return r;
    }
    return {ScanStatus::Ok, {}};
}

} // namespace

ScanResult Scanner::readCapabilities(ScannerCapabilities &capabilities) const
{
    // Reset first, so a closed scanner or a missing option leaves the defaults.
    capabilities = ScannerCapabilities();
    if (!isOpen())
        return ScanResult::of(ScanStatus::NotOpen);
    const SaneOptions options = d->options();

    if (const auto source = options.find(u"source"_s);
        source && source->constraint == SANE_CONSTRAINT_STRING_LIST) {
        capabilities.sources = source->stringList;
        for (const QString &entry : source->stringList) {
            const SourceKind kind = classifySource(entry);
            // A duplex entry also counts as a feeder.
            capabilities.hasFeeder |= kind == SourceKind::Feeder || kind == SourceKind::Duplex;
            capabilities.hasDuplex |= kind == SourceKind::Duplex;
        }
    }
    if (const auto mode = options.find(u"mode"_s);
        mode && mode->constraint == SANE_CONSTRAINT_STRING_LIST)
        capabilities.modes = mode->stringList;

    if (const auto resolution = options.find(u"resolution"_s);
        resolution && resolution->isNumber()) {
        capabilities.resolutions = resolutionsOf(*resolution);
        // defaultResolution is the option's current value and stays unset when reading it fails.
        QVariant current;
        if (options.get(resolution->name, current).ok())
            capabilities.defaultResolution = current.toDouble();
    }

    const auto tlx = options.find(u"tl-x"_s);
    const auto tly = options.find(u"tl-y"_s);
    const auto brx = options.find(u"br-x"_s);
    const auto bry = options.find(u"br-y"_s);
    auto inMm = [](const std::optional<OptionInfo> &info) {
        return info && info->unit == SANE_UNIT_MM && info->constraint == SANE_CONSTRAINT_RANGE;
    };
    // Width and height come from the outer bounds: tl-x from 0 and br-x up to 215.9 give a width
    // of 215.9 mm. The area stays unset unless all four ends are millimetre ranges.
    if (inMm(tlx) && inMm(tly) && inMm(brx) && inMm(bry))
        capabilities.scanAreaMm
            = QSizeF(brx->rangeMax - tlx->rangeMin, bry->rangeMax - tly->rangeMin);
    return {ScanStatus::Ok, {}};
}

ScanResult Scanner::applySettings(const ScanSettings &settings, AppliedSettings *applied)
{
    if (!isOpen())
        return ScanResult::of(ScanStatus::NotOpen);
    SaneOptions options = d->options();
    AppliedSettings result;
    result.source = settings.source;

    // The source comes first: feeders often have their own modes, resolutions and area.
    if (const ScanResult r = setSource(options, settings.source); !r.ok())
        return r;
    if (const ScanResult r = setBlackWhite(options, result.mode); !r.ok())
        return r;
    if (const ScanResult r = setResolution(options, settings.resolution, result.resolution);
        !r.ok())
        return r;
    if (const ScanResult r = setFullArea(options); !r.ok())
        return r;
    // Extra options go last, so they can override what the steps above chose.
    for (const OptionValue &extra : settings.extraOptions) {
        if (const ScanResult r = options.set(extra.name, extra.value); !r.ok())
            return r;
    }
    qCDebug(lcScanner) << "settings: mode" << static_cast<int>(result.mode) << "resolution"
                       << result.resolution << "source" << static_cast<int>(result.source);
    dumpOptions(u"after settings"_s);
    // applied is written only when every step succeeded.
    if (applied)
        *applied = result;
    return {ScanStatus::Ok, {}};
}

} // namespace vellix::scankit
