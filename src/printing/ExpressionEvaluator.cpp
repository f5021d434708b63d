/*
 * Evaluates report-template expressions in a JavaScript engine. The constructor loads a prelude,
 * one wrapper per report function and a case-insensitive row object per dataset, all calling back
 * into C++ through the ScriptBridge published as __report. setRow() and setVariable() only record
 * changes; updateScript() copies them into the engine just before each call. evaluate() compiles
 * each expression text once into a cached function. text() first tries a direct reading of plain
 * literals, variables and fields, and formats results as numbers or dates. expand() replaces each
 * bracketed expression in an object's text with its formatted value.
 */
#include "ExpressionEvaluator.h"

#include "FloatFormat.h"
#include "ReportError.h"
#include "ReportTemplate.h"
#include "StoredDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace printing {

namespace {

// Script functions besides the report functions, all reached in any case.
const QStringList &helperNames()
{
    // canonicalNames() upper-cases these together with the report functions, so a template may
    // write them in any case.
    static const QStringList names{"FORMATNUMBER", "FORMATDATE", "THAIDATE", "SUM", "COUNT", "IIF"};
    return names;
}

// Passing the Date constructor itself, written without a call, to FORMATDATE or THAIDATE means the
// run time held in __now. __rowObject returns a pair: a plain target that the evaluator fills with
// field values, and a proxy that reads those fields in any case and throws on an unknown name.
const char *kPrelude = R"JS(
function FORMATNUMBER(v, f) { return __report.formatNumber(v, f); }
function FORMATDATE(v, f) { return __report.formatDate(v === Date ? __now : v, f === undefined ? "dd/MM/yyyy" : f); }
function THAIDATE(v) { return __report.thaiDate(v === Date ? __now : v); }
function SUM(d, f) { return __report.sum(d, f); }
function COUNT(d) { return __report.count(d); }
function IIF(c, a, b) { return c ? a : b; }
function __rowObject(name, fields) {
    var target = {};
    var keys = {};
    for (var i = 0; i < fields.length; ++i)
        keys[fields[i].toLowerCase()] = fields[i];
    var proxy = new Proxy(target, {
        get: function (t, k) {
            if (typeof k !== "string")
                return t[k];
            var c = keys[k.toLowerCase()];
            if (c === undefined) {
                if (k in t)
                    return t[k];
                throw new Error("dataset " + name + " has no field " + k);
            }
            return t[c];
        }
    });
    return [target, proxy];
}
)JS";

// Upper-cases each call of a report or helper function, so "iif(x, sum(D, 'A'), 0)" becomes
// "IIF(x, SUM(D, 'A'), 0)". The lookbehind leaves a name alone when it follows a word character,
// "." or "$", as in "obj.sum(" or "mysum(".
QString canonicalNames(const QString &expression)
{
    // Built once, on first use, from the report and helper names joined as alternatives.
    static const QRegularExpression re = [] {
        const QStringList all = ReportFunctions::names() + helperNames();
        return QRegularExpression(QStringLiteral("(?<![\\w.$])(%1)\\s*\\(").arg(all.join(u'|')),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(expression);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between matches unchanged and upper-cases only the captured name,
        // keeping any spaces before the bracket.
        out += expression.mid(last, m.capturedStart(1) - last) + m.captured(1).toUpper();
        last = m.capturedEnd(1);
    }
    return out + expression.mid(last);
}

const QStringList &thaiMonths()
{
    static const QStringList months{"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
                                    "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม"};
    return months;
}

// A number as the script prints it: whole numbers without a decimal point.
QString numberText(double v, const QString &numberFormat)
{
    if (!numberFormat.isEmpty())
        return FormatFloat(numberFormat, v);
    // 12 prints "12" and 12.5 prints "12.5", with up to 15 significant digits. The 1e15 bound
    // keeps the qint64 conversion within the integers a double holds exactly. NaN and infinity
    // take the 'g' form.
    return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15 ? QString::number(qint64(v))
                                                                         : QString::number(v, 'g', 15);
}

const QString &defaultDateFormat()
{
    static const QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

} // namespace

QString formatDate(const QDateTime &moment, const QString &format)
{
    // "bbbb" is the Gregorian year plus 543, so for 2024 the format "dd/MM/bbbb" becomes
    // "dd/MM/2567" before Qt formats the rest; any "yyyy" still prints the Gregorian year.
    if (!format.contains(QLatin1String("bbbb")))
        return moment.toString(format);
    QString f = format;
    f.replace(QLatin1String("bbbb"), QString::number(moment.date().year() + 543));
    return moment.toString(f);
}

// Any other type, such as a number, yields an invalid date-time, which the callers turn into empty
// text.
QDateTime toDateTime(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.metaType().id() != QMetaType::QString)
        return {};
    const QString text = value.toString().trimmed();
    QDateTime stored = data::readStoredDate(text);
    if (stored.isValid()) {
        stored.setTimeSpec(Qt::UTC); // the fields as stored, never moved by a zone
        return stored;
    }
    // Other ISO 8601 forms, with a zone offset.
    return QDateTime::fromString(text, Qt::ISODate);
}

