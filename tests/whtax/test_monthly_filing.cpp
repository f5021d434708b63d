#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "IncomeLines.h"
#include "MonthlyFiling.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "WHTaxDocument.h"

#include <QProcess>
#include <QtTest>

using namespace whtax;

namespace {

constexpr int CertificateMenu = 108;

data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

int lineOf(const char *amountField)
{
    for (int i = 0; i < IncomeLineCount; ++i)
        if (QString::fromLatin1(incomeLines()[i].amountField) == QLatin1String(amountField))
            return i;
    return -1;
}

struct Income {
    const char *amountField;
    double amount;
    int percent;
};

// Saves a certificate through the document, as the window does.
QString certificate(const QDate &date, const QString &vendor, int form, int payer, const QList<Income> &incomes,
                    const QVariantMap &extra = {})
{
    WHTaxDocument doc;
    WHTaxDocument::upgradeSchema(db());
    doc.readNumbering();
    doc.load(QString());
    data::DataSet &q = doc.QWHTax();
    q.setValue("WHTAXDate", QDateTime(date, QTime()));
    if (!vendor.isEmpty())
        doc.fillFromVendor(vendor);
    if (form)
        doc.setOrder(form, true);
    if (payer)
        doc.setPay(payer, true);
    for (const Income &i : incomes) {
        const int line = lineOf(i.amountField);
        q.setValue(QString::fromLatin1(incomeLines()[line].amountField), i.amount);
        doc.amountEntered(line);
        doc.applyPercent(line, i.percent);
    }
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        q.setValue(it.key(), it.value());
    return doc.save();
}

QString beDate(const QDate &d)
{
    return QString("%1/%2/%3").arg(d.day(), 2, 10, QChar('0')).arg(d.month(), 2, 10, QChar('0')).arg(d.year() + 543);
}

} // namespace

// The monthly e-filing file, checked field by field on a fixture month.
class TestMonthlyFiling : public QObject {
    Q_OBJECT

    QDate march = QDate(QDate::currentDate().year(), 3, 15);

    // March: two PND 53 certificates, one PND 3; April: one PND 53.
    void fixtureMonth()
    {
        certificate(march, "V001", 7, 1, {{"Section40_5b", 1000, 1}, {"Section40_2b", 111.50, 3}},
                    {{"TypeTax", "ค่าขนส่ง"}, {"VBranch", "1"}});
        certificate(march.addDays(2), "V004", 4, 2, {{"Section40_6c", 5000, 3}},
                    {{"Section40_6a", "ค่าจ้างทำของ | งานติดตั้ง"}});
        certificate(march.addDays(5), "V002", 7, 3, {{"Section40_2b", 2500, 5}});
        certificate(march.addMonths(1), "V001", 7, 1, {{"Section40_5b", 300, 1}});
    }

private slots:
    void pnd53LinesFieldByField()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        const MonthlyFiling filing(db(), march.year(), 3, FilingForm::Pnd53);
        QVERIFY2(filing.problems().isEmpty(), qPrintable(filing.problems().join('\n')));
        const QString d1 = beDate(march), d3 = beDate(march.addDays(5));
        const QStringList expected = {
            // The lines of a certificate in the order of the form: line 2 before line 5.
            "1|0105540000012|00001||บริษัท ขนส่งไทย จำกัด||1 ถนนพระราม 4 แขวงคลองเตย เขตคลองเตย กรุงเทพมหานคร 10110|" + d1 +
                "|ค่าธรรมเนียม ค่านายหน้า ตามมาตรา 40 (2)|3.00|111.50|3.35|1",
            "2|0105540000012|00001||บริษัท ขนส่งไทย จำกัด||1 ถนนพระราม 4 แขวงคลองเตย เขตคลองเตย กรุงเทพมหานคร 10110|" + d1 +
                "|ค่าขนส่ง|1.00|1000.00|10.00|1",
            "3|0205550000022|00000||บริษัท ชิปปิ้ง เอ็กซ์เพรส จำกัด||8 ถนนสุขุมวิท ตำบลบางปลาสร้อย อำเภอเมือง ชลบุรี 20000|" + d3 +
                "|ค่าธรรมเนียม ค่านายหน้า ตามมาตรา 40 (2)|5.00|2500.00|125.00|3",
        };
        QCOMPARE(filing.lines(), expected);
        QCOMPARE(int(filingLayout().size()), 13);
        for (const QString &line : expected)
            QCOMPARE(line.split('|').size(), 13);

        // UTF-8 with CRLF line ends.
        const QByteArray utf8 = filing.encoded(MonthlyFiling::Utf8);
        QCOMPARE(utf8, (expected.join("\r\n") + "\r\n").toUtf8());

