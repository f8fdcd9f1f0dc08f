/*
 * Builds the page area of the scans tab: a page view with its zoom box above a message list, split
 * vertically with the list's height kept from the bottom. The scan run controller clears and fills
 * the message list. The page tools controller's busy state gates the tool actions, and its changed
 * pages replace the shown image. One popup menu serves both the view and the list, offering view
 * modes, page transforms, noise removal and the message pane toggle.
 */
#include "scan/PagePane.h"

#include "platform/ui/PageView.h"
#include "platform/ui/PopupMenu.h"
#include "scan/PageToolsController.h"
#include "scan/ScanRunController.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Shared by the view and the zoom box, so any value the box holds is one the view accepts.
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 5000;

} // namespace

PagePane::PagePane(
    ScanRunController &scanner, PageToolsController &tools, int scalePercent, QWidget *parent)
    : QWidget(parent)
    , m_tools(tools)
{
    m_page = new QWidget(this);
    buildPage(m_page);
    m_messages = new QListWidget(this);
    m_messages->setObjectName(u"ListBox1"_s);
    m_messages->setAccessibleName(u"Messages"_s);
    buildPopupMenu();

    // The pane is measured from the bottom, so the page view takes what the pane leaves.
    m_splitter = new ui::ProportionalSplitter(Qt::Vertical, ui::scaleBy(200, scalePercent), 0, this,
        ui::ProportionalSplitter::Anchor::End);
    m_splitter->setObjectName(u"PTSplitter5"_s);
    m_splitter->setPanes(m_page, m_messages);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(&scanner, &ScanRunController::paneCleared, m_messages, &QListWidget::clear);
    // Scrolls after each line so the latest progress stays in sight.
    connect(&scanner, &ScanRunController::paneLine, this, [this](const QString &line) {
        m_messages->addItem(line);
        m_messages->scrollToBottom();
    });
    connect(&m_tools, &PageToolsController::busyChanged, this, &PagePane::updateToolActions);
    // The changed page shows again where it was: no clearing, no scrolling.
    connect(&m_tools, &PageToolsController::pageChanged, m_view, &ui::PageView::setImage);
}

void PagePane::buildPage(QWidget *page)
{
    m_view = new ui::PageView(page);
    m_view->setObjectName(u"ImageEnView2"_s);
    m_view->setAccessibleName(u"Page"_s);
    m_view->setPageCursor(Qt::PointingHandCursor);
    m_view->setZoomLimits(kMinZoom, kMaxZoom);
    // Select is the starting mouse action; ScrollMode1Click later switches between Scroll and
    // Zoom.
    m_view->setMouseAction(ui::PageView::MouseAction::Select);
    m_zoom = new QSpinBox(page);
    m_zoom->setObjectName(u"seImageSize"_s);
    m_zoom->setRange(kMinZoom, kMaxZoom);
    m_zoom->setSingleStep(10);
    m_zoom->setSuffix(u" %"_s);
    m_zoom->setToolTip(u"Increase/Decrease image view"_s);
    m_zoom->setAccessibleName(u"Image Zoom"_s);
    auto *zoomLabel = new QLabel(u"Image Zoom"_s, page);
    zoomLabel->setBuddy(m_zoom);
    auto *zoom = new QHBoxLayout;
    zoom->addStretch(1);
    zoom->addWidget(zoomLabel);
    zoom->addWidget(m_zoom);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(zoom);

    // seImageSizeChange, and the view's own zooms back into the box without running it.
    connect(
        m_zoom, &QSpinBox::valueChanged, m_view, [this](int percent) { m_view->setZoom(percent); });
    connect(m_view, &ui::PageView::zoomedByView, m_zoom, [this](double percent) {
        // The blocker keeps valueChanged from zooming the view again. The double is truncated, so
        // 149.7 shows as 149, and setValue clamps it to 10..5000.
        const QSignalBlocker quiet(m_zoom);
        m_zoom->setValue(int(percent));
    });
}

