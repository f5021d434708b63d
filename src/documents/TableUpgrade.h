#pragma once

#include <QString>
#include <functional>

namespace data {
class Connection;
}

namespace documents {

// Adds what an older company database lacks to a document's tables
// (data::SchemaUpgrades::run with that name and level). A failure never
// stops the window: the administrator may lack the right to alter the
// tables, so it is kept in errorLog (by default the session's error log,
// "<name> upgrade: ...") and false is returned.
bool upgradeTables(data::Connection &c, const QString &name, int level, const std::function<void()> &upgrade,
                   const std::function<void(const QString &)> &errorLog);

} // namespace documents
