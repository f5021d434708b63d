/*
 * Drives WHTaxDocument without any window against the company database and checks three things:
 * what a certificate holds in memory, what save() writes to HoldingTAX, and what validate()
 * refuses. The helpers read single stored columns by certificate number, find income lines in
 * incomeLines() by amount field name, and turn a ValidationError from validate() into a field and
 * message pair. Every document test builds its certificate in the same order: upgradeSchema on the
 * company connection, then readNumbering, then load with an empty number. TaxNumber is also
 * checked on its own through a data-driven table of typed numbers.
 */
#include "CertificateColumns.h"
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "Dm.h"
#include "DmConfig.h"
#include "IncomeLines.h"
#include "SaveChecks.h"
#include "TaxNumber.h"
#include "TestEnvironment.h"
#include "ValidationError.h"
#include "WHTaxDocument.h"

#include <QtTest>

using namespace whtax;

namespace {

// The menu entry of the certificate window in the demo data.
constexpr int CertificateMenu = 108;

// Every helper and test goes through the singleton's company connection, so documents and direct
// SQL checks read and write the same database.
data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

// The number is bound as :N but the column name is pasted into the SQL text, so callers pass only
// column names from this file. Tests read an invalid result as "no such row" (after remove) and a
// null one as an empty column.
QVariant stored(const QString &number, const QString &column)
{
    data::Params p;
    p.set("N", number);
    return db().scalar(QString("select %1 from HoldingTAX where Code = :N").arg(column), p);
}

int certificateCount()
{
    return db().scalar("select count(*) from HoldingTAX").toInt();
}

// A linear search of incomeLines() comparing each line's amount field name; it returns -1 when no
// line has that name.
int lineIndex(const char *amountField)
{
    for (int i = 0; i < IncomeLineCount; ++i)
        if (QString::fromLatin1(incomeLines()[i].amountField) == QLatin1String(amountField))
            return i;
    return -1;
}

// These return a line's field names as QStrings for use as DataSet column names; the index is not
// range-checked, so it must come from lineIndex or a known position.
QString amountOf(int line)
{
    return QString::fromLatin1(incomeLines()[line].amountField);
}
QString taxOf(int line)
{
    return QString::fromLatin1(incomeLines()[line].taxField);
}
QString dateOf(int line)
{
    return QString::fromLatin1(incomeLines()[line].dateField);
}

// A new certificate with the document's own numbering read.
std::unique_ptr<WHTaxDocument> newCertificate()
{
    // A certificate is always built in this order: the table upgrade runs before numbering is read
    // and before the load. Loading an empty number gives a new certificate, which the first test
    // confirms through isNew().
    auto doc = std::make_unique<WHTaxDocument>();
    WHTaxDocument::upgradeSchema(db());
    doc->readNumbering();
    doc->load(QString());
    return doc;
}

// What validate() refuses: the field and the message; both empty when it passes.
struct Refused {
    QString field, message;
};
Refused refusal(const WHTaxDocument &doc)
{
    // Only ValidationError becomes a Refused; any other exception from validate() reaches the test
    // and fails it.
    try {
        doc.validate();
    } catch (const data::ValidationError &e) {
        return {e.field(), e.message()};
    }
    return {};
}

void setAmount(WHTaxDocument &doc, int line, double amount)
{
    // The amount is written first and amountEntered is called after it. Tests rely on that call to
    // date an undated line with the certificate date and, when PresetRate is set, to work out the
    // line's tax.
    doc.QWHTax().setValue(amountOf(line), amount);
    doc.amountEntered(line);
}

} // namespace

