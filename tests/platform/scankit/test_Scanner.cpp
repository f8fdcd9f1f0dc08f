/*
 * Exercises the scanning kit against the SANE test backend: listing devices and picking a default,
 * the background probe, opening devices, reading capabilities, applying settings and single
 * options, and turning acquired pages into QImages. Tests that need an open device derive from
 * ScannerTest, whose SetUp opens test:0 before each test body runs. Page tests apply settings,
 * acquire one page and call endBatch before checking format, size, resolution and pixel colours,
 * which countGray tallies after Qt converts the page to 8-bit gray. The debug dump test captures
 * Qt's message output through a handler that appends to a static list.
 */
#include "SaneTestBackend.h"

#include "platform/scankit/Scanner.h"
#include "platform/scankit/ScannerProbe.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <optional>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;

namespace {

// Name of the first device the test backend lists; the fixture opens it and several tests compare
// reported names against it.
const QString kDevice = u"test:0"_s;

// Counts the pixels of a page by gray value after Qt's own conversion, which honours the
// colour table of 1-bit pages.
struct GrayCount
{
    qint64 black = 0;
    qint64 white = 0;
    qint64 other = 0;
};

// Converts once to Grayscale8 and walks every row, so each pixel falls into exactly one bucket;
// only the exact values 0 and 255 count as black or white, so any mid-gray pixel lands in other.
GrayCount countGray(const QImage &page)
{
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    GrayCount count;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] == 0)
                ++count.black;
            else if (row[x] == 255)
                ++count.white;
            else
                ++count.other;
        }
    }
    return count;
}

class ScannerTest : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test before its body runs, so every TEST_F body may assume the
    // scanner is open.
    void SetUp() override { ASSERT_TRUE(scanner.open(kDevice).ok()); }

    Scanner scanner;
};

TEST(ScannerDevicesTest, ListsTheTestBackendAndPicksTheDefault)
{
    ScannerDevices devices;
    ASSERT_TRUE(devices.refresh().ok());
    // The backend lists exactly two devices in this order; the fallback checks below rely on
    // test:0 being first.
    EXPECT_EQ(devices.names(), (QStringList {u"test:0"_s, u"test:1"_s}));
    ASSERT_FALSE(devices.devices().isEmpty());
    EXPECT_EQ(devices.devices().first(),
        (ScannerDeviceInfo {u"test:0"_s, u"Noname"_s, u"frontend-tester"_s, u"virtual device"_s}));

    // Saved choice when listed, else the first device.
    EXPECT_EQ(devices.defaultDevice(u"test:1"_s), u"test:1"_s);
    // A saved name that is not listed falls back to the first device, as does calling with no
    // saved name.
    EXPECT_EQ(devices.defaultDevice(u"gone:0"_s), u"test:0"_s);
    EXPECT_EQ(devices.defaultDevice(), u"test:0"_s);

    // The environment comes before the saved choice.
    qputenv("SANE_DEFAULT_DEVICE", "test:1");
    // With SANE_DEFAULT_DEVICE set to test:1 the saved test:0 loses; the variable is unset right
    // after so later checks and tests see the plain rules.
    EXPECT_EQ(devices.defaultDevice(u"test:0"_s), u"test:1"_s);
    qunsetenv("SANE_DEFAULT_DEVICE");

    // With nothing listed there is no device to choose, so even a saved name yields an empty
    // string.
    EXPECT_EQ(ScannerDevices::pickDefault({}, {}, u"test:0"_s), QString());
}

