#pragma once

#include <QDateTime>
#include <QStringList>

namespace startup {

// The six launch arguments, converted: menu id, user id, company database,
// (unused), form code, working date dd/mm/yyyy. A missing or malformed
// argument throws std::runtime_error with a Thai message that names the
// argument, the value and what to do; nothing else has been opened then.
struct LaunchArguments {
    int menuId = 0;
    int userId = 0;
    QString databaseName;
    QString formCode;
    QDateTime workDate;

    // args as QCoreApplication::arguments() gives them (the program first).
    static LaunchArguments parse(const QStringList &args);
};

} // namespace startup
