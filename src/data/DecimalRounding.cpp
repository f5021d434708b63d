/*
 * Rounds amounts on their decimal text: fixedText lays out the value's significant digits as
 * integer and fraction digits and rounds them half up; roundHalfUp calls it with five spare
 * places, then rounds again at the wanted place and converts back to double.
 */
#include "DecimalRounding.h"

#include <algorithm>
#include <cmath>

namespace data {

namespace {

// Adds one unit of the last digit of `digits` (a run of decimal digits);
// returns true when the carry runs out of the front.
bool incrementDigits(QString &digits)
{
    // Each 9 becomes 0 and carries; an empty string carries at once, so with zero decimals a
    // round-up reaches the integer part.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
    }
    return true;
}

} // namespace

DecimalText fixedText(double value, int significant, int decimals)
{
    significant = std::max(significant, 1);
    decimals = std::max(decimals, 0);
    DecimalText out;
    out.negative = std::signbit(value);
    // With 15 significant digits, 1.005 gives "1.00500000000000e+00": integer "1", fraction
    // "00500000000000"; at 2 decimals the third digit, 5, turns "00" into "01".
    const QString scientific = QString::number(std::fabs(value), 'e', significant - 1);
    const qsizetype ePos = scientific.indexOf(u'e');
    QString digits = scientific.left(ePos);
    digits.remove(u'.');
    const int exponent = scientific.mid(ePos + 1).toInt();

    if (exponent >= 0) {
        if (digits.size() < exponent + 1)
            digits += QString(exponent + 1 - digits.size(), u'0');
        out.integer = digits.left(exponent + 1);
        out.fraction = digits.mid(exponent + 1);
    } else {
        out.integer = QStringLiteral("0");
        // An exponent of -2 (0.0123) puts one zero before the digits.
        out.fraction = QString(-exponent - 1, u'0') + digits;
    }

    if (out.fraction.size() > decimals) {
        const bool roundUp = out.fraction[decimals] >= u'5';
        out.fraction.truncate(decimals);
        if (roundUp && incrementDigits(out.fraction) && incrementDigits(out.integer))
            out.integer.prepend(u'1');
    } else {
        out.fraction += QString(decimals - out.fraction.size(), u'0');
    }
    return out;
}

double roundHalfUp(int precision, int decimals, double value)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::max(decimals, 0);
    const DecimalText text = fixedText(value, precision, decimals + 5);
    // Cut (not round) to decimals + 1 places; the last of them decides.
    QString fraction = (text.fraction + QStringLiteral("000")).left(decimals + 1);
    const bool roundUp = fraction.back() >= u'5';
    fraction.chop(1);
    QString integer = text.integer;
    if (roundUp && incrementDigits(fraction) && incrementDigits(integer))
        integer.prepend(u'1');
    QString result = integer;
    if (!fraction.isEmpty())
        result += u'.' + fraction;
    const double magnitude = result.toDouble();
    // The sign is taken off before formatting and put back here, so halves round away from zero.
    return text.negative ? -magnitude : magnitude;
}

} // namespace data