// The probe answers on the asking thread, from a thread of its own, one question at a time.
TEST(ScannerProbeTest, AnswersOnTheAskingThreadOneQuestionAtATime)
{
    ScannerProbe probe;
    std::optional<DeviceListing> listing;
    std::optional<CapabilityReading> reading;
    QEventLoop loop;
    QObject::connect(&probe, &ScannerProbe::devicesListed, &loop, [&](const DeviceListing &l) {
        EXPECT_EQ(QThread::currentThread(), loop.thread());
        listing = l;
        loop.quit();
    });
    QObject::connect(
        &probe, &ScannerProbe::capabilitiesRead, &loop, [&](const CapabilityReading &r) {
            EXPECT_EQ(QThread::currentThread(), loop.thread());
            reading = r;
            loop.quit();
        });
    // One single-shot timer quits whichever exec is running after two minutes, so a silent probe
    // ends in a failed ASSERT instead of a hang.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);

    ASSERT_TRUE(probe.listDevices());
    EXPECT_TRUE(probe.isBusy());
    // While the listing runs the probe refuses both kinds of question, returning false rather than
    // queuing them.
    EXPECT_FALSE(probe.listDevices());
    EXPECT_FALSE(probe.readCapabilities(kDevice));
    // Answers reach the caller only through its event loop, so nothing may have arrived before
    // exec runs.
    EXPECT_FALSE(listing) << "answered before the caller's thread got back to its events";
    // Both slots quit the loop, so each exec returns after the next answer.
    loop.exec();
    ASSERT_TRUE(listing);
    EXPECT_FALSE(probe.isBusy());
    EXPECT_TRUE(listing->result.ok());
    ASSERT_EQ(listing->devices.size(), 2);
    EXPECT_EQ(listing->devices.first().name, kDevice);

    // Once the listing has arrived the probe is idle again and accepts the next question.
    ASSERT_TRUE(probe.readCapabilities(kDevice));
    loop.exec();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->deviceName, kDevice);
    EXPECT_TRUE(reading->opened);
    EXPECT_TRUE(reading->result.ok());
    EXPECT_TRUE(reading->capabilities.hasFeeder);

    // Cleared so the check below proves a fresh answer arrived for the unknown device.
    reading.reset();
    ASSERT_TRUE(probe.readCapabilities(u"nosuch:0"_s));
    loop.exec();
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->opened);
    // An unknown name still gets an answer, with opened false and DeviceNotFound, rather than no
    // signal at all.
    EXPECT_EQ(reading->result.status, ScanStatus::DeviceNotFound);
}

TEST(ScannerOpenTest, UnknownOrEmptyNamesAreRefused)
{
    Scanner scanner;
    // Unknown, empty and whitespace-only names all fail the same way and leave the scanner closed.
    for (const QString &name : {u"nosuch:0"_s, QString(), u"  "_s}) {
        const ScanResult r = scanner.open(name);
        EXPECT_EQ(r.status, ScanStatus::DeviceNotFound) << name.toStdString();
        EXPECT_FALSE(scanner.isOpen());
    }
    EXPECT_EQ(scanner.open(u"nosuch:0"_s).text, u"Scanner not found: nosuch:0"_s);

    QImage page;
    // Acquiring from a scanner that never opened reports NotOpen rather than touching a device.
    EXPECT_EQ(scanner.acquirePage(page).status, ScanStatus::NotOpen);
}

TEST_F(ScannerTest, ReadsCapabilitiesFromOptions)
{
    ScannerCapabilities caps;
    ASSERT_TRUE(scanner.readCapabilities(caps).ok());
    EXPECT_EQ(caps.sources, (QStringList {u"Flatbed"_s, u"Automatic Document Feeder"_s}));
    EXPECT_TRUE(caps.hasFeeder);
    EXPECT_FALSE(caps.hasDuplex);
    EXPECT_EQ(caps.modes, (QStringList {u"Gray"_s, u"Color"_s}));
    // A range of 1 to 1200 in steps of 1 is offered as the common values.
    EXPECT_EQ(caps.resolutions, (QList<double> {50, 75, 100, 150, 200, 240, 300, 400, 600, 1200}));
    // 150 is the backend's default resolution, and it also appears in the list above.
    EXPECT_EQ(caps.defaultResolution, 150);
    // The scan area is reported in millimetres, 200 by 200 for this backend.
    EXPECT_EQ(caps.scanAreaMm, QSizeF(200, 200));
}

TEST(SourceKindTest, ClassifiesSourceEntries)
{
    // The cases expect case-insensitive matching (FlatBed), ADF variants as Feeder, entries naming
    // duplex as Duplex, and unrelated names such as a transparency unit as Other.
    const std::pair<const char *, SourceKind> cases[] = {
        {"Flatbed", SourceKind::Flatbed},
        {"FlatBed", SourceKind::Flatbed},
        {"Automatic Document Feeder", SourceKind::Feeder},
        {"ADF", SourceKind::Feeder},
        {"ADF Front", SourceKind::Feeder},
        {"ADF Duplex", SourceKind::Duplex},
        {"Duplex", SourceKind::Duplex},
        {"Transparency Adapter", SourceKind::Other},
        {"Roadfire", SourceKind::Other},
    };
    for (const auto &[entry, kind] : cases)
        EXPECT_EQ(classifySource(QLatin1String(entry)), kind) << entry;
}

