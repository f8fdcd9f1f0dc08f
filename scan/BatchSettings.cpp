/*
 * Reads the batch window's settings from its ini file at opening and writes them back at closing.
 * Opening first writes any missing defaults from the window's key table and then reads each value.
 * ImageSize and the Pane keys are not in that table, so they are never written at opening. Closing
 * tries every write even after one has failed and reports whether all of them succeeded.
 */
#include "scan/BatchSettings.h"

#include "platform/ini/IniFile.h"

#include <algorithm>
#include <cmath>

namespace vellix::scan::settings {

OpeningValues readAtOpening(IniFile &ini)
{
    // This must run before the reads below, so keys absent from the file are present when they are
    // read.
    vellix::settings::writeMissingDefaults(ini, BatchWindowKeys);

    using namespace vellix::settings;
    OpeningValues values;
    values.logFile = readBool(ini, Scanner::LogFile);
    values.resolution = readInt(ini, Scanner::Resolution);
    values.blackLevel = readInt(ini, Scanner::BlackLevel);
    values.scanner = readText(ini, Scanner::Scanner);
    values.paperSize = readText(ini, Scanner::PaperSize);
    values.tiffRoot = readText(ini, Files::TiffRoot);
    values.imageSize = readInt(ini, Scanner::ImageSize);
    for (std::size_t i = 0; i < Upload::Pane.size(); ++i)
        values.panes[i] = readFloat(ini, Upload::Pane[i]);
    return values;
}

bool writeAtClosing(IniFile &ini, const ClosingValues &values)
{
    using namespace vellix::settings;
    // Every write is tried even after a failure: the IniFile reports the first one, and the
    // window closes whatever happens here.
    bool ok = writeText(ini, Scanner::Scanner, values.scanner);
    // The write sits left of && so it still runs once ok is false. Written as ok && write(...), it
    // would be skipped after the first failure.
    ok = writeText(ini, Scanner::PaperSize, values.paperSize) && ok;
    // A non-finite zoom becomes 0. Otherwise the value is truncated toward zero, so 412.9 gives
    // 412 and -3.7 gives -3. The clamp keeps the cast inside int's range.
    const double zoom = std::isfinite(values.imageSize) ? std::trunc(values.imageSize) : 0.0;
    ok = writeInt(ini, Scanner::ImageSize, static_cast<int>(std::clamp(zoom, -1e9, 1e9))) && ok;
    ok = writeText(ini, vellix::settings::Scanner::ImageFolder, values.imageFolder) && ok;
    for (std::size_t i = 0; i < Upload::Pane.size(); ++i) {
        const int extent = values.paneExtents[i];
        const double proportion
            = extent > 0 ? static_cast<double>(values.panePositions[i]) / extent : 0.0;
        ok = writeFloat(ini, Upload::Pane[i], proportion) && ok;
    }
    for (std::size_t i = 0; i < Upload::PanePixels.size(); ++i)
        ok = writeInt(ini, Upload::PanePixels[i], values.panePositions[i]) && ok;
    return ok;
}

} // namespace vellix::scan::settings
