#pragma once

// The field-value classifier: one entry per dBase field type says how a field of that type is
// laid out, read, written and compared. A new type is one entry here.

#include "platform/dbf/DbfTypes.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace vellix::dbf::detail {

struct FieldKind
{
    FieldType type;
    char code; // the dBase type letter
    const char *name; // "character", ... as messages say it
    // Whether a layout may give this type that width and those decimals.
    bool (*fits)(const Field &field);
    // The caller's value in the form this type holds (QString, qint64, bool or QDate); nullopt
    // when it does not fit the type.
    std::optional<QVariant> (*accept)(const QVariant &value);
    // The stored value in that form; nullopt when the bytes cannot be read as the type.
    std::optional<QVariant> (*read)(const char *p, int width);
    // Writes an accepted value, or says which rule of the field the value breaks.
    Outcome (*write)(const Field &field, const QVariant &value, char *p);
};

const FieldKind &kindOf(FieldType type);
// Null for a type letter this program does not read.
const FieldKind *kindOfCode(char code);

// The stored text without trailing blanks and NULs.
QString readText(const char *p, int width);
bool isBlankField(const char *p, int width);
void putBlank(const Field &field, char *p);
// Texts compare with cs; every other value exactly.
bool sameValue(const QVariant &stored, const QVariant &wanted, Qt::CaseSensitivity cs);

} // namespace vellix::dbf::detail
