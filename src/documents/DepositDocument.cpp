/*
 * Maps a deposit document code to its table, columns, number series and ledger procedure, then
 * edits one row of that table through a data set selected by document number. The checks run
 * against the entered values and, for a saved deposit, against live receipt or payment lines that
 * use it. beforeWrite resets the flags and derives the baht and bank figures. The cancel path
 * re-reads the row by number and refuses while a live receipt or payment still settles it.
 */
#include "DepositDocument.h"

#include "Connection.h"
#include "DataSet.h"
#include "DecimalRounding.h"
#include "Money.h"
#include "SaveChecks.h"
#include "ValidationError.h"

#include <QLocale>
#include <QVector>

namespace deposits {

// "R" and "BR" are received deposits, and "P" and "BP" are paid ones. A leading 'B' marks a
// brought-forward balance. Any other code returns false and leaves *kind unchanged.
bool DepositKind::forDocKind(const QString &docKind, DepositKind *kind)
{
    const bool received = docKind == QLatin1String("R") || docKind == QLatin1String("BR");
    const bool paid = docKind == QLatin1String("P") || docKind == QLatin1String("BP");
    if (!received && !paid)
        return false;
    kind->docKind = docKind;
    kind->received = received;
    kind->broughtForward = docKind.startsWith(QLatin1Char('B'));
    kind->docCode = received ? QStringLiteral("FRPRERCPT") : QStringLiteral("FRPREPAID");
    kind->table = received ? QStringLiteral("FrPreRcpt") : QStringLiteral("FrPrePaid");
    kind->settledColumn = received ? QStringLiteral("RcPtAmount") : QStringLiteral("PaidAmount");
    kind->partyColumn = received ? QStringLiteral("FrCustomer") : QStringLiteral("FrVendor");
    kind->partyCaption = received ? QStringLiteral("ลูกค้า") : QStringLiteral("เจ้าหนี้");
    kind->ledgerProcedure = received ? QStringLiteral("GL_FrPreRcpt") : QStringLiteral("GL_FrPrePaid");
    return true;
}

namespace {

// The columns of the kind's table the document reads and writes, declared
// once: the select and the update statements are made from them.
QStringList columnsOf(const DepositKind &k)
{
    // Only received deposits carry TaxCode and PreBankTotal. Because the select and the update are
    // both made from this list, a column added here is read and written together.
    return k.received
               ? QStringList{"Id",        "PreNo",        "PreDate",     "FrCustomer",  "Remark",
                             "TaxCode",   "PreAmount",    "Currency",    "PreExchange", "PreBahtAmount",
                             "PreCharge", "PreBankTotal", "CompanyBank", "Delflag",     "Printed",
                             "Clear",     "Transfer",     "RcPtAmount",  "BeginBalance"}
               : QStringList{"Id",       "PreNo",       "PreDate",       "FrVendor",   "Remark",      "PreAmount",
                             "Currency", "PreExchange", "PreBahtAmount", "PreCharge",  "CompanyBank", "Delflag",
                             "Printed",  "Clear",       "Transfer",      "PaidAmount", "BeginBalance"};
}

QString selectSql(const DepositKind &k)
{
    // The version column is appended after the listed columns, and :PNO is bound to the document
    // number before each reopen.
    return QStringLiteral("Select %1, %2 From %3 Where (PreNo =:PNO)")
        .arg(columnsOf(k).join(QStringLiteral(", ")), QString::fromLatin1(data::UpdateSql::VersionColumn), k.table);
}

// Null and the empty string count as no value, while 0 counts as a value. This lets an entered
// rate of 0 still multiply.
bool hasValue(const QVariant &v)
{
    return !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

// The base document is told the table, the number column PreNo, the date column PreDate, the
// cancel flag column Delflag and the kind's ledger procedure.
DepositDocument::DepositDocument(const DepositKind &kind, documents::DocumentContext context)
    : Document(std::move(context), documents::DocumentTable{kind.table,
                                                            QStringLiteral("PreNo"),
                                                            QStringLiteral("PreDate"),
                                                            QStringLiteral("Delflag"),
                                                            kind.ledgerProcedure,
                                                            {},
                                                            {},
                                                            {}}),
      m_kind(kind), m_qpre(std::make_unique<data::DataSet>(connection(), selectSql(kind)))
{
    m_qpre->setObjectName(QStringLiteral("QPRE"));
    m_qpre->setUpdateSql(data::UpdateSql::forTable(kind.table, columnsOf(kind)));
}

DepositDocument::~DepositDocument() = default;

// An empty result means no stored row has this number, so the document is treated as new.
void DepositDocument::load(const QString &number)
{
    m_qpre->setParam(QStringLiteral("PNO"), number);
    m_qpre->reopen();
    m_isNew = m_qpre->isEmpty();
}

void DepositDocument::edit()
{
    m_qpre->edit();
}

// With both values present, the product is rounded by data::roundHalfUp: 100 at rate 35.5 gives
// 3550. If either is empty, the amount is taken as it is, so 100 with no rate gives 100.
double DepositDocument::bahtAmountOf(const QVariant &amount, const QVariant &rate)
{
    if (hasValue(amount) && hasValue(rate))
        return data::roundHalfUp(15, 2, amount.toDouble() * rate.toDouble());
    return amount.toDouble(); // an empty amount gives 0
}

void DepositDocument::computeBahtAmount()
{
    m_qpre->setValue(QStringLiteral("PreBahtAmount"), bahtAmountOf(m_qpre->value(QStringLiteral("PreAmount")),
                                                                   m_qpre->value(QStringLiteral("PreExchange"))));
}

// The return value compares baht and charge as read, before anything is written. For example, baht
// 1000 and charge 25 set PreBankTotal to 975 and return true. If either value is empty, the total
// is just the baht value.
bool DepositDocument::computeBankTotal()
{
    const QVariant baht = m_qpre->value(QStringLiteral("PreBahtAmount"));
    const QVariant charge = m_qpre->value(QStringLiteral("PreCharge"));
    const bool chargeBelowAmount = baht.toDouble() > charge.toDouble();
    if (hasValue(baht) && hasValue(charge))
        m_qpre->setValue(QStringLiteral("PreBankTotal"), baht.toDouble() - charge.toDouble());
    else
        m_qpre->setValue(QStringLiteral("PreBankTotal"), baht);
    return chargeBelowAmount;
}

// The figures the ledger reads are derived from the entered ones here,
// whichever field had the focus and in whatever order they were typed.
void DepositDocument::computeDerivedAmounts()
{
    data::DataSet &q = *m_qpre;
    // A brought-forward deposit always has charge 0. A null charge also becomes 0, so the bank
    // total subtracts nothing.
    if (m_kind.broughtForward || q.isNull(QStringLiteral("PreCharge")))
        q.setValue(QStringLiteral("PreCharge"), 0);
    computeBahtAmount();
    // Paid deposits have no PreBankTotal column. A brought-forward receipt stores 0 there instead
    // of a bank total.
    if (m_kind.received) {
        if (m_kind.broughtForward)
            q.setValue(QStringLiteral("PreBankTotal"), 0);
        else
            computeBankTotal();
    }
}

void DepositDocument::validate()
{
    data::DataSet &q = *m_qpre;
    // The stored Delflag is read from the old value, so an edit to the flag cannot hide that the
    // document was already cancelled.
    if (!q.isNewRow() && q.oldValue(QStringLiteral("Delflag")).toString() == QLatin1String("Y"))
        data::SaveChecks::refuse(QStringLiteral("PreNo"), QStringLiteral("เอกสารถูกยกเลิกแล้ว"));
    // The checks run in this order, so the first field refused is the one named: state, date,
    // period, series, party, amount, currency, rate, tax, baht, used amount, then charge and bank.
    const data::SaveChecks checks(q);
    checks.required(QStringLiteral("PreDate"), QStringLiteral("วันที่"));
    checks.openPeriod(QStringLiteral("PreDate"));
    // Only a new row takes a number, so only then is the number series checked for the entered
    // date.
    if (q.isNewRow())
        context().checkNumberSeries(QStringLiteral("PreDate"), m_kind.docCode,
                                    q.value(QStringLiteral("PreDate")).toDate());
    checks.existing(m_kind.partyColumn, m_kind.partyCaption, m_kind.partyColumn);
    checks.amount(QStringLiteral("PreAmount"), QStringLiteral("จำนวนเงิน"), data::SaveChecks::Positive);
    checks.existing(QStringLiteral("Currency"), QStringLiteral("สกุลเงิน"), QStringLiteral("Misc"),
                    QStringLiteral("GroupCode = 'CURRENCY'"));
    checks.rate(QStringLiteral("PreExchange"), QStringLiteral("อัตราแลกเปลี่ยน"), true);
    // The tax code is checked only on a plain receipt where one was entered. A brought-forward
    // receipt has its tax code set to -1 on write.
    if (m_kind.received && m_kind.docKind == QLatin1String("R") && hasValue(q.value(QStringLiteral("TaxCode"))))
        checks.existing(QStringLiteral("TaxCode"), QStringLiteral("อัตราภาษี"), QStringLiteral("Tax"));

    // The baht amount the save will store must itself be an amount.
    const double baht = bahtAmountOf(q.value(QStringLiteral("PreAmount")), q.value(QStringLiteral("PreExchange")));
    if (!data::Money::isAmount(baht) || baht <= 0)
        data::SaveChecks::refuse(
            QStringLiteral("PreAmount"),
            data::SaveChecks::amountText(QStringLiteral("คิดเป็นเงินบาท"), data::SaveChecks::Positive));
    refuseBelowUsed();
    // For brought-forward documents, charge and bank are fixed by beforeWrite, so they are not
    // checked.
    if (m_kind.broughtForward)
        return;
    checks.amount(QStringLiteral("PreCharge"), QStringLiteral("หักค่าธรรมเนียมธนาคาร"), data::SaveChecks::NotNegative,
                  true);
    // A deposit received whose charge exceeds it would pay the bank.
    if (m_kind.received && q.value(QStringLiteral("PreCharge")).toDouble() > baht)
        data::SaveChecks::refuse(QStringLiteral("PreCharge"),
                                 QStringLiteral("หักค่าธรรมเนียมธนาคาร ต้องไม่เกินจำนวนเงินที่คิดเป็นเงินบาท"));
    // The company bank is checked last and only for documents that are not brought forward, since
    // those store -1 in it.
    checks.existing(QStringLiteral("CompanyBank"), QStringLiteral("ธนาคาร"), QStringLiteral("CompanyBank"));
}

// What live receipts (payments) have used of the saved deposit: a positive
// amount in the deposit's currency, 0 for a new one.
double DepositDocument::usedAmount() const
{
    const data::DataSet &q = *m_qpre;
    // A new row or a row without Id cannot have been used yet.
    if (q.isNewRow() || q.value(QStringLiteral("Id")).isNull())
        return 0;
    data::Params p;
    p.set(QStringLiteral("Id"), q.value(QStringLiteral("Id")));
    // The query sums the lines of receipts (doc type 'P') or payments (doc type 'D') that point at
    // this Id and whose header is not flagged 'Y'. The sum is negated and passed through cents, so
    // -1500.004 becomes 1500.00.
    const QString sql =
        m_kind.received ? QStringLiteral("SELECT COALESCE(SUM(d.RcDocAmount), 0) FROM FrRcDt d JOIN FrRCHD h ON h.Id "
                                         "= d.FrRcHD WHERE upper(d.RcDoctype) = 'P' AND d.RcDocId = :Id AND "
                                         "COALESCE(h.Delflag, 'N') <> 'Y'")
                        : QStringLiteral("SELECT COALESCE(SUM(d.PDDocAmount), 0) FROM FrPDDT d JOIN FrPDHD h ON h.Id "
                                         "= d.FrPDHD WHERE upper(d.PDDoctype) = 'D' AND d.PDDocId = :Id AND "
                                         "COALESCE(h.Delflag, 'N') <> 'Y'");
    // Deposit lines carry negative amounts.
    return -data::Money::fromCents(data::Money::toCents(connection().scalar(sql, p).toDouble()));
}

// A deposit that receipts (payments) use keeps its party and currency, and
// its amount does not go below what they used. The database keeps the same
// rule inside the transaction (db/company_triggers.sql), so two desks can not
// cross; this refusal names the field first.
void DepositDocument::refuseBelowUsed()
{
    const data::DataSet &q = *m_qpre;
    const double used = usedAmount();
    // Zero or negative use leaves the deposit free to change.
    if (used <= 0)
        return;
    // The English locale keeps a decimal point in the message whatever the user's locale is, for
    // example "1500.00".
    const QString usedText = QLocale(QLocale::English).toString(used, 'f', 2);
    // Party and currency are compared as integers against their stored values.
    for (const QString &field : {m_kind.partyColumn, QStringLiteral("Currency")})
        if (q.value(field).toInt() != q.oldValue(field).toInt())
            data::SaveChecks::refuse(field,
                                     QStringLiteral("เงินมัดจำนี้ถูกใช้ไปแล้ว %1 เปลี่ยน%2ไม่ได้")
                                         .arg(usedText, field == QLatin1String("Currency") ? QStringLiteral("สกุลเงิน")
                                                                                           : m_kind.partyCaption));
    // Comparing cents avoids float noise: with 1500.00 used, an amount of 1499.99 is refused and
    // 1500.00 passes.
    if (data::Money::toCents(q.value(QStringLiteral("PreAmount")).toDouble()) < data::Money::toCents(used))
        data::SaveChecks::refuse(QStringLiteral("PreAmount"),
                                 QStringLiteral("จำนวนเงิน ต้องไม่น้อยกว่ายอดที่ใช้ไปแล้ว %1").arg(usedText));
}

int DepositDocument::documentId(const QString &number)
{
    data::Params p;
    p.set(QStringLiteral("PNO"), number);
    const QVariant id =
        connection().scalar(QStringLiteral("Select Id From %1 Where PreNo = :PNO").arg(m_kind.table), p);
    // -1 means no row carries that number.
    return id.isNull() ? -1 : id.toInt();
}

// The year comes from the entered date. A null date gives an invalid QDate, whose year() is 0.
int DepositDocument::documentYear() const
{
    return m_qpre->value(QStringLiteral("PreDate")).toDate().year();
}

QString DepositDocument::save()
{
    return saveDocument();
}

// Every save sets the flags of a live deposit and derives the figures the
// ledger reads from the entered ones.
void DepositDocument::beforeWrite(int storedId)
{
    Q_UNUSED(storedId);
    data::DataSet &q = *m_qpre;
    const auto set = [&q](const char *field, const QVariant &v) { q.setValue(QString::fromLatin1(field), v); };
    // Every save writes Delflag, Clear, Printed, Transfer and BeginBalance as 'N', whatever they
    // held before.
    for (const char *flag : {"Delflag", "Clear", "Printed", "Transfer", "BeginBalance"})
        set(flag, QStringLiteral("N"));
    // A brought-forward deposit marks BeginBalance 'Y' and stores -1 in place of a bank and, for a
    // receipt, a tax code.
    if (m_kind.broughtForward) {
        set("BeginBalance", QStringLiteral("Y"));
        set("CompanyBank", -1);
        if (m_kind.received)
            set("TaxCode", -1);
    }
    // The settled amount is written as 0 on each save.
    q.setValue(m_kind.settledColumn, 0);
    // The derived figures come last, after PreCharge may have been touched above, so the bank
    // total uses the final charge.
    computeDerivedAmounts();
}

QString DepositDocument::numberOfNew(const QDate &date)
{
    return context().nextNumber(m_kind.docCode, date);
}

// The query orders the live receipts or payments that settle this deposit by their number, and the
// refusal names the settling document's kind and its number. Without any, the cancel proceeds.
void DepositDocument::refuseWhenSettled(int id)
{
    const QString sql = m_kind.received ? QStringLiteral("SELECT h.RcNo FROM FrRcDt d JOIN FrRCHD h ON h.Id = d.FrRcHD "
                                                         "WHERE upper(d.RcDoctype) = 'P' AND d.RcDocId = :Id "
                                                         "AND COALESCE(h.Delflag, 'N') <> 'Y' ORDER BY h.RcNo")
                                        : QStringLiteral("SELECT h.PDNo FROM FrPDDT d JOIN FrPDHD h ON h.Id = d.FrPDHD "
                                                         "WHERE upper(d.PDDoctype) = 'D' AND d.PDDocId = :Id "
                                                         "AND COALESCE(h.Delflag, 'N') <> 'Y' ORDER BY h.PDNo");
    data::Params p;
    p.set(QStringLiteral("Id"), id);
    const QVariant settling = connection().scalar(sql, p);
    if (settling.isNull())
        return;
    data::SaveChecks::refuse(QStringLiteral("PreNo"), QStringLiteral("ยกเลิกไม่ได้ เอกสารนี้ถูกตัดชำระแล้วโดย%1เลขที่ %2\r"
                                                                     "ต้องยกเลิกเอกสารนั้นก่อน")
                                                          .arg(m_kind.received ? QStringLiteral("ใบรับชำระเงิน ")
                                                                               : QStringLiteral("ใบจ่ายชำระเงิน "),
                                                               settling.toString().trimmed()));
}

void DepositDocument::cancel(const QString &number)
{
    // The number is kept for readForCancel, which re-reads the row by it.
    m_cancelNumber = number;
    cancelDocument();
}

// The row is read again inside the transaction, so that a failure while
// reading it puts the document on screen back as it was.
bool DepositDocument::readForCancel()
{
    m_qpre->setParam(QStringLiteral("PNO"), m_cancelNumber);
    m_qpre->reopen();
    // False means either no row has the number or it is already cancelled.
    if (m_qpre->isEmpty() || m_qpre->value(QStringLiteral("Delflag")).toString() == QLatin1String("Y"))
        return false; // nothing live to cancel
    // The row is put into edit mode only once it is known to be live.
    edit();
    return true;
}

} // namespace deposits
