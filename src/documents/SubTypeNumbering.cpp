/*
 * Finds which number series a payment's sub type and date choose, and whether that series numbers
 * automatically. Every query goes through the shared connection m_db. subTypes lists the Misc sub
 * types that have a series of the family code in a year. numberingCode builds a sub type's code,
 * and uses the month of the date only when isMonthly says the sub type numbers by month. series
 * looks up that code for the year of the date, and missingSeriesText words the message shown when
 * no series is found.
 */
#include "SubTypeNumbering.h"

#include "Connection.h"

#include <QSet>
#include <QSqlQuery>

namespace miscpay {

QList<SubType> SubTypeNumbering::subTypes(int year) const
{
    const QString family = QString::fromLatin1(DocumentCode);
    data::Params p;
    p.set(QStringLiteral("Year"), year);
    // UPPER(Code) is matched against the family code followed by '%', so every series code that
    // starts with FRMISCPAID in any letter case is read.
    p.set(QStringLiteral("Family"), family + QLatin1Char('%'));
    QSqlQuery codes = m_db.run(QStringLiteral("SELECT Code FROM DocumentNo WHERE DocYear = :Year AND "
                                              "UPPER(Code) LIKE :Family"),
                               p);
    // The sub type of each series: the text after the hyphen that follows
    // the family code, with or without a two-digit month before it.
    QSet<QString> withSeries;
    while (codes.next()) {
        const QString code = codes.value(0).toString().trimmed().toUpper();
        // Two examples of how the code is cut: "FRMISCPAID07-EJ" leaves "07-EJ", the month is
        // dropped and "EJ" is kept; "FRMISCPAID-EP" keeps "EP". A code with no hyphen, or with
        // nothing after the hyphen, adds no sub type.
        QString rest = code.mid(family.size());
        // The size of at least 3 means a bare two-digit rest such as "07" is left as it is; it
        // then fails the hyphen test below.
        if (rest.size() >= 3 && rest[0].isDigit() && rest[1].isDigit())
            rest = rest.mid(2);
        if (rest.startsWith(QLatin1Char('-')) && rest.size() > 1)
            withSeries.insert(rest.mid(1));
    }

    QList<SubType> result;
    QSqlQuery rows = m_db.run(QStringLiteral("SELECT Code, Description FROM Misc WHERE UPPER(GroupCode) = 'SUBTYPE' "
                                             "ORDER BY Code"));
    while (rows.next()) {
        const QString code = rows.value(0).toString().trimmed();
        // Both sides are compared in upper case, but the Misc code is returned trimmed with its
        // own case, in the Code order of the query.
        if (withSeries.contains(code.toUpper()))
            result.append({code, rows.value(1).toString().trimmed()});
    }
    return result;
}

bool SubTypeNumbering::isMonthly(const QString &subType) const
{
    data::Params p;
    p.set(QStringLiteral("SubType"), subType.trimmed());
    const QVariant flag =
        m_db.scalar(QStringLiteral("SELECT COALESCE(AutoRunDocMonth, 'N') FROM Misc WHERE UPPER(GroupCode) = 'SUBTYPE' "
                                   "AND Code = :SubType"),
                    p);
    // Only "Y", after trimming and upper-casing, counts as monthly. A null flag becomes "N" in
    // SQL, and any other text also means not monthly.
    return flag.toString().trimmed().toUpper() == QLatin1String("Y");
}

QString SubTypeNumbering::numberingCode(const QString &subType, const QDate &date) const
{
    const QString type = subType.trimmed();
    if (!isMonthly(type))
        return QString::fromLatin1(DocumentCode) + QLatin1Char('-') + type;
    // The month is padded to two digits, so a date in July with sub type "EJ" gives
    // "FRMISCPAID07-EJ".
    return QString::fromLatin1(DocumentCode) + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) +
           QLatin1Char('-') + type;
}

SubTypeNumbering::Series SubTypeNumbering::series(const QString &subType, const QDate &date) const
{
    Series s;
    s.code = numberingCode(subType, date);
    data::Params p;
    p.set(QStringLiteral("Code"), s.code);
    p.set(QStringLiteral("Year"), date.year());
    QSqlQuery q = m_db.run(QStringLiteral("SELECT AutoRun FROM DocumentNo WHERE Code = :Code AND DocYear = :Year"), p);
    // found is true only when a DocumentNo row exists for this code in the year of the date.
    // autoRun is true only when that row's AutoRun reads "Y".
    if (q.next()) {
        s.found = true;
        s.autoRun = q.value(0).toString().trimmed().toUpper() == QLatin1String("Y");
    }
    return s;
}

QString SubTypeNumbering::missingSeriesText(const Series &series, const QDate &date)
{
    // The code and the year are put on separate lines, split by a carriage return.
    return QStringLiteral("ไม่พบรหัสเอกสาร ") + series.code + QLatin1Char('\r') + QStringLiteral("ปี ") +
           QString::number(date.year());
}

} // namespace miscpay
