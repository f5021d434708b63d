/*
 * Holds the rows of a select in memory and keeps edits, new rows and deletions as row states until
 * the caller saves. m_rows keeps every row, deleted ones included, and m_visible maps each live
 * row number, which is what the model and callers see, to its index in m_rows. applyUpdates()
 * hands delete, then modify and insert statements to Connection::defer, each with a refusal and,
 * where wanted, a read-back that finds its row by serial and fills the row's stored values.
 * commitUpdates() then makes those stored values current, cancelUpdates() drops every change, and
 * snapshot()/restore() undo a failed save.
 */
#include "DataSet.h"

#include "Connection.h"
#include "DbError.h"

#include <QPointer>
#include <QSqlRecord>

namespace data {

// Example: table Expense, columns Id, Description, Amount, RowVersion, key Id gives cols
// Description, Amount, insert "insert into Expense (Description, Amount) values (:Description,
// :Amount)" and modify "update Expense set Description = :Description, Amount = :Amount,
// RowVersion = RowVersion + 1 where Id = :OLD_Id and RowVersion = :OLD_RowVersion".
UpdateSql UpdateSql::forTable(const QString &table, const QStringList &columns, const QString &key, ReadBack readBack)
{
    const QString version = QString::fromLatin1(VersionColumn);
    QStringList cols;
    // Key and version are dropped after trimming and without regard to case, so neither is ever
    // assigned from a parameter; the version changes only through the + 1.
    for (const QString &c : columns)
        if (c.trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0 &&
            c.trimmed().compare(version, Qt::CaseInsensitive) != 0)
            cols.append(c.trimmed());
    QStringList assigns, params;
    for (const QString &c : cols) {
        assigns.append(QStringLiteral("%1 = :%1").arg(c));
        params.append(QLatin1Char(':') + c);
    }
    // The row version as read goes into the statement itself: under any
    // isolation the engine re-checks it on the row it is about to change,
    // after waiting for another desk's lock, and touches no row when that
    // desk changed it first.
    const QString matched = QStringLiteral("%1 = :OLD_%1 and %2 = :OLD_%2").arg(key.trimmed(), version);
    UpdateSql u;
    u.insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    u.modifySql = QStringLiteral("update %1 set %2, %3 = %3 + 1 where %4")
                      .arg(table, assigns.join(QStringLiteral(", ")), version, matched);
    u.deleteSql = QStringLiteral("delete from %1 where %2").arg(table, matched);
    // Key first, the assigned columns, then the version: the refresh matches on the key alone,
    // because the write has already moved the version past the one read.
    const QString readColumns =
        QStringLiteral("%1, %2, %3").arg(key.trimmed(), cols.join(QStringLiteral(", ")), version);
    u.refreshSql = QStringLiteral("select %1 from %2 where %3 = :OLD_%3").arg(readColumns, table, key.trimmed());
    u.key = key.trimmed();
    // Only WithWrite sets returning; applyUpdates() appends " RETURNING " and these columns to the
    // insert and the modify.
    if (readBack == WithWrite)
        u.returning = readColumns;
    return u;
}

DataSet::DataSet(Connection &connection, const QString &selectSql, QObject *parent)
    : QAbstractTableModel(parent), m_connection(&connection), m_sql(selectSql)
{}

DataSet::DataSet(const QString &alias, const QString &selectSql, QObject *parent)
    : QAbstractTableModel(parent), m_connection(nullptr), m_alias(alias), m_sql(selectSql)
{}

// Resolved on first use and cached in the mutable pointer; a set built with a Connection has it
// from the start.
Connection &DataSet::connection() const
{
    if (!m_connection)
        m_connection = &Connection::byAlias(m_alias);
    return *m_connection;
}

// The rows of the old select are dropped at once; the cached bindings stay until open() finds a
// different field list.
void DataSet::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

void DataSet::open()
{
    // Read first, then replace: a select that fails leaves the rows and
    // fields the set held (what the window shows) as they were.
    QStringList fields;
    QVector<Row> rows;
    {
        QSqlQuery q = connection().run(m_sql, m_params);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            fields.append(rec.fieldName(i));
        // One flag per column; dates.value(i) yields false for a column past the list's end.
        const QList<bool> dates = connection().dialect().dateColumns(q);
        while (q.next()) {
            Row r;
            r.values.resize(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                r.values[i] = connection().dialect().fromEngine(q.value(i), dates.value(i));
            // original is what oldValue() and the :OLD_ parameters read, so it must be the values
            // as selected.
            r.original = r.values;
            r.serial = ++m_lastSerial;
            rows.append(std::move(r));
        }
    }
    beginResetModel();
    // m_bindings holds field indexes, which a different field list would make point at the wrong
    // columns.
    if (fields != m_fields)
        m_bindings.clear();
    m_fields = fields;
    m_rows = std::move(rows);
    rebuildVisible();
    m_current = m_visible.isEmpty() ? -1 : 0;
    m_open = true;
    endResetModel();
    emit opened();
    emit currentRowChanged(m_current);
}

void DataSet::close()
{
    beginResetModel();
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_open = false;
    endResetModel();
}

void DataSet::rebuildVisible()
{
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].state != Deleted)
            m_visible.append(i);
}

