/*
 * Receipts and payments in foreign currency that settle other documents. SettlementKind turns the
 * kind letter "R" or "P" into the table names, column names, line types and captions that every
 * query here is built from. SettlementDocument holds the header data set QHD and the line data set
 * QDT made from those names. load and edit ready them. takeLineDocument and refreshDescriptions
 * fill line cells through findLineDocument, which works out a document's open amount. validate
 * checks the header and lines and ends in checkSettledDocuments. save and cancel hand over to the
 * Document base, whose hooks beforeWrite, numberOfNew and writeLines lock the settled documents,
 * derive amounts, number a new document and write the lines. m_keptLines links the rows left by
 * prepareLines back to the rows the grid showed.
 */
#include "SettlementDocument.h"

#include "Connection.h"
#include "DataSet.h"
#include "DecimalRounding.h"
#include "Money.h"
#include "RowLocks.h"
#include "SaveChecks.h"
#include "ValidationError.h"

#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace receipts {

// Only the exact, untrimmed letters "R" and "P" are accepted; any other text returns false and
// leaves *k as it was. The prefix p forms most column names, so a receipt's number column is
// "RcNo" and a payment's is "PDNo". k must point to a writable object.
bool SettlementKind::forDocKind(const QString &docKind, SettlementKind *k)
{
    const bool receipt = docKind == QLatin1String("R");
    if (!receipt && docKind != QLatin1String("P"))
        return false;
    const QString p = receipt ? QStringLiteral("Rc") : QStringLiteral("PD");
    k->docKind = docKind;
    k->receipt = receipt;
    k->docCode = receipt ? QStringLiteral("FRRC") : QStringLiteral("FRPD");
    k->headerTable = receipt ? QStringLiteral("FrRCHD") : QStringLiteral("FrPDHD");
    k->lineTable = receipt ? QStringLiteral("FrRcDt") : QStringLiteral("FrPDDT");
    k->number = p + QStringLiteral("No");
    k->date = p + QStringLiteral("Date");
    k->party = receipt ? QStringLiteral("FrCustomer") : QStringLiteral("FrVendor");
    k->partyCaption = receipt ? QStringLiteral("รหัสลูกค้า") : QStringLiteral("เจ้าหนี้");
    k->amount = p + QStringLiteral("Amount");
    k->exchange = p + QStringLiteral("ExChange");
    k->bahtAmount = p + QStringLiteral("BahtAmount");
    k->charge = p + QStringLiteral("Charge");
    k->bankTotal = p + QStringLiteral("BankTotal");
    k->lineType = p + QStringLiteral("DocType");
    k->lineDocId = p + QStringLiteral("DocId");
    k->lineHeader = receipt ? QStringLiteral("FrRCHD") : QStringLiteral("FRPDHD");
    k->lineOpen = p + QStringLiteral("DocTotal");
    k->lineSettled = p + QStringLiteral("DocAmount");
    k->invoiceType = receipt ? QStringLiteral("I") : QStringLiteral("M");
    k->depositType = receipt ? QStringLiteral("P") : QStringLiteral("D");
    k->invoiceCode = receipt ? QStringLiteral("EXIV-T") : QStringLiteral("FRSO-P");
    k->depositCode = receipt ? QStringLiteral("FRPRERCPT") : QStringLiteral("FRPREPAID");
    // Each entry is a caption and a type letter separated by a tab. The letters are the same as
    // invoiceType and depositType for the kind.
    k->typeEntries = receipt ? QStringList{QStringLiteral("ขาย\tI"), QStringLiteral("รับเงินมัดจำ\tP")}
                             : QStringList{QStringLiteral("ฃื้อ\tM"), QStringLiteral("จ่ายเงินมัดจำ\tD")};
    k->ledgerProcedure = receipt ? QStringLiteral("GL_FrRcHd") : QStringLiteral("GL_FrPdHd");
    k->settledCaption = receipt ? QStringLiteral("ยอดชำระ") : QStringLiteral("จำนวนรับ");
    return true;
}

// Both the trim and the case-insensitive compare matter: " p" counts as a receipt's deposit type,
// and the grid may hold padded or lower-case text.
bool SettlementKind::isDepositType(const QString &type) const
{
    return type.trimmed().compare(depositType, Qt::CaseInsensitive) == 0;
}

