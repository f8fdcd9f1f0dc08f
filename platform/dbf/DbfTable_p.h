#pragma once

#include "platform/dbf/DbfFormat_p.h"
#include "platform/dbf/DbfLock_p.h"
#include "platform/dbf/DbfTable.h"

#include <optional>

namespace vellix::dbf {

class DbfTablePrivate
{
public:
    QString folder;
    QString fileName;
    QByteArray key; // the cipher key derived from the table key
    QList<Field> expected;

    detail::Layout layout;
    QByteArray records; // deciphered record area
    int count = 0;
    detail::SidecarLock lock;

    DbfTable::State state = DbfTable::State::Closed;
    OpenMode mode = OpenMode::Exclusive;
    int recNo = 0;
    bool bof = true;
    bool eof = true;

    QByteArray buffer; // the pending record during edit or append
    QList<bool> dirty; // fields set since edit()
    bool deletionDirty = false; // the deletion mark was set since edit()

    QString path() const;
    QString displayName() const { return fileName; }

    // Reads and deciphers the file as it is on disk now, checking it against the expected fields.
    detail::Decoded load() const;
    QString loadMessage(const detail::Decoded &decoded) const;
    void adopt(detail::Decoded &&decoded);
    Outcome write(const QByteArray &records, int count) const;
    Outcome postExclusive(bool appending);
    Outcome postShared(bool appending);
    Outcome takePostLock();

    int fieldIndex(QAnyStringView name) const;
    // The current record's bytes: the pending buffer while editing; null when there is none.
    const char *current() const;
    // The field's bytes in the current record, or null with *outcome telling why.
    const char *fieldBytes(QAnyStringView name, const Field **field, Outcome *outcome) const;
    // The field's bytes in the pending buffer, or null with *outcome telling why.
    char *pendingBytes(QAnyStringView name, int *index, Outcome *outcome);
    // The field's value as its type holds it; `wanted` refuses a field of another type.
    std::optional<QVariant> readValue(
        QAnyStringView name, std::optional<FieldType> wanted, Outcome *outcome) const;
    // Sets the pending field; an invalid value blanks it.
    Outcome setValue(QAnyStringView name, std::optional<FieldType> wanted, const QVariant &value);

    Outcome checkBrowsing() const;
    void placeAtStart();
    Outcome refreshIfShared();
};

} // namespace vellix::dbf
