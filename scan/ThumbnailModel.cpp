/*
 * Exposes the controller's file list as a list model, giving the file name for display and
 * tooltip, the tick as check state, and a thumbnail as decoration. A decoration request looks in a
 * cache keyed by full path and checked against the file's last-modified time. On a miss, request
 * queues a job on a two-thread pool and the placeholder is returned meanwhile. The job runs
 * makeThumbnail off the GUI thread and posts the image back to deliver through a queued call.
 * deliver caches the image, clears the pending mark and signals every row showing that path.
 * m_pending keeps one job per path and time.
 */
#include "scan/ThumbnailModel.h"

#include "platform/scankit/Bitmap.h"
#include "scan/FilingController.h"

#include <QFileInfo>
#include <QPainter>
#include <QRunnable>

namespace vellix::scan {

// Every load or conversion failure yields a null image, which deliver records as a failed entry.
QImage makeThumbnail(const QString &path, const QSize &size)
{
    scankit::Bitmap page;
    if (!page.load(path).ok())
        return {};
    QImage image = page.toImage();
    if (image.isNull())
        return {};
    // Gray first, so the reduction averages the black and white dots instead of dropping them.
    if (image.depth() == 1)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    // Example: a 1700x2200 page fitted into 150x200 is limited by width, becoming 150x194, and is
    // drawn at offset (0, 3).
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage framed(size, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(
        (size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    painter.setPen(Qt::gray);
    // Shrunk by one pixel so the grey border's right and bottom edges fall inside the image.
    painter.drawRect(framed.rect().adjusted(0, 0, -1, -1));
    return framed;
}

ThumbnailModel::ThumbnailModel(FilingController &controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
{
    m_pool.setMaxThreadCount(2);
    // Only the model is reset; cache entries outlive the reset and are checked against the file
    // time when asked for again.
    connect(&controller, &FilingController::filesReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&controller, &FilingController::fileChanged, this,
        [this](int row) { emit dataChanged(index(row), index(row), {Qt::CheckStateRole}); });
}

ThumbnailModel::~ThumbnailModel()
{
    // The jobs post their results to this object: none may be left running.
    m_pool.clear();
    m_pool.waitForDone();
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_controller.files().size());
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_controller.files().size())
        return {};
    const FileRow &file = m_controller.files().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return file.FileName;
    case Qt::CheckStateRole:
        return file.Select ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
        // The path is plain concatenation with no separator added; the same string is the cache
        // key and what deliver matches rows against.
        const QString path = file.TiffFolder + file.FileName;
        const QDateTime modified = QFileInfo(path).lastModified();
        const auto cached = m_cache.constFind(path);
        // A failed entry with an unchanged time returns the placeholder without queueing again, so
        // an unreadable file is only retried once its modification time changes.
        if (cached != m_cache.cend() && cached->modified == modified) {
            if (!cached->pixmap.isNull())
                return cached->pixmap;
            if (cached->failed)
                return placeholder();
        }
        request(path, modified);
        return placeholder();
    }
    default:
        return {};
    }
}

bool ThumbnailModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    return m_controller.setSelected(index.row(), value.toInt() == Qt::Checked);
}

Qt::ItemFlags ThumbnailModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QPixmap ThumbnailModel::placeholder() const
{
    if (m_placeholder.isNull()) {
        QImage blank(kThumbnailSize, QImage::Format_RGB32);
        blank.fill(QColor(248, 248, 248));
        QPainter painter(&blank);
        painter.setPen(Qt::lightGray);
        painter.drawRect(blank.rect().adjusted(0, 0, -1, -1));
        painter.end();
        m_placeholder = QPixmap::fromImage(blank);
    }
    return m_placeholder;
}

void ThumbnailModel::request(const QString &path, const QDateTime &modified) const
{
    const auto pending = m_pending.constFind(path);
    // The same path with a different time queues a new job even though the older one may still be
    // running.
    if (pending != m_pending.cend() && *pending == modified)
        return;
    m_pending.insert(path, modified);
    // data() is const, so the model is reached through a cast; the job captures only copies
    // besides that pointer.
    auto *self = const_cast<ThumbnailModel *>(this);
    m_pool.start([self, path, modified] {
        const QImage image = makeThumbnail(path, kThumbnailSize);
        // Queued, so deliver runs on the model's own thread and the hashes and signals are touched
        // only there.
        QMetaObject::invokeMethod(
            self, [self, path, modified, image] { self->deliver(path, modified, image); },
            Qt::QueuedConnection);
    });
}

void ThumbnailModel::deliver(const QString &path, const QDateTime &modified, const QImage &image)
{
    const auto pending = m_pending.constFind(path);
    // The mark is erased only when the times match, so a newer request for the same path stays
    // pending and idle() stays false until it is delivered.
    if (pending != m_pending.cend() && *pending == modified)
        m_pending.erase(pending);
    Entry entry;
    entry.modified = modified;
    entry.pixmap = QPixmap::fromImage(image);
    entry.failed = image.isNull();
    m_cache.insert(path, entry);
    const QList<FileRow> &files = m_controller.files();
    // Every row is scanned, since more than one row may share a path.
    for (qsizetype row = 0; row < files.size(); ++row) {
        if (files.at(row).TiffFolder + files.at(row).FileName == path) {
            const QModelIndex at = index(int(row));
            emit dataChanged(at, at, {Qt::DecorationRole});
        }
    }
    emit thumbnailReady(path);
}

} // namespace vellix::scan
