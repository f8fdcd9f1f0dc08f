// Reading, setting and matching field values of DbfTable.

#include "platform/dbf/DbfTable.h"

#include "platform/dbf/DbfTable_p.h"
#include "platform/dbf/DbfValue_p.h"

#include <algorithm>

namespace vellix::dbf {

using namespace Qt::StringLiterals;

namespace {

Outcome typeMismatch(const Field &f, const char *wanted)
{
    return {Status::TypeMismatch, u"%1 is not a %2 field."_s.arg(f.name, QLatin1String(wanted))};
}

Outcome badValue(const Field &f)
{
    return {Status::BadValue, u"The stored value of %1 cannot be read."_s.arg(f.name)};
}

// Used when the field's type is right but the value given cannot be converted by the kind's accept
// step. typeMismatch instead covers a typed accessor called on a field of another type.
Outcome notOfKind(const Field &f)
{
    return {Status::TypeMismatch,
        u"The value given for %1 does not fit its type (%2)."_s.arg(
            f.name, QLatin1String(detail::kindOf(f.type).name))};
}

// Readers may pass a null outcome pointer, so every report on the reading path goes through here
// and is skipped when there is no pointer.
void report(Outcome *outcome, Outcome o)
{
    if (outcome)
        *outcome = std::move(o);
}

} // namespace

// While the table is closed, names resolve against the list given to setFields; once it is open,
// against the layout read from the file. Matching ignores case, the first match wins, and -1 means
// there is no such field.
int DbfTablePrivate::fieldIndex(QAnyStringView name) const
{
    const QList<Field> &list = state == DbfTable::State::Closed ? expected : layout.fields;
    for (int i = 0; i < list.size(); ++i) {
        if (QAnyStringView::compare(list[i].name, name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// In Edit and Append the pending buffer is the current record, so reads between edit() and post()
// see the values just set. While browsing, a recNo outside 1..count (0 in an empty table) yields
// null. Example: recNo 3 with recordLength 19 starts at byte 38.
const char *DbfTablePrivate::current() const
{
    switch (state) {
    case DbfTable::State::Closed:
        return nullptr;
    case DbfTable::State::Edit:
    case DbfTable::State::Append:
        return buffer.constData();
    case DbfTable::State::Browse:
        break;
    }
    if (recNo < 1 || recNo > count)
        return nullptr;
    return records.constData() + qsizetype(recNo - 1) * layout.recordLength;
}

// On success `*field` points into the layout and the outcome is reset to success. The returned
// pointer is the first byte of the field inside the current record or the pending buffer.
const char *DbfTablePrivate::fieldBytes(
    QAnyStringView name, const Field **field, Outcome *outcome) const
{
    if (state == DbfTable::State::Closed) {
        report(outcome, {Status::NotOpen, u"The table is not open."_s});
        return nullptr;
    }
    const int i = fieldIndex(name);
    if (i < 0) {
        report(outcome,
            {Status::UnknownField, u"%1 has no field %2."_s.arg(fileName, name.toString())});
        return nullptr;
    }
    const char *rec = current();
    if (!rec) {
        report(outcome, {Status::NoRecord, u"%1 has no current record."_s.arg(fileName)});
        return nullptr;
    }
    *field = &layout.fields[i];
    report(outcome, {});
    return rec + layout.offsets[i];
}

// Unlike fieldBytes, this needs a pending change and writes to an outcome that must not be null.
// It does not check for a current record, because edit() and append() have already built the
// buffer.
char *DbfTablePrivate::pendingBytes(QAnyStringView name, int *index, Outcome *outcome)
{
    if (state == DbfTable::State::Closed) {
        *outcome = {Status::NotOpen, u"The table is not open."_s};
        return nullptr;
    }
    if (state == DbfTable::State::Browse) {
        *outcome = {Status::NotEditing,
            u"Call edit() or append() on %1 before setting fields."_s.arg(fileName)};
        return nullptr;
    }
    *index = fieldIndex(name);
    if (*index < 0) {
        *outcome = {Status::UnknownField, u"%1 has no field %2."_s.arg(fileName, name.toString())};
        return nullptr;
    }
    return buffer.data() + layout.offsets[*index];
}

int DbfTable::fieldIndex(QAnyStringView name) const
{
    return d->fieldIndex(name);
}

std::optional<QVariant> DbfTablePrivate::readValue(
    QAnyStringView name, std::optional<FieldType> wanted, Outcome *outcome) const
{
    const Field *f = nullptr;
    const char *p = fieldBytes(name, &f, outcome);
    if (!p)
        return std::nullopt;
    // With `wanted` set, the stored type must match exactly. value() passes no type, so any field
    // is read by its own kind.
    if (wanted && f->type != *wanted) {
        report(outcome, typeMismatch(*f, detail::kindOf(*wanted).name));
        return std::nullopt;
    }
    std::optional<QVariant> v = detail::kindOf(f->type).read(p, f->width);
    if (!v)
        report(outcome, badValue(*f));
    return v;
}

Outcome DbfTablePrivate::setValue(
    QAnyStringView name, std::optional<FieldType> wanted, const QVariant &value)
{
    Outcome o;
    int i = -1;
    char *p = pendingBytes(name, &i, &o);
    if (!p)
        return o;
    const Field &f = layout.fields[i];
    if (wanted && f.type != *wanted)
        return typeMismatch(f, detail::kindOf(*wanted).name);
    const detail::FieldKind &kind = detail::kindOf(f.type);
    // An invalid QVariant means the field is blanked, which is how clear() works; the accept step
    // is skipped.
    if (!value.isValid()) {
        detail::putBlank(f, p);
    } else {
        const std::optional<QVariant> accepted = kind.accept(value);
        if (!accepted)
            return notOfKind(f);
        if (o = kind.write(f, *accepted, p); !o.ok())
            return o;
    }
    // The field is marked only after its bytes are written: a shared post copies just the dirty
    // fields over the record as it is on disk.
    dirty[i] = true;
    return {};
}

// ---- reading ----

QString DbfTable::asString(QAnyStringView field, Outcome *outcome) const
{
    const Field *f = nullptr;
    const char *p = d->fieldBytes(field, &f, outcome);
    if (!p)
        return {};
    // Numbers are right-aligned: their text reads without the leading blanks.
    const QString text = detail::readText(p, f->width);
    return f->type == FieldType::Character ? text : text.trimmed();
}

qint64 DbfTable::asInteger(QAnyStringView field, Outcome *outcome) const
{
    // On any failure these getters return 0, false or a null date, so only the outcome tells a
    // failure apart from a stored zero.
    return d->readValue(field, FieldType::Numeric, outcome).value_or(qint64(0)).toLongLong();
}

bool DbfTable::asBool(QAnyStringView field, Outcome *outcome) const
{
    return d->readValue(field, FieldType::Logical, outcome).value_or(false).toBool();
}

QDate DbfTable::asDate(QAnyStringView field, Outcome *outcome) const
{
    return d->readValue(field, FieldType::Date, outcome).value_or(QDate()).toDate();
}

QVariant DbfTable::value(QAnyStringView field, Outcome *outcome) const
{
    return d->readValue(field, std::nullopt, outcome).value_or(QVariant());
}

bool DbfTable::isBlank(QAnyStringView field, Outcome *outcome) const
{
    const Field *f = nullptr;
    const char *p = d->fieldBytes(field, &f, outcome);
    // A field that cannot be found, or a missing current record, counts as blank; pass an outcome
    // to tell these apart.
    return p ? detail::isBlankField(p, f->width) : true;
}

// ---- setting ----

Outcome DbfTable::setString(QAnyStringView field, const QString &value)
{
    return d->setValue(field, FieldType::Character, value);
}

Outcome DbfTable::setInteger(QAnyStringView field, qint64 value)
{
    return d->setValue(field, FieldType::Numeric, value);
}

Outcome DbfTable::setBool(QAnyStringView field, bool value)
{
    return d->setValue(field, FieldType::Logical, value);
}

Outcome DbfTable::setDate(QAnyStringView field, const QDate &value)
{
    return d->setValue(field, FieldType::Date, value);
}

Outcome DbfTable::setValue(QAnyStringView field, const QVariant &value)
{
    return d->setValue(field, std::nullopt, value);
}

Outcome DbfTable::clear(QAnyStringView field)
{
    return d->setValue(field, std::nullopt, QVariant());
}

// ---- locate ----

Outcome DbfTable::locate(const QList<Match> &matches, Qt::CaseSensitivity cs)
{
    // Refuses while a change is pending, then in Shared mode reloads the file so the scan sees
    // what other holders have posted.
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    if (Outcome o = d->refreshIfShared(); !o.ok())
        return o;

    // Resolve the fields and convert the values once, before scanning.
    QList<std::pair<int, QVariant>> wanted;
    // Every field is resolved and every value converted before any record is read, so an unknown
    // field or an unconvertible value fails without moving the current record.
    for (const Match &m : matches) {
        const int i = d->fieldIndex(m.field);
        if (i < 0)
            return {Status::UnknownField, u"%1 has no field %2."_s.arg(d->fileName, m.field)};
        const Field &f = d->layout.fields[i];
        const std::optional<QVariant> value = detail::kindOf(f.type).accept(m.value);
        if (!value)
            return notOfKind(f);
        wanted.append({i, *value});
    }

    const int len = d->layout.recordLength;
    // Records are compared in file order, and the first one where every match agrees becomes
    // current. A stored value that cannot be read counts as no match. An empty match list matches
    // record 1.
    for (int r = 0; r < d->count; ++r) {
        const char *rec = d->records.constData() + qsizetype(r) * len;
        const bool all = std::all_of(wanted.cbegin(), wanted.cend(), [&](const auto &w) {
            const Field &f = d->layout.fields[w.first];
            const std::optional<QVariant> stored
                = detail::kindOf(f.type).read(rec + d->layout.offsets[w.first], f.width);
            return stored && detail::sameValue(*stored, w.second, cs);
        });
        if (all) {
            d->recNo = r + 1;
            d->bof = d->eof = false;
            return {};
        }
    }
    // With no match the position is kept, though in Shared mode the records may have been reloaded
    // and recNo clamped.
    return {Status::NotFound, u"No record of %1 matches."_s.arg(d->fileName)};
}

} // namespace vellix::dbf
