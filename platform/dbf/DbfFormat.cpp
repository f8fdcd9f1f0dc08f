/*
 * Turns a table into the bytes of its file and back: a 32-byte dBase III header with one 32-byte
 * descriptor per field and a terminator, then the sealed record area with its tag, then an end
 * marker. decodeTable first checks the frame using sizes that are not yet authenticated, then
 * unseals with the whole header as authenticated data, and only after that parses the field list
 * and each record's deletion flag. encodeTable writes the same header under a fresh nonce and
 * seals the records. checkFields and makeLayout are also used by the table class, to validate a
 * field list and to compute offsets and lengths.
 */
#include "platform/dbf/DbfFormat_p.h"

#include "platform/dbf/DbfCipher_p.h"
#include "platform/dbf/DbfValue_p.h"

#include <QDate>
#include <QSet>
#include <climits>
#include <cstring>

namespace vellix::dbf::detail {

using namespace Qt::StringLiterals;

namespace {

constexpr char Version = 0x03;
constexpr int CountOffset = 4;
constexpr int HeaderLengthOffset = 8;
constexpr int RecordLengthOffset = 10;
// A reserved byte of the dBase header: the layout of this program's tables. The first layout had
// no authentication and is no longer read.
constexpr int LayoutOffset = 12;
constexpr char LayoutVersion = 2;
// 1 marks an enciphered table, 0 a plain dBase file, and any other value is damage. The nonce
// fills header bytes 16 to 27.
constexpr int EncryptedOffset = 15;
constexpr int NonceOffset = 16;
constexpr int NameSize = 11;
constexpr char Terminator = 0x0D;
constexpr char EndMarker = 0x1A;

quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint16 le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[0] | u[1] << 8);
}

void putLe32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

void putLe16(char *p, quint16 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

// A name has 1 to 10 characters, so one byte of the 11-byte name area stays zero. It starts with a
// capital A-Z and goes on with capitals, digits or underscores; lower case is refused.
bool validName(const QString &name)
{
    if (name.isEmpty() || name.size() > NameSize - 1 || !(name[0] >= u'A' && name[0] <= u'Z'))
        return false;
    for (QChar c : name) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    }
    return true;
}

QString checkField(const Field &f)
{
    if (!validName(f.name))
        return u"the field name \"%1\" is not 1-10 capital letters, digits or _"_s.arg(f.name);
    if (!kindOf(f.type).fits(f))
        return u"the field %1 has a width or decimals its type cannot have"_s.arg(f.name);
    return {};
}

Decoded fail(OpenResult r, const QString &reason)
{
    Decoded d;
    d.result = r;
    d.reason = reason;
    return d;
}

Decoded damaged()
{
    return fail(OpenResult::Damaged, u"the table header is damaged"_s);
}

// The checks that find where the parts of the file lie; nothing here is authenticated yet.
Decoded checkFrame(const QByteArray &file)
{
    const char *h = file.constData();
    if (file.size() < HeaderSize)
        return fail(OpenResult::Damaged, u"the file is too short to be a table"_s);
    if (h[0] != Version)
        return fail(OpenResult::Damaged, u"the file is not a dBase III table"_s);
    if (h[EncryptedOffset] == 0)
        return fail(
            OpenResult::NotEnciphered, u"the file is a plain dBase table, not an enciphered one"_s);
    if (h[EncryptedOffset] != 1)
        return damaged();
    if (h[LayoutOffset] == 0)
        return fail(OpenResult::NotEnciphered,
            u"the table is in an older layout that this program no longer reads"_s);
    if (h[LayoutOffset] != LayoutVersion)
        return damaged();

    const int headerLength = le16(h + HeaderLengthOffset);
    const int recordLength = le16(h + RecordLengthOffset);
    // The header length must cover the 32-byte header, at least one descriptor and the terminator,
    // with whole descriptors in between: two fields give 32 + 64 + 1 = 97. A record needs its
    // deletion flag and at least one data byte.
    if (headerLength < HeaderSize + DescriptorSize + 1
        || (headerLength - HeaderSize - 1) % DescriptorSize != 0 || recordLength < 2)
        return damaged();
    // Expected size: header 97, three 19-byte records, a 16-byte tag and the end marker give 97 +
    // 57 + 16 + 1 = 171. The count is widened to 64 bits so a large stored count cannot overflow.
    // A shorter file is Truncated; a longer one, or a wrong last byte, is Damaged.
    const qint64 size = headerLength + qint64(le32(h + CountOffset)) * recordLength + TagSize + 1;
    if (file.size() < size)
        return fail(OpenResult::Truncated, u"the file is cut short"_s);
    if (file.size() > size || file.back() != EndMarker)
        return fail(OpenResult::Damaged, u"the file does not end where it should"_s);
    return {};
}

