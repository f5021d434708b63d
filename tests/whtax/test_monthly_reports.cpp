#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "FilingAttachment.h"
#include "Fr_DocPrintForm.h"
#include "Fr_EFiling.h"
#include "IncomeLines.h"
#include "ModalDialogs.h"
#include "MonthlyFiling.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "TableExporter.h"
#include "TestEnvironment.h"
#include "WHTaxDocument.h"

#include "../printing/PrintFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace whtax;

namespace {

constexpr int CertificateMenu = 108;

data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

// Saves a certificate of one income line (line 2, fees) through the document.
QString certificate(const QDate &date, const QString &vendor, int form, double amount, const QVariantMap &extra = {})
{
    WHTaxDocument doc;
    WHTaxDocument::upgradeSchema(db());
    doc.readNumbering();
    doc.load(QString());
    data::DataSet &q = doc.QWHTax();
    q.setValue("WHTAXDate", QDateTime(date, QTime()));
    doc.fillFromVendor(vendor);
    doc.setOrder(form, true);
    doc.setPay(1, true);
    q.setValue("Section40_2b", amount);
    doc.amountEntered(1);
    doc.applyPercent(1, 3);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        q.setValue(it.key(), it.value());
    return doc.save();
}

} // namespace

// The month's attachment and purchase-tax report, printed through the print
// dialog on the shipped templates and read back from the PDF.
class TestMonthlyReports : public QObject {
    Q_OBJECT

    int year = QDate::currentDate().year();
    QDate march = QDate(year, 3, 1);

    // Prints the month's form of that print code through the print dialog
    // as the e-filing dialog opens it; returns the PDF's text.
    QString print(testsupport::TestEnvironment &env, const QString &printCode, printing::RecordingReportOutput &output)
    {
        output.printed.clear();
        printing::TFrDocPrintForm dialog;
        dialog.OpensVoucher = false;
        testsupport::whenShown<printing::TFrDocPrintForm>([](printing::TFrDocPrintForm *d) {
            d->BPrint->click();
            if (d->isVisible())
                d->BExit->click();
        });
        dialog.run(FilingAttachment::monthNumber(march), year, printCode);
        if (output.printed.size() != 1)
            return QString();
        QString pdf = env.filePath(printCode + ".pdf");
        const QByteArray keep = qgetenv("FRTRADE_SAMPLE_PDF_DIR");
        if (!keep.isEmpty())
            pdf = QDir(QString::fromLocal8Bit(keep)).filePath(printCode + ".pdf");
        printing::ReportPainter::exportPdf(output.printed[0], pdf);
        return printfixture::pdfText(pdf);
    }

