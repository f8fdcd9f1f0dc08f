/*
 * Holds the per-type rules for dBase field values: for each of the character, numeric, logical and
 * date types it gives a layout check, a conversion of a caller's QVariant into the type's own
 * form, a reader from record bytes and a writer into them. The four rule sets sit in a table in
 * FieldType order, which kindOf indexes directly and kindOfCode searches by type letter. Shared
 * helpers trim, test and blank raw field bytes and compare stored values with wanted ones.
 */
#include "platform/dbf/DbfValue_p.h"

#include <array>
#include <cstring>

namespace vellix::dbf::detail {

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxNumericWidth = 19; // what fits a qint64 with its sign
constexpr int DateWidth = 8;

// ---- character ----

bool textFits(const Field &f)
{
    // A character field may be 1 to 254 bytes wide and takes no decimals.
    return f.width >= 1 && f.width <= 254 && f.decimals == 0;
}

std::optional<QVariant> acceptText(const QVariant &v)
{
    if (!v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

std::optional<QVariant> readTextValue(const char *p, int width)
{
    return readText(p, width);
}

Outcome writeText(const Field &field, const QVariant &v, char *p)
{
    const QString value = v.toString();
    // The Latin-1 check runs before the length check, so a value that breaks both rules is
    // reported as NotLatin1.
    for (QChar c : value) {
        if (c.unicode() > 0xFF)
            return {Status::NotLatin1, u"%1 cannot hold the character \"%2\""_s.arg(field.name, c)};
    }
    if (value.size() > field.width)
        return {Status::TooLong,
            u"%1 holds at most %2 characters; the value has %3"_s.arg(field.name)
                .arg(field.width)
                .arg(value.size())};
    const QByteArray bytes = value.toLatin1();
    // Blanks pad the whole field first, so "AB" in a width-5 field is stored as "AB   ". Every
    // character is at most 0xFF here, so the Latin-1 bytes match the character count checked
    // above.
    std::memset(p, ' ', size_t(field.width));
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
    return {};
}

// ---- numeric ----

bool numberFits(const Field &f)
{
    // Decimals must leave room for a digit and the dot: a width of 5 allows at most 3 decimals,
    // giving "0.000".
    return f.width >= 1 && f.width <= MaxNumericWidth && f.decimals >= 0
        && (f.decimals == 0 || f.decimals <= f.width - 2);
}

std::optional<QVariant> acceptNumber(const QVariant &v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<QVariant>(n) : std::nullopt;
}

// Blank reads as 0; any decimals are dropped, as the tables hold whole numbers.
std::optional<QVariant> readNumber(const char *p, int width)
{
    QByteArray text = QByteArray(p, width).trimmed();
    if (text.isEmpty())
        return qint64(0);
    // For "-12.50", the part after the dot is checked for digits only and then cut, giving -12. A
    // "1.2x" is refused, and "-.5" leaves "-", which reads as 0.
    if (const qsizetype dot = text.indexOf('.'); dot >= 0) {
        for (char c : text.mid(dot + 1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        text.truncate(dot);
        if (text.isEmpty() || text == "-")
            return qint64(0);
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<QVariant>(v) : std::nullopt;
}

Outcome writeNumber(const Field &field, const QVariant &v, char *p)
{
    const qint64 value = v.toLongLong();
    QByteArray text = QByteArray::number(value);
    // The decimal places are always written as zeros and count toward the width: 42 with 2
    // decimals becomes "42.00", which needs a width of at least 5. In a width-6 field it is stored
    // right-aligned as " 42.00".
    if (field.decimals > 0)
        text += '.' + QByteArray(field.decimals, '0');
    if (text.size() > field.width)
        return {Status::OutOfRange,
            u"%1 cannot hold the number %2 (%3 digits wide)"_s.arg(field.name)
                .arg(value)
                .arg(field.width)};
    std::memset(p, ' ', size_t(field.width));
    std::memcpy(p + field.width - text.size(), text.constData(), size_t(text.size()));
    return {};
}

// ---- logical ----

bool flagFits(const Field &f)
{
    return f.width == 1 && f.decimals == 0;
}

std::optional<QVariant> acceptFlag(const QVariant &v)
{
    if (!v.canConvert<bool>())
        return std::nullopt;
    return v.toBool();
}

// Blank (not yet set) reads as false.
std::optional<QVariant> readFlag(const char *p, int)
{
    // Reading also accepts lowercase letters and 'Y'/'y', but writeFlag only ever stores 'T' or
    // 'F'. Anything else, including a blank, reads as false.
    return *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
}

Outcome writeFlag(const Field &, const QVariant &v, char *p)
{
    *p = v.toBool() ? 'T' : 'F';
    return {};
}

// ---- date ----

bool dateFits(const Field &f)
{
    return f.width == DateWidth && f.decimals == 0;
}

// No value, or a null QDate, stands for a blank date.
std::optional<QVariant> acceptDate(const QVariant &v)
{
    if (!v.isValid())
        return QDate();
    // A QDate passes unchanged, even a null one, which writeDate then stores as blanks.
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v;
    const QDate d = v.toDate();
    // Other kinds convert through toDate. Unlike an invalid QVariant, a value that yields no valid
    // date is refused rather than blanking the field.
    return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
}

std::optional<QVariant> readDateValue(const char *p, int)
{
    // A field of only blanks or NULs is the null date.
    if (isBlankField(p, DateWidth))
        return QDate();
    const QDate d = QDate::fromString(QString::fromLatin1(p, DateWidth), u"yyyyMMdd"_s);
    return d.isValid() ? std::optional<QVariant>(d) : std::nullopt;
}

Outcome writeDate(const Field &field, const QVariant &v, char *p)
{
    const QDate value = v.toDate();
    if (!value.isValid()) {
        std::memset(p, ' ', DateWidth);
        return {};
    }
    // The "yyyyMMdd" form has room for four year digits only.
    if (value.year() < 1 || value.year() > 9999)
        return {Status::OutOfRange,
            u"%1 cannot hold a date in the year %2"_s.arg(field.name).arg(value.year())};
    const QByteArray text = value.toString(u"yyyyMMdd"_s).toLatin1();
    std::memcpy(p, text.constData(), DateWidth);
    return {};
}

// In FieldType order.
constexpr std::array<FieldKind, 4> Kinds {{
    {FieldType::Character, 'C', "character", textFits, acceptText, readTextValue, writeText},
    {FieldType::Numeric, 'N', "numeric", numberFits, acceptNumber, readNumber, writeNumber},
    {FieldType::Logical, 'L', "logical", flagFits, acceptFlag, readFlag, writeFlag},
    {FieldType::Date, 'D', "date", dateFits, acceptDate, readDateValue, writeDate},
}};

} // namespace

const FieldKind &kindOf(FieldType type)
{
    // at() rejects an index past the table, and the assert checks that the table's order still
    // matches the enum.
    const FieldKind &kind = Kinds.at(size_t(type));
    Q_ASSERT(kind.type == type);
    return kind;
}

const FieldKind *kindOfCode(char code)
{
    for (const FieldKind &kind : Kinds) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

QString readText(const char *p, int width)
{
    int n = width;
    // Only trailing blanks and NULs are dropped; leading ones stay part of the text.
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

void putBlank(const Field &field, char *p)
{
    std::memset(p, ' ', size_t(field.width));
}

bool sameValue(const QVariant &stored, const QVariant &wanted, Qt::CaseSensitivity cs)
{
    // The case setting applies only when the stored value is text; all other values must be equal
    // as QVariants.
    if (stored.metaType() == QMetaType::fromType<QString>())
        return stored.toString().compare(wanted.toString(), cs) == 0;
    return stored == wanted;
}

} // namespace vellix::dbf::detail