namespace {

// These columns, in this order, are both selected for the header and handed to the update SQL. A
// column left out here is neither shown nor written.
QStringList headerColumns(const SettlementKind &k)
{
    return {QStringLiteral("Id"),
            k.number,
            k.date,
            k.party,
            QStringLiteral("Remark"),
            k.amount,
            "Currency",
            k.exchange,
            k.bahtAmount,
            k.charge,
            k.bankTotal,
            "CompanyBank",
            "Delflag",
            "Printed",
            "Clear",
            "Transfer",
            "Discount",
            "OverAmount"};
}

// For a receipt this gives "Select Id, RcNo, RcDate, ... , <version column> From FrRCHD Where
// (RcNo = :GNO)". The version column comes after the listed columns and is not among the columns
// written.
QString headerSql(const SettlementKind &k)
{
    return QStringLiteral("Select %1, %2 From %3 Where (%4 = :GNO)")
        .arg(headerColumns(k).join(QStringLiteral(", ")), QString::fromLatin1(data::UpdateSql::VersionColumn),
             k.headerTable, k.number);
}

// Only these columns are written back for a line. DocNo, DocDate and DocAmount from lineSql come
// from the joined document and are only shown.
QStringList lineColumns(const SettlementKind &k)
{
    return {QStringLiteral("Id"), QStringLiteral("RecNo"),       k.lineHeader, k.lineType,
            k.lineDocId,          QStringLiteral("Description"), k.lineOpen,   k.lineSettled};
}

// Every line of the document, whatever its settled document's Clear says;
// in line-number order. Each line shows its document's number, date and
// amount (a deposit received with the sign its lines carry).
QString lineSql(const SettlementKind &k)
{
    // Each own column gets the line table alias F, so it cannot clash with a joined document's Id.
    QStringList own;
    for (const QString &column : lineColumns(k))
        own.append(QStringLiteral("F.") + column);
    // The template has twelve markers. The first arg call fills %1 to %9 and the chained arg call
    // fills %10 to %12.
    const QString part = QStringLiteral("SELECT %1, %2.%3 DocNo, %2.%4 DocDate, %5 DocAmount, F.%6 From %7 F inner "
                                        "Join %8 %2 on (%2.Id = F.%9) Where (F.%10 = :GetHd) And (F.%11 = '%12')");
    const auto select = [&](const QString &alias, const QString &table, const QString &number, const QString &date,
                            const QString &amount, const QString &type) {
        return part
            .arg(own.join(QStringLiteral(", ")), alias, number, date, amount,
                 QString::fromLatin1(data::UpdateSql::VersionColumn), k.lineTable, table, k.lineDocId)
            .arg(k.lineHeader, k.lineType, type);
    };
    // A receipt's invoice lines join EXIVHD, while a payment's import lines join IMHD. Both show
    // the document's Total as DocAmount.
    const QString invoices = k.receipt ? select("E", "EXIVHD", "IvNo", "IvDate", "E.Total", k.invoiceType)
                                       : select("M", "IMHD", "ImNo", "ImDate", "M.Total", k.invoiceType);
    // Receipts show the deposit amount negated and payments show it as stored.
    const QString deposits = k.receipt ? select("P", "FRPRERCPT", "PreNo", "PreDate", "P.PreAmount * -1", k.depositType)
                                       : select("P", "FRPREPAID", "PreNo", "PreDate", "P.PreAmount", k.depositType);
    // Both halves share one column list, so "Order By 2, 1" sorts by F.RecNo and then by F.Id
    // across invoice and deposit lines together.
    return invoices + QStringLiteral(" Union All ") + deposits + QStringLiteral(" Order By 2, 1");
}

// The line lookups: number (trimmed on both sides), live, of the party.
QString lookupSql(const QString &type)
{
    if (type == QLatin1String("I"))
        return QStringLiteral("SELECT Id, IvNo, IvDate, Reference,Clear,Total,RcptAmount From EXIVHD Where "
                              "(ltrim(rtrim(IvNo)) = ltrim(rtrim(:GetNo))) And (DelFlag = 'N') And (FrCustomer = "
                              ":GetId)");
    if (type == QLatin1String("P"))
        return QStringLiteral("SELECT Id, PreNo, PreDate, PreAmount * -1 PreAmount,Clear,RcPtAmount FROM FrPreRcpt "
                              "Where (ltrim(rtrim(PreNo)) = ltrim(rtrim(:GetNo))) And (DelFlag = 'N') And "
                              "(FrCustomer = :GetId)");
    if (type == QLatin1String("M"))
        return QStringLiteral(
            "Select Id,ImNo,ImDate, reference,Clear,Total,PaidAmount From Imhd Where "
            "(ltrim(rtrim(ImNo)) = ltrim(rtrim(:GetNo))) And (DelFlag = 'N') And (FrVendor = :GetId)");
    if (type == QLatin1String("D"))
        return QStringLiteral("SELECT Id, PreNo, PreDate, PreAmount * -1 PreAmount,Clear,PaidAmount FROM FrPrePaid "
                              "Where (ltrim(rtrim(PreNo)) = ltrim(rtrim(:GetNo))) And (DelFlag = 'N') And (FrVendor= "
                              ":GetId)");
    return {};
}

// An invalid value, a null or a string of blanks counts as missing. A number 0 counts as present.
bool hasValue(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QString decimalText(double value)
{
    return QString::number(value, 'g', 15);
}

// English locale with two decimals and group separators, so 1234.5 becomes "1,234.50".
QString money(double value)
{
    return QLocale(QLocale::English).toString(value, 'f', 2);
}

// A line document's number as its lookup types it: trimmed, then blanks
// in front up to the code's number length.
QString padded(const QString &text, int length)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() > length)
        return trimmed.left(std::max(length, 0));
    return QString(length - trimmed.size(), QLatin1Char(' ')) + trimmed;
}