ScriptBridge::ScriptBridge(QJSEngine &engine, const ReportFunctions &functions,
                           const QHash<QString, DatasetRows> &datasets)
    : m_engine(engine), m_functions(functions), m_datasets(datasets)
{}

// An unknown name or a C++ exception becomes a script error rather than crossing the engine; the
// empty QVariant after it only satisfies the return type.
QVariant ScriptBridge::call(const QString &name, const QVariantList &args)
{
    try {
        if (const auto result = m_functions.call(name, args))
            return *result;
        m_engine.throwError(QStringLiteral("unknown report function %1").arg(name));
    } catch (const std::exception &e) {
        m_engine.throwError(QStringLiteral("%1: %2").arg(name, QString::fromStdString(e.what())));
    }
    return {};
}

QString ScriptBridge::formatNumber(const QVariant &value, const QString &picture)
{
    // Null or invalid values print as empty text, not as 0.
    if (value.isNull() || !value.isValid())
        return {};
    return FormatFloat(picture, value.toDouble());
}

QString ScriptBridge::formatDate(const QVariant &value, const QString &format)
{
    const QDateTime dt = toDateTime(value);
    return dt.isValid() ? printing::formatDate(dt, format) : QString();
}

QString ScriptBridge::thaiDate(const QVariant &value)
{
    // 5 March 2024 gives "5 มีนาคม 2567": the day without a leading zero, the Thai month name and
    // the year plus 543.
    const QDate d = toDateTime(value).date();
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(thaiMonths().at(d.month() - 1)).arg(d.year() + 543);
}

// Linear, case-insensitive search; when nothing is found it raises a script error and returns
// null, which sum() and count() turn into 0.
const DatasetRows *ScriptBridge::rows(const QString &dataset)
{
    for (auto it = m_datasets.cbegin(); it != m_datasets.cend(); ++it)
        if (it->name.compare(dataset, Qt::CaseInsensitive) == 0)
            return &*it;
    m_engine.throwError(QStringLiteral("unknown dataset %1").arg(dataset));
    return nullptr;
}

double ScriptBridge::sum(const QString &dataset, const QString &field)
{
    const DatasetRows *d = rows(dataset);
    if (!d)
        return 0;
    const int column = d->fieldIndex(field);
    if (column < 0) {
        m_engine.throwError(QStringLiteral("dataset %1 has no field %2").arg(dataset, field));
        return 0;
    }
    // Added in extended precision: a double holds about 16 digits, and a
    // report's total of twelve-digit amounts reaches fourteen digits and the
    // satang, which a double sum gets wrong in the last place.
    long double total = 0;
    for (const QVariantList &row : d->rows)
        total += row.at(column).toDouble();
    return double(total);
}

int ScriptBridge::count(const QString &dataset)
{
    const DatasetRows *d = rows(dataset);
    return d ? int(d->rows.size()) : 0;
}

