/*
 * Spells amounts in Thai and English words and wraps small helpers for rounding, padding and
 * dates. Each word function first returns empty text for an exact zero; splitAmount then rounds
 * the amount to decimal text, parses its integer and fraction digits into whole numbers checked
 * against the fifteen-digit limit, and records the sign. thaiWords or englishWords spell each
 * part, and the caller adds the minus word, the currency words and the closing word. Both spellers
 * recurse on counts of millions or larger units, and the limit keeps those counts below a
 * thousand.
 */
#include "Utility.h"

#include "DecimalRounding.h"

#include <QStringList>
#include <climits>
#include <cmath>

namespace app {

namespace {

// The largest whole number the word functions spell: fifteen digits, above
// every amount a document holds (twelve integer digits and two decimals) and
// within what a double keeps exactly.
constexpr qint64 kLargestSpelled = 999'999'999'999'999LL;

// Empty digits count as 0; digits that do not parse as an unsigned number, or exceed the limit,
// throw with the amount shown to two places.
qint64 toSpellable(const QString &digits, double amount)
{
    bool ok = false;
    const qulonglong n = digits.isEmpty() ? 0 : digits.toULongLong(&ok);
    if ((!digits.isEmpty() && !ok) || n > static_cast<qulonglong>(kLargestSpelled))
        throw AmountOutOfRange(QStringLiteral("จำนวนเงิน %1 มากเกินกว่าจะเขียนเป็นตัวอักษรได้ (ไม่เกิน 999,999,999,999,999.99)")
                                   .arg(QString::number(amount, 'f', 2))
                                   .toStdString());
    return static_cast<qint64>(n);
}

// The integer and fraction parts of an amount as the word functions read them.
struct AmountParts {
    bool negative = false;
    qint64 integer = 0;
    // The fraction digits read as one whole number: .25 at 2 decimals gives 25.
    qint64 fraction = 0;
};

// NaN and infinities are refused before formatting. The sign comes from the amount itself, not
// from the digit texts.
AmountParts splitAmount(int decimals, double amount)
{
    if (!std::isfinite(amount))
        throw AmountOutOfRange("จำนวนเงินไม่ใช่ตัวเลข เขียนเป็นตัวอักษรไม่ได้");
    const data::DecimalText text = data::fixedText(amount, 18, decimals);
    AmountParts parts;
    parts.negative = amount < 0;
    parts.integer = toSpellable(text.integer, amount);
    parts.fraction = toSpellable(text.fraction, amount);
    return parts;
}

const QStringList &thaiDigits()
{
    // Index 0 is empty so each digit indexes its own word; zero digits are never appended.
    static const QStringList words{QString(),
                                   QStringLiteral("หนึ่ง"),
                                   QStringLiteral("สอง"),
                                   QStringLiteral("สาม"),
                                   QStringLiteral("สี่"),
                                   QStringLiteral("ห้า"),
                                   QStringLiteral("หก"),
                                   QStringLiteral("เจ็ด"),
                                   QStringLiteral("แปด"),
                                   QStringLiteral("เก้า")};
    return words;
}

const QString thaiTen = QStringLiteral("สิบ");
const QString thaiMillion = QStringLiteral("ล้าน");

// Tells whether a final 1 follows a place word, where it reads หนึ่ง rather than เอ็ด.
bool endsWithThaiPlaceWord(const QString &text)
{
    for (const char16_t *place : {u"ร้อย", u"ล้าน", u"พัน", u"แสน", u"หมื่น"})
        if (text.endsWith(QString::fromUtf16(place)))
            return true;
    return false;
}

QString thaiWords(qint64 n)
{
    if (n <= 0)
        return {};
    const QStringList &digit = thaiDigits();
    QString text;
    // Millions of millions read "...ล้านล้าน": the millions part is spelled
    // by this same rule, however large.
    const qint64 millions = n / 1000000;
    // A millions count of 1 to 9 takes the bare digit word; larger counts recurse, so 11,000,000
    // gives thaiWords(11) = สิบเอ็ด, then ล้าน.
    if (millions >= 1 && millions <= 9)
        text += digit[millions] + thaiMillion;
    else if (millions > 9)
        text += thaiWords(millions) + thaiMillion;

    // Below one million, so the rest fits an int.
    int rest = int(n % 1000000);
    static const struct {
        int unit;
        const char16_t *word;
    } places[] = {{100000, u"แสน"}, {10000, u"หมื่น"}, {1000, u"พัน"}, {100, u"ร้อย"}};
    for (const auto &place : places) {
        const int d = rest / place.unit;
        rest %= place.unit;
        if (d != 0)
            text += digit[d] + QString::fromUtf16(place.word);
    }

    // Tens: 1 is the bare ten word, 2 takes ยี่, the others their digit word.
    const int tens = rest / 10;
    if (tens == 1)
        text += thaiTen;
    else if (tens >= 2)
        text += (tens == 2 ? QStringLiteral("ยี่") : digit[tens]) + thaiTen;

    const int units = rest % 10;
    if (units > 0) {
        // A final 1 becomes เอ็ด only after words not ending in a place word: 21 gives ยี่สิบเอ็ด,
        // 101 gives หนึ่งร้อยหนึ่ง, 1 alone หนึ่ง.
        if (units == 1 && !text.isEmpty() && !endsWithThaiPlaceWord(text))
            text += QStringLiteral("เอ็ด");
        else
            text += digit[units];
    }
    return text;
}

// "ONE " .. "TWENTY ", each with its trailing blank.
const QStringList &englishSmall()
{
    static const QStringList words{QString(),   "ONE ",      "TWO ",      "THREE ",   "FOUR ",    "FIVE ",
                                   "SIX ",      "SEVEN ",    "EIGHT ",    "NINE ",    "TEN ",     "ELEVEN ",
                                   "TWELVE ",   "THIRTEEN ", "FOURTEEN ", "FIFTEEN ", "SIXTEEN ", "SEVENTEEN ",
                                   "EIGHTEEN ", "NINETEEN ", "TWENTY "};
    return words;
}

const QStringList &englishTens()
{
    static const QStringList words{QString(), "TEN ",   "TWENTY ",  "THIRTY ", "FOURTY ",
                                   "FIFTY ",  "SIXTY ", "SEVENTY ", "EIGHTY ", "NINETY "};
    return words;
}

QString englishWords(qint64 n)
{
    if (n <= 0)
        return {};
    const QStringList &small = englishSmall();
    const QStringList &tensWord = englishTens();
    QString text;

    // Beyond the millions the short scale of English money texts: billions
    // (10^9) and trillions (10^12), each spelled like the millions.
    static const struct {
        qint64 unit;
        const char *word;
    } scales[] = {{1'000'000'000'000LL, " TRILLION "}, {1'000'000'000LL, " BILLION "}};
    // Each scale takes its count off n before the next: 2,500,000,000,000 gives "TWO  TRILLION ",
    // then englishWords(500) + " BILLION " for the rest.
    for (const auto &scale : scales) {
        const qint64 count = n / scale.unit;
        n %= scale.unit;
        if (count >= 1 && count <= 9)
            text += small[int(count)] + QLatin1String(scale.word);
        else if (count > 9)
            text += englishWords(count) + QLatin1String(scale.word);
    }

    const int millions = int(n / 1000000);
    if (millions >= 1 && millions <= 9)
        text += small[millions] + " MILLION ";
    else if (millions > 9)
        text += englishWords(millions) + " MILLION ";

    // Thousands of 1 to 9 and round tens 10 to 90 come from the tables; other counts recurse, so
    // 25,000 gives "TWENTY FIVE  THOUSAND ".
    const int thousands = int((n % 1000000) / 1000);
    if (thousands >= 1 && thousands <= 9)
        text += small[thousands] + " THOUSAND ";
    else if (thousands < 100 && thousands % 10 == 0 && thousands > 0)
        text += tensWord[thousands / 10] + " THOUSAND ";
    else if (thousands > 0)
        text += englishWords(thousands) + " THOUSAND ";

    const int hundreds = int((n % 1000) / 100);
    if (hundreds != 0)
        text += small[hundreds] + " HUNDRED ";

    const int lastTwo = int(n % 100);
    // 1 to 20 come whole from the small table; above that the tens word and then the unit word, so
    // 34 gives "THIRTY FOUR "; 0 adds nothing.
    if (lastTwo >= 1 && lastTwo <= 20) {
        text += small[lastTwo];
    } else {
        if (lastTwo / 10 != 0)
            text += tensWord[lastTwo / 10];
        if (lastTwo % 10 != 0)
            text += small[lastTwo % 10];
    }
    return text;
}

QString thaiMinus(const AmountParts &parts)
{
    return parts.negative ? QStringLiteral("ลบ") : QString();
}

QString englishMinus(const AmountParts &parts)
{
    return parts.negative ? QStringLiteral("MINUS ") : QString();
}

} // namespace

QString ThaiBahtText(int decimals, double amount)
{
    // Only an exact 0 returns early; NaN fails this test and reaches splitAmount, which throws.
    if (amount == 0)
        return {};
    const AmountParts parts = splitAmount(decimals, amount);
    QString text = thaiMinus(parts) + thaiWords(parts.integer) + QStringLiteral("บาท");
    // A zero fraction, as with 0 decimals, closes with ถ้วน.
    if (parts.fraction == 0)
        text += QStringLiteral("ถ้วน");
    else
        text += thaiWords(parts.fraction) + QStringLiteral("สตางค์");
    return text;
}

QString ThaiNumberText(int decimals, double amount)
{
    if (amount == 0)
        return {};
    const AmountParts parts = splitAmount(decimals, amount);
    QString text = thaiMinus(parts) + thaiWords(parts.integer);
    // The fraction is spelled as a number, not digit by digit: 1.25 at 2 decimals reads
    // หนึ่งจุดยี่สิบห้า.
    if (parts.fraction != 0)
        text += QStringLiteral("จุด") + thaiWords(parts.fraction);
    return text;
}

QString EnglishBahtText(int decimals, double amount)
{
    if (amount == 0)
        return {};
    const AmountParts parts = splitAmount(decimals, amount);
    // The pieces' blanks stack: 5 gives "FIVE  BAHT  ONLY", two blanks at each join.
    QString text = englishMinus(parts) + englishWords(parts.integer) + " BAHT ";
    if (parts.fraction == 0)
        text += " ONLY";
    else
        text += " AND " + englishWords(parts.fraction) + " SATANG";
    return text;
}

QString EnglishNumberText(int decimals, double amount)
{
    if (amount == 0)
        return {};
    const AmountParts parts = splitAmount(decimals, amount);
    // An integer part of 0, as for 0.5, spells nothing before the fraction words.
    QString text = englishMinus(parts) + englishWords(parts.integer) + " ";
    if (parts.fraction == 0)
        text += " ONLY";
    else
        text += " POINT " + englishWords(parts.fraction) + " ";
    return text;
}

double RoundHalfUp(int precision, int decimals, double value)
{
    return data::roundHalfUp(precision, decimals, value);
}

QString PadLeft(const QString &text, int length, QChar pad)
{
    const QString trimmed = text.trimmed();
    // Longer text keeps its leftmost characters, " 123456 " with 4 giving "1234", and a negative
    // length gives empty text; shorter text is padded on the left, "42" with 5 and '0' giving
    // "00042".
    if (trimmed.size() > length)
        return trimmed.left(std::max(length, 0));
    return QString(length - trimmed.size(), pad) + trimmed;
}

int YearOf(const QDate &date)
{
    return date.year();
}

int MonthOf(const QDate &date)
{
    return date.month();
}

} // namespace app