// A null that still carries the string type, so the cell turns empty without losing its column
// type.
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// The same as nullText for number columns.
QVariant nullNumber()
{
    return QVariant(QMetaType(QMetaType::Double));
}

} // namespace

// The base Document is built first, so connection() is ready for both data sets. The data sets are
// built from the kind parameter, so their order against m_kind does not matter.
SettlementDocument::SettlementDocument(const SettlementKind &kind, documents::DocumentContext context)
    : Document(std::move(context), documents::DocumentTable{kind.headerTable,
                                                            kind.number,
                                                            kind.date,
                                                            QStringLiteral("Delflag"),
                                                            kind.ledgerProcedure,
                                                            QStringLiteral("เอกสารยังไม่ได้บันทึก ยกเลิกไม่ได้"),
                                                            {},
                                                            {}}),
      m_kind(kind), m_qhd(std::make_unique<data::DataSet>(connection(), headerSql(kind))),
      m_qdt(std::make_unique<data::DataSet>(connection(), lineSql(kind)))
{
    // With update SQL set, edits are kept as cached updates and write only the columns listed by
    // headerColumns and lineColumns.
    m_qhd->setObjectName(QStringLiteral("QHD"));
    m_qhd->setUpdateSql(data::UpdateSql::forTable(kind.headerTable, headerColumns(kind)));
    m_qdt->setObjectName(QStringLiteral("QDT"));
    m_qdt->setUpdateSql(data::UpdateSql::forTable(kind.lineTable, lineColumns(kind)));
}

SettlementDocument::~SettlementDocument() = default;

// The number goes to the query as given, with no trim. When no header row is found the document
// counts as new, and the lines are read for header Id 0.
void SettlementDocument::load(const QString &number)
{
    m_qhd->setParam(QStringLiteral("GNO"), number);
    m_qhd->reopen();
    m_isNew = m_qhd->isEmpty();
    m_qdt->setParam(QStringLiteral("GetHd"), m_isNew ? 0 : m_qhd->value(QStringLiteral("Id")).toInt());
    m_qdt->reopen();
}

// Both data sets go into edit together, so header and line cells can be changed before a save.
void SettlementDocument::edit()
{
    m_qhd->edit();
    m_qdt->edit();
}

// Amount 1000 at rate 35.12345 gives baht 35123.45. With charge 50 the bank total is 35073.45 on a
// receipt and 35173.45 on a payment. A missing amount or rate gives baht 0. A negative charge
// leaves the bank total as it was.
void SettlementDocument::computeBahtAmount()
{
    data::DataSet &q = *m_qhd;
    const QVariant amount = q.value(m_kind.amount);
    const QVariant rate = q.value(m_kind.exchange);
    const double baht =
        hasValue(amount) && hasValue(rate) ? data::roundHalfUp(15, 2, amount.toDouble() * rate.toDouble()) : 0.0;
    q.setValue(m_kind.bahtAmount, baht);
    const double charge = q.value(m_kind.charge).toDouble(); // empty counts as 0
    if (charge >= 0)
        q.setValue(m_kind.bankTotal, m_kind.receipt ? baht - charge : baht + charge);
}

// A missing baht or charge sets the bank total to the baht amount, which is 0 when baht is empty.
// Otherwise the receipt subtracts the charge and the payment adds it.
void SettlementDocument::computeBankTotal()
{
    data::DataSet &q = *m_qhd;
    const QVariant baht = q.value(m_kind.bahtAmount);
    const QVariant charge = q.value(m_kind.charge);
    if (!hasValue(baht) || !hasValue(charge))
        q.setValue(m_kind.bankTotal, baht.toDouble());
    else
        q.setValue(m_kind.bankTotal,
                   m_kind.receipt ? baht.toDouble() - charge.toDouble() : baht.toDouble() + charge.toDouble());
}

// Every row counts, including untyped rows that prepareLines later drops. An empty amount counts
// as 0.
double SettlementDocument::lineSum() const
{
    double sum = 0;
    for (int r = 0; r < m_qdt->recordCount(); ++r)
        sum += m_qdt->value(r, m_kind.lineSettled).toDouble();
    return sum;
}

double SettlementDocument::shownTotal() const
{
    const double total = lineSum() - m_qhd->value(QStringLiteral("Discount")).toDouble() +
                         m_qhd->value(QStringLiteral("OverAmount")).toDouble();
    return data::roundHalfUp(15, 2, total);
}

bool SettlementDocument::isBalanced() const
{
    if (m_qhd->currentRow() < 0)
        return false;
    const double total = lineSum() - m_qhd->value(QStringLiteral("Discount")).toDouble() +
                         m_qhd->value(QStringLiteral("OverAmount")).toDouble();
    return decimalText(m_qhd->value(m_kind.amount).toDouble()) == decimalText(total);
}

