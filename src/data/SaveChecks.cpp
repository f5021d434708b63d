/*
 * Carries out the field checks declared in SaveChecks. Each check reads one field of the data
 * set's current row and, on the first failure, throws ValidationError with that field and a Thai
 * message built by the static text helpers. Each check returns the object so that calls chain, and
 * the chain stops at the first refusal. One loop over the rows of AccountPeriod decides period
 * locks, whether the rows come from a fresh read on a connection or from a data set already
 * loaded.
 */
#include "SaveChecks.h"

#include "Connection.h"
#include "DataSet.h"
#include "Dialect.h"
#include "Money.h"
#include "ValidationError.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace data {

namespace {

bool isBlank(const QVariant &v)
{
    // Null, invalid, or text that is only whitespace counts as blank; a number 0 is not blank.
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

bool hasSign(double v, SaveChecks::Sign sign)
{
    switch (sign) {
    case SaveChecks::Positive:
        return v > 0;
    case SaveChecks::NotNegative:
        return v >= 0; // -0 counts as 0
    case SaveChecks::Negative:
        return v < 0;
    case SaveChecks::AnySign:
        return true;
    }
    // Reached only for a value outside the enum, which then fails every check.
    return false;
}

} // namespace

void SaveChecks::refuse(const QString &field, const QString &message)
{
    throw ValidationError(field, message);
}

QString SaveChecks::missingText(const QString &caption)
{
    return QStringLiteral("กรุณาป้อน%1").arg(caption);
}

QString SaveChecks::notFoundText(const QString &caption)
{
    return QStringLiteral("ไม่พบ%1ที่ป้อน กรุณาเลือกใหม่").arg(caption);
}

QString SaveChecks::amountText(const QString &caption, Sign sign)
{
    const QString max = Money::maxAmountText();
    switch (sign) {
    case Positive:
        return QStringLiteral("%1 ต้องมากกว่า 0 และไม่เกิน %2").arg(caption, max);
    case NotNegative:
        return QStringLiteral("%1 ต้องไม่ติดลบ และไม่เกิน %2").arg(caption, max);
    case Negative:
        return QStringLiteral("%1 ต้องน้อยกว่า 0 และไม่ต่ำกว่า -%2").arg(caption, max);
    case AnySign:
        break;
    }
    // AnySign falls out of the switch to the two-sided range message.
    return QStringLiteral("%1 ต้องอยู่ระหว่าง -%2 ถึง %2").arg(caption, max);
}

QString SaveChecks::rateText(const QString &caption)
{
    return QStringLiteral("%1 ต้องมากกว่า 0 และไม่เกิน %2 (ทศนิยมไม่เกิน %3 ตำแหน่ง)")
        .arg(caption, Money::maxRateText())
        .arg(Money::RateDecimals);
}

const SaveChecks &SaveChecks::required(const QString &field, const QString &caption) const
{
    if (isBlank(m_row.value(field)))
        refuse(field, missingText(caption));
    return *this;
}

const SaveChecks &SaveChecks::existing(const QString &field, const QString &caption, const QString &table,
                                       const QString &condition) const
{
    const QVariant id = m_row.value(field);
    // A blank id is refused as missing before any query runs.
    if (isBlank(id))
        refuse(field, missingText(caption));
    Params p;
    p.set(QStringLiteral("Key"), id);
    // table and condition are written in the program, never user text.
    QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE Id = :Key").arg(table);
    // The condition is bracketed so that an OR inside it cannot widen the Id match.
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(condition);
    const QVariant found = m_row.connection().scalar(sql, p);
    // found is a count; a null or invalid result converts to 0 and is refused as not found.
    if (found.toInt() < 1)
        refuse(field, notFoundText(caption));
    return *this;
}

const SaveChecks &SaveChecks::amount(const QString &field, const QString &caption, Sign sign, bool optional) const
{
    const QVariant v = m_row.value(field);
    if (isBlank(v)) {
        if (!optional)
            refuse(field, missingText(caption));
        // An optional blank counts as 0, which Positive and Negative cannot take, so it is refused
        // with the range message rather than the missing one.
        if (sign == Positive || sign == Negative)
            refuse(field, amountText(caption, sign));
        return *this;
    }
    double number = 0;
    // The value must convert to a number, lie within the amount limits and carry the sign asked
    // for; any failure gives the same range message.
    if (!Money::toNumber(v, &number) || !Money::isAmount(number) || !hasSign(number, sign))
        refuse(field, amountText(caption, sign));
    return *this;
}

const SaveChecks &SaveChecks::rate(const QString &field, const QString &caption, bool optional) const
{
    const QVariant v = m_row.value(field);
    if (isBlank(v)) {
        if (!optional)
            refuse(field, missingText(caption));
        return *this;
    }
    double number = 0;
    if (!Money::toNumber(v, &number) || !Money::isRate(number))
        refuse(field, rateText(caption));
    return *this;
}

QString SaveChecks::toleranceText(const QString &caption, double tolerance)
{
    return QStringLiteral("%1 ใช้สำหรับปรับเศษสตางค์ ต้องไม่ติดลบ และไม่เกิน %2")
        .arg(caption, QLocale(QLocale::English).toString(tolerance, 'f', 2));
}

const SaveChecks &SaveChecks::withinTolerance(const QString &field, const QString &caption, double tolerance) const
{
    const QVariant v = m_row.value(field);
    // Blank counts as 0, which is always within tolerance.
    if (isBlank(v))
        return *this;
    double number = 0;
    // Both sides go through Money::toCents, so the limit is compared in cents rather than as raw
    // doubles.
    if (!Money::toNumber(v, &number) || !Money::isAmount(number) || number < 0 ||
        Money::toCents(number) > Money::toCents(tolerance))
        refuse(field, toleranceText(caption, tolerance));
    return *this;
}

const SaveChecks &SaveChecks::openPeriod(const QString &dateField) const
{
    // One read of the periods for both dates.
    const AccountPeriods periods(m_row.connection());
    // Both dates go through the same AccountPeriods object; an empty or invalid date reads as not
    // locked.
    if (periods.locked(m_row.value(dateField).toDate()) ||
        (!m_row.isNewRow() && periods.locked(m_row.oldValue(dateField).toDate())))
        refuse(dateField, QString::fromUtf8(PeriodLockedText));
    return *this;
}

double SaveChecks::differenceTolerance(Connection &c)
{
    // Without the column, or with a null value, the tolerance is 1.00; a negative stored value is
    // raised to 0.
    if (!c.dialect().hasColumn(c, QStringLiteral("Config"), QStringLiteral("DiffTolerance")))
        return 1.0;
    const QVariant v = c.scalar(QStringLiteral("SELECT DiffTolerance FROM Config"));
    return v.isNull() ? 1.0 : std::max(0.0, v.toDouble());
}

namespace {

// The period of that day is locked, by the rows of AccountPeriod newest
// year first, each row's fields read through value(row, field): the first
// period whose Start..Stop holds the day decides.
template <typename Value> bool periodLocked(int rows, Value value, const QDate &day)
{
    // Each row holds twelve periods, Start1/Stop1 to Start12/Stop12; a period that lacks either
    // bound is skipped.
    for (int row = 0; row < rows; ++row) {
        for (int i = 1; i <= 12; ++i) {
            const QVariant start = value(row, QStringLiteral("Start%1").arg(i));
            const QVariant stop = value(row, QStringLiteral("Stop%1").arg(i));
            if (start.isNull() || stop.isNull())
                continue;
            // Only the date parts are compared, so the Stop day counts in full whatever time it
            // holds; the lock flag matches Y in any case and with any spacing.
            if (start.toDateTime().date() <= day && day <= stop.toDateTime().date())
                return value(row, QStringLiteral("Lock%1").arg(i)).toString().trimmed().toUpper() == QLatin1String("Y");
        }
    }
    // A day that falls in no period is treated as open.
    return false;
}

} // namespace

SaveChecks::AccountPeriods::AccountPeriods(Connection &c)
{
    // Reads the column names and all rows once; locked() then works only from these copies.
    c.readAll(QString::fromLatin1(PeriodSql), Params(), &m_names, &m_rows);
}

bool SaveChecks::AccountPeriods::locked(const QDate &day) const
{
    if (!day.isValid())
        return false;
    return periodLocked(
        int(m_rows.size()),
        [this](int row, const QString &field) {
            // Columns are found by name without regard to case, by scanning m_names on each
            // access; an unknown name gives a null value, so that period is skipped.
            for (int i = 0; i < m_names.size(); ++i)
                if (m_names[i].compare(field, Qt::CaseInsensitive) == 0)
                    return m_rows[row].value(i);
            return QVariant();
        },
        day);
}

bool SaveChecks::isPeriodLocked(const DataSet &periods, const QDate &day)
{
    return periodLocked(
        periods.recordCount(), [&periods](int row, const QString &field) { return periods.value(row, field); }, day);
}

void SaveChecks::refuseLockedPeriod(Connection &c, const QDate &day, const QString &field)
{
    // Without a day, the periods are not read at all.
    if (!day.isValid())
        return;
    if (AccountPeriods(c).locked(day))
        refuse(field, QString::fromUtf8(PeriodLockedText));
}

const SaveChecks &SaveChecks::result(const QString &field, const QString &caption, Sign sign) const
{
    double number = 0;
    // Unlike amount(), a blank field has no special case: the raw value goes straight to
    // Money::toNumber.
    if (!Money::toNumber(m_row.value(field), &number) || !Money::isAmount(number) || !hasSign(number, sign))
        refuse(field, amountText(caption, sign));
    return *this;
}

} // namespace data
