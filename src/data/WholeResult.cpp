/*
 * Serves rows already held in memory through the QSqlResult interface so a QSqlQuery can read
 * them. The constructor builds the record from the names and values, then marks the result as an
 * active, forward-only select placed before the first row. fetch only moves the row index, and
 * data and isNull read from the row at that index.
 */
#include "WholeResult.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

namespace data {

namespace {

class WholeResult : public QSqlResult {
public:
    WholeResult(const QSqlDriver *driver, const QStringList &names, QVector<QVector<QVariant>> rows)
        : QSqlResult(driver), m_rows(std::move(rows))
    {
        for (int i = 0; i < names.size(); ++i) {
            // The first value that is not null says the column's type (a
            // null value carries the type of its column too).
            QMetaType type;
            // If every value in a column is null, the type comes from the last row. With no rows,
            // the field keeps a default QMetaType.
            for (const QVector<QVariant> &row : std::as_const(m_rows)) {
                type = row.value(i).metaType();
                if (!row.value(i).isNull())
                    break;
            }
            m_record.append(QSqlField(names[i], type));
        }
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        setForwardOnly(true);
    }

protected:
    QVariant data(int column) override { return row().value(column); }
    bool isNull(int column) override { return row().value(column).isNull(); }
    bool reset(const QString &) override { return false; }
    // fetch moves only within the stored rows: with 3 rows, fetch(3) returns false without moving.
    bool fetch(int index) override
    {
        if (index < 0 || index >= m_rows.size())
            return false;
        setAt(index);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return int(m_rows.size()); }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return m_record; }

private:
    // Outside a valid index, the shared empty vector is returned, so value() gives an invalid
    // QVariant instead of reading past the end.
    const QVector<QVariant> &row() const
    {
        static const QVector<QVariant> none;
        return at() >= 0 && at() < m_rows.size() ? m_rows[at()] : none;
    }
    QVector<QVector<QVariant>> m_rows;
    QSqlRecord m_record;
};

} // namespace

QSqlQuery wholeResultQuery(const QSqlDriver *driver, const QStringList &names, QVector<QVector<QVariant>> rows)
{
    return QSqlQuery(new WholeResult(driver, names, std::move(rows)));
}

} // namespace data
