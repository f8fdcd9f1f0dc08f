/*
 * Holds the strip's items and makes their thumbnails on a thread pool. When the view asks data()
 * for an item's decoration, shown() returns the made pixmap, or returns the blank page and starts
 * a job through request(). Each job copies the item and the size, runs makeFrom and fitThumbnail,
 * and queues deliver() back onto the model's thread. A per-row ticket ties each delivery to the
 * latest request. The shared round counter lets clear(), size changes and destruction make waiting
 * jobs skip their work. deliver() stores the pixmap at the front of the LRU list and evicts
 * entries from its back beyond the limit.
 */
#include "platform/ui/ThumbnailStrip_p.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace vellix::ui {

QImage fitThumbnail(const QImage &page, const QSize &size)
{
    if (page.isNull() || size.isEmpty())
        return {};
    QImage image = page;
    // Gray first, so the reduction averages the black and white dots instead of dropping them.
    if (image.depth() == 1)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    // For example, a 1000x2000 page fitted into 200x250 becomes 125x250 and is drawn at x =
    // (200-125)/2 = 37.
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage framed(size, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(
        (size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    painter.setPen(Qt::gray);
    painter.drawRect(framed.rect().adjusted(0, 0, -1, -1));
    return framed;
}

namespace {

// An off-white page of the thumbnail size with a light gray edge. It is shown before a thumbnail
// is made and when one cannot be made.
QPixmap blankPage(const QSize &size)
{
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(QColor(248, 248, 248));
    QPainter painter(&blank);
    painter.setPen(Qt::lightGray);
    painter.drawRect(blank.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return QPixmap::fromImage(blank);
}

// What a job made of an item's source. A decoder that throws counts as one that failed: the
// item keeps its blank page.
ThumbnailStrip::Decoded makeFrom(const ThumbnailStrip::Item &source, QDateTime &fileTime)
{
    ThumbnailStrip::Decoded decoded;
    try {
        if (!source.filePath.isEmpty()) {
            // The file time is read before the file. If the file is written during the read, the
            // stored time is older than the new one, and shown() makes the thumbnail again.
            fileTime = QFileInfo(source.filePath).lastModified();
            if (source.decoder) {
                QFile file(source.filePath);
                // A file that cannot be opened leaves the image null, which marks the item as
                // failed.
                if (file.open(QIODevice::ReadOnly))
                    decoded = source.decoder(file.readAll());
            } else {
                QImageReader reader(source.filePath);
                decoded.image = reader.read();
            }
        } else if (source.decoder) {
            decoded = source.decoder(source.bytes);
        }
    } catch (...) {
        decoded = {};
    }
    return decoded;
}

} // namespace

ThumbnailStrip::Model::Model(ThumbnailStrip &strip)
    : m_strip(strip)
    , m_placeholder(blankPage(m_size))
{
    // The pool uses half the ideal thread count, kept between 2 and 4. For example, 12 gives 6,
    // clamped to 4; 2 gives 1, raised to 2.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 2, 4));
}

ThumbnailStrip::Model::~Model()
{
    // The jobs post their results to this object: none may be left running.
    m_round->fetch_add(1);
    // clear() drops the jobs that have not started and waitForDone() waits for the running ones.
    // The round is bumped first, so jobs that have not yet reached their check skip the decoding.
    m_pool.clear();
    m_pool.waitForDone();
}

int ThumbnailStrip::Model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ThumbnailStrip::Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item &shownItem = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shownItem.caption;
    case Qt::DecorationRole:
        // Asking for the decoration may start a job, so painting a row is what schedules its
        // thumbnail.
        return shown(index.row());
    case Qt::CheckStateRole:
        if (!shownItem.checked)
            return {};
        return *shownItem.checked ? Qt::Checked : Qt::Unchecked;
    case kMarkedRole:
        return shownItem.marked;
    default:
        return {};
    }
}

bool ThumbnailStrip::Model::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole
        || !item(index.row()).checked)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Setting the same value succeeds without emitting, so checkToggled fires only on a real
    // change.
    if (*item(index.row()).checked == checked)
        return true;
    setChecked(index.row(), checked);
    emit m_strip.checkToggled(index.row(), checked);
    return true;
}

Qt::ItemFlags ThumbnailStrip::Model::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (item(index.row()).checked)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void ThumbnailStrip::Model::clear()
{
    beginResetModel();
    // Running jobs see the new round and skip their work. Their deliver() calls are still dropped
    // after rows are appended again, because tickets only grow and never match a new entry's
    // ticket.
    m_round->fetch_add(1);
    m_entries.clear();
    m_lru.clear();
    endResetModel();
}

int ThumbnailStrip::Model::append(Item item)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // A new entry has no made thumbnail, no ticket and no failure, so the first shown() requests
    // it.
    m_entries.push_back(Entry {std::move(item), {}, {}, 0, false, false, {}});
    endInsertRows();
    return row;
}

