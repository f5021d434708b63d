#include "DialectSupport.h"

#include "Connection.h"

#include <QDate>
#include <QDateTime>

namespace data {

QVariant dateAsEngineText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return v;
    }
}

bool catalogHas(Connection &c, const QString &countSql, const Params &params)
{
    return c.scalar(countSql, params).toInt() > 0;
}

} // namespace data
