#pragma once

#include "ReportData.h"
#include "ReportFunctions.h"
#include "ScriptTimeLimit.h"
#include "SimpleExpression.h"
#include "TemplatePlace.h"

#include <QDateTime>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace printing {

struct ReportObject;

// Script helpers the expressions reach through a global object; C++ errors
// become script errors here, as no C++ exception may cross the script engine.
class ScriptBridge : public QObject {
    Q_OBJECT
public:
    ScriptBridge(QJSEngine &engine, const ReportFunctions &functions, const QHash<QString, DatasetRows> &datasets);

    Q_INVOKABLE QVariant call(const QString &name, const QVariantList &args);
    Q_INVOKABLE QString formatNumber(const QVariant &value, const QString &picture);
    Q_INVOKABLE QString formatDate(const QVariant &value, const QString &format);
    Q_INVOKABLE QString thaiDate(const QVariant &value);
    Q_INVOKABLE double sum(const QString &dataset, const QString &field);
    Q_INVOKABLE int count(const QString &dataset);

private:
    const DatasetRows *rows(const QString &dataset);
    QJSEngine &m_engine;
    const ReportFunctions &m_functions;
    const QHash<QString, DatasetRows> &m_datasets;
};

// Evaluates the expressions of a report with QJSEngine: report variables and
// page counters are globals, each dataset is a global object whose fields
// (any case) hold the current row, and the report functions and formatting
// helpers are callable by name in any case. Simple expressions (a field, a
// variable, a literal; see SimpleExpression) are read straight from the rows
// and variables, printed as the script's value would be; the script engine
// learns of a new row or variable value only when it next runs.
class ExpressionEvaluator {
public:
    ExpressionEvaluator(const ReportFunctions &functions, const QHash<QString, DatasetRows> &datasets);

    void setVariable(const QString &name, const QVariant &value);
    // The moment of the run, what "Date" prints. "Date" stays the script's
    // date constructor (new Date(2026, 0, 31) works); printed alone or
    // given to FORMATDATE or THAIDATE it stands for this moment.
    void setRunTime(const QDateTime &moment);
    // Stops every evaluation with a ReportError naming the template once
    // the run has taken longer than this.
    void limitTime(int milliseconds, const QString &templateFile);
    // Makes row `row` of the dataset current for expressions.
    void setRow(const QString &dataset, int row);
    // With false, every expression goes through the script engine (to
    // compare the two ways in tests).
    void setSimpleExpressionsRead(bool on) { m_readSimple = on; }

    // Evaluates one expression; throws ReportError with `where` and the
    // script's message when it fails.
    QJSValue evaluate(const QString &expression, const TemplatePlace &where);
    bool isTrue(const QString &expression, const TemplatePlace &where);
    // An expression's value as printed text, formatted with the number or
    // date format.
    QString text(const QString &expression, const TemplatePlace &where, const QString &numberFormat,
                 const QString &dateFormat);
    // Replaces each [expression] in a text by its value, formatted with the
    // object's number or date format.
    QString expand(const ReportObject &object, const TemplatePlace &where);
    // An expression result as printed text.
    QString toText(const QJSValue &value, const QString &numberFormat, const QString &dateFormat) const;

private:
    struct Dataset {
        const DatasetRows *rows = nullptr;
        QJSValue rowObject;
        int row = -1;
        bool scriptHasRow = false;
    };
    QJSValue compiled(const QString &expression, const TemplatePlace &where);
    [[noreturn]] void failed(const QString &expression, const TemplatePlace &where, const QJSValue &error) const;
    QString dateText(const QString &text, const QString &format) const;
    QString stringText(const QString &text, const QString &numberFormat, const QString &dateFormat) const;
    // The value of a simple expression; nothing when the script engine must
    // answer (an unknown name or field, a value of a kind not read here).
    std::optional<QString> simpleText(const QString &expression, const QString &numberFormat,
                                      const QString &dateFormat);
    // Gives the script engine the rows and variables set since it last ran.
    void updateScript();
    QJSEngine m_engine;
    std::unique_ptr<ScriptTimeLimit> m_timeLimit;
    QString m_timeLimitedFile;
    QDateTime m_runTime;
    QJSValue m_dateConstructor;
    mutable QHash<QString, QString> m_dates; // date texts already formatted
    ScriptBridge m_bridge;
    std::vector<Dataset> m_datasets;
    QHash<QString, int> m_datasetIndex; // dataset name (upper case) -> m_datasets
    QHash<QString, int> m_aliases;      // name the scripts read a dataset by -> m_datasets
    QHash<QString, QVariant> m_variables;
    QSet<QString> m_variablesToScript;
    bool m_rowsToScript = false;
    bool m_readSimple = true;
    QHash<QString, QJSValue> m_compiled;
    // A simple expression with its dataset and field found.
    struct Simple {
        SimpleExpression expression;
        int dataset = -1;
        int column = -1;
    };
    QHash<QString, std::optional<Simple>> m_simple;
};

// Parses the date texts the databases return ("2026-03-01 00:00:00",
// ISO 8601); invalid when the value is no date. Dates stored as text are
// read as they stand, without a time zone (UTC), so that printing them
// never shifts an hour.
QDateTime toDateTime(const QVariant &value);
// Formats a date as QDateTime::toString does; "bbbb" is the year of the
// Buddhist era (the Christian year + 543), as Thai official forms print it.
QString formatDate(const QDateTime &moment, const QString &format);

} // namespace printing