// -1 means no current row; any other number outside the live rows is ignored, and the signal fires
// only on a real change.
void DataSet::setCurrentRow(int row)
{
    if (row < -1 || row >= recordCount())
        return;
    if (row != m_current) {
        m_current = row;
        emit currentRowChanged(row);
    }
}

bool DataSet::first()
{
    setCurrentRow(isEmpty() ? -1 : 0);
    return !isEmpty();
}

// From -1 this moves to row 0; at the last row it returns false and stays.
bool DataSet::next()
{
    if (m_current + 1 >= recordCount())
        return false;
    setCurrentRow(m_current + 1);
    return true;
}

int DataSet::fieldIndex(const QString &field) const
{
    // Names of another length never match; callers mostly spell a field as
    // the select does, so the exact comparison goes before the one without case.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString &name = m_fields[i];
        if (name.size() == field.size() && (name == field || name.compare(field, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

// row is a live row number, mapped through m_visible; -1 and numbers past the end give null.
const DataSet::Row *DataSet::liveRow(int row) const
{
    return row >= 0 && row < m_visible.size() ? &m_rows[m_visible[row]] : nullptr;
}

DataSet::Row *DataSet::liveRow(int row)
{
    return row >= 0 && row < m_visible.size() ? &m_rows[m_visible[row]] : nullptr;
}

// An unknown field throws even when the row is out of range; a known field of a missing row yields
// a null QVariant.
QVariant DataSet::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field), m_sql);
    const Row *r = liveRow(row);
    return r ? r->values[f] : QVariant();
}

QVariant DataSet::value(const QString &field) const
{
    return value(m_current, field);
}

// For an inserted row every old value is null, since newRow() copies its empty values.
QVariant DataSet::oldValue(const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field), m_sql);
    const Row *r = liveRow(m_current);
    return r ? r->original[f] : QVariant();
}

void DataSet::setValue(int row, const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field), m_sql);
    Row *r = liveRow(row);
    if (!r)
        throw DbError(QStringLiteral("No current record to set '%1'").arg(field), m_sql);
    // Identical values, including their null-ness and type, change nothing.
    if (r->values[f] == value && r->values[f].isNull() == value.isNull())
        return;
    r->values[f] = value;
    // Inserted rows stay Inserted, so a new row edited before saving is still written by the
    // insert.
    if (r->state == Unchanged)
        r->state = Modified;
    // The model index uses the live row number, the same numbering as rowCount().
    const QModelIndex i = index(row, f);
    emit dataChanged(i, i);
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    setValue(m_current, field, value);
}

int DataSet::append()
{
    const int row = recordCount();
    beginInsertRows({}, row, row);
    m_rows.append(newRow());
    m_visible.append(int(m_rows.size()) - 1);
    endInsertRows();
    setCurrentRow(row);
    return row;
}

// The new row goes in before the live row's index in m_rows, so it lands before that row even when
// deleted rows sit between; every later index shifts, hence the rebuild.
int DataSet::insert(int row)
{
    if (row < 0 || row >= recordCount())
        return append();
    beginInsertRows({}, row, row);
    m_rows.insert(m_visible[row], newRow());
    rebuildVisible();
    endInsertRows();
    // Also forces setCurrentRow() to emit when row equals the old current number.
    m_current = -1; // the row under the old index moved down
    setCurrentRow(row);
    return row;
}

void DataSet::edit()
{
    if (!m_open)
        throw DbError(QStringLiteral("Data set is not open"), m_sql);
    if (isEmpty())
        append();
    else if (m_current < 0)
        setCurrentRow(0);
}

// An inserted row was never written, so it is removed outright; a stored row stays as Deleted for
// applyUpdates() to delete.
void DataSet::deleteCurrent()
{
    Row *r = liveRow(m_current);
    if (!r)
        return;
    const int row = m_current;
    beginRemoveRows({}, row, row);
    if (r->state == Inserted)
        m_rows.remove(m_visible[row]);
    else
        r->state = Deleted;
    rebuildVisible();
    endRemoveRows();
    // The current number stays and now shows the next row, or falls to the last row: with three
    // rows, deleting row 2 leaves row 1 current; an emptied set gets -1.
    m_current = qMin(row, recordCount() - 1);
    emit currentRowChanged(m_current);
}