// The order matters: __report must exist before the prelude and the wrappers that call it, and
// __now is set before any expression can read it.
ExpressionEvaluator::ExpressionEvaluator(const ReportFunctions &functions, const QHash<QString, DatasetRows> &datasets)
    : m_bridge(m_engine, functions, datasets)
{
    m_engine.installExtensions(QJSEngine::ConsoleExtension);
    // The bridge is a member of this object, so ownership stays with C++ and the engine's garbage
    // collector never deletes it.
    QJSEngine::setObjectOwnership(&m_bridge, QJSEngine::CppOwnership);
    m_engine.globalObject().setProperty("__report", m_engine.newQObject(&m_bridge));
    m_engine.evaluate(QString::fromUtf8(kPrelude));
    // Kept so that toText() can recognise a bare Date as a value.
    m_dateConstructor = m_engine.globalObject().property("Date");
    setRunTime(QDateTime::currentDateTime());
    // A report function X becomes a script function X that passes its arguments as an array to
    // ScriptBridge::call(), so X(1, "a") calls __report.call("X", [1, "a"]).
    for (const QString &name : ReportFunctions::names())
        m_engine.evaluate(
            QStringLiteral("function %1() { return __report.call(\"%1\", Array.prototype.slice.call(arguments)); }")
                .arg(name));
    const QJSValue factory = m_engine.globalObject().property("__rowObject");
    for (const DatasetRows &d : datasets) {
        const QJSValue pair = factory.call({QJSValue(d.name), m_engine.toScriptValue(d.fields)});
        const int index = int(m_datasets.size());
        // Keeps a pointer into the hash passed in, so that hash must stay alive and unchanged for
        // as long as the evaluator is used; the target, at index 0, is what updateScript() fills.
        m_datasets.push_back({&d, pair.property(0)});
        m_datasetIndex.insert(d.name.toUpper(), index);
        // Dataset names are read in the case written, all upper or all lower.
        for (const QString &alias : {d.name, d.name.toUpper(), d.name.toLower()}) {
            m_engine.globalObject().setProperty(alias, pair.property(1));
            m_aliases.insert(alias, index);
        }
    }
}

// Only queued: the engine sees the value at the next updateScript(), so a name set twice before an
// evaluation is copied once, with its last value.
void ExpressionEvaluator::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name, value);
    m_variablesToScript.insert(name);
}

void ExpressionEvaluator::setRunTime(const QDateTime &moment)
{
    m_runTime = moment;
    m_engine.globalObject().setProperty("__now", m_engine.toScriptValue(moment));
}

// The template file is kept only to be named in failed()'s time-out message; a new call replaces
// any earlier limit.
void ExpressionEvaluator::limitTime(int milliseconds, const QString &templateFile)
{
    m_timeLimitedFile = templateFile;
    m_timeLimit = std::make_unique<ScriptTimeLimit>(m_engine, milliseconds);
}

void ExpressionEvaluator::setRow(const QString &dataset, int row)
{
    // Unknown dataset names are ignored.
    const auto found = m_datasetIndex.constFind(dataset.toUpper());
    if (found == m_datasetIndex.cend())
        return;
    Dataset &d = m_datasets[*found];
    d.row = row;
    // The copy into the script waits for updateScript(), so moving a dataset several times between
    // evaluations costs one copy.
    d.scriptHasRow = false;
    m_rowsToScript = true;
}

void ExpressionEvaluator::updateScript()
{
    if (m_rowsToScript) {
        for (Dataset &d : m_datasets) {
            if (d.scriptHasRow)
                continue;
            // A row outside the dataset, such as -1, sets every field to null.
            const bool exists = d.row >= 0 && d.row < d.rows->rows.size();
            for (int i = 0; i < d.rows->fields.size(); ++i) {
                const QVariant v = exists ? d.rows->rows[d.row].at(i) : QVariant();
                // Writes to the target, not the proxy, each field under its name as written; a
                // null QVariant becomes script null rather than undefined.
                d.rowObject.setProperty(d.rows->fields[i],
                                        v.isNull() ? QJSValue(QJSValue::NullValue) : m_engine.toScriptValue(v));
            }
            d.scriptHasRow = true;
        }
        m_rowsToScript = false;
    }
    for (const QString &name : std::as_const(m_variablesToScript))
        m_engine.globalObject().setProperty(name, m_engine.toScriptValue(m_variables.value(name)));
    m_variablesToScript.clear();
}

