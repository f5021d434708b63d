/*
 * Formats a double by a picture of up to three sections split at ';': positive, negative and zero.
 * Each section is taken apart once into a prefix, a placeholder body and a suffix, and kept in a
 * per-thread cache. FormatFloat picks the section by the value's sign and passes the magnitude to
 * formatWith, which rounds, trims, pads and groups the digits.
 */
#include "FloatFormat.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace printing {

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'#' || c == u'0';
}

// One section of a picture, taken apart.
struct Picture {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int requiredDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasPlaceholders = false;
};

// Worked example: "#,##0.00" gives an empty prefix and suffix, grouping on, minIntegerDigits 1,
// maxDecimals 2 and requiredDecimals 2; a section without '#' or '0' is kept whole as the prefix.
Picture parse(const QString &section)
{
    Picture p;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        p.prefix = section;
        return p;
    }
    p.hasPlaceholders = true;
    p.prefix = section.left(first);
    p.suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    // A point right after the last placeholder ("0.") belongs to the body.
    const qsizetype point = section.indexOf(u'.', first);
    const QString integerPart = point >= 0 ? section.mid(first, point - first) : body;
    const QString fractionPart = point >= 0 && point <= last ? section.mid(point + 1, last - point) : QString();
    p.grouping = integerPart.contains(u',');
    // Only placeholders from the first '0' onward count toward the minimum, so "#,#00" needs 2
    // integer digits and "#.##" needs none.
    const qsizetype firstZero = integerPart.indexOf(u'0');
    if (firstZero >= 0)
        for (qsizetype i = firstZero; i < integerPart.size(); ++i)
            p.minIntegerDigits += isPlaceholder(integerPart[i]) ? 1 : 0;
    // requiredDecimals ends at the last '0': "0.0#0#" allows 4 decimals and keeps at least 3.
    for (qsizetype i = 0; i < fractionPart.size(); ++i) {
        if (!isPlaceholder(fractionPart[i]))
            continue;
        ++p.maxDecimals;
        if (fractionPart[i] == u'0')
            p.requiredDecimals = p.maxDecimals;
    }
    return p;
}

// Inserts a comma before each remaining group of three: "1234567" (n 7) gets commas before i 1 and
// i 4, giving "1,234,567".
QString group(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatWith(const Picture &p, double magnitude, bool minus = false)
{
    if (!p.hasPlaceholders)
        return p.prefix;
    const QString fixed = QString::number(magnitude, 'f', p.maxDecimals);
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point >= 0 ? fixed.left(point) : fixed;
    QString fraction = point >= 0 ? fixed.mid(point + 1) : QString();
    // Trailing zeros beyond the required count go: "0.0##" on 1.5 rounds to "1.500" and prints
    // "1.5".
    while (fraction.size() > p.requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A bare zero integer is dropped, so "#.##" on 0.25 prints ".25"; the minimum digits pad it
    // back, as "0.##" gives "0.25".
    if (integer == u"0")
        integer.clear();
    if (integer.size() < p.minIntegerDigits)
        integer.prepend(QString(p.minIntegerDigits - integer.size(), u'0'));
    if (p.grouping)
        integer = group(integer);
    QString number = integer;
    if (!fraction.isEmpty())
        number += u'.' + fraction;
    // A value that rounds to zero loses its sign.
    const bool allZero = std::none_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return p.prefix + (minus && !allZero ? QStringLiteral("-") : QString()) + number + p.suffix;
}

// A whole picture: its positive, negative and zero sections.
struct Sections {
    Picture positive;
    std::optional<Picture> negative;
    std::optional<Picture> zero;
};

// Reports format the same few pictures thousands of times: each is taken
// apart once per thread.
const Sections &sectionsOf(const QString &picture)
{
    // Keyed by the whole picture text; cleared once past 256 entries to bound its size.
    thread_local QHash<QString, Sections> cache;
    auto found = cache.constFind(picture);
    if (found != cache.cend())
        return *found;
    if (cache.size() > 256)
        cache.clear();
    const QStringList parts = picture.split(u';');
    Sections s;
    s.positive = parse(parts.value(0));
    if (parts.size() > 1 && !parts[1].isEmpty())
        s.negative = parse(parts[1]);
    if (parts.size() > 2 && !parts[2].isEmpty())
        s.zero = parse(parts[2]);
    // The returned reference lasts only until the next call on this thread, since a later insert
    // or clear may move or drop it.
    return *cache.insert(picture, s);
}

} // namespace

QString FormatFloat(const QString &picture, double value)
{
    // Infinity and NaN print as QString::number gives them, ignoring the picture.
    if (!std::isfinite(value))
        return QString::number(value);
    const Sections &s = sectionsOf(picture);
    // The zero section applies only to an exact zero; otherwise zero uses the positive section.
    if (value == 0 && s.zero)
        return formatWith(*s.zero, 0);
    if (value < 0) {
        if (s.negative)
            return formatWith(*s.negative, -value);
        // Without a negative section the positive one prints the magnitude with '-' between prefix
        // and number, unless it rounds to zero.
        return formatWith(s.positive, -value, true);
    }
    return formatWith(s.positive, value);
}

} // namespace printing
