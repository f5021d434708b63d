/*
 * Formats numbers for display and provides line-edit and combo controls tied to a data set field
 * through a FieldBinding. Each control shows the field when it changes and writes back on Enter or
 * when focus really leaves, skipping the write when nothing changed. leavesControl and
 * enteredByKeys read the focus reason to tell real exits and keyboard entries apart from window
 * switches and clicks. CalcEdit shows raw digits while edited and the display format otherwise,
 * DbDateEdit parses typed day-first dates and refuses bad ones with a message, and DbLookupCombo
 * maps a list data set's keys to displayed rows.
 */
#include "DataWidgets.h"

#include "DataSet.h"
#include "Prompter.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>
#include <cmath>

namespace framework {

// Reads a pattern such as "#,##0.0#". Zeros after the point are decimals that are always shown,
// other characters after it are decimals shown only when non-zero, and a comma anywhere turns on
// thousands grouping. Example: 1234.5 gives "1234.50", trimmed to "1234.5", then "1,234.5"; 3 with
// "0.##" gives "3.00", trimmed to "3".
QString formatNumber(double value, const QString &format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    const QString fraction = point >= 0 ? format.mid(point + 1) : QString();
    const int minDecimals = int(fraction.count(QLatin1Char('0')));
    const int maxDecimals = int(fraction.size());
    const bool grouped = format.contains(QLatin1Char(','));

    QString text = QLocale::c().toString(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        int keep = text.size();
        const int dot = text.indexOf(QLatin1Char('.'));
        while (keep > dot + 1 + minDecimals && text[keep - 1] == QLatin1Char('0'))
            --keep;
        if (keep == dot + 1)
            --keep; // no decimals left: drop the point
        text.truncate(keep);
    }
    // Trimming can leave "-0" from a tiny negative value, such as -0.001 with "0.##"; it is shown
    // as 0.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (grouped) {
        const bool negative = text.startsWith(QLatin1Char('-'));
        int end = text.indexOf(QLatin1Char('.'));
        if (end < 0)
            end = text.size();
        // Commas go in every three digits left of the point, stopping before the sign: "-123456.7"
        // becomes "-123,456.7".
        for (int i = end - 3; i > (negative ? 1 : 0); i -= 3)
            text.insert(i, QLatin1Char(','));
    }
    return text;
}

// False when focus goes away only because another window became active or a popup opened, so
// switching windows or opening a menu neither posts nor signals an exit.
bool leavesControl(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// Tells whether focus came by keyboard or by a program move, which lets a control select all its
// text.
bool enteredByKeys(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: // the program moved on: Enter, a grid's next cell, a step done
        return true;
    default:
        return false; // a click places the caret; back from a dialog or a list keeps what was
    }
}

// ---- DbEdit ------------------------------------------------------------

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(&m_binding, &FieldBinding::valueChanged, this, &DbEdit::showValue);
    // When m_upper is set, upper-cases the typed text and puts the caret back where it was.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_upper && text != text.toUpper()) {
            const int pos = cursorPosition();
            setText(text.toUpper());
            setCursorPosition(pos);
        }
    });
    connect(this, &QLineEdit::returnPressed, this, &DbEdit::post);
}

void DbEdit::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

void DbEdit::showValue()
{
    if (m_binding.dataSet())
        setText(m_binding.value().toString());
}

// Writes only on a change: text equal to the field's value, or empty text over a null field,
// leaves the field as it is.
void DbEdit::post()
{
    if (!m_binding.isBound())
        return;
    const QVariant old = m_binding.value();
    if (old.toString() == text() && !(old.isNull() && m_binding.dataSet()->currentRow() < 0))
        return;
    if (old.isNull() && text().isEmpty())
        return;
    m_binding.setValue(text());
}

// Posts and signals exited only on a real departure, as leavesControl decides.
void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesControl(event)) {
        post();
        emit exited();
    }
}

// ---- CalcEdit ----------------------------------------------------------

CalcEdit::CalcEdit(QWidget *parent) : QLineEdit(parent)
{
    // Right-aligned, with two decimals until setDecimals changes them.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
    connect(&m_binding, &FieldBinding::valueChanged, this, &CalcEdit::showValue);
    connect(this, &QLineEdit::returnPressed, this, &CalcEdit::post);
}

void CalcEdit::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

void CalcEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    showValue();
}

namespace {

// A minus, digits with grouping commas, and a point with at most the
// editor's decimals. At most MaxIntegerDigits digits before the point,
// leading zeros aside: a longer figure is far past any amount or rate a
// document holds (the save refuses what the editor keeps, naming the
// field), and past it a double no longer holds the digits typed, or
// overflows and leaves the field empty.
class NumberValidator : public QValidator {
public:
    static constexpr int MaxIntegerDigits = 15;