// Always throws; a time-out is reported as such, whatever error the engine returned.
void ExpressionEvaluator::failed(const QString &expression, const TemplatePlace &where, const QJSValue &error) const
{
    if (m_timeLimit && m_timeLimit->expired())
        throw ReportError(QStringLiteral("Report template %1: the report was stopped after %2 s, at %3, expression "
                                         "\"%4\" (an expression that never ends?)")
                              .arg(m_timeLimitedFile)
                              .arg(m_timeLimit->milliseconds() / 1000.0)
                              .arg(where.text(), expression));
    throw ReportError(QStringLiteral("%1: expression \"%2\" failed: %3")
                          .arg(where.text(), expression, error.property("message").toString()));
}

// Wraps the text in a function that returns it, placing the text on its own lines so a trailing //
// comment cannot swallow the closing bracket, and caches the function by the original text. Texts
// that fail to compile are not cached and fail again on each use.
QJSValue ExpressionEvaluator::compiled(const QString &expression, const TemplatePlace &where)
{
    auto it = m_compiled.constFind(expression);
    if (it != m_compiled.cend())
        return *it;
    const QJSValue fn =
        m_engine.evaluate(QStringLiteral("(function () { return (\n%1\n); })").arg(canonicalNames(expression)));
    // Checked before isError(), so a compilation cut short by the limit is reported as a time-out.
    if (m_timeLimit && m_timeLimit->expired())
        failed(expression, where, fn);
    if (fn.isError())
        throw ReportError(QStringLiteral("%1: expression \"%2\" cannot be read: %3")
                              .arg(where.text(), expression, fn.property("message").toString()));
    m_compiled.insert(expression, fn);
    return fn;
}

QJSValue ExpressionEvaluator::evaluate(const QString &expression, const TemplatePlace &where)
{
    const QJSValue function = compiled(expression, where);
    // Runs after compilation and just before the call, so the function sees the current rows and
    // variables.
    updateScript();
    const QJSValue result = function.call();
    // The limit is checked even when a result came back.
    if (result.isError() || (m_timeLimit && m_timeLimit->expired()))
        failed(expression, where, result);
    return result;
}

bool ExpressionEvaluator::isTrue(const QString &expression, const TemplatePlace &where)
{
    // An empty or blank condition counts as true without running the script.
    return expression.trimmed().isEmpty() || evaluate(expression, where).toBool();
}

QString ExpressionEvaluator::dateText(const QString &text, const QString &format) const
{
    // Lists repeat the same few dates: each text is read and formatted once.
    const QString key = format + u'\x1f' + text;
    auto found = m_dates.constFind(key);
    if (found == m_dates.cend()) {
        // Past 4096 entries the whole cache is emptied rather than trimmed, which bounds its size
        // in long lists.
        if (m_dates.size() > 4096)
            m_dates.clear();
        const QDateTime dt = toDateTime(text);
        // Text that is not a date is cached as an empty string too, so stringText() falls back to
        // the raw text.
        found = m_dates.insert(key, dt.isValid() ? formatDate(dt, format) : QString());
    }
    return *found;
}

// "1234.5" with a number format goes to FormatFloat; "abc" fails both readings and comes back
// unchanged.
QString ExpressionEvaluator::stringText(const QString &text, const QString &numberFormat,
                                        const QString &dateFormat) const
{
    if (!numberFormat.isEmpty()) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok)
            return FormatFloat(numberFormat, v);
    }
    if (!dateFormat.isEmpty()) {
        const QString date = dateText(text, dateFormat);
        if (!date.isEmpty())
            return date;
    }
    return text;
}

QString ExpressionEvaluator::toText(const QJSValue &value, const QString &numberFormat, const QString &dateFormat) const
{
    if (value.isUndefined() || value.isNull())
        return {};
    // A bare Date, the constructor rather than a call, prints the run time, as FORMATDATE does in
    // the prelude.
    if (value.strictlyEquals(m_dateConstructor))
        return formatDate(m_runTime, dateFormat.isEmpty() ? defaultDateFormat() : dateFormat);
    if (value.isNumber())
        return numberText(value.toNumber(), numberFormat);
    if (value.isDate())
        return formatDate(value.toDateTime(), dateFormat.isEmpty() ? defaultDateFormat() : dateFormat);
    // Strings and other values, such as booleans or objects, go through their script string form.
    return stringText(value.toString(), numberFormat, dateFormat);
}

