#include "scan/PagePane.h"

#include "scan/BatchWindowParts.h"
#include "scan/ScanRunController.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

PagePane::PagePane(ScanRunController &scanner, int scalePercent, QWidget *parent)
    : QWidget(parent)
{
    // The page view and its tools come with the page tools; the popup shows them meanwhile.
    m_page = new QWidget(this);
    buildPage(m_page);
    m_messages = new QListWidget(this);
    m_messages->setObjectName(u"ListBox1"_s);
    m_messages->setAccessibleName(u"Messages"_s);

    m_popup = new QMenu(this);
    m_popup->setObjectName(u"AdvPopupMenu1"_s);
    for (const QString &entry : {u"Scroll Mode"_s, u"Fit Width"_s, u"Rotate Right"_s,
             u"Rotate Left"_s, u"Deskew"_s, u"Remove Image Noise"_s})
        m_popup->addAction(entry)->setEnabled(false);
    m_showMessages = m_popup->addAction(u"Show Message Pane"_s);
    m_showMessages->setCheckable(true);
    m_showMessages->setChecked(true);
    connect(m_showMessages, &QAction::toggled, m_messages, &QWidget::setVisible);
    for (QWidget *w : {static_cast<QWidget *>(m_view), static_cast<QWidget *>(m_messages)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint &at) { m_popup->popup(w->mapToGlobal(at)); });
    }

    // The pane is measured from the bottom, so the page view takes what the pane leaves.
    m_splitter = new ui::ProportionalSplitter(Qt::Vertical, ui::scaleBy(200, scalePercent), 0, this,
        ui::ProportionalSplitter::Anchor::End);
    m_splitter->setObjectName(u"PTSplitter5"_s);
    m_splitter->setPanes(m_page, m_messages);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(&scanner, &ScanRunController::paneCleared, m_messages, &QListWidget::clear);
    connect(&scanner, &ScanRunController::paneLine, this, [this](const QString &line) {
        m_messages->addItem(line);
        m_messages->scrollToBottom();
    });
}

void PagePane::buildPage(QWidget *page)
{
    m_view = pageArea("ImageEnView2", page);
    m_zoom = new QSpinBox(page);
    m_zoom->setObjectName(u"seImageSize"_s);
    m_zoom->setRange(10, 5000);
    m_zoom->setSingleStep(10);
    m_zoom->setSuffix(u" %"_s);
    m_zoom->setToolTip(u"Increase/Decrease image view"_s);
    m_zoom->setEnabled(false);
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
}

int PagePane::imageSize() const
{
    return m_zoom->value();
}

void PagePane::setImageSize(int percent)
{
    m_zoom->setValue(percent);
}

void PagePane::showMessagePane()
{
    m_messages->show();
    m_showMessages->setChecked(true);
}

void PagePane::setRunning(bool running)
{
    m_page->setEnabled(!running);
}

} // namespace vellix::scan
