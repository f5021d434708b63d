/*
 * Exports one month's report to a spreadsheet file. write() runs the report's stored procedure to
 * fill a report table, then reads that table back through a data set. It hands the data set to the
 * table exporter behind a proxy that renames the columns to the printed titles. columnsOf() picks
 * the procedure, the query and the titles by print code. The procedure must run before the query
 * is opened, because the query reads the rows the procedure has just prepared under the same
 * document code and number.
 */
#include "MonthlyReportExport.h"

#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "FilingAttachment.h"
#include "Params.h"
#include "TableExporter.h"

#include <QIdentityProxyModel>
#include <QStringList>

namespace whtax {

namespace {

// The data set's columns under the printed report's titles.
class TitledColumns : public QIdentityProxyModel {
public:
    // Shows the source unchanged except for its horizontal display headers; the proxy keeps only a
    // pointer to the source, so the source must outlive it, which write() ensures by keeping both
    // on its stack.
    TitledColumns(QAbstractItemModel *source, QStringList titles) : m_titles(std::move(titles))
    {
        setSourceModel(source);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // A column beyond the titles list, or any other role or orientation, keeps the source
        // model's own header.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_titles.size())
            return m_titles[section];
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    QStringList m_titles;
};

struct ReportColumns {
    const char *procedure;
    // The query's named parameters; write() binds DocCode to the print code and DocNo to the
    // month's number, the same value it passes to the procedure as @No.
    const char *select; // :DocCode, :DocNo
    QStringList titles;
};

// Every print code other than "PURCTAX" falls through to the withholding-tax attachment, so "PND3"
// and "PND53" share one procedure and query and differ only in the DocCode passed to them.
ReportColumns columnsOf(const QString &printCode)
{
    if (printCode == QLatin1String("PURCTAX"))
        return {"SP_PrintPurchaseTax",
                "Select RecNo, TaxDate, TaxNo, SellerName, SellerTaxNo, SellerBranch, Amount, TaxAmount, PdNo "
                "From RptPurchaseTax Where DocCode = :DocCode And DocNo = :DocNo Order By RecNo",
                {"ลำดับที่", "วันที่ใบกำกับภาษี", "เลขที่ใบกำกับภาษี", "ชื่อผู้ขายสินค้า/ผู้ให้บริการ", "เลขประจำตัวผู้เสียภาษีอากรของผู้ขาย",
                 "สาขาที่", "มูลค่าสินค้าหรือบริการ", "จำนวนเงินภาษีมูลค่าเพิ่ม", "เลขที่ใบสำคัญจ่าย"}};
    return {"SP_PrintWHTaxAttachment",
            "Select PayeeNo, TaxNumber, Branch, PayeeName, Address, PaidDate, Income, Rate, Amount, Tax, "
            "PayerCondition, CertificateNo From RptWHTaxAttach Where DocCode = :DocCode And DocNo = :DocNo "
            "Order By RecNo",
            {"ลำดับที่", "เลขประจำตัวผู้เสียภาษีอากร", "สาขาที่", "ชื่อผู้มีเงินได้", "ที่อยู่", "วัน เดือน ปี ที่จ่าย", "ประเภทเงินได้",
             "อัตราภาษีร้อยละ", "จำนวนเงินที่จ่าย", "จำนวนเงินภาษีที่หักและนำส่ง", "เงื่อนไข", "เลขที่หนังสือรับรอง"}};
}

} // namespace

int MonthlyReportExport::write(data::Connection &c, const QString &printCode, const QDate &month, const QString &path)
{
    registerFilingProcedures();
    const ReportColumns report = columnsOf(printCode);
    // One number serves as the procedure's @No and the query's DocNo, which is how the query finds
    // exactly the rows this call prepared.
    const QString number = FilingAttachment::monthNumber(month);
    data::Params p;
    p.set(QStringLiteral("@No"), number);
    p.set(QStringLiteral("@DocYear"), month.year());
    p.set(QStringLiteral("@DocCode"), printCode);
    // Declared because the procedure takes it as an output; its value is not read here.
    p.declareOut(QStringLiteral("@NewDocNo"));
    c.callProcedure(QString::fromLatin1(report.procedure), p);
    data::DataSet rows(c, QString::fromLatin1(report.select));
    rows.setParam(QStringLiteral("DocCode"), printCode);
    rows.setParam(QStringLiteral("DocNo"), number);
    rows.open();
    // Both the proxy and the data set live until the exporter returns; the count returned is the
    // exporter's.
    TitledColumns titled(&rows, report.titles);
    return framework::TableExporter::write(titled, path);
}

} // namespace whtax
