/*
 * Mirrors the FilingController's file list onto a thumbnail strip. Each files reset refills the
 * strip, each file change updates one tick, and tick toggles on the strip go to the controller.
 * Each entry carries the page path and decodePage, which turns the file's bytes into an image.
 */
#include "scan/PageThumbnails.h"

#include "platform/scankit/PageFile.h"
#include "platform/ui/ThumbnailStrip.h"
#include "scan/FilingController.h"

namespace vellix::scan {

namespace {

ui::ThumbnailStrip::Decoded decodePage(const QByteArray &bytes)
{
    Result<QImage, scankit::ImageStatus> page = scankit::decodePageImage(bytes);
    // A failed decode yields a null image; the second member is left empty.
    return {page.ok() ? page.value : QImage(), {}};
}

} // namespace

PageThumbnails::PageThumbnails(
    FilingController &controller, ui::ThumbnailStrip &strip, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_strip(strip)
{
    m_strip.setThumbnailSize(kThumbnailSize);
    m_strip.setCacheLimit(kCacheLimit);
    connect(&controller, &FilingController::filesReset, this, &PageThumbnails::refill);
    connect(&controller, &FilingController::fileChanged, this, &PageThumbnails::showTick);
    connect(&strip, &ui::ThumbnailStrip::checkToggled, this, &PageThumbnails::tickToggled);
    // The first fill covers the files already listed before any reset arrives.
    refill();
}

void PageThumbnails::refill()
{
    m_strip.clear();
    for (const FileRow &file : m_controller.files())
        m_strip.append(
            {file.FileName, file.TiffFolder + file.FileName, {}, decodePage, false, file.Select});
}

void PageThumbnails::showTick(int row)
{
    // Both counts are checked because the strip may still lag behind the controller's list.
    if (row >= 0 && row < m_controller.files().size() && row < m_strip.count())
        m_strip.setChecked(row, m_controller.files().at(row).Select);
}

void PageThumbnails::tickToggled(int row, bool checked)
{
    (void)m_controller.setSelected(row, checked);
    // A refused tick (a posted file) goes back to what the list holds.
    showTick(row);
}

} // namespace vellix::scan
