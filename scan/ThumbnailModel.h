#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QThreadPool>

namespace vellix::scan {

class FilingController;

/// The listed folder's page files as thumbnails, with the files' ticks as check boxes. A
/// thumbnail is made on a worker thread the first time a view asks for it; until then the item
/// shows a blank page. Thumbnails are kept per file and made again when the file changes.
class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr QSize kThumbnailSize {150, 200};

    explicit ThumbnailModel(FilingController &controller, QObject *parent = nullptr);
    ~ThumbnailModel() override; // waits for the thumbnails being made

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// True once every thumbnail asked for so far has been made (or has failed).
    bool idle() const { return m_pending.isEmpty(); }

signals:
    /// A thumbnail was made and the views were told.
    void thumbnailReady(const QString &path);

private:
    struct Entry
    {
        QDateTime modified;
        QPixmap pixmap; // null: failed or not made yet
        bool failed = false;
    };

    void request(const QString &path, const QDateTime &modified) const;
    void deliver(const QString &path, const QDateTime &modified, const QImage &image);
    QPixmap placeholder() const;

    FilingController &m_controller;
    mutable QHash<QString, Entry> m_cache;
    mutable QHash<QString, QDateTime> m_pending;
    mutable QThreadPool m_pool;
    mutable QPixmap m_placeholder;
};

/// A page file made into a thumbnail that fits size, on a white page; a null image when the
/// file cannot be read. Safe on any thread.
QImage makeThumbnail(const QString &path, const QSize &size);

} // namespace vellix::scan
