/*
 * Lists the tables that carry a row version, and gives each of them that lacks it the version
 * column and its update trigger, all inside one transaction.
 */
#include "RowVersion.h"

#include "Connection.h"
#include "DataSet.h"

namespace data::RowVersion {

const QStringList &tables()
{
    static const QStringList names{"FrPreRcpt", "FrPrePaid",  "FrRCHD",     "FrRcDt",    "FrPDHD",
                                   "FrPDDT",    "FrMiscPdHd", "FrMiscPdDt", "HoldingTAX"};
    return names;
}

void ensure(Connection &c)
{
    const Dialect &d = c.dialect();
    const QString column = QString::fromLatin1(UpdateSql::VersionColumn);
    QStringList missingColumn, missingTrigger;
    for (const QString &table : tables()) {
        // A table without an Id column, or one the database does not hold, gets neither the column
        // nor the trigger.
        if (!d.hasColumn(c, table, QStringLiteral("Id")))
            continue;
        if (!d.hasColumn(c, table, column))
            missingColumn.append(table);
        if (!d.hasTrigger(c, table, table + QStringLiteral("_RowVersion")))
            missingTrigger.append(table);
    }
    if (missingColumn.isEmpty() && missingTrigger.isEmpty())
        return;
    // Joins the caller's transaction when one is open; otherwise opens its own, so the columns and
    // triggers are added together or not at all.
    const bool own = !c.inTransaction();
    if (own)
        c.startTransaction();
    try {
        for (const QString &table : std::as_const(missingColumn))
            d.addColumnIfMissing(c, table, column, QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
        for (const QString &table : std::as_const(missingTrigger))
            for (const QString &statement : d.rowVersionTrigger(table))
                c.run(statement);
        if (own)
            c.commit();
    } catch (...) {
        if (own)
            c.rollback();
        // After its own transaction is rolled back, the error still reaches the caller.
        throw;
    }
}

} // namespace data::RowVersion
