#pragma once

#include "RowCursor.h"

#include <QString>
#include <QVector>

namespace data {

// A select on PostgreSQL read through a cursor the server keeps, handing
// over batchRows rows per fetch. The cursor is declared WITH HOLD in a
// read-only transaction of its own that ends at once: the server keeps the
// result for the connection, and no transaction stays open while the user
// looks at a search (which would keep the tables it read from being cleaned
// and their changes of structure waiting, and end with the server's idle
// timeout). The typed values are bound as parameters of the declaration,
// never pasted into its text. The transaction, the declaration and the first
// fetch go to the server together (the client library's pipeline), with
// the close of the cursors of the connection no longer read: a desk far
// from the server waits one round trip for the first page.
class PostgresCursor : public RowCursor {
public:
    PostgresCursor(Connection &c, const QString &sql, const Params &params, int batchRows);
    ~PostgresCursor() override;
    QSqlRecord record() const override { return m_record; }
    QList<bool> dateColumns() const override { return {}; }
    bool next() override;
    QVariant value(int column) const override;

private:
    void fetch();

    QString m_qtName; // the connection, looked up again: it may close first
    QString m_name;   // the cursor on the server
    int m_batchRows;
    QVector<QVector<QVariant>> m_batch; // the rows of the last fetch
    int m_at = -1;                      // the current row in m_batch
    bool m_lastBatch = false;
    QSqlRecord m_record;
};

} // namespace data