void DataSet::markModified()
{
    Row *r = liveRow(m_current);
    if (r && r->state == Unchanged)
        r->state = Modified;
}

// A row number outside the live rows reports Unchanged.
DataSet::RowState DataSet::rowState(int row) const
{
    const Row *r = liveRow(row);
    return r ? r->state : Unchanged;
}

// Scans m_rows, so rows marked deleted count as pending.
bool DataSet::updatesPending() const
{
    for (const Row &r : m_rows)
        if (r.state != Unchanged)
            return true;
    return false;
}

// Example: fields Id, Description, RowVersion (n = 3) map ":Description" to 1 (values[1]) and
// ":OLD_Id" to 3 + 0 = 3 (original[0]).
QVector<QVariant> DataSet::statementValues(const QString &sql, const Row &row) const
{
    auto known = m_bindings.constFind(sql);
    if (known == m_bindings.constEnd()) {
        // Resolved once per statement: the last field of a name wins, as
        // when the values were set by name one field after the other.
        const int n = int(m_fields.size());
        QVector<int> places;
        for (const QString &name : connection().parameterNames(sql)) {
            const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
            const QStringView bare = old ? QStringView(name).mid(4) : QStringView(name);
            int place = -1;
            // Searched from the last field down, so with duplicate names the last one wins.
            for (int i = n - 1; i >= 0 && place < 0; --i)
                if (m_fields[i].size() == bare.size() &&
                    QStringView(m_fields[i]).compare(bare, Qt::CaseInsensitive) == 0)
                    place = old ? n + i : i;
            // A name of a column that is itself called OLD_...
            if (old && place < 0)
                for (int i = n - 1; i >= 0 && place < 0; --i)
                    if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
                        place = i;
            places.append(place);
        }
        known = m_bindings.insert(sql, places);
    }
    const QVector<int> &places = known.value();
    const int n = int(m_fields.size());
    QVector<QVariant> values;
    values.reserve(places.size());
    for (int i = 0; i < places.size(); ++i) {
        const int place = places[i];
        // Unresolved places are cached as -1 too, so every use of that statement throws again.
        if (place < 0)
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(connection().parameterNames(sql).value(i)),
                          sql);
        values.append(place < n ? row.values[place] : row.original[place - n]);
    }
    return values;
}

// -1 when there is no key or the select lacks it; applyUpdates() then reads nothing back.
int DataSet::keyIndex() const
{
    return m_update.key.isEmpty() ? -1 : fieldIndex(m_update.key);
}

DataSet::Row DataSet::newRow()
{
    Row r;
    r.values.resize(m_fields.size());
    r.original = r.values;
    r.state = Inserted;
    r.serial = ++m_lastSerial;
    return r;
}

// The lambda keeps the serial rather than a pointer or index because the row may move or m_rows be
// reallocated before the read-back runs; the QPointer covers a set destroyed meanwhile.
std::function<void(const QStringList &, const QVector<QVector<QVariant>> &)> DataSet::readBackInto(const Row &row)
{
    const quint64 serial = row.serial;
    QPointer<DataSet> self(this);
    return [self, serial](const QStringList &names, const QVector<QVector<QVariant>> &rows) {
        if (!self || rows.isEmpty())
            return;
        for (Row &r : self->m_rows) {
            if (r.serial != serial)
                continue;
            // Starting from the current values keeps the columns the read-back does not return;
            // only the first returned row is used and names not among the fields are skipped.
            if (r.stored.isEmpty())
                r.stored = r.values;
            for (int i = 0; i < names.size(); ++i) {
                const int f = self->fieldIndex(names[i]);
                if (f >= 0)
                    r.stored[f] = rows.first().value(i);
            }
            return;
        }
    };
}

