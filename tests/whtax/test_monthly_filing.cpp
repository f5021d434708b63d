/*
 * Tests the monthly withholding-tax e-filing that MonthlyFiling builds from certificates saved
 * through WHTaxDocument. Each database test first creates its TestEnvironment, then fixtureMonth
 * fills a month, then MonthlyFiling is built for a year, month and form and read back as problems,
 * lines, encoded bytes or a written file. The results are checked against golden files in UTF-8
 * and TIS-620, by the month each line was paid, under a company's own JSON layout, and through the
 * frefiling program. Name splitting and satang rounding are checked without a database.
 */
#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "IncomeLines.h"
#include "MonthlyFiling.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "Utility.h"
#include "WHTaxDocument.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace whtax;

namespace {

constexpr int CertificateMenu = 108;

data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

// Finds the income line whose amountField equals the given name by scanning all IncomeLineCount
// lines. Returns -1 when none matches.
int lineOf(const char *amountField)
{
    for (int i = 0; i < IncomeLineCount; ++i)
        if (QString::fromLatin1(incomeLines()[i].amountField) == QLatin1String(amountField))
            return i;
    return -1;
}

// One income line of a certificate: the dataset column that holds its amount, the amount itself,
// and the withholding percent passed to applyPercent.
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
    // An empty vendor skips fillFromVendor and leaves the payee to the extra fields, as for the
    // hand-typed payees with VName and VTaxNO below.
    if (!vendor.isEmpty())
        doc.fillFromVendor(vendor);
    // A zero form or payer leaves that choice unset. The refusal test uses this to build
    // certificates that the filing cannot accept.
    if (form)
        doc.setOrder(form, true);
    if (payer)
        doc.setPay(payer, true);
    // For each income, the amount is written, amountEntered is told the line, and then the percent
    // is applied. For example, 300 at 3% gives 9.00.
    for (const Income &i : incomes) {
        const int line = lineOf(i.amountField);
        q.setValue(QString::fromLatin1(incomeLines()[line].amountField), i.amount);
        doc.amountEntered(line);
        doc.applyPercent(line, i.percent);
    }
    // The extra fields are written last, so they override what fillFromVendor and the income steps
    // set.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        q.setValue(it.key(), it.value());
    // Returns the saved certificate's number. setColumn matches it against HoldingTAX.Code, and
    // every problem message starts with it.
    return doc.save();
}

// Formats day/month/year with the Buddhist Era year (year + 543), so 5 March 2026 gives
// "05/03/2569".
QString beDate(const QDate &d)
{
    return QString("%1/%2/%3").arg(d.day(), 2, 10, QChar('0')).arg(d.month(), 2, 10, QChar('0')).arg(d.year() + 543);
}