// The result is empty (found false) for an unknown type or when there is no header row. The number
// is matched with blanks trimmed on both sides, and only live documents of the header's party are
// found.
SettledDocument SettlementDocument::findLineDocument(const QString &type, const QString &number) const
{
    SettledDocument doc;
    const QString t = type.trimmed().toUpper();
    const QString sql = lookupSql(t);
    if (sql.isEmpty() || m_qhd->currentRow() < 0)
        return doc;
    data::Params p;
    p.set(QStringLiteral("GetNo"), number);
    p.set(QStringLiteral("GetId"), m_qhd->value(m_kind.party).toInt());
    QSqlQuery q = connection().run(sql, p);
    if (!q.next())
        return doc;
    doc.found = true;
    doc.id = q.value(0).toInt();
    doc.number = q.value(1).toString();
    doc.date = q.value(2).toDate();
    if (!doc.date.isValid())
        doc.date = q.value(2).toDateTime().date();
    // The settled amounts the database keeps count every live line, this
    // document's saved ones too: what this document settled is open to it.
    double own = 0;
    // own is what this saved document's lines already settle on the document, and it is added back
    // into the open amount. Example: total 10000 and RcptAmount 6000, of which 2000 is this
    // document's, give open 6000.
    doc.ownSettled = savedSettlement(t, doc.id, &own);
    if (t == QLatin1String("I")) {
        doc.total = q.value(QStringLiteral("Total")).toDouble();
        const double received = q.value(QStringLiteral("RcptAmount")).toDouble();
        doc.openAmount = doc.total - received + own;
        // An invoice counts as settled when its received amount equals its total. The other types
        // go by their Clear flag.
        doc.settled = decimalText(received) == decimalText(doc.total);
    } else if (t == QLatin1String("M")) {
        doc.total = q.value(QStringLiteral("Total")).toDouble();
        doc.openAmount = doc.total - q.value(QStringLiteral("PaidAmount")).toDouble() + own;
        doc.settled = q.value(QStringLiteral("Clear")).toString().trimmed() == QLatin1String("Y");
    } else {
        const QString settledColumn =
            t == QLatin1String("P") ? QStringLiteral("RcPtAmount") : QStringLiteral("PaidAmount");
        doc.total = q.value(QStringLiteral("PreAmount")).toDouble();
        doc.openAmount = doc.total - q.value(settledColumn).toDouble() + own;
        doc.settled = q.value(QStringLiteral("Clear")).toString().trimmed() == QLatin1String("Y");
    }
    // A document this one already settles stays open to it, so its own line can still be edited.
    if (doc.ownSettled)
        doc.settled = false;
    doc.openAmount = data::roundHalfUp(15, 2, doc.openAmount);
    return doc;
}

// Only a saved, live header can have saved settlements; a new document returns false with amount
// 0. The caller passes the type in upper case to match upper() on the column.
bool SettlementDocument::savedSettlement(const QString &type, int docId, double *amount) const
{
    *amount = 0;
    if (m_isNew || m_qhd->currentRow() < 0 || m_qhd->isNewRow())
        return false;
    data::Params p;
    p.set(QStringLiteral("Hd"), m_qhd->value(QStringLiteral("Id")).toInt());
    p.set(QStringLiteral("Type"), type);
    p.set(QStringLiteral("Id"), docId);
    QSqlQuery q = connection().run(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(d.%1), 0) FROM %2 d JOIN %3 h ON h.Id = d.%4 WHERE d.%4 = :Hd "
                       "AND upper(d.%5) = :Type AND d.%6 = :Id AND h.Delflag <> 'Y'")
            .arg(m_kind.lineSettled, m_kind.lineTable, m_kind.headerTable, m_kind.lineHeader, m_kind.lineType,
                 m_kind.lineDocId),
        p);
    if (!q.next() || q.value(0).toInt() == 0)
        return false;
    *amount = q.value(1).toDouble();
    return true;
}

// The line type is kept and everything taken from the document is nulled, so the row can take
// another number.
void SettlementDocument::clearLineDocument(int row)
{
    data::DataSet &d = *m_qdt;
    d.setValue(row, m_kind.lineDocId, nullNumber());
    d.setValue(row, QStringLiteral("DocNo"), nullText());
    d.setValue(row, QStringLiteral("Description"), nullText());
    d.setValue(row, QStringLiteral("DocAmount"), nullNumber());
    d.setValue(row, m_kind.lineOpen, nullNumber());
    d.setValue(row, m_kind.lineSettled, nullNumber());
}

