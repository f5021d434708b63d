#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace printing {

// An expression simple enough to be read without the script engine: a field
// of a dataset's current row ("L.Amount", the field in any case), a report
// variable ("DocNo", "Page"), a number ("2", "-0.5") or a text in quotes
// without escapes. Most bracket expressions of a template are one of these,
// and a list prints them for every row. Anything else (calls, operators,
// escapes, numbers JavaScript would read otherwise such as "010") is left
// to the script engine.
struct SimpleExpression {
    enum Kind { Field, Name, Literal };
    Kind kind = Literal;
    QString object; // Field: what stands before the dot, as written
    QString name;   // Field: the field; Name: the variable
    QVariant value; // Literal: a double or a QString

    static std::optional<SimpleExpression> parse(const QString &expression);
};

} // namespace printing
