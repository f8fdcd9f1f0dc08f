#include "platform/dbf/DbfFormat_p.h"

#include "platform/dbf/DbfCipher_p.h"

#include <QSet>
#include <climits>
#include <cstring>

namespace vellix::dbf::detail {

namespace {

constexpr char Version = 0x03;
constexpr int CountOffset = 4;
constexpr int HeaderLengthOffset = 8;
constexpr int RecordLengthOffset = 10;
constexpr int EncryptedOffset = 15;
constexpr int NonceOffset = 16;
constexpr int CheckOffset = 24;
constexpr int NameSize = 11;
constexpr int MaxNumericWidth = 19; // what fits a qint64 with its sign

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

char typeChar(FieldType t)
{
    switch (t) {
    case FieldType::Character:
        return 'C';
    case FieldType::Numeric:
        return 'N';
    case FieldType::Logical:
        return 'L';
    case FieldType::Date:
        return 'D';
    }
    return '?';
}

bool typeFromChar(char c, FieldType *t)
{
    switch (c) {
    case 'C':
        *t = FieldType::Character;
        return true;
    case 'N':
        *t = FieldType::Numeric;
        return true;
    case 'L':
        *t = FieldType::Logical;
        return true;
    case 'D':
        *t = FieldType::Date;
        return true;
    default:
        return false;
    }
}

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
        return QStringLiteral("the field name \"%1\" is not 1-10 capital letters, digits or _")
            .arg(f.name);
    bool ok = true;
    switch (f.type) {
    case FieldType::Character:
        ok = f.width >= 1 && f.width <= 254 && f.decimals == 0;
        break;
    case FieldType::Numeric:
        ok = f.width >= 1 && f.width <= MaxNumericWidth && f.decimals >= 0
            && (f.decimals == 0 || f.decimals <= f.width - 2);
        break;
    case FieldType::Logical:
        ok = f.width == 1 && f.decimals == 0;
        break;
    case FieldType::Date:
        ok = f.width == 8 && f.decimals == 0;
        break;
    }
    if (!ok)
        return QStringLiteral("the field %1 has a width or decimals its type cannot have")
            .arg(f.name);
    return {};
}

Decoded fail(OpenResult r, const QString &reason)
{
    Decoded d;
    d.result = r;
    d.reason = reason;
    return d;
}

} // namespace

QString checkFields(const QList<Field> &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("a table needs at least one field");
    QSet<QString> seen;
    int length = 1;
    for (const Field &f : fields) {
        if (QString reason = checkField(f); !reason.isEmpty())
            return reason;
        if (seen.contains(f.name))
            return QStringLiteral("the field %1 is listed twice").arg(f.name);
        seen.insert(f.name);
        length += f.width;
    }
    if (length > 0xFFFF || HeaderSize + DescriptorSize * fields.size() + 1 > 0xFFFF)
        return QStringLiteral("the fields do not fit a dBase record");
    return {};
}

Layout makeLayout(const QList<Field> &fields)
{
    Layout l;
    l.fields = fields;
    l.recordLength = 1;
    for (const Field &f : fields) {
        l.offsets.append(l.recordLength);
        l.recordLength += f.width;
    }
    l.headerLength = HeaderSize + DescriptorSize * int(fields.size()) + 1;
    return l;
}

Decoded decodeTable(const QByteArray &file, const QByteArray &key)
{
    const char *h = file.constData();
    if (file.size() < HeaderSize)
        return fail(OpenResult::Damaged, QStringLiteral("the file is too short to be a table"));
    if (h[0] != Version)
        return fail(OpenResult::Damaged, QStringLiteral("the file is not a dBase III table"));
    if (h[EncryptedOffset] == 0)
        return fail(OpenResult::NotEnciphered,
            QStringLiteral("the file is a plain dBase table, not an enciphered one"));
    if (h[EncryptedOffset] != 1)
        return fail(OpenResult::Damaged, QStringLiteral("the table header is damaged"));

    const int headerLength = le16(h + HeaderLengthOffset);
    const int recordLength = le16(h + RecordLengthOffset);
    const quint32 count = le32(h + CountOffset);
    if (headerLength < HeaderSize + DescriptorSize + 1
        || (headerLength - HeaderSize - 1) % DescriptorSize != 0)
        return fail(OpenResult::Damaged, QStringLiteral("the table header is damaged"));
    if (file.size() < headerLength)
        return fail(OpenResult::Truncated, QStringLiteral("the file is cut short"));
    if (h[headerLength - 1] != Terminator)
        return fail(OpenResult::Damaged, QStringLiteral("the table header is damaged"));

    QList<Field> fields;
    const int n = (headerLength - HeaderSize - 1) / DescriptorSize;
    for (int i = 0; i < n; ++i) {
        const char *d = h + HeaderSize + i * DescriptorSize;
        Field f;
        f.name = QString::fromLatin1(d, qstrnlen(d, NameSize));
        if (!typeFromChar(d[11], &f.type))
            return fail(OpenResult::Damaged,
                QStringLiteral("the field %1 has a type this program does not read").arg(f.name));
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        fields.append(f);
    }
    if (const QString reason = checkFields(fields); !reason.isEmpty())
        return fail(
            OpenResult::Damaged, QStringLiteral("the table header is damaged (%1)").arg(reason));
    Layout layout = makeLayout(fields);
    if (layout.recordLength != recordLength || layout.headerLength != headerLength)
        return fail(OpenResult::Damaged, QStringLiteral("the table header is damaged"));

    const QByteArray nonce = file.mid(NonceOffset, NonceSize);
    QByteArray check;
    if (!keyCheck(key, nonce, &check))
        return fail(OpenResult::IoError, QStringLiteral("the cipher library failed"));
    if (check != file.mid(CheckOffset, CheckSize))
        return fail(
            OpenResult::WrongKey, QStringLiteral("the file is enciphered under another key"));

    const qint64 area = qint64(count) * recordLength;
    if (count > quint32(INT_MAX) || file.size() - headerLength < area)
        return fail(OpenResult::Truncated,
            QStringLiteral("the file is shorter than its %1 records").arg(count));

    Decoded out;
    out.layout = layout;
    out.count = int(count);
    out.records = file.mid(headerLength, area);
    if (!applyCtr(key, nonce, out.records.data(), out.records.size()))
        return fail(OpenResult::IoError, QStringLiteral("the cipher library failed"));
    for (quint32 r = 0; r < count; ++r) {
        const char flag = out.records.at(qsizetype(r) * recordLength);
        if (flag != ' ' && flag != '*')
            return fail(OpenResult::Damaged, QStringLiteral("record %1 is damaged").arg(r + 1));
    }
    return out;
}

