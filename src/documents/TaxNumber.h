#pragma once

#include <QString>

namespace whtax {

// A Thai tax number or personal id number: thirteen digits, the last a
// check digit. Typed with or without hyphens and blanks ("0-1055-51234-56-7").
class TaxNumber {
public:
    enum State { Empty, Valid, WrongLength, WrongCheckDigit };

    // Reads typed text: the digits are kept, hyphens and blanks dropped;
    // any other character makes the number of the wrong length.
    explicit TaxNumber(const QString &typed);

    State state() const { return m_state; }
    // The thirteen digits (Valid or WrongCheckDigit), else the text as typed.
    QString digits() const { return m_digits; }

    // The check digit of twelve digits: weights 13 down to 2,
    // check = (11 - sum mod 11) mod 10.
    static int checkDigit(const QString &twelveDigits);

private:
    State m_state = Empty;
    QString m_digits;
};

} // namespace whtax
