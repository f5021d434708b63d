/*
 * Parses stored date text field by field at fixed offsets. digitsAt reads one fixed-width run of
 * ASCII digits, and readStoredDate checks the length and the separators before it builds the QDate
 * and QTime from those runs.
 */
#include "StoredDate.h"

namespace data {

namespace {

// n digits of text from position `from`, or -1.
int digitsAt(QStringView text, qsizetype from, int n)
{
    // A run that passes the end of the text, or holds any character outside '0'-'9', gives -1, and
    // readStoredDate refuses -1 for every time part.
    if (from + n > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QDateTime readStoredDate(QStringView text)
{
    const qsizetype n = text.size();
    if (n < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (!date.isValid())
        return {};
    if (n == 10)
        return QDateTime(date, QTime(0, 0));
    // Lengths 11 to 15, 17, 18 and anything over 23 are refused. Length 16 is the form without
    // seconds, so position 16 is only checked from 19 on.
    if ((n != 16 && n < 19) || n > 23 || (text[10] != u' ' && text[10] != u'T') || text[13] != u':' ||
        (n >= 19 && text[16] != u':'))
        return {};
    int ms = 0;
    if (n > 19) {
        if (text[19] != u'.' || n == 20)
            return {};
        ms = digitsAt(text, 20, int(n - 20));
        // The fraction is scaled to milliseconds: with n = 21, ".5" reads as 5 and is multiplied
        // twice to give 500.
        for (qsizetype i = n - 20; i < 3 && ms >= 0; ++i)
            ms *= 10;
    }
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
    const int second = n >= 19 ? digitsAt(text, 17, 2) : 0;
    if (hour < 0 || minute < 0 || second < 0 || ms < 0)
        return {};
    const QTime time(hour, minute, second, ms);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace data
