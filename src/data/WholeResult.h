#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDriver;

namespace data {

// Rows already read whole (a select sent with its values in one exchange)
// handed out as a query, for callers that read a select through QSqlQuery:
// value(), isNull(), record() (a column's type taken from its values) and
// next() as the driver's own forward-only result gives them.
QSqlQuery wholeResultQuery(const QSqlDriver *driver, const QStringList &names, QVector<QVector<QVariant>> rows);

} // namespace data
