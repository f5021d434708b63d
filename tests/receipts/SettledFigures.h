#pragma once

#include "Connection.h"
#include "Dm.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

// What the database holds for the settlement tests, read with plain
// statements both engines take and put together here.
namespace settledfigures {

inline data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

// "amount" + "Clear" of a settled document, e.g. "400N", "-300Y".
inline QString settled(const QString &table, const QString &amountColumn, int id)
{
    data::Params p;
    p.set(QStringLiteral("Id"), id);
    QSqlQuery q = db().run(QStringLiteral("SELECT %1, Clear FROM %2 WHERE Id = :Id").arg(amountColumn, table), p);
    if (!q.next())
        return QStringLiteral("missing");
    return QString::number(q.value(0).toDouble(), 'g', 15) + q.value(1).toString().trimmed();
}

// The lines of a receipt or payment in line-number order, each as
// RecNo + type + settled amount ("1I1000") or RecNo + ":" + document id.
inline QString lines(const QString &table, const QString &header, const QString &prefix, int headerId, bool withAmounts)
{
    data::Params p;
    p.set(QStringLiteral("Id"), headerId);
    QSqlQuery q = db().run(QStringLiteral("SELECT RecNo, %1DocType, %1DocId, %1DocAmount FROM %2 WHERE %3 = :Id "
                                          "ORDER BY RecNo")
                               .arg(prefix, table, header),
                           p);
    QStringList out;
    while (q.next())
        out << (withAmounts ? q.value(0).toString() + q.value(1).toString().trimmed() +
                                  QString::number(q.value(3).toDouble(), 'g', 15)
                            : q.value(0).toString() + ":" + q.value(2).toString());
    return out.join(withAmounts ? QStringLiteral(",") : QStringLiteral(" "));
}

} // namespace settledfigures
