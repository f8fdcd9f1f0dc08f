#include "platform/sql/PgRowInsert_p.h"

#include "platform/sql/HostError_p.h"

#include <QDateTime>
#include <QSqlError>

#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::sql::detail {

namespace {

// Enough rows in flight to keep the server busy while the next archive is handed over; their
// answers (a few dozen bytes each) never fill a socket buffer, so blocking writes are safe.
constexpr int kWindow = 64;

// "?" placeholders as PostgreSQL's "$1", "$2", ...; quoted text and comments are left alone.
QString numbered(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

// One row's values as libpq takes them: blobs in binary, everything else as text.
struct Encoded
{
    std::vector<QByteArray> storage;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit Encoded(const QVariantList &row)
    {
        storage.reserve(row.size());
        for (const QVariant &value : row) {
            if (value.isNull()) {
                storage.emplace_back();
                values.push_back(nullptr);
                lengths.push_back(0);
                formats.push_back(0);
                continue;
            }
            const int type = value.metaType().id();
            int format = 0;
            if (type == QMetaType::QByteArray) {
                storage.push_back(value.toByteArray());
                format = 1;
            } else if (type == QMetaType::Bool) {
                storage.push_back(value.toBool() ? "t" : "f");
            } else if (type == QMetaType::QDateTime) {
                storage.push_back(value.toDateTime().toString(Qt::ISODateWithMs).toUtf8());
            } else {
                storage.push_back(value.toString().toUtf8());
            }
            values.push_back(storage.back().constData());
            lengths.push_back(int(storage.back().size()));
            formats.push_back(format);
        }
    }
};

class Pipeline : public PgLink
{
public:
    Pipeline(PGconn *conn, const QString &password)
        : PgLink {libPq(), conn, password}
    { }

    HostError serverError(const PGresult *result) const
    {
        return pgError(m_conn, result, m_password);
    }

    // The one result of the oldest row and the end of its results.
    HostResult<qint64> takeAnswer()
    {
        PGresult *result = m_pq.getResult(m_conn);
        HostResult<qint64> answer = read(result);
        m_pq.clear(result);
        if (PGresult *end = m_pq.getResult(m_conn))
            m_pq.clear(end); // a null ends each row's results; anything else is not ours
        return answer;
    }

    HostResult<qint64> read(const PGresult *result) const
    {
        if (!result || m_pq.resultStatus(result) != PGRES_TUPLES_OK)
            return HostResult<qint64>::failure(serverError(result));
        bool converted = false;
        qint64 id = 0;
        if (m_pq.ntuples(result) == 1 && !m_pq.getisnull(result, 0, 0))
            id = QByteArray(m_pq.getvalue(result, 0, 0)).toLongLong(&converted);
        if (!converted)
            return HostResult<qint64>::failure(HostError {
                HostErrorKind::Statement, u"The host did not return the new row's identity."_s});
        return HostResult<qint64>::success(id);
    }

    // Ends the pipeline: a sync, every answer up to it read (the first failure kept), out of
    // pipeline mode again.
    HostError finish(int unanswered, QList<qint64> *ids)
    {
        HostError first;
        if (!m_pq.pipelineSync(m_conn)) {
            m_pq.exitPipelineMode(m_conn);
            return serverError(nullptr);
        }
        for (int i = 0; i < unanswered && first.ok(); ++i) {
            HostResult<qint64> answer = takeAnswer();
            if (!answer.ok())
                first = answer.error;
            else
                ids->append(answer.value);
        }
        // Whatever is left (answers after a failure, then the sync's own result).
        while (m_pq.status(m_conn) == CONNECTION_OK) {
            PGresult *result = m_pq.getResult(m_conn);
            if (!result)
                continue;
            const ExecStatusType status = m_pq.resultStatus(result);
            m_pq.clear(result);
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
        m_pq.exitPipelineMode(m_conn);
        return first;
    }
};

} // namespace

HostError pgError(PGconn *conn, const PGresult *result, const QString &password)
{
    const LibPq &pq = libPq();
    const char *state = result ? pq.resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // The primary message alone: the full text repeats the severity and adds the row.
    const char *primary = result ? pq.resultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString text = QString::fromUtf8(primary ? primary
            : result                               ? pq.resultErrorMessage(result)
                                                   : pq.errorMessage(conn));
    const QSqlError error(QString(), text,
        pq.status(conn) == CONNECTION_OK ? QSqlError::StatementError : QSqlError::ConnectionError,
        QString::fromLatin1(state ? state : ""));
    return classifySqlError(HostKind::PostgreSql, ErrorStage::Statement, error, password);
}

HostResult<QList<qint64>> pgInsertRows(PGconn *conn, const QString &sql,
    const HostRowSource &source, const BeforeRow &beforeRow, const QString &password)
{
    using Answer = HostResult<QList<qint64>>;
    const LibPq &pq = libPq();
    if (!conn || !pq.hasPipeline())
        return Answer::failure(HostError {HostErrorKind::Driver,
            u"The PostgreSQL client library offers no pipeline (libpq 14 or later)."_s});
    Pipeline pipeline(conn, password);

    // The unnamed statement: nothing else is parsed on the connection until the pipeline ends,
    // and nothing is left to deallocate, even in a transaction that failed.
    const char *name = "";
    PGresult *prepared = pq.prepare(conn, name, numbered(sql).toUtf8().constData(), 0, nullptr);
    const bool ready = pq.resultStatus(prepared) == PGRES_COMMAND_OK;
    const HostError prepareError = ready ? HostError {} : pipeline.serverError(prepared);
    pq.clear(prepared);
    if (!ready)
        return Answer::failure(prepareError);

    QList<qint64> ids;
    HostError error;
    int unanswered = 0;
    pq.enterPipelineMode(conn);
    for (;;) {
        HostResult<std::optional<QVariantList>> row = source();
        if (!row.ok()) {
            error = row.error;
            break;
        }
        if (!row.value)
            break;
        if (error = beforeRow(); !error.ok())
            break;
        const Encoded encoded(*row.value);
        if (!pq.sendQueryPrepared(conn, name, int(encoded.values.size()), encoded.values.data(),
                encoded.lengths.data(), encoded.formats.data(), 0)
            || !pq.sendFlushRequest(conn) || pq.flush(conn) != 0) {
            error = pipeline.serverError(nullptr);
            break;
        }
        if (++unanswered > kWindow) {
            HostResult<qint64> answer = pipeline.takeAnswer();
            --unanswered;
            if (!answer.ok()) {
                error = answer.error;
                break;
            }
            ids.append(answer.value);
        }
    }
    const HostError ended = pipeline.finish(error.ok() ? unanswered : 0, &ids);
    if (error.ok())
        error = ended;
    if (!error.ok())
        return Answer::failure(error);
    return Answer::success(std::move(ids));
}

} // namespace vellix::sql::detail
