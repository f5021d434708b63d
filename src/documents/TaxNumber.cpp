/*
 * Reads a typed tax or personal id number into one of four states. It strips hyphens and blanks,
 * marks any other character as spoiling the number, and then checks the length and the check
 * digit.
 */
#include "TaxNumber.h"

namespace whtax {

TaxNumber::TaxNumber(const QString &typed) : m_digits(typed.trimmed())
{
    if (m_digits.isEmpty())
        return;
    QString digits;
    for (const QChar c : std::as_const(m_digits)) {
        // Only ASCII digits count. A non-ASCII digit becomes 'x' and so makes the number the wrong
        // length.
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
        else if (c != QLatin1Char('-') && c != QLatin1Char(' '))
            digits.append(QLatin1Char('x')); // any other character spoils the number
    }
    if (digits.size() != 13 || digits.contains(QLatin1Char('x'))) {
        m_state = WrongLength;
        return;
    }
    // The text as typed is replaced by the bare digits only when there are exactly thirteen
    // digits. A WrongLength number keeps the trimmed text.
    m_digits = digits;
    m_state = checkDigit(digits.left(12)) == digits.at(12).digitValue() ? Valid : WrongCheckDigit;
}

int TaxNumber::checkDigit(const QString &twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += twelveDigits.at(i).digitValue() * (13 - i);
    return (11 - sum % 11) % 10;
}

} // namespace whtax