// Parses each expression text once and caches the outcome per text, including nullopt. It returns
// nullopt wherever the script must decide, and text() then falls back to evaluate().
std::optional<QString> ExpressionEvaluator::simpleText(const QString &expression, const QString &numberFormat,
                                                       const QString &dateFormat)
{
    auto found = m_simple.constFind(expression);
    if (found == m_simple.cend()) {
        std::optional<Simple> simple;
        if (auto parsed = SimpleExpression::parse(expression)) {
            simple = Simple{*parsed};
            if (parsed->kind == SimpleExpression::Field) {
                // An exact lookup among the three aliases, so a mixed-case dataset name misses
                // here and is left to the script.
                const auto alias = m_aliases.constFind(parsed->object);
                if (alias != m_aliases.cend()) {
                    simple->dataset = *alias;
                    // The script's row object answers with the last field of that name.
                    const QStringList &fields = m_datasets[*alias].rows->fields;
                    for (int i = 0; i < fields.size(); ++i)
                        if (fields[i].compare(parsed->name, Qt::CaseInsensitive) == 0)
                            simple->column = i;
                }
                // The null entry is cached, so this expression always goes to the script.
                if (simple->column < 0)
                    simple.reset(); // the script names what is missing
            }
        }
        found = m_simple.insert(expression, simple);
    }
    if (!*found)
        return std::nullopt;
    const Simple &simple = **found;
    QVariant value;
    switch (simple.expression.kind) {
    case SimpleExpression::Literal:
        value = simple.expression.value;
        break;
    case SimpleExpression::Name: {
        const auto variable = m_variables.constFind(simple.expression.name);
        // A typed empty value becomes whatever the script makes of it.
        if (variable == m_variables.cend() || (variable->isValid() && variable->isNull()))
            return std::nullopt;
        value = *variable;
        break;
    }
    case SimpleExpression::Field: {
        if (m_variables.contains(simple.expression.object))
            return std::nullopt; // a variable of that name hides the dataset
        const Dataset &d = m_datasets[simple.dataset];
        // A row outside the dataset leaves the value invalid, which prints as empty text.
        if (d.row >= 0 && d.row < d.rows->rows.size())
            value = d.rows->rows[d.row].at(simple.column);
        break;
    }
    }
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return stringText(value.toString(), numberFormat, dateFormat);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return numberText(value.toDouble(), numberFormat);
    case QMetaType::QDateTime: {
        // The script holds a date as a moment and gives it back in local time.
        const QDateTime moment = value.toDateTime();
        return formatDate(moment.isValid() ? moment.toLocalTime() : moment,
                          dateFormat.isEmpty() ? defaultDateFormat() : dateFormat);
    }
    // Other types, such as booleans or dates, are left to the script to format.
    default:
        return std::nullopt;
    }
}

QString ExpressionEvaluator::text(const QString &expression, const TemplatePlace &where, const QString &numberFormat,
                                  const QString &dateFormat)
{
    // The direct reading is tried only while m_readSimple is set.
    if (m_readSimple)
        if (auto simple = simpleText(expression, numberFormat, dateFormat))
            return *simple;
    return toText(evaluate(expression, where), numberFormat, dateFormat);
}

QString ExpressionEvaluator::expand(const ReportObject &object, const TemplatePlace &where)
{
    const QString &text = object.text;
    // Text without "[" is returned as it is; otherwise "Total [SUM(D,'A')] baht" becomes "Total ",
    // the text of SUM(D,'A'), and " baht".
    if (!text.contains(u'['))
        return text;
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            out += c;
            ++i;
            continue;
        }
        // Find the matching bracket, skipping nested brackets and quoted text.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == u'\\')
                    ++j;
                else if (d == quote)
                    quote = QChar();
            } else if (d == u'"' || d == u'\'') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        // The position in the message counts from 1.
        if (j >= text.size())
            throw ReportError(QStringLiteral("%1: the bracket opened at character %2 of \"%3\" is not closed")
                                  .arg(where.text())
                                  .arg(i + 1)
                                  .arg(text));
        const QString expression = text.mid(i + 1, j - i - 1);
        // Written this->text because the local variable text hides the member function.
        out += this->text(expression, where, object.numberFormat, object.dateFormat);
        i = j + 1;
    }
    return out;
}

} // namespace printing
