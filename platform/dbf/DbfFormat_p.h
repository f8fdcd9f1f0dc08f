#pragma once

// The dBase III file layout with the enciphered record area, and the field value codecs.

#include "platform/dbf/DbfTypes.h"

#include <QByteArray>
#include <QDate>

namespace vellix::dbf::detail {

inline constexpr int HeaderSize = 32;
inline constexpr int DescriptorSize = 32;
inline constexpr int KeySize = 16;
inline constexpr int NonceSize = 8;
inline constexpr char Terminator = 0x0D;
inline constexpr char EndMarker = 0x1A;

struct Layout
{
    QList<Field> fields;
    QList<int> offsets; // of each field inside a record, after the deletion flag
    int recordLength = 1;
    int headerLength = HeaderSize + 1;
};

// Empty when the list can be written as a dBase III header, else the reason.
QString checkFields(const QList<Field> &fields);
Layout makeLayout(const QList<Field> &fields);

struct Decoded
{
    OpenResult result = OpenResult::Opened;
    QString reason; // a clause such as "the file is a plain dBase table"
    Layout layout;
    QByteArray records; // deciphered, count * recordLength bytes
    int count = 0;
};

Decoded decodeTable(const QByteArray &file, const QByteArray &key);

// A whole file with a fresh nonce; false only when the cipher or the random source fails.
bool encodeTable(const Layout &layout, const QByteArray &records, int count, const QByteArray &key,
    QByteArray *out);

// Field values inside one record (p points at the field's first byte).
QString readText(const char *p, int width);
bool readInteger(const char *p, int width, qint64 *value);
bool readBool(const char *p);
bool readDate(const char *p, QDate *value);
bool isBlankField(const char *p, int width);

Outcome putText(const Field &field, const QString &value, char *p);
Outcome putInteger(const Field &field, qint64 value, char *p);
void putBool(bool value, char *p);
Outcome putDate(const Field &field, const QDate &value, char *p);
void putBlank(const Field &field, char *p);

} // namespace vellix::dbf::detail
