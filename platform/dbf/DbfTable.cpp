/*
 * Runs the life of an enciphered table. The setters fix the folder, file name, key and expected
 * fields while the table is closed; open() takes the sidecar lock and loads and decodes the whole
 * file into memory. Navigation moves recNo over that copy, and edit() and append() stage one
 * record in a buffer that post() writes back by re-encoding and replacing the whole file. In
 * Exclusive mode the in-memory copy is written as it is. In Shared mode navigation reloads the
 * file, and a post reloads under a short post lock and lays only the changed fields over what is
 * on disk.
 */
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/DbfTable_p.h"

#include "common/AtomicFile.h"
#include "platform/dbf/DbfCipher_p.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vellix::dbf {

using namespace Qt::StringLiterals;

namespace {

constexpr int OpenLockByte = 0;
constexpr int PostLockByte = 1;
// A shared post waits up to 2000 ms for the post lock and retries every 20 ms, which gives about
// 100 attempts before it reports Busy.
constexpr int PostLockWaitMs = 2000;
constexpr int PostLockRetryMs = 20;

Outcome notOpen()
{
    return {Status::NotOpen, u"The table is not open."_s};
}

Outcome isOpenRefusal()
{
    return {Status::IsOpen, u"The table must be closed first."_s};
}

} // namespace

// ---- DbfTablePrivate: file access ----

QString DbfTablePrivate::path() const
{
    return QDir(folder).filePath(fileName);
}

// Reads and decodes the whole file with the derived key. When setFields gave a list, the decoded
// fields must equal it; otherwise the result is WrongLayout and the decoded data is dropped. The
// table's state is left untouched, and callers adopt the result themselves.
detail::Decoded DbfTablePrivate::load() const
{
    detail::Decoded d;
    QFile file(path());
    if (!file.exists()) {
        d.result = OpenResult::Missing;
        d.reason = u"the file does not exist"_s;
        return d;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        d.result = OpenResult::IoError;
        d.reason = file.errorString();
        return d;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        d.result = OpenResult::IoError;
        d.reason = file.errorString();
        return d;
    }
    d = detail::decodeTable(bytes, key);
    if (d.result == OpenResult::Opened && !expected.isEmpty() && d.layout.fields != expected) {
        d = {};
        d.result = OpenResult::WrongLayout;
        d.reason = u"its fields are not the ones this table should have"_s;
    }
    return d;
}

QString DbfTablePrivate::loadMessage(const detail::Decoded &decoded) const
{
    return u"Cannot open %1: %2."_s.arg(QDir::toNativeSeparators(path()), decoded.reason);
}

void DbfTablePrivate::adopt(detail::Decoded &&decoded)
{
    layout = std::move(decoded.layout);
    records = std::move(decoded.records);
    count = decoded.count;
}

// Encodes the whole table under a fresh nonce and replaces the file. The in-memory records are not
// changed here, so callers commit them only after this succeeds.
Outcome DbfTablePrivate::write(const QByteArray &newRecords, int newCount) const
{
    const Result<QByteArray> bytes = detail::encodeTable(layout, newRecords, newCount, key);
    if (!bytes)
        return {Status::IoError, u"Cannot write %1: %2."_s.arg(fileName, bytes.text)};
    // The tables hold passwords: readable by their owner only.
    if (const Result<> written = writeFileAtomically(path(), bytes.value, FileAccess::OwnerOnly);
        !written) {
        return {Status::IoError,
            u"Cannot write %1: %2."_s.arg(QDir::toNativeSeparators(path()), written.text)};
    }
    return {};
}

// ---- setup ----

DbfTable::DbfTable()
    : d(std::make_unique<DbfTablePrivate>())
{ }

DbfTable::~DbfTable() = default;

Outcome DbfTable::setFolder(const QString &folder)
{
    if (isOpen())
        return isOpenRefusal();
    d->folder = folder;
    return {};
}