        // TIS-620: one byte a character, Thai letters in 0xA1-0xFB ("บ" is 0xBA).
        const QByteArray tis = filing.encoded(MonthlyFiling::Tis620);
        int characters = 0;
        for (const QString &line : expected)
            characters += int(line.size()) + 2;
        QCOMPARE(int(tis.size()), characters);
        const int firstThai = int(expected.first().indexOf(QString("บริษัท")));
        QCOMPARE(quint8(tis.at(firstThai)), quint8(0xBA));
        QCOMPARE(tis.mid(expected.first().size(), 2), QByteArray("\r\n"));
        QCOMPARE(tis.left(firstThai), expected.first().left(firstThai).toLatin1()); // the ASCII fields as they are

        const QString path = env.filePath("pnd53.txt");
        filing.write(path, MonthlyFiling::Tis620);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), tis);
    }

    void pnd3SplitsThePersonsName()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        const MonthlyFiling filing(db(), march.year(), 3, FilingForm::Pnd3);
        QVERIFY2(filing.problems().isEmpty(), qPrintable(filing.problems().join('\n')));
        QCOMPARE(filing.lines(),
                 QStringList{"1|3100500123458|00000|นาย|ประเสริฐ|รับจ้างดี|77 หมู่ 2 ตำบลสันทราย อำเภอสันทราย เชียงใหม่ 50210|" +
                             beDate(march.addDays(2)) + "|ค่าจ้างทำของ งานติดตั้ง|3.00|5000.00|150.00|2"});
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("split");
        QTest::newRow("นาย") << "นายประเสริฐ รับจ้างดี" << 3 << QStringList{"นาย", "ประเสริฐ", "รับจ้างดี"};
        QTest::newRow("นางสาว before นาง") << "นางสาว สมศรี  ใจดี มาก" << 3 << QStringList{"นางสาว", "สมศรี", "ใจดี มาก"};
        QTest::newRow("นาง") << "นางมาลี ชื่นใจ" << 3 << QStringList{"นาง", "มาลี", "ชื่นใจ"};
        QTest::newRow("no title, one word") << "สมชาย" << 3 << QStringList{"", "สมชาย", ""};
        QTest::newRow("English") << "Mr. John Smith" << 3 << QStringList{"Mr.", "John", "Smith"};
        QTest::newRow("juristic person whole") << "บริษัท ขนส่งไทย จำกัด" << 53 << QStringList{"", "บริษัท ขนส่งไทย จำกัด", ""};
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, form);
        QFETCH(QStringList, split);
        const SplitName s = splitName(name, form == 3 ? FilingForm::Pnd3 : FilingForm::Pnd53);
        QCOMPARE((QStringList{s.title, s.firstName, s.lastName}), split);
    }

    void monthWithUnfileableCertificatesIsRefusedAndListed()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        const QString noForm = certificate(march, "V001", 0, 1, {{"Section40_2b", 100, 3}});
        const QString noTaxNumber = certificate(march, "", 7, 1, {{"Section40_2b", 100, 3}}, {{"VName", "ร้านไม่มีเลข"}});
        const QString noPayer = certificate(march, "V002", 7, 0, {{"Section40_2b", 100, 3}});
        const QString otherForm = certificate(march, "", 4, 1, {{"Section40_2b", 100, 3}}); // PND 3: not looked at
        const MonthlyFiling filing(db(), march.year(), 3, FilingForm::Pnd53);
        QCOMPARE(filing.problems(),
                 (QStringList{noForm + ": ไม่ได้เลือกแบบที่ยื่น (ในแบบ)",
                              noTaxNumber + ": ไม่มีเลขประจำตัวผู้เสียภาษีอากร 13 หลัก ของผู้ถูกหักภาษี ณ ที่จ่าย",
                              noPayer + ": ไม่ได้ระบุผู้จ่ายเงิน (หักภาษี ณ ที่จ่าย, ออกภาษีให้ตลอดไป หรือออกภาษีให้ครั้งเดียว)"}));
        Q_UNUSED(otherForm);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, filing.encoded(MonthlyFiling::Utf8));
        QVERIFY(!QFile::exists(env.filePath("refused.txt")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, filing.write(env.filePath("refused.txt"), MonthlyFiling::Utf8));
        QVERIFY(!QFile::exists(env.filePath("refused.txt")));
    }

    void commandLineWritesTheFileOrListsTheProblems()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        const QString program = QStringLiteral(FRTRADE_BINARY_DIR) + "/src/frefiling";
        QVERIFY(QFile::exists(program));
        const QString out = env.filePath("pnd53-cli.txt");
        const QStringList common = {"--server",   testsupport::serverNameFor(env.dataFolder()),
                                    "--database", "DEMO",
                                    "--month",    QString("03/%1").arg(march.year())};
        QProcess p;
        p.start(program, common + QStringList{"--form", "53", "--encoding", "utf-8", "--output", out});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 3);

        certificate(march, "V001", 0, 1, {{"Section40_2b", 100, 3}});
        p.start(program, common + QStringList{"--form", "53", "--output", env.filePath("refused.txt")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("ไม่ได้เลือกแบบที่ยื่น"));
        QVERIFY(!QFile::exists(env.filePath("refused.txt")));
    }
};

QTEST_MAIN(TestMonthlyFiling)
#include "test_monthly_filing.moc"
