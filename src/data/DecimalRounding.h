#pragma once

#include <QString>

// Rounding on decimal digits rather than on the binary value: an amount is
// written with a number of significant digits and those digits decide, so
// 1.005 rounds to 1.01 as the clerk reads it. Every rounding of an amount a
// document stores goes through roundHalfUp.
namespace data {

// A decimal number as text: sign, integer digits and fraction digits.
struct DecimalText {
    bool negative = false;
    QString integer;
    QString fraction;
};

// Writes `value` with `significant` digits, then rounds those digits half up
// to `decimals` places: the fixed notation of the report engine of old, which
// decides on the decimal digits rather than on the binary value.
DecimalText fixedText(double value, int significant, int decimals);

// `value` written with `precision` significant digits, rounded half away
// from zero to `decimals` places.
double roundHalfUp(int precision, int decimals, double value);

} // namespace data