Outcome DbfTable::setFileName(const QString &fileName)
{
    if (isOpen())
        return isOpenRefusal();
    // Only names without '/' are accepted; path() joins the name to the folder.
    if (fileName.isEmpty() || fileName.contains(u'/'))
        return {Status::InvalidArgument, u"A table file name is a plain name."_s};
    d->fileName = fileName;
    return {};
}

Outcome DbfTable::setKey(const QByteArray &key)
{
    if (isOpen())
        return isOpenRefusal();
    if (key.size() != detail::KeySize)
        return {Status::InvalidArgument, u"A table key has exactly 16 bytes."_s};
    // Only the derived cipher key is kept; the 16-byte table key is not stored.
    const Result<QByteArray> derived = detail::deriveKey(key);
    if (!derived)
        return {Status::IoError, u"Cannot use the table key: %1."_s.arg(derived.text)};
    d->key = derived.value;
    return {};
}

Outcome DbfTable::setFields(const QList<Field> &fields)
{
    if (isOpen())
        return isOpenRefusal();
    if (const QString reason = detail::checkFields(fields); !reason.isEmpty())
        return {Status::InvalidArgument, u"Bad field list: %1."_s.arg(reason)};
    d->expected = fields;
    return {};
}

QString DbfTable::folder() const
{
    return d->folder;
}

QString DbfTable::fileName() const
{
    return d->fileName;
}

QString DbfTable::filePath() const
{
    return d->path();
}

QList<Field> DbfTable::fields() const
{
    // Before open this is the expected list, which may be empty; after open it is the list read
    // from the file.
    return isOpen() ? d->layout.fields : d->expected;
}

// ---- create, open, close ----

Outcome DbfTable::create()
{
    if (isOpen())
        return isOpenRefusal();
    if (d->key.size() != detail::KeySize || d->fileName.isEmpty() || d->expected.isEmpty())
        return {Status::InvalidArgument,
            u"A table needs a file name, a key and fields before it is made."_s};
    // This lock is local, so it is released when create() returns; the .lck file stays behind.
    detail::SidecarLock lock;
    QString error;
    if (lock.open(d->path() + u".lck"_s, &error) != detail::SidecarLock::Result::Ok)
        return {Status::IoError, u"Cannot make %1: %2."_s.arg(d->fileName, error)};
    if (lock.readOnly())
        return {
            Status::ReadOnly, u"Cannot make %1: the folder cannot be written."_s.arg(d->path())};
    // The exclusive open lock keeps any other open or create out while the existence check and the
    // first write happen.
    switch (lock.lock(OpenLockByte, true, &error)) {
    case detail::SidecarLock::Result::Ok:
        break;
    case detail::SidecarLock::Result::Conflict:
        return {Status::InUse, u"%1 is in use."_s.arg(d->fileName)};
    case detail::SidecarLock::Result::Error:
        return {Status::IoError, u"Cannot make %1: %2."_s.arg(d->fileName, error)};
    }
    if (QFileInfo::exists(d->path()))
        return {Status::Exists, u"%1 already exists."_s.arg(d->path())};
    // write() encodes from the layout, so the layout is filled for this one write of an empty
    // table and reset afterwards, leaving the closed table without a layout.
    d->layout = detail::makeLayout(d->expected);
    const Outcome written = d->write({}, 0);
    d->layout = {};
    return written;
}

