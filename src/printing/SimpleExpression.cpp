#include "SimpleExpression.h"

#include <QRegularExpression>

namespace printing {

std::optional<SimpleExpression> SimpleExpression::parse(const QString &expression)
{
    // ASCII identifiers only: \w without Unicode properties.
    static const QRegularExpression field(QStringLiteral("^([A-Za-z_$][\\w$]*)\\s*\\.\\s*([A-Za-z_$][\\w$]*)$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_$][\\w$]*$"));
    // No leading zeros: sloppy JavaScript reads "010" as octal.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    static const QRegularExpression text(QStringLiteral("^\"([^\"\\\\\\n\\r\\x{2028}\\x{2029}]*)\"$|"
                                                        "^'([^'\\\\\\n\\r\\x{2028}\\x{2029}]*)'$"));
    const QString e = expression.trimmed();
    SimpleExpression out;
    if (const auto m = field.match(e); m.hasMatch()) {
        out.kind = Field;
        out.object = m.captured(1);
        out.name = m.captured(2);
        return out;
    }
    // Words JavaScript reads as values of its own, whatever a variable says.
    static const QStringList own{"null", "true", "false", "this", "undefined", "NaN", "Infinity"};
    if (name.match(e).hasMatch() && !own.contains(e)) {
        out.kind = Name;
        out.name = e;
        return out;
    }
    if (number.match(e).hasMatch()) {
        out.value = e.toDouble();
        return out;
    }
    if (const auto m = text.match(e); m.hasMatch()) {
        out.value = m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2);
        return out;
    }
    return std::nullopt;
}

} // namespace printing
