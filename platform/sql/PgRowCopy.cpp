#include "platform/sql/PgRowInsert_p.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtEndian>

#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::sql::detail {

namespace {

// How a column's values go in a binary COPY.
enum class Wire { Int2, Int4, Int8, Bool, Bytes, Text, Timestamp, Float8 };

std::optional<Wire> wireOf(const QByteArray &type)
{
    static const std::pair<const char *, Wire> known[] = {{"int2", Wire::Int2},
        {"int4", Wire::Int4}, {"int8", Wire::Int8}, {"bool", Wire::Bool}, {"bytea", Wire::Bytes},
        {"text", Wire::Text}, {"varchar", Wire::Text}, {"bpchar", Wire::Text},
        {"citext", Wire::Text}, {"timestamp", Wire::Timestamp}, {"float8", Wire::Float8}};
    for (const auto &[name, wire] : known) {
        if (type == name)
            return wire;
    }
    return std::nullopt;
}

template<typename T>
void appendBig(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

// One field: its length, then its bytes in the type's binary form.
void appendField(QByteArray &out, Wire wire, const QVariant &value)
{
    if (value.isNull()) {
        appendBig<qint32>(out, -1);
        return;
    }
    switch (wire) {
    case Wire::Int2:
        appendBig<qint32>(out, 2);
        appendBig<qint16>(out, qint16(value.toInt()));
        return;
    case Wire::Int4:
        appendBig<qint32>(out, 4);
        appendBig<qint32>(out, value.toInt());
        return;
    case Wire::Int8:
        appendBig<qint32>(out, 8);
        appendBig<qint64>(out, value.toLongLong());
        return;
    case Wire::Bool:
        appendBig<qint32>(out, 1);
        out.append(char(value.toBool() ? 1 : 0));
        return;
    case Wire::Float8:
        appendBig<qint32>(out, 8);
        appendBig<quint64>(out, std::bit_cast<quint64>(value.toDouble()));
        return;
    case Wire::Timestamp: {
        // Microseconds since 2000-01-01 00:00, the wall-clock time as it stands.
        static const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime local = value.toDateTime();
        const QDateTime wall(local.date(), local.time(), Qt::UTC);
        appendBig<qint32>(out, 8);
        appendBig<qint64>(out, epoch.msecsTo(wall) * 1000);
        return;
    }
    case Wire::Bytes:
    case Wire::Text: {
        const QByteArray bytes
            = wire == Wire::Bytes ? value.toByteArray() : value.toString().toUtf8();
        appendBig<qint32>(out, qint32(bytes.size()));
        out.append(bytes);
        return;
    }
    }
}

struct Target
{
    QString table;
    QStringList columns;
};

// "INSERT INTO t(a,b)\nVALUES(?,?)" followed by anything (the identity's read-back).
std::optional<Target> targetOf(const QString &sql)
{
    static const QRegularExpression insert(
        uR"(^\s*INSERT\s+INTO\s+([A-Za-z_][A-Za-z0-9_.]*)\s*\(([A-Za-z0-9_,\s]+)\)\s*VALUES\s*\(\s*\?(\s*,\s*\?)*\s*\))"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = insert.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    Target target {match.captured(1), {}};
    for (const QString &column : match.captured(2).split(u','))
        target.columns << column.trimmed().toLower();
    if (target.columns.size() != sql.left(match.capturedEnd()).count(u'?'))
        return std::nullopt;
    return target;
}

class Copy : public PgLink
{
public:
    Copy(PGconn *conn, const QString &password)
        : PgLink {libPq(), conn, password}
    { }

    // The wire of each column, in order, and whether the first one draws from a sequence of its
    // own; nothing when a column cannot be copied.
    std::optional<std::pair<std::vector<Wire>, bool>> wires(
        const Target &target, const QStringList &columns, PgColumnTypes &known)
    {
        const QString key = target.table + u'(' + columns.join(u',') + u')';
        auto found = known.find(key);
        if (found == known.end()) {
            // Names checked by targetOf: letters, digits, "_" and ".", nothing to quote. The
            // sequence is asked only of a column that is there, which cannot fail.
            const QByteArray sql
                = u"SELECT t.typname, CASE WHEN c.n = 1 AND a.attname IS NOT NULL THEN "
                  "pg_get_serial_sequence('%1', a.attname) END FROM "
                  "unnest(string_to_array('%2', ',')) WITH ORDINALITY c(name, n) LEFT JOIN "
                  "pg_attribute a ON a.attrelid = '%1'::regclass AND a.attname = c.name AND NOT "
                  "a.attisdropped LEFT JOIN pg_type t ON t.oid = a.atttypid ORDER BY c.n"_s
                      .arg(target.table, columns.join(u','))
                      .toUtf8();
            PGresult *result = m_pq.exec(m_conn, sql.constData());
            PgCopyColumns columnsFound;
            const bool ok = m_pq.resultStatus(result) == PGRES_TUPLES_OK
                && m_pq.ntuples(result) == columns.size();
            for (int row = 0; ok && row < m_pq.ntuples(result); ++row)
                columnsFound.types << QByteArray(m_pq.getvalue(result, row, 0));
            columnsFound.firstHasSequence = ok && !m_pq.getisnull(result, 0, 1);
            m_pq.clear(result);
            if (!ok)
                return std::nullopt;
            found = known.emplace(key, std::move(columnsFound)).first;
        }
        std::vector<Wire> all;
        for (const QByteArray &type : found->second.types) {
            const auto wire = wireOf(type);
            if (!wire)
                return std::nullopt;
            all.push_back(*wire);
        }
        return std::pair {std::move(all), found->second.firstHasSequence};
    }

    // Runs text, which ends in a COPY FROM STDIN: the rows of the statement before it, if
    // any, go to rows. The error of the first statement that failed, if one did; otherwise
    // the COPY is waiting for its data.
    HostError startCopy(const QByteArray &text, QList<qint64> *rows)
    {
        // The driver may leave the end of its last statement's results unread; PQexec would
        // read past it, as this does.
        while (PGresult *left = m_pq.getResult(m_conn)) {
            const ExecStatusType status = m_pq.resultStatus(left);
            m_pq.clear(left);
            if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
                break; // not ours to end: the send below fails and says why
        }
        if (m_pq.sendQuery(m_conn, text.constData()) != 1)
            return pgError(m_conn, nullptr, m_password);
        HostError error;
        while (PGresult *result = m_pq.getResult(m_conn)) {
            const ExecStatusType status = m_pq.resultStatus(result);
            if (status == PGRES_COPY_IN) {
                // libpq answers COPY_IN until the COPY ends.
                m_pq.clear(result);
                if (error.ok())
                    return {};
                m_pq.putCopyEnd(m_conn, "The identities could not be read.");
                continue;
            }
            if (status == PGRES_TUPLES_OK && error.ok()) {
                for (int row = 0; row < m_pq.ntuples(result); ++row) {
                    bool converted = false;
                    *rows << QByteArray(m_pq.getvalue(result, row, 0)).toLongLong(&converted);
                    if (!converted)
                        error = HostError {HostErrorKind::Statement,
                            u"The host did not reserve the rows' identities."_s};
                }
            } else if (error.ok()) {
                error = pgError(m_conn, result, m_password);
            }
            m_pq.clear(result);
        }
        return error.ok() ? pgError(m_conn, nullptr, m_password) : error;
    }

    bool put(const QByteArray &bytes)
    {
        return m_pq.putCopyData(m_conn, bytes.constData(), int(bytes.size())) == 1;
    }

    // Ends the COPY (refused with why when not empty) and reads its outcome.
    HostError end(const QByteArray &why)
    {
        HostError error;
        if (m_pq.putCopyEnd(m_conn, why.isEmpty() ? nullptr : why.constData()) != 1)
            error = pgError(m_conn, nullptr, m_password);
        while (PGresult *result = m_pq.getResult(m_conn)) {
            if (error.ok() && m_pq.resultStatus(result) != PGRES_COMMAND_OK)
                error = pgError(m_conn, result, m_password);
            m_pq.clear(result);
        }
        return error;
    }
};

} // namespace

std::optional<HostResult<QList<qint64>>> pgCopyRows(PGconn *conn, const QString &sql,
    const QString &idColumn, int rowCount, const HostRowSource &source, const BeforeRow &beforeRow,
    const QString &password, PgColumnTypes &types)
{
    using Answer = HostResult<QList<qint64>>;
    const auto target = targetOf(sql);
    if (!conn || !libPq().hasCopy() || !target || rowCount < 0)
        return std::nullopt;
    Copy copy(conn, password);
    // Without an identity column the table's own default numbers the rows, and nothing is
    // reserved or read back.
    const QString id = idColumn.toLower();
    const QStringList columns = id.isEmpty() ? target->columns : QStringList {id} + target->columns;
    const auto wires = copy.wires(*target, columns, types);
    if (!wires
        || (!id.isEmpty()
            && ((wires->first[0] != Wire::Int4 && wires->first[0] != Wire::Int8)
                || !wires->second)))
        return std::nullopt; // an identity column without a sequence of its own, too
    const std::size_t firstValue = id.isEmpty() ? 0 : 1;

    // The identities, in the order the sequence hands them out, are reserved in the same round
    // trip that starts the COPY.
    QByteArray start
        = u"COPY %1 (%2) FROM STDIN (FORMAT binary)"_s.arg(target->table, columns.join(u','))
              .toUtf8();
    if (!id.isEmpty())
        start.prepend(u"SELECT nextval(pg_get_serial_sequence('%1', '%2')) FROM "
                      "generate_series(1, %3) n ORDER BY n; "_s.arg(target->table, id)
                          .arg(rowCount)
                          .toUtf8());
    QList<qint64> ids;
    ids.reserve(id.isEmpty() ? 0 : rowCount);
    if (const HostError notStarted = copy.startCopy(start, &ids); !notStarted.ok())
        return Answer::failure(notStarted);
    if (!id.isEmpty() && ids.size() != rowCount) {
        const QString why = u"The host did not reserve the rows' identities."_s;
        (void)copy.end(why.toUtf8());
        return Answer::failure(HostError {HostErrorKind::Statement, why});
    }

    // Signature, flags and header extension length.
    QByteArray buffer("PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0", 19);
    HostError error;
    for (int row = 0; error.ok(); ++row) {
        HostResult<std::optional<QVariantList>> next = source();
        if (!next.ok()) {
            error = next.error;
        } else if (!next.value) {
            if (row != rowCount)
                error = HostError {
                    HostErrorKind::Statement, u"Fewer rows came than were announced."_s};
            break;
        } else if (row == rowCount || next.value->size() != target->columns.size()) {
            error = HostError {HostErrorKind::Statement, u"A row does not fit the insert."_s};
        } else if (error = beforeRow(); error.ok()) {
            appendBig<qint16>(buffer, qint16(columns.size()));
            if (firstValue == 1)
                appendField(buffer, wires->first[0], ids[row]);
            for (qsizetype i = 0; i < next.value->size(); ++i)
                appendField(buffer, wires->first[size_t(i) + firstValue], next.value->at(i));
            // Rows go on in pieces of about a network buffer; libpq passes large ones through.
            if (buffer.size() >= 64 * 1024) {
                if (!copy.put(buffer))
                    error = pgError(conn, nullptr, password);
                buffer.clear();
            }
        }
    }
    if (!error.ok()) {
        // The server drops what came of the COPY; the first failure is the one to tell.
        (void)copy.end(error.text.toUtf8().left(200));
        return Answer::failure(error);
    }
    appendBig<qint16>(buffer, -1);
    if (!copy.put(buffer))
        error = pgError(conn, nullptr, password);
    const HostError ended = copy.end({});
    if (!error.ok() || !ended.ok())
        return Answer::failure(error.ok() ? ended : error);
    return Answer::success(std::move(ids));
}

} // namespace vellix::sql::detail
