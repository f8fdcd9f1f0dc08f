#include "platform/archive/ZipArchive.h"

#include "common/Logging.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace vellix::archive {

QString zipStatusText(ZipStatus status)
{
    switch (status) {
    case ZipStatus::Ok:
        return QString();
    case ZipStatus::WrongPassword:
        return u"The archive password is wrong."_s;
    case ZipStatus::NotFound:
        return u"The archive does not hold the wanted entry."_s;
    case ZipStatus::Damaged:
        return u"The archive is damaged or in a form that cannot be read."_s;
    case ZipStatus::TooLarge:
        return u"The archive entry is too large."_s;
    case ZipStatus::BadPassword:
        return u"The archive password is empty or holds a character that cannot be used in it."_s;
    case ZipStatus::BadEntryName:
        return u"The archive entry name is empty or holds a folder part."_s;
    case ZipStatus::BadContent:
        return u"The archive entry is not in the expected form."_s;
    case ZipStatus::Failed:
        break;
    }
    return u"The archive could not be processed."_s;
}

namespace {

struct ZipDiscard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
struct ZipFileClose
{
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
struct ZipSourceFree
{
    void operator()(zip_source_t *src) const { zip_source_free(src); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFree>;

// The one mapping of libzip error codes. Traditional PKWARE encryption checks the password
// against a single byte, so about one wrong password in 256 passes that check and only
// fails later as a bad CRC or a broken Deflate stream; in an encrypted entry those errors
// therefore count as a wrong password.
ZipStatus statusFromZipError(int code, bool encrypted)
{
    switch (code) {
    case ZIP_ER_OK:
        return ZipStatus::Ok;
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return ZipStatus::WrongPassword;
    case ZIP_ER_NOENT:
        return ZipStatus::NotFound;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return encrypted ? ZipStatus::WrongPassword : ZipStatus::Damaged;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
        return ZipStatus::Damaged;
    default:
        return ZipStatus::Failed;
    }
}

ZipStatus fail(int code, bool encrypted, const char *where)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const ZipStatus status = statusFromZipError(code, encrypted);
    // A failure with no text of its own is logged with libzip's, so it can be traced.
    if (status == ZipStatus::Failed)
        qCWarning(lcArchive) << where << zip_error_strerror(&error);
    else
        qCDebug(lcArchive) << where << zip_error_strerror(&error);
    zip_error_fini(&error);
    return status;
}

// The password as the archive stores it: one byte per character, so only Latin-1 characters
// can be used, and never NUL (libzip takes a C string).
std::optional<QByteArray> passwordBytes(const QString &password)
{
    if (password.isEmpty())
        return std::nullopt;
    for (QChar c : password) {
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            return std::nullopt;
    }
    return password.toLatin1();
}

QString fileNamePart(const QString &name)
{
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(slash + 1);
}

QString entryNameAt(zip_t *za, zip_uint64_t index)
{
    const char *name = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

ZipResult<ZipEntry> readEntry(zip_t *za, zip_uint64_t index, const QByteArray &password)
{
    ZipResult<ZipEntry> result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0) {
        result.status = fail(zip_error_code_zip(zip_get_error(za)), false, "stat");
        return result;
    }
    // Pages are stored plain or under traditional PKWARE encryption. Any other method is
    // refused before the entry is opened: libzip leaks what it set up for an entry whose
    // method it cannot decrypt.
    if (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD)
        || (st.encryption_method != ZIP_EM_NONE && st.encryption_method != ZIP_EM_TRAD_PKWARE)) {
        qCDebug(lcArchive) << "entry" << index << "encryption method" << st.encryption_method;
        result.status = ZipStatus::Damaged;
        return result;
    }
    const bool encrypted = st.encryption_method == ZIP_EM_TRAD_PKWARE;
    if (!(st.valid & ZIP_STAT_SIZE)) {
        result.status = ZipStatus::Damaged;
        return result;
    }
    if (st.size > zip_uint64_t(kMaxEntrySize)) {
        result.status = ZipStatus::TooLarge;
        return result;
    }

    ZipFilePtr file(zip_fopen_index_encrypted(za, index, 0, password.constData()));
    if (!file) {
        result.status = fail(zip_error_code_zip(zip_get_error(za)), encrypted, "open entry");
        return result;
    }

    // The declared size bounds the buffer; data beyond it means the directory lies.
    QByteArray data;
    data.reserve(qsizetype(st.size));
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            result.status
                = fail(zip_error_code_zip(zip_file_get_error(file.get())), encrypted, "read");
            return result;
        }
        if (n == 0)
            break;
        if (zip_uint64_t(data.size()) + zip_uint64_t(n) > st.size) {
            result.status = encrypted ? ZipStatus::WrongPassword : ZipStatus::Damaged;
            return result;
        }
        data.append(chunk, qsizetype(n));
    }
    if (zip_uint64_t(data.size()) != st.size) {
        result.status = encrypted ? ZipStatus::WrongPassword : ZipStatus::Damaged;
        return result;
    }
    result.status = ZipStatus::Ok;
    result.value.name = entryNameAt(za, index);
    result.value.data = std::move(data);
    return result;
}

ZipResult<QByteArray> buildArchive(
    const QString &entryName, const QByteArray &content, const QString &password);
ZipResult<ZipEntry> extract(const QByteArray &archive, const QString &password,
    const QString &entryName, FirstEntryFallback fallback);

