#pragma once

#include <QString>
#include <functional>

namespace data {

class Connection;

// Changes a version of the program makes to the tables of an existing
// company database (columns added, indexes made) run once per database and
// upgrade level, not checked column by column each time a window opens: the
// database records the level of each upgrade it has had in one text column
// of its Config row ("Name=level;..."), which the session reads with the
// rest of Config (remember()). An upgrade at a level the database already
// records costs nothing; otherwise it runs, and once it succeeded its level
// is recorded. An upgrade must be harmless to run again (two desks may run
// it at once; a failed record only means it runs again next time).
class SchemaUpgrades {
public:
    // The column of Config that holds the record.
    static const char *const Column;

    // The record as read from the Config row of the connection's database
    // (an invalid or empty value: nothing recorded, or no such column yet).
    static void remember(Connection &c, const QString &record);
    // Runs upgrade unless the connection's database records name at level
    // or above; records the level after upgrade returned. Exceptions of the
    // upgrade pass to the caller, nothing recorded. Inside a transaction the
    // record is not read nor written (the upgrade just runs): a failing
    // statement must not end the caller's transaction.
    static void run(Connection &c, const QString &name, int level, const std::function<void()> &upgrade);
    // Whether the database of the connection records name at level or above.
    static bool applied(Connection &c, const QString &name, int level);
    // Forgets what was read for the connection (it closed, or tests changed the record).
    static void forget(const Connection &c);
};

} // namespace data
