#include "PostgresCursor.h"

#include "Connection.h"
#include "DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <vector>

namespace data {

namespace {

int &cursorCount()
{
    static int count = 0;
    return count;
}

// A parameter value as the server reads it in text form; empty for NULL.
QByteArray serverText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

void runOn(const QString &qtName, const QString &sql)
{
    QSqlDatabase db = QSqlDatabase::database(qtName, false);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(engineErrorText(q.lastError()), sql);
}

} // namespace

PostgresCursor::PostgresCursor(Connection &c, const QString &sql, const Params &params, int batchRows)
    : m_qtName(c.qtConnectionName()), m_name(QStringLiteral("frcursor_%1").arg(++cursorCount())),
      m_batchRows(qMax(1, batchRows))
{
    // The transaction ends before the first row is read; the held cursor
    // outlives it.
    runOn(m_qtName, QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED READ ONLY"));
    try {
        declare(c, sql, params);
        runOn(m_qtName, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(QSqlDatabase::database(m_qtName, false)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    try {
        fetch();
        m_dates = c.dialect().dateColumns(m_batch);
    } catch (...) {
        close();
        throw;
    }
}

PostgresCursor::~PostgresCursor()
{
    m_batch.finish();
    close();
}

void PostgresCursor::close()
{
    try {
        runOn(m_qtName, QStringLiteral("CLOSE ") + m_name);
    } catch (...) {
        // A lost connection takes its cursors with it.
    }
}

// The declaration goes through the engine's client library, whose
// parameters are sent apart from the statement text.
void PostgresCursor::declare(Connection &c, const QString &sql, const Params &params)
{
    QStringList names;
    const QString numbered = toNumbered(sql, &names);
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(names.size());
    for (const QString &name : names) {
        if (!params.contains(name))
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(name), sql);
        const QVariant v = c.dialect().toEngine(withoutNul(params.value(name)));
        texts.push_back(v.isNull() ? QByteArray() : serverText(v));
        values.push_back(v.isNull() ? nullptr : texts.back().constData());
    }
    const QVariant handle = c.database().driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DbError(QStringLiteral("The connection is not a PostgreSQL connection"), sql);
    PGconn *pg = *static_cast<PGconn *const *>(handle.constData());
    const QByteArray declaration =
        QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2").arg(m_name, numbered).toUtf8();
    PGresult *result =
        PQexecParams(pg, declaration.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString why = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    if (!ok)
        throw DbError(why.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)) : why, sql);
}

void PostgresCursor::fetch()
{
    m_batch = QSqlQuery(QSqlDatabase::database(m_qtName, false));
    // The whole batch is read at once: it is small, and stays readable when
    // another cursor of the connection fetches in between.
    m_batch.setForwardOnly(false);
    const QString sql = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(m_batchRows).arg(m_name);
    if (!m_batch.exec(sql))
        throw DbError(engineErrorText(m_batch.lastError()), sql);
    if (m_record.isEmpty())
        m_record = m_batch.record();
    m_readInBatch = 0;
    m_lastBatch = m_batch.size() >= 0 && m_batch.size() < m_batchRows;
}

bool PostgresCursor::next()
{
    if (m_batch.next()) {
        ++m_readInBatch;
        return true;
    }
    if (m_lastBatch || m_readInBatch < m_batchRows)
        return false;
    fetch();
    if (!m_batch.next())
        return false;
    ++m_readInBatch;
    return true;
}

} // namespace data