// A row out of range changes nothing and reports Taken.
SettlementDocument::LineTake SettlementDocument::takeLineDocument(int row, const QString &typedNumber)
{
    data::DataSet &d = *m_qdt;
    if (row < 0 || row >= d.recordCount())
        return LineTake::Taken;
    const SettledDocument doc = findLineDocument(d.value(row, m_kind.lineType).toString(), typedNumber);
    if (!doc.found) {
        // A blank number that finds nothing is a normal clearing and reports Taken. A typed number
        // that finds nothing reports NotFound. Both empty the row.
        const bool typed = !typedNumber.trimmed().isEmpty();
        clearLineDocument(row);
        return typed ? LineTake::NotFound : LineTake::Taken;
    }
    // The line's own document stays as it is, also when this very document
    // (saved before) is what settled it: passing through the cell of a saved
    // line must not empty it.
    const bool own = !d.value(row, m_kind.lineDocId).isNull() && d.value(row, m_kind.lineDocId).toInt() == doc.id;
    // Only the open amount is refreshed here; the settled amount entered for the own document
    // stays.
    if (own) {
        d.setValue(row, m_kind.lineOpen, doc.openAmount);
        return LineTake::Taken;
    }
    // A document already settled elsewhere is refused and the row emptied.
    if (doc.settled) {
        clearLineDocument(row);
        return LineTake::Settled;
    }
    d.setValue(row, m_kind.lineDocId, doc.id);
    d.setValue(row, QStringLiteral("DocNo"), doc.number);
    d.setValue(row, QStringLiteral("Description"),
               QStringLiteral("วันที่ ") + doc.date.toString(QStringLiteral("dd/MM/yyyy")));
    d.setValue(row, QStringLiteral("DocAmount"), doc.total);
    d.setValue(row, m_kind.lineOpen, doc.openAmount);
    // A newly taken document starts with settled amount 0, which validate refuses until an amount
    // is entered.
    d.setValue(row, m_kind.lineSettled, 0.0);
    return LineTake::Taken;
}

// Each row's DocNo is padded as its lookup types it before it is looked up again. Rows whose
// document is no longer found keep their cells as they are.
void SettlementDocument::refreshDescriptions()
{
    data::DataSet &d = *m_qdt;
    for (int r = 0; r < d.recordCount(); ++r) {
        const QString type = d.value(r, m_kind.lineType).toString();
        const int length = m_kind.isDepositType(type) ? depositLength : invoiceLength;
        const QString number = padded(d.value(r, QStringLiteral("DocNo")).toString(), length);
        const SettledDocument doc = findLineDocument(type, number);
        if (!doc.found)
            continue;
        d.setValue(r, QStringLiteral("Description"),
                   QStringLiteral("วันที่ ") + doc.date.toString(QStringLiteral("dd/MM/yyyy")));
        d.setValue(r, m_kind.lineOpen, doc.openAmount);
    }
}

// True as soon as any row carries a document Id.
bool SettlementDocument::hasLineDocuments() const
{
    for (int r = 0; r < m_qdt->recordCount(); ++r)
        if (!m_qdt->value(r, m_kind.lineDocId).isNull())
            return true;
    return false;
}

// Rows are deleted from the last one down, so the rows still to delete keep their indexes.
void SettlementDocument::clearLines()
{
    while (m_qdt->recordCount() > 0) {
        m_qdt->setCurrentRow(m_qdt->recordCount() - 1);
        m_qdt->deleteCurrent();
    }
}

// Only the first row's DocNo is looked at.
bool SettlementDocument::hasLinesToSave() const
{
    return m_qdt->recordCount() > 0 && !m_qdt->value(0, QStringLiteral("DocNo")).toString().trimmed().isEmpty();
}

// The row is stored before the refusal so the caller can put the grid on that line.
void SettlementDocument::refuseLine(int row, const QString &field, const QString &message)
{
    m_refusedLine = row;
    data::SaveChecks::refuse(field, message);
}

