#include "Connection.h"
#include "Fr_DocPrintForm.h"
#include "Fr_DocPrintFormGLAuto.h"
#include "ModalDialogs.h"
#include "PrintFixture.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "TestEnvironment.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace printing;

// Every shipped template, printed the way a user prints it: the document's
// print code in the print dialog (the demo's SystemForm rows, their
// preparation procedures, exactly the variables the dialog sets), then the
// accounting voucher through the voucher dialog that follows (the demo posts
// to the ledger on save). The data are the demo company plus one document of
// each printed kind (sample_documents.sql); the printed pages go to PDF and
// are read back. Set FRTRADE_SAMPLE_PDF_DIR to keep the PDFs for a look.
class TestSampleTemplates : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> m_env;
    std::unique_ptr<RecordingReportOutput> m_output;
    int m_year = QDate::currentDate().year();

    // A demo number of this year: "PR" -> "PR26-0000001".
    QString no(const char *stem, int n = 1, int digits = 7) const
    {
        return QStringLiteral("%1%2-%3")
            .arg(QLatin1String(stem))
            .arg(m_year % 100, 2, 10, QChar(u'0'))
            .arg(n, digits, 10, QChar(u'0'));
    }

    struct Printed {
        QString form;    // text of the printed form
        QString joined;  // every text of the form, joined without separators
        QString voucher; // text of the accounting voucher printed after it
        QStringList shown;
        QStringList overflows; // texts of the form and voucher cut by their boxes
    };

    QString pdfText(const PreparedReport &report, const QString &name)
    {
        QString pdf = m_env->filePath(name + ".pdf");
        const QByteArray keep = qgetenv("FRTRADE_SAMPLE_PDF_DIR");
        if (!keep.isEmpty())
            pdf = QDir(QString::fromLocal8Bit(keep)).filePath(name + ".pdf");
        ReportPainter::exportPdf(report, pdf);
        return printfixture::pdfText(pdf);
    }

    // Prints the document's first form from the print dialog, then the
    // voucher from the voucher dialog that opens when the print dialog closes.
    Printed print(const QString &printCode, const QString &docNo, int docYear, const QString &name)
    {
        m_output->printed.clear();
        m_env->prompter().clear();
        TFrDocPrintForm form;
        // The certificate window's dialog: a certificate posts nothing.
        form.OpensVoucher = printCode != u"HOLDINGTAX";
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) {
            testsupport::whenShown<TFrDocPrintFormGLAuto>([](TFrDocPrintFormGLAuto *v) {
                v->BPrint->click();
                v->BExit->click();
            });
            d->BPrint->click();
            if (d->isVisible()) // the form could not be printed
                d->BExit->click();
        });
        form.run(docNo, docYear, printCode);
        Printed out;
        out.shown = m_env->prompter().texts();
        for (const PreparedReport &r : m_output->printed)
            out.overflows += r.overflows;
        if (!m_output->printed.isEmpty())
            out.joined = m_output->printed[0].texts().join(QString());
        if (!m_output->printed.isEmpty())
            out.form = pdfText(m_output->printed[0], name);
        if (m_output->printed.size() == 2)
            out.voucher = pdfText(m_output->printed[1], name + "_voucher");
        return out;
    }

    void post(const char *procedure, int id)
    {
        data::Params p;
        p.set("@DocId", id);
        p.set("@UserId", 1);
        m_env->company().callProcedure(procedure, p);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<testsupport::TestEnvironment>();
        m_output = std::make_unique<RecordingReportOutput>();
        m_env->installTemplates();
        QFile script(FRTRADE_SOURCE_DIR "/tests/printing/sample_documents.sql");
        QVERIFY(script.open(QIODevice::ReadOnly));
        data::Params year;
        year.set("ThisYear", m_year);
        year.set("YY", QStringLiteral("%1").arg(m_year % 100, 2, 10, QChar(u'0')));
        m_env->company().runScript(QString::fromUtf8(script.readAll()), year);
        // The vouchers the saves would have posted.
        post("GL_FrPreRcpt", 1);
        post("GL_FrPrePaid", 1);
        post("GL_FrRcHd", 801);
        post("GL_FrPdHd", 802);
        post("GL_FrMiscPdHd", 803);
    }
    void cleanupTestCase()
    {
        delete TFrDocPrintForm::voucherDialog();
        m_output.reset();
        m_env.reset();
    }

    // The figures printed below are those an accountant would check: the
    // sample documents must add up before their print can be trusted.
    void sampleDocumentsAddUp()
    {
        data::Connection &db = m_env->company();
        auto value = [&](const QString &sql) { return db.scalar(sql).toDouble(); };
        // Receipt: lines (the deposit negative) = header; baht = amount x rate;
        // bank = baht - charge.
        QCOMPARE(value("select sum(RcDocAmount) from FrRcDt where FrRcHD = 801"),
                 value("select RcAmount from FrRCHD where Id = 801"));
        QCOMPARE(value("select RcDocAmount from FrRcDt where FrRcHD = 801 and RcDoctype = 'P'"), -300.0);
        QCOMPARE(value("select round(RcAmount * RcExchange, 2) - RcBahtAmount from FrRCHD where Id = 801"), 0.0);
        QCOMPARE(value("select RcBahtAmount - RcCharge - RcBankTotal from FrRCHD where Id = 801"), 0.0);
        // The settled invoice and deposit are clear.
        QCOMPARE(db.scalar("select Clear from EXIVHD where Id = 1").toString(), QStringLiteral("Y"));
        QCOMPARE(db.scalar("select Clear from FrPreRcpt where Id = 1").toString(), QStringLiteral("Y"));
        // Payment: lines = header; bank = baht + charge.
        QCOMPARE(value("select sum(PDDocAmount) from FrPDDT where FrPDHD = 802"),
                 value("select PDAmount from FrPDHD where Id = 802"));
        QCOMPARE(value("select round(PDAmount * PDExchange, 2) - PDBahtAmount from FrPDHD where Id = 802"), 0.0);
        QCOMPARE(value("select PDBahtAmount + PDCharge - PDBankTotal from FrPDHD where Id = 802"), 0.0);
        // Miscellaneous payment: lines = total = money paid; purchase tax =
        // 7 % of the value; paid = value + tax; withholding = rate x base.
        QCOMPARE(value("select sum(PaidAmount) from FrMiscPdDt where FrMiscPdHd = 803"),
                 value("select Total from FrMiscPdHd where Id = 803"));
        QCOMPARE(value("select CashAmount + ChqAmount + BankAmount + ExpenseAmount - Total from FrMiscPdHd"
                       " where Id = 803"),
                 0.0);
        QCOMPARE(value("select count(*) from FrMiscPdDt where FrMiscPdHd = 803 and UseTax = 'Y' and"
                       " (round(Amount * 0.07, 2) <> TaxAmount or Amount + TaxAmount <> PaidAmount)"),
                 0.0);
        const double freight = value("select Amount from FrMiscPdDt where FrMiscPdHd = 803 and RecNo = 1");
        const double brokerage = value("select PaidAmount from FrMiscPdDt where FrMiscPdHd = 803 and RecNo = 2");
        QCOMPARE(value("select -PaidAmount from FrMiscPdDt where FrMiscPdHd = 803 and RecNo = 3"),
                 freight * value("select Rate from WithHoldingTax where Id = 1") / 100);
        QCOMPARE(value("select -PaidAmount from FrMiscPdDt where FrMiscPdHd = 803 and RecNo = 4"),
                 brokerage * value("select Rate from WithHoldingTax where Id = 3") / 100);
        // The certificate states the payment's withholding.
        QCOMPARE(value("select HoldingTotal from HoldingTAX where Id = 804"),
                 value("select -sum(PaidAmount) from FrMiscPdDt where FrMiscPdHd = 803 and PdDocType = 'T'"));
        QCOMPARE(value("select Section40_2b + Section40_6c - Total from HoldingTAX where Id = 804"), 0.0);
        QCOMPARE(value("select Section40_2c + Section40_6d - HoldingTotal from HoldingTAX where Id = 804"), 0.0);
        QCOMPARE(value("select Section40_2b from HoldingTAX where Id = 804"), brokerage);
        QCOMPARE(value("select Section40_6c from HoldingTAX where Id = 804"), freight);
        // The demo deposits: baht = amount x rate; a deposit received puts
        // baht - charge into the bank.
        QCOMPARE(value("select count(*) from FrPreRcpt where round(PreAmount * PreExchange, 2) <> PreBahtAmount or"
                       " (BeginBalance = 'N' and PreBahtAmount - PreCharge <> PreBankTotal)"),
                 0.0);
        QCOMPARE(value("select count(*) from FrPrePaid where round(PreAmount * PreExchange, 2) <> PreBahtAmount"), 0.0);
        // Every voucher balances by itself, without a rounding line.
        QCOMPARE(value("select count(*) from GLHd"), 5.0);
        QCOMPARE(value("select count(*) from GLHd G where TotalDebit <> TotalCredit or TotalDebit <>"
                       " (select sum(Debit) from GLDt where GLHd = G.Id) or TotalCredit <>"
                       " (select sum(Credit) from GLDt where GLHd = G.Id)"),
                 0.0);
        QCOMPARE(value("select count(*) from GLDt where AccountCode = '5190'"), 0.0);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("printCode");
        QTest::addColumn<QString>("docNo");
        QTest::addColumn<int>("docYear");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("thaiWords");
        QTest::addColumn<QStringList>("voucher");
        const QString company = QStringLiteral("Demo Trading Co., Ltd.");
        QTest::newRow("pre-receipt") << "FRPRERCPT" << no("PR") << m_year
                                     << QStringList{company,
                                                    no("PR"),
                                                    "Pacific Trading Inc.",
                                                    "300.00",
                                                    "10,275.00",
                                                    "75.00",
                                                    "10,200.00",
                                                    "TEN THOUSAND TWO HUNDRED SEVENTY FIVE BAHT ONLY"}
                                     << "หนึ่งหมื่นสองร้อยเจ็ดสิบห้าบาทถ้วน" << QStringList{"10,200.00", "75.00", "10,275.00"};
        QTest::newRow("pre-payment") << "FRPREPAID" << no("PP") << m_year
                                     << QStringList{company,      no("PP"), "Osaka Machinery", "500,000.00",
                                                    "117,050.00", "350.00", "117,400.00"}
                                     << "หนึ่งแสนหนึ่งหมื่นเจ็ดพันห้าสิบบาทถ้วน"
                                     << QStringList{"117,050.00", "350.00", "117,400.00"};
        QTest::newRow("receipt") << "FRRC" << no("RC") << m_year
                                 << QStringList{company,      no("RC"),    no("EX"), no("PR"),
                                                "1,000.00",   "-300.00",   "700.00", "35,125.00",
                                                "-10,537.50", "24,587.50", "162.50", "24,425.00"}
                                 << "สองหมื่นสี่พันห้าร้อยแปดสิบเจ็ดบาทห้าสิบสตางค์"
                                 // Receivable at the invoice rate, the deposit at its own, the
                                 // exchange difference.
                                 << QStringList{"34,500.00", "10,275.00", "24,425.00", "162.50", "362.50"};
        QTest::newRow("payment") << "FRPD" << no("PD") << m_year
                                 << QStringList{company,      no("PD"), "Hamburg Parts GmbH", no("IM", 2), "4,200.00",
                                                "159,180.00", "350.00", "159,530.00"}
                                 << "หนึ่งแสนห้าหมื่นเก้าพันหนึ่งร้อยแปดสิบบาทถ้วน"
                                 << QStringList{"159,180.00", "350.00", "159,530.00"};
        QTest::newRow("misc payment") << "FRMISCPAID" << no("MEI", 1, 6) << m_year
                                      << QStringList{company,    no("MEI", 1, 6), "IV-88871", "1,295.00", "19,795.00",
                                                     "8,500.00", "-185.00",       "-255.00",  "27,855.00"}
                                      << "สองหมื่นเจ็ดพันแปดร้อยห้าสิบห้าบาทถ้วน"
                                      << QStringList{"18,500.00", "1,295.00",  "8,500.00", "185.00",
                                                     "255.00",    "27,855.00", "28,295.00"};
        // The certificate window sets no document year.
        QTest::newRow("certificate") << "HOLDINGTAX" << no("WT") << 0
                                     << QStringList{no("WT"), "8,500.00",
                                                    "255.00", "18,500.00",
                                                    "185.00", "27,000.00",
                                                    "440.00", QStringLiteral("20/03/%1").arg(m_year + 543)}
                                     << "สี่ร้อยสี่สิบบาทถ้วน" << QStringList{};
    }
    void templates()
    {
        QFETCH(QString, printCode);
        QFETCH(QString, docNo);
        QFETCH(int, docYear);
        QFETCH(QStringList, expected);
        QFETCH(QString, thaiWords);
        QFETCH(QStringList, voucher);
        const Printed printed = print(printCode, docNo, docYear, QString(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY2(printed.shown.isEmpty(), qPrintable(printed.shown.join("\n")));
        QVERIFY2(!printed.form.isEmpty(), "the form was printed");
        // Every text of the form and the voucher fits its box.
        QVERIFY2(printed.overflows.isEmpty(), qPrintable(printed.overflows.join("\n")));
        const QString flat = printed.form.simplified();
        for (const QString &e : expected)
            QVERIFY2(flat.contains(e), qPrintable(printCode + " lacks " + e + "\n" + printed.form));
        QVERIFY2(printfixture::thaiBase(printed.form).contains(printfixture::thaiBase(thaiWords)),
                 qPrintable(printed.form));
        // A deposit's remark is not preceded by a second "deposit".
        QVERIFY2(!printed.joined.contains(QStringLiteral("เงินมัดจำ มัดจำ")), qPrintable(printed.joined));
        QVERIFY2(flat.contains("ADMIN") || printCode == u"HOLDINGTAX", "the page footer names who printed");
        if (printCode == u"HOLDINGTAX") {
            QCOMPARE(m_output->printed[0].pageCount(), 2); // the payee's two copies
            // Every date in the Buddhist era, as the issue date; the tax
            // numbers digit by digit in their 13 boxes.
            QVERIFY2(!flat.contains(QStringLiteral("/%1").arg(m_year)), qPrintable(printed.form));
            QVERIFY(printed.joined.contains("0105551234567") && printed.joined.contains("0105559876543"));
            QVERIFY(printfixture::thaiBase(printed.form).contains(printfixture::thaiBase("หนังสือรับรองการหักภาษี ณ ที่จ่าย")));
        }

        // A certificate posts nothing: no voucher dialog follows it.
        if (printCode == u"HOLDINGTAX") {
            QCOMPARE(m_output->printed.size(), 1);
            return;
        }
        // The voucher of the same document, with the voucher dialog's
        // variables only (and the user code it adds); its year in the
        // Buddhist era as every date of the Thai forms.
        const QString v = printed.voucher.simplified();
        QVERIFY2(v.contains(docNo) && v.contains("ADMIN"), qPrintable(printed.voucher));
        QVERIFY2(printfixture::thaiBase(v).contains(printfixture::thaiBase(QStringLiteral("ปี %1").arg(docYear + 543))),
                 qPrintable(printed.voucher));
        QVERIFY2(!printfixture::thaiBase(v).contains(printfixture::thaiBase("ยังไม่มีรายการบัญชีของเอกสารนี้")),
                 qPrintable(printed.voucher));
        for (const QString &e : voucher)
            QVERIFY2(v.contains(e), qPrintable("voucher lacks " + e + "\n" + printed.voucher));
    }

    // A payment of many lines: every further page names the company and the
    // document, and says it continues.
    void continuationPagesNameTheDocument()
    {
        data::Connection &db = m_env->company();
        data::Params p;
        p.set("No", no("MEI", 2, 6));
        p.set("Date", QStringLiteral("%1-03-21 00:00:00").arg(m_year));
        db.execute("insert into FrMiscPdHd (Id, PdNo, PdDate, Department, CashAmount, ChqAmount, BankAmount,"
                   " CompanyBank, Reference, Remark, Total, Expense, ExpenseAmount, SubType) values (805, :No, :Date,"
                   " 22, 0, 0, 6000, 1, '', 'ค่าพิธีการศุลกากรหลายรายการ', 6000, 0, 0, 'EI')",
                   p);
        for (int line = 1; line <= 60; ++line) {
            data::Params l;
            l.set("RecNo", line);
            l.set("Date", QStringLiteral("%1-03-21 00:00:00").arg(m_year));
            db.execute("insert into FrMiscPdDt (FrMiscPdHd, RecNo, PdDocType, PdDocId, DocAmount, PaidAmount, PdDate)"
                       " values (805, :RecNo, 'E', 2, 100, 100, :Date)",
                       l);
        }
        const Printed printed = print("FRMISCPAID", no("MEI", 2, 6), m_year, "misc_payment_long");
        QVERIFY(printed.overflows.isEmpty());
        const QStringList pages = printed.form.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(printed.form));
        for (int i = 1; i < pages.size(); ++i) {
            const QString page = pages[i].simplified();
            QVERIFY2(page.contains(no("MEI", 2, 6)) &&
                         printfixture::thaiBase(page).contains(printfixture::thaiBase("(ต่อ)")),
                     qPrintable(pages[i]));
            QVERIFY2(printfixture::thaiBase(page).contains(printfixture::thaiBase("บริษัท เดโม่ เทรดดิ้ง")),
                     qPrintable(pages[i]));
        }
        QVERIFY(!printfixture::thaiBase(pages[0]).contains(printfixture::thaiBase("(ต่อ)")));
        QVERIFY(pages.last().simplified().contains("6,000.00"));
    }
};

QTEST_MAIN(TestSampleTemplates)
#include "test_sample_templates.moc"
