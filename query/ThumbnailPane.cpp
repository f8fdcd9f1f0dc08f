/*
 * Builds the strip's tab: the thumbnail strip, a hidden settings box for zoom and images per row,
 * and the strip's right-click menu. The pane keeps no page logic of its own. Select and UnSelect
 * from the menu, and a thumbnail click or activation, are passed on as signals. The point of the
 * last menu request is kept for clickPosition, so the receiver can find the thumbnail under it.
 * The settings box rescales the strip from the size it was given here.
 */
#include "query/ThumbnailPane.h"

#include "platform/ui/ThumbnailStrip.h"
#include "query/QuerySession.h"
#include "ui/DialogParts.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace vellix::query {

ThumbnailPane::ThumbnailPane(QuerySession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(u"AdvTabSheet2"_s);
    QWidget *tab = this;
    auto *layout = new QHBoxLayout(tab);
    ImageEnMView1 = new ui::ThumbnailStrip(tab);
    ImageEnMView1->setObjectName(u"ImageEnMView1"_s);
    ImageEnMView1->setAccessibleName(u"Thumbnails"_s);
    ImageEnMView1->setToolTip(u"Right-Click for Menu"_s);
    ImageEnMView1->setThumbnailSize(QSize(200, 250));
    // -1 is the panel's Auto setting, which matches the rows box's initial value below.
    ImageEnMView1->setPerRow(-1);
    ImageEnMView1->setCacheLimit(100);
    // Recorded after the initial size is set, so every zoom scales from 200 x 250 rather than from
    // the last zoomed size.
    m_designThumbSize = ImageEnMView1->thumbnailSize();
    layout->addWidget(ImageEnMView1, 1);

    auto *panel = new QGroupBox(u"Thumbnail Settings"_s, tab);
    panel->setObjectName(u"PanelThumb"_s);
    PanelThumb = panel;
    auto *grid = new QGridLayout(panel);
    // Each spin box gets a buddy label, and its accessible name is the label without the &
    // mnemonic; for example, &Zoom % becomes Zoom %.
    const auto spin
        = [panel](const char *name, const QString &label, int low, int high, int value) {
              auto *box = new QSpinBox(panel);
              box->setObjectName(QString::fromLatin1(name));
              box->setRange(low, high);
              box->setSingleStep(1);
              box->setValue(value);
              box->setAccessibleName(QString(label).remove(u'&'));
              auto *caption = new QLabel(label, panel);
              caption->setBuddy(box);
              return std::pair {caption, box};
          };
    // Zoom runs from 50 to 200 percent and starts at 100; rows run from -1 to 8 and start at -1.
    auto [zoomLabel, zoom] = spin("seThumbZoom", u"&Zoom %"_s, 50, 200, 100);
    auto [rowsLabel, rows] = spin("seThumbRows", u"Images per &Row"_s, -1, 8, -1);
    seThumbZoom = zoom;
    seThumbRows = rows;
    grid->addWidget(zoomLabel, 0, 0);
    grid->addWidget(seThumbZoom, 0, 1);
    grid->addWidget(rowsLabel, 1, 0);
    grid->addWidget(seThumbRows, 1, 1);
    grid->addWidget(new QLabel(u"(0 = Single Row -1 = Auto)"_s, panel), 2, 0, 1, 2);
    bUpdate = ui::makeButton(panel, "bUpdate", u"&Update"_s, "Click to Hide Settings Box");
    bHide = ui::makeButton(panel, "bHide", u"&Hide"_s, "Click to Hide Settings Box");
    bUpdate->setAccessibleName(u"Update"_s);
    bHide->setAccessibleName(u"Hide"_s);
    grid->addWidget(bUpdate, 3, 0);
    grid->addWidget(bHide, 3, 1);
    grid->setRowStretch(4, 1);
    // The box stays hidden until the menu's Settings item shows it.
    panel->hide();
    layout->addWidget(panel);

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(u"AdvPopupMenu1"_s);
    Select1 = AdvPopupMenu1->addAction(u"Select"_s);
    UnSelect1 = AdvPopupMenu1->addAction(u"UnSelect"_s);
    Settings1 = AdvPopupMenu1->addAction(u"Settings"_s);
    Select1->setObjectName(u"Select1"_s);
    UnSelect1->setObjectName(u"UnSelect1"_s);
    Settings1->setObjectName(u"Settings1"_s);
    connect(Select1, &QAction::triggered, this, &ThumbnailPane::selectClicked);
    connect(UnSelect1, &QAction::triggered, this, &ThumbnailPane::unSelectClicked);
    connect(Settings1, &QAction::triggered, this, &ThumbnailPane::Settings1Click);
    connect(bUpdate, &QPushButton::clicked, this, &ThumbnailPane::bUpdateClick);
    connect(bHide, &QPushButton::clicked, this, &ThumbnailPane::bHideClick);
    connect(ImageEnMView1, &ui::ThumbnailStrip::thumbnailClicked, this,
        &ThumbnailPane::thumbnailChosen);
    connect(ImageEnMView1, &ui::ThumbnailStrip::thumbnailActivated, this,
        &ThumbnailPane::thumbnailChosen);
    // No menu opens while a job runs. The point is kept in viewport coordinates for thumbnailAt
    // and is mapped to global only to place the menu.
    connect(
        ImageEnMView1, &ui::ThumbnailStrip::menuRequested, this, [this](int, const QPoint &point) {
            if (m_session.isBusy())
                return;
            m_clickPosition = point;
            AdvPopupMenu1->popup(ImageEnMView1->viewport()->mapToGlobal(point));
        });
}

void ThumbnailPane::bUpdateClick()
{
    const int zoom = seThumbZoom->value();
    // Example: zoom 150 gives 300 x 375, and qRound settles halves, so 75 % of 250, which is
    // 187.5, becomes 188.
    ImageEnMView1->setThumbnailSize(QSize(qRound(m_designThumbSize.width() * zoom / 100.0),
        qRound(m_designThumbSize.height() * zoom / 100.0)));
    // The value goes to the strip as set, with -1 and 0 included.
    ImageEnMView1->setPerRow(seThumbRows->value());
    ImageEnMView1->viewport()->update();
}

void ThumbnailPane::Settings1Click()
{
    PanelThumb->show();
    // Disabled while the box is shown, so the item cannot open it a second time; bHideClick
    // enables it again.
    Settings1->setEnabled(false);
}

void ThumbnailPane::bHideClick()
{
    PanelThumb->hide();
    Settings1->setEnabled(true);
}

} // namespace vellix::query