// A file that cannot be opened gives an empty array. Each {BE} becomes year + 543 (2026 reads
// 2569), so the files fit any current year.
QByteArray golden(const QString &name, int year)
{
    QFile f(QStringLiteral(FRTRADE_SOURCE_DIR "/tests/whtax/golden/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().replace("{BE}", QByteArray::number(year + 543));
}

// The column name goes into the SQL text as given; only the code and the value are bound
// parameters.
void setColumn(const QString &number, const QString &column, const QVariant &value)
{
    data::Params p;
    p.set("Code", number);
    p.set("Value", value);
    db().execute(QString("update HoldingTAX set %1 = :Value where Code = :Code").arg(column), p);
}

} // namespace

// The monthly e-filing file, checked against files kept beside the test.
class TestMonthlyFiling : public QObject {
    Q_OBJECT

    int year = QDate::currentDate().year();
    // Certificates are dated around 15 March of the current year; on() gives midnight of a day in
    // that year.
    QDate march = QDate(year, 3, 15);
    QDateTime on(int month, int day) const { return QDateTime(QDate(year, month, day), QTime()); }

    // A month of certificates as the window saves them: PND 53 companies
    // (one with a branch), PND 3 persons with titles, a certificate issued
    // in February with a line paid in March, a cancelled one and one of April.
    void fixtureMonth()
    {
        // A person with a Thai ID number and an empty tax number. The double space in its name
        // shows as a single space in the refusal test's problem text.
        data::Params v;
        db().execute("insert into Vendor (Code, Name, Blocked, HeadCode, TaxNumber, ThaiIdNo, Address1, Address2, "
                     "Address3, Province, ZipCode) values ('V005', 'นางสาว สมศรี  ใจดี มีสุข', 'N', 'V005', '', "
                     "'3101700123452', '99/1 ซอยงามวงศ์วาน 5', 'ตำบลบางกระสอ', 'อำเภอเมืองนนทบุรี', 12, '11000')",
                     v);
        // Issued in February: line 2 paid in February, line 5 on 3 March.
        certificate(QDate(year, 2, 28), "V001", 7, 1, {{"Section40_2b", 300, 3}, {"Section40_5b", 400, 1}},
                    {{"TypeTax", "ค่าโฆษณา"}, {"Section40_5a", on(3, 3)}});
        certificate(march, "V001", 7, 1, {{"Section40_5b", 1000, 1}, {"Section40_2b", 111.50, 3}},
                    {{"TypeTax", "ค่าขนส่ง"}, {"VBranch", "1"}});
        // Form 4 marks the PND 3 certificates here (V004 and V005) and form 7 the PND 53 ones.
        certificate(march.addDays(2), "V004", 4, 2, {{"Section40_6c", 5000, 3}},
                    {{"Section40_6a", "ค่าจ้างทำของ | งานติดตั้ง"}});
        certificate(march.addDays(5), "V002", 7, 3, {{"Section40_2b", 2500, 5}});
        certificate(march.addDays(10), "V005", 4, 1, {{"Section40_2b", 12345.67, 3}});
        // Saved normally, then cancelled by setting Delflag to Y; its 999 must appear in no
        // filing.
        const QString cancelled = certificate(march.addDays(6), "V002", 7, 1, {{"Section40_2b", 999, 3}});
        setColumn(cancelled, "Delflag", "Y");
        // April's line is 300 at 1%, which gives the 3.00 that the April filing expects.
        certificate(march.addMonths(1), "V001", 7, 1, {{"Section40_5b", 300, 1}});
    }

private slots:
    void goldenFilesInBothEncodings_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("file");
        QTest::newRow("PND 53 companies") << 53 << "PND53_march";
        QTest::newRow("PND 3 persons") << 3 << "PND3_march";
    }
    void goldenFilesInBothEncodings()
    {
        QFETCH(int, form);
        QFETCH(QString, file);
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        const MonthlyFiling filing(db(), year, 3, form == 3 ? FilingForm::Pnd3 : FilingForm::Pnd53);
        // The month must be fileable; if it is not, the failure message lists every problem, one
        // per line.
        QVERIFY2(filing.problems().isEmpty(), qPrintable(filing.problems().join('\n')));
        const QByteArray utf8 = golden(file + ".utf8.txt", year), tis = golden(file + ".tis620.txt", year);
        QVERIFY(!utf8.isEmpty() && !tis.isEmpty());
        // UTF-8 is compared as text so that a mismatch prints readably; TIS-620 is compared as raw
        // bytes.
        QCOMPARE(QString::fromUtf8(filing.encoded(MonthlyFiling::Utf8)), QString::fromUtf8(utf8));
        QCOMPARE(filing.encoded(MonthlyFiling::Tis620), tis);
        QCOMPARE(filing.layout().version, QString("2026.1"));
        // The shipped layouts have 17 fields for PND 3 and 16 for PND 53.
        QCOMPARE(int(filing.layout().fields.size()), form == 3 ? 17 : 16);

        const QString path = env.filePath("filing.txt");
        filing.write(path, MonthlyFiling::Tis620);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), tis);
    }

    // A line is filed in the month it was paid, whatever the certificate's
    // date; a cancelled certificate is never filed.
    void linesFiledByTheMonthTheyWerePaid()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        const MonthlyFiling february(db(), year, 2, FilingForm::Pnd53);
        QVERIFY(february.problems().isEmpty());
        QCOMPARE(february.lineCount(), 1);
        QVERIFY(february.lines().first().contains(QString("|2802%1|").arg(year + 543)));
        QVERIFY(february.lines().first().endsWith("|3|300.00|9.00|1"));
        const MonthlyFiling april(db(), year, 4, FilingForm::Pnd53);
        QCOMPARE(april.lineCount(), 1);
        QVERIFY(april.lines().first().endsWith("|1|300.00|3.00|1"));
        const MonthlyFiling march53(db(), year, 3, FilingForm::Pnd53);
        for (const QString &line : march53.lines())
            QVERIFY2(!line.contains("999.00"), qPrintable(line)); // the cancelled certificate
    }

    // A company replaces the shipped layout with its own file in the
    // working directory; a layout naming an unknown source is refused.
    void layoutIsData()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        // A file of this name in the environment's working directory replaces the shipped PND 53
        // layout.
        QFile own(env.filePath("EFILING_PND53.json"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(R"({"form": "PND53", "version": "own-1", "separator": ";", "lineEnd": "LF", "fields": [
            {"source": "taxNumber"}, {"source": "datePaid", "format": "yyyy-MM-dd"},
            {"source": "amount", "format": "0.00"}, {"source": "certificate"}]})");
        own.close();
        const MonthlyFiling filing(db(), year, 4, FilingForm::Pnd53);
        QCOMPARE(filing.layout().version, QString("own-1"));
        QCOMPARE(filing.lines().size(), 1);
        // With separator ";" and four fields, the line holds V001's tax number, the 15 April
        // payment as yyyy-MM-dd, the amount and a non-blank certificate number.
        QVERIFY2(QRegularExpression(QString("^0105540000012;%1-04-15;300.00;\\S+$").arg(year))
                     .match(filing.lines().first())
                     .hasMatch(),
                 qPrintable(filing.lines().first()));
        // lineEnd LF ends each line with a newline; section(';', 3) is the certificate number.
        QVERIFY(filing.encoded(MonthlyFiling::Utf8)
                    .endsWith(".00;" + filing.lines().first().section(';', 3).toUtf8() + "\n"));

        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This layout names the unknown source payeeNumber, so building the filing must throw a
        // runtime_error that names it.
        own.write(R"({"version": "x", "fields": [{"name": "เลขที่", "source": "payeeNumber"}]})");
        own.close();
        try {
            MonthlyFiling(db(), year, 4, FilingForm::Pnd53);
            QFAIL("a layout with an unknown source was accepted");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("payeeNumber"), e.what());
        }
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("split");
        QTest::newRow("นาย") << "นายประเสริฐ รับจ้างดี" << 3 << QStringList{"นาย", "ประเสริฐ", "รับจ้างดี"};
        // นางสาว must be tried before นาง, which is its prefix. After the first name, the
        // remaining words stay together as the last name.
        QTest::newRow("นางสาว before นาง") << "นางสาว สมศรี  ใจดี มาก" << 3 << QStringList{"นางสาว", "สมศรี", "ใจดี มาก"};
        QTest::newRow("นาง") << "นางมาลี ชื่นใจ" << 3 << QStringList{"นาง", "มาลี", "ชื่นใจ"};
        QTest::newRow("no title, one word") << "สมชาย" << 3 << QStringList{"", "สมชาย", ""};
        QTest::newRow("English") << "Mr. John Smith" << 3 << QStringList{"Mr.", "John", "Smith"};
        // Under PND 53 the whole name goes to firstName.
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

    // Amounts are rounded half up to satang exactly as the application's
    // rounding does, also those a binary double holds just below a half, and
    // at the twelve-digit limit.
    void amountsRoundHalfUpToSatang()
    {
        // Each case must equal both the expected value and app::RoundHalfUp(15, 2, ...). 1.005 and
        // 2.675 are held just below the half yet round up, a string converts, and a null QVariant
        // gives 0.
        const QList<std::pair<QVariant, double>> cases{{0.0, 0.0},
                                                       {0.005, 0.01},
                                                       {1.005, 1.01},
                                                       {2.675, 2.68},
                                                       {-1234.565, -1234.57},
                                                       {1234.56, 1234.56},
                                                       {0.1 + 0.2, 0.3},
                                                       {1.0049999, 1.0},
                                                       {33.33 * 3, 99.99},
                                                       {1033.0 * 0.03, 30.99},
                                                       {999999999999.99, 999999999999.99},
                                                       {QString("1500.5"), 1500.5},
                                                       {QVariant(), 0.0},
                                                       {123456789012.345, 123456789012.35}};
        for (const auto &[value, expected] : cases) {
            QCOMPARE(money(value), expected);
            QCOMPARE(money(value), app::RoundHalfUp(15, 2, value.toDouble()));
        }
        // Sweeps 20,000 steps of five values each. odd lands on half a satang (i = 1 gives
        // 0.0015), and -odd checks negatives.
        for (int i = 1; i <= 20000; ++i) {
            const double amount = 1000.0 + i, tax = amount * 0.03, odd = i / 1000.0 + 0.0005;
            for (const double v : {amount, tax, odd, -odd, tax * 7 / 3})
                QCOMPARE(money(v), app::RoundHalfUp(15, 2, v));
        }
    }

    void monthWithUnfileableCertificatesIsRefusedAndListed()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        // Three certificates, missing in turn a form, a tax number and a payer, each reported
        // under its number.
        const QString noForm = certificate(march, "V001", 0, 1, {{"Section40_2b", 100, 3}});
        const QString noTaxNumber = certificate(march, "", 7, 1, {{"Section40_2b", 100, 3}}, {{"VName", "ร้านไม่มีเลข"}});
        const QString noPayer = certificate(march, "V002", 7, 0, {{"Section40_2b", 100, 3}});
        // A payee typed by hand, not in the vendor master: no address parts;
        // a vendor without its district and post code.
        const QString notInMaster = certificate(march, "", 7, 1, {{"Section40_2b", 100, 3}},
                                                {{"VName", "บริษัท ไม่มีที่อยู่ จำกัด"}, {"VTaxNO", "0105550000015"}});
        const QString partial = certificate(march, "V005", 7, 1, {{"Section40_2b", 100, 3}});
        // The problem for partial names the district and post code cleared here after its save, so
        // the check reads the vendor master as it stands.
        db().execute("update Vendor set Address3 = '', ZipCode = '' where Code = 'V005'");
        const QString otherForm = certificate(march, "", 4, 1, {{"Section40_2b", 100, 3}}); // PND 3: not looked at
        const MonthlyFiling filing(db(), march.year(), 3, FilingForm::Pnd53);
        const QStringList noParts = {
            notInMaster + ": ผู้ถูกหักภาษี ณ ที่จ่าย \"บริษัท ไม่มีที่อยู่ จำกัด\" ไม่มี ที่อยู่, อำเภอ/เขต, จังหวัด, "
                          "รหัสไปรษณีย์ ในทะเบียนผู้ขาย",
            partial + ": ผู้ถูกหักภาษี ณ ที่จ่าย \"นางสาว สมศรี ใจดี มีสุข\" ไม่มี อำเภอ/เขต, รหัสไปรษณีย์ ในทะเบียนผู้ขาย"};
        // Problems come in this order, each prefixed by its certificate number; the fixture's own
        // certificates add none.
        QCOMPARE(filing.problems(),
                 (QStringList{noForm + ": ไม่ได้เลือกแบบที่ยื่น (ในแบบ)",
                              noTaxNumber + ": ไม่มีเลขประจำตัวผู้เสียภาษีอากร 13 หลัก ของผู้ถูกหักภาษี ณ ที่จ่าย",
                              noPayer + ": ไม่ได้ระบุผู้จ่ายเงิน (หักภาษี ณ ที่จ่าย, ออกภาษีให้ตลอดไป หรือออกภาษีให้ครั้งเดียว)",
                              noParts[0], noParts[1]}));
        Q_UNUSED(otherForm);
        // A month with problems refuses both encoded and write, and write leaves no file behind.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, filing.encoded(MonthlyFiling::Utf8));
        QVERIFY(!QFile::exists(env.filePath("refused.txt")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, filing.write(env.filePath("refused.txt"), MonthlyFiling::Utf8));
        QVERIFY(!QFile::exists(env.filePath("refused.txt")));
    }

    void commandLineWritesTheFileOrListsTheProblems()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        fixtureMonth();
        // The frefiling program from the build tree. It is given the server name for the
        // environment's data folder, database DEMO and month MM/yyyy.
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
        QCOMPARE(f.readAll(), golden("PND53_march.utf8.txt", march.year()));

        // A certificate without a form makes March unfileable. The program then exits with code 1,
        // prints the problem on standard error and writes no output file.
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
