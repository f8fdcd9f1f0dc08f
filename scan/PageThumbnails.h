#pragma once

#include <QObject>
#include <QSize>

namespace vellix::ui {
class ThumbnailStrip;
}

namespace vellix::scan {

class FilingController;

/// The listed folder's page files on a thumbnail strip, their ticks as its tick boxes. The
/// strip is filled again whenever the file list is rebuilt; a tick changed on either side shows
/// on the other. A page file written again is made anew the next time it shows.
class PageThumbnails : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kThumbnailSize {150, 200};
    /// A folder can hold thousands of pages; the ones scrolled past long ago are made again.
    static constexpr int kCacheLimit = 300;

    PageThumbnails(FilingController &controller, ui::ThumbnailStrip &strip, QObject *parent);

private:
    void refill();
    void showTick(int row);
    void tickToggled(int row, bool checked);

    FilingController &m_controller;
    ui::ThumbnailStrip &m_strip;
};

} // namespace vellix::scan