// Every write goes through Connection::defer: where statements travel
// together it waits for the next exchange with the server, so the writes
// of a whole document (and their read-backs, needed only when the caller
// has committed) cost no exchange of their own. Each modify and delete
// must touch exactly one row, which the engine checks in the statement.
void DataSet::applyUpdates()
{
    Connection &c = connection();
    // Both forms of read-back need the key among the fields.
    const bool returning = !m_update.returning.isEmpty() && keyIndex() >= 0;
    const bool readsBack = !m_update.refreshSql.isEmpty() && keyIndex() >= 0;
    const QString tail = QStringLiteral(" RETURNING ") + m_update.returning;
    const QString insertSql = returning ? m_update.insertSql + tail : m_update.insertSql;
    const QString modifySql = returning ? m_update.modifySql + tail : m_update.modifySql;
    // The row just inserted, by the identity the engine gave it.
    const QString insertedSql =
        readsBack
            ? QString(m_update.refreshSql)
                  .replace(QStringLiteral(":OLD_") + m_update.key,
                           QLatin1Char('(') + c.dialect().lastIdentitySql() + QLatin1Char(')'), Qt::CaseInsensitive)
            : QString();
    using Refusal = std::function<void()>;
    // The refusal of modify, delete and refresh throws ConcurrencyError naming the statement; an
    // insert's throws a plain DbError.
    const auto changed = [](const QString &sql) { return Refusal([sql] { throw ConcurrencyError(sql); }); };
    const auto notWritten = [](const QString &sql) {
        return Refusal([sql] { throw DbError(QStringLiteral("Insert wrote no row"), sql); });
    };
    // Clears stored values left by an earlier failed save; a row without a serial gets one so its
    // read-back can find it.
    for (Row &r : m_rows) {
        r.stored.clear();
        if (r.serial == 0)
            r.serial = ++m_lastSerial;
    }
    // Deletions first, so that a row deleted and re-inserted with the same
    // unique key does not collide with itself.
    for (const Row &r : std::as_const(m_rows)) {
        if (r.state == Deleted)
            c.defer(m_update.deleteSql, statementValues(m_update.deleteSql, r),
                    Connection::Deferred{true, changed(m_update.deleteSql), nullptr});
    }
    for (Row &r : m_rows) {
        if (r.state != Modified && r.state != Inserted)
            continue;
        // Without a read-back the written values are what commitUpdates() keeps.
        r.stored = r.values;
        const bool modified = r.state == Modified;
        const QString &sql = modified ? modifySql : insertSql;
        // The refusal names the statement without the RETURNING tail.
        const auto refusal = modified ? changed(m_update.modifySql) : notWritten(m_update.insertSql);
        if (returning) {
            c.defer(sql, statementValues(sql, r), Connection::Deferred{true, refusal, readBackInto(r)});
            continue;
        }
        c.defer(sql, statementValues(sql, r), Connection::Deferred{true, refusal, nullptr});
        if (!readsBack)
            continue;
        // A modified row is refreshed by its key as read; an inserted row by insertedSql, deferred
        // directly after its own insert.
        if (modified)
            c.defer(m_update.refreshSql, QVector<QVariant>{r.original[keyIndex()]},
                    Connection::Deferred{true, changed(m_update.refreshSql), readBackInto(r)});
        else
            c.defer(insertedSql, QVector<QVariant>{},
                    Connection::Deferred{true, changed(m_update.refreshSql), readBackInto(r)});
    }
}

// original takes the committed values, so the next save's :OLD_ parameters match the row as now
// stored, new version included; no currentRowChanged is emitted.
void DataSet::commitUpdates()
{
    beginResetModel();
    QVector<Row> kept;
    for (Row &r : m_rows) {
        if (r.state == Deleted)
            continue;
        if (!r.stored.isEmpty())
            r.values = r.stored;
        r.stored.clear();
        r.original = r.values;
        r.state = Unchanged;
        kept.append(r);
    }
    m_rows = kept;
    rebuildVisible();
    m_current = qMin(m_current, recordCount() - 1);
    endResetModel();
}

// Field names and cached bindings are not part of the snapshot; restore() leaves them as they are.
DataSet::Snapshot DataSet::snapshot() const
{
    Snapshot s;
    s.rows = m_rows;
    s.visible = m_visible;
    s.current = m_current;
    s.open = m_open;
    return s;
}

void DataSet::restore(const Snapshot &snapshot)
{
    beginResetModel();
    m_rows = snapshot.rows;
    m_visible = snapshot.visible;
    m_current = snapshot.current;
    m_open = snapshot.open;
    endResetModel();
    emit currentRowChanged(m_current);
}

// Deleted rows come back, inserted rows go, and every value returns to its original.
void DataSet::cancelUpdates()
{
    beginResetModel();
    QVector<Row> kept;
    for (Row &r : m_rows) {
        if (r.state == Inserted)
            continue;
        r.values = r.original;
        r.state = Unchanged;
        kept.append(r);
    }
    m_rows = kept;
    rebuildVisible();
    // A current of -1 becomes 0 when rows remain; an empty set gives -1.
    m_current = qMin(qMax(m_current, 0), recordCount() - 1);
    endResetModel();
    emit currentRowChanged(m_current);
}

int DataSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int DataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

// Display and edit show the same value; a column past a row's values gives a null QVariant.
QVariant DataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row *r = liveRow(index.row());
    return r ? r->values.value(index.column()) : QVariant();
}

// Goes through setValue(), so the row state and dataChanged follow; a row number with no live row
// throws DbError.
bool DataSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() >= m_fields.size())
        return false;
    setValue(index.row(), m_fields[index.column()], value);
    return true;
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Every cell is editable, the key and version columns included.
Qt::ItemFlags DataSet::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

} // namespace data
