// Reading, setting and matching field values of DbfTable.

#include "platform/dbf/DbfTable.h"

#include "platform/dbf/DbfTable_p.h"

namespace vellix::dbf {

namespace {

Outcome typeMismatch(const Field &f, const char *wanted)
{
    return {Status::TypeMismatch,
        QStringLiteral("%1 is not a %2 field.").arg(f.name, QLatin1String(wanted))};
}

Outcome badValue(const Field &f)
{
    return {Status::BadValue, QStringLiteral("The stored value of %1 cannot be read.").arg(f.name)};
}

void report(Outcome *outcome, Outcome o)
{
    if (outcome)
        *outcome = std::move(o);
}

} // namespace

int DbfTablePrivate::fieldIndex(QAnyStringView name) const
{
    const QList<Field> &list = state == DbfTable::State::Closed ? expected : layout.fields;
    for (int i = 0; i < list.size(); ++i) {
        if (QAnyStringView::compare(list[i].name, name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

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

const char *DbfTablePrivate::fieldBytes(
    QAnyStringView name, const Field **field, Outcome *outcome) const
{
    if (state == DbfTable::State::Closed) {
        report(outcome, {Status::NotOpen, QStringLiteral("The table is not open.")});
        return nullptr;
    }
    const int i = fieldIndex(name);
    if (i < 0) {
        report(outcome,
            {Status::UnknownField,
                QStringLiteral("%1 has no field %2.").arg(fileName, name.toString())});
        return nullptr;
    }
    const char *rec = current();
    if (!rec) {
        report(
            outcome, {Status::NoRecord, QStringLiteral("%1 has no current record.").arg(fileName)});
        return nullptr;
    }
    *field = &layout.fields[i];
    report(outcome, {});
    return rec + layout.offsets[i];
}

char *DbfTablePrivate::pendingBytes(QAnyStringView name, int *index, Outcome *outcome)
{
    if (state == DbfTable::State::Closed) {
        *outcome = {Status::NotOpen, QStringLiteral("The table is not open.")};
        return nullptr;
    }
    if (state == DbfTable::State::Browse) {
        *outcome = {Status::NotEditing,
            QStringLiteral("Call edit() or append() on %1 before setting fields.").arg(fileName)};
        return nullptr;
    }
    *index = fieldIndex(name);
    if (*index < 0) {
        *outcome = {Status::UnknownField,
            QStringLiteral("%1 has no field %2.").arg(fileName, name.toString())};
        return nullptr;
    }
    return buffer.data() + layout.offsets[*index];
}

int DbfTable::fieldIndex(QAnyStringView name) const
{
    return d->fieldIndex(name);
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
    const Field *f = nullptr;
    const char *p = d->fieldBytes(field, &f, outcome);
    if (!p)
        return 0;
    if (f->type != FieldType::Numeric) {
        report(outcome, typeMismatch(*f, "numeric"));
        return 0;
    }
    qint64 v = 0;
    if (!detail::readInteger(p, f->width, &v))
        report(outcome, badValue(*f));
    return v;
}

bool DbfTable::asBool(QAnyStringView field, Outcome *outcome) const
{
    const Field *f = nullptr;
    const char *p = d->fieldBytes(field, &f, outcome);
    if (!p)
        return false;
    if (f->type != FieldType::Logical) {
        report(outcome, typeMismatch(*f, "logical"));
        return false;
    }
    return detail::readBool(p);
}

QDate DbfTable::asDate(QAnyStringView field, Outcome *outcome) const
{
    const Field *f = nullptr;
    const char *p = d->fieldBytes(field, &f, outcome);
    if (!p)
        return {};
    if (f->type != FieldType::Date) {
        report(outcome, typeMismatch(*f, "date"));
        return {};
    }
    QDate v;
    if (!detail::readDate(p, &v))
        report(outcome, badValue(*f));
    return v;
}

bool DbfTable::isBlank(QAnyStringView field, Outcome *outcome) const
{
    const Field *f = nullptr;
    const char *p = d->fieldBytes(field, &f, outcome);
    return p ? detail::isBlankField(p, f->width) : true;
}

// ---- setting ----

Outcome DbfTable::setString(QAnyStringView field, const QString &value)
{
    Outcome o;
    int i = -1;
    char *p = d->pendingBytes(field, &i, &o);
    if (!p)
        return o;
    const Field &f = d->layout.fields[i];
    if (f.type != FieldType::Character)
        return typeMismatch(f, "character");
    o = detail::putText(f, value, p);
    if (o.ok())
        d->dirty[i] = true;
    return o;
}

Outcome DbfTable::setInteger(QAnyStringView field, qint64 value)
{
    Outcome o;
    int i = -1;
    char *p = d->pendingBytes(field, &i, &o);
    if (!p)
        return o;
    const Field &f = d->layout.fields[i];
    if (f.type != FieldType::Numeric)
        return typeMismatch(f, "numeric");
    o = detail::putInteger(f, value, p);
    if (o.ok())
        d->dirty[i] = true;
    return o;
}

Outcome DbfTable::setBool(QAnyStringView field, bool value)
{
    Outcome o;
    int i = -1;
    char *p = d->pendingBytes(field, &i, &o);
    if (!p)
        return o;
    const Field &f = d->layout.fields[i];
    if (f.type != FieldType::Logical)
        return typeMismatch(f, "logical");
    detail::putBool(value, p);
    d->dirty[i] = true;
    return {};
}

Outcome DbfTable::setDate(QAnyStringView field, const QDate &value)
{
    Outcome o;
    int i = -1;
    char *p = d->pendingBytes(field, &i, &o);
    if (!p)
        return o;
    const Field &f = d->layout.fields[i];
    if (f.type != FieldType::Date)
        return typeMismatch(f, "date");
    o = detail::putDate(f, value, p);
    if (o.ok())
        d->dirty[i] = true;
    return o;
}

Outcome DbfTable::clear(QAnyStringView field)
{
    Outcome o;
    int i = -1;
    char *p = d->pendingBytes(field, &i, &o);
    if (!p)
        return o;
    detail::putBlank(d->layout.fields[i], p);
    d->dirty[i] = true;
    return {};
}

// ---- locate ----

Outcome DbfTable::locate(const QList<Match> &matches, Qt::CaseSensitivity cs)
{
    if (Outcome o = d->checkBrowsing(); !o.ok())
        return o;
    if (Outcome o = d->refreshIfShared(); !o.ok())
        return o;

    // Resolve the fields and convert the values once, before scanning.
    struct Wanted
    {
        int index = -1;
        QString text;
        qint64 number = 0;
        bool flag = false;
        QDate date;
    };
    QList<Wanted> wanted;
    for (const Match &m : matches) {
        const int i = d->fieldIndex(m.field);
        if (i < 0)
            return {Status::UnknownField,
                QStringLiteral("%1 has no field %2.").arg(d->fileName, m.field)};
        const Field &f = d->layout.fields[i];
        Wanted w;
        w.index = i;
        bool ok = true;
        switch (f.type) {
        case FieldType::Character:
            ok = m.value.canConvert<QString>();
            w.text = m.value.toString();
            break;
        case FieldType::Numeric:
            w.number = m.value.toLongLong(&ok);
            break;
        case FieldType::Logical:
            ok = m.value.canConvert<bool>();
            w.flag = m.value.toBool();
            break;
        case FieldType::Date:
            // A null QDate (or no value) looks for a blank date.
            w.date = m.value.toDate();
            ok = !m.value.isValid() || m.value.metaType() == QMetaType::fromType<QDate>()
                || w.date.isValid();
            break;
        }
        if (!ok)
            return {Status::TypeMismatch,
                QStringLiteral("The value given for %1 does not fit its type.").arg(f.name)};
        wanted.append(w);
    }

    const int len = d->layout.recordLength;
    for (int r = 0; r < d->count; ++r) {
        const char *rec = d->records.constData() + qsizetype(r) * len;
        bool all = true;
        for (const Wanted &w : std::as_const(wanted)) {
            const Field &f = d->layout.fields[w.index];
            const char *p = rec + d->layout.offsets[w.index];
            switch (f.type) {
            case FieldType::Character:
                all = detail::readText(p, f.width).compare(w.text, cs) == 0;
                break;
            case FieldType::Numeric: {
                qint64 v = 0;
                all = detail::readInteger(p, f.width, &v) && v == w.number;
                break;
            }
            case FieldType::Logical:
                all = detail::readBool(p) == w.flag;
                break;
            case FieldType::Date: {
                QDate v;
                all = detail::readDate(p, &v) && v == w.date;
                break;
            }
            }
            if (!all)
                break;
        }
        if (all) {
            d->recNo = r + 1;
            d->bof = d->eof = false;
            return {};
        }
    }
    return {Status::NotFound, QStringLiteral("No record of %1 matches.").arg(d->fileName)};
}

} // namespace vellix::dbf
