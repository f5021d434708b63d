/*
 * Prepares one month's withholding-tax attachment for PND3 or PND53 and writes its rows to the
 * RptWHTaxAttach work table for printing. The constructor groups a MonthlyFiling's rows by payee,
 * numbers the lines and pages, and keeps the amounts in satang. store creates the table when
 * needed and runs write inside a transaction unless the caller already has one open; write
 * replaces the rows for the given code and number. printAttachment is the embedded procedure
 * SP_PrintWHTaxAttachment: it checks its parameters, builds the filing and stores it.
 * registerFilingProcedures registers it once.
 */
#include "FilingAttachment.h"

#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "EmbeddedProcedures.h"
#include "IncomeLines.h"
#include "MonthlyFiling.h"
#include "TaxNumber.h"
#include "Utility.h"

#include <QDateTime>
#include <QHash>
#include <cmath>
#include <mutex>

namespace whtax {

namespace {

// Converts money(v) to whole hundredths with llround, which rounds halves away from zero; for
// example 1234.5 becomes 123450.
qint64 satang(const QVariant &v)
{
    return qint64(std::llround(money(v) * 100.0));
}

// Certificate keys are looked up lower-cased, so "VTaxNO" reads "vtaxno"; internal runs of
// whitespace collapse to one space.
QString text(const FilingRow &r, const char *column)
{
    return r.certificate.value(QString::fromLatin1(column).toLower()).toString().simplified();
}

// A field of no file's layout: the text of a source as the file writes it by default.
FilingLayout::Field source(const char *name)
{
    // Only the source name is set, so FilingLayout::text gives that source's default text.
    return {QString(), QString::fromLatin1(name), QString(), false};
}

const char *const WorkTable =
    "CREATE TABLE IF NOT EXISTS RptWHTaxAttach ("
    "DocCode TEXT COLLATE NOCASE NOT NULL, DocNo TEXT COLLATE NOCASE NOT NULL, "
    "RecNo INTEGER, PayeeNo INTEGER, PageNo INTEGER, FirstLine CHAR(1), CertificateNo TEXT COLLATE NOCASE, "
    "TaxNumber TEXT COLLATE NOCASE, Branch TEXT COLLATE NOCASE, "
    "PayeeName TEXT COLLATE NOCASE, Address TEXT COLLATE NOCASE, PaidDate DATETIME, "
    "Income TEXT COLLATE NOCASE, Rate NUMERIC, Amount NUMERIC, Tax NUMERIC, "
    "PayerCondition INTEGER, PageAmount NUMERIC, PageTax NUMERIC, ShowNo INTEGER, "
    "ShowTaxNumber TEXT COLLATE NOCASE, ShowBranch TEXT COLLATE NOCASE, "
    "ShowName TEXT COLLATE NOCASE, ShowAddress TEXT COLLATE NOCASE)";

// @DocCode is upper-cased, so "pnd3" is accepted. @No is the tax month as MM/yyyy. The code must
// name PND3 or PND53, the month must parse, the filing must have no problems and it must have at
// least one row. On success the month number is returned in @NewDocNo.
void printAttachment(data::Connection &c, data::Params &p)
{
    const QString docCode = p.value(QStringLiteral("@DocCode")).toString().trimmed().toUpper();
    const QString number = p.value(QStringLiteral("@No")).toString().trimmed();
    if (docCode != FilingAttachment::printCode(FilingForm::Pnd3) &&
        docCode != FilingAttachment::printCode(FilingForm::Pnd53))
        throw data::DbError(
            QStringLiteral("SP_PrintWHTaxAttachment: document code '%1' is neither PND3 nor PND53").arg(docCode));
    // monthOf puts day 01 in front, so "12/2026" gives 1 December 2026, while "13/2026" is invalid
    // and rejected.
    const QDate month = FilingAttachment::monthOf(number);
    if (!month.isValid())
        throw data::DbError(QStringLiteral("เดือนภาษี \"%1\" ต้องเป็น เดือน/ปี ค.ศ. เช่น 12/2026").arg(number));
    const FilingForm form =
        docCode == FilingAttachment::printCode(FilingForm::Pnd3) ? FilingForm::Pnd3 : FilingForm::Pnd53;
    const MonthlyFiling filing(c, month.year(), month.month(), form);
    if (!filing.problems().isEmpty())
        throw data::DbError(QStringLiteral("พิมพ์ใบแนบไม่ได้ หนังสือรับรองต่อไปนี้ยื่นแบบไม่ได้: ") +
                            filing.problems().join(QStringLiteral("; ")));
    if (filing.rows().empty())
        throw data::DbError(
            QStringLiteral("ไม่มีรายการเงินได้ที่จ่ายในเดือน %1 ของแบบ %2").arg(number, MonthlyFiling::formName(form)));
    FilingAttachment(filing).store(c, docCode, number);
    p.set(QStringLiteral("@NewDocNo"), number, data::Params::Out);
}

} // namespace

FilingAttachment::FilingAttachment(const MonthlyFiling &filing)
{
    // Payees in the order they first appear, their lines together.
    QHash<QString, int> payeeOf;
    std::vector<std::vector<const FilingRow *>> byPayee;
    for (const FilingRow &row : filing.rows()) {
        // The payee key joins the tax-number digits, the branch and the name with '|'. Differently
        // formatted tax numbers with the same digits merge, but a different branch or name starts
        // a new payee.
        const QString key = TaxNumber(text(row, "VTaxNO")).digits() + QLatin1Char('|') + text(row, "VBranch") +
                            QLatin1Char('|') + text(row, "VName");
        auto it = payeeOf.find(key);
        if (it == payeeOf.end()) {
            it = payeeOf.insert(key, int(byPayee.size()));
            byPayee.emplace_back();
        }
        // Lines keep pointers into the filing's rows, so the MonthlyFiling must outlive this
        // object until store is called.
        byPayee[size_t(*it)].push_back(&row);
    }
    m_payees = int(byPayee.size());
    for (size_t payee = 0; payee < byPayee.size(); ++payee)
        for (const FilingRow *row : byPayee[payee]) {
            Line l;
            l.recNo = int(m_lines.size()) + 1;
            l.payeeNo = int(payee) + 1;
            // recNo 1 through LinesPerPage fall on page 1, the next LinesPerPage on page 2, and so
            // on, across payees.
            l.pageNo = (l.recNo - 1) / LinesPerPage + 1;
            l.row = row;
            const qint64 a = satang(row->certificate.value(QString::fromLatin1(row->line->amountField).toLower()));
            const qint64 t = satang(row->certificate.value(QString::fromLatin1(row->line->taxField).toLower()));
            l.amountSatang = a;
            l.taxSatang = t;
            l.amount = a / 100.0;
            l.tax = t / 100.0;
            // The rate is a percentage computed from the satang values: tax 300 on amount 10000
            // gives 3. A zero amount gives rate 0 instead of dividing by zero.
            l.rate = a == 0 ? 0 : app::RoundHalfUp(15, 2, double(t) * 100.0 / double(a));
            // Month totals are summed in satang, so no floating-point error builds up.
            m_amountSatang += a;
            m_taxSatang += t;
            m_lines.push_back(l);
        }
}

QString FilingAttachment::monthNumber(const QDate &month)
{
    return month.toString(QStringLiteral("MM/yyyy"));
}

// The inverse of monthNumber: it parses exactly the MM/yyyy text that monthNumber produces.
QDate FilingAttachment::monthOf(const QString &number)
{
    return QDate::fromString(QStringLiteral("01/") + number.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString FilingAttachment::printCode(FilingForm form)
{
    return form == FilingForm::Pnd3 ? QStringLiteral("PND3") : QStringLiteral("PND53");
}

// schemaStatement adapts the table statement to the connection's dialect. A transaction the caller
// already opened is left for the caller to finish; only this method's own transaction is rolled
// back on any exception, and the exception is then rethrown.
void FilingAttachment::store(data::Connection &c, const QString &docCode, const QString &docNo) const
{
    c.run(c.dialect().schemaStatement(QString::fromLatin1(WorkTable)));
    // One transaction for the month's rows (the print dialog calls the
    // procedure outside one): a month of many lines is written at once.
    const bool own = !c.inTransaction();
    if (own)
        c.startTransaction();
    try {
        write(c, docCode, docNo);
    } catch (...) {
        if (own)
            c.rollback();
        throw;
    }
    if (own)
        c.commit();
}

void FilingAttachment::write(data::Connection &c, const QString &docCode, const QString &docNo) const
{
    data::Params key;
    key.set(QStringLiteral("DocCode"), docCode);
    key.set(QStringLiteral("DocNo"), docNo);
    // Deleting first means printing the same month again replaces its rows instead of adding
    // duplicates.
    c.execute(QStringLiteral("DELETE FROM RptWHTaxAttach WHERE DocCode = :DocCode AND DocNo = :DocNo"), key);

    // Each page's totals travel on its lines, so the page footer prints
    // them; added in satang, which is exact.
    QHash<int, std::pair<qint64, qint64>> pageTotals;
    for (const Line &l : m_lines) {
        auto &t = pageTotals[l.pageNo];
        t.first += l.amountSatang;
        t.second += l.taxSatang;
    }
    // The values below are given in the order of the statement's parameters.
    const QString insert = QStringLiteral(
        "INSERT INTO RptWHTaxAttach (DocCode, DocNo, RecNo, PayeeNo, PageNo, FirstLine, CertificateNo, TaxNumber, "
        "Branch, PayeeName, Address, PaidDate, Income, Rate, Amount, Tax, PayerCondition, PageAmount, PageTax, "
        "ShowNo, ShowTaxNumber, ShowBranch, ShowName, ShowAddress) VALUES (:DocCode, :DocNo, :RecNo, :PayeeNo, "
        ":PageNo, :FirstLine, :CertificateNo, :TaxNumber, :Branch, :PayeeName, :Address, :PaidDate, :Income, :Rate, "
        ":Amount, :Tax, :PayerCondition, :PageAmount, :PageTax, :ShowNo, :ShowTaxNumber, :ShowBranch, :ShowName, "
        ":ShowAddress)");
    const FilingLayout layout; // the field texts below do not depend on a file
    // Numbers start at 1, so starting these at 0 always marks the first line as first. For
    // example, a payee whose lines run onto a second page gets FirstLine "Y" on its first line of
    // each page.
    int lastPayee = 0, lastPage = 0;
    for (const Line &l : m_lines) {
        const FilingRow &r = *l.row;
        // The payee's number, tax number, name and address print on its first
        // line, and again at the top of a new page; empty below.
        const bool first = l.payeeNo != lastPayee || l.pageNo != lastPage;
        lastPayee = l.payeeNo;
        lastPage = l.pageNo;
        const QString taxNumber = layout.text(source("taxNumber"), r);
        const QString branch = layout.text(source("branch"), r);
        const QString name = text(r, "VName"), address = text(r, "VAddress");
        const auto page = pageTotals.value(l.pageNo);
        // The paid date is stored at midnight. The page totals go back from satang to the money
        // unit and repeat on every line of the page.
        c.executeValues(insert, {docCode,
                                 docNo,
                                 l.recNo,
                                 l.payeeNo,
                                 l.pageNo,
                                 first ? QStringLiteral("Y") : QStringLiteral("N"),
                                 text(r, "Code"),
                                 taxNumber,
                                 branch,
                                 name,
                                 address,
                                 QDateTime(r.paid, QTime(0, 0)),
                                 layout.text(source("income"), r),
                                 l.rate,
                                 l.amount,
                                 l.tax,
                                 layout.text(source("condition"), r).toInt(),
                                 page.first / 100.0,
                                 page.second / 100.0,
                                 first ? QVariant(l.payeeNo) : QVariant(),
                                 first ? taxNumber : QString(),
                                 first ? QStringLiteral("สาขาที่ ") + branch : QString(),
                                 first ? name : QString(),
                                 first ? address : QString()});
    }
}

// call_once registers the procedure a single time, however many threads or calls reach this.
void registerFilingProcedures()
{
    static std::once_flag once;
    std::call_once(once,
                   [] { data::registerEmbeddedProcedure(QStringLiteral("SP_PrintWHTaxAttachment"), printAttachment); });
}

} // namespace whtax