// The field list of an authenticated header.
Decoded readLayout(const QByteArray &file)
{
    const char *h = file.constData();
    const int headerLength = le16(h + HeaderLengthOffset);
    // The index is in range because checkFrame proved the file is longer than headerLength. This
    // function is reached only after the header has been authenticated.
    if (h[headerLength - 1] != Terminator)
        return damaged();
    QList<Field> fields;
    for (int at = HeaderSize; at < headerLength - 1; at += DescriptorSize) {
        const char *d = h + at;
        Field f;
        // The name ends at the first zero byte or after 11 bytes. Type code, width and decimals
        // sit at descriptor bytes 11, 16 and 17, where encodeTable writes them.
        f.name = QString::fromLatin1(d, qstrnlen(d, NameSize));
        const FieldKind *kind = kindOfCode(d[11]);
        if (!kind)
            return fail(OpenResult::Damaged,
                u"the field %1 has a type this program does not read"_s.arg(f.name));
        f.type = kind->type;
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        fields.append(f);
    }
    if (const QString reason = checkFields(fields); !reason.isEmpty())
        return fail(OpenResult::Damaged, u"the table header is damaged (%1)"_s.arg(reason));
    Decoded out;
    out.layout = makeLayout(fields);
    // The stored lengths must equal those recomputed from the fields, and the record count must
    // fit an int.
    if (out.layout.recordLength != le16(h + RecordLengthOffset)
        || out.layout.headerLength != headerLength || le32(h + CountOffset) > quint32(INT_MAX))
        return damaged();
    out.count = int(le32(h + CountOffset));
    return out;
}

} // namespace

QString checkFields(const QList<Field> &fields)
{
    if (fields.isEmpty())
        return u"a table needs at least one field"_s;
    QSet<QString> seen;
    // The length starts at 1 for the deletion flag. Record length and header length are both
    // stored in 16 bits, hence the 0xFFFF limits. Duplicate names are compared exactly as given.
    int length = 1;
    for (const Field &f : fields) {
        if (QString reason = checkField(f); !reason.isEmpty())
            return reason;
        if (seen.contains(f.name))
            return u"the field %1 is listed twice"_s.arg(f.name);
        seen.insert(f.name);
        length += f.width;
    }
    if (length > 0xFFFF || HeaderSize + DescriptorSize * fields.size() + 1 > 0xFFFF)
        return u"the fields do not fit a dBase record"_s;
    return {};
}

Layout makeLayout(const QList<Field> &fields)
{
    Layout l;
    l.fields = fields;
    l.recordLength = 1;
    for (const Field &f : fields) {
        // Offsets skip the deletion flag at byte 0. Widths 10 and 8 give offsets 1 and 11, a
        // record length of 19 and a header length of 32 + 64 + 1 = 97.
        l.offsets.append(l.recordLength);
        l.recordLength += f.width;
    }
    l.headerLength = HeaderSize + DescriptorSize * int(fields.size()) + 1;
    return l;
}

Decoded decodeTable(const QByteArray &file, const QByteArray &key)
{
    if (Decoded frame = checkFrame(file); frame.result != OpenResult::Opened)
        return frame;
    const int headerLength = le16(file.constData() + HeaderLengthOffset);
    // The nonce comes from the header, the whole header (nonce included) is the authenticated
    // data, and everything between the header and the end marker is the ciphertext plus tag.
    const auto plain = unseal(key, file.mid(NonceOffset, NonceSize), file.left(headerLength),
        file.mid(headerLength, file.size() - headerLength - 1));
    // NotAuthentic becomes WrongKey; any other unseal failure is reported as an IoError.
    if (plain.status == OpenStatus::NotAuthentic)
        return fail(OpenResult::WrongKey, plain.text);
    if (!plain)
        return fail(OpenResult::IoError, plain.text);

    Decoded out = readLayout(file);
    if (out.result != OpenResult::Opened)
        return out;
    out.records = plain.value;
    // Every record must start with ' ' (live) or '*' (deleted). Records are numbered from 1 in the
    // message.
    for (int r = 0; r < out.count; ++r) {
        const char flag = out.records.at(qsizetype(r) * out.layout.recordLength);
        if (flag != ' ' && flag != '*')
            return fail(OpenResult::Damaged, u"record %1 is damaged"_s.arg(r + 1));
    }
    return out;
}

Result<QByteArray> encodeTable(
    const Layout &layout, const QByteArray &records, int count, const QByteArray &key)
{
    const Result<QByteArray> nonce = randomNonce();
    if (!nonce)
        return nonce;
    QByteArray f(layout.headerLength, '\0');
    char *h = f.data();
    const QDate today = QDate::currentDate();
    h[0] = Version;
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    putLe32(h + CountOffset, quint32(count));
    putLe16(h + HeaderLengthOffset, quint16(layout.headerLength));
    putLe16(h + RecordLengthOffset, quint16(layout.recordLength));
    h[LayoutOffset] = LayoutVersion;
    h[EncryptedOffset] = 1;
    std::memcpy(h + NonceOffset, nonce.value.constData(), NonceSize);
    for (int i = 0; i < layout.fields.size(); ++i) {
        const Field &fd = layout.fields[i];
        char *d = h + HeaderSize + i * DescriptorSize;
        const QByteArray name = fd.name.toLatin1();
        // After checkFields a name is at most 10 Latin-1 bytes, so the 11th name byte stays zero
        // from the zero-filled header.
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = kindOf(fd.type).code;
        d[16] = char(fd.width);
        d[17] = char(fd.decimals);
    }
    h[layout.headerLength - 1] = Terminator;

    const Result<QByteArray> sealed
        = seal(key, nonce.value, f, records.left(qsizetype(count) * layout.recordLength));
    if (!sealed)
        return sealed;
    return Result<QByteArray>::success(f + sealed.value + EndMarker);
}

} // namespace vellix::dbf::detail
