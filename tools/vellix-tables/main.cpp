// vellix-tables: creates, lists, dumps and edits the enciphered local settings tables.

#include "data/SettingsTables.h"

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <optional>

using namespace vellix;
using namespace Qt::StringLiterals;

namespace {

// Exit codes: 1 when a command is refused or its output cannot be flushed, 2 when the command line
// is wrong; 0 is success.
constexpr int Refused = 1;
constexpr int BadUsage = 2;

// Printed on stdout for --help and -h, and on stderr after the error message for every usage
// mistake.
const char Usage[]
    = "usage: vellix-tables COMMAND ...\n"
      "  create DIR                          make the four tables in DIR (Config3.DBF with its\n"
      "                                      one row, the others empty)\n"
      "      vellix-tables create /opt/vellix\n"
      "  fields TABLE                        list the table's fields with type and width\n"
      "      vellix-tables fields ExtraUsers\n"
      "  dump DIR TABLE                      print every row as FIELD=value lines\n"
      "      vellix-tables dump /opt/vellix Config3\n"
      "  set DIR TABLE FIELD=VALUE... [--row N | --append]\n"
      "                                      change fields of one row, or of a new row with\n"
      "                                      --append; a table of more rows than one needs --row\n"
      "      vellix-tables set /opt/vellix Config3 CONFIG1=dbhost CONFIG2=secret\n"
      "      vellix-tables set /opt/vellix LocalDb --append DBNAME=Main DBFOLDER=Databases/Main\n"
      "      vellix-tables set /opt/vellix ExtraUsers --row 2 DELETEDATE=2024-12-31\n"
      "  delete DIR TABLE --row N            mark row N deleted (the program skips it)\n"
      "      vellix-tables delete /opt/vellix ExtraUsers --row 2\n"
      "TABLE is Config3, ExtraUsers, dbaccess or LocalDb, with or without .DBF.\n"
      "VALUE: character fields take Latin-1 text up to the field's width; numeric fields a whole\n"
      "number; logical fields T or F (true/false, 1/0, Y/N); date fields yyyy-mm-dd or\n"
      "mm/dd/yyyy. An empty VALUE blanks the field.\n";

int fail(const QString &message, int code = Refused)
{
    std::fprintf(stderr, "vellix-tables: %s\n", message.toUtf8().constData());
    return code;
}

// Prints the message and then the whole usage text, and always returns BadUsage.
int usage(const QString &message)
{
    fail(message, BadUsage);
    std::fputs(Usage, stderr);
    return BadUsage;
}

QString unknownTable(const QString &name)
{
    return u"unknown table %1 (the tables are Config3.DBF, ExtraUsers.DBF, "
           "dbaccess.DBF and LocalDb.DBF)"_s.arg(name);
}

// ---- values from the command line ----

std::optional<QVariant> parseText(const QString &v)
{
    // Character values are taken as given, untrimmed, so leading and trailing spaces stay part of
    // the value.
    return v;
}

std::optional<QVariant> parseNumber(const QString &v)
{
    bool ok = false;
    // The value is trimmed, so " 42 " gives 42, while "4.5" or "12abc" is refused.
    const qint64 n = v.trimmed().toLongLong(&ok);
    return ok ? std::optional<QVariant>(n) : std::nullopt;
}

std::optional<QVariant> parseLogical(const QString &v)
{
    static const QStringList yes {u"t"_s, u"true"_s, u"1"_s, u"y"_s};
    static const QStringList no {u"f"_s, u"false"_s, u"0"_s, u"n"_s};
    // Matching happens after trimming and lower-casing, so "Y" and "TRUE" are accepted but "Yes"
    // is refused.
    const QString l = v.trimmed().toLower();
    if (yes.contains(l))
        return true;
    if (no.contains(l))
        return false;
    return std::nullopt;
}

std::optional<QVariant> parseDate(const QString &v)
{
    // The first format that gives a valid date wins; one-digit parts are accepted, so "2024-1-5"
    // and "1/5/2024" give the same date.
    for (const QString &format : {u"yyyy-M-d"_s, u"M/d/yyyy"_s}) {
        const QDate d = QDate::fromString(v.trimmed(), format);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// How the tool reads a value for each field type, and the rule an error names; in FieldType
// order.
struct TextRule
{
    const char *type;
    const char *takes;
    std::optional<QVariant> (*parse)(const QString &);
};
// ruleOf indexes this array by the FieldType value, so the four entries must stay in the
// enumeration's order.
constexpr TextRule TextRules[] = {
    {"character", "text", parseText},
    {"numeric", "a whole number", parseNumber},
    {"logical", "T, F, true, false, 1, 0, Y or N", parseLogical},
    {"date", "a date as yyyy-mm-dd or mm/dd/yyyy", parseDate},
};

const TextRule &ruleOf(const dbf::Field &field)
{
    return TextRules[int(field.type)];
}

struct Change
{
    QString field;
    QVariant value; // invalid: blank the field
};

// "FIELD=VALUE" pairs checked against the table's fields, before anything is opened.
std::optional<QList<Change>> parseChanges(
    const SettingsTable &table, const QStringList &pairs, QString *error)
{
    QList<Change> changes;
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(u'=');
        // eq is -1 when there is no equals sign and 0 for "=VALUE"; both are refused.
        if (eq <= 0) {
            *error = u"\"%1\" is not FIELD=VALUE"_s.arg(pair);
            return std::nullopt;
        }
        // Names are trimmed and upper-cased before lookup, so "dbname=Main" sets DBNAME; only the
        // name is trimmed, and the value keeps its spaces.
        const QString name = pair.left(eq).trimmed().toUpper();
        const QString text = pair.mid(eq + 1);
        const int index = table.fieldIndex(name);
        if (index < 0) {
            *error = u"%1 has no field %2 (vellix-tables fields %1 lists them)"_s.arg(
                table.fileName(), name);
            return std::nullopt;
        }
        // The duplicate check compares upper-cased names, so "a=1 A=2" is refused as a field given
        // twice.
        for (const Change &c : std::as_const(changes)) {
            if (c.field == name) {
                *error = u"%1 is given twice"_s.arg(name);
                return std::nullopt;
            }
        }
        const dbf::Field field = table.fields().at(index);
        Change change {name, {}};
        // A blank value leaves change.value invalid, which blanks the field. Character fields are
        // the exception: they are always parsed, so an empty VALUE there is set as empty text.
        if (!text.trimmed().isEmpty() || field.type == dbf::FieldType::Character) {
            const std::optional<QVariant> value = ruleOf(field).parse(text);
            if (!value) {
                *error = u"%1 takes %2, not \"%3\""_s.arg(
                    name, QLatin1String(ruleOf(field).takes), text);
                return std::nullopt;
            }
            change.value = *value;
        }
        changes.append(change);
    }
    return changes;
}

QString displayValue(const dbf::DbfTable &table, const dbf::Field &field)
{
    // Logical fields skip the blank check and always print T or F; other blank fields print
    // nothing after the equals sign.
    if (field.type != dbf::FieldType::Logical && table.isBlank(field.name))
        return {};
    const QVariant v = table.value(field.name);
    switch (field.type) {
    case dbf::FieldType::Logical:
        return v.toBool() ? u"T"_s : u"F"_s;
    case dbf::FieldType::Date:
        return v.toDate().toString(u"MM/dd/yyyy"_s);
    default:
        return v.toString();
    }
}

// ---- commands ----

struct Args
{
    // Every argument that is not an option, with the command removed by main: DIR, TABLE and the
    // FIELD=VALUE pairs.
    QStringList positional;
    std::optional<int> row;
    bool append = false;
};

int create(const QString &dir)
{
    // The folder must already exist; no tables are made in a missing one.
    if (!QDir(dir).exists())
        return fail(u"no folder %1"_s.arg(dir));
    const dbf::Outcome o = createSettingsTables(dir);
    return o.ok() ? 0 : fail(o.message);
}

int fields(const QString &tableName)
{
    // The field lists come from SettingsTables itself; no folder is pointed at and no table is
    // opened here.
    SettingsTables tables;
    const SettingsTable *table = tables.find(tableName);
    if (!table)
        return fail(unknownTable(tableName));
    QByteArray out;
    for (const dbf::Field &f : table->fields()) {
        // The name is padded to 10 characters and the type to 9, both left-aligned, so the output
        // lines up in columns.
        out += u"%1 %2 %3\n"_s.arg(f.name, -10)
                   .arg(QLatin1String(ruleOf(f).type), -9)
                   .arg(f.width)
                   .toUtf8();
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : Refused;
}

// The table DIR TABLE names, pointed at DIR; null when there is no such table.
SettingsTable *namedTable(SettingsTables &tables, const Args &args)
{
    // Callers get here only with at least two positional arguments, which run checks; the folder
    // is set before the lookup.
    tables.pointAt(args.positional[0]);
    return tables.find(args.positional[1]);
}

int dump(const Args &args)
{
    SettingsTables tables;
    SettingsTable *table = namedTable(tables, args);
    if (!table)
        return fail(unknownTable(args.positional[1]));
    if (const dbf::OpenOutcome o = table->open(); !o.ok())
        return fail(o.message);
    // Output is collected and written only after every row has been read, so a failing row leaves
    // stdout empty.
    QByteArray out;
    for (int r = 1; r <= table->recordCount(); ++r) {
        if (const dbf::Outcome o = table->goTo(r); !o.ok())
            return fail(o.message);
        // Rows are numbered from 1 and separated by a blank line; deleted rows are still printed,
        // marked "(deleted)".
        out += (r > 1 ? "\n# row " : "# row ") + QByteArray::number(r)
            + (table->isDeleted() ? " (deleted)\n" : "\n");
        for (const dbf::Field &f : table->fields())
            out += (f.name + u'=' + displayValue(*table, f) + u'\n').toUtf8();
    }
    table->close();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : Refused;
}

// Moves to the row a set or delete names; without --row only a table of one row has one.
dbf::Outcome goToRow(SettingsTable &table, std::optional<int> row)
{
    const QString name = table.fileName();
    const int count = table.recordCount();
    // The checks run in order: without --row, a table with no rows needs --append and one with
    // several needs --row; then the row must exist and not be deleted. For example, --row 5 on a
    // table of 3 rows gives "has no row 5 (it has 3)".
    if (!row && count == 0)
        return {dbf::Status::NoRecord, u"%1 has no rows; add one with --append"_s.arg(name)};
    if (!row && count > 1)
        return {dbf::Status::InvalidArgument,
            u"%1 has %2 rows; say which one with --row N"_s.arg(name).arg(count)};
    const int n = row.value_or(1);
    if (n > count)
        return {
            dbf::Status::NoRecord, u"%1 has no row %2 (it has %3)"_s.arg(name).arg(n).arg(count)};
    dbf::Outcome o = table.goTo(n);
    if (o.ok() && table.isDeleted())
        o = {dbf::Status::NoRecord, u"row %1 of %2 is deleted"_s.arg(n).arg(name)};
    return o;
}

dbf::Outcome applyChanges(SettingsTable &table, const QList<Change> &changes, const Args &args)
{
    dbf::Outcome o;
    // Append starts a new row; otherwise the chosen row is opened for editing. Each later step
    // runs only while every earlier step has succeeded.
    if (args.append) {
        o = table.append();
    } else {
        o = goToRow(table, args.row);
        if (o.ok())
            o = table.edit();
    }
    for (const Change &c : changes) {
        if (o.ok())
            o = table.setValue(c.field, c.value);
    }
    // Nothing is kept unless every change was set and posted; any failure cancels the pending row
    // or edit.
    if (o.ok())
        o = table.post();
    if (!o.ok())
        table.cancel();
    return o;
}

// The settings table has exactly one row, which the program reads as the installation's settings.
bool keepsOneRow(const SettingsTable &table)
{
    return table.fileName() == ConfigTable::FileName;
}

int setRow(const Args &args)
{
    SettingsTables tables;
    SettingsTable *table = namedTable(tables, args);
    if (!table)
        return fail(unknownTable(args.positional[1]));
    // Refused before anything is opened, because the table keepsOneRow names must keep its single
    // row.
    if (args.append && keepsOneRow(*table))
        return fail(u"%1 keeps exactly one row; --append is refused"_s.arg(table->fileName()));
    QString error;
    // Pairs are checked against the table's field list before the file is opened, so a bad pair
    // leaves the table untouched.
    const auto changes = parseChanges(*table, args.positional.mid(2), &error);
    if (!changes)
        return fail(error);
    if (const dbf::OpenOutcome o = table->open(); !o.ok())
        return fail(o.message);
    const dbf::Outcome o = applyChanges(*table, *changes, args);
    // The table is closed whether or not the changes were kept.
    table->close();
    return o.ok() ? 0 : fail(o.message);
}

int deleteRow(const Args &args)
{
    SettingsTables tables;
    SettingsTable *table = namedTable(tables, args);
    if (!table)
        return fail(unknownTable(args.positional[1]));
    // Deleting only marks the row; the one-row settings table is refused outright.
    if (keepsOneRow(*table))
        return fail(u"%1 keeps exactly one row; it cannot be deleted"_s.arg(table->fileName()));
    if (const dbf::OpenOutcome o = table->open(); !o.ok())
        return fail(o.message);
    dbf::Outcome o = goToRow(*table, args.row);
    if (o.ok())
        o = table->markDeleted();
    table->close();
    return o.ok() ? 0 : fail(o.message);
}

// Options may stand anywhere; a usage error is returned as its message.
std::optional<Args> parseArgs(int argc, char **argv, QString *error)
{
    Args args;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Options may come anywhere, so "set --row 2 DIR TABLE A=1" and "set DIR TABLE A=1 --row
        // 2" mean the same.
        if (a == u"--append") {
            args.append = true;
        } else if (a == u"--row") {
            bool ok = false;
            // --row takes the next argument; a missing, non-numeric or below-1 number is a usage
            // error, and when --row is repeated the last one counts.
            if (i + 1 < argc)
                args.row = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || *args.row < 1) {
                *error = u"--row takes a row number from 1"_s;
                return std::nullopt;
            }
        } else {
            args.positional.append(a);
        }
    }
    return args;
}

int run(const QString &command, const Args &args)
{
    const qsizetype n = args.positional.size();
    const bool set = command == u"set", del = command == u"delete";
    // Option checks come before the command is matched, so "dump DIR T --row 2" gets a usage error
    // rather than a dump.
    if ((args.row && !set && !del) || (args.append && !set))
        return usage(u"--row belongs to set and delete, --append to set"_s);
    if (args.row && args.append)
        return usage(u"--row and --append cannot be used together"_s);
    if (command == u"create" && n == 1)
        return create(args.positional[0]);
    if (command == u"fields" && n == 1)
        return fields(args.positional[0]);
    if (command == u"dump" && n == 2)
        return dump(args);
    if (set && n >= 3)
        return setRow(args);
    // delete always needs --row, even on a one-row table, while set can do without it there.
    if (del && n == 2)
        return args.row ? deleteRow(args) : usage(u"delete needs --row N"_s);
    return usage(u"bad command or wrong number of arguments"_s);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // --help or -h anywhere wins over every other argument, even a malformed one, and prints
        // to stdout with exit code 0.
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    QString error;
    std::optional<Args> args = parseArgs(argc, argv, &error);
    if (!args)
        return usage(error);
    if (args->positional.isEmpty())
        return usage(u"no command given"_s);
    // The command is taken off so that positional holds only its arguments.
    const QString command = args->positional.takeFirst();
    return run(command, *args);
}
