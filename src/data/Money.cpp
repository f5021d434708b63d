/*
 * Checks amounts and rates and converts amounts to whole satang. toCents refuses any value
 * isAmount rejects, the variant overload treats null as 0 and throws DbError on text that fails to
 * convert, and add throws rather than let a sum wrap. A rate counts as valid only when its value
 * times 10^7 lies within 0.001 of a whole number.
 */
#include "Money.h"

#include "DbError.h"

#include <cmath>

namespace data {

bool Money::isAmount(double value)
{
    return std::isfinite(value) && std::fabs(value) <= MaxAmount;
}

bool Money::isRate(double value)
{
    if (!std::isfinite(value) || value <= 0 || value > MaxRate)
        return false;
    // 10^7 x rate stays below 10^12, exact enough to see an eighth decimal.
    const double scaled = value * 1e7;
    // Example: 35.1234567 scales to 351234567 and passes, while 35.12345678 scales to 351234567.8,
    // which is 0.2 off, and fails.
    return std::fabs(scaled - std::round(scaled)) < 1e-3;
}

bool Money::toNumber(const QVariant &value, double *number)
{
    if (value.isNull() || !value.isValid())
        return false;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return false;
    *number = v;
    return true;
}

qint64 Money::toCents(double amount)
{
    if (!isAmount(amount))
        throw DbError(QStringLiteral("จำนวนเงิน %1 อยู่นอกขอบเขตที่บันทึกได้ (amount out of range, limit %2)")
                          .arg(QString::number(amount, 'g', 17), maxAmountText()));
    // A hair beyond half a satang absorbs the binary error of x.xx5 figures.
    return std::llround(amount * 100.0 + (amount >= 0 ? 1e-7 : -1e-7));
}

qint64 Money::toCents(const QVariant &amount)
{
    if (amount.isNull() || !amount.isValid())
        return 0;
    bool ok = false;
    const double v = amount.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("จำนวนเงิน '%1' ไม่ใช่ตัวเลข (amount is not a number)").arg(amount.toString()));
    return toCents(v);
}

qint64 Money::add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw DbError(QStringLiteral("ผลรวมจำนวนเงินเกินขอบเขต (sum of amounts out of range)"));
    return sum;
}

QString Money::maxAmountText()
{
    return QStringLiteral("999,999,999,999.99");
}

QString Money::maxRateText()
{
    return QStringLiteral("99,999.9999999");
}

} // namespace data
