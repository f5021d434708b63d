#include "Connection.h"
#include "Fr_DocPrintForm.h"
#include "Fr_DocPrintFormGLAuto.h"
#include "ModalDialogs.h"
#include "PrintFixture.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "TestEnvironment.h"
#include "Utility.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using namespace printing;

namespace {

// The largest amount a document holds: twelve integer digits.
constexpr double kLimit = 999999999999.99;
const QString kLimitText = QStringLiteral("999,999,999,999.99");

// A text of exactly 200 characters, Thai and Latin, as a long registered
// name or address reads.
QString longText(const QString &stem)
{
    QString text = stem;
    while (text.size() < 200)
        text += QStringLiteral(" ") + stem;
    text = text.left(199) + QStringLiteral("Z");
    return text;
}

// One word of a PDF page as pdftotext -bbox places it, in points.
struct PdfWord {
    QString text;
    QRectF box;
};

QList<QList<PdfWord>> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(60000);
    QXmlStreamReader xml(p.readAllStandardOutput());
    QList<QList<PdfWord>> pages;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"page") {
            pages.append(QList<PdfWord>());
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const auto a = xml.attributes();
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            pages.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

// The middle half of a word's box: pdftotext gives every word the height of
// its font's whole box, which for the Thai fonts is far taller than the
// ink, so that the boxes of lines printed one under the other overlap.
QRectF ink(const QRectF &box)
{
    return box.adjusted(0, box.height() / 4, 0, -box.height() / 4);
}

bool startsWithMark(const QString &word)
{
    return !word.isEmpty() && word[0].category() == QChar::Mark_NonSpacing;
}

// Words printed over one another: two words whose ink shares more than a
// sliver (the same line's words abut). pdftotext splits a Thai word where a
// mark stands over its last letters; the piece that starts with the mark is
// the same word, not a second text.
QStringList overlappingWords(const QList<QList<PdfWord>> &pages)
{
    constexpr qreal kSliver = 1.0; // points
    QStringList out;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<PdfWord> &words = pages[p];
        for (int i = 0; i < words.size(); ++i) {
            for (int j = i + 1; j < words.size(); ++j) {
                if (startsWithMark(words[i].text) || startsWithMark(words[j].text))
                    continue;
                const QRectF both = ink(words[i].box).intersected(ink(words[j].box));
                if (both.width() > kSliver && both.height() > kSliver)
                    out << QStringLiteral("page %1: \"%2\" overlaps \"%3\"")
                               .arg(p + 1)
                               .arg(words[i].text, words[j].text);
            }
        }
    }
    return out;
}

// The text of a PDF in drawing order (each box's lines together), pages
// separated by form feeds.
QString pdfRawText(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-raw", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A text as read from a PDF, for comparing: the fonts draw sara am as
// nikhahit and sara aa (its compatibility decomposition), and wrapped lines
// break where there was a blank or none.
QString comparable(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}

// Whether `text` holds `token` as a whole (not as the end of a longer
// figure: "9,999,999.99" is not in "999,999,999,999.99").
bool holdsToken(const QString &text, const QString &token)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).contains(token);
}

} // namespace

