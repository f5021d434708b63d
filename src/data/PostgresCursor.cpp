/*
 * Reads a PostgreSQL select through a held server cursor, one batch at a time. The constructor
 * binds the ":Name" values to numbered places. It sends everything in one pipeline, then reads
 * each part's answers up to its sync and keeps the first fetch's columns and rows. next walks
 * m_batch and calls fetch for the following batch until a fetch comes back short or empty. The
 * destructor only queues the cursor's name in a process-wide table keyed by connection name, and
 * the next cursor built on that connection sends the CLOSE.
 */
#include "PostgresCursor.h"

#include "Connection.h"
#include "DbError.h"
#include "PostgresValues.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlField>
#include <libpq-fe.h>
#include <vector>

namespace data {

namespace {

// Numbers every cursor of the process in turn (frcursor_1, frcursor_2, …), across all connections,
// so names never repeat within a session.
int &cursorCount()
{
    static int count = 0;
    return count;
}

// Cursors no longer read, by connection: closed on the server with the
// next exchange that declares one, or with the connection.
QHash<QString, QStringList> &cursorsToClose()
{
    static QHash<QString, QStringList> byConnection;
    return byConnection;
}

// A parameter value as the server reads it in text form; empty for NULL.
QByteArray serverText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits let the server read back exactly the double that was sent.
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

// The engine's client connection behind the driver's connection of that name.
PGconn *clientOf(const QString &qtName, const QString &sql)
{
    // The connection is looked up by name without opening it, so a closed one throws DbError
    // instead of reconnecting.
    QSqlDatabase db = QSqlDatabase::database(qtName, false);
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DbError(QStringLiteral("The connection is not a PostgreSQL connection"), sql);
    return *static_cast<PGconn *const *>(handle.constData());
}

// The rows of a fetch, values as the driver would give them.
QVector<QVector<QVariant>> rowsOf(PGresult *result)
{
    const int columns = PQnfields(result);
    const int count = PQntuples(result);
    QVector<QVector<QVariant>> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVector<QVariant> row(columns);
        // NULLs become a null of the type the driver would give that column, so callers see the
        // same types as through the driver.
        for (int i = 0; i < columns; ++i)
            row[i] = PQgetisnull(result, r, i)
                         ? nullOfServerType(PQftype(result, i))
                         : fromServerText(PQgetvalue(result, r, i), PQgetlength(result, r, i), PQftype(result, i));
        rows.append(std::move(row));
    }
    return rows;
}

QSqlRecord recordOf(PGresult *result)
{
    QSqlRecord record;
    for (int i = 0; i < PQnfields(result); ++i)
        record.append(
            QSqlField(QString::fromUtf8(PQfname(result, i)), nullOfServerType(PQftype(result, i)).metaType()));
    return record;
}

QString errorOf(PGconn *pg, PGresult *result)
{
    const QString why = QString::fromUtf8(result ? PQresultErrorMessage(result) : "").trimmed();
    // The result's own message when it has one, else the connection's, as after a lost connection
    // where the result may be null.
    return why.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)) : why;
}

} // namespace