// The certificate document without a window: what it stores and refuses.
class TestWHTaxDocument : public QObject {
    Q_OBJECT

private slots:
    // The company's own name, tax number and address and today's date are filled in, yet isDirty()
    // is false, so these defaults do not count as changes.
    void newCertificateNamesTheCompanyAsWithholdingAgent()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        data::DataSet &q = doc->QWHTax();
        QVERIFY(doc->isNew());
        QCOMPARE(q.value("Name").toString(), QString("บริษัท เดโม่ เทรดดิ้ง จำกัด"));
        QCOMPARE(q.value("TaxNO").toString(), QString("0105551234567"));
        QCOMPARE(q.value("Address").toString(),
                 QString("99/9 อาคารเดโม่ทาวเวอร์ ชั้น 12 ถนนสีลม แขวงสุริยวงศ์ เขตบางรัก กรุงเทพมหานคร 10500"));
        QCOMPARE(q.value("WHTAXDate").toDate(), QDate::currentDate());
        QVERIFY(!doc->isDirty());
    }

    // Each line's tax is rounded half up to the satang and the totals add
    // the rounded lines, whichever way the tax came.
    void taxIsRoundedPerLineAndTotalsAddTheRoundedLines_data()
    {
        QTest::addColumn<double>("presetRate");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QList<double>>("taxes");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("holdingTotal");
        // 111.50 x 3 % = 3.345 on each line: printed 3.35 + 3.35 under 6.70, not 6.69.
        QTest::newRow("menu 3% on two lines of 111.50")
            << 0.0 << 3 << QList<double>{111.50, 111.50} << QList<double>{3.35, 3.35} << 223.0 << 6.70;
        // This row uses the same two lines, but with PresetRate 0.03 and no menu percentage, so
        // each tax comes from setAmount alone.
        QTest::newRow("preset 3% on two lines of 111.50")
            << 0.03 << 0 << QList<double>{111.50, 111.50} << QList<double>{3.35, 3.35} << 223.0 << 6.70;
        // 1,234.56 x 3 % = 37.0368.
        QTest::newRow("preset 3% on 1,234.56 and 100")
            << 0.03 << 0 << QList<double>{1234.56, 100} << QList<double>{37.04, 3.0} << 1334.56 << 40.04;
        // 1,000 x 5 % = 50.00 exactly, a case with nothing to round.
        QTest::newRow("menu 5% on 1,000") << 0.0 << 5 << QList<double>{1000} << QList<double>{50.0} << 1000.0 << 50.0;
        // 0.10 x 5 % = 0.005: half a satang goes up.
        QTest::newRow("half a satang") << 0.0 << 5 << QList<double>{0.10, 0.10} << QList<double>{0.01, 0.01} << 0.20
                                       << 0.02;
    }
    void taxIsRoundedPerLineAndTotalsAddTheRoundedLines()
    {
        QFETCH(double, presetRate);
        QFETCH(int, percent);
        QFETCH(QList<double>, amounts);
        QFETCH(QList<double>, taxes);
        QFETCH(double, total);
        QFETCH(double, holdingTotal);
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        // PresetRate is a fraction (0.03) while applyPercent takes a whole percent (3). In every
        // row of the table only one of them is set, since percent is 0 whenever presetRate is not.
        doc->PresetRate = presetRate;
        // The lines used are those whose amount fields are Section40_2b and Section40_5b; a row's
        // first amount goes to the first line and its second amount to the second, so one-amount
        // rows touch only the first.
        const QList<int> lines = {lineIndex("Section40_2b"), lineIndex("Section40_5b")};
        for (int i = 0; i < amounts.size(); ++i) {
            setAmount(*doc, lines[i], amounts[i]);
            if (percent)
                doc->applyPercent(lines[i], percent);
        }
        data::DataSet &q = doc->QWHTax();
        for (int i = 0; i < amounts.size(); ++i)
            QCOMPARE(q.value(taxOf(lines[i])).toDouble(), taxes[i]);
        QCOMPARE(q.value("Total").toDouble(), total);
        QCOMPARE(q.value("HoldingTotal").toDouble(), holdingTotal);

        // The same figures are read back from HoldingTAX by the number save() returns, so rounding
        // that was kept only in memory would fail here.
        const QString number = doc->save();
        for (int i = 0; i < amounts.size(); ++i)
            QCOMPARE(stored(number, taxOf(lines[i])).toDouble(), taxes[i]);
        QCOMPARE(stored(number, "Total").toDouble(), total);
        QCOMPARE(stored(number, "HoldingTotal").toDouble(), holdingTotal);
    }

    void totalsFollowEveryChangeAndAreZeroNeverEmpty()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        data::DataSet &q = doc->QWHTax();
        // A fresh certificate's totals already hold 0, not null.
        QCOMPARE(q.value("Total").toDouble(), 0.0);
        QVERIFY(!q.isNull("Total"));
        QVERIFY(!q.isNull("HoldingTotal"));

        // A tax typed by hand counts at once.
        setAmount(*doc, 1, 2000);
        q.setValue(taxOf(1), 60.0);
        QCOMPARE(q.value("HoldingTotal").toDouble(), 60.0);

        // Choosing the rate row 1.2 after values in row 1.1 empties row 1.1,
        // and the totals drop with it.
        const int row11 = FirstRateRow;
        // setRateRow takes the row's index among the rate rows, so 0 is the line at FirstRateRow;
        // the box is chosen before anything is typed on that row.
        doc->setRateRow(0, true);
        q.setValue(dateOf(row11), QDateTime(QDate::currentDate(), QTime()));
        setAmount(*doc, row11, 500);
        doc->applyPercent(row11, 5);
        QCOMPARE(q.value("Total").toDouble(), 2500.0);
        QCOMPARE(q.value("HoldingTotal").toDouble(), 85.0);
        doc->setRateRow(1, true);
        QVERIFY(q.isNull(amountOf(row11)));
        QVERIFY(q.isNull(taxOf(row11)));
        QVERIFY(doc->isRateRowUsed(1));
        QVERIFY(!doc->isRateRowUsed(0));
        QCOMPARE(q.value("Total").toDouble(), 2000.0);
        QCOMPARE(q.value("HoldingTotal").toDouble(), 60.0);

        // A percentage on an empty amount empties the tax, whatever it held.
        q.setValue(amountOf(1), QVariant());
        doc->applyPercent(1, 3);
        QVERIFY(q.isNull(taxOf(1)));
        QCOMPARE(q.value("HoldingTotal").toDouble(), 0.0);
        QCOMPARE(q.value("Total").toDouble(), 0.0);

        // Saved with nothing on the lines: both totals are stored as 0.
        const QString number = doc->save();
        QCOMPARE(stored(number, "Total"), QVariant(0));
        QCOMPARE(stored(number, "HoldingTotal"), QVariant(0));
    }

    // An amount typed without a date is never lost: the line takes the
    // certificate's date, and a line whose date was taken away again is
    // refused by name before anything is written.
    void undatedLinesAreDatedOrRefusedNeverEmptied()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        data::DataSet &q = doc->QWHTax();
        // The certificate date is set to a fixed day of the current year, so a line dated from the
        // certificate can be told from one dated today.
        const QDate issued(QDate::currentDate().year(), 1, 15);
        q.setValue("WHTAXDate", QDateTime(issued, QTime()));
        const int line6 = lineIndex("Section40_6c");
        setAmount(*doc, line6, 750);
        QCOMPARE(q.value(dateOf(line6)).toDate(), issued);

        const int line4a = lineIndex("Section40_4ab");
        setAmount(*doc, line4a, 300);
        // The date is removed after amountEntered has filled it in, which is exactly the case
        // validate() has to catch.
        q.setValue(dateOf(line4a), QVariant());
        const Refused refused = refusal(*doc);
        QCOMPARE(refused.message, QString("รายการเงินได้ 4. (ก) ยังไม่ได้ป้อน วัน เดือน หรือปีภาษีที่จ่าย"));
        // The refusal names the line's date field, not its amount field Section40_4ab; the window
        // uses this to put the cursor on the date edit, as its own test checks.
        QCOMPARE(refused.field, QString("Section40_4aa"));
        // Counting rows before and after shows that a refused save writes no row at all.
        const int before = certificateCount();
        QVERIFY_THROWS_EXCEPTION(data::ValidationError, doc->save());
        QCOMPARE(certificateCount(), before);
        QCOMPARE(q.value(amountOf(line4a)).toDouble(), 300.0); // still on screen

        // Dated again, it is saved with its amount; lines with neither stay empty.
        q.setValue(dateOf(line4a), QDateTime(issued, QTime()));
        const QString number = doc->save();
        QCOMPARE(stored(number, amountOf(line4a)).toDouble(), 300.0);
        QCOMPARE(stored(number, amountOf(line6)).toDouble(), 750.0);
        QCOMPARE(stored(number, "Total").toDouble(), 1050.0);
        QVERIFY(stored(number, amountOf(0)).isNull());
        QVERIFY(stored(number, dateOf(0)).isNull());
    }

    // The certificate reads its own numbering flag: a payment window that
    // types its numbers keeps doing so after a certificate was opened.
    void numberingLeavesTheCallersFlagAlone()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        app::TDM &dm = app::TDM::instance();
        // Both values of the shared TDM flag are tried, so a document that copied the flag or
        // overwrote it would fail on one of them.
        for (bool callerFlag : {false, true}) {
            dm.AutoRunDocNo = callerFlag;
            WHTaxDocument doc;
            doc.readNumbering();
            QVERIFY(doc.autoRunDocNo()); // HOLDINGTAX numbers itself in the demo data
            QCOMPARE(dm.AutoRunDocNo, callerFlag);
        }
        // Switching off AutoRun for HOLDINGTAX in DocumentNo while the shared flag is true shows
        // that the document follows the table, not the flag.
        db().execute("update DocumentNo set AutoRun = 'N' where Code = 'HOLDINGTAX'");
        dm.AutoRunDocNo = true;
        WHTaxDocument typed;
        typed.readNumbering();
        QVERIFY(!typed.autoRunDocNo());
        QVERIFY(dm.AutoRunDocNo);
    }

    void automaticNumberThenDeleteAndTheSameNumberTypedAgain()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        setAmount(*doc, 1, 1000);
        doc->applyPercent(1, 3);
        const QString first = doc->save();
        // The expected first number is WT, then the last two digits of the year padded to two
        // places, a hyphen and a seven-digit counter; in a year ending in 09 that is WT09-0000001.
        const QString expected = QString("WT%1-0000001").arg(QDate::currentDate().year() % 100, 2, 10, QChar('0'));
        QCOMPARE(first, expected);
        QCOMPARE(stored(first, "HoldingTotal").toDouble(), 30.0);
        data::Params p;
        p.set("N", first);
        // After the first save, one UserLog row has function id 1 and the new number as its
        // remark. The change below is looked up under id 2 by remark, and the delete under id 3 by
        // DocumentId.
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 1 and Remark = :N", p).toInt(), 1);

        // Load, modify, save: same number, logged as a change.
        doc->load(" " + first.toLower() + " ");
        QVERIFY(!doc->isNew());
        doc->QWHTax().setValue("VName", "นายทดสอบ แก้ไข");
        QCOMPARE(doc->save(), first);
        QCOMPARE(stored(first, "VName").toString(), QString("นายทดสอบ แก้ไข"));
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 2 and Remark = :N", p).toInt(), 1);

        // Delete removes the row for good.
        doc->load(first);
        // The id is read before remove(), because afterwards no row is left to look it up by.
        const int id = doc->certificateId();
        doc->remove();
        QVERIFY(!stored(first, "Id").isValid());
        p.set("Id", id);
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id", p).toInt(),
                 1);

        // With numbers typed, the same number is saved again as a new certificate.
        db().execute("update DocumentNo set AutoRun = 'N' where Code = 'HOLDINGTAX'");
        WHTaxDocument typed;
        typed.readNumbering();
        // With AutoRun 'N', loading a number that no longer exists gives a new certificate that
        // keeps the typed number as its Code.
        typed.load(first);
        QVERIFY(typed.isNew());
        QCOMPARE(typed.QWHTax().value("Code").toString(), first);
        QCOMPARE(typed.save(), first);
        QVERIFY(stored(first, "Id").toInt() > 0);

        // An empty number is refused when numbers are typed.
        WHTaxDocument blank;
        blank.readNumbering();
        blank.load("  ");
        QCOMPARE(refusal(blank).message, QString("ยังไม่กำหนดเลขที่เอกสาร"));
    }

    void anotherDesksChangeOrDeleteIsRefused()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto first = newCertificate();
        setAmount(*first, 0, 20000);
        const QString number = first->save();

        // Two documents on one row stand for two desks. Both load before either saves, so mine
        // still holds the row as it was before theirs changed it.
        WHTaxDocument mine, theirs;
        mine.readNumbering();
        theirs.readNumbering();
        mine.load(number);
        theirs.load(number);
        theirs.QWHTax().setValue("VName", "their change");
        theirs.save();

        mine.QWHTax().setValue("VName", "my change");
        QVERIFY_THROWS_EXCEPTION(data::ConcurrencyError, mine.save());
        QCOMPARE(stored(number, "VName").toString(), QString("their change"));
        QCOMPARE(mine.QWHTax().value("VName").toString(), QString("my change")); // kept on screen
        QVERIFY_THROWS_EXCEPTION(data::ConcurrencyError, mine.remove());
        QVERIFY(stored(number, "Id").isValid());

        // Deleted by the other desk: neither a save nor a delete brings it back.
        mine.load(number);
        theirs.load(number);
        theirs.remove();
        mine.QWHTax().setValue("VName", "revived?");
        QVERIFY_THROWS_EXCEPTION(data::ConcurrencyError, mine.save());
        QVERIFY(!stored(number, "Id").isValid());
        QVERIFY_THROWS_EXCEPTION(data::ConcurrencyError, mine.remove());
    }

    void vendorFill_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("taxNo");
        QTest::addColumn<QString>("idCard");
        QTest::newRow("company with a tax number") << "V001"
                                                   << "บริษัท ขนส่งไทย จำกัด"
                                                   << "1 ถนนพระราม 4 แขวงคลองเตย เขตคลองเตย กรุงเทพมหานคร 10110"
                                                   << "0105540000012"
                                                   << "";
        // For a person, the vendor's id card number fills both VTaxNO and VIDCard; for the
        // companies, VIDCard stays empty.
        QTest::newRow("person: the id card number is the tax number") << "V004"
                                                                      << "นายประเสริฐ รับจ้างดี"
                                                                      << "77 หมู่ 2 ตำบลสันทราย อำเภอสันทราย เชียงใหม่ 50210"
                                                                      << "3100500123458"
                                                                      << "3100500123458";
        // V005 is inserted below with Address2 empty, Address3 a single blank and no province. The
        // blank lines drop out, and the zip code follows the first line after one space.
        QTest::newRow("no province, empty address lines") << "V005"
                                                          << "ร้าน ไม่มีจังหวัด"
                                                          << "5 ถนนบางนา 10260"
                                                          << "0105530000010"
                                                          << "";
        // V006 has only Address1 and province id 1; the expected address is Address1 plus the zip
        // code, with nothing added for that province.
        QTest::newRow("province of another group") << "V006"
                                                   << "ร้าน จังหวัดผิดกลุ่ม"
                                                   << "Bangkok 10110"
                                                   << "0105530000028"
                                                   << "";
    }
    void vendorFill()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, taxNo);
        QFETCH(QString, idCard);
        testsupport::TestEnvironment env(1, CertificateMenu);
        // V005 and V006 are inserted here with ids 5 and 6; V001 and V004 are expected to exist
        // already.
        db().execute("insert into Vendor (Id, Code, Name, Blocked, TaxNumber, ThaiIdNo, Address1, Address2, "
                     "Address3, Province, ZipCode) values "
                     "(5, 'V005', 'ร้าน ไม่มีจังหวัด', 'N', '0105530000010', '', '5 ถนนบางนา', '', ' ', NULL, '10260'),"
                     "(6, 'V006', 'ร้าน จังหวัดผิดกลุ่ม', 'N', '0105530000028', NULL, 'Bangkok', NULL, NULL, 1, "
                     "'10110')");
        auto doc = newCertificate();
        // The code is padded with blanks, so a match shows fillFromVendor trims it. An unknown
        // code returns false and leaves the fields from the earlier fill as they were.
        QVERIFY(doc->fillFromVendor(" " + vendor + " "));
        data::DataSet &q = doc->QWHTax();
        QCOMPARE(q.value("VName").toString(), name);
        QCOMPARE(q.value("VAddress").toString(), address);
        QCOMPARE(q.value("VTaxNO").toString(), taxNo);
        QCOMPARE(q.value("VIDCard").toString(), idCard);
        QVERIFY(!doc->fillFromVendor("NOPE"));
        QCOMPARE(q.value("VName").toString(), name);
    }

    // The digits column is what TaxNumber keeps: hyphens and blanks are dropped, but a letter or
    // Thai digits are kept as typed and make the length wrong.
    void taxNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("digits");
        // This row fits the usual 13-digit check: the first twelve digits weighted 13 down to 2
        // sum to 224, 224 mod 11 = 4, and 11 - 4 = 7 is the last digit.
        QTest::newRow("plain") << "0105551234567" << int(TaxNumber::Valid) << "0105551234567";
        QTest::newRow("hyphens") << "0-1055-51234-56-7" << int(TaxNumber::Valid) << "0105551234567";
        QTest::newRow("blanks") << " 0 1055 51234 56 7 " << int(TaxNumber::Valid) << "0105551234567";
        QTest::newRow("person") << "3-1005-00123-45-8" << int(TaxNumber::Valid) << "3100500123458";
        QTest::newRow("wrong check digit") << "0105551234568" << int(TaxNumber::WrongCheckDigit) << "0105551234568";
        // Weighted the same way, 0105530000010 sums to 133; 133 mod 11 = 1 and 11 - 1 = 10, of
        // which only the 0 is kept as the check digit.
        QTest::newRow("check digit 0: sum mod 11 is 1") << "0105530000010" << int(TaxNumber::Valid) << "0105530000010";
        QTest::newRow("twelve digits") << "010555123456" << int(TaxNumber::WrongLength) << "010555123456";
        QTest::newRow("fourteen digits") << "01055512345670" << int(TaxNumber::WrongLength) << "01055512345670";
        QTest::newRow("a letter") << "010555123456A" << int(TaxNumber::WrongLength) << "010555123456A";
        QTest::newRow("Thai digits are not taken") << "๐๑๐๕๕๕๑๒๓๔๕๖๗" << int(TaxNumber::WrongLength) << "๐๑๐๕๕๕๑๒๓๔๕๖๗";
        // A number made only of blanks is Empty rather than WrongLength, and it keeps no digits.
        QTest::newRow("empty") << "  " << int(TaxNumber::Empty) << "";
    }
    void taxNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, state);
        QFETCH(QString, digits);
        // The state is compared as an int because the data table stores it as one.
        const TaxNumber n(typed);
        QCOMPARE(int(n.state()), state);
        QCOMPARE(n.digits(), digits);
    }

    void taxNumbersAreStoredAsThirteenDigitsOrRefused()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        data::DataSet &q = doc->QWHTax();
        // VTaxNO is typed with hyphens and is later stored as thirteen plain digits; the
        // five-digit OTaxNO is the field refused.
        q.setValue("VTaxNO", "0-1055-51234-56-7");
        q.setValue("OTaxNO", "12345");
        const Refused r = refusal(*doc);
        QCOMPARE(r.message, QString("เลขประจำตัวผู้เสียภาษีอากร ของผู้กระทำการแทน ต้องเป็นตัวเลข 13 หลัก"));
        QCOMPARE(r.field, QString("OTaxNO"));

        // The first twelve digits here are the same as in 3100500123458: they sum to 146, 146 mod
        // 11 = 3, and 11 - 3 = 8, not 6. So validate() passes, and save() stores the number as
        // typed.
        q.setValue("OTaxNO", "3100500123456"); // wrong check digit: a warning, the save goes on
        QVERIFY(refusal(*doc).message.isEmpty());
        // warnings() holds exactly one entry, because the hyphenated VTaxNO is valid and adds
        // none.
        const QList<SaveWarning> warnings = doc->warnings();
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().field, QString("OTaxNO"));
        QCOMPARE(warnings.first().message,
                 QString("เลขประจำตัวผู้เสียภาษีอากร ของผู้กระทำการแทน หลักตรวจสอบไม่ถูกต้อง กรุณาตรวจสอบ"));
        const QString number = doc->save();
        QCOMPARE(stored(number, "VTaxNO").toString(), QString("0105551234567"));
        QCOMPARE(stored(number, "OTaxNO").toString(), QString("3100500123456"));
    }

    void amountsOutOfRangeAreRefusedByLine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        // amountText builds the expected message from a line caption and a rule, so the table
        // follows the wording SaveChecks produces.
        const QString amount2 =
            data::SaveChecks::amountText("จำนวนเงินที่จ่าย ของรายการเงินได้ 2.", data::SaveChecks::NotNegative);
        QTest::newRow("negative amount") << "Section40_2b" << -1.0 << amount2;
        QTest::newRow("negative tax") << "Section40_2c" << -1.0
                                      << data::SaveChecks::amountText("ภาษีที่หัก ของรายการเงินได้ 2.",
                                                                      data::SaveChecks::NotNegative);
        // 1e13 has fourteen digits before the decimal point, more than the twelve allowed.
        QTest::newRow("amount beyond twelve digits") << "Section40_2b" << 1e13 << amount2;
        // 1,000.01 is one satang above the 1,000 that the test body types on this line.
        QTest::newRow("tax above the amount")
            << "Section40_2c" << 1000.01 << "ภาษีที่หักของรายการเงินได้ 2. มากกว่าจำนวนเงินที่จ่าย";
    }
    void amountsOutOfRangeAreRefusedByLine()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QString, message);
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        // Index 1 is the line whose fields are Section40_2b and Section40_2c, so each row's value
        // lands next to the 1,000 typed here.
        setAmount(*doc, 1, 1000);
        doc->QWHTax().setValue(field, value);
        const Refused r = refusal(*doc);
        QCOMPARE(r.message, message);
        QCOMPARE(r.field, field);
    }

    void boxRules()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto doc = newCertificate();
        data::DataSet &q = doc->QWHTax();
        // Pay 4 is chosen and given a detail first, so choosing pay 2 has to both reset the other
        // boxes and empty the detail.
        doc->setPay(4, true);
        q.setValue("PayDetail", "ออกให้ครึ่งหนึ่ง");
        doc->setPay(2, true);
        QCOMPARE(q.value("Pay2").toString(), QString("Y"));
        for (const char *f : {"Pay1", "Pay3", "Pay4"})
            QCOMPARE(q.value(f).toString(), QString("N"));
        QVERIFY(q.isNull("PayDetail"));
        doc->setPay(2, false);
        QCOMPARE(q.value("Pay2").toString(), QString("N"));

        // Order boxes differ from pay boxes: a box replaced by another becomes NULL, while
        // unticking the chosen box stores 'N'.
        doc->setOrder(4, true);
        doc->setOrder(7, true);
        QVERIFY(q.isNull("OrderValue4"));
        QCOMPARE(q.value("OrderValue7").toString(), QString("Y"));
        doc->setOrder(7, false);
        QCOMPARE(q.value("OrderValue7").toString(), QString("N"));

        // Rate rows: 1.4 keeps its values when chosen, unchecking empties it with its rate text.
        const int row14 = FirstRateRow + 3;
        doc->setRateRow(3, true);
        q.setValue(QString::fromLatin1(incomeLines()[row14].textField), "15%");
        setAmount(*doc, row14, 400);
        doc->setRateRow(3, true);
        QCOMPARE(q.value(amountOf(row14)).toDouble(), 400.0);
        doc->setRateRow(3, false);
        QVERIFY(q.isNull(amountOf(row14)));
        QVERIFY(q.isNull(dateOf(row14)));
        QVERIFY(q.isNull("Section40_4b1da"));
        QCOMPARE(q.value("Section40_4b1d").toString(), QString("N"));
        // Total falls back to 0 because the 400 on row 1.4 was the only amount.
        QCOMPARE(q.value("Total").toDouble(), 0.0);
    }

    void savingAndDeletingNeedTheRights()
    {
        testsupport::TestEnvironment env(2, CertificateMenu); // VIEWER: access only
        auto doc = newCertificate();
        QCOMPARE(refusal(*doc).message, QString("ท่านไม่มีสิทธิ์เพิ่ม หนังสือรับรองการหักภาษี ณ ที่จ่าย"));
        QVERIFY_THROWS_EXCEPTION(data::ValidationError, doc->save());
        QCOMPARE(certificateCount(), 0);

        // The caller's rights decide: a payment window whose user may add.
        doc->setRights({true, false, false});
        const QString number = doc->save();
        doc->load(number);
        // The refusal now names changing rather than adding, because the loaded certificate is no
        // longer new.
        QCOMPARE(refusal(*doc).message, QString("ท่านไม่มีสิทธิ์แก้ไข หนังสือรับรองการหักภาษี ณ ที่จ่าย"));
        QVERIFY_THROWS_EXCEPTION(data::ValidationError, doc->remove());
        QVERIFY(stored(number, "Id").isValid());
    }

    void upgradeAddsTheBranchAndNeverStopsTheWindow()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        data::Connection &c = db();
        // A database made before the certificate's added columns, the
        // connection already open.
        for (const data::CertificateColumns::Added &column : data::CertificateColumns::added())
            c.execute(QString("alter table HoldingTAX drop column %1").arg(column.name));
        env.forgetUpgrade(data::CertificateColumns::upgradeName());
        QVERIFY(!c.dialect().hasColumn(c, "HoldingTAX", "VBranch"));

        // A table that cannot be altered: reported to the error log, no throw,
        // and the upgrade is not taken as done.
        c.execute("alter table HoldingTAX rename to HoldingTAXOld");
        // The error log is counted in the configuration database, not the company one.
        const int logged = env.config().scalar("select count(*) from ErrorLog").toInt();
        QVERIFY(!WHTaxDocument::upgradeSchema(c));
        QCOMPARE(env.config().scalar("select count(*) from ErrorLog").toInt(), logged + 1);
        // The table gets its name back before the upgrade that is meant to succeed.
        c.execute("alter table HoldingTAXOld rename to HoldingTAX");

        QVERIFY(WHTaxDocument::upgradeSchema(c));
        QVERIFY(c.dialect().hasColumn(c, "HoldingTAX", "VBranch"));
        QVERIFY(c.dialect().hasColumn(c, "HoldingTAX", "Delflag"));
        // Done once for the database: a second run, or one from a desk that
        // connects later, sends nothing to the database.
        for (bool reconnect : {false, true}) {
            if (reconnect)
                env.dm().reset(); // closes the company connection
            data::Connection &now = db();
            now.injectFault({});
            QVERIFY(WHTaxDocument::upgradeSchema(now));
            QCOMPARE(now.statementsRun(), 0);
        }
    }
};

QTEST_MAIN(TestWHTaxDocument)
#include "test_whtax_document.moc"
