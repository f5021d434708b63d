#include "RowLocks.h"

#include "Connection.h"

namespace data {

void lockRows(Connection &c, const QString &table, const QString &condition, const Params &params)
{
    const QString sql =
        c.dialect().lockingSelect(QStringLiteral("SELECT Id FROM %1 WHERE %2 ORDER BY Id").arg(table, condition));
    if (sql.isEmpty())
        return;
    // The rows read are not needed, only their locks: the select goes to the
    // engine with the transaction's next exchange, ahead of the writes after it.
    c.defer(sql, params);
}

} // namespace data