OpenOutcome DbfTable::open(OpenMode mode)
{
    if (isOpen())
        return {OpenResult::IoError, u"%1 is already open."_s.arg(d->fileName)};
    if (d->key.size() != detail::KeySize)
        return {
            OpenResult::NoKey, u"Cannot open %1: no table key has been set."_s.arg(d->fileName)};
    if (d->fileName.isEmpty())
        return {OpenResult::IoError, u"No table file name has been set."_s};
    // Checked before the lock so that a missing table leaves no lock file behind.
    if (!QFileInfo::exists(d->path()))
        return {OpenResult::Missing,
            u"Cannot open %1: the file does not exist."_s.arg(QDir::toNativeSeparators(d->path()))};

    QString error;
    if (d->lock.open(d->path() + u".lck"_s, &error) != detail::SidecarLock::Result::Ok)
        return {OpenResult::IoError, u"Cannot open %1: %2."_s.arg(d->fileName, error)};
    // Exclusive asks for a write lock on byte 0 and Shared for a read lock. Several Shared opens
    // can coexist, while an Exclusive open shuts out all others.
    switch (d->lock.lock(OpenLockByte, mode == OpenMode::Exclusive, &error)) {
    case detail::SidecarLock::Result::Ok:
        break;
    case detail::SidecarLock::Result::Conflict:
        // Each failure path closes the lock again, so a failed open holds nothing.
        d->lock.close();
        return {OpenResult::InUse,
            u"Cannot open %1: the table is in use by another program or window."_s.arg(
                d->fileName)};
    case detail::SidecarLock::Result::Error:
        d->lock.close();
        return {OpenResult::IoError, u"Cannot open %1: %2."_s.arg(d->fileName, error)};
    }

    detail::Decoded decoded = d->load();
    if (decoded.result != OpenResult::Opened) {
        d->lock.close();
        return {decoded.result, d->loadMessage(decoded)};
    }
    // On success the table is in Browse on record 1, or at bof and eof when it has no records.
    d->adopt(std::move(decoded));
    d->mode = mode;
    d->state = State::Browse;
    d->placeAtStart();
    return {};
}

void DbfTable::close()
{
    // Closing the descriptor releases both lock bytes. Key, folder, file name, expected fields and
    // mode are kept, so the table can be reopened without repeating the setup.
    d->lock.close();
    d->state = State::Closed;
    d->layout = {};
    d->records.clear();
    d->count = 0;
    d->buffer.clear();
    d->dirty.clear();
    d->recNo = 0;
    d->bof = d->eof = true;
}

bool DbfTable::isOpen() const
{
    return d->state != State::Closed;
}

OpenMode DbfTable::mode() const
{
    return d->mode;
}

DbfTable::State DbfTable::state() const
{
    return d->state;
}

bool DbfTable::isReadOnly() const
{
    // True only while open and when the lock had to fall back to reading; in that case post()
    // refuses to write.
    return isOpen() && d->lock.readOnly();
}

Outcome DbfTable::refresh()
{
    if (const Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    // On failure the old records stay in memory and the position is unchanged. On success the
    // position is clamped to the new count, and an empty table goes back to the start.
    detail::Decoded decoded = d->load();
    if (decoded.result != OpenResult::Opened)
        return {Status::Unreadable, d->loadMessage(decoded)};
    d->adopt(std::move(decoded));
    if (d->recNo > d->count)
        d->recNo = d->count;
    if (d->count == 0)
        d->placeAtStart();
    return {};
}

// ---- navigation ----

Outcome DbfTablePrivate::checkBrowsing() const
{
    if (state == DbfTable::State::Closed)
        return notOpen();
    if (state != DbfTable::State::Browse)
        return {Status::Editing, u"Post or cancel the pending change first."_s};
    return {};
}

void DbfTablePrivate::placeAtStart()
{
    // An empty table gets recNo 0 with bof and eof both set. Otherwise the table is on record 1
    // with bof set and eof clear.
    recNo = count > 0 ? 1 : 0;
    bof = true;
    eof = count == 0;
}

Outcome DbfTablePrivate::refreshIfShared()
{
    // An Exclusive holder has the write lock on byte 0, so no other open can post, and the copy in
    // memory is not reread.
    if (mode != OpenMode::Shared)
        return {};
    detail::Decoded decoded = load();
    if (decoded.result != OpenResult::Opened)
        return {Status::Unreadable, loadMessage(decoded)};
    adopt(std::move(decoded));
    if (recNo > count)
        recNo = count;
    return {};
}

int DbfTable::recordCount() const
{
    return d->count;
}

int DbfTable::recNo() const
{
    // While appending, the pending record reports the number it would get if posted now: one past
    // the last record.
    return d->state == State::Append ? d->count + 1 : d->recNo;
}

bool DbfTable::bof() const
{
    return d->bof;
}

bool DbfTable::eof() const
{
    return d->eof;
}

Outcome DbfTable::first()
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    if (Outcome o = d->refreshIfShared(); !o.ok())
        return o;
    d->placeAtStart();
    return {};
}

