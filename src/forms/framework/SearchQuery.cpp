/*
 * Implements a read-only table model that fetches rows in batches. open() joins the SQL lines with
 * newlines, opens a cursor on the connection named by the alias with the bound parameters, and
 * records each column's name, whether it holds a byte array and whether it is a date. It then
 * reads the first batchSize rows inside one model reset. Grids call canFetchMore and fetchMore to
 * append later batches through readRows. When the cursor runs out, readRows releases it, so
 * canFetchMore becomes false.
 */
#include "SearchQuery.h"

#include "Connection.h"

#include <QSqlField>
#include <QSqlRecord>

namespace framework {

SearchQuery::SearchQuery(const QString &alias, QObject *parent) : QAbstractTableModel(parent), m_alias(alias) {}

SearchQuery::~SearchQuery() = default;

void SearchQuery::open()
{
    // Drops any earlier cursor and rows first, so a reopen never mixes rows from two statements.
    close();
    data::Connection &c = data::Connection::byAlias(m_alias);
    // Rows are read as the grid scrolls, a batch at a time, on a connection
    // where lookups and saves in between do not cut the read short.
    std::unique_ptr<data::RowCursor> cursor = c.openCursor(SQL.join(QLatin1Char('\n')), m_params, batchSize);
    // The reset spans the replacement of both fields and rows, so attached views never pair old
    // columns with new rows.
    beginResetModel();
    m_fields.clear();
    m_blob.clear();
    const QSqlRecord rec = cursor->record();
    for (int i = 0; i < rec.count(); ++i) {
        m_fields.append(rec.fieldName(i));
        m_blob.append(rec.field(i).metaType().id() == QMetaType::QByteArray);
    }
    m_dates = cursor->dateColumns();
    // The cursor must be stored before readRows, which reads only m_cursor.
    m_cursor = std::move(cursor);
    m_open = true;
    try {
        readRows(batchSize, m_rows);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
    emit opened();
}

int SearchQuery::readRows(int limit, QVector<QVector<QVariant>> &into)
{
    if (!m_cursor)
        return 0;
    const data::Dialect &dialect = data::Connection::byAlias(m_alias).dialect();
    int read = 0;
    // Stops at the limit or at the end of the cursor; at the end the cursor is released. For
    // example, 450 rows come in as 200 on open, then 200 and 50 from fetchMore, after which
    // canFetchMore is false.
    while (read < limit) {
        if (!m_cursor->next()) {
            release();
            break;
        }
        QVector<QVariant> row(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row[i] = dialect.fromEngine(m_cursor->value(i), m_dates.value(i));
        into.append(std::move(row));
        ++read;
    }
    return read;
}

void SearchQuery::close()
{
    beginResetModel();
    release();
    // Unlike release, close also discards the fetched rows.
    m_rows.clear();
    m_open = false;
    endResetModel();
}

void SearchQuery::release()
{
    m_cursor.reset();
}

void SearchQuery::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

int SearchQuery::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool SearchQuery::isBlobField(int column) const
{
    return m_blob.value(column);
}

QVariant SearchQuery::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    // An unknown field, or a row not fetched yet, gives an invalid QVariant; this method never
    // reads more rows on demand.
    if (f < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row][f];
}

int SearchQuery::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchQuery::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant SearchQuery::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant SearchQuery::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SearchQuery::canFetchMore(const QModelIndex &parent) const
{
    // More rows can be fetched exactly while a cursor is held.
    return !parent.isValid() && m_cursor != nullptr;
}

void SearchQuery::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_cursor)
        return;
    QVector<QVector<QVariant>> more;
    readRows(batchSize, more);
    // With a row count that is a multiple of batchSize, the last call reads nothing and signals no
    // empty insert.
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size() - 1));
    m_rows.append(more);
    endInsertRows();
}

} // namespace framework