// Every shipped template printed through the print dialog (and the voucher
// through the voucher dialog after it) for documents at the money limit,
// with 200-character names, addresses and remarks and lines enough for three
// pages. The PDF is read back: every figure, word and caption is there,
// nothing is cut at its box and no word is printed over another. Set
// FRTRADE_SAMPLE_PDF_DIR to keep the PDFs for a look.
class TestFormsAtLimits : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> m_env;
    std::unique_ptr<RecordingReportOutput> m_output;
    int m_year = QDate::currentDate().year();
    const QString m_name = longText(QStringLiteral("บริษัท ลองเนม อินเตอร์เนชั่นแนล เทรดดิ้ง จำกัด (สำนักงานใหญ่)"));
    const QString m_address1 = longText(QStringLiteral("อาคารยาวมาก ชั้น 99 ถนนเจริญกรุง แขวงบางรัก เขตบางรัก"));
    const QString m_address2 = longText(QStringLiteral("Long Road Industrial Estate, Moo 12, Bangkok 10500"));
    const QString m_remark = longText(QStringLiteral("หมายเหตุยาว รับชำระตามสัญญาเลขที่ 2569/0099"));

    QString no(const char *stem, int n, int digits = 7) const
    {
        return QStringLiteral("%1%2-%3")
            .arg(QLatin1String(stem))
            .arg(m_year % 100, 2, 10, QChar(u'0'))
            .arg(n, digits, 10, QChar(u'0'));
    }
    QString date(int day = 20) const
    {
        return QStringLiteral("%1-03-%2 00:00:00").arg(m_year).arg(day, 2, 10, QChar(u'0'));
    }

    struct Printed {
        PreparedReport form;
        PreparedReport voucher;
        bool voucherPrinted = false;
        QString formPdf;
        QString voucherPdf;
        QStringList shown;
    };

    QString keep(const PreparedReport &report, const QString &name)
    {
        QString pdf = m_env->filePath(name + ".pdf");
        const QByteArray dir = qgetenv("FRTRADE_SAMPLE_PDF_DIR");
        if (!dir.isEmpty())
            pdf = QDir(QString::fromLocal8Bit(dir)).filePath(name + ".pdf");
        ReportPainter::exportPdf(report, pdf);
        return pdf;
    }

    Printed print(const QString &printCode, const QString &docNo, int docYear, const QString &name,
                  bool followWithVoucher = true)
    {
        m_output->printed.clear();
        m_env->prompter().clear();
        TFrDocPrintForm form;
        form.OpensVoucher = followWithVoucher;
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) {
            testsupport::whenShown<TFrDocPrintFormGLAuto>([](TFrDocPrintFormGLAuto *v) {
                v->BPrint->click();
                v->BExit->click();
            });
            d->BPrint->click();
            if (d->isVisible())
                d->BExit->click();
        });
        form.run(docNo, docYear, printCode);
        Printed out;
        out.shown = m_env->prompter().texts();
        if (!m_output->printed.isEmpty()) {
            out.form = m_output->printed[0];
            out.formPdf = keep(out.form, name);
        }
        if (m_output->printed.size() > 1) {
            out.voucherPrinted = true;
            out.voucher = m_output->printed[1];
            out.voucherPdf = keep(out.voucher, name + "_voucher");
        }
        return out;
    }

    void exec(const QString &sql, const data::Params &p = {}) { m_env->company().execute(sql, p); }

    void post(const char *procedure, int id)
    {
        data::Params p;
        p.set("@DocId", id);
        p.set("@UserId", 1);
        m_env->company().callProcedure(procedure, p);
    }

    // Amounts of `count` lines adding up to `total` exactly in satang.
    static QList<double> split(double total, int count)
    {
        const qint64 cents = qint64(std::llround(total * 100));
        const qint64 each = cents / count;
        QList<double> out(count, double(each) / 100);
        out.last() = double(cents - each * (count - 1)) / 100;
        return out;
    }

    void addDocuments()
    {
        data::Connection &db = m_env->company();
        db.startTransaction();
        data::Params party;
        party.set("Name", m_name);
        party.set("A1", m_address1);
        party.set("A2", m_address2);
        exec("insert into FrCustomer (Id, Code, Name, Address1, Address2, Currency) values (901, 'C-LIMIT', :Name, :A1,"
             " :A2, 1)",
             party);
        exec("insert into FrVendor (Id, Code, Name, Address1, Address2, Currency) values (901, 'V-LIMIT', :Name, :A1,"
             " :A2, 1)",
             party);
        data::Params expense;
        expense.set("Descr", m_name.left(60));
        exec("insert into Expense (Id, Code, Description, AccountCode) values (901, 'EXP-LIMIT', :Descr,"
             " (select AccountCode from Expense where Id = 1))",
             expense);

        // Deposits: received at the limit with a bank charge; paid, brought
        // forward, with no bank at all.
        data::Params d;
        d.set("No", no("PR", 901));
        d.set("Date", date());
        d.set("Remark", m_remark);
        d.set("Amount", kLimit);
        d.set("Bank", kLimit - 9999999.99);
        exec("insert into FrPreRcpt (Id, PreNo, PreDate, FrCustomer, Remark, PreAmount, Currency, PreExchange,"
             " PreBahtAmount, PreCharge, PreBankTotal, CompanyBank) values (901, :No, :Date, 901, :Remark, :Amount, 1,"
             " 1, :Amount, 9999999.99, :Bank, 2)",
             d);
        d.set("No", no("PP", 901));
        exec("insert into FrPrePaid (Id, PreNo, PreDate, FrVendor, Remark, PreAmount, Currency, PreExchange,"
             " PreBahtAmount, PreCharge, CompanyBank, BeginBalance) values (901, :No, :Date, 901, :Remark, :Amount, 1,"
             " 1, :Amount, 0, null, 'Y')",
             d);

        // A receipt and a payment of 130 settled documents at rate 1.
        constexpr int kLines = 130;
        const QList<double> amounts = split(kLimit, kLines);
        data::Params h;
        h.set("RcNo", no("RC", 901));
        h.set("PdNo", no("PD", 901));
        h.set("Date", date());
        h.set("Remark", m_remark);
        h.set("Amount", kLimit);
        h.set("Bank", kLimit - 0.99);
        exec("insert into FrRCHD (Id, RcNo, RcDate, FrCustomer, Remark, RcAmount, Currency, RcExchange, RcBahtAmount,"
             " RcCharge, RcBankTotal, CompanyBank) values (901, :RcNo, :Date, 901, :Remark, :Amount, 1, 1, :Amount,"
             " 0.99, :Bank, 2)",
             h);
        exec("insert into FrPDHD (Id, PDNo, PDDate, FrVendor, Remark, PDAmount, Currency, PDExchange, PDBahtAmount,"
             " PDCharge, PDBankTotal, CompanyBank) values (901, :PdNo, :Date, 901, :Remark, :Amount, 1, 1, :Amount,"
             " 0, :Amount, 1)",
             h);
        for (int i = 0; i < kLines; ++i) {
            data::Params l;
            l.set("Id", 901 + i);
            l.set("RecNo", i + 1);
            l.set("IvNo", no("EXL", 901 + i));
            l.set("ImNo", no("IML", 901 + i));
            l.set("Date", date(1));
            l.set("Amount", amounts[i]);
            exec("insert into EXIVHD (Id, IvNo, IvDate, FrCustomer, Currency, ExRate, Total, RcptAmount, Clear) values"
                 " (:Id, :IvNo, :Date, 901, 1, 1, :Amount, :Amount, 'Y')",
                 l);
            exec("insert into IMHD (Id, ImNo, ImDate, FrVendor, Currency, ExRate, Total, PaidAmount, Clear) values"
                 " (:Id, :ImNo, :Date, 901, 1, 1, :Amount, :Amount, 'Y')",
                 l);
            exec("insert into FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, Description, RcDocTotal, RcDocAmount) values"
                 " (:RecNo, 901, 'I', :Id, '', :Amount, :Amount)",
                 l);
            exec("insert into FrPDDT (RecNo, FrPDHD, PDDoctype, PDDocId, Description, PDDocTotal, PDDocAmount) values"
                 " (:RecNo, 901, 'M', :Id, '', :Amount, :Amount)",
                 l);
        }

        // A miscellaneous payment at the limit, 20,000,000,000.00 of it
        // accrued, numbered like the deposit received above.
        constexpr int kMiscLines = 110;
        const QList<double> paid = split(kLimit, kMiscLines);
        data::Params m;
        m.set("No", no("PR", 901));
        m.set("Date", date());
        m.set("Remark", m_remark);
        m.set("Total", kLimit);
        m.set("Bank", kLimit - 20000000000.0);
        m.set("Reference", m_address2.left(80));
        exec("insert into FrMiscPdHd (Id, PdNo, PdDate, Department, CashAmount, ChqAmount, BankAmount, CompanyBank,"
             " Reference, Remark, Total, Expense, ExpenseAmount, SubType) values (901, :No, :Date, 22, 0, 0, :Bank, 1,"
             " :Reference, :Remark, :Total, 1, 20000000000, 'EI')",
             m);
        for (int i = 0; i < kMiscLines; ++i) {
            data::Params l;
            l.set("RecNo", i + 1);
            l.set("Date", date());
            l.set("Amount", paid[i]);
            l.set("TaxNo", QStringLiteral("IV-%1-LONG-TAX-INVOICE-%2").arg(m_year).arg(i + 1, 6, 10, QChar(u'0')));
            exec("insert into FrMiscPdDt (FrMiscPdHd, RecNo, PdDocType, PdDocId, DocAmount, PaidAmount, PdDate, UseTax,"
                 " CanUseTax, TaxNo, TaxDate, TaxCode, Amount, TaxAmount) values (901, :RecNo, 'E', 901, :Amount,"
                 " :Amount, :Date, 'N', 'N', :TaxNo, :Date, null, 0, 0)",
                 l);
        }

        // A certificate for the long-named payee, at the limit.
        data::Params c;
        c.set("Code", no("WT", 901));
        c.set("Date", date());
        c.set("Name", m_name);
        c.set("Address", m_address1);
        c.set("Total", kLimit);
        c.set("Tax", 29999999999.99);
        c.set("Other", m_name.left(80));
        c.set("Acting", m_address2);
        exec("insert into HoldingTAX (Id, Code, WHTAXDate, Name, Address, TaxNO, OName, OAddress, OTaxNO, OIDCard,"
             " VName, VAddress, VTaxNO, VBranch, IDCard, VIDCard, OrderId, OrderValue7, Pay1, Pay4, PayDetail,"
             " SocialSecurity, SaveMoney, SocialSecurityAcc, SocialSecurityId, Section40_6a, Section40_6b,"
             " Section40_6c, Section40_6d, Total, HoldingTotal) values (901, :Code, :Date, :Name, :Address,"
             " '0105551234567', :Name, :Acting, '0105550000019', '3100000000018', :Name, :Address, '0105559876543',"
             " '00012', '1234567890123', '3101234567890', '99', 'Y', 'Y', 'Y', :Other, 0, 0, '1000012345',"
             " '3109999999999', :Other, :Date, :Total, :Tax, :Total, :Tax)",
             c);
        db.commit();

        post("GL_FrPreRcpt", 901);
        post("GL_FrRcHd", 901);
        post("GL_FrPdHd", 901);
        post("GL_FrMiscPdHd", 901);
    }

    // What every printed form must show of itself: nothing cut at its box,
    // no word over another, the limit and its words in Thai and English.
    void verifyForm(const PreparedReport &report, const QString &pdf, const QStringList &expected)
    {
        QVERIFY2(report.overflows.isEmpty(), qPrintable(report.overflows.join("\n")));
        const auto words = pdfWords(pdf);
        QCOMPARE(words.size(), report.pageCount());
        const QStringList overlaps = overlappingWords(words);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.mid(0, 20).join("\n")));
        const QString raw = pdfRawText(pdf);
        const QString flat = comparable(raw);
        for (const QString &e : expected)
            QVERIFY2(flat.contains(comparable(e)), qPrintable("lacks " + e + "\n" + raw.left(4000)));
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<testsupport::TestEnvironment>();
        m_output = std::make_unique<RecordingReportOutput>();
        m_env->installTemplates();
        addDocuments();
    }
    void cleanupTestCase()
    {
        delete TFrDocPrintForm::voucherDialog();
        m_output.reset();
        m_env.reset();
    }

    void formsAtTheLimit_data()
    {
        QTest::addColumn<QString>("printCode");
        QTest::addColumn<QString>("docNo");
        QTest::addColumn<int>("minPages");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("continued"); // on every page after the first
        QTest::addColumn<QStringList>("absent");
        const QString thai = app::ThaiBahtText(2, kLimit);
        const QString english = app::EnglishBahtText(2, kLimit).simplified();
        QTest::newRow("pre-receipt") << "FRPRERCPT" << no("PR", 901) << 1
                                     << QStringList{no("PR", 901), kLimitText, "9,999,999.99", "999,990,000,000.00",
                                                    thai,          english,    m_name,         m_address1,
                                                    m_address2,    m_remark}
                                     << QStringList{} << QStringList{};
        // Brought forward: no bank was used, so no bank figures.
        QTest::newRow("pre-payment brought forward")
            << "FRPREPAID" << no("PP", 901) << 1
            << QStringList{no("PP", 901), kLimitText, thai, english, m_name, m_address1, QStringLiteral("ยอดยกมา")}
            << QStringList{} << QStringList{"Total from bank", "Bank charge"};
        QTest::newRow("receipt") << "FRRC" << no("RC", 901) << 3
                                 << QStringList{no("RC", 901), no("EXL", 1030), kLimitText, "999,999,999,999.00",
                                                thai,          english,         m_name,     m_address2,
                                                m_remark}
                                 << QStringList{QStringLiteral("เลขที่เอกสาร"), no("RC", 901)} << QStringList{"Rounding"};
        QTest::newRow("payment") << "FRPD" << no("PD", 901) << 3
                                 << QStringList{no("PD", 901), no("IML", 1030), kLimitText, thai,
                                                english,       m_name,          m_address1}
                                 << QStringList{QStringLiteral("เลขที่เอกสาร"), no("PD", 901)} << QStringList{"Rounding"};
        const double netPaid = kLimit - 20000000000.0;
        QTest::newRow("misc payment") << "FRMISCPAID" << no("PR", 901) << 3
                                      << QStringList{kLimitText,
                                                     "20,000,000,000.00",
                                                     "979,999,999,999.99",
                                                     "IV-" + QString::number(m_year) + "-LONG-TAX-INVOICE-000110",
                                                     app::ThaiBahtText(2, netPaid),
                                                     app::EnglishBahtText(2, netPaid).simplified(),
                                                     m_remark}
                                      << QStringList{QStringLiteral("ใบกำกับภาษี"), no("PR", 901)} << QStringList{};
        QTest::newRow("certificate") << "HOLDINGTAX" << no("WT", 901) << 2
                                     << QStringList{kLimitText,
                                                    "29,999,999,999.99",
                                                    app::ThaiBahtText(2, 29999999999.99),
                                                    m_name,
                                                    m_address1,
                                                    "1234567890123",
                                                    "3101234567890",
                                                    QStringLiteral("ผู้กระทำการแทน"),
                                                    m_address2,
                                                    "3100000000018",
                                                    QStringLiteral("สาขาที่ 00012"),
                                                    "1000012345",
                                                    "3109999999999"}
                                     << QStringList{} << QStringList{};
    }
    void formsAtTheLimit()
    {
        QFETCH(QString, printCode);
        QFETCH(QString, docNo);
        QFETCH(int, minPages);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, continued);
        QFETCH(QStringList, absent);
        const bool certificate = printCode == u"HOLDINGTAX";
        const Printed printed = print(printCode, docNo, certificate ? 0 : m_year,
                                      QString(QTest::currentDataTag()).replace(' ', '_'), !certificate);
        QVERIFY2(printed.shown.isEmpty(), qPrintable(printed.shown.join("\n")));
        QVERIFY(!printed.formPdf.isEmpty());
        QVERIFY2(printed.form.pageCount() >= minPages, qPrintable(QString::number(printed.form.pageCount())));
        verifyForm(printed.form, printed.formPdf, expected);
        if (QTest::currentTestFailed())
            return;
        const QStringList pages = pdfRawText(printed.formPdf).split(u'\f', Qt::SkipEmptyParts);
        for (int p = 1; p < pages.size(); ++p)
            for (const QString &c : continued)
                QVERIFY2(comparable(pages[p]).contains(comparable(c)),
                         qPrintable(QStringLiteral("page %1 lacks %2\n%3").arg(p + 1).arg(c, pages[p])));
        const QString all = pdfRawText(printed.formPdf);
        for (const QString &a : absent)
            QVERIFY2(!all.contains(a), qPrintable(a + "\n" + all));
        QCOMPARE(printed.voucherPrinted, !certificate);
    }

    // The voucher of each posted document: its own entries only (found by
    // the document's kind and id, not its number), at the limit, with the
    // column titles on every page.
    void vouchersAtTheLimit_data()
    {
        QTest::addColumn<QString>("printCode");
        QTest::addColumn<QString>("docNo");
        QTest::addColumn<int>("minPages");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("deposit received") << "FRPRERCPT" << no("PR", 901) << 1
                                          << QStringList{kLimitText, "9,999,999.99", "999,990,000,000.00"}
                                          // the miscellaneous payment of the same number
                                          << QStringList{"20,000,000,000.00"};
        QTest::newRow("misc payment") << "FRMISCPAID" << no("PR", 901) << 3
                                      << QStringList{"20,000,000,000.00", "979,999,999,999.99", kLimitText}
                                      << QStringList{"999,990,000,000.00", "9,999,999.99"};
        QTest::newRow("receipt") << "FRRC" << no("RC", 901) << 3 << QStringList{kLimitText, "999,999,999,999.00"}
                                 << QStringList{};
    }
    void vouchersAtTheLimit()
    {
        QFETCH(QString, printCode);
        QFETCH(QString, docNo);
        QFETCH(int, minPages);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        const Printed printed = print(printCode, docNo, m_year, QString(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(printed.voucherPrinted);
        QVERIFY2(printed.voucher.pageCount() >= minPages, qPrintable(QString::number(printed.voucher.pageCount())));
        verifyForm(printed.voucher, printed.voucherPdf, expected);
        if (QTest::currentTestFailed())
            return;
        const QString all = pdfRawText(printed.voucherPdf);
        for (const QString &a : absent)
            QVERIFY2(!holdsToken(all, a), qPrintable(a + "\n" + all));
        const QStringList pages = all.split(u'\f', Qt::SkipEmptyParts);
        for (int p = 1; p < pages.size(); ++p)
            QVERIFY2(comparable(pages[p]).contains(comparable("เดบิต")) &&
                         comparable(pages[p]).contains(comparable("เครดิต")),
                     qPrintable(pages[p]));
        // The document year in the Buddhist era, as every date of the form.
        QVERIFY2(comparable(all).contains(comparable(QStringLiteral("ปี %1").arg(m_year + 543))),
                 qPrintable(all.left(2000)));
    }

    // Baht lines that do not add up to the header's baht (each line rounded
    // at the rate on its own): a rounding line states the difference, and
    // every figure stands under its own column.
    void receiptTotalsAddUpOrSayTheRounding()
    {
        data::Params h;
        h.set("No", no("RC", 902));
        h.set("Date", date());
        // 3 x 10.01 at 0.4: each line 4.00 baht (12.00 together); 30.03 x 0.4
        // = 12.01 baht for the header: 0.01 of rounding.
        exec("insert into FrRCHD (Id, RcNo, RcDate, FrCustomer, Remark, RcAmount, Currency, RcExchange, RcBahtAmount,"
             " RcCharge, RcBankTotal, CompanyBank) values (902, :No, :Date, 1, '', 30.03, 1, 0.4, 12.01, 0, 12.01,"
             " 2)",
             h);
        for (int i = 1; i <= 3; ++i) {
            data::Params l;
            l.set("RecNo", i);
            exec("insert into FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, Description, RcDocTotal, RcDocAmount) values"
                 " (:RecNo, 902, 'I', 1, '', 10.01, 10.01)",
                 l);
        }
        const Printed printed = print("FRRC", no("RC", 902), m_year, "receipt_rounding", false);
        verifyForm(printed.form, printed.formPdf, {"12.00", "0.01", "12.01", "30.03", "Rounding"});
        if (QTest::currentTestFailed())
            return;
        // Each total under its column: the foreign total's right edge is the
        // foreign column's, the baht total's the baht column's.
        const auto words = pdfWords(printed.formPdf);
        auto rightOf = [&](const QString &text) {
            for (const PdfWord &w : words.first())
                if (w.text == text)
                    return w.box.right();
            return -1.0;
        };
        QVERIFY(rightOf("30.03") > 0 && rightOf("12.00") > 0);
        QVERIFY2(rightOf("12.00") - rightOf("30.03") > 50, "the baht total stands right of the foreign one");
        QCOMPARE(std::round(rightOf("12.01")), std::round(rightOf("12.00")));
        QCOMPARE(std::round(rightOf("0.01")), std::round(rightOf("12.00")));
    }
};

QTEST_MAIN(TestFormsAtLimits)
#include "test_forms_at_limits.moc"
