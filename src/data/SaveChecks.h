#pragma once

#include <QString>

namespace data {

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

    // The message texts, also for checks a document makes itself.
    static QString missingText(const QString &caption);
    static QString notFoundText(const QString &caption);
    static QString amountText(const QString &caption, Sign sign);
    static QString rateText(const QString &caption);
    [[noreturn]] static void refuse(const QString &field, const QString &message);

private:
    const DataSet &m_row;
};

} // namespace data