    NumberValidator(int decimals, QObject *parent)
        : QValidator(parent), m_pattern(decimals > 0 ? QStringLiteral("^-?[0-9,]*\\.?[0-9]{0,%1}$").arg(decimals)
                                                     : QStringLiteral("^-?[0-9,]*$"))
    {}

    // A single minus found after the first character is moved to the front, so "12-" becomes
    // "-12". Integer digits are counted up to the point with leading zeros left out, so "000123"
    // counts three. Anything that fits the pattern, even a lone "-" or ".", is Acceptable.
    State validate(QString &input, int &) const override
    {
        // A minus typed after the digits makes the figure negative: it
        // goes in front (the caret keeps its place among the digits).
        const int minus = int(input.indexOf(QLatin1Char('-')));
        if (minus > 0 && input.count(QLatin1Char('-')) == 1)
            input = QLatin1Char('-') + input.remove(minus, 1);
        if (!m_pattern.match(input).hasMatch())
            return Invalid;
        int digits = 0;
        for (const QChar c : input) {
            if (c == QLatin1Char('.'))
                break;
            if (c.isDigit() && (digits > 0 || c != QLatin1Char('0')))
                ++digits;
        }
        return digits > MaxIntegerDigits ? Invalid : Acceptable;
    }

private:
    QRegularExpression m_pattern;
};

} // namespace

// Each call installs a new validator whose pattern allows this many digits after the point; zero
// allows no point.
void CalcEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    setValidator(new NumberValidator(decimals, this));
}

// Commas are removed before parsing. An empty box, a lone minus or text that does not parse gives
// a null double, which is kept apart from zero.
QVariant CalcEdit::number() const
{
    QString t = text().trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty() || t == QLatin1String("-"))
        return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
}

// Holds the value for an edit with no data set; showValue and post use it in place of the field.
void CalcEdit::setNumber(const QVariant &value)
{
    m_unbound = value;
    showValue();
}

// Null or invalid shows as an empty box. While focused and editable, the value is shown as plain
// digits without grouping and with trailing decimal zeros cut: 1234.50 shows as "1234.5" and
// 100.00 as "100". Otherwise formatNumber applies the display format.
void CalcEdit::showValue()
{
    const QVariant v = m_binding.dataSet() ? m_binding.value() : m_unbound;
    if (v.isNull() || !v.isValid()) {
        setText(QString());
        return;
    }
    if (hasFocus() && !isReadOnly())
        setText(QLocale::c().toString(v.toDouble(), 'f', m_decimals).remove(QRegularExpression("\\.?0+$")));
    else
        setText(formatNumber(v.toDouble(), m_format));
}

// Without a data set the number only goes to m_unbound. When bound, it is written unless old and
// new are both null, or differ by less than 1e-12 with a valid old value; an invalid old value is
// always overwritten.
void CalcEdit::post()
{
    if (isReadOnly())
        return;
    const QVariant v = number();
    if (!m_binding.dataSet()) {
        m_unbound = v;
        return;
    }
    if (!m_binding.isBound())
        return;
    const QVariant old = m_binding.value();
    if (old.isNull() == v.isNull() && (v.isNull() || std::abs(old.toDouble() - v.toDouble()) < 1e-12) && old.isValid())
        return;
    m_binding.setValue(v);
}

// Switches to the plain editing form on entry.
void CalcEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showValue();
    if (enteredByKeys(event))
        selectAll(); // typing replaces the value instead of adding to it
}

// After posting, the value is redrawn in the display format.
void CalcEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesControl(event)) {
        post();
        showValue();
        emit exited();
    }
}

// ---- DbDateEdit --------------------------------------------------------

namespace {
const QString ShownDateFormat = QStringLiteral("dd/MM/yyyy");
}

// Accepts up to ten digits and / . - characters, and starts on today's date.
DbDateEdit::DbDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\-]{0,10}")), this));
    setDate(QDate::currentDate());
    connect(&m_binding, &FieldBinding::valueChanged, this, &DbDateEdit::showValue);
    connect(this, &QLineEdit::returnPressed, this, &DbDateEdit::post);
}

void DbDateEdit::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

