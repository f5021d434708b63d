#pragma once

#include "RowCursor.h"

#include <QString>

namespace data {

// A select on PostgreSQL read through a cursor the server keeps: the server
// plans it to give its first rows soon, and hands over batchRows rows per
// fetch. Every cursor of one connection lives in one read-only transaction,
// begun with the first and committed when the last is closed (a cursor
// exists only inside a transaction). The typed values are bound as
// parameters of the cursor's declaration, never pasted into its text.
class PostgresCursor : public RowCursor {
public:
    PostgresCursor(Connection &c, const QString &sql, const Params &params, int batchRows);
    ~PostgresCursor() override;
    QSqlRecord record() const override { return m_record; }
    QList<bool> dateColumns() const override { return m_dates; }
    bool next() override;
    QVariant value(int column) const override { return m_batch.value(column); }

private:
    void declare(Connection &c, const QString &sql, const Params &params);
    void fetch();

    QString m_qtName; // the connection, looked up again: it may close first
    QString m_name;   // the cursor on the server
    int m_batchRows;
    QSqlQuery m_batch; // the rows of the last fetch
    int m_readInBatch = 0;
    bool m_lastBatch = false;
    QSqlRecord m_record;
    QList<bool> m_dates;
};

} // namespace data