void ThumbnailStrip::Model::setCaption(int row, const QString &caption)
{
    m_entries[size_t(row)].item.caption = caption;
    changed(row, Qt::DisplayRole);
}

void ThumbnailStrip::Model::setMarked(int row, bool marked)
{
    m_entries[size_t(row)].item.marked = marked;
    changed(row, kMarkedRole);
}

void ThumbnailStrip::Model::setChecked(int row, bool checked)
{
    m_entries[size_t(row)].item.checked = checked;
    changed(row, Qt::CheckStateRole);
}

void ThumbnailStrip::Model::changed(int row, int role)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {role});
}

void ThumbnailStrip::Model::setThumbnailSize(const QSize &size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_placeholder = blankPage(size);
    // Thumbnails of the old size, made or on their way, are no use any more.
    m_round->fetch_add(1);
    for (Entry &entry : m_entries) {
        // Clearing the ticket makes deliver() drop any pending result. Clearing failed lets the
        // next shown() try again at the new size.
        entry.ticket = 0;
        entry.failed = false;
        forget(entry);
    }
}

void ThumbnailStrip::Model::setCacheLimit(int limit)
{
    m_limit = std::max(0, limit);
    evictOverLimit();
}

QPixmap ThumbnailStrip::Model::shown(int row) const
{
    Entry &entry = m_entries[size_t(row)];
    // Only settled entries are compared with their file. If the file's time has changed, the
    // thumbnail is forgotten and requested again below.
    const bool settled = entry.cached || entry.failed;
    if (settled && !entry.item.filePath.isEmpty()
        && QFileInfo(entry.item.filePath).lastModified() != entry.fileTime) {
        // The page file was written again since: its thumbnail is made anew.
        entry.failed = false;
        forget(entry);
    }
    if (entry.cached) {
        // splice moves the row to the front without invalidating the iterator stored in entry.lru.
        m_lru.splice(m_lru.begin(), m_lru, entry.lru);
        return entry.made;
    }
    // A failed entry stays blank until its file changes or the size changes. A nonzero ticket
    // means a job is already on its way.
    if (!entry.failed && entry.ticket == 0)
        request(row);
    return m_placeholder;
}

void ThumbnailStrip::Model::forget(Entry &entry) const
{
    if (!entry.cached)
        return;
    m_lru.erase(entry.lru);
    entry.cached = false;
    entry.made = {};
}

void ThumbnailStrip::Model::evictOverLimit() const
{
    // A limit of 0 never evicts. With a limit of 3 and four thumbnails made, the one at the back,
    // shown least recently, is forgotten.
    while (m_limit > 0 && int(m_lru.size()) > m_limit)
        forget(m_entries[size_t(m_lru.back())]);
}

void ThumbnailStrip::Model::request(int row) const
{
    Entry &entry = m_entries[size_t(row)];
    // Tickets start at 1 and only grow, so 0 stays free to mean that no job is pending.
    entry.ticket = m_nextTicket++;
    ++m_running;
    // request() is reached from the const path of data() and shown(), while deliver() must change
    // the model.
    auto *self = const_cast<Model *>(this);
    const quint64 ticket = entry.ticket;
    const quint64 round = m_round->load();
    m_pool.start(
        [self, row, ticket, round, roundNow = m_round, source = entry.item, size = m_size] {
            QImage image;
            QString caption;
            QDateTime fileTime;
            // A job of an older round skips the work but still posts, so m_running is still
            // counted down.
            if (roundNow->load() == round) {
                ThumbnailStrip::Decoded decoded = makeFrom(source, fileTime);
                image = fitThumbnail(decoded.image, size);
                caption = decoded.caption;
            }
            QMetaObject::invokeMethod(
                self, [=] { self->deliver(row, ticket, image, caption, fileTime); },
                Qt::QueuedConnection);
        });
}

void ThumbnailStrip::Model::deliver(
    int row, quint64 ticket, const QImage &image, const QString &caption, const QDateTime &fileTime)
{
    // The count goes down before the checks, so every job counts down once, even one whose result
    // is dropped.
    --m_running;
    // A job of a cleared strip, an old size or a superseded request: its row is not its own.
    if (row >= rowCount() || m_entries[size_t(row)].ticket != ticket)
        return;
    Entry &entry = m_entries[size_t(row)];
    entry.ticket = 0;
    entry.fileTime = fileTime;
    if (!caption.isEmpty())
        setCaption(row, caption);
    if (image.isNull()) {
        entry.failed = true;
        return;
    }
    entry.made = QPixmap::fromImage(image);
    // The new thumbnail goes to the front as the one shown last. With any limit of 1 or more, the
    // eviction that follows never drops it.
    m_lru.push_front(row);
    entry.lru = m_lru.begin();
    entry.cached = true;
    evictOverLimit();
    changed(row, Qt::DecorationRole);
    emit m_strip.thumbnailReady(row);
}

} // namespace vellix::ui