// Takes day, month and a four-digit year with / . or - between them, or eight bare digits as
// ddMMyyyy: "1.2.2025" and "01022025" both give 1 February 2025. An impossible day such as
// "31022025", or a year outside 1900 to 2399, gives a null date.
QDate DbDateEdit::parseTyped(const QString &text)
{
    static const QRegularExpression withSeparators(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    const QString typed = text.trimmed();
    QRegularExpressionMatch m = withSeparators.match(typed);
    if (!m.hasMatch())
        m = digitsOnly.match(typed);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // A year past 2399 is a year of the Buddhist era typed by habit, not a
    // date of the accounts.
    if (!date.isValid() || date.year() < 1900 || date.year() > 2399)
        return {};
    return date;
}

QString DbDateEdit::refusalText(const QString &typed)
{
    return QStringLiteral("วันที่ไม่ถูกต้อง : %1\nกรุณาป้อนวันที่เป็น วว/ดด/ปปปป (ค.ศ.) เช่น 31/12/2025 หรือ 31122025")
        .arg(typed.trimmed());
}

QDate DbDateEdit::date() const
{
    return isBlank() ? QDate() : parseTyped(text());
}

// m_shown keeps the last date put on screen; it is restored when a typed date is refused on an
// unbound edit.
void DbDateEdit::setDate(const QDate &date)
{
    m_shown = date;
    setText(date.isValid() ? date.toString(ShownDateFormat) : QString());
}

void DbDateEdit::showValue()
{
    const QVariant v = m_binding.value();
    setDate(!v.isValid() || v.isNull() ? QDate() : v.toDate());
}

// Refusing non-blank text that is not a date returns false: the message is shown, the field's date
// or the last shown date is put back, and the text is selected. A blank box clears the field only
// when it held a value, an unchanged date is not rewritten, and any other date is stored at
// midnight.
bool DbDateEdit::post()
{
    if (isReadOnly())
        return true;
    const QDate typed = date();
    if (!isBlank() && !typed.isValid()) {
        app::Prompter::instance().message(refusalText(text()), app::Prompter::Warning);
        if (m_binding.isBound())
            showValue();
        else
            setDate(m_shown);
        selectAll();
        return false;
    }
    setDate(typed); // "1/2/2025" is shown as it is stored: 01/02/2025
    if (!m_binding.isBound())
        return true;
    const QVariant old = m_binding.value();
    if (!typed.isValid()) {
        if (!old.isNull() && old.isValid())
            m_binding.setValue(QVariant(QMetaType(QMetaType::QDateTime)));
        return true;
    }
    if (old.isValid() && !old.isNull() && old.toDate() == typed)
        return true;
    m_binding.setValue(QDateTime(typed, QTime(0, 0)));
    return true;
}

void DbDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (enteredByKeys(event))
        selectAll(); // the date typed replaces the one shown
}

// exited is sent only when the date was accepted, so handlers of exited never see a refused date.
void DbDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesControl(event) && post())
        emit exited();
}

// ---- DbLookupCombo -----------------------------------------------------

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(8);
    connect(&m_binding, &FieldBinding::valueChanged, this, &DbLookupCombo::showValue);
    // activated fires only on the user's choice, so only that writes the key to the field.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_binding.isBound())
            m_binding.setValue(itemData(index));
    });
}

void DbLookupCombo::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

// Display fields are separated by semicolons and are joined with two spaces in each row. The old
// list's connections are dropped, and the items are rebuilt whenever the new list's model resets.
void DbLookupCombo::setList(data::DataSet *list, const QString &keyField, const QString &displayFields)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_displayFields = displayFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (list)
        connect(list, &QAbstractItemModel::modelReset, this, &DbLookupCombo::fillList);
    fillList();
}

// The combo's signals are blocked while its items are rebuilt; a closed or missing list leaves the
// combo empty.
void DbLookupCombo::fillList()
{
    const QSignalBlocker block(this);
    clear();
    if (!m_list || !m_list->isOpen())
        return;
    for (int r = 0; r < m_list->recordCount(); ++r) {
        QStringList parts;
        for (const QString &f : std::as_const(m_displayFields))
            parts.append(m_list->value(r, f).toString());
        addItem(parts.join(QStringLiteral("  ")), m_list->value(r, m_keyField));
    }
    showValue();
}

// Keys are matched as 64-bit integers; a null field, or a key missing from the list, shows no
// selection.
void DbLookupCombo::showValue()
{
    const QSignalBlocker block(this);
    const QVariant v = m_binding.value();
    int found = -1;
    if (v.isValid() && !v.isNull())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toLongLong() == v.toLongLong()) {
                found = i;
                break;
            }
    setCurrentIndex(found);
}

QVariant DbLookupCombo::key() const
{
    return currentIndex() >= 0 ? currentData() : QVariant();
}

// Selects the item with that key and writes it to a bound field; a key not in the list changes
// nothing.
void DbLookupCombo::setKey(const QVariant &key)
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toLongLong() == key.toLongLong()) {
            setCurrentIndex(i);
            if (m_binding.isBound())
                m_binding.setValue(itemData(i));
            return;
        }
}

} // namespace framework
