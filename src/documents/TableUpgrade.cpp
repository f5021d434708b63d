/*
 * Runs a named, levelled schema upgrade on a connection and turns any standard exception into a
 * false result. The error text goes to the caller's errorLog when one is given, otherwise to the
 * session log. Writing that log is itself guarded, so a failure while logging cannot escape
 * either.
 */
#include "TableUpgrade.h"

#include "DocumentContext.h"
#include "SchemaUpgrades.h"

#include <exception>

namespace documents {

bool upgradeTables(data::Connection &c, const QString &name, int level, const std::function<void()> &upgrade,
                   const std::function<void(const QString &)> &errorLog)
{
    try {
        // True is returned only when the upgrade call throws nothing. Exceptions that do not
        // derive from std::exception are not caught and still propagate.
        data::SchemaUpgrades::run(c, name, level, upgrade);
        return true;
    } catch (const std::exception &e) {
        try {
            // The logged text is the upgrade name, then " upgrade: ", then the exception's
            // message.
            const QString text = name + QStringLiteral(" upgrade: ") + QString::fromStdString(e.what());
            if (errorLog)
                errorLog(text);
            else
                DocumentContext::logToSession(text);
        } catch (...) {
        }
        return false;
    }
}

} // namespace documents
