#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace data {

// The one checked conversion of every amount that reaches the database or
// the ledger. Amounts are floating-point in the documents; the ledger adds
// them as whole satang (cents) in 64-bit integers. The limits below keep
// every figure exact in a double (at most 14 significant digits) and every
// sum of a voucher far inside the integer range, so no sum can wrap:
//  - an amount, in any currency and in baht, has at most 12 integer digits:
//    |amount| <= 999,999,999,999.99;
//  - an exchange rate is above 0, at most 99,999.9999999 and has at most
//    7 decimals.
// Not a number and the infinities are never amounts.
class Money {
public:
    static constexpr int IntegerDigits = 12;
    static constexpr double MaxAmount = 999999999999.99;
    static constexpr int RateDecimals = 7;
    static constexpr double MaxRate = 99999.9999999;

    // Finite and within +-MaxAmount.
    static bool isAmount(double value);
    // Above 0, at most MaxRate, at most RateDecimals decimals.
    static bool isRate(double value);
    // A variant holding a number (not null, not text that fails to convert).
    static bool toNumber(const QVariant &value, double *number);

    // Rounds half away from zero to whole cents. Throws DbError for a value
    // that is not an amount (see isAmount), so a wrong figure stops the save
    // instead of wrapping around.
    static qint64 toCents(double amount);
    // Null counts as 0.
    static qint64 toCents(const QVariant &amount);
    static double fromCents(qint64 cents) { return double(cents) / 100.0; }
    // a + b; throws DbError when the sum leaves the 64-bit range.
    static qint64 add(qint64 a, qint64 b);

    // "999,999,999,999.99" and "99,999.9999999" for messages.
    static QString maxAmountText();
    static QString maxRateText();
};

} // namespace data
