#pragma once

#include "Params.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace data {

class Connection;

// Insert, modify and delete statements of a data set with cached updates.
// Parameters are named after the columns; ":OLD_<column>" gives a column's
// value as it was read. refreshSql selects one row of the table as it now
// stands, matched on ":OLD_<key>"; with it the data set reads every written
// row back (its identity and what the database made of it).
struct UpdateSql {
    // The row version of a document table (see RowVersion.h): every write
    // of the row adds one to it. Modify and delete name the version as read.
    static constexpr const char *VersionColumn = "RowVersion";

    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString refreshSql;
    QString key; // the key column refreshSql matches on
    // When set, the columns insertSql and modifySql return (RETURNING): a
    // written row is read back by the write itself instead of by refreshSql
    // after it. The row returned is the row as written, before any AFTER
    // trigger ran: only for tables whose triggers leave their own row alone.
    QString returning;

    // How a written row is read back.
    enum ReadBack { AfterWrite, WithWrite };
    // The usual statements for a table keyed by one identity column and
    // carrying a row version: every column but the key and the version
    // assigned from its parameter, rows matched on :OLD_<key> and
    // :OLD_RowVersion (the version as read; the modify adds one to it), and
    // the refresh of those columns and the version (with WithWrite also
    // returned by the insert and the modify). The data set's select reads
    // RowVersion.
    static UpdateSql forTable(const QString &table, const QStringList &columns, const QString &key = "Id",
                              ReadBack readBack = AfterWrite);
};

// The rows of a select held in memory, with cached updates: edits, new rows
// and deletions are kept until applyUpdates() writes them inside the
// caller's transaction; commitUpdates() clears the cache only after the
// caller committed, so a failed save keeps every edit. Field access by name
// ignores case; an empty (null) value is distinct from 0 and from "".
// The set is a Qt item model, so grids and single-field editors share it.
//
// Optimistic concurrency: every modify and delete must touch exactly one
// row. With the statements of UpdateSql::forTable they match the row's
// version as read, so the engine itself finds a row another desk changed,
// cancelled or removed meanwhile (also after waiting for that desk's lock);
// applyUpdates() then throws ConcurrencyError and the caller rolls back. Inserted and modified rows are read back
// inside the transaction, so after commitUpdates() a new row knows its identity and a second save of it modifies it.
class DataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    enum RowState { Unchanged, Inserted, Modified, Deleted };

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        QVector<QVariant> stored; // as read back by applyUpdates(); empty otherwise
        RowState state = Unchanged;
        // Names the row while its read-back is on the way (the row may move
        // in the set meanwhile).
        quint64 serial = 0;
    };

public:
    // Every row, value and cached change of the set at one moment; restore()
    // puts them back (a failed save restores what the user had entered).
    class Snapshot {
        friend class DataSet;
        QVector<Row> rows;
        QVector<int> visible;
        int current = -1;
        bool open = false;
    };

    DataSet(Connection &connection, const QString &selectSql, QObject *parent = nullptr);
    // A set on the connection of that alias, looked up when the set is first
    // used, so windows can build their sets before the connection opens.
    DataSet(const QString &alias, const QString &selectSql, QObject *parent = nullptr);

    Connection &connection() const;
    QString sql() const { return m_sql; }
    void setSql(const QString &sql);
    void setUpdateSql(const UpdateSql &u)
    {
        m_update = u;
        m_bindings.clear();
    }
    const UpdateSql &updateSql() const { return m_update; }

    Params &params() { return m_params; }
    void setParam(const QString &name, const QVariant &value) { m_params.set(name, value); }

    // Runs the select; drops the cache. A select that fails leaves the set
    // as it was.
    void open();
    void close();
    void reopen() { open(); }
    bool isOpen() const { return m_open; }

    // Live rows (deleted rows are not counted).
    int recordCount() const { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool first();
    bool next();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }

    // Values of the current row.
    QVariant value(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);
    bool isNull(const QString &field) const { return value(field).isNull(); }
    QVariant oldValue(const QString &field) const;
    // Values of any live row.
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &value);

    // Starts a new empty row and makes it current.
    int append();
    // Starts a new empty row before live row `row` (at the end when `row`
    // is past the last) and makes it current. Updates are applied in row
    // order, so the new row keeps its place.
    int insert(int row);
    // Prepares the current row for editing; an empty set starts a new row.
    void edit();
    // Marks the current row deleted.
    void deleteCurrent();
    // Marks the current stored row modified even when no value changed, so
    // applyUpdates() writes it (and so checks its version).
    void markModified();
    bool isNewRow() const { return rowState(m_current) == Inserted; }
    RowState rowState(int row) const;

    bool updatesPending() const;
    // Writes the cached changes through the update statements. Runs inside
    // the caller's transaction; the cache is left untouched.
    void applyUpdates();
    // After the caller committed: the cached changes become the rows' values.
    void commitUpdates();
    // Drops every cached change.
    void cancelUpdates();
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void currentRowChanged(int row);
    void opened();

private:
    const Row *liveRow(int row) const;
    Row *liveRow(int row);
    void rebuildVisible();
    // The values of a row for the parameters of one of the update
    // statements, in the order of their places: ":<column>" is the column's
    // value, ":OLD_<column>" its value as read.
    QVector<QVariant> statementValues(const QString &sql, const Row &row) const;
    // The read-back of a written row: what comes back becomes its stored values.
    std::function<void(const QStringList &, const QVector<QVector<QVariant>> &)> readBackInto(const Row &row);
    int keyIndex() const;
    Row newRow();

    mutable Connection *m_connection;
    QString m_alias;
    QString m_sql;
    UpdateSql m_update;
    Params m_params;
    QStringList m_fields;
    QVector<Row> m_rows;    // every row, deleted ones included
    QVector<int> m_visible; // indexes into m_rows of live rows
    int m_current = -1;
    bool m_open = false;
    quint64 m_lastSerial = 0;
    // Per update statement: for each parameter place, the index of the value
    // it takes (field i: i; its value as read: fieldCount + i; none: -1).
    mutable QHash<QString, QVector<int>> m_bindings;
};

} // namespace data