PostgresCursor::PostgresCursor(Connection &c, const QString &sql, const Params &params, int batchRows)
    : m_qtName(c.qtConnectionName()), m_name(QStringLiteral("frcursor_%1").arg(++cursorCount())),
      m_batchRows(qMax(1, batchRows))
{
    QStringList names;
    const QString numbered = toNumbered(sql, &names);
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    // Reserved up front so the vector never reallocates while values holds pointers into its
    // elements.
    texts.reserve(names.size());
    for (const QString &name : names) {
        if (!params.contains(name))
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(name), sql);
        // A name without a value throws before anything reaches the server.
        const QVariant v = c.dialect().toEngine(withoutNul(params.value(name)));
        texts.push_back(v.isNull() ? QByteArray() : serverText(v));
        values.push_back(v.isNull() ? nullptr : texts.back().constData());
    }
    PGconn *pg = clientOf(m_qtName, sql);

    // Sent together, answered together: the close of the cursors no longer
    // read (apart: one already gone with a lost session must not stop the
    // rest), then the transaction with the declaration (the transaction
    // ends before the first row is read; the held cursor outlives it) and
    // the first fetch.
    QList<QByteArray> closes;
    // take empties the connection's list, so each old cursor is closed at most once, even when
    // this exchange then fails.
    for (const QString &old : cursorsToClose().take(m_qtName))
        closes << (QStringLiteral("CLOSE ") + old).toUtf8();
    const QList<QByteArray> statements{
        QByteArrayLiteral("BEGIN ISOLATION LEVEL READ COMMITTED READ ONLY"),
        QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2").arg(m_name, numbered).toUtf8(),
        QByteArrayLiteral("COMMIT"), QStringLiteral("FETCH FORWARD %1 FROM %2").arg(m_batchRows).arg(m_name).toUtf8()};
    // Indices into statements: only the DECLARE carries the values, and only the FETCH's rows are
    // kept.
    const int declared = 1, fetched = 3;
    if (!PQenterPipelineMode(pg))
        throw DbError(QString::fromUtf8(PQerrorMessage(pg)), sql);
    bool sent = true;
    for (const QByteArray &close : std::as_const(closes))
        sent = sent && PQsendQueryParams(pg, close.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    // The closes get their own sync: a failing CLOSE makes the server skip only the rest of the
    // closes, not the declaration after them.
    if (!closes.isEmpty())
        sent = sent && PQpipelineSync(pg);
    for (int i = 0; i < statements.size(); ++i)
        sent = sent && (i == declared ? PQsendQueryParams(pg, statements[i].constData(), int(values.size()), nullptr,
                                                          values.data(), nullptr, nullptr, 0)
                                      : PQsendQueryParams(pg, statements[i].constData(), 0, nullptr, nullptr, nullptr,
                                                          nullptr, 0));
    sent = sent && PQpipelineSync(pg);

    // Each statement's result and the end of its results; a sync after each part.
    QString failure;
    bool lost = !sent;
    // Reads count results, each followed by the null that ends it, then the part's sync. Results
    // of statements skipped after a failure are not FATAL_ERROR, so only the first real error is
    // kept. With counts false, errors and rows are ignored.
    const auto readPart = [&](int count, bool counts) {
        for (int i = 0; i < count && !lost; ++i) {
            PGresult *result = PQgetResult(pg);
            if (!result) {
                lost = true;
                return;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_FATAL_ERROR && counts && failure.isEmpty())
                failure = errorOf(pg, result);
            else if (status == PGRES_TUPLES_OK && counts && i == fetched) {
                m_record = recordOf(result);
                m_batch = rowsOf(result);
            }
            PQclear(result);
            while (PGresult *rest = PQgetResult(pg))
                PQclear(rest);
        }
        if (lost)
            return;
        PGresult *sync = PQgetResult(pg);
        lost = PQresultStatus(sync) != PGRES_PIPELINE_SYNC;
        PQclear(sync);
    };
    if (!closes.isEmpty())
        readPart(int(closes.size()), false);
    readPart(int(statements.size()), true);
    if (lost && failure.isEmpty())
        failure = QString::fromUtf8(PQerrorMessage(pg));
    // Pipeline mode is left before any throw, so the driver gets the connection back in its normal
    // mode.
    if (!PQexitPipelineMode(pg) && failure.isEmpty())
        failure = QString::fromUtf8(PQerrorMessage(pg));
    if (!failure.isEmpty()) {
        // A failed statement leaves the transaction it began aborted.
        if (PQtransactionStatus(pg) == PQTRANS_INERROR)
            PQclear(PQexec(pg, "ROLLBACK"));
        throw DbError(failure, sql);
    }
    // A short first batch ends the reading: with batchRows 100 and 40 rows, next never fetches
    // again.
    m_lastBatch = m_batch.size() < m_batchRows;
}

PostgresCursor::~PostgresCursor()
{
    // Nothing is sent from here. A cursor of a closed connection ended with its session, so its
    // name is not queued.
    if (QSqlDatabase::database(m_qtName, false).isOpen())
        cursorsToClose()[m_qtName].append(m_name);
}

void PostgresCursor::fetch()
{
    const QByteArray sql = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(m_batchRows).arg(m_name).toUtf8();
    PGconn *pg = clientOf(m_qtName, QString::fromUtf8(sql));
    PGresult *result = PQexec(pg, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QString why = errorOf(pg, result);
        PQclear(result);
        throw DbError(why, QString::fromUtf8(sql));
    }
    m_batch = rowsOf(result);
    PQclear(result);
    // fetch resets m_at to -1 for the new batch, and next then moves it to 0 itself.
    m_at = -1;
    m_lastBatch = m_batch.size() < m_batchRows;
}

bool PostgresCursor::next()
{
    // For example, with 3 rows in the batch and m_at at 2, the batch is used up. A fetch that
    // returns no rows, when the result ended exactly at a batch boundary, makes next return false.
    if (m_at + 1 < m_batch.size()) {
        ++m_at;
        return true;
    }
    if (m_lastBatch)
        return false;
    fetch();
    if (m_batch.isEmpty())
        return false;
    m_at = 0;
    return true;
}

QVariant PostgresCursor::value(int column) const
{
    // Before the first next, or past the end, the value is invalid; a column out of range also
    // gives an invalid QVariant.
    return m_at >= 0 && m_at < m_batch.size() ? m_batch[m_at].value(column) : QVariant();
}

} // namespace data