Outcome DbfTable::last()
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    if (Outcome o = d->refreshIfShared(); !o.ok())
        return o;
    d->recNo = d->count;
    d->eof = true;
    d->bof = d->count == 0;
    return {};
}

Outcome DbfTable::next()
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    // next() and prior() move over the loaded copy without rereading the file. At the last record
    // next() sets eof and keeps recNo; prior() sets bof at the first record.
    if (d->recNo < d->count) {
        ++d->recNo;
        d->bof = d->eof = false;
    } else {
        d->eof = true;
    }
    return {};
}

Outcome DbfTable::prior()
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    if (d->recNo > 1) {
        --d->recNo;
        d->bof = d->eof = false;
    } else {
        d->bof = true;
    }
    return {};
}

Outcome DbfTable::goTo(int recNo)
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    // Only 1..count is accepted, so a table with no records has no valid target.
    if (recNo < 1 || recNo > d->count)
        return {Status::NoRecord, u"%1 has no record %2."_s.arg(d->fileName).arg(recNo)};
    d->recNo = recNo;
    d->bof = d->eof = false;
    return {};
}

bool DbfTable::isDeleted() const
{
    // During a pending change this reads the buffer, so it shows the flag that markDeleted is
    // about to post.
    const char *rec = d->current();
    return rec && *rec == '*';
}

// ---- changes ----

Outcome DbfTable::edit()
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    if (d->recNo < 1)
        return {Status::NoRecord, u"%1 has no current record."_s.arg(d->fileName)};
    // The buffer is a copy of the current record, flag included, and no field starts dirty, so a
    // shared post writes back only the fields set after this point. Example: recNo 2 with
    // recordLength 19 copies bytes 19 to 37.
    d->buffer
        = d->records.mid(qsizetype(d->recNo - 1) * d->layout.recordLength, d->layout.recordLength);
    d->dirty = QList<bool>(d->layout.fields.size(), false);
    d->deletionDirty = false;
    d->state = State::Edit;
    return {};
}

Outcome DbfTable::append()
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    // A new record is all blanks, which also makes its deletion flag ' ' (not deleted), and every
    // field counts as dirty.
    d->buffer = QByteArray(d->layout.recordLength, ' ');
    d->dirty = QList<bool>(d->layout.fields.size(), true);
    d->deletionDirty = false;
    d->state = State::Append;
    return {};
}

void DbfTable::cancel()
{
    // Allowed in any state: the pending buffer and dirty marks are dropped, and the file on disk
    // is not touched.
    if (d->state == State::Edit || d->state == State::Append)
        d->state = State::Browse;
    d->buffer.clear();
    d->dirty.clear();
    d->deletionDirty = false;
}

Outcome DbfTable::markDeleted()
{
    if (Outcome o = edit(); !o.ok())
        return o;
    // Only the flag changes, and deletionDirty tells a shared post to copy it; no field is dirty.
    d->buffer[0] = '*';
    d->deletionDirty = true;
    // If the post fails, the table goes back to Browse, so a failed delete leaves no pending
    // change.
    if (Outcome o = post(); !o.ok()) {
        cancel();
        return o;
    }
    return {};
}