bool encodeTable(const Layout &layout, const QByteArray &records, int count, const QByteArray &key,
    QByteArray *out)
{
    QByteArray nonce, check;
    if (!randomNonce(&nonce) || !keyCheck(key, nonce, &check))
        return false;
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
    h[EncryptedOffset] = 1;
    std::memcpy(h + NonceOffset, nonce.constData(), NonceSize);
    std::memcpy(h + CheckOffset, check.constData(), CheckSize);
    for (int i = 0; i < layout.fields.size(); ++i) {
        const Field &fd = layout.fields[i];
        char *d = h + HeaderSize + i * DescriptorSize;
        const QByteArray name = fd.name.toLatin1();
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = typeChar(fd.type);
        d[16] = char(fd.width);
        d[17] = char(fd.decimals);
    }
    h[layout.headerLength - 1] = Terminator;

    QByteArray area = records.left(qsizetype(count) * layout.recordLength);
    if (!applyCtr(key, nonce, area.data(), area.size()))
        return false;
    f += area;
    f += EndMarker;
    *out = f;
    return true;
}

QString readText(const char *p, int width)
{
    int n = width;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return QString::fromLatin1(p, n);
}

bool isBlankField(const char *p, int width)
{
    for (int i = 0; i < width; ++i) {
        if (p[i] != ' ' && p[i] != '\0')
            return false;
    }
    return true;
}

bool readInteger(const char *p, int width, qint64 *value)
{
    QByteArray text = QByteArray(p, width).trimmed();
    *value = 0;
    if (text.isEmpty())
        return true;
    // Any decimals are dropped: the tables hold whole numbers.
    if (const qsizetype dot = text.indexOf('.'); dot >= 0) {
        const QByteArray frac = text.mid(dot + 1);
        for (char c : frac) {
            if (c < '0' || c > '9')
                return false;
        }
        text.truncate(dot);
        if (text.isEmpty() || text == "-")
            return true;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        *value = v;
    return ok;
}

bool readBool(const char *p)
{
    return *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
}

bool readDate(const char *p, QDate *value)
{
    *value = QDate();
    if (isBlankField(p, 8))
        return true;
    const QDate d = QDate::fromString(QString::fromLatin1(p, 8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return false;
    *value = d;
    return true;
}

Outcome putText(const Field &field, const QString &value, char *p)
{
    for (QChar c : value) {
        if (c.unicode() > 0xFF)
            return {Status::NotLatin1,
                QStringLiteral("%1 cannot hold the character \"%2\"").arg(field.name, c)};
    }
    if (value.size() > field.width)
        return {Status::TooLong,
            QStringLiteral("%1 holds at most %2 characters; the value has %3")
                .arg(field.name)
                .arg(field.width)
                .arg(value.size())};
    const QByteArray bytes = value.toLatin1();
    std::memset(p, ' ', size_t(field.width));
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
    return {};
}

Outcome putInteger(const Field &field, qint64 value, char *p)
{
    QByteArray text = QByteArray::number(value);
    if (field.decimals > 0)
        text += '.' + QByteArray(field.decimals, '0');
    if (text.size() > field.width)
        return {Status::OutOfRange,
            QStringLiteral("%1 cannot hold the number %2 (%3 digits wide)")
                .arg(field.name)
                .arg(value)
                .arg(field.width)};
    std::memset(p, ' ', size_t(field.width));
    std::memcpy(p + field.width - text.size(), text.constData(), size_t(text.size()));
    return {};
}

void putBool(bool value, char *p)
{
    *p = value ? 'T' : 'F';
}

Outcome putDate(const Field &field, const QDate &value, char *p)
{
    if (!value.isValid()) {
        std::memset(p, ' ', 8);
        return {};
    }
    if (value.year() < 1 || value.year() > 9999)
        return {Status::OutOfRange,
            QStringLiteral("%1 cannot hold a date in the year %2")
                .arg(field.name)
                .arg(value.year())};
    const QByteArray text = value.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    std::memcpy(p, text.constData(), 8);
    return {};
}

void putBlank(const Field &field, char *p)
{
    std::memset(p, ' ', size_t(field.width));
}

} // namespace vellix::dbf::detail