// m_refusedLine is reset, so a run that refuses nothing reports no line.
void SettlementDocument::validate()
{
    m_refusedLine = -1;
    data::DataSet &q = *m_qhd;
    // oldValue gives the flag as stored rather than as edited, so a document cancelled before this
    // edit is refused.
    if (!q.isNewRow() && q.oldValue(QStringLiteral("Delflag")).toString() == QLatin1String("Y"))
        data::SaveChecks::refuse(m_kind.number, QStringLiteral("เอกสารถูกยกเลิกแล้ว"));
    const data::SaveChecks checks(q);
    checks.required(m_kind.date, QStringLiteral("วันที่"));
    checks.openPeriod(m_kind.date);
    // The number series is checked only for a new document that draws its number automatically.
    if (q.isNewRow() && numbersAutomatically())
        context().checkNumberSeries(m_kind.date, m_kind.docCode, q.value(m_kind.date).toDate());
    checks.existing(m_kind.party, m_kind.partyCaption, m_kind.party);
    checks.amount(m_kind.amount, QStringLiteral("จำนวนเงิน"), data::SaveChecks::NotNegative, true);
    checks.existing(QStringLiteral("Currency"), QStringLiteral("สกุลเงิน"), QStringLiteral("Misc"),
                    QStringLiteral("GroupCode = 'CURRENCY'"));
    // An amount of 0 needs no exchange rate or company bank; any other amount needs both.
    const bool money = q.value(m_kind.amount).toDouble() != 0;
    checks.rate(m_kind.exchange, QStringLiteral("อัตราแลกเปลี่ยน"), !money);
    // The same derivation as computeDerivedAmounts, with a missing rate counting as baht 0.
    const double baht =
        hasValue(q.value(m_kind.exchange))
            ? data::roundHalfUp(15, 2, q.value(m_kind.amount).toDouble() * q.value(m_kind.exchange).toDouble())
            : 0.0;
    if (!data::Money::isAmount(baht))
        data::SaveChecks::refuse(
            m_kind.amount, data::SaveChecks::amountText(QStringLiteral("คิดเป็นเงินบาท"), data::SaveChecks::NotNegative));
    checks.amount(m_kind.charge, QStringLiteral("ค่าธรรมเนียมธนาคาร"), data::SaveChecks::NotNegative, true);
    // Only receipts subtract the charge from baht, so only they refuse a charge above the baht
    // amount.
    if (m_kind.receipt && q.value(m_kind.charge).toDouble() > baht)
        data::SaveChecks::refuse(m_kind.charge, QStringLiteral("ค่าธรรมเนียมธนาคาร ต้องไม่เกินจำนวนเงินที่คิดเป็นเงินบาท"));
    if (money)
        checks.existing(QStringLiteral("CompanyBank"), QStringLiteral("ธนาคาร"), QStringLiteral("CompanyBank"));

    // Lines with a type need their document and an amount of the document's
    // sign: positive on an invoice or import document, negative on a deposit.
    data::DataSet &d = *m_qdt;
    // Untyped rows are skipped here, just as prepareLines drops them at write. The line text uses
    // r + 1 as the row number shown to the user.
    for (int r = 0; r < d.recordCount(); ++r) {
        const QString type = d.value(r, m_kind.lineType).toString().trimmed();
        if (type.isEmpty())
            continue;
        const QString line = QStringLiteral("รายการที่ %1: ").arg(r + 1);
        if (d.value(r, m_kind.lineDocId).isNull() || d.value(r, QStringLiteral("DocNo")).toString().trimmed().isEmpty())
            refuseLine(r, QStringLiteral("DocNo"), line + QStringLiteral("ยังไม่ได้ระบุเลขที่เอกสาร"));
        const QVariant settled = d.value(r, m_kind.lineSettled);
        double amount = 0;
        // A value that is not a number, is out of range or is 0 is refused.
        if (!data::Money::toNumber(settled, &amount) || !data::Money::isAmount(amount) || amount == 0)
            refuseLine(r, m_kind.lineSettled, line + m_kind.settledCaption + QStringLiteral(" ต้องไม่เป็นศูนย์"));
        // Deposit lines must be negative and invoice or import lines positive.
        const bool deposit = m_kind.isDepositType(type);
        if (deposit && amount > 0)
            refuseLine(r, m_kind.lineSettled,
                       line + m_kind.settledCaption + QStringLiteral(" ของเงินมัดจำต้องเป็นจำนวนติดลบ"));
        if (!deposit && amount < 0)
            refuseLine(r, m_kind.lineSettled, line + m_kind.settledCaption + QStringLiteral(" ต้องมากกว่าศูนย์"));
    }
    // Discount and excess settle satang differences between the money and
    // the lines, no more.
    const double tolerance = data::SaveChecks::differenceTolerance(connection());
    checks.withinTolerance(QStringLiteral("Discount"), QStringLiteral("ส่วนลดจ่าย"), tolerance);
    checks.withinTolerance(QStringLiteral("OverAmount"), QStringLiteral("เงินเกิน"), tolerance);
    if (!isBalanced())
        data::SaveChecks::refuse(m_kind.amount, QStringLiteral("จำนวนเงิน ไม่เท่ากับ รวมเป็นเงิน"));
    // The rows have not been renumbered yet, so clearing m_keptLines makes checkSettledDocuments
    // report each row as it stands. documentId() is 0 when there is no header row, so no other
    // document is left out of the sum.
    m_keptLines.clear();
    checkSettledDocuments(documentId());
}

// The figures the ledger reads are derived from the entered ones here,
// whichever field had the focus.
void SettlementDocument::computeDerivedAmounts()
{
    data::DataSet &q = *m_qhd;
    for (const QString &f : {m_kind.amount, m_kind.exchange, m_kind.bahtAmount, m_kind.charge, m_kind.bankTotal,
                             QStringLiteral("Discount"), QStringLiteral("OverAmount")})
        if (!hasValue(q.value(f)))
            q.setValue(f, 0.0);
    const double baht =
        data::roundHalfUp(15, 2, q.value(m_kind.amount).toDouble() * q.value(m_kind.exchange).toDouble());
    q.setValue(m_kind.bahtAmount, baht);
    const double charge = q.value(m_kind.charge).toDouble();
    q.setValue(m_kind.bankTotal, m_kind.receipt ? baht - charge : baht + charge);
}

