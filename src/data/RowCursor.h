#pragma once

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace data {

class Connection;
class Params;

// A select read a few rows at a time, as a grid scrolls: the rows not read
// yet stay with the engine, so what the program holds does not grow with
// the size of the table. Opened by Connection::openCursor.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The columns of the result.
    virtual QSqlRecord record() const = 0;
    // Which columns hold dates the engine keeps as text.
    virtual QList<bool> dateColumns() const = 0;
    // Moves to the next row; false at the end.
    virtual bool next() = 0;
    // A value of the current row, as the engine gave it.
    virtual QVariant value(int column) const = 0;
};

// The cursor of an engine that steps through a forward-only query row by
// row as it is asked (the embedded engine).
class QueryCursor : public RowCursor {
public:
    QueryCursor(Connection &c, const QString &sql, const Params &params);
    ~QueryCursor() override;
    QSqlRecord record() const override { return m_query.record(); }
    QList<bool> dateColumns() const override { return m_dates; }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }

private:
    QSqlQuery m_query;
    QList<bool> m_dates;
};

} // namespace data
