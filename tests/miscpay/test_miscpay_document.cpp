/*
 * Exercises MiscPayDocument without a window against the demo company database, building a
 * TestEnvironment in each test function before touching the document. A payment is filled through
 * the same calls the grid makes (setLineType, setLineCode, a PaidAmount value, then
 * amountEntered), then saved or cancelled. The stored state is read back from FrMiscPdHd,
 * FrMiscPdDt, UserLog and the GL tables through db().scalar and db().run. Refusals arrive as
 * PaymentRefused, whose refusal() carries a message and a field, while database failures arrive as
 * data::DbError. Numbers depending on the current year or month are computed at run time, so the
 * expectations hold in any year.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "Dm.h"
#include "DmConfig.h"
#include "MiscPayDocument.h"
#include "TestEnvironment.h"
#include "Utility.h"

#include <QtTest>

using namespace miscpay;

// The foreign miscellaneous payment: numbering by sub type, line rules,
// totals, and the save and cancel transactions on the demo databases.
class TestMiscPayDocument : public QObject {
    Q_OBJECT

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    // All three flags are set, so setRights lifts every check; lockedPeriodAndRights passes
    // {false, true, false} as the modify right without the add right and {true, false, false} as
    // the add right alone.
    static PaymentRights allRights() { return {true, true, true}; }

    // A line of the type and code with that amount, as typed in the grid.
    static void addLine(MiscPayDocument &doc, const QString &type, const QString &code, double amount)
    {
        data::DataSet &dt = doc.QDt();
        // The last row is reused only while its PdDocType is still empty, so a blank line left
        // open is filled instead of a second blank being added; with no rows at all (row -1) or a
        // typed last row, a new row is appended.
        int row = dt.recordCount() - 1;
        if (row < 0 || !dt.value(row, "PdDocType").toString().isEmpty())
            row = dt.append();
        doc.setLineType(row, type);
        // QVERIFY inside this helper returns from the helper only: a refused code marks the test
        // failed, but the calling test goes on to its next step.
        QVERIFY(doc.setLineCode(row, code));
        dt.setValue(row, "PaidAmount", amount);
        // Called after the value is set, as the grid's cell edit does; setValue alone leaves the
        // sign as typed, which is how completenessAndBalanceMessages stores a positive withholding
        // amount on purpose.
        doc.amountEntered(row);
    }

    // A new payment of sub type EP dated today: freight 10,000 with 1.5 %
    // withheld would be 150; here W1 (1 %) 100 withheld, paid in cash 9,900.
    static void fillNew(MiscPayDocument &doc, const QString &subType = "EP")
    {
        // setRights comes before load, and load with an empty number and a sub type starts a new
        // payment of that type; the header and line values set next rely on demo rows such as
        // department 22 and the expense code FRT.
        doc.setRights(allRights());
        doc.load(QString(), subType);
        data::DataSet &hd = doc.QHd();
        hd.setValue("Department", 22);
        hd.setValue("Reference", "INV-7781");
        // Cash 9,900 equals 10,000 of freight plus the withholding line's -100, so the payment
        // balances without Discount or OverAmount.
        hd.setValue("CashAmount", 9900);
        hd.setValue("PrettyCash", 1);
        addLine(doc, "E", "FRT", 10000);
        addLine(doc, "T", "W1", 100); // typed positive: a deduction
    }

    // Reads one header column by document number; the column name is pasted into the SQL text
    // while the number is bound as :N, so column must be a real FrMiscPdHd column.
    static QVariant stored(const QString &number, const QString &column)
    {
        data::Params p;
        p.set("N", number);
        return db().scalar(QString("select %1 from FrMiscPdHd where PdNo = :N").arg(column), p);
    }
    // The argument is always set as :A, so a query that takes a value must name it :A; the single
    // result is read with toInt, so the SQL must return one integer such as a count or LastNo.
    static int count(const QString &sql, const QVariant &arg = {})
    {
        data::Params p;
        p.set("A", arg);
        return db().scalar(sql, p).toInt();
    }
    // Two-digit year used in document numbers: a year ending in 07 gives 7 from the modulo, and
    // rightJustified pads it back to 07.
    static QString thisYear2() { return QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0'); }

private slots:
    // The demo has sub types with series for the current year but none five years on, so the same
    // call with year + 5 returns an empty list.
    void subTypesOfferPlainAndMonthlySeries()
    {
        testsupport::TestEnvironment env;
        const int year = QDate::currentDate().year();
        QStringList codes;
        for (const SubType &s : MiscPayDocument().numbering().subTypes(year))
            codes << s.code;
        // EJ has only monthly series; MS numbers by hand.
        QCOMPARE(codes, QStringList({"EI", "EJ", "EP", "MS", "SR"}));
        QVERIFY(MiscPayDocument().numbering().subTypes(year + 5).isEmpty());
    }

    // Each row pairs a sub type and a date with the numbering code expected and whether the series
    // draws its numbers itself; only the monthly EJ puts the two-digit month into the code, 07 for
    // the July dates here, while MS is found but not automatic.
    void numberingCodes_data()
    {
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("autoRun");
        const int y = QDate::currentDate().year();
        QTest::newRow("plain") << "EP" << QDate(y, 7, 3) << "FRMISCPAID-EP" << true;
        QTest::newRow("monthly") << "EJ" << QDate(y, 7, 3) << "FRMISCPAID07-EJ" << true;
        QTest::newRow("typed numbers") << "MS" << QDate(y, 1, 3) << "FRMISCPAID-MS" << false;
    }
    void numberingCodes()
    {
        QFETCH(QString, subType);
        QFETCH(QDate, date);
        QFETCH(QString, code);
        QFETCH(bool, autoRun);
        testsupport::TestEnvironment env;
        // A default-constructed document is enough for the numbering lookup, with no load or
        // rights; found must be true even for MS, whose series exists but does not run by itself.
        const SubTypeNumbering::Series s = MiscPayDocument().numbering().series(subType, date);
        QCOMPARE(s.code, code);
        QVERIFY(s.found);
        QCOMPARE(s.autoRun, autoRun);
    }

    void saveStoresHeaderLinesLogAndVoucher()
    {
        // Menu 107 is the same number the window test names PaymentMenu.
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        fillNew(doc);
        // Row 1 is the W1 line typed as 100 in fillNew; amountEntered stored it as -100.
        QCOMPARE(doc.QDt().value(1, "PaidAmount").toDouble(), -100.0);
        QVERIFY(doc.isBalanced());
        QCOMPARE(doc.whtRate(), 1.0);
        // The first save in a fresh environment draws counter 1 of the EP series: MEP, the
        // two-digit year, a dash and 000001.
        const QString number = doc.save();
        QCOMPARE(number, "MEP" + thisYear2() + "-000001");
        QVERIFY(doc.savedWithWithholding());
        const int id = stored(number, "Id").toInt();
        QCOMPARE(doc.savedId(), id);
        // Total is the cash paid, 9,900, the same as the line sum 10,000 + (-100).
        QCOMPARE(stored(number, "Total").toDouble(), 9900.0);
        QCOMPARE(stored(number, "SubType").toString().trimmed(), QString("EP"));
        for (const char *flag : {"DelFlag", "Posted", "Printed", "Transfer"})
            QCOMPARE(stored(number, flag).toString(), QString("N"));
        // PdDate is stored at midnight; no time of day is kept with the payment.
        QCOMPARE(stored(number, "PdDate").toDateTime().time(), QTime(0, 0));

        // Columns are read by position: 0 RecNo, 1 PdDocType, 2 PdDocId, 3 PaidAmount, 4
        // Department, 5 DocAmount, 6 UseTax; lines come in RecNo order for the header Id.
        QSqlQuery lines = db().run(
            QString("select RecNo, PdDocType, PdDocId, PaidAmount, Department, DocAmount, UseTax from FrMiscPdDt "
                    "where FrMiscPdHd = %1 order by RecNo")
                .arg(id));
        QVERIFY(lines.next());
        QCOMPARE(lines.value(0).toInt(), 1);
        QCOMPARE(lines.value(1).toString(), QString("E"));
        // PdDocId holds the id of the code, here 1 for FRT in the demo data, not the code text.
        QCOMPARE(lines.value(2).toInt(), 1);
        QCOMPARE(lines.value(3).toDouble(), 10000.0);
        QCOMPARE(lines.value(4).toInt(), 22); // the header's department
        // No purchase-tax details were entered on the freight line, and it is stored with UseTax
        // N.
        QCOMPARE(lines.value(6).toString(), QString("N"));
        QVERIFY(lines.next());
        QCOMPARE(lines.value(0).toInt(), 2);
        QCOMPARE(lines.value(3).toDouble(), -100.0);
        QVERIFY(!lines.next());

        // A new payment is logged with FunctionListId 1, DocumentId 0 and the number in Remark; a
        // modify is logged with 2 and the header Id, and a cancel with 3, as checked further down
        // and in staleCopyNeverRevivesOrUnposts.
        QCOMPARE(
            count("select count(*) from UserLog where FunctionListId = 1 and DocumentId = 0 and Remark = :A", number),
            1);
        // The voucher: expense 10,000 debit; withholding 100 and cash 9,900 credit.
        QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :A", id), 1);
        // The debit sum matches the voucher by both GLFromDocId and GLFromDocNo, the credit sum by
        // the Id alone; both must come to 10,000 for the voucher to balance.
        QCOMPARE(db().scalar(QString("select sum(Debit) from GLDt where GLHd in (select Id from GLHd where "
                                     "GLFromDocId = %1 and GLFromDocNo = '%2')")
                                 .arg(id)
                                 .arg(number))
                     .toDouble(),
                 10000.0);
        QCOMPARE(db().scalar(QString("select sum(Credit) from GLDt where GLHd in (select Id from GLHd where "
                                     "GLFromDocId = %1)")
                                 .arg(id))
                     .toDouble(),
                 10000.0);

        // Loaded again it holds what was saved; a change is logged as a modify.
        doc.load(number);
        QVERIFY(!doc.isNew());
        QCOMPARE(doc.QDt().recordCount(), 2);
        QCOMPARE(doc.QDt().value(0, "DocNo").toString(), QString("FRT"));
        QCOMPARE(doc.QDt().value(1, "TaxRate").toDouble(), 1.0);
        QCOMPARE(doc.QDt().value(0, "DepartCode").toString(), QString("IMP"));
        doc.QHd().setValue("Remark", "แก้ไข");
        // Saving a loaded payment keeps its number, rewrites the same two lines rather than adding
        // more, and logs FunctionListId 2 with the header Id.
        QCOMPARE(doc.save(), number);
        QCOMPARE(stored(number, "Remark").toString(), QString("แก้ไข"));
        QCOMPARE(count("select count(*) from UserLog where FunctionListId = 2 and DocumentId = :A", id), 1);
        QCOMPARE(count("select count(*) from FrMiscPdDt where FrMiscPdHd = :A", id), 2);
    }

    // Saved and then changed without loading it again (the window stays on
    // the payment): each later save modifies the same header and lines, a
    // removed line is deleted, and the voucher is replaced. Two lines of one
    // code each keep their own amount.
    void saveAgainWithoutReloadModifiesTheSamePayment()
    {
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        fillNew(doc);
        // A third line repeats FRT; the cash goes up by its 500 to 10,400 so that 10,000 - 100 +
        // 500 still balances.
        addLine(doc, "E", "FRT", 500);
        doc.QHd().setValue("CashAmount", 10400);
        const QString number = doc.save();
        const int id = stored(number, "Id").toInt();
        // After the first save the header and line rows in memory carry the new Ids and the header
        // link, and the next saves update these same rows.
        QCOMPARE(doc.QHd().value("Id").toInt(), id);
        QCOMPARE(doc.QDt().value(2, "FrMiscPdHd").toInt(), id);
        QVERIFY(doc.QDt().value(2, "Id").toInt() > 0);

        // Deleting row 1 moves the 500 FRT line up to row 1; it becomes 700, so the cash is 10,000
        // + 700 = 10,700, and it is stored as RecNo 2 after the lines are numbered again.
        doc.deleteLine(1); // the withholding line
        doc.QDt().setValue(1, "PaidAmount", 700);
        doc.amountEntered(1);
        doc.QHd().setValue("CashAmount", 10700);
        doc.QHd().setValue("Remark", "second");
        QCOMPARE(doc.save(), number);
        QCOMPARE(count("select count(*) from FrMiscPdHd where PdNo = :A", number), 1);
        QCOMPARE(count("select count(*) from FrMiscPdDt where FrMiscPdHd = :A", id), 2);
        QCOMPARE(count("select count(*) from FrMiscPdDt where FrMiscPdHd = :A and RecNo = 2 and PaidAmount = 700", id),
                 1);
        QCOMPARE(stored(number, "Remark").toString(), QString("second"));
        // The old voucher is gone and one new voucher debits 10,700, the new total.
        QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :A", id), 1);
        QCOMPARE(db().scalar(QString("select sum(Debit) from GLDt where GLHd in (select Id from GLHd where "
                                     "GLFromDocId = %1)")
                                 .arg(id))
                     .toDouble(),
                 10700.0);

        doc.QHd().setValue("Remark", "third");
        QCOMPARE(doc.save(), number);
        QCOMPARE(stored(number, "Remark").toString(), QString("third"));
        // The table holds one header in all: three saves never inserted a second payment.
        QCOMPARE(count("select count(*) from FrMiscPdHd"), 1);
    }

    void monthlyAndTypedNumbers()
    {
        testsupport::TestEnvironment env(1, 107);
        const QDate today = QDate::currentDate();
        MiscPayDocument doc;
        fillNew(doc, "EJ");
        const QString number = doc.save();
        // The EJ series gives EJ, the two-digit year, the two-digit month, a dash and a five-digit
        // counter: year digits 25 and month 7 give EJ2507-00001.
        QCOMPARE(number, QString("EJ%1%2-00001").arg(thisYear2()).arg(today.month(), 2, 10, QChar('0')));

        // A sub type numbered by hand stores the typed number, trimmed and in upper case.
        doc.setRights(allRights());
        // load with a number not yet stored and a sub type starts a new payment under that number,
        // keeping MS as its sub type.
        doc.load("  mms-manual-1 ", "MS");
        QCOMPARE(doc.QHd().value("SubType").toString(), QString("MS"));
        doc.QHd().setValue("CashAmount", 50);
        addLine(doc, "E", "CUS", 50);
        QCOMPARE(doc.save(), QString("MMS-MANUAL-1"));
        QCOMPARE(stored("MMS-MANUAL-1", "SubType").toString().trimmed(), QString("MS"));

        // Blank numbers are refused before anything is written.
        doc.load("", "MS");
        // The payment balances, 50 against 50, so the refusal can only come from the missing
        // number.
        doc.QHd().setValue("CashAmount", 50);
        addLine(doc, "E", "CUS", 50);
        try {
            doc.save();
            QFAIL("saved without a number");
        } catch (const PaymentRefused &e) {
            QCOMPARE(e.refusal().message, QString("ท่านยังไม่ได้ป้อนหมายเลขเอกสาร"));
        }
        // The same number with blanks around it finds the stored payment.
        doc.load(" mms-manual-1");
        // isNew is false, so the stored row was found instead of a new payment being started under
        // the typed text.
        QVERIFY(!doc.isNew());
    }

    void manualSwitchUsesTypedNumber()
    {
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        // ManualNumbering is set before load, so even the automatic EP series takes the typed
        // number.
        doc.ManualNumbering = true;
        doc.setRights(allRights());
        doc.load("x-1", "EP");
        doc.QHd().setValue("CashAmount", 10);
        addLine(doc, "E", "CUS", 10);
        QCOMPARE(doc.save(), QString("X-1"));
        // The EP counter for this year is not advanced: LastNo stays 0 or no row exists, and count
        // reads both as 0.
        QCOMPARE(count("select LastNo from DocumentNo where Code = 'FRMISCPAID-EP' and DocYear = :A",
                       QDate::currentDate().year()),
                 0);
    }

    void completenessAndBalanceMessages()
    {
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        // Runs save and returns the refusal message, or "saved" when save returns without
        // throwing; a DbError is not caught here and fails the test.
        auto refusal = [&doc]() -> QString {
            try {
                doc.save();
            } catch (const PaymentRefused &e) {
                return e.refusal().message;
            }
            return "saved";
        };
        // A line with a code but no amount disappears; with no line left the save is refused.
        doc.setRights(allRights());
        doc.load("", "EP");
        // An FRT line with 0 paid is dropped at save, leaving no lines, so the refusal is for an
        // empty payment and the row count falls to 0.
        addLine(doc, "E", "FRT", 0);
        QCOMPARE(refusal(), QString("ไม่ได้บันทึกเอกสารจ่ายชำระ"));
        QCOMPARE(doc.QDt().recordCount(), 0);

        // Unbalanced and incomplete together: only the balance message.
        doc.load("", "EP");
        doc.QHd().setValue("CashAmount", 100);
        addLine(doc, "E", "FRT", 50);
        const int row = doc.QDt().append();
        doc.setLineType(row, "E");
        doc.QDt().setValue(row, "PaidAmount", 20);
        QCOMPARE(refusal(), QString("จำนวนเงินจ่ายไม่เท่ากับเอกสารจ่าย"));
        // With cash 70 the totals agree, so the refusal now names the missing code: the balance is
        // checked before completeness.
        doc.QHd().setValue("CashAmount", 70);
        QCOMPARE(refusal(), QString("ป้อนรหัส / เลขที่เอกสารไม่ครบถ้วน"));

        // A bank amount without a bank is refused even when balanced; cash without a fund is accepted.
        doc.load("", "EP");
        // A bank amount needs CompanyBank; once the demo bank 1 is set, the same document saves.
        doc.QHd().setValue("BankAmount", 100);
        addLine(doc, "E", "FRT", 100);
        QCOMPARE(refusal(), QString("ยังไม่ได้ป้อนรหัสธนาคาร"));
        doc.QHd().setValue("CompanyBank", 1);
        QVERIFY(!doc.save().isEmpty());
        doc.load("", "EP");
        doc.QHd().setValue("CashAmount", 100);
        addLine(doc, "E", "FRT", 100);
        QVERIFY(!doc.save().isEmpty());

        // A withholding amount stored positive (bypassing the cell) is refused at save.
        doc.load("", "EP");
        doc.QHd().setValue("CashAmount", 110);
        addLine(doc, "E", "FRT", 100);
        addLine(doc, "T", "W1", 10);
        // Writing 10 straight into the data set undoes the -10 that amountEntered made; cash 110 =
        // 100 + 10 still balances, so only the sign rule refuses the save.
        doc.QDt().setValue(1, "PaidAmount", 10);
        QVERIFY(refusal().startsWith("ภาษีหัก ณ ที่จ่ายต้องป้อนเป็นจำนวนลบ"));

        // A code that no longer exists (blocked meanwhile) is refused, whatever the line.
        doc.load("", "EP");
        doc.QHd().setValue("CashAmount", 100);
        addLine(doc, "E", "FRT", 100);
        // FRT is blocked after the line already took its id, so the save checks the code again and
        // refuses with a message starting with the code.
        db().execute("update Expense set Blocked = 'Y' where Code = 'FRT'");
        QVERIFY(refusal().startsWith("ไม่พบรหัส FRT"));
    }

    void discountAndExcessBalance_data()
    {
        // cash and lines are the two sides; Discount covers lines above cash and OverAmount cash
        // above lines. In "discount 0.50", 100.50 - 0.50 = 100.00 balances; in "discount the wrong
        // way" cash already exceeds the lines and a discount widens the gap; "satang apart"
        // differs by 0.01 with nothing to cover it.
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("lines");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("over");
        QTest::addColumn<bool>("balanced");
        QTest::newRow("discount 0.50") << 100.00 << 100.50 << 0.50 << 0.0 << true;
        QTest::newRow("excess 0.50") << 100.50 << 100.00 << 0.0 << 0.50 << true;
        QTest::newRow("negative discount made positive") << 100.00 << 100.50 << -0.50 << 0.0 << true;
        QTest::newRow("discount the wrong way") << 100.50 << 100.00 << 0.50 << 0.0 << false;
        QTest::newRow("satang apart") << 100.00 << 100.01 << 0.0 << 0.0 << false;
        // 0.1 + 0.2 is not exactly 0.3 as doubles, so this row shows that the balance comparison
        // tolerates that error; its lines column is not used, two lines are typed instead.
        QTest::newRow("sums of thirds") << 0.30 << 0.30 << 0.0 << 0.0 << true;
    }
    void discountAndExcessBalance()
    {
        QFETCH(double, cash);
        QFETCH(double, lines);
        QFETCH(double, discount);
        QFETCH(double, over);
        QFETCH(bool, balanced);
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        doc.setRights(allRights());
        doc.load("", "EP");
        doc.QHd().setValue("CashAmount", cash);
        doc.QHd().setValue("Discount", discount);
        doc.QHd().setValue("OverAmount", over);
        // The data tag picks the two-line case.
        if (QString(QTest::currentDataTag()) == "sums of thirds") {
            addLine(doc, "E", "FRT", 0.1);
            addLine(doc, "E", "CUS", 0.2);
        } else {
            addLine(doc, "E", "FRT", lines);
        }
        QCOMPARE(doc.isBalanced(), balanced);
        if (balanced) {
            const QString number = doc.save();
            // A negative discount is stored as its absolute value: -0.50 is kept as 0.50; the
            // excess is stored as typed.
            QCOMPARE(stored(number, "Discount").toDouble(), std::fabs(discount));
            QCOMPARE(stored(number, "OverAmount").toDouble(), over);
        }
    }

    void purchaseTaxUsesTheLineCodeRounded_data()
    {
        // Tax code 1 is a 7 % code and code 2 a 0 % code in the demo; tax is rounded half up to
        // two places: 1,234.56 × 0.07 = 86.4192 gives 86.42, and 0.5 × 0.07 = 0.035 gives 0.04.
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("taxCode");
        QTest::addColumn<double>("tax");
        QTest::newRow("7 % of 1,234.56") << 1234.56 << 1 << 86.42;
        QTest::newRow("7 % of 1,000") << 1000.0 << 1 << 70.0;
        QTest::newRow("half a satang up") << 0.5 << 1 << 0.04; // 0.035
        QTest::newRow("0 %") << 1000.0 << 2 << 0.0;
    }
    void purchaseTaxUsesTheLineCodeRounded()
    {
        QFETCH(double, amount);
        QFETCH(int, taxCode);
        QFETCH(double, tax);
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        doc.setRights(allRights());
        doc.load("", "EP");
        addLine(doc, "E", "FRT", amount);
        // The shared tax list stands on another row than the line's code.
        app::TDM::instance().QTax().setCurrentRow(app::TDM::instance().QTax().recordCount() - 1);
        doc.QDt().setValue(0, "Amount", amount);
        doc.QDt().setValue(0, "TaxCode", taxCode);
        doc.computePurchaseTax(0);
        QCOMPARE(doc.QDt().value(0, "TaxAmount").toDouble(), tax);
        // purchaseTotal is compared with the same amount + tax rounded half up to two places by
        // app::RoundHalfUp.
        QCOMPARE(doc.purchaseTotal(0), app::RoundHalfUp(15, 2, amount + tax));
        // Without a tax code nothing is computed.
        doc.QDt().setValue(0, "TaxCode", QVariant());
        doc.QDt().setValue(0, "TaxAmount", 5);
        doc.computePurchaseTax(0);
        // With TaxCode null, the 5 put into TaxAmount by hand is left as it was.
        QCOMPARE(doc.QDt().value(0, "TaxAmount").toDouble(), 5.0);
    }

    void lineRules()
    {
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        doc.setRights(allRights());
        doc.load("", "EP");
        data::DataSet &dt = doc.QDt();
        addLine(doc, "E", "FRT", 500);
        // The same code keeps the amount; another resets it.
        QVERIFY(doc.setLineCode(0, "frt"));
        QCOMPARE(dt.value(0, "PaidAmount").toDouble(), 500.0);
        QVERIFY(doc.setLineCode(0, "CUS"));
        QCOMPARE(dt.value(0, "PaidAmount").toDouble(), 0.0);
        // Blocked and unknown codes empty the line.
        QVERIFY(!doc.setLineCode(0, "OLD"));
        QVERIFY(dt.value(0, "PdDocId").isNull());
        QVERIFY(dt.value(0, "DocNo").isNull());
        // A type change empties code, amount and tax details.
        QVERIFY(doc.setLineCode(0, "FRT"));
        dt.setValue(0, "PaidAmount", 1070);
        dt.setValue(0, "TaxNo", "IV-1");
        dt.setValue(0, "TaxCode", 1);
        dt.setValue(0, "Amount", 1000);
        doc.setLineType(0, "T");
        for (const char *f : {"PdDocId", "DocNo", "PaidAmount", "TaxNo", "TaxCode", "Amount"})
            QVERIFY2(dt.value(0, f).isNull(), f);
        // A receipt withholding code is not a payment code.
        db().execute("update WithHoldingTax set RcPd = 'R' where Code = 'W2'");
        QVERIFY(!doc.setLineCode(0, "W2"));
        QVERIFY(doc.setLineCode(0, "W3"));
        QCOMPARE(dt.value(0, "TaxRate").toDouble(), 3.0);
        // Departments by code.
        QVERIFY(doc.setLineDepartment(0, "acc"));
        QCOMPARE(dt.value(0, "Department").toInt(), 21);
        QVERIFY(!doc.setLineDepartment(0, "XXX"));
        QVERIFY(dt.value(0, "Department").isNull());
        // The first withholding line gives the rate.
        addLine(doc, "T", "W5", 5);
        doc.recalc();
        QCOMPARE(doc.whtRate(), 3.0);
        QCOMPARE(dt.value(1, "PaidAmount").toDouble(), -5.0);
    }

    void failedPostingThenRetryWithAnotherDeskBetween()
    {
        testsupport::TestEnvironment env(1, 107);
        // The ledger set-up is missing: the posting fails and rolls back.
        db().execute("create table KeptPosting as select * from GLPostingAccount where DocCode = 'FRMISCPAID'");
        db().execute("delete from GLPostingAccount where DocCode = 'FRMISCPAID'");
        const int logs = count("select count(*) from UserLog");
        MiscPayDocument doc;
        fillNew(doc);
        doc.QHd().setValue("Remark", "desk one");
        // The save throws DbError, not PaymentRefused, and afterwards no transaction is open, no
        // header or line was written and UserLog has no new row.
        QVERIFY_THROWS_EXCEPTION(data::DbError, doc.save());
        QVERIFY(!db().inTransaction());
        QCOMPARE(count("select count(*) from FrMiscPdHd"), 0);
        QCOMPARE(count("select count(*) from FrMiscPdDt"), 0);
        QCOMPARE(count("select count(*) from UserLog"), logs);
        // Exactly what was entered is back: a new row, no number drawn, no Id.
        QVERIFY(doc.QHd().isNewRow());
        QVERIFY(doc.QHd().value("Id").isNull());
        QVERIFY(doc.QHd().value("PdNo").toString().isEmpty());
        QCOMPARE(doc.QHd().value("Remark").toString(), QString("desk one"));
        QCOMPARE(doc.QDt().recordCount(), 2);
        QVERIFY(doc.QDt().value(0, "FrMiscPdHd").isNull());
        QCOMPARE(doc.QDt().value(1, "PaidAmount").toDouble(), -100.0);

        // Another desk saves a payment meanwhile, drawing the first number.
        db().execute("insert into GLPostingAccount select * from KeptPosting");
        MiscPayDocument other;
        fillNew(other);
        other.QHd().setValue("Remark", "desk two");
        const QString otherNumber = other.save();

        // The retry inserts a payment of its own.
        const QString number = doc.save();
        QVERIFY(number != otherNumber);
        QCOMPARE(stored(otherNumber, "Remark").toString(), QString("desk two"));
        QCOMPARE(stored(number, "Remark").toString(), QString("desk one"));
        QCOMPARE(count("select count(*) from FrMiscPdHd"), 2);
        QCOMPARE(count("select count(*) from FrMiscPdDt where FrMiscPdHd = :A", stored(otherNumber, "Id")), 2);
        QCOMPARE(count("select count(*) from FrMiscPdDt where FrMiscPdHd = :A", stored(number, "Id")), 2);
    }

    void staleCopyNeverRevivesOrUnposts()
    {
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument first;
        fillNew(first);
        const QString number = first.save();

        MiscPayDocument deskA, deskB;
        deskA.setRights(allRights());
        deskB.setRights(allRights());
        deskA.load(number);
        deskB.load(number);
        // Both desks hold the same loaded copy; deskA cancels: DelFlag becomes Y, the voucher is
        // deleted and the cancel is logged with FunctionListId 3.
        deskA.cancel();
        QCOMPARE(stored(number, "DelFlag").toString(), QString("Y"));
        QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :A", stored(number, "Id")), 0);
        QCOMPARE(
            count("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :A", stored(number, "Id")),
            1);

        deskB.QHd().setValue("Remark", "stale");
        // deskB still holds the payment as it was before the cancel; its save is refused, leaving
        // DelFlag, Remark and the absent voucher as deskA left them.
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, deskB.save());
        QCOMPARE(stored(number, "DelFlag").toString(), QString("Y"));
        QVERIFY(stored(number, "Remark").toString() != "stale");
        QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :A", stored(number, "Id")), 0);
        // Loaded again, the cancelled payment cannot be saved or cancelled.
        deskB.load(number);
        QVERIFY(deskB.isCancelled());
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, deskB.save());
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, deskB.cancel());

        // Posted by the accounts after a desk read it: the stale save is refused.
        MiscPayDocument second;
        fillNew(second);
        const QString posted = second.save();
        deskA.load(posted);
        // Posted is set straight in the table after deskA loaded, so only a check at save time
        // against the stored row can see it.
        db().execute(QString("update FrMiscPdHd set Posted = 'Y' where PdNo = '%1'").arg(posted));
        deskA.QHd().setValue("Remark", "stale");
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, deskA.save());
        QCOMPARE(stored(posted, "Posted").toString(), QString("Y"));
    }

    void lockedPeriodAndRights()
    {
        testsupport::TestEnvironment env(1, 107);
        MiscPayDocument doc;
        fillNew(doc);
        // Last December is locked in the demo.
        doc.QHd().setValue("PdDate", QDateTime(QDate(QDate::currentDate().year() - 1, 12, 15), QTime(0, 0)));
        try {
            doc.save();
            QFAIL("saved into a locked period");
        } catch (const PaymentRefused &e) {
            QCOMPARE(e.refusal().field, QString("PdDate"));
        }
        // A period locked by another desk after the payment was loaded.
        doc.QHd().setValue("PdDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
        const int month = QDate::currentDate().month();
        // The lock column is chosen by month number, Lock1 to Lock12, for this year's row; the
        // period is locked after the document was filled, so the save checks the lock again when
        // it runs.
        db().execute(QString("update AccountPeriod set Lock%1 = 'Y' where AccountYear = %2")
                         .arg(month)
                         .arg(QDate::currentDate().year()));
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, doc.save());
        QCOMPARE(count("select count(*) from FrMiscPdHd"), 0);
        // The unlock has no year condition and clears this month's lock in every AccountYear row.
        db().execute(QString("update AccountPeriod set Lock%1 = 'N'").arg(month));

        // The modify right alone does not add a payment.
        doc.setRights({false, true, false});
        try {
            doc.save();
            QFAIL("added without the add right");
        } catch (const PaymentRefused &e) {
            QCOMPARE(e.refusal().message, QString("ท่านไม่มีสิทธิ์เพิ่มเอกสาร"));
        }
        // With the add right alone the new payment saves; loaded back, neither save nor cancel is
        // allowed.
        doc.setRights({true, false, false});
        const QString number = doc.save();
        doc.load(number);
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, doc.save());
        QVERIFY_THROWS_EXCEPTION(PaymentRefused, doc.cancel());
    }

    void noLedgerWithoutAutoGenGL()
    {
        testsupport::TestEnvironment env(1, 107);
        // AutoGenGL is turned off and QConfig reopened, so the document reads the new setting
        // before it saves.
        db().execute("update Config set AutoGenGL = 'N'");
        app::TDM::instance().QConfig().reopen();
        MiscPayDocument doc;
        fillNew(doc);
        doc.save();
        // Every voucher in GLHd then has a source document id and none carries an MEP number, so
        // this save posted nothing.
        QCOMPARE(count("select count(*) from GLHd"), count("select count(*) from GLHd where GLFromDocId <> 0"));
        QCOMPARE(count("select count(*) from GLHd where GLFromDocNo like 'MEP%'"), 0);
    }
};

// Builds the test application and runs the private slots, each data-driven one once per row; the
// moc include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestMiscPayDocument)
#include "test_miscpay_document.moc"