Outcome DbfTable::post()
{
    if (d->state == State::Closed)
        return notOpen();
    if (d->state == State::Browse)
        return {Status::NotEditing, u"There is no pending change to post."_s};
    // A table opened in a read-only folder can be browsed but never posted.
    if (d->lock.readOnly())
        return {Status::ReadOnly,
            u"Cannot write %1: the folder cannot be written."_s.arg(
                QDir::toNativeSeparators(d->path()))};
    const bool appending = d->state == State::Append;
    const Outcome written
        = d->mode == OpenMode::Exclusive ? d->postExclusive(appending) : d->postShared(appending);
    if (!written.ok())
        return written;
    // The appended record is the last one in memory after the post. In Shared mode the count also
    // includes records that others added in the meantime.
    if (appending)
        d->recNo = d->count;
    d->bof = d->eof = false;
    d->state = State::Browse;
    d->buffer.clear();
    d->dirty.clear();
    d->deletionDirty = false;
    return {};
}

Outcome DbfTablePrivate::postExclusive(bool appending)
{
    const int len = layout.recordLength;
    // Changes a copy and commits it to records and count only after write() succeeds, so a failed
    // write leaves memory as it was. Example: recNo 3 with length 19 replaces bytes 38 to 56.
    QByteArray newRecords = records;
    if (appending)
        newRecords += buffer;
    else
        newRecords.replace(qsizetype(recNo - 1) * len, len, buffer);
    const int newCount = count + (appending ? 1 : 0);
    if (Outcome o = write(newRecords, newCount); !o.ok())
        return o;
    records = newRecords;
    count = newCount;
    return {};
}

Outcome DbfTablePrivate::takePostLock()
{
    QString error;
    QDeadlineTimer deadline(PostLockWaitMs);
    for (;;) {
        // A write lock on byte 1 makes shared posts take turns. Conflict means another holder is
        // posting, and the loop retries until the deadline.
        const auto r = lock.lock(PostLockByte, true, &error);
        if (r == detail::SidecarLock::Result::Ok)
            return {};
        if (r == detail::SidecarLock::Result::Error)
            return {Status::IoError, u"Cannot write %1: %2."_s.arg(fileName, error)};
        if (deadline.hasExpired())
            return {
                Status::Busy, u"Cannot write %1: the table is busy; try again."_s.arg(fileName)};
        QThread::msleep(PostLockRetryMs);
    }
}

// Another holder may have written since this one read: under the post lock, read what is on disk
// now and lay only this change over it.
Outcome DbfTablePrivate::postShared(bool appending)
{
    if (Outcome o = takePostLock(); !o.ok())
        return o;
    // Releases the post lock on every return below, whether the post succeeds or fails.
    struct Unlock
    {
        detail::SidecarLock &lock;
        ~Unlock() { lock.unlock(PostLockByte); }
    } unlock {lock};

    detail::Decoded fresh = load();
    if (fresh.result != OpenResult::Opened)
        return {Status::Unreadable, loadMessage(fresh)};
    // The file was replaced by one with different fields, so the pending change no longer fits and
    // nothing is written.
    if (fresh.layout.fields != layout.fields)
        return {
            Status::Unreadable, u"Cannot write %1: its fields changed on disk."_s.arg(fileName)};
    if (appending) {
        fresh.records += buffer;
        ++fresh.count;
    } else {
        // Editing needs the record to still exist in the reloaded file. Records others added since
        // the last load are kept as they are.
        if (recNo > fresh.count)
            return {Status::NoRecord, u"%1 no longer has record %2."_s.arg(fileName).arg(recNo)};
        char *rec = fresh.records.data() + qsizetype(recNo - 1) * layout.recordLength;
        if (deletionDirty)
            rec[0] = buffer[0];
        // Only fields set since edit() are copied, so fields that other holders changed in the
        // meantime keep their new values.
        for (int i = 0; i < layout.fields.size(); ++i) {
            if (dirty[i])
                std::copy_n(buffer.constData() + layout.offsets[i], layout.fields[i].width,
                    rec + layout.offsets[i]);
        }
    }
    if (Outcome o = write(fresh.records, fresh.count); !o.ok())
        return o;
    // Memory now holds exactly what was written, others' changes included; recNo is not moved.
    adopt(std::move(fresh));
    return {};
}

} // namespace vellix::dbf
