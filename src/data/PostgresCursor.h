#pragma once

#include "RowCursor.h"

#include <QString>

namespace data {

// A select on PostgreSQL read through a cursor the server keeps, handing
// over batchRows rows per fetch. The cursor is declared WITH HOLD in a
// read-only transaction of its own that ends at once: the server keeps the
// result for the connection, and no transaction stays open while the user
// looks at a search (which would keep the tables it read from being cleaned
// and their changes of structure waiting, and end with the server's idle
// timeout). The typed values are bound as parameters of the declaration,
// never pasted into its text.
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
    void close();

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