// Rows [typed, blank, typed] become two rows with RecNo 1 and 2, and m_keptLines becomes [0, 2]. r
// advances only past kept rows, while shown counts every row the grid had.
void SettlementDocument::prepareLines(int headerId)
{
    data::DataSet &d = *m_qdt;
    m_keptLines.clear();
    int recNo = 0;
    for (int r = 0, shown = 0; r < d.recordCount(); ++shown) {
        if (d.value(r, m_kind.lineType).toString().trimmed().isEmpty()) {
            d.setCurrentRow(r);
            d.deleteCurrent();
            continue;
        }
        m_keptLines.append(shown);
        d.setValue(r, m_kind.lineHeader, headerId);
        d.setValue(r, QStringLiteral("RecNo"), ++recNo);
        ++r;
    }
}

// Every document the lines settle is read again: it must be there and live,
// of the header's party and currency, and what the live lines of every
// other receipt (or payment) settle on it, another desk's saved meanwhile
// included, with this document's lines as on screen, must not take it past
// its total. Run before the save question and again inside the save
// transaction after the lines are written, where the rows read are the ones
// the transaction sees. A refusal names the first line of the document.
void SettlementDocument::checkSettledDocuments(int headerId)
{
    data::Connection &db = connection();
    data::DataSet &d = *m_qdt;
    const data::DataSet &q = *m_qhd;
    // Each settled document once, with its first line, in line order, and
    // what this document's lines settle on it, in satang.
    QList<QPair<QPair<QString, int>, int>> seen;
    QSet<QPair<QString, int>> known;
    QMap<QPair<QString, int>, qint64> onThis;
    for (int r = 0; r < d.recordCount(); ++r) {
        const QString type = d.value(r, m_kind.lineType).toString().trimmed().toUpper();
        if (type.isEmpty() || d.value(r, m_kind.lineDocId).isNull())
            continue;
        const QPair<QString, int> key(type, d.value(r, m_kind.lineDocId).toInt());
        if (!known.contains(key)) {
            known.insert(key);
            seen.append({key, r});
        }
        onThis[key] += data::Money::toCents(d.value(r, m_kind.lineSettled).toDouble());
    }
    const QString settledSum =
        QStringLiteral("SELECT COALESCE(SUM(d.%1), 0) FROM %2 d JOIN %3 h ON h.Id = d.%4 WHERE upper(d.%5) = :Type "
                       "AND d.%6 = :Id AND h.Delflag <> 'Y' AND h.Id <> :Self")
            .arg(m_kind.lineSettled, m_kind.lineTable, m_kind.headerTable, m_kind.lineHeader, m_kind.lineType,
                 m_kind.lineDocId);
    // Each settled document must belong to the header's party and use the header's currency.
    const int party = q.value(m_kind.party).toInt();
    const int currency = q.value(QStringLiteral("Currency")).toInt();
    for (const auto &[key, row] : std::as_const(seen)) {
        const QString type = key.first;
        const bool deposit = m_kind.isDepositType(type);
        QString sql;
        // For every type the columns come in the order number, total, delete flag, party,
        // currency, and the checks below read them by position.
        if (type == QLatin1String("I"))
            sql = QStringLiteral("SELECT IvNo, Total, DelFlag, FrCustomer, Currency FROM EXIVHD WHERE Id = :Id");
        else if (type == QLatin1String("M"))
            sql = QStringLiteral("SELECT ImNo, Total, DelFlag, FrVendor, Currency FROM IMHD WHERE Id = :Id");
        else
            sql = QStringLiteral("SELECT PreNo, PreAmount, DelFlag, %1, Currency FROM %2 WHERE Id = :Id")
                      .arg(m_kind.party, m_kind.receipt ? QStringLiteral("FrPreRcpt") : QStringLiteral("FrPrePaid"));
        data::Params p;
        p.set(QStringLiteral("Id"), key.second);
        p.set(QStringLiteral("Type"), type);
        p.set(QStringLiteral("Self"), headerId);
        QStringList names;
        QVector<QVariant> doc;
        const bool found = db.readRow(sql, p, &names, &doc);
        // After prepareLines, row is an index among the kept rows and m_keptLines turns it back
        // into the grid row. When m_keptLines is empty, the row is used as it is.
        const int shownRow = m_keptLines.value(row, row); // the line as the grid shows it after the rollback
        const QString line = QStringLiteral("รายการที่ %1: ").arg(shownRow + 1);
        const QString docNo = d.value(row, QStringLiteral("DocNo")).toString().trimmed();
        // A missing document leaves doc empty, so the party and currency checks below compare
        // against 0 as well.
        if (!found || doc.value(2).toString().trimmed().toUpper() == QLatin1String("Y"))
            refuseLine(shownRow, QStringLiteral("DocNo"),
                       line + QStringLiteral("เอกสาร %1 ถูกยกเลิกแล้ว บันทึกไม่ได้").arg(docNo));
        if (doc.value(3).toInt() != party)
            refuseLine(shownRow, QStringLiteral("DocNo"),
                       line + QStringLiteral("เอกสาร %1 ไม่ใช่ของ%2ในหัวเอกสาร บันทึกไม่ได้").arg(docNo, m_kind.partyCaption));
        if (doc.value(4).toInt() != currency)
            refuseLine(shownRow, QStringLiteral("DocNo"),
                       line + QStringLiteral("เอกสาร %1 เป็นสกุลเงินอื่น ไม่ตรงกับสกุลเงินในหัวเอกสาร บันทึกไม่ได้").arg(docNo));
        const qint64 total = data::Money::toCents(doc.value(1).toDouble());
        // Deposit lines carry negative amounts: the deposit is used up when
        // they reach -PreAmount.
        const qint64 settled = data::Money::toCents(db.scalar(settledSum, p).toDouble()) + onThis.value(key);
        // For a deposit with PreAmount 1000.00, lines of -400.00 elsewhere and -700.00 here give
        // settled -110000 cents and taken 110000. That is more than 100000, so the line is
        // refused.
        const qint64 taken = deposit ? -settled : settled;
        if (taken > total)
            refuseLine(shownRow, m_kind.lineSettled,
                       QStringLiteral("ยอดชำระเกินยอดคงค้างของเอกสาร %1\nยอดรวม %2 ชำระแล้วรวมเอกสารนี้ %3")
                           .arg(docNo, money(data::Money::fromCents(total)), money(data::Money::fromCents(taken))));
    }
}

