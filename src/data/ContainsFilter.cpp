#include "ContainsFilter.h"

#include "Connection.h"
#include "LikePattern.h"

namespace data {

namespace {

struct IndexedColumn {
    const char *table;
    const char *column;
};

// The columns with a contains index: what the simple search lists by.
constexpr IndexedColumn IndexedColumns[] = {
    {"Expense", "Description"},
    {"ImportLotNo", "Description"},
};

} // namespace

QString ContainsFilter::pattern(const QString &typed)
{
    return likeContains(typed);
}

bool ContainsFilter::indexed(const QString &table, const QString &column)
{
    for (const IndexedColumn &i : IndexedColumns)
        if (table.trimmed().compare(QLatin1String(i.table), Qt::CaseInsensitive) == 0 &&
            column.trimmed().compare(QLatin1String(i.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ContainsFilter::condition(Connection &c, const QString &table, const QString &column, const QString &typed,
                                  const QString &param, Params &params)
{
    // LIKE '%%' holds for every row with a value: said so, the engine can
    // read the rows in the order asked for and stop after the first page.
    if (typed.isEmpty())
        return QStringLiteral("%1 IS NOT NULL").arg(column);
    params.set(param, pattern(typed));
    if (typed.size() >= ShortestIndexedText && indexed(table, column))
        return c.dialect().indexedContains(c, table, column, typed, param, params);
    return QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(column, param);
}

void ContainsFilter::ensureIndexes(Connection &c)
{
    for (const IndexedColumn &i : IndexedColumns) {
        const QString table = QLatin1String(i.table);
        const QString column = QLatin1String(i.column);
        if (!c.dialect().hasColumn(c, table, column) || c.dialect().hasContainsIndex(c, table, column))
            continue;
        // The search lists its rows in the order of the column: an ordinary
        // index gives the first page without sorting the table.
        c.run(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2_order ON %1 (%2)").arg(table, column));
        c.dialect().createContainsIndex(c, table, column);
    }
}

} // namespace data