TEST_F(ScannerTest, BlackAndWhiteSettingsUseGrayAtDepthOne)
{
    AppliedSettings applied;
    // Settings are source, resolution and extra options; with no extras applySettings picks the
    // black-and-white mode itself and reports its choices through applied.
    ASSERT_TRUE(scanner.applySettings({ScanSource::Feeder, 200, {}}, &applied).ok());
    // The test backend has no line-art mode but offers depth 1 in gray.
    EXPECT_EQ(applied.mode, BlackWhiteMode::GrayDepth1);
    EXPECT_EQ(applied.resolution, 200);
    EXPECT_EQ(applied.source, ScanSource::Feeder);
    QVariant value;
    ASSERT_TRUE(scanner.option(u"source"_s, value).ok());
    EXPECT_EQ(value.toString(), u"Automatic Document Feeder"_s);
    ASSERT_TRUE(scanner.option(u"br-x"_s, value).ok());
    // br-x reads 200, the full width of the 200 mm scan area.
    EXPECT_EQ(value.toDouble(), 200.0);

    // A resolution outside the range becomes the nearest allowed one.
    ASSERT_TRUE(scanner.applySettings({ScanSource::Flatbed, 5000, {}}, &applied).ok());
    // 5000 dpi lies above the 1 to 1200 range, so it is clamped to 1200.
    EXPECT_EQ(applied.resolution, 1200);
    ASSERT_TRUE(scanner.option(u"source"_s, value).ok());
    EXPECT_EQ(value.toString(), u"Flatbed"_s);

    // The test backend has no duplex feeder.
    EXPECT_EQ(
        scanner.applySettings({ScanSource::DuplexFeeder, 200, {}}).status, ScanStatus::Unsupported);
}

TEST_F(ScannerTest, OptionSettingReportsWhatWentWrong)
{
    // Each case sets one option and names the status expected; any failure must also end its
    // message with the option's name.
    const struct
    {
        const char *name;
        QVariant value;
        ScanStatus expected;
    } cases[] = {
        {"no-such-option", 1, ScanStatus::OptionNotFound},
        {"three-pass", true, ScanStatus::OptionInactive}, // only in colour mode
        {"mode", u"Nonsense"_s, ScanStatus::InvalidValue},
        {"resolution", u"high"_s, ScanStatus::InvalidValue},
        {"depth", QVariantList {1, 8}, ScanStatus::InvalidValue}, // not an array
        {"depth", 1, ScanStatus::Ok},
        {"test-picture", u"Solid black"_s, ScanStatus::Ok},
    };
    for (const auto &c : cases) {
        const ScanResult r = scanner.setOption(QLatin1String(c.name), c.value);
        EXPECT_EQ(r.status, c.expected) << c.name;
        if (!r.ok()) {
            EXPECT_TRUE(r.text.endsWith(QLatin1String(c.name))) << r.text.toStdString();
        }
    }
    QVariant value;
    ASSERT_TRUE(scanner.option(u"test-picture"_s, value).ok());
    EXPECT_EQ(value.toString(), u"Solid black"_s);

    // The backend rounds this test option and says so; the value it kept is read back.
    ASSERT_TRUE(scanner.setOption(u"enable-test-options"_s, true).ok());
    ASSERT_TRUE(scanner.setOption(u"int-inexact"_s, 5).ok());
    ASSERT_TRUE(scanner.option(u"int-inexact"_s, value).ok());
    // The value the backend kept comes back typed as Int.
    EXPECT_EQ(value.typeId(), QMetaType::Int);
}

