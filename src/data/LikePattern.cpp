/*
 * Turns typed text into LIKE patterns: likeEscaped marks each literal metacharacter, and the
 * wrappers add a bare % as the only wildcards.
 */
#include "LikePattern.h"

namespace data {

QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Example: 50%_off becomes 50\%\_off, and a typed backslash is doubled so it stays literal
        // too.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likeContains(const QString &text)
{
    return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%');
}

QString likeStartsWith(const QString &text)
{
    return likeEscaped(text) + QLatin1Char('%');
}

QString likeEndsWith(const QString &text)
{
    return QLatin1Char('%') + likeEscaped(text);
}

} // namespace data
