/*
 * Edits a miscellaneous payment: one header row in FrMiscPdHd and its lines in FrMiscPdDt, where
 * each line is an expense (type E) or a withholding tax (type T). Each table is held in a DataSet
 * whose select and update statements are built from the column lists below. load opens both sets
 * for a typed number and starts a blank payment when none is stored. The line setters and
 * amountEntered change lines as the user types, and each ends in recalc, which refreshes the line
 * total and the withholding rate. The check methods refuse an incomplete or unbalanced payment by
 * throwing PaymentRefused, and beforeWrite, writeLines and saved prepare and write the rows; money
 * is compared in whole satang (integer cents) so floating-point error cannot break a balance.
 */
#include "MiscPayDocument.h"

#include "Connection.h"
#include "DataSet.h"
#include "DecimalRounding.h"
#include "Money.h"
#include "SaveChecks.h"
#include "SchemaUpgrades.h"
#include "TableUpgrade.h"
#include "WHTaxDocument.h"

#include <QHash>
#include <QSqlQuery>
#include <QVector>
#include <cmath>

namespace miscpay {

namespace {

// The columns of header and lines the payment reads and writes, declared
// once: the select and the update statements are made from them.
const QStringList HeaderColumns = {
    "ImportLotNo", "DelFlag",     "PdNo",     "PdDate",     "Department", "Project",       "CashAmount", "ChqAmount",
    "BankAmount",  "CompanyBank", "Discount", "OverAmount", "Reference",  "Remark",        "Posted",     "Total",
    "PrettyCash",  "Employee",    "Printed",  "Transfer",   "Expense",    "ExpenseAmount", "OtherMemo",  "SubType"};
// Only these columns are written. DocNo, Description, DepartCode and TaxRate come from the joins
// in linesSql and are read-only values of the line set.
const QStringList LineColumns = {"FrMiscPdHd",   "RecNo",      "PdDocType", "PdDocId", "DocAmount", "PaidAmount",
                                 "PdDate",       "Department", "CanUseTax", "UseTax",  "TaxNo",     "TaxDate",
                                 "TaxPrintDate", "TaxCode",    "TaxDesc",   "Amount",  "TaxAmount"};

// Joins the columns with the alias in front, for example alias H and {PdNo, PdDate} give "H.PdNo,
// H.PdDate".
QString prefixed(const QString &alias, const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out.append(alias + QLatin1Char('.') + c);
    return out.join(QStringLiteral(", "));
}

// The header with the two totals the footer shows.
QString headerSql()
{
    // PdTotal and PaidTotal are the same sum of cash, cheque and bank; pdTotal() below also adds
    // ExpenseAmount and is worked out in the program rather than read from these columns.
    return QStringLiteral("SELECT H.Id, %1, H.CashAmount + H.ChqAmount + H.BankAmount PdTotal, "
                          "H.CashAmount + H.ChqAmount + H.BankAmount PaidTotal, H.RowVersion FROM FrMiscPdHd H "
                          "WHERE TRIM(H.PdNo) = :GetNo")
        .arg(prefixed(QStringLiteral("H"), HeaderColumns));
}

// Expense lines and withholding lines, each with its code, description and
// department code; a line whose master row is gone is not shown.
QString linesSql()
{
    // One select is filled twice. %2 is the rate column (a literal 0 for expense lines), %3 is the
    // master table and %4 is the type letter. The department join is a LEFT JOIN, so a line
    // without a department still shows with a null DepartCode.
    const QString part =
        QStringLiteral("SELECT D.Id, %1, D.RowVersion, M.Code DocNo, M.Description, DP.Code DepartCode, "
                       "%2 TaxRate FROM FrMiscPdDt D JOIN %3 M ON M.Id = D.PdDocId "
                       "LEFT JOIN Misc DP ON DP.Id = D.Department AND UPPER(DP.GroupCode) = 'DEPARTMENT' "
                       "WHERE D.FrMiscPdHd = :GetHd AND UPPER(D.PdDocType) = '%4'");
    const QString columns = prefixed(QStringLiteral("D"), LineColumns);
    // QString::arg with several strings replaces %1 to %4 in one pass, so text inside a column
    // name is never substituted again; the ORDER BY applies to the whole UNION ALL.
    return part.arg(columns, QStringLiteral("0"), QStringLiteral("Expense"), QStringLiteral("E")) +
           QStringLiteral(" UNION ALL ") +
           part.arg(columns, QStringLiteral("M.Rate"), QStringLiteral("WithHoldingTax"), QStringLiteral("T")) +
           QStringLiteral(" ORDER BY RecNo");
}

// Flags a modify never writes: a desk holding an old copy must not revive a
// cancelled payment, un-post a posted one or reset the printed mark.
const QStringList KeptFlags = {"DelFlag", "Posted", "Printed", "Transfer"};

// The purchase-tax details of an expense line; clearLineDetails empties them whenever a line
// changes type.
const QStringList TaxColumns = {"CanUseTax", "UseTax",  "TaxNo",  "TaxDate",  "TaxPrintDate",
                                "TaxCode",   "TaxDesc", "Amount", "TaxAmount"};
// The header amounts that load zeroes for a new payment, beforeWrite rounds to satang and
// checkAmountLimits bounds.
const QStringList MoneyColumns = {"CashAmount", "ChqAmount", "BankAmount", "ExpenseAmount", "Discount", "OverAmount"};

// The caption of a money field, as the window labels it, for a refusal to name.
QString moneyCaption(const QString &field)
{
    // Built once on first use. A field that is not listed gets an empty caption, because
    // QHash::value returns a default QString for a missing key.
    static const QHash<QString, QString> captions{
        {QStringLiteral("CashAmount"), QStringLiteral("เงินสด")},
        {QStringLiteral("ChqAmount"), QStringLiteral("เช็ค")},
        {QStringLiteral("BankAmount"), QStringLiteral("เงินโอนธนาคาร")},
        {QStringLiteral("ExpenseAmount"), QStringLiteral("ตั้งเป็นค้างจ่าย")},
        {QStringLiteral("Discount"), QStringLiteral("ส่วนลด")},
        {QStringLiteral("OverAmount"), QStringLiteral("เงินเกิน")},
        {QStringLiteral("PaidAmount"), QStringLiteral("จำนวนจ่าย")},
        {QStringLiteral("Amount"), QStringLiteral("มูลค่าสินค้า/บริการ")},
        {QStringLiteral("TaxAmount"), QStringLiteral("มูลค่าภาษี")},
    };
    return captions.value(field);
}

// These texts are kept here because more than one method uses them, and PostedText is also handed
// to the Document base in the constructor.
const char *const NoLinesText = "ไม่ได้บันทึกเอกสารจ่ายชำระ";
const char *const UnbalancedText = "จำนวนเงินจ่ายไม่เท่ากับเอกสารจ่าย";
const char *const IncompleteText = "ป้อนรหัส / เลขที่เอกสารไม่ครบถ้วน";
const char *const PostedText = "ผ่านรายการเข้างบแล้วไม่สามารถแก้ไขได้";
const char *const ChangedByOtherText = "เอกสารนี้ถูกแก้ไขหรือยกเลิกโดยผู้ใช้อื่นแล้ว กรุณาเรียกเอกสารขึ้นมาใหม่";

// Every refusal is thrown and never returned. field names the column and line is the zero-based
// row, with -1 meaning the header, while the messages built by callers show row + 1.
[[noreturn]] void refused(const QString &message, const QString &field = {}, int line = -1)
{
    throw PaymentRefused(Refusal{message, field, line});
}

// The account period of the day is open, read on the connection (inside
// the caller's transaction when there is one).
void refuseLockedPeriod(data::Connection &db, const QDate &day)
{
    // Turns a ValidationError from SaveChecks into a PaymentRefused with the same message and
    // field, so callers of this file handle one exception type; a PaymentRefused is rethrown
    // unchanged.
    try {
        data::SaveChecks::refuseLockedPeriod(db, day, QStringLiteral("PdDate"));
    } catch (const PaymentRefused &) {
        throw;
    } catch (const data::ValidationError &e) {
        refused(e.message(), e.field());
    }
}

bool isBlank(const QVariant &v)
{
    // Null or whitespace-only text is blank; a number, including 0, is not, because its text is
    // "0".
    return v.isNull() || v.toString().trimmed().isEmpty();
}

bool isYes(const QVariant &v)
{
    // Case and surrounding spaces are ignored, so " y " counts as yes; null and any other text
    // count as no.
    return v.toString().trimmed().toUpper() == QLatin1String("Y");
}

// For example 12.34 is returned as it is, while 12.345 goes to roundHalfUp and becomes 12.35.
// Amounts of 1e11 or more always take the rounding path.
double satang(double v)
{
    // An amount already in whole satang (as typed or as stored) rounds to
    // itself; only other amounts take the decimal rounding, which works on
    // the amount's text and costs far more.
    if (std::fabs(v) < 1e11 && double(std::llround(v * 100.0)) / 100.0 == v)
        return v;
    return data::roundHalfUp(15, 2, v);
}

qint64 cents(const QVariant &v)
{
    // Whole satang as an integer, for example 12.345 becomes 12.35 and then 1235; a null value
    // reads as 0.
    return qint64(std::llround(satang(v.toDouble()) * 100.0));
}

QString lineType(const data::DataSet &dt, int row)
{
    // Trimmed and upper-cased, so "e " is "E"; a null type gives an empty string.
    return dt.value(row, QStringLiteral("PdDocType")).toString().trimmed().toUpper();
}

} // namespace

// Header and line sets share the document's connection. The header insert writes every header
// column, but its modify statement is rebuilt without KeptFlags.
MiscPayDocument::MiscPayDocument(QObject *parent, documents::DocumentContext context)
    : QObject(parent),
      Document(std::move(context),
               documents::DocumentTable{QString::fromLatin1(HeaderTable), QStringLiteral("PdNo"),
                                        QStringLiteral("PdDate"), QStringLiteral("DelFlag"),
                                        QString::fromLatin1(LedgerProcedure), QStringLiteral("ยังไม่ได้เลือกเอกสาร"),
                                        QStringLiteral("เอกสารนี้ถูกยกเลิกแล้ว"), QString::fromUtf8(PostedText)}),
      ManualNumbering(this->context().manualNumbering),
      m_hd(std::make_unique<data::DataSet>(connection(), headerSql())),
      m_dt(std::make_unique<data::DataSet>(connection(), linesSql())), m_rights(this->context().rights)
{
    m_hd->setObjectName(QStringLiteral("QHd"));
    m_dt->setObjectName(QStringLiteral("QDt"));
    // Neither table has a trigger that changes the row it fires on: header
    // and lines are read back by the insert or modify itself.
    data::UpdateSql header = data::UpdateSql::forTable(QString::fromLatin1(HeaderTable), HeaderColumns,
                                                       QStringLiteral("Id"), data::UpdateSql::WithWrite);
    // For example, the modify statement lacks DelFlag, Posted, Printed and Transfer, while the
    // insert keeps them, so the "N" values beforeWrite sets on a new payment reach the stored row.
    QStringList modified = HeaderColumns;
    for (const QString &flag : KeptFlags)
        modified.removeAll(flag);
    // Only modifySql is replaced; the insert and the read-back options built with WithWrite stay
    // as made for the full column list.
    header.modifySql = data::UpdateSql::forTable(QString::fromLatin1(HeaderTable), modified).modifySql;
    m_hd->setUpdateSql(header);
    m_dt->setUpdateSql(data::UpdateSql::forTable(QStringLiteral("FrMiscPdDt"), LineColumns, QStringLiteral("Id"),
                                                 data::UpdateSql::WithWrite));
}

MiscPayDocument::~MiscPayDocument() = default;

SubTypeNumbering MiscPayDocument::numbering() const
{
    return SubTypeNumbering(connection());
}

// Level 2 covers the SubType header column and the Department line column; the lambda adds them to
// a table below that level.
bool MiscPayDocument::upgradeSchema(data::Connection &c, const std::function<void(const QString &)> &errorLog)
{
    // Raise the level when a column joins.
    return documents::upgradeTables(
        c, QString::fromLatin1(HeaderTable), 2,
        [&c] {
            c.dialect().addColumnIfMissing(c, QString::fromLatin1(HeaderTable), QStringLiteral("SubType"),
                                           QStringLiteral("CHAR(10)"));
            c.dialect().addColumnIfMissing(c, QStringLiteral("FrMiscPdDt"), QStringLiteral("Department"),
                                           QStringLiteral("INTEGER"));
        },
        errorLog);
}

// The number is trimmed and upper-cased, and the select trims the stored PdNo, so a typed " ab1"
// finds a stored "AB1 ".
void MiscPayDocument::load(const QString &number, const QString &defaultSubType)
{
    m_typedNumber = number.trimmed().toUpper();
    m_hd->setParam(QStringLiteral("GetNo"), m_typedNumber);
    m_hd->reopen();
    m_isNew = m_hd->isEmpty();
    // A new payment passes Id 0 to the line select, because there is no header Id yet.
    m_dt->setParam(QStringLiteral("GetHd"), m_isNew ? 0 : m_hd->value(QStringLiteral("Id")).toInt());
    m_dt->reopen();

    m_hd->edit();
    // A new header gets the typed number, today's date at midnight and zero in every money column;
    // a stored header keeps its values.
    if (m_isNew) {
        m_hd->setValue(QStringLiteral("PdNo"), m_typedNumber);
        m_hd->setValue(QStringLiteral("PdDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        for (const QString &money : MoneyColumns)
            m_hd->setValue(money, 0);
    }
    // A blank SubType is filled with the caller's default for stored payments as well as new ones.
    if (isBlank(m_hd->value(QStringLiteral("SubType"))))
        m_hd->setValue(QStringLiteral("SubType"), defaultSubType);
    if (m_hd->isNull(QStringLiteral("ExpenseAmount")))
        m_hd->setValue(QStringLiteral("ExpenseAmount"), 0);
    m_dt->edit(); // an empty set starts one empty line
    m_dt->setCurrentRow(0);
    // Totals and the withholding rate are up to date before the window shows the payment.
    recalc();
}

// Counts every header with this trimmed number, cancelled ones included.
bool MiscPayDocument::numberInUse(const QString &number) const
{
    data::Params p;
    p.set(QStringLiteral("No"), number.trimmed().toUpper());
    return connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FrMiscPdHd WHERE TRIM(PdNo) = :No"), p).toInt() > 0;
}

// Reads DelFlag through oldValue rather than value, and a new payment is never counted as
// cancelled.
bool MiscPayDocument::isCancelled() const
{
    return !m_isNew && isYes(m_hd->oldValue(QStringLiteral("DelFlag")));
}

bool MiscPayDocument::isPosted() const
{
    return !m_isNew && isYes(m_hd->oldValue(QStringLiteral("Posted")));
}

// -1 stands for "no stored payment": a new one, or an empty header set.
int MiscPayDocument::documentId() const
{
    if (m_isNew || m_hd->isEmpty())
        return -1;
    return m_hd->value(QStringLiteral("Id")).toInt();
}

// A null PdDate gives an invalid QDate, whose year() is 0 in documentYear.
QDate MiscPayDocument::paymentDate() const
{
    return m_hd->value(QStringLiteral("PdDate")).toDateTime().date();
}

int MiscPayDocument::documentYear() const
{
    return paymentDate().year();
}

SubTypeNumbering::Series MiscPayDocument::series() const
{
    return numbering().series(m_hd->value(QStringLiteral("SubType")).toString(), paymentDate());
}

// Manual numbering always means typed numbers; otherwise the series for the sub-type and date must
// be found and run automatically.
bool MiscPayDocument::numbersAutomatically() const
{
    if (ManualNumbering)
        return false;
    const SubTypeNumbering::Series s = series();
    return s.found && s.autoRun;
}

// Setting the same type (compared trimmed and upper-cased) does nothing, so the line keeps its
// details. Any real change stores the new type, or null when blank, and clears the line.
void MiscPayDocument::setLineType(int row, const QString &type)
{
    data::DataSet &dt = *m_dt;
    const QString newType = type.trimmed().toUpper();
    if (lineType(dt, row) == newType)
        return;
    dt.setValue(row, QStringLiteral("PdDocType"), newType.isEmpty() ? QVariant() : QVariant(newType));
    clearLineDetails(row);
}

// TaxRate is set to 0 rather than null, so recalc reads a rate of 0 for the line.
void MiscPayDocument::clearLineDetails(int row)
{
    data::DataSet &dt = *m_dt;
    for (const char *f : {"PdDocId", "DocNo", "Description", "DocAmount", "PaidAmount"})
        dt.setValue(row, QString::fromLatin1(f), QVariant());
    dt.setValue(row, QStringLiteral("TaxRate"), 0);
    // Tax details belong to an expense line only.
    for (const QString &f : TaxColumns)
        dt.setValue(row, f, QVariant());
}

// Only E and T lines take a code. Expense codes must not be blocked, and withholding codes must be
// marked P in RcPd. An unknown code clears the line's code, description and amounts and returns
// false.
bool MiscPayDocument::setLineCode(int row, const QString &code)
{
    data::DataSet &dt = *m_dt;
    const QString type = lineType(dt, row);
    if (type != QLatin1String("E") && type != QLatin1String("T"))
        return false;
    const QString sql =
        type == QLatin1String("E")
            ? QStringLiteral("SELECT Id, Code, Description, 0 Rate FROM Expense WHERE Code = :Code AND Blocked = 'N'")
            : QStringLiteral("SELECT Id, Code, Description, Rate FROM WithHoldingTax WHERE Code = :Code AND "
                             "UPPER(RcPd) = 'P'");
    // Filled in the select's order: Id, Code, Description, Rate.
    QVector<QVariant> found;
    if (!readMaster(sql, code.trimmed(), &found)) {
        for (const char *f : {"PdDocId", "DocNo", "Description", "DocAmount", "PaidAmount"})
            dt.setValue(row, QString::fromLatin1(f), QVariant());
        return false;
    }
    const QVariant held = dt.value(row, QStringLiteral("PdDocId"));
    // The same master row as before keeps the amounts typed for the line; a different one starts
    // the amounts at 0.
    if (held.isNull() || found[0].toInt() != held.toInt()) {
        dt.setValue(row, QStringLiteral("PdDocId"), found[0].toInt());
        dt.setValue(row, QStringLiteral("DocNo"), found[1].toString());
        dt.setValue(row, QStringLiteral("Description"), found[2].toString());
        dt.setValue(row, QStringLiteral("DocAmount"), 0);
        dt.setValue(row, QStringLiteral("PaidAmount"), 0);
    }
    // The rate is always refreshed, and it is 0 for an expense.
    dt.setValue(row, QStringLiteral("TaxRate"), found[3].toDouble());
    return true;
}

// While checkLines runs, each sql and code pair is read once. The NUL character keeps the two
// parts of the key apart, and a miss is stored as an empty row, so a repeated unknown code also
// costs one query.
bool MiscPayDocument::readMaster(const QString &sql, const QString &code, QVector<QVariant> *row)
{
    const QString key = sql + QChar(0) + code;
    if (m_checkingLines) {
        const auto known = m_mastersRead.constFind(key);
        if (known != m_mastersRead.constEnd()) {
            *row = known.value();
            return !row->isEmpty();
        }
    }
    data::Params p;
    p.set(QStringLiteral("Code"), code);
    QStringList names;
    row->clear();
    // Through the connection's prepared statements: the save checks every line again.
    if (!connection().readRow(sql, p, &names, row))
        row->clear();
    if (m_checkingLines)
        m_mastersRead.insert(key, *row);
    return !row->isEmpty();
}

// A blank code clears Department and DepartCode without a query and returns false. A found code
// stores the master's Id and its Code as the master holds it.
bool MiscPayDocument::setLineDepartment(int row, const QString &code)
{
    QVector<QVariant> values;
    const bool found =
        !code.trimmed().isEmpty() &&
        readMaster(QStringLiteral("SELECT Id, Code FROM Misc WHERE UPPER(GroupCode) = 'DEPARTMENT' AND Code = :Code"),
                   code.trimmed(), &values);
    m_dt->setValue(row, QStringLiteral("Department"), found ? values[0] : QVariant());
    m_dt->setValue(row, QStringLiteral("DepartCode"), found ? values[1] : QVariant());
    return found;
}

// A typed amount is rounded to satang, and on a withholding line a positive amount is turned
// negative, for example 100 becomes -100. A null amount stays null. recalc runs in every case.
void MiscPayDocument::amountEntered(int row)
{
    data::DataSet &dt = *m_dt;
    const QVariant entered = dt.value(row, QStringLiteral("PaidAmount"));
    if (!entered.isNull()) {
        double amount = satang(entered.toDouble());
        if (lineType(dt, row) == QLatin1String("T") && amount > 0)
            amount = -amount;
        dt.setValue(row, QStringLiteral("PaidAmount"), amount);
    }
    recalc();
}

void MiscPayDocument::deleteLine(int row)
{
    // Rows outside the set are ignored.
    if (row < 0 || row >= m_dt->recordCount())
        return;
    m_dt->setCurrentRow(row);
    m_dt->deleteCurrent();
    recalc();
}

// TaxCode holds the Id of a Tax row; with no code, or no such row, nothing changes. For example,
// Amount 33.333 becomes 33.33, and at rate 7 the tax 2.33331 becomes 2.33.
void MiscPayDocument::computePurchaseTax(int row)
{
    data::DataSet &dt = *m_dt;
    const QVariant code = dt.value(row, QStringLiteral("TaxCode"));
    if (code.isNull())
        return;
    data::Params p;
    p.set(QStringLiteral("Id"), code.toInt());
    const QVariant rate = connection().scalar(QStringLiteral("SELECT Rate FROM Tax WHERE Id = :Id"), p);
    if (!rate.isValid())
        return;
    const double amount = satang(dt.value(row, QStringLiteral("Amount")).toDouble());
    dt.setValue(row, QStringLiteral("Amount"), amount);
    dt.setValue(row, QStringLiteral("TaxAmount"), satang(amount * rate.toDouble() / 100.0));
}

double MiscPayDocument::purchaseTotal(int row) const
{
    // Each part is rounded before the sum, for example 1000 + 70 gives 1070.00.
    return satang(satang(m_dt->value(row, QStringLiteral("Amount")).toDouble()) +
                  satang(m_dt->value(row, QStringLiteral("TaxAmount")).toDouble()));
}

// The line total is summed in cents: two lines of 0.10 and 0.20 give exactly 0.30. The withholding
// rate comes from the first T line only, and stays 0 when there is none.
void MiscPayDocument::recalc()
{
    data::DataSet &dt = *m_dt;
    qint64 total = 0;
    m_hasWithholding = false;
    m_whtRate = 0;
    for (int row = 0; row < dt.recordCount(); ++row) {
        total += cents(dt.value(row, QStringLiteral("PaidAmount")));
        if (!m_hasWithholding && lineType(dt, row) == QLatin1String("T")) {
            m_hasWithholding = true;
            m_whtRate = dt.value(row, QStringLiteral("TaxRate")).toDouble();
        }
    }
    m_lineTotal = double(total) / 100.0;
    // Negative discount or excess is turned positive, for example -5 becomes 5, so the balance
    // below always adds the discount and subtracts the excess. totalsChanged is emitted on every
    // call.
    if (!m_hd->isEmpty()) {
        for (const char *f : {"Discount", "OverAmount"}) {
            const QString field = QString::fromLatin1(f);
            const QVariant v = m_hd->value(field);
            if (!v.isNull() && v.toDouble() < 0)
                m_hd->setValue(field, std::fabs(v.toDouble()));
        }
    }
    emit totalsChanged();
}

// The sum of cash, cheque, bank and expense in cents; 0 with no header.
double MiscPayDocument::pdTotal() const
{
    if (m_hd->isEmpty())
        return 0;
    qint64 sum = 0;
    for (const char *f : {"CashAmount", "ChqAmount", "BankAmount", "ExpenseAmount"})
        sum += cents(m_hd->value(QString::fromLatin1(f)));
    return double(sum) / 100.0;
}

// pdTotal minus OverAmount plus Discount must equal the line total to the satang. For example cash
// 995 and discount 5 balance lines of 1030 and -30.
bool MiscPayDocument::isBalanced() const
{
    if (m_hd->isEmpty())
        return false;
    const qint64 left = std::llround(pdTotal() * 100.0) - cents(m_hd->value(QStringLiteral("OverAmount"))) +
                        cents(m_hd->value(QStringLiteral("Discount")));
    return left == std::llround(m_lineTotal * 100.0);
}

// The refusals are tried in this order: rights, cancelled, posted, missing date, then a locked
// period.
void MiscPayDocument::checkState()
{
    if (m_isNew && !m_rights.canAdd)
        refused(QStringLiteral("ท่านไม่มีสิทธิ์เพิ่มเอกสาร"));
    if (!m_isNew && !m_rights.canModify)
        refused(QStringLiteral("ท่านไม่มีสิทธิ์แก้ไขเอกสาร"));
    if (isCancelled())
        refused(QStringLiteral("เอกสารนี้ถูกยกเลิกแล้ว ไม่สามารถแก้ไขได้"));
    if (isPosted())
        refused(QString::fromUtf8(PostedText));
    if (m_hd->isNull(QStringLiteral("PdDate")))
        refused(QStringLiteral("ยังไม่ได้ป้อนวันที่"), QStringLiteral("PdDate"));
    // Another desk may have locked the period since the periods were read.
    refuseLockedPeriod(connection(), paymentDate());
}

// Runs setLineCode again on the typed code, which also refreshes the rate. For an unknown code,
// the typed text is put back (setLineCode cleared it) before refusing, so the line still shows
// what was typed.
void MiscPayDocument::checkLineCode(int row)
{
    data::DataSet &dt = *m_dt;
    const QString code = dt.value(row, QStringLiteral("DocNo")).toString().trimmed();
    const int before = dt.value(row, QStringLiteral("PdDocId")).toInt();
    const QVariant paid = dt.value(row, QStringLiteral("PaidAmount"));
    if (!setLineCode(row, code)) {
        dt.setValue(row, QStringLiteral("DocNo"), code);
        refused(QStringLiteral("ไม่พบรหัส ") + code + QStringLiteral(" รายการที่ ") + QString::number(row + 1),
                QStringLiteral("DocNo"), row);
    }
    // The code stands for another row than the line held: the amount typed
    // for the line stays (setLineCode resets it for an interactive change).
    if (dt.value(row, QStringLiteral("PdDocId")).toInt() != before)
        dt.setValue(row, QStringLiteral("PaidAmount"), paid);
}

// The Reading guard turns the read cache on and clears it on every way out, including a thrown
// refusal.
void MiscPayDocument::checkLines()
{
    data::DataSet &dt = *m_dt;
    // The codes read here are good for this check only.
    struct Reading {
        MiscPayDocument &doc;
        explicit Reading(MiscPayDocument &d) : doc(d) { doc.m_checkingLines = true; }
        ~Reading()
        {
            doc.m_checkingLines = false;
            doc.m_mastersRead.clear();
        }
    } reading(*this);
    // Lines without a type or with nothing paid are dropped.
    for (int row = dt.recordCount() - 1; row >= 0; --row) {
        const QVariant paid = dt.value(row, QStringLiteral("PaidAmount"));
        if (lineType(dt, row).isEmpty() || paid.isNull() || cents(paid) == 0) {
            dt.setCurrentRow(row);
            dt.deleteCurrent();
        }
    }
    // Walk forward while lines have codes.
    bool complete = true;
    // The scan for a blank code is done first, but its refusal only comes after the no-lines and
    // balance refusals.
    for (int row = 0; row < dt.recordCount(); ++row) {
        if (isBlank(dt.value(row, QStringLiteral("DocNo")))) {
            complete = false;
            break;
        }
    }
    // Amounts are rounded to satang before recalc, so the balance compares the values that will be
    // written.
    for (int row = 0; row < dt.recordCount(); ++row)
        dt.setValue(row, QStringLiteral("PaidAmount"), satang(dt.value(row, QStringLiteral("PaidAmount")).toDouble()));
    recalc();
    if (dt.recordCount() == 0)
        refused(QString::fromUtf8(NoLinesText), QStringLiteral("PdDocType"), 0);
    if (!isBalanced())
        refused(QString::fromUtf8(UnbalancedText), QStringLiteral("CashAmount"));
    if (!complete)
        refused(QString::fromUtf8(IncompleteText), QStringLiteral("DocNo"));

    const QDate paidOn = paymentDate();
    for (int row = 0; row < dt.recordCount(); ++row) {
        checkLineCode(row);
        const QString department = dt.value(row, QStringLiteral("DepartCode")).toString().trimmed();
        if (!department.isEmpty() && !setLineDepartment(row, department)) {
            dt.setValue(row, QStringLiteral("DepartCode"), department);
            refused(QStringLiteral("ไม่พบรหัสแผนก ") + department + QStringLiteral(" รายการที่ ") +
                        QString::number(row + 1),
                    QStringLiteral("DepartCode"), row);
        }
        const QString type = lineType(dt, row);
        // Withholding must be negative; amountEntered already flips typed amounts, so this catches
        // amounts set in other ways.
        if (type == QLatin1String("T") && cents(dt.value(row, QStringLiteral("PaidAmount"))) > 0)
            refused(QStringLiteral("ภาษีหัก ณ ที่จ่ายต้องป้อนเป็นจำนวนลบ รายการที่ ") + QString::number(row + 1),
                    QStringLiteral("PaidAmount"), row);
        if (type == QLatin1String("E")) {
            const QVariant reportDate = dt.value(row, QStringLiteral("TaxPrintDate"));
            const bool reported = isYes(dt.value(row, QStringLiteral("UseTax")));
            // An expense line marked UseTax, or carrying a print date, needs that date on or after
            // the payment day. For example, paid on the 10th and printed on the 9th is refused,
            // and UseTax Y without a date is refused; UseTax N without a date passes.
            if ((reported || !reportDate.isNull()) && (reportDate.isNull() || reportDate.toDateTime().date() < paidOn))
                refused(QStringLiteral("วันที่ยื่นภาษีต้อง >= วันที่จ่ายเงิน รายการที่ ") + QString::number(row + 1),
                        QStringLiteral("Description"), row);
        }
    }
}

// Header money is checked first, then each line's three amounts, and the first value that
// Money::isAmount rejects is refused with its caption.
void MiscPayDocument::checkAmountLimits()
{
    for (const QString &f : MoneyColumns) {
        const double v = m_hd->value(f).toDouble();
        if (!data::Money::isAmount(v))
            refused(moneyCaption(f) + QStringLiteral(" จำนวนเงินเกินกว่าที่ระบบรับได้"), f);
    }
    for (int row = 0; row < m_dt->recordCount(); ++row) {
        for (const char *f : {"PaidAmount", "Amount", "TaxAmount"}) {
            const double v = m_dt->value(row, QString::fromLatin1(f)).toDouble();
            if (!data::Money::isAmount(v))
                refused(moneyCaption(QString::fromLatin1(f)) + QStringLiteral(" จำนวนเงินเกินกว่าที่ระบบรับได้ รายการที่ ") +
                            QString::number(row + 1),
                        QString::fromLatin1(f), row);
        }
    }
}

// The refusals come in this order: state, project (only when the LockInputProject setting is yes),
// a bank amount needing CompanyBank, an accrued expense needing Expense, amount limits, lines, the
// tolerance, and last the number.
void MiscPayDocument::checkComplete()
{
    data::DataSet &hd = *m_hd;
    checkState();
    if (isYes(context().config().value(QStringLiteral("LockInputProject"))) &&
        hd.value(QStringLiteral("Project")).toInt() <= 0)
        refused(QStringLiteral("ยังไม่ได้ป้อนรหัสโครงการ"), QStringLiteral("Project"));
    if (cents(hd.value(QStringLiteral("BankAmount"))) != 0 && hd.value(QStringLiteral("CompanyBank")).toInt() <= 0)
        refused(QStringLiteral("ยังไม่ได้ป้อนรหัสธนาคาร"), QStringLiteral("CompanyBank"));
    if (cents(hd.value(QStringLiteral("ExpenseAmount"))) != 0 && hd.value(QStringLiteral("Expense")).toInt() <= 0)
        refused(QStringLiteral("ยังไม่ได้ป้อนรหัสค่าใช้จ่ายค้างจ่าย"), QStringLiteral("Expense"));
    checkAmountLimits();
    checkLines();
    // Discount and excess settle satang differences only.
    const double tolerance = data::SaveChecks::differenceTolerance(connection());
    for (const char *f : {"Discount", "OverAmount"}) {
        const QString field = QString::fromLatin1(f);
        // recalc inside checkLines has already made both values non-negative, so only the upper
        // bound is checked: with a tolerance of 1.00, a discount of 1.01 is refused.
        if (cents(hd.value(field)) > data::Money::toCents(tolerance))
            refused(data::SaveChecks::toleranceText(moneyCaption(field), tolerance), field);
    }
    // A number that will be given automatically needs neither check. Otherwise a series must exist
    // unless numbering is manual, and a number must have been typed.
    if (m_isNew && !numbersAutomatically()) {
        const SubTypeNumbering::Series s = series();
        if (!ManualNumbering && !s.found)
            refused(SubTypeNumbering::missingSeriesText(s, paymentDate()), QStringLiteral("SubType"));
        if (hd.value(QStringLiteral("PdNo")).toString().trimmed().isEmpty())
            refused(QStringLiteral("ท่านยังไม่ได้ป้อนหมายเลขเอกสาร"), QStringLiteral("PdNo"));
    }
}

// Reads the stored flags by Id, and refuses with the changed-by-other message when the row is
// missing, cancelled or posted.
void MiscPayDocument::recheckStoredState(int id)
{
    data::Params p;
    p.set(QStringLiteral("Id"), id);
    QStringList names;
    QVector<QVariant> now;
    if (!connection().readRow(QStringLiteral("SELECT DelFlag, Posted FROM FrMiscPdHd WHERE Id = :Id"), p, &names,
                              &now) ||
        isYes(now[0]) || isYes(now[1]))
        refused(QString::fromUtf8(ChangedByOtherText));
}

// Each line gets the header Id and RecNo 1, 2, 3 and so on in its current order, so numbers have
// no gaps after deleted lines. A line without a department takes the header's. DocAmount is always
// 0, blank tax flags become N, PdDate is the header's day, and the amounts are rounded.
void MiscPayDocument::prepareLines(int id)
{
    data::DataSet &dt = *m_dt;
    const QVariant department = m_hd->value(QStringLiteral("Department"));
    const QDateTime paidOn = dayOnly(m_hd->value(QStringLiteral("PdDate")));
    for (int row = 0; row < dt.recordCount(); ++row) {
        dt.setValue(row, QStringLiteral("FrMiscPdHd"), id);
        dt.setValue(row, QStringLiteral("RecNo"), row + 1);
        if (dt.value(row, QStringLiteral("Department")).toInt() <= 0)
            dt.setValue(row, QStringLiteral("Department"), department);
        dt.setValue(row, QStringLiteral("DocAmount"), 0);
        if (isBlank(dt.value(row, QStringLiteral("UseTax"))))
            dt.setValue(row, QStringLiteral("UseTax"), QStringLiteral("N"));
        if (isBlank(dt.value(row, QStringLiteral("CanUseTax"))))
            dt.setValue(row, QStringLiteral("CanUseTax"), QStringLiteral("N"));
        dt.setValue(row, QStringLiteral("PdDate"), paidOn);
        for (const char *f : {"TaxDate", "TaxPrintDate"}) {
            const QString field = QString::fromLatin1(f);
            if (!dt.value(row, field).isNull())
                dt.setValue(row, field, dayOnly(dt.value(row, field)));
        }
        for (const char *f : {"Amount", "TaxAmount"}) {
            const QString field = QString::fromLatin1(f);
            dt.setValue(row, field, satang(dt.value(row, field).toDouble()));
        }
    }
}

QString MiscPayDocument::save()
{
    // All the work is in saveDocument; its returned text is handed back unchanged.
    return saveDocument();
}

// Leaving without commit rolls back and puts header and lines back exactly
// as entered: a new payment stays new, without Id or number.
void MiscPayDocument::beforeWrite(int storedId)
{
    Q_UNUSED(storedId);
    // Null money becomes 0 and every amount is rounded. ChqAmount is always written as 0, and
    // Total is then cash + bank + expense.
    data::DataSet &hd = *m_hd;
    for (const QString &money : MoneyColumns) {
        if (hd.isNull(money))
            hd.setValue(money, 0);
        hd.setValue(money, satang(hd.value(money).toDouble()));
    }
    hd.setValue(QStringLiteral("ChqAmount"), 0);
    hd.setValue(QStringLiteral("Total"), pdTotal());
    // A new payment starts with all four kept flags set to N, which only the insert writes.
    if (m_isNew)
        for (const QString &flag : KeptFlags)
            hd.setValue(flag, QStringLiteral("N"));
}

QString MiscPayDocument::numberOfNew(const QDate &date)
{
    // With manual numbering series() is not consulted. An automatic series takes the next number
    // for its code and date; otherwise the typed PdNo is used, trimmed and upper-cased.
    const SubTypeNumbering::Series s = ManualNumbering ? SubTypeNumbering::Series() : series();
    if (s.found && s.autoRun)
        return context().nextNumber(s.code, date);
    return m_hd->value(QStringLiteral("PdNo")).toString().trimmed().toUpper();
}

void MiscPayDocument::writeLines(int headerId)
{
    // prepareLines runs first, so every line carries the header Id and its RecNo before
    // applyUpdates.
    prepareLines(headerId);
    m_writingWithholding = false;
    // Records whether any written line is withholding; saved copies this into m_savedWithholding.
    for (int row = 0; row < m_dt->recordCount(); ++row)
        m_writingWithholding = m_writingWithholding || lineType(*m_dt, row) == QLatin1String("T");
    m_dt->applyUpdates();
}

void MiscPayDocument::saved(int headerId, const QString &number)
{
    Q_UNUSED(number);
    // These are set only here, so they describe the last save that reached this step.
    m_savedId = headerId;
    m_savedWithholding = m_writingWithholding;
}

void MiscPayDocument::cancel()
{
    cancelDocument();
}

void MiscPayDocument::beforeCancelTransaction()
{
    // Refused before anything is written when the user lacks the right to cancel.
    if (!m_rights.canDelete)
        refused(QStringLiteral("ท่านไม่มีสิทธิ์ยกเลิกเอกสาร"));
}

// Its certificates go with it: never filed nor printed as live again.
void MiscPayDocument::afterCancel(int id)
{
    // Uses the same connection as the cancel, with the cancelled payment's header Id.
    whtax::WHTaxDocument::cancelForPayment(connection(), id);
}

} // namespace miscpay