// Every depth and mode the kit may meet comes out as a page whose pixels match the picture.
TEST_F(ScannerTest, PagesOfEveryFormatKeepBlackAndWhite)
{
    // Cases without a mode keep the mode the device opened with and expect a 1-bit Format_Mono
    // page; 8- and 16-bit gray and 8-bit colour are all expected as Grayscale8.
    const struct
    {
        const char *mode;
        int depth;
        const char *picture;
        QImage::Format format;
        bool black;
    } cases[] = {
        {nullptr, 0, "Solid black", QImage::Format_Mono, true},
        {nullptr, 0, "Solid white", QImage::Format_Mono, false},
        {"Gray", 8, "Solid black", QImage::Format_Grayscale8, true},
        {"Gray", 8, "Solid white", QImage::Format_Grayscale8, false},
        {"Gray", 16, "Solid black", QImage::Format_Grayscale8, true},
        {"Gray", 16, "Solid white", QImage::Format_Grayscale8, false},
        {"Color", 8, "Solid black", QImage::Format_Grayscale8, true},
        {"Color", 8, "Solid white", QImage::Format_Grayscale8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode ? c.mode : "default") + " " + std::to_string(c.depth) + " "
            + c.picture);
        // Flatbed at 100 dpi; mode and depth are set only when the case names a mode, while the
        // picture is always set.
        ScanSettings settings {ScanSource::Flatbed, 100, {}};
        if (c.mode) {
            settings.extraOptions.append({u"mode"_s, QLatin1String(c.mode)});
            settings.extraOptions.append({u"depth"_s, c.depth});
        }
        settings.extraOptions.append({u"test-picture"_s, QLatin1String(c.picture)});
        ASSERT_TRUE(scanner.applySettings(settings).ok());

        QImage page;
        const ScanResult r = scanner.acquirePage(page);
        // endBatch runs before the ASSERT, which would return from the test and skip it.
        scanner.endBatch();
        ASSERT_TRUE(r.ok()) << r.text.toStdString();
        EXPECT_EQ(page.format(), c.format);
        // 200 mm at 100 dpi.
        EXPECT_NEAR(page.width(), 200 / 25.4 * 100, 1.0);
        EXPECT_EQ(page.height(), page.width());
        // 3937 dots per metre is 100 dpi: 100 / 0.0254 ≈ 3937.
        EXPECT_EQ(page.dotsPerMeterX(), 3937);
        EXPECT_EQ(page.dotsPerMeterY(), 3937);
        const GrayCount count = countGray(page);
        EXPECT_EQ(count.other, 0);
        // Every pixel must be the expected colour; the product is taken in qint64 like the
        // counters.
        EXPECT_EQ(c.black ? count.black : count.white, qint64(page.width()) * page.height());
        if (c.format == QImage::Format_Mono && page.width() % 8 != 0) {
            // Bits past the last pixel stay clear, whatever the scanner sent.
            const uchar padding = static_cast<uchar>(0xFF >> (page.width() % 8));
            // At 100 dpi the width is about 787: 787 % 8 is 3, so the mask is 0xFF >> 3 = 0x1F,
            // the five low bits of byte 98 that lie past pixel 786 in Qt's
            // most-significant-bit-first Mono layout.
            EXPECT_EQ(page.constScanLine(0)[page.width() / 8] & padding, 0);
        }
    }
}

TEST_F(ScannerTest, GridPageHasBothColoursAndHandScannerPagesFindTheirHeight)
{
    // With no mode given the page comes out 1-bit, and at 200 dpi the resolution is 7874 dots per
    // metre (200 / 0.0254).
    ScanSettings settings {ScanSource::Flatbed, 200, {}};
    settings.extraOptions.append({u"test-picture"_s, u"Grid"_s});
    ASSERT_TRUE(scanner.applySettings(settings).ok());
    QImage page;
    ASSERT_TRUE(scanner.acquirePage(page).ok());
    scanner.endBatch();
    EXPECT_EQ(page.format(), QImage::Format_Mono);
    EXPECT_EQ(page.dotsPerMeterX(), 7874);
    const GrayCount grid = countGray(page);
    EXPECT_GT(grid.black, 0);
    // The grid has some black lines on a mostly white page.
    EXPECT_GT(grid.white, grid.black);

    // A hand scanner does not know the height in advance: the data decide it.
    settings.extraOptions.append({u"hand-scanner"_s, true});
    // The extras still hold the grid picture, so the second page differs only by the hand-scanner
    // option.
    ASSERT_TRUE(scanner.applySettings(settings).ok());
    ASSERT_TRUE(scanner.acquirePage(page).ok());
    scanner.endBatch();
    // The height is not fixed in advance, so only a positive height is checked; the width, 110 mm
    // at 200 dpi, is about 866 pixels.
    EXPECT_GT(page.height(), 0);
    EXPECT_NEAR(page.width(), 110 / 25.4 * 200, 1.0); // the backend's fixed 11 cm
}

TEST_F(ScannerTest, DebugDumpListsEveryOptionKind)
{
    ASSERT_TRUE(scanner.setOption(u"enable-test-options"_s, true).ok());
    // Static because the handlers are capture-less lambdas converted to QtMessageHandler function
    // pointers, which can reach only static storage.
    static QStringList lines;
    lines.clear();
    // Debug output of the kit's category is switched on only around the first dump.
    QLoggingCategory::setFilterRules(u"vellix.scan.debug=true"_s);
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; });
    scanner.dumpOptions(u"test"_s);
    // The previous handler is restored before the checks, so later Qt messages go to the usual
    // handler again.
    qInstallMessageHandler(previous);
    // Clearing the rules returns the category to its default filtering, which the second dump
    // relies on.
    QLoggingCategory::setFilterRules(QString());

    const QString all = lines.join(QLatin1Char('\n'));
    // The names cover an int option, an int array, a gamma table, a long string list and a button,
    // plus a line marking an inactive option.
    for (const char *name : {"resolution", "int-constraint-array", "gamma-table",
             "string-constraint-long-string-list", "button", "(inactive)"})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;

    // Off by default: nothing is logged.
    lines.clear();
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; });
    scanner.dumpOptions(u"test"_s);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
