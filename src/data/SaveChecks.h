#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {

class Connection;
class DataSet;

// The checks every document runs on its current row before its save
// transaction starts. Each check throws ValidationError with one Thai
// message naming the field's caption at the first value that fails, so the
// window shows that message and puts the focus on the field.
//
//   data::SaveChecks(q)
//       .existing("FrCustomer", "ลูกค้า", "FrCustomer")
//       .amount("PreAmount", "จำนวนเงิน", data::SaveChecks::Positive)
//       .rate("PreExchange", "อัตราแลกเปลี่ยน");
class SaveChecks {
public:
    // The sign an amount may take.
    enum Sign {
        Positive,    // above 0 (a deposit, an invoice amount)
        NotNegative, // 0 or above (a charge, a discount)
        Negative,    // below 0 (deposit lines of receipts and payments)
        AnySign,
    };

    explicit SaveChecks(const DataSet &row) : m_row(row) {}

    // A value is there (not empty, not blank text).
    const SaveChecks &required(const QString &field, const QString &caption) const;
    // The field holds the Id of an existing row of table that meets the
    // condition, if one is given (a code shown in red leaves the field empty
    // and is refused here).
    const SaveChecks &existing(const QString &field, const QString &caption, const QString &table,
                               const QString &condition = {}) const;
    // A number within the amount limits (Money) of the given sign. An empty
    // field is refused unless optional; it then counts as 0.
    const SaveChecks &amount(const QString &field, const QString &caption, Sign sign, bool optional = false) const;
    // An exchange rate within the rate limits (Money). An empty rate is
    // refused unless optional.
    const SaveChecks &rate(const QString &field, const QString &caption, bool optional = false) const;
    // A figure computed from others (a baht amount): within the amount limits.
    const SaveChecks &result(const QString &field, const QString &caption, Sign sign) const;

    // A difference the document settles in passing (a discount, an excess):
    // 0 up to the tolerance, in the document's currency. Empty counts as 0.
    const SaveChecks &withinTolerance(const QString &field, const QString &caption, double tolerance) const;

    // The most a discount or an excess may be, in the document's currency:
    // Config.DiffTolerance, 1.00 when the column is missing or empty.
    static double differenceTolerance(Connection &c);

    // ---- rules read inside the save transaction ------------------------------
    // Every document kind calls these after its transaction started, so that
    // what they read is what the transaction writes against.

    // The row's date, and for a stored row also its date as read (moving a
    // document out of a locked month changes that month), lie in open
    // account periods; read on the row's connection, so inside the save
    // transaction when called there.
    const SaveChecks &openPeriod(const QString &dateField) const;
    // Refuses (on field) a document dated in a locked account period. The
    // periods are read again on the connection, inside the caller's
    // transaction: another desk may have locked one since the window opened.
    static void refuseLockedPeriod(Connection &c, const QDate &day, const QString &field);
    // The account period of that day is locked, as the rows of AccountPeriod
    // (newest year first) say: the first period whose Start..Stop holds the
    // day decides.
    static bool isPeriodLocked(const DataSet &periods, const QDate &day);
    // The rows of AccountPeriod read once on a connection (one statement,
    // sent with whatever waits to go to the engine).
    class AccountPeriods {
    public:
        explicit AccountPeriods(Connection &c);
        // Whether that day lies in a locked period (false for no day).
        bool locked(const QDate &day) const;

    private:
        QStringList m_names;
        QVector<QVector<QVariant>> m_rows;
    };
    static constexpr const char *PeriodLockedText = "รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้";
    static constexpr const char *PeriodSql = "select * from accountperiod order by accountyear desc";

    // The message texts, also for checks a document makes itself.
    static QString missingText(const QString &caption);
    static QString notFoundText(const QString &caption);
    static QString amountText(const QString &caption, Sign sign);
    static QString rateText(const QString &caption);
    static QString toleranceText(const QString &caption, double tolerance);
    [[noreturn]] static void refuse(const QString &field, const QString &message);

private:
    const DataSet &m_row;
};

} // namespace data