void PagePane::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(u"AdvPopupMenu1"_s);
    QAction *scrollMode = m_popup->addAction(u"Scroll Mode"_s);
    scrollMode->setObjectName(u"ScrollMode1"_s);
    scrollMode->setCheckable(true);
    QAction *fitWidth = m_popup->addAction(u"Fit Width"_s);
    fitWidth->setObjectName(u"FitWidth1"_s);
    struct Tool
    {
        const char16_t *text;
        const char16_t *name;
        scankit::PageTransform transform;
    };
    // Each entry's transform is captured by value into its action's slot. The returned bool is
    // dropped, so a refused transform does nothing visible.
    for (const Tool &tool :
        {Tool {u"Rotate Right", u"RotateRight2", scankit::PageTransform::RotateRight},
            Tool {u"Rotate Left", u"RotateLeft2", scankit::PageTransform::RotateLeft},
            Tool {u"Deskew", u"Deskew2", scankit::PageTransform::Deskew}}) {
        QAction *action = m_popup->addAction(QString::fromUtf16(tool.text));
        action->setObjectName(QString::fromUtf16(tool.name));
        connect(action, &QAction::triggered, this,
            [this, transform = tool.transform] { (void)m_tools.transform(transform); });
        // Only these actions are enabled and disabled with running and busy; the view and pane
        // actions stay live.
        m_toolActions << action;
    }
    QAction *noise = m_popup->addAction(u"Remove Image Noise"_s);
    noise->setObjectName(u"RemoveImageNoise1"_s);
    m_toolActions << noise;
    m_showMessages = m_popup->addAction(u"Show Message Pane"_s);
    m_showMessages->setObjectName(u"ShowMessagePane2"_s);
    m_showMessages->setCheckable(true);
    // Ticked at the start to match the message list, which starts visible.
    m_showMessages->setChecked(true);

    connect(scrollMode, &QAction::triggered, this, &PagePane::ScrollMode1Click);
    connect(fitWidth, &QAction::triggered, m_view, &ui::PageView::fitWidth);
    connect(noise, &QAction::triggered, this, &PagePane::RemoveImageNoise1Click);
    connect(m_showMessages, &QAction::triggered, this, &PagePane::ShowMessagePane2Click);
    // Both are scroll areas, which report the point in their viewport.
    for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(m_view),
             static_cast<QAbstractScrollArea *>(m_messages)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &at) {
            // The requested point is in viewport coordinates, so it is mapped from the viewport
            // and not from the scroll area.
            ui::popupMenu(m_popup, w->viewport()->mapToGlobal(at));
        });
    }
}

int PagePane::imageSize() const
{
    return m_zoom->value();
}

void PagePane::setImageSize(int percent)
{
    m_zoom->setValue(percent);
    // Setting an unchanged value emits no valueChanged, so the view is zoomed here as well. The
    // box's clamped value is used, so 6000 zooms to 5000.
    m_view->setZoom(m_zoom->value());
}

void PagePane::showMessagePane()
{
    m_messages->show();
    // Keeps the menu tick in step when the pane is shown from outside.
    m_showMessages->setChecked(true);
}

void PagePane::setRunning(bool running)
{
    m_running = running;
    // Disabling the whole page also disables the zoom box while a run goes.
    m_page->setEnabled(!running);
    updateToolActions();
}

void PagePane::updateToolActions()
{
    for (QAction *action : m_toolActions)
        action->setEnabled(!m_running && !m_tools.busy());
}

void PagePane::showRow(int row)
{
    // The controller records the row's path even when loading fails; row -1 gives an empty path
    // and a Missing result.
    const Result<QImage, PageLoad> page = m_tools.showRow(row);
    // Cleared before the result is checked, so a failed load leaves an empty view rather than the
    // previous page.
    m_view->clear();
    if (!page.ok())
        return;
    m_view->setImage(page.value);
    m_view->scrollToTopLeft();
}

void PagePane::ScrollMode1Click(bool ticked)
{
    // Unticking sets Zoom, not the Select set when the view was built.
    m_view->setMouseAction(
        ticked ? ui::PageView::MouseAction::Scroll : ui::PageView::MouseAction::Zoom);
    ui::PageView::WheelPolicy wheel = m_view->wheelPolicy();
    wheel.scrollMode = ticked;
    m_view->setWheelPolicy(wheel);
}

void PagePane::ShowMessagePane2Click(bool ticked)
{
    m_messages->setVisible(ticked);
    // Once the splitter has given the page view its new height.
    QMetaObject::invokeMethod(
        this, [this] { m_view->fitWidth(); }, Qt::QueuedConnection);
}

void PagePane::RemoveImageNoise1Click()
{
    if (!m_view->hasImage())
        return;
    // Only the shown image is cleaned. A failure, including the black-and-white-only notice,
    // leaves the view unchanged.
    const Result<QImage> cleaned = m_tools.withoutNoise(m_view->image());
    if (cleaned.ok())
        m_view->setImage(cleaned.value);
}

} // namespace vellix::scan
