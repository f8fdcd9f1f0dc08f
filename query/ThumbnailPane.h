#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

class QAction;
class QMenu;
class QPushButton;
class QSpinBox;

namespace vellix::ui {
class ThumbnailStrip;
} // namespace vellix::ui

namespace vellix::query {

class QuerySession;

/// The "Thumbnail View" tab (`AdvTabSheet2`): the strip of the current document's pages
/// (`ImageEnMView1`) with its menu (`AdvPopupMenu1`: Select, UnSelect, Settings) and the
/// settings box (`PanelThumb`: zoom and images per row). Bound to the ThumbnailController.
class ThumbnailPane : public QWidget
{
    Q_OBJECT
public:
    explicit ThumbnailPane(QuerySession &session, QWidget *parent = nullptr);

    ui::ThumbnailStrip *strip() const { return ImageEnMView1; }
    /// Where the strip's menu acts, in the strip's viewport.
    QPoint clickPosition() const { return m_clickPosition; }
    void setClickPosition(const QPoint &viewportPoint) { m_clickPosition = viewportPoint; }

    /// The settings box's zoom and images per row applied to the strip.
    void bUpdateClick();
    void Settings1Click();
    void bHideClick();

signals:
    void selectClicked();
    void unSelectClicked();
    /// A thumbnail clicked, or Enter on it.
    void thumbnailChosen(int index);

private:
    QuerySession &m_session;
    ui::ThumbnailStrip *ImageEnMView1 = nullptr;
    QMenu *AdvPopupMenu1 = nullptr;
    QAction *Select1 = nullptr;
    QAction *UnSelect1 = nullptr;
    QAction *Settings1 = nullptr;
    QWidget *PanelThumb = nullptr;
    QSpinBox *seThumbZoom = nullptr;
    QSpinBox *seThumbRows = nullptr;
    QPushButton *bUpdate = nullptr;
    QPushButton *bHide = nullptr;
    /// The strip's thumbnail size at creation.
    QSize m_designThumbSize;
    QPoint m_clickPosition;
};

} // namespace vellix::query
