#pragma once

// The dBase III file layout of a table: a plain header (authenticated), the enciphered record
// area, the authentication tag and the end marker.

#include "common/Result.h"
#include "platform/dbf/DbfTypes.h"

#include <QByteArray>

namespace vellix::dbf::detail {

inline constexpr int HeaderSize = 32;
inline constexpr int DescriptorSize = 32;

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

// `key` is the cipher key (deriveKey), not the table key.
Decoded decodeTable(const QByteArray &file, const QByteArray &key);

// A whole file under a fresh nonce.
Result<QByteArray> encodeTable(
    const Layout &layout, const QByteArray &records, int count, const QByteArray &key);

} // namespace vellix::dbf::detail
