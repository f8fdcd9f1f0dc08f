// vellix-tables: creates, dumps and edits the enciphered local settings tables.

#include "data/SettingsTables.h"

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <optional>

using namespace vellix;

namespace {

constexpr int Refused = 1;
constexpr int BadUsage = 2;

const char Usage[] = "usage: vellix-tables create DIR\n"
                     "       vellix-tables set DIR TABLE FIELD VALUE [--row N] [--append]\n"
                     "       vellix-tables dump DIR TABLE\n"
                     "TABLE is Config3, ExtraUsers, dbaccess or LocalDb, with or without .DBF.\n";

int fail(const QString &message, int code = Refused)
{
    std::fprintf(stderr, "vellix-tables: %s\n", message.toUtf8().constData());
    return code;
}

int usage(const QString &message)
{
    fail(message, BadUsage);
    std::fputs(Usage, stderr);
    return BadUsage;
}

QString unknownTable(const QString &name)
{
    return QStringLiteral("unknown table %1 (the tables are Config3.DBF, ExtraUsers.DBF, "
                          "dbaccess.DBF and LocalDb.DBF)")
        .arg(name);
}

std::optional<bool> parseLogical(const QString &v)
{
    static const QStringList yes {
        QStringLiteral("t"), QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("y")};
    static const QStringList no {
        QStringLiteral("f"), QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("n")};
    const QString l = v.trimmed().toLower();
    if (yes.contains(l))
        return true;
    if (no.contains(l))
        return false;
    return std::nullopt;
}

std::optional<QDate> parseDate(const QString &v)
{
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("M/d/yyyy")}) {
        const QDate d = QDate::fromString(v.trimmed(), format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Sets one field of the pending record from command-line text, as the field's type reads it.
dbf::Outcome setFromText(dbf::DbfTable &table, const dbf::Field &field, const QString &value)
{
    using dbf::FieldType;
    if (field.type != FieldType::Character && value.trimmed().isEmpty())
        return table.clear(field.name);
    switch (field.type) {
    case FieldType::Character:
        return table.setString(field.name, value);
    case FieldType::Numeric: {
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok);
        if (!ok)
            return {dbf::Status::BadValue,
                QStringLiteral("%1 takes a whole number, not \"%2\"").arg(field.name, value)};
        return table.setInteger(field.name, n);
    }
    case FieldType::Logical:
        if (const auto b = parseLogical(value))
            return table.setBool(field.name, *b);
        return {dbf::Status::BadValue,
            QStringLiteral("%1 takes T, F, true, false, 1, 0, Y or N, not \"%2\"")
                .arg(field.name, value)};
    case FieldType::Date:
        if (const auto d = parseDate(value))
            return table.setDate(field.name, *d);
        return {dbf::Status::BadValue,
            QStringLiteral("%1 takes a date as yyyy-mm-dd or mm/dd/yyyy, not \"%2\"")
                .arg(field.name, value)};
    }
    return {dbf::Status::BadValue, QStringLiteral("unsupported field type")};
}

QString displayValue(const dbf::DbfTable &table, const dbf::Field &field)
{
    switch (field.type) {
    case dbf::FieldType::Character:
        return table.asString(field.name);
    case dbf::FieldType::Numeric:
        return table.isBlank(field.name) ? QString() : QString::number(table.asInteger(field.name));
    case dbf::FieldType::Logical:
        return table.asBool(field.name) ? QStringLiteral("T") : QStringLiteral("F");
    case dbf::FieldType::Date:
        return table.asDate(field.name).toString(QStringLiteral("MM/dd/yyyy"));
    }
    return {};
}

int create(const QString &dir)
{
    if (!QDir(dir).exists())
        return fail(QStringLiteral("no folder %1").arg(dir));
    const dbf::Outcome o = createSettingsTables(dir);
    return o.ok() ? 0 : fail(o.message);
}

int dump(const QString &dir, const QString &tableName)
{
    SettingsTables tables;
    tables.pointAt(dir);
    SettingsTable *table = tables.find(tableName);
    if (!table)
        return fail(unknownTable(tableName));
    if (const dbf::OpenOutcome o = table->open(); !o.ok())
        return fail(o.message);
    QByteArray out;
    const QList<dbf::Field> fields = table->fields();
    for (int r = 1; r <= table->recordCount(); ++r) {
        if (const dbf::Outcome o = table->goTo(r); !o.ok())
            return fail(o.message);
        if (r > 1)
            out += '\n';
        for (const dbf::Field &f : fields)
            out += (f.name + u'=' + displayValue(*table, f) + u'\n').toUtf8();
    }
    table->close();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : Refused;
}

int set(const QStringList &args, std::optional<int> row, bool append)
{
    const QString &dir = args[0], &tableName = args[1], &fieldName = args[2], &value = args[3];
    SettingsTables tables;
    tables.pointAt(dir);
    SettingsTable *table = tables.find(tableName);
    if (!table)
        return fail(unknownTable(tableName));
    const int index = table->fieldIndex(fieldName);
    if (index < 0)
        return fail(QStringLiteral("%1 has no field %2").arg(table->fileName(), fieldName));
    const dbf::Field field = table->fields().at(index);

    if (const dbf::OpenOutcome o = table->open(); !o.ok())
        return fail(o.message);
    dbf::Outcome o;
    if (append) {
        o = table->append();
    } else {
        o = table->goTo(row.value_or(1));
        if (o.ok())
            o = table->edit();
    }
    if (o.ok())
        o = setFromText(*table, field, value);
    if (o.ok())
        o = table->post();
    table->close();
    return o.ok() ? 0 : fail(o.message);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList positional;
    std::optional<int> row;
    bool append = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--append")) {
            append = true;
        } else if (a == QLatin1String("--row")) {
            bool ok = false;
            if (i + 1 < argc)
                row = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || *row < 1)
                return usage(QStringLiteral("--row takes a record number from 1"));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(Usage, stdout);
            return 0;
        } else {
            positional.append(a);
        }
    }
    if (positional.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString command = positional.takeFirst();
    if ((row || append) && command != QLatin1String("set"))
        return usage(QStringLiteral("--row and --append belong to set"));

    if (command == QLatin1String("create") && positional.size() == 1)
        return create(positional[0]);
    if (command == QLatin1String("dump") && positional.size() == 2)
        return dump(positional[0], positional[1]);
    if (command == QLatin1String("set") && positional.size() == 4) {
        if (row && append)
            return usage(QStringLiteral("--row and --append cannot be used together"));
        return set(positional, row, append);
    }
    return usage(QStringLiteral("bad command or wrong number of arguments"));
}