// Before the document's own rows: the deposits, then the invoices (import
// documents), that its lines settle as stored and as edited, each table in
// the order of Id. A cancel locks the same rows first, so a save and a
// cancel of documents that refer to each other queue instead of crossing.
void SettlementDocument::lockSettledDocuments(int headerId)
{
    data::Connection &db = connection();
    for (const QString &type : {m_kind.depositType, m_kind.invoiceType}) {
        QStringList edited;
        for (int r = 0; r < m_qdt->recordCount(); ++r)
            if (m_qdt->value(r, m_kind.lineType).toString().trimmed().compare(type, Qt::CaseInsensitive) == 0)
                edited.append(QString::number(m_qdt->value(r, m_kind.lineDocId).toInt()));
        const QString table = m_kind.isDepositType(type)
                                  ? (m_kind.receipt ? QStringLiteral("FrPreRcpt") : QStringLiteral("FrPrePaid"))
                                  : (m_kind.receipt ? QStringLiteral("EXIVHD") : QStringLiteral("IMHD"));
        // The type goes in upper case to match upper() on the stored column. An edited row without
        // a document Id adds 0 to the list.
        QString condition = QStringLiteral("Id IN (SELECT %1 FROM %2 WHERE %3 = :Hd AND upper(%4) = :Type)")
                                .arg(m_kind.lineDocId, m_kind.lineTable, m_kind.lineHeader, m_kind.lineType);
        if (!edited.isEmpty())
            condition += QStringLiteral(" OR Id IN (%1)").arg(edited.join(QLatin1Char(',')));
        data::Params p;
        p.set(QStringLiteral("Hd"), headerId);
        p.set(QStringLiteral("Type"), type.toUpper());
        data::lockRows(db, table, condition, p);
    }
}

// -1 means not read yet. The numbering setting is read once per object and kept in the member.
bool SettlementDocument::numbersAutomatically() const
{
    if (m_automaticNumbering < 0)
        m_automaticNumbering = context().readNumbering(m_kind.docCode).autoRun ? 1 : 0;
    return m_automaticNumbering == 1;
}

// The whole save runs through the Document base, which calls the overrides below.
QString SettlementDocument::save()
{
    return saveDocument();
}

// The settled documents are locked before the derived amounts and flags are written. A new header
// gets "N" in all four flags.
void SettlementDocument::beforeWrite(int storedId)
{
    lockSettledDocuments(storedId);
    computeDerivedAmounts();
    if (m_qhd->isNewRow())
        for (const char *flag : {"Delflag", "Clear", "Transfer", "Printed"})
            m_qhd->setValue(QString::fromLatin1(flag), QStringLiteral("N"));
}

// An automatic series draws the next number for the date; otherwise the number typed in the header
// is kept.
QString SettlementDocument::numberOfNew(const QDate &date)
{
    return numbersAutomatically() ? context().nextNumber(m_kind.docCode, date) : m_qhd->value(m_kind.number).toString();
}

// prepareLines must come first, so every written row carries the header Id and its RecNo, and
// untyped rows are gone.
void SettlementDocument::writeLines(int headerId)
{
    prepareLines(headerId);
    m_qdt->applyUpdates();
}

// The whole cancel runs through the Document base, which checks and marks the stored document.
void SettlementDocument::cancel()
{
    cancelDocument();
}

// 0 when there is no header row.
int SettlementDocument::documentId() const
{
    return m_qhd->currentRow() < 0 ? 0 : m_qhd->value(QStringLiteral("Id")).toInt();
}

// An empty or invalid date gives year 0.
int SettlementDocument::documentYear() const
{
    return m_qhd->value(m_kind.date).toDate().year();
}

} // namespace receipts
