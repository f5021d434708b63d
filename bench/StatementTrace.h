#pragma once

// The statements a save sends to the embedded engine, recorded with their
// values so that a benchmark can replay them straight on the engine.

#include "Connection.h"

#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

inline QStringList g_trace;

inline int traceStatement(unsigned, void *, void *stmt, void *text)
{
    // Trigger programs report themselves as "-- TRIGGER name"; they run
    // again by themselves when the statement is replayed.
    if (QByteArray(static_cast<const char *>(text)).startsWith("--"))
        return 0;
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
    if (sql) {
        g_trace.append(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    return 0;
}

inline sqlite3 *handleOf(data::Connection &c)
{
    const QVariant h = c.database().driver()->handle();
    return *static_cast<sqlite3 *const *>(h.data());
}