// libzip (with what it uses underneath for encryption and checksums) fills static tables on
// its first use without a lock, and a thread that comes in meanwhile sees them half set: one
// page archive in a hundred, built on a fresh program's posting threads, failed. One archive
// built and read back on one thread first fills them; every other first user waits for it.
void primeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString name = u"prime.txt"_s;
        const QString password = u"prime"_s;
        const ZipResult<QByteArray> built = buildArchive(name, QByteArray(4096, 'x'), password);
        if (!built.ok() || !extract(built.value, password, name, FirstEntryFallback::No).ok())
            qCWarning(lcArchive) << "the archive library could not be prepared";
    });
}

ZipResult<QByteArray> buildArchive(
    const QString &entryName, const QByteArray &content, const QString &password)
{
    ZipResult<QByteArray> result;
    if (entryName.isEmpty() || entryName.contains(u'/') || entryName.contains(u'\\')
        || entryName.contains(QChar(0))) {
        result.status = ZipStatus::BadEntryName;
        return result;
    }
    const std::optional<QByteArray> pw = passwordBytes(password);
    if (!pw) {
        result.status = ZipStatus::BadPassword;
        return result;
    }
    if (content.size() > kMaxEntrySize) {
        result.status = ZipStatus::TooLarge;
        return result;
    }

    zip_error_t error;
    zip_error_init(&error);
    ZipSourcePtr out(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!out) {
        result.status = fail(zip_error_code_zip(&error), false, "create buffer");
        zip_error_fini(&error);
        return result;
    }
    ZipPtr za(zip_open_from_source(out.get(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!za) {
        result.status = fail(zip_error_code_zip(&error), false, "create archive");
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    // The archive now holds one reference to the buffer; keep ours to read it after closing.
    zip_source_keep(out.get());

    zip_source_t *data = zip_source_buffer(za.get(), content.constData(), content.size(), 0);
    if (!data) {
        result.status = fail(zip_error_code_zip(zip_get_error(za.get())), false, "add data");
        return result;
    }
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(za.get(), name.constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        result.status = fail(zip_error_code_zip(zip_get_error(za.get())), false, "add entry");
        return result;
    }
    if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0
        || zip_file_set_encryption(
               za.get(), zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, pw->constData())
            != 0) {
        result.status = fail(zip_error_code_zip(zip_get_error(za.get())), false, "set method");
        return result;
    }
    if (zip_close(za.get()) != 0) {
        result.status = fail(zip_error_code_zip(zip_get_error(za.get())), false, "write");
        return result;
    }
    (void)za.release(); // zip_close freed it

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(out.get()) != 0) {
        result.status = fail(zip_error_code_zip(zip_source_error(out.get())), false, "reopen");
        return result;
    }
    QByteArray bytes;
    if (zip_source_stat(out.get(), &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        bytes.reserve(qsizetype(st.size));
    char chunk[64 * 1024];
    zip_int64_t n = 0;
    while ((n = zip_source_read(out.get(), chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(n));
    const int readError = n < 0 ? zip_error_code_zip(zip_source_error(out.get())) : ZIP_ER_OK;
    zip_source_close(out.get());
    if (readError != ZIP_ER_OK) {
        result.status = fail(readError, false, "read back");
        return result;
    }
    result.status = ZipStatus::Ok;
    result.value = std::move(bytes);
    return result;
}

ZipResult<ZipEntry> extract(const QByteArray &archive, const QString &password,
    const QString &entryName, FirstEntryFallback fallback)
{
    ZipResult<ZipEntry> result;
    const std::optional<QByteArray> pw = passwordBytes(password);
    if (!pw) {
        result.status = ZipStatus::BadPassword;
        return result;
    }
    if (entryName.isEmpty() || entryName.contains(QChar(0))) {
        result.status = ZipStatus::BadEntryName;
        return result;
    }
    // libzip opens an empty buffer as an empty archive; zero bytes are no archive at all.
    if (archive.isEmpty()) {
        result.status = ZipStatus::Damaged;
        return result;
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
    if (!src) {
        result.status = fail(zip_error_code_zip(&error), false, "open buffer");
        zip_error_fini(&error);
        return result;
    }
    ZipPtr za(zip_open_from_source(src, ZIP_RDONLY, &error));
    if (!za) {
        zip_source_free(src);
        result.status = fail(zip_error_code_zip(&error), false, "open archive");
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count <= 0) {
        result.status = ZipStatus::NotFound;
        return result;
    }

    const QByteArray wanted = entryName.toUtf8();
    zip_int64_t index = zip_name_locate(za.get(), wanted.constData(), 0);
    if (fallback == FirstEntryFallback::Yes) {
        if (fileNamePart(entryNameAt(za.get(), 0)) != entryName || index < 0)
            index = 0;
    }
    if (index < 0) {
        result.status = ZipStatus::NotFound;
        return result;
    }
    return readEntry(za.get(), zip_uint64_t(index), *pw);
}

} // namespace

ZipResult<QByteArray> buildSingleEntryArchive(
    const QString &entryName, const QByteArray &content, const QString &password)
{
    primeLibrary();
    return buildArchive(entryName, content, password);
}

ZipResult<ZipEntry> extractEntry(const QByteArray &archive, const QString &password,
    const QString &entryName, FirstEntryFallback fallback)
{
    primeLibrary();
    return extract(archive, password, entryName, fallback);
}

} // namespace vellix::archive