    // Exports the month's report by the e-filing dialog's button; the CSV's lines.
    QStringList exported(testsupport::TestEnvironment &env, const char *button, const QString &file)
    {
        static QString path;
        path = env.filePath(file);
        framework::ExportButton::setFileChooser([](QWidget *, const QString &) { return path; });
        TFrEFiling dialog;
        dialog.EdtMonth->setDate(march);
        dialog.CbForm->setCurrentIndex(1); // PND 53
        dialog.findChild<QPushButton *>(button)->click();
        framework::ExportButton::setFileChooser(nullptr);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return {"no byte-order mark"};
        return QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() { registerFilingProcedures(); }

    // 22 lines of two payees: page 1 holds the first payee's 11 lines and 9
    // of the second's, page 2 the last two; each page has its totals, the
    // last the grand total and the return's summary figures.
    void attachmentByPayeeWithPageAndGrandTotals()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        env.installTemplates();
        printing::RecordingReportOutput output;
        for (int i = 1; i <= 22; ++i)
            certificate(march.addDays(i), i % 2 ? "V001" : "V002", 7, 1000.0 * i,
                        i % 2 ? QVariantMap{{"VBranch", "1"}} : QVariantMap{});
        const QString cancelled = certificate(march.addDays(3), "V002", 7, 99999);
        db().execute(QString("update HoldingTAX set Delflag = 'Y' where Code = '%1'").arg(cancelled));
        certificate(march.addDays(4), "V004", 4, 55555); // PND 3: another attachment

        const MonthlyFiling filing(db(), year, 3, FilingForm::Pnd53);
        const FilingAttachment attachment(filing);
        QCOMPARE(attachment.payeeCount(), 2);
        QCOMPARE(attachment.amount(), 253000.0);
        QCOMPARE(attachment.tax(), 7590.0);

        const QString text = print(env, "PND53", output);
        QVERIFY2(env.prompter().texts().isEmpty(), qPrintable(env.prompter().texts().join('\n')));
        QVERIFY(output.printed.size() == 1 && output.printed[0].overflows.isEmpty());
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        const QString one = pages[0].simplified(), two = pages[1].simplified();
        // Page 1: the odd thousands of V001 (branch 00001), then 2,000 ... 18,000 of V002.
        for (int i = 1; i <= 21; i += 2)
            QVERIFY2(one.contains(QString("%1,000.00 %2.00").arg(i).arg(30 * i)), qPrintable(QString::number(i)));
        for (int i = 2; i <= 18; i += 2)
            QVERIFY2(one.contains(QString("%1,000.00 %2.00").arg(i).arg(30 * i)), qPrintable(QString::number(i)));
        QVERIFY(one.contains("0105540000012") && one.contains("00001") && one.contains("0205550000022"));
        QVERIFY2(one.contains("211,000.00 6,330.00"), qPrintable(one)); // page 1's totals
        QVERIFY2(two.contains("20,000.00 600.00") && two.contains("22,000.00 660.00"), qPrintable(two));
        QVERIFY2(two.contains("42,000.00 1,260.00"), qPrintable(two));  // page 2's totals
        QVERIFY2(two.contains("253,000.00 7,590.00"), qPrintable(two)); // the grand total
        QVERIFY(!text.contains("99,999.00") && !text.contains("55,555.00"));
        // The second payee's number and tax number head page 2 again.
        QVERIFY2(two.contains("0205550000022"), qPrintable(two));
        const QString base = printfixture::thaiBase(text);
        QVERIFY(base.contains(printfixture::thaiBase("ใบแนบ ภ.ง.ด.53")));
        QVERIFY(base.contains(printfixture::thaiBase(QString("เดือนภาษี 03/%1").arg(year + 543))));
        QVERIFY2(base.contains(printfixture::thaiBase("2 ราย 22 รายการ")), qPrintable(two));
        QVERIFY(base.contains(printfixture::thaiBase(QString("02/03/%1").arg(year + 543))));

        // The same lines to a spreadsheet: by payee, numbers and dates as such.
        const QStringList csv = exported(env, "BtExportAttachment", "pnd53.csv");
        QCOMPARE(csv.size(), 23);
        QVERIFY2(csv[1].startsWith(QString("1,0105540000012,00001,บริษัท ขนส่งไทย จำกัด,")), qPrintable(csv[1]));
        QVERIFY2(csv[1].contains(QString(",%1-03-02,ค่าธรรมเนียม ค่านายหน้า ตามมาตรา 40 (2),3,1000,30,1,").arg(year)),
                 qPrintable(csv[1]));
        QVERIFY2(csv[12].startsWith("2,0205550000022,00000,") && csv[12].contains(",3,2000,60,1,"),
                 qPrintable(csv[12]));
        QVERIFY2(csv[22].contains(",3,22000,660,1,"), qPrintable(csv[22]));
    }

