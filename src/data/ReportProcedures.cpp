// Report-preparation procedures named by SystemForm.SpName. They run before
// a report template is loaded and fill work tables that the template reads.
#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "EmbeddedProcedures.h"

#include <QDate>
#include <QDateTime>

namespace data {

namespace {

// SP_PrintSettlement @No, @DocYear, @DocCode -> @NewDocNo: the settled
// documents of a receipt (FRRC) or payment (FRPD), one RptSettlement row per
// line in line order, with the baht value at the header rate. Earlier rows
// of the same document are replaced. @NewDocNo returns the number trimmed.
void printSettlement(Connection &c, Params &p)
{
    const QString docCode = p.value(QStringLiteral("@DocCode")).toString().trimmed().toUpper();
    const QString number = p.value(QStringLiteral("@No")).toString().trimmed();
    QString select;
    if (docCode == QLatin1String("FRRC"))
        select = QStringLiteral(
            "SELECT :DocCode, :DocNo, CAST(:DocYear AS INTEGER), F.RecNo, F.RcDoctype, 'ขาย', E.IvNo, E.IvDate, "
            "F.RcDocTotal, "
            "F.RcDocAmount, round(F.RcDocAmount * H.RcExchange, 2) FROM FrRcDt F JOIN FrRCHD H ON H.Id = F.FrRcHD "
            "JOIN EXIVHD E ON E.Id = F.RcDocId WHERE ltrim(rtrim(H.RcNo)) = :DocNo AND upper(F.RcDoctype) = 'I' "
            "UNION ALL SELECT :DocCode, :DocNo, CAST(:DocYear AS INTEGER), F.RecNo, F.RcDoctype, 'รับเงินมัดจำ', P.PreNo, "
            "P.PreDate, "
            "F.RcDocTotal, F.RcDocAmount, round(F.RcDocAmount * H.RcExchange, 2) FROM FrRcDt F "
            "JOIN FrRCHD H ON H.Id = F.FrRcHD JOIN FrPreRcpt P ON P.Id = F.RcDocId "
            "WHERE ltrim(rtrim(H.RcNo)) = :DocNo AND upper(F.RcDoctype) = 'P' ORDER BY 4");
    else if (docCode == QLatin1String("FRPD"))
        select = QStringLiteral(
            "SELECT :DocCode, :DocNo, CAST(:DocYear AS INTEGER), F.RecNo, F.PDDoctype, 'ซื้อ', M.ImNo, M.ImDate, "
            "F.PDDocTotal, "
            "F.PDDocAmount, round(F.PDDocAmount * H.PDExchange, 2) FROM FrPDDT F JOIN FrPDHD H ON H.Id = F.FrPDHD "
            "JOIN IMHD M ON M.Id = F.PDDocId WHERE ltrim(rtrim(H.PDNo)) = :DocNo AND upper(F.PDDoctype) = 'M' "
            "UNION ALL SELECT :DocCode, :DocNo, CAST(:DocYear AS INTEGER), F.RecNo, F.PDDoctype, 'จ่ายเงินมัดจำ', "
            "P.PreNo, P.PreDate, "
            "F.PDDocTotal, F.PDDocAmount, round(F.PDDocAmount * H.PDExchange, 2) FROM FrPDDT F "
            "JOIN FrPDHD H ON H.Id = F.FrPDHD JOIN FrPrePaid P ON P.Id = F.PDDocId "
            "WHERE ltrim(rtrim(H.PDNo)) = :DocNo AND upper(F.PDDoctype) = 'D' ORDER BY 4");
    else
        throw DbError(QStringLiteral("SP_PrintSettlement: document code '%1' is neither FRRC nor FRPD").arg(docCode));

    Params q;
    q.set(QStringLiteral("DocCode"), docCode);
    q.set(QStringLiteral("DocNo"), number);
    q.set(QStringLiteral("DocYear"), p.value(QStringLiteral("@DocYear")).toInt());
    c.execute(QStringLiteral("DELETE FROM RptSettlement WHERE DocCode = :DocCode AND DocNo = :DocNo"), q);
    c.execute(QStringLiteral("INSERT INTO RptSettlement (DocCode, DocNo, DocYear, RecNo, SettledType, SettledTypeName, "
                             "SettledNo, SettledDate, OpenAmount, SettledAmount, BahtAmount) ") +
                  select,
              q);
    p.set(QStringLiteral("@NewDocNo"), number, Params::Out);
}

// The work table of the purchase-tax report; databases made before it
// existed get it on first use.
const char *const PurchaseTaxTable =
    "CREATE TABLE IF NOT EXISTS RptPurchaseTax (DocCode TEXT COLLATE NOCASE NOT NULL, "
    "DocNo TEXT COLLATE NOCASE NOT NULL, RecNo INTEGER, TaxDate DATETIME, TaxNo TEXT COLLATE NOCASE, "
    "SellerName TEXT COLLATE NOCASE, SellerTaxNo TEXT COLLATE NOCASE, SellerBranch TEXT COLLATE NOCASE, "
    "Amount NUMERIC, TaxAmount NUMERIC, PdNo TEXT COLLATE NOCASE)";

// SP_PrintPurchaseTax @No (the month of the report, "MM/yyyy"), @DocYear,
// @DocCode -> @NewDocNo: one RptPurchaseTax row per purchase-tax line of a
// live miscellaneous payment that is reported ("report in purchase tax") in
// that month (its tax report date), in the order of the tax invoices' dates,
// numbered from 1. The seller is the line's description; its tax number and
// branch are those of the payee of the live certificate the payment issued,
// when it issued one. Earlier rows of the same month are replaced.
void printPurchaseTax(Connection &c, Params &p)
{
    const QString number = p.value(QStringLiteral("@No")).toString().trimmed();
    const QDate month = QDate::fromString(QStringLiteral("01/") + number, QStringLiteral("dd/MM/yyyy"));
    if (!month.isValid())
        throw DbError(QStringLiteral("เดือนภาษี \"%1\" ต้องเป็น เดือน/ปี ค.ศ. เช่น 12/2026").arg(number));
    c.run(c.dialect().schemaStatement(QString::fromLatin1(PurchaseTaxTable)));
    const bool linked = c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("MiscPdId")) &&
                        c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("Delflag")) &&
                        c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("VBranch"));
    const auto payee = [&](const char *column) {
        return linked ? QStringLiteral("(SELECT MIN(W.%1) FROM HoldingTAX W WHERE W.MiscPdId = H.Id "
                                       "AND COALESCE(W.Delflag, 'N') <> 'Y')")
                            .arg(QString::fromLatin1(column))
                      : QStringLiteral("NULL");
    };
    Params q;
    q.set(QStringLiteral("DocCode"), p.value(QStringLiteral("@DocCode")).toString().trimmed().toUpper());
    q.set(QStringLiteral("DocNo"), number);
    const Params key = q;
    c.execute(QStringLiteral("DELETE FROM RptPurchaseTax WHERE DocCode = :DocCode AND DocNo = :DocNo"), key);
    q.set(QStringLiteral("FromDate"), QDateTime(month, QTime(0, 0)));
    q.set(QStringLiteral("ToDate"), QDateTime(month.addMonths(1), QTime(0, 0)));
    c.execute(QStringLiteral("INSERT INTO RptPurchaseTax (DocCode, DocNo, RecNo, TaxDate, TaxNo, SellerName, "
                             "SellerTaxNo, SellerBranch, Amount, TaxAmount, PdNo) "
                             "SELECT :DocCode, :DocNo, ROW_NUMBER() OVER (ORDER BY D.TaxDate, D.TaxNo, H.PdNo, "
                             "D.RecNo), D.TaxDate, D.TaxNo, COALESCE(NULLIF(TRIM(D.TaxDesc), ''), %1), %2, "
                             "COALESCE(%3, '00000'), D.Amount, D.TaxAmount, H.PdNo "
                             "FROM FrMiscPdDt D JOIN FrMiscPdHd H ON H.Id = D.FrMiscPdHd "
                             "WHERE H.DelFlag <> 'Y' AND D.PdDocType = 'E' AND D.UseTax = 'Y' "
                             "AND D.TaxPrintDate >= :FromDate AND D.TaxPrintDate < :ToDate")
                  .arg(payee("VName"), payee("VTaxNO"), payee("VBranch")),
              q);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM RptPurchaseTax WHERE DocCode = :DocCode AND DocNo = :DocNo"), key)
            .toInt() == 0)
        throw DbError(QStringLiteral("ไม่มีรายการภาษีซื้อที่รายงานในเดือน %1").arg(number));
    p.set(QStringLiteral("@NewDocNo"), number, Params::Out);
}

} // namespace

void registerReportProcedures()
{
    registerEmbeddedProcedure(QStringLiteral("SP_PrintSettlement"), printSettlement);
    registerEmbeddedProcedure(QStringLiteral("SP_PrintPurchaseTax"), printPurchaseTax);
}

} // namespace data
