#pragma once

#include "platform/ui/ThumbnailStrip.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QThreadPool>

#include <atomic>
#include <list>
#include <vector>

namespace vellix::ui {

/// Where the parts of a thumbnail's cell lie. The cell keeps room for the selection frame on
/// every side; inside it the thumbnail has its gap above and its caption in the gap below.
struct StripCell
{
    static constexpr int kFrame = 4;
    static constexpr int kTop = 2;
    static constexpr int kBottom = 3;

    QSize thumbnail {200, 250};
    int captionHeight = 20;

    QSize size() const
    {
        return {thumbnail.width() + 2 * kFrame,
            2 * kFrame + kTop + thumbnail.height() + kBottom + captionHeight};
    }
    /// The thumbnail with its caption: what a click or a menu hits.
    QRect area(const QRect &cell) const
    {
        return {cell.left() + kFrame, cell.top() + kFrame + kTop, thumbnail.width(),
            thumbnail.height() + kBottom + captionHeight};
    }
    QRect image(const QRect &cell) const
    {
        return {cell.left() + kFrame, cell.top() + kFrame + kTop, thumbnail.width(),
            thumbnail.height()};
    }
    QRect caption(const QRect &cell) const
    {
        return {cell.left() + kFrame, cell.top() + kFrame + kTop + thumbnail.height() + kBottom,
            thumbnail.width(), captionHeight};
    }
};

/// The strip's items and made thumbnails. Thumbnails are made on the pool when an item is
/// shown; the least recently shown ones beyond the limit are dropped again.
class ThumbnailStrip::Model : public QAbstractListModel
{
public:
    static constexpr int kMarkedRole = Qt::UserRole + 1;

    explicit Model(ThumbnailStrip &strip);
    ~Model() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void clear();
    int append(Item item);
    const Item &item(int row) const { return m_entries[size_t(row)].item; }
    void setCaption(int row, const QString &caption);
    void setMarked(int row, bool marked);
    void setChecked(int row, bool checked);

    void setThumbnailSize(const QSize &size);
    void setCacheLimit(int limit);
    int cacheLimit() const { return m_limit; }
    int madeCount() const { return int(m_lru.size()); }
    bool idle() const { return m_running == 0; }

    /// The thumbnail to show for the row: the made one, or the blank page while it is made.
    QPixmap shown(int row) const;

private:
    struct Entry
    {
        Item item;
        QPixmap made;
        QDateTime fileTime; // of the file the thumbnail (or the failure) came from
        quint64 ticket = 0; // the job whose result is awaited; 0 when none
        bool failed = false;
        bool cached = false; // in m_lru
        std::list<int>::iterator lru;
    };

    void request(int row) const;
    void deliver(int row, quint64 ticket, const QImage &image, const QString &caption,
        const QDateTime &fileTime);
    void forget(Entry &entry) const;
    void evictOverLimit() const;
    void changed(int row, int role);

    ThumbnailStrip &m_strip;
    mutable std::vector<Entry> m_entries;
    mutable std::list<int> m_lru; // front: shown last
    mutable QThreadPool m_pool;
    mutable int m_running = 0;
    mutable quint64 m_nextTicket = 1;
    // Bumped by clear() and size changes: jobs of an older round skip their work.
    std::shared_ptr<std::atomic<quint64>> m_round = std::make_shared<std::atomic<quint64>>(0);
    QSize m_size {200, 250};
    QPixmap m_placeholder;
    int m_limit = 0;
};

/// Paints a cell: selection frame, thumbnail, tick box and caption; toggles the tick.
class ThumbnailStrip::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    /// The tick box at the left of the caption.
    QRect checkRect(const QStyleOptionViewItem &option) const;

    StripCell cell;
    Frames frames;
};

/// Scales a page to fit size, smoothly, centred on a white page with a thin border; a null
/// image stays null. Safe on any thread.
QImage fitThumbnail(const QImage &page, const QSize &size);

} // namespace vellix::ui
