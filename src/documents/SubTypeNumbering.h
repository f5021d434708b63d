#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class Connection;
}

namespace miscpay {

// One entry of the sub-type list: a Misc row of group "SubType" that has a
// number series of the payment code family for the year.
struct SubType {
    QString code;
    QString description;
};

// The numbering of a payment: which number series its sub type and date
// choose, and whether that series numbers automatically. Every question is
// asked for the year of the document date, so the sub-type list, the
// look-up and the draw agree.
class SubTypeNumbering {
public:
    static constexpr const char *DocumentCode = "FRMISCPAID";

    explicit SubTypeNumbering(data::Connection &connection) : m_db(connection) {}

    // The sub types offered for the year, in code order: those with a plain
    // series ("FRMISCPAID-EP") or a monthly one ("FRMISCPAID07-EJ") of that year.
    QList<SubType> subTypes(int year) const;

    // The sub type numbers by month (its Misc row's AutoRunDocMonth is "Y").
    bool isMonthly(const QString &subType) const;
    // "FRMISCPAID-" + sub type, or for a monthly sub type "FRMISCPAID" + the
    // two-digit month of the date + "-" + sub type.
    QString numberingCode(const QString &subType, const QDate &date) const;

    struct Series {
        QString code;
        bool found = false;   // the code has a series for the year of the date
        bool autoRun = false; // its AutoRun is "Y"
    };
    // The series of the sub type for the document date.
    Series series(const QString &subType, const QDate &date) const;
    // The message shown when a series is missing.
    static QString missingSeriesText(const Series &series, const QDate &date);

private:
    data::Connection &m_db;
};

} // namespace miscpay
