#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QListView>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellix::ui {

/// A strip of page thumbnails with captions, as the windows that list pages show them.
///
/// Each item has a source: a file, or bytes that a decoder turns into the image. Thumbnails
/// are made on the strip's worker threads when an item is first shown; until then the item
/// shows a blank page with its caption. At most cacheLimit() made thumbnails are kept; the
/// sources stay, so an evicted one is made again when it is shown. The strip takes the
/// keyboard focus: the arrows move it, Enter activates the focused thumbnail, and Shift+F10
/// or the Menu key asks for the menu at its centre. Each thumbnail's accessible name is its
/// caption.
class ThumbnailStrip : public QListView
{
    Q_OBJECT
public:
    /// What a decoder made of an item's bytes: the image (null when it cannot be made: the item
    /// keeps the blank page) and, when not empty, the caption to show instead.
    struct Decoded
    {
        QImage image;
        QString caption;
    };
    /// Runs on a worker thread; must not touch the strip.
    using Decoder = std::function<Decoded(const QByteArray &bytes)>;

    struct Item
    {
        QString caption;
        /// A page file. Without a decoder its first image is read; with one, its bytes are
        /// handed to the decoder.
        QString filePath;
        /// Bytes for the decoder when there is no file.
        QByteArray bytes;
        Decoder decoder;
        /// The caption stands out (white on red): a page chosen for output.
        bool marked = false;
        /// A tick box, when set.
        std::optional<bool> checked;
    };

    /// How thumbnails are framed: a line of border colour round each thumbnail (invalid: only
    /// the page's own thin gray line) and the selected one's frame, of selected colour and
    /// selectedWidth pixels (1 to 4) round the thumbnail and its caption.
    struct Frames
    {
        QColor border;
        QColor selected {0, 0, 128};
        int selectedWidth = 4;
    };

    explicit ThumbnailStrip(QWidget *parent = nullptr);
    ~ThumbnailStrip() override; ///< waits for the thumbnails being made

    void clear();
    /// Appends an item; returns its index.
    int append(Item item);
    int count() const;

    QString caption(int index) const;
    void setCaption(int index, const QString &caption);
    bool isMarked(int index) const;
    void setMarked(int index, bool marked);
    std::optional<bool> isChecked(int index) const;
    void setChecked(int index, bool checked);

    /// The thumbnail's size, caption not included.
    void setThumbnailSize(const QSize &size);
    QSize thumbnailSize() const;
    void setFrames(const Frames &frames);
    Frames frames() const;
    /// Thumbnails per row: -1 as many as fit, 0 a single row, 1 and more that many.
    void setPerRow(int perRow);
    int perRow() const;
    /// Made thumbnails kept; 0 keeps all.
    void setCacheLimit(int limit);
    int cacheLimit() const;
    /// Made thumbnails held now.
    int madeCount() const;
    /// No thumbnail is being made.
    bool idle() const;

    /// The thumbnail at a point in the strip's viewport; -1 between or below thumbnails.
    int thumbnailAt(const QPoint &viewportPoint) const;
    /// The thumbnail's rectangle in the viewport, caption included.
    QRect thumbnailRect(int index) const;
    /// The strip's selected (current) thumbnail; -1 when none.
    int currentThumbnail() const;
    void setCurrentThumbnail(int index);

signals:
    /// The user clicked a thumbnail.
    void thumbnailClicked(int index);
    /// Enter on the focused thumbnail.
    void thumbnailActivated(int index);
    /// A right click (its point; index -1 when not on a thumbnail), Shift+F10 or the Menu key
    /// (the focused thumbnail's centre).
    void menuRequested(int index, const QPoint &viewportPoint);
    /// The user changed a tick.
    void checkToggled(int index, bool checked);
    /// A thumbnail was made and shows.
    void thumbnailReady(int index);

protected:
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Model;
    class Delegate;
    int columns() const;
    /// The cell of a thumbnail in the strip's content, before scrolling.
    QRect cellRect(int index) const;
    void requestMenuAtCurrent();
    void relayout();

    std::unique_ptr<Model> m_model;
    Delegate *m_delegate = nullptr;
    int m_perRow = -1;
    int m_pressed = -1; // the thumbnail a left press went down on
};

} // namespace vellix::ui