    // A month with a certificate that cannot be filed prints nothing and
    // names it.
    void attachmentOfAnUnfileableMonthIsRefused()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        env.installTemplates();
        printing::RecordingReportOutput output;
        const QString bad = certificate(march.addDays(1), "V002", 7, 1000, {{"Pay1", "N"}});
        QCOMPARE(print(env, "PND53", output), QString());
        QVERIFY(output.printed.isEmpty());
        QVERIFY2(env.errors().join('\n').contains(bad), qPrintable(env.errors().join('\n')));
    }

    // Reported purchase-tax lines of live payments of the month, in the
    // order of their tax invoices' dates, with the totals.
    void purchaseTaxReport()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        env.installTemplates();
        printing::RecordingReportOutput output;
        WHTaxDocument::upgradeSchema(db());
        data::Params p;
        p.set("D10", QDateTime(QDate(year, 3, 10), QTime()));
        p.set("D05", QDateTime(QDate(year, 3, 5), QTime()));
        p.set("D12", QDateTime(QDate(year, 3, 12), QTime()));
        p.set("A02", QDateTime(QDate(year, 4, 2), QTime()));
        db().execute("insert into FrMiscPdHd (Id, PdNo, PdDate, Total) values (901, 'MEI-T1', :D10, 0)", p);
        db().execute("insert into FrMiscPdHd (Id, PdNo, PdDate, Total, DelFlag) values (902, 'MEI-T2', :D10, 0, 'Y')",
                     p);
        db().execute(
            "insert into FrMiscPdDt (FrMiscPdHd, RecNo, PdDocType, PdDocId, PaidAmount, UseTax, TaxNo, TaxDate, "
            "TaxPrintDate, TaxDesc, Amount, TaxAmount) values "
            "(901, 1, 'E', 1, 2140, 'Y', 'IV-002', :D12, :D12, 'บริษัท ขนส่งไทย จำกัด', 2000, 140), "
            "(901, 2, 'E', 2, 1320.98, 'Y', 'IV-001', :D05, :D10, 'ร้านเครื่องเขียน', 1234.56, 86.42), "
            "(901, 3, 'E', 1, 535, 'N', 'IV-003', :D10, :D10, 'ไม่รายงาน', 500, 35), "
            "(901, 4, 'E', 1, 107, 'Y', 'IV-004', :A02, :A02, 'เดือนหน้า', 100, 7), "
            "(902, 1, 'E', 1, 831.39, 'Y', 'IV-009', :D10, :D10, 'ยกเลิก', 777, 54.39)",
            p);
        db().execute("insert into HoldingTAX (Code, WHTAXDate, VName, VTaxNO, VBranch, MiscPdId) values "
                     "('WT-T1', :D10, 'บริษัท ขนส่งไทย จำกัด', '0105540000012', '00001', 901)",
                     p);

        const QString text = print(env, "PURCTAX", output);
        QVERIFY2(env.prompter().texts().isEmpty() && env.errors().isEmpty(), qPrintable(env.errors().join('\n')));
        QVERIFY(output.printed.size() == 1 && output.printed[0].overflows.isEmpty());
        const QStringList lines = text.split('\n');
        const auto lineWith = [&](const QString &s) {
            for (const QString &l : lines)
                if (l.contains(s))
                    return l.simplified();
            return QString();
        };
        const QString be = QString::number(year + 543);
        QVERIFY2(lineWith("IV-001").startsWith("1 05/03/" + be + " IV-001"), qPrintable(text));
        QVERIFY2(lineWith("IV-001").endsWith("0105540000012 00001 1,234.56 86.42"), qPrintable(text));
        QVERIFY2(lineWith("IV-002").startsWith("2 12/03/" + be + " IV-002"), qPrintable(text));
        // The seller's name may wrap in the extracted text: the figures are on the line of the amount.
        QVERIFY2(lineWith("2,000.00").endsWith("0105540000012 00001 2,000.00 140.00"), qPrintable(text));
        QVERIFY2(lineWith("3,234.56").endsWith("3,234.56 226.42"), qPrintable(text));
        for (const char *absent : {"IV-003", "IV-004", "IV-009", "777.00", "500.00"})
            QVERIFY2(!text.contains(absent), absent);
        QVERIFY(printfixture::thaiBase(text).contains(printfixture::thaiBase("รายงานภาษีซื้อ")));
        QVERIFY(printfixture::thaiBase(text).contains(printfixture::thaiBase("รวมทั้งสิ้น 2 รายการ")));

        // The same rows to a spreadsheet from the e-filing dialog: numbers as
        // numbers, dates as dates.
        const QString y = QString::number(year);
        QCOMPARE(exported(env, "BtExportPurchaseTax", "purchase-tax.csv"),
                 QStringList({"ลำดับที่,วันที่ใบกำกับภาษี,เลขที่ใบกำกับภาษี,ชื่อผู้ขายสินค้า/ผู้ให้บริการ,"
                              "เลขประจำตัวผู้เสียภาษีอากรของผู้ขาย,สาขาที่,มูลค่าสินค้าหรือบริการ,"
                              "จำนวนเงินภาษีมูลค่าเพิ่ม,เลขที่ใบสำคัญจ่าย",
                              "1," + y + "-03-05,IV-001,ร้านเครื่องเขียน,0105540000012,00001,1234.56,86.42,MEI-T1",
                              "2," + y + "-03-12,IV-002,บริษัท ขนส่งไทย จำกัด,0105540000012,00001,2000,140,MEI-T1"}));
    }

    // The e-filing dialog's buttons open the print dialog on the month and form chosen.
    void eFilingDialogPrintsTheMonth()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        env.installTemplates();
        printing::RecordingReportOutput output;
        certificate(march.addDays(1), "V004", 4, 5000);
        TFrEFiling dialog;
        dialog.EdtMonth->setDate(march);
        dialog.CbForm->setCurrentIndex(0); // PND 3
        QString shownCode, shownNo;
        testsupport::whenShown<printing::TFrDocPrintForm>([&](printing::TFrDocPrintForm *d) {
            shownCode = d->PrintCode;
            shownNo = d->DocNo;
            d->BPrint->click();
        });
        dialog.BtAttachment->click();
        QCOMPARE(shownCode, QString("PND3"));
        QCOMPARE(shownNo, QString("03/%1").arg(year));
        QCOMPARE(output.printed.size(), 1);
        QVERIFY(output.printed[0].texts().join(' ').contains("5,000.00"));
    }

    // The month's reports at the limits: amounts of twelve digits, lines for
    // three pages, a seller's name of 200 characters and a payee's name and
    // address parts as long as a line of the attachment holds (the form has
    // one line for them: a longer name is cut at its box and reported). Every
    // other text stays in its box, wrapped or smaller, and every figure is
    // printed.
    void monthlyReportsAtTheLimits()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        env.installTemplates();
        printing::RecordingReportOutput output;
        const auto longText = [](const QString &stem, int length) {
            QString text = stem;
            while (text.size() < length)
                text += QStringLiteral(" ") + stem;
            return text.left(length - 1) + QStringLiteral("Z");
        };
        const QString name = longText("บริษัท ลองเนม อินเตอร์เนชั่นแนล เทรดดิ้ง จำกัด (สำนักงานใหญ่)", 200);
        const QString payee = name.left(89) + QStringLiteral("Z");
        data::Params v;
        v.set("Name", payee);
        v.set("A1", longText("อาคารยาวมาก ชั้น 99 ถนนเจริญกรุง", 32));
        v.set("A2", longText("แขวงบางรัก", 20));
        v.set("A3", longText("เขตบางรัก", 20));
        db().execute(
            "update Vendor set Name = :Name, Address1 = :A1, Address2 = :A2, Address3 = :A3 where Code = 'V002'", v);
        constexpr double limit = 999999999999.99;
        for (int i = 1; i <= 45; ++i)
            certificate(march.addDays(i % 28), "V002", 7, limit,
                        i % 2 ? QVariantMap{{"VBranch", "12345"}} : QVariantMap{});
        const QString attachment = print(env, "PND53", output);
        QVERIFY2(env.prompter().texts().isEmpty() && env.errors().isEmpty(), qPrintable(env.errors().join('\n')));
        QCOMPARE(output.printed.size(), 1);
        QVERIFY2(output.printed[0].overflows.isEmpty(), qPrintable(output.printed[0].overflows.join('\n')));
        QVERIFY(output.printed[0].pageCount() >= 3);
        QVERIFY2(attachment.contains("999,999,999,999.99") && attachment.contains("30,000,000,000.00") &&
                     attachment.contains("44,999,999,999,999.55") && attachment.contains("1,350,000,000,000.00"),
                 qPrintable(attachment.left(3000)));
        QVERIFY(output.printed[0].texts().contains(payee)); // in its own box, whole

        data::Params p;
        p.set("D", QDateTime(QDate(year, 3, 10), QTime()));
        p.set("Seller", name);
        p.set("Amount", limit);
        p.set("Tax", 69999999999.99);
        db().execute("insert into FrMiscPdHd (Id, PdNo, PdDate, Total) values (901, 'MEI-LIMIT', :D, 0)", p);
        for (int i = 1; i <= 70; ++i) {
            p.set("RecNo", i);
            p.set("TaxNo", QString("IV-%1-LONG-TAX-INVOICE-%2").arg(year).arg(i, 6, 10, QChar(u'0')));
            db().execute(
                "insert into FrMiscPdDt (FrMiscPdHd, RecNo, PdDocType, PdDocId, PaidAmount, UseTax, TaxNo, "
                "TaxDate, TaxPrintDate, TaxDesc, Amount, TaxAmount) values (901, :RecNo, 'E', 1, :Amount, 'Y', "
                ":TaxNo, :D, :D, :Seller, :Amount, :Tax)",
                p);
        }
        const QString report = print(env, "PURCTAX", output);
        QVERIFY2(env.prompter().texts().isEmpty() && env.errors().isEmpty(), qPrintable(env.errors().join('\n')));
        QCOMPARE(output.printed.size(), 1);
        QVERIFY2(output.printed[0].overflows.isEmpty(), qPrintable(output.printed[0].overflows.join('\n')));
        QVERIFY(output.printed[0].pageCount() >= 3);
        QVERIFY2(report.contains("999,999,999,999.99") && report.contains("69,999,999,999.99") &&
                     report.contains("69,999,999,999,999.30") && report.contains("4,899,999,999,999.30"),
                 qPrintable(report.left(3000)));
        // The wrapped tax-invoice numbers and sellers' names whole in their cells.
        const QStringList cells = output.printed[0].texts();
        QVERIFY(cells.contains(QString("IV-%1-LONG-TAX-INVOICE-000070").arg(year)));
        QCOMPARE(cells.count(name), 70);
    }
};

QTEST_MAIN(TestMonthlyReports)
#include "test_monthly_reports.moc"
