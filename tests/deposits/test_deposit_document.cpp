/*
 * Tests for saving and cancelling deposit documents of the four kinds (R, BR, P and BP) against
 * the demo company database. Each test opens a TestEnvironment, builds a DepositDocument with
 * fillNew, calls save or cancel, and then reads the stored row, the UserLog entries and the GL
 * vouchers back through db(). footprint() counts everything a save can write, so tests can show
 * that a refused or failed save left the database as it was. A second connection from otherDesk()
 * changes rows behind a loaded document, which checks that stale saves are refused.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DemoDatabases.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "TestEnvironment.h"
#include "ValidationError.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace deposits;

// The deposit save and cancel transactions on the demo databases, for the
// four kinds: what the books must hold after a save, whatever the user typed
// and whatever another desk did meanwhile.
class TestDepositDocument : public QObject {
    Q_OBJECT

    static DepositKind kindOf(const QString &docKind)
    {
        // The boolean result of forDocKind is dropped here. Every caller passes one of the four
        // codes that unknownKindIsRefused shows are accepted.
        DepositKind k;
        DepositKind::forDocKind(docKind, &k);
        return k;
    }

    static void addKinds()
    {
        // One docKind column with one row per kind, for tests that run once per kind and need no
        // other data.
        QTest::addColumn<QString>("docKind");
        for (const char *k : {"R", "BR", "P", "BP"})
            QTest::newRow(k) << k;
    }

    // A new document of the kind with the usual values filled in.
    static void fillNew(DepositDocument &doc)
    {
        // An empty number starts a new document, and edit() puts it in edit mode before any value
        // is set. The party goes into the kind's own column, which is FrCustomer or FrVendor.
        doc.load(QString());
        doc.edit();
        data::DataSet &q = doc.QPRE();
        q.setValue("PreDate", QDateTime(QDate::currentDate(), QTime(15, 45)));
        q.setValue(doc.kind().partyColumn, 1);
        q.setValue("Currency", 1);
        q.setValue("PreAmount", 100);
        q.setValue("PreExchange", 35.1234567);
        q.setValue("CompanyBank", 1);
        if (doc.kind().received)
            q.setValue("TaxCode", 1);
        // The baht amount is computed before the charge is set: 100 x 35.1234567 = 3512.34567,
        // shown as 3512.35. For received kinds the bank total then becomes 3512.35 - 12.35 = 3500.
        doc.computeBahtAmount();
        q.setValue("PreCharge", 12.35);
        if (doc.kind().received)
            doc.computeBankTotal();
    }

    // Every query in these tests goes through the document's own company connection, so it can see
    // the rows that save writes.
    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    static QVariant stored(const DepositDocument &doc, const QString &number, const QString &column)
    {
        // Reads one column of the stored row with this number, from the deposit table of the
        // document's kind.
        data::Params p;
        p.set("N", number);
        return db().scalar(QString("select %1 from %2 where PreNo = :N").arg(column, doc.kind().table), p);
    }

    // Debits and credits of the document's vouchers, in baht.
    static QPair<double, double> voucherTotals(int id, const QString &number)
    {
        // The sums are rounded to two places in SQL so that QCOMPARE of doubles matches figures in
        // baht and satang. coalesce turns a document with no voucher into 0/0. The number is
        // trimmed before matching GLFromDocNo.
        data::Params p;
        p.set("Id", id);
        p.set("No", number.trimmed());
        QSqlQuery q = db().run("select round(coalesce(sum(Debit), 0), 2), round(coalesce(sum(Credit), 0), 2) "
                               "from GLDt where GLHd in (select Id from GLHd where GLFromDocId = :Id "
                               "and GLFromDocNo = :No)",
                               p);
        q.next();
        return {q.value(0).toDouble(), q.value(1).toDouble()};
    }

    static int voucherCount(int id, const QString &number)
    {
        data::Params p;
        p.set("Id", id);
        p.set("No", number.trimmed());
        return db().scalar("select count(*) from GLHd where GLFromDocId = :Id and GLFromDocNo = :No", p).toInt();
    }

    // Everything a save writes, to show that a refused save wrote nothing.
    static QString footprint()
    {
        // The counts of both deposit tables, UserLog and GLHd, plus the sum of LastNo, are joined
        // with '/'. A change to any of them, including a document number drawn and not given back,
        // changes the string.
        return db()
            .scalar("select (select count(*) from FrPreRcpt) || '/' || (select count(*) from FrPrePaid) || '/' || "
                    "(select count(*) from UserLog) || '/' || (select count(*) from GLHd) || '/' || "
                    "(select sum(LastNo) from DocumentNo)")
            .toString();
    }

    // A second desk on the same company file.
    static std::unique_ptr<data::Connection> otherDesk()
    {
        // A separate connection named DESK-B opened on the same database, so its writes come from
        // outside the document under test.
        return std::make_unique<data::Connection>(
            "DESK-B", app::TDMConfig::instance().settingsFor(app::TDMConfig::instance().DatabaseName));
    }

    static QVariant hostile(const QString &name)
    {
        // Turns a test row's text into the value to type. Infinities and NaN cannot be written as
        // plain numbers, so they are built here.
        if (name == "inf")
            return std::numeric_limits<double>::infinity();
        if (name == "-inf")
            return -std::numeric_limits<double>::infinity();
        if (name == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        // Returned as text, not as a double, so the document has to cope with a string far too
        // long for any number.
        if (name == "400 digits")
            return QString(400, QChar('9'));
        // Every other value is parsed, so "-0" gives a negative zero and "1e308" gives a finite
        // but huge double.
        return name.toDouble();
    }

private slots:
    void unknownKindIsRefused()
    {
        DepositKind k;
        // Only the four exact upper-case codes are valid. A partial code, an empty code and a
        // lower-case code are all refused.
        QVERIFY(!DepositKind::forDocKind("B", &k));
        QVERIFY(!DepositKind::forDocKind("", &k));
        QVERIFY(!DepositKind::forDocKind("r", &k));
    }

    void amountRulesOnScreen()
    {
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf("R"));
        fillNew(doc);
        // 100 at 35.1234567 gives 3512.35, and the bank total is 3512.35 less the 12.35 charge.
        QCOMPARE(doc.QPRE().value("PreBahtAmount").toDouble(), 3512.35);
        QCOMPARE(doc.QPRE().value("PreBankTotal").toDouble(), 3500.0);
        // Without a rate the baht amount is the amount itself.
        doc.QPRE().setValue("PreExchange", QVariant());
        doc.computeBahtAmount();
        QCOMPARE(doc.QPRE().value("PreBahtAmount").toDouble(), 100.0);
        // A charge equal to the baht amount warns and leaves a bank total of 0.
        doc.QPRE().setValue("PreCharge", 100);
        // computeBankTotal returns false on this warning, yet it still writes 0 as the bank total.
        QVERIFY(!doc.computeBankTotal());
        QCOMPARE(doc.QPRE().value("PreBankTotal").toDouble(), 0.0);
    }

    // The figures the books keep come from the amount and rate stored, not
    // from whatever the screen showed when F10 was pressed.
    void derivedAmountsRecomputedAtSave_data()
    {
        // The edit column picks the branch of derivedAmountsRecomputedAtSave, and baht is the baht
        // amount expected in the stored row.
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<double>("baht");
        for (const char *k : {"R", "BR", "P", "BP"}) {
            // 200 x 35.1234567 = 7024.69134
            QTest::addRow("%s amount changed after the rate", k) << k << "amount after rate" << 7024.69;
            // Rate typed, never left: the baht amount was never computed.
            QTest::addRow("%s saved from the rate field", k) << k << "rate not left" << 4000.0;
            // Charge typed, never left: the bank total was never computed.
            QTest::addRow("%s saved from the charge field", k) << k << "charge not left" << 3512.35;
        }
    }
    void derivedAmountsRecomputedAtSave()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, edit);
        QFETCH(double, baht);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        data::DataSet &q = doc.QPRE();
        // Amount 200 is set after the rate, so the stored 3512.35 is stale, and save must give 200
        // x 35.1234567 = 7024.69.
        if (edit == "amount after rate") {
            q.setValue("PreAmount", 200);
        } else if (edit == "rate not left") {
            // Clearing the derived fields stands for a rate typed without leaving the field. Save
            // must compute 200 x 20 = 4000 by itself.
            q.setValue("PreBahtAmount", QVariant());
            if (doc.kind().received)
                q.setValue("PreBankTotal", QVariant());
            q.setValue("PreAmount", 200);
            q.setValue("PreExchange", 20);
        } else {
            // The bank total is cleared and the charge becomes 50. For R, save must give 3512.35 -
            // 50 = 3462.35.
            if (doc.kind().received)
                q.setValue("PreBankTotal", QVariant());
            q.setValue("PreCharge", 50);
        }
        const QString number = doc.save();
        const bool bf = doc.kind().broughtForward;
        // Brought-forward kinds store a charge of 0 whatever was typed, as saveStoresKindValues
        // also checks.
        const double charge = bf ? 0.0 : (edit == "charge not left" ? 50.0 : 12.35);
        QCOMPARE(stored(doc, number, "PreBahtAmount").toDouble(), baht);
        // The bank total is the baht amount less the charge, and 0 for BR.
        if (doc.kind().received)
            QCOMPARE(stored(doc, number, "PreBankTotal").toDouble(), bf ? 0.0 : baht - charge);
        // The voucher carries the same figures and balances.
        const int id = doc.documentId(number);
        const auto [debit, credit] = voucherTotals(id, number);
        QCOMPARE(debit, credit);
        // For P the voucher's debit side also carries the charge, for example 3512.35 + 12.35 =
        // 3524.70. For R, BR and BP it carries the baht amount alone.
        QCOMPARE(debit, doc.kind().received || bf ? baht : baht + charge);
    }

    void saveStoresKindValues_data() { addKinds(); }
    void saveStoresKindValues()
    {
        QFETCH(QString, docKind);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        const QString number = doc.save();
        QVERIFY(!number.trimmed().isEmpty());
        // After a save the data set holds no pending edits.
        QVERIFY(!doc.QPRE().updatesPending());

        const bool bf = doc.kind().broughtForward;
        // Brought-forward deposits are flagged Y and store -1 as the bank and 0 as the charge,
        // whatever fillNew typed.
        QCOMPARE(stored(doc, number, "BeginBalance").toString(), QString(bf ? "Y" : "N"));
        QCOMPARE(stored(doc, number, "CompanyBank").toInt(), bf ? -1 : 1);
        QCOMPARE(stored(doc, number, "PreCharge").toDouble(), bf ? 0.0 : 12.35);
        QCOMPARE(stored(doc, number, "PreBahtAmount").toDouble(), 3512.35);
        // The time part typed by fillNew (15:45) is dropped, and the date is stored at midnight.
        QCOMPARE(stored(doc, number, "PreDate").toDateTime().time(), QTime(0, 0));
        for (const char *flag : {"Delflag", "Clear", "Printed", "Transfer"})
            QCOMPARE(stored(doc, number, flag).toString(), QString("N"));
        if (doc.kind().received) {
            // BR stores -1 as the tax code and 0 as the bank total. R keeps the tax code and the
            // 3500 total.
            QCOMPARE(stored(doc, number, "TaxCode").toInt(), docKind == "BR" ? -1 : 1);
            QCOMPARE(stored(doc, number, "PreBankTotal").toDouble(), docKind == "BR" ? 0.0 : 3500.0);
        }

        const int id = doc.documentId(number);
        data::Params p;
        p.set("No", number);
        // An insert is logged as FunctionListId 1 with DocumentId 0, and the number sits in
        // Remark. Modify (2) and cancel (3) are logged against the real Id.
        QCOMPARE(
            db().scalar("select count(*) from UserLog where FunctionListId = 1 and DocumentId = 0 and Remark = :No", p)
                .toInt(),
            1);
        // AutoGenGL is "Y" in the demo: balanced vouchers tied to the document.
        QVERIFY(voucherCount(id, number) > 0);
        // Debits equal credits for the document's vouchers, both rounded to the satang.
        const auto [debit, credit] = voucherTotals(id, number);
        QCOMPARE(debit, credit);
    }

    // Amounts, rates and charges that are no figures of a deposit: refused
    // before the transaction with one message naming the field; nothing is
    // written, not even a drawn number.
    void hostileFiguresRefused_data()
    {
        // caption is the field's Thai caption, which the error message must start with.
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        // Each amount is non-finite, negative, zero, too long, or at or beyond 1e12.
        // "1000000000000" is the first whole number above the largest amount saved in
        // figuresAtTheLimitsSave.
        const QStringList amounts{"1e17", "1e20", "1e308", "inf",        "-inf",         "NaN",
                                  "-0",   "-100", "0",     "400 digits", "1000000000000"};
        for (const char *k : {"R", "BR", "P", "BP"}) {
            for (const QString &a : amounts)
                QTest::addRow("%s amount %s", k, qPrintable(a)) << k << "PreAmount" << a << "จำนวนเงิน";
            // 35.12345678 has eight decimal places, where the 35.1234567 that fillNew uses has
            // seven.
            for (const char *r : {"-35", "0", "1e20", "100000", "inf", "NaN", "35.12345678"})
                QTest::addRow("%s rate %s", k, r) << k << "PreExchange" << r << "อัตราแลกเปลี่ยน";
        }
        // 999,999,999,999 at 35: the baht amount leaves the limits.
        for (const char *k : {"R", "BR", "P", "BP"})
            QTest::addRow("%s baht amount beyond the limit", k) << k << "PreAmount"
                                                                << "999999999999"
                                                                << "คิดเป็นเงินบาท";
        // Charge rows cover only R and P, because brought-forward kinds store a charge of 0.
        for (const char *k : {"R", "P"})
            for (const char *c : {"-1", "1e20", "NaN", "inf"})
                QTest::addRow("%s charge %s", k, c) << k << "PreCharge" << c << "หักค่าธรรมเนียมธนาคาร";
        // A charge of 5000 is larger than the 3512.35 baht amount.
        QTest::newRow("R charge above the baht amount") << "R"
                                                        << "PreCharge"
                                                        << "5000"
                                                        << "หักค่าธรรมเนียมธนาคาร";
    }
    void hostileFiguresRefused()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        // The baht-limit rows run at rate 35, so 999999999999 x 35 is about 3.5e13. The amount
        // alone is within bounds.
        if (caption == "คิดเป็นเงินบาท")
            doc.QPRE().setValue("PreExchange", 35);
        doc.QPRE().setValue(field, hostile(value));
        // Taken after fillNew, so only what save writes can change the footprint.
        const QString before = footprint();
        try {
            doc.save();
            QFAIL("saved");
        } catch (const data::ValidationError &e) {
            // The baht-limit case is reported against PreAmount, the field typed. Every other case
            // names the field it set.
            QCOMPARE(e.field(), caption == "คิดเป็นเงินบาท" ? QString("PreAmount") : field);
            QVERIFY2(e.message().startsWith(caption), qPrintable(e.message()));
        }
        // Nothing is written, no transaction is left open, and the document is still a new row.
        QCOMPARE(footprint(), before);
        QVERIFY(!db().inTransaction());
        QVERIFY(doc.QPRE().isNewRow());
    }

    // The largest figures the limits allow are kept exactly, and the
    // voucher balances to the satang.
    void figuresAtTheLimitsSave_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("baht");
        for (const char *k : {"R", "BR", "P", "BP"}) {
            // 999999999999.99 is the largest amount kept exactly at rate 1.
            QTest::addRow("%s largest amount at rate 1", k) << k << 999999999999.99 << 1.0 << 999999999999.99;
            // 1 x 99999.9999999 rounds to two places as 100000.00.
            QTest::addRow("%s largest rate", k) << k << 1.0 << 99999.9999999 << 100000.0;
            // 1000000 x 0.0000001 = 0.1. The amount is large enough that the smallest rate still
            // gives a non-zero baht amount.
            QTest::addRow("%s smallest rate", k) << k << 1000000.0 << 0.0000001 << 0.1;
        }
    }
    void figuresAtTheLimitsSave()
    {
        QFETCH(QString, docKind);
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(double, baht);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        doc.QPRE().setValue("PreAmount", amount);
        doc.QPRE().setValue("PreExchange", rate);
        doc.QPRE().setValue("PreCharge", 0);
        const QString number = doc.save();
        // The charge is set to 0, so debit and credit each equal the baht amount.
        QCOMPARE(stored(doc, number, "PreBahtAmount").toDouble(), baht);
        const auto [debit, credit] = voucherTotals(doc.documentId(number), number);
        QCOMPARE(debit, baht);
        QCOMPARE(credit, baht);
    }

    // Codes that do not resolve (empty, shown in red, or an Id of no row)
    // are refused with the field's caption; brought-forward deposits have no bank.
    void codesMustResolve_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        for (const char *k : {"R", "BR", "P", "BP"}) {
            // Received kinds are the codes containing R. They use the customer column and caption,
            // and paying kinds use the vendor's.
            const bool received = QString(k).contains('R');
            const QString party = received ? "FrCustomer" : "FrVendor";
            const QString caption = received ? "ลูกค้า" : "เจ้าหนี้";
            QTest::addRow("%s no party", k) << k << party << QVariant() << "กรุณาป้อน" + caption;
            QTest::addRow("%s unknown party", k)
                << k << party << QVariant(999) << "ไม่พบ" + caption + "ที่ป้อน กรุณาเลือกใหม่";
            QTest::addRow("%s no currency", k) << k << "Currency" << QVariant() << "กรุณาป้อนสกุลเงิน";
            // Id 11 is assumed to exist in some other table but not among the currencies, so the
            // code does not resolve.
            QTest::addRow("%s a city is no currency", k)
                << k << "Currency" << QVariant(11) << "ไม่พบสกุลเงินที่ป้อน กรุณาเลือกใหม่";
            QTest::addRow("%s no date", k) << k << "PreDate" << QVariant() << "กรุณาป้อนวันที่";
        }
        // Bank rows cover only R and P. Brought-forward kinds accept no bank, as
        // broughtForwardNeedsNoBank shows.
        for (const char *k : {"R", "P"}) {
            QTest::addRow("%s no bank", k) << k << "CompanyBank" << QVariant() << "กรุณาป้อนธนาคาร";
            QTest::addRow("%s unknown bank", k) << k << "CompanyBank" << QVariant(77) << "ไม่พบธนาคารที่ป้อน กรุณาเลือกใหม่";
        }
    }
    void codesMustResolve()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        // Replaces one of the values fillNew set, so that exactly one rule fails.
        doc.QPRE().setValue(field, value);
        const QString before = footprint();
        try {
            doc.save();
            QFAIL("saved");
        } catch (const data::ValidationError &e) {
            // Both the field and the whole message must match exactly.
            QCOMPARE(e.field(), field);
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(footprint(), before);
    }

    void broughtForwardNeedsNoBank_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::newRow("BR") << "BR";
        QTest::newRow("BP") << "BP";
    }
    void broughtForwardNeedsNoBank()
    {
        QFETCH(QString, docKind);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        // Even with the bank cleared, a BR or BP save succeeds and stores -1.
        doc.QPRE().setValue("CompanyBank", QVariant());
        const QString number = doc.save();
        QCOMPARE(stored(doc, number, "CompanyBank").toInt(), -1);
    }

    void modifyResetsSettlementAndLogs()
    {
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf("R"));
        fillNew(doc);
        const QString number = doc.save();
        // Reloading by number gives an existing document, so the next save is a modify.
        doc.load(number);
        QVERIFY(!doc.isNew());
        doc.edit();
        doc.QPRE().setValue("Remark", "แก้ไข");
        doc.save();
        QCOMPARE(stored(doc, number, "Remark").toString(), QString("แก้ไข"));
        // A modify sets RcPtAmount back to 0.
        QCOMPARE(stored(doc, number, "RcPtAmount").toDouble(), 0.0);
        data::Params p;
        p.set("Id", doc.documentId(number));
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 2 and DocumentId = :Id", p).toInt(),
                 1);
    }

    // The same object saved twice: the second save modifies the row it
    // inserted (one row, the new figures, a modify log with the real Id).
    void secondSaveOfTheSameObjectModifies_data() { addKinds(); }
    void secondSaveOfTheSameObjectModifies()
    {
        QFETCH(QString, docKind);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        const QString number = doc.save();
        const int id = doc.documentId(number);
        // After the insert, the data set holds the Id of the new row, and the document is no
        // longer new.
        QCOMPARE(doc.QPRE().value("Id").toInt(), id);
        QVERIFY(!doc.isNew());

        doc.QPRE().setValue("PreAmount", 300);
        doc.QPRE().setValue("Remark", "second save");
        // The same object saves again under the same number, without drawing a new one.
        QCOMPARE(doc.save(), number);
        data::Params p;
        p.set("Id", id);
        p.set("No", number);
        QCOMPARE(db().scalar(QString("select count(*) from %1 where PreNo = :No").arg(doc.kind().table), p).toInt(), 1);
        QCOMPARE(stored(doc, number, "Remark").toString(), QString("second save"));
        // 300 x 35.1234567 = 10537.03701, rounded to 10537.04.
        QCOMPARE(stored(doc, number, "PreBahtAmount").toDouble(), 10537.04); // 300 x 35.1234567
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 2 and DocumentId = :Id", p).toInt(),
                 1);
        // The vouchers are rebuilt from the new figures. For P the 12.35 charge is added to the
        // debit side.
        QCOMPARE(voucherTotals(id, number).first,
                 doc.kind().received || doc.kind().broughtForward ? 10537.04 : 10537.04 + 12.35);
    }

    void failedSaveRollsBackAndKeepsEdits()
    {
        testsupport::TestEnvironment env;
        const QString before = footprint();
        DepositDocument doc(kindOf("R"));
        fillNew(doc);
        // Removing the charge posting account for received deposits makes voucher building fail
        // inside the transaction, with a DbError.
        db().execute("delete from GLPostingAccount where DocCode = 'FRPRERCPT' and Role = 'CHARGE'");
        doc.QPRE().setValue("Remark", "keep me");
        QVERIFY_THROWS_EXCEPTION(data::DbError, doc.save());
        QVERIFY(!db().inTransaction());
        QCOMPARE(footprint(), before);
        // Every edit is still there, the drawn number and the flags are not.
        QVERIFY(doc.QPRE().isNewRow());
        // The failed save keeps the user's edits and computed figures but rolls back the number it
        // drew and the flags it set.
        QCOMPARE(doc.QPRE().value("Remark").toString(), QString("keep me"));
        QCOMPARE(doc.QPRE().value("PreBahtAmount").toDouble(), 3512.35);
        QVERIFY(doc.QPRE().value("PreNo").toString().trimmed().isEmpty());
        QVERIFY(doc.QPRE().value("Delflag").isNull());

        // Mended, the same document saves.
        db().execute("insert into GLPostingAccount (DocCode, Role, AccountCode) "
                     "select 'FRPRERCPT', 'CHARGE', AccountCode from GLPostingAccount "
                     "where DocCode = 'FRPREPAID' and Role = 'CHARGE'");
        // Copying the paid-deposit charge account restores a posting account, and the same object
        // then saves with its edits.
        const QString number = doc.save();
        QCOMPARE(stored(doc, number, "Remark").toString(), QString("keep me"));
    }

    void noLedgerWithoutAutoGenGL()
    {
        testsupport::TestEnvironment env;
        // Reopening QConfig makes the application read the changed AutoGenGL flag.
        db().execute("update Config set AutoGenGL = 'N'");
        app::TDM::instance().QConfig().reopen();
        const int before = db().scalar("select count(*) from GLHd").toInt();
        DepositDocument doc(kindOf("P"));
        fillNew(doc);
        const QString number = doc.save();
        // With AutoGenGL set to N, the save adds no voucher header.
        QCOMPARE(db().scalar("select count(*) from GLHd").toInt(), before);
        // Cancel still marks the row as deleted even though there are no vouchers to remove.
        doc.cancel(number);
        QCOMPARE(stored(doc, number, "Delflag").toString(), QString("Y"));
    }

    // Cancelling is a soft delete that also takes the document's vouchers
    // out of the books, in the same transaction.
    void cancelRemovesVouchers_data() { addKinds(); }
    void cancelRemovesVouchers()
    {
        QFETCH(QString, docKind);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        fillNew(doc);
        const QString number = doc.save();
        const int id = doc.documentId(number);
        QVERIFY(voucherCount(id, number) > 0);
        // Counts the vouchers that belong to other documents, to show that cancel removes only
        // this document's vouchers.
        const int otherVouchers = db().scalar("select count(*) from GLHd").toInt() - voucherCount(id, number);
        doc.cancel(number);
        QCOMPARE(stored(doc, number, "Delflag").toString(), QString("Y"));
        QCOMPARE(voucherCount(id, number), 0);
        QCOMPARE(db().scalar("select count(*) from GLHd").toInt(), otherVouchers);
        data::Params p;
        p.set("Id", id);
        // The cancel is logged once as FunctionListId 3 against the document's Id.
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id", p).toInt(),
                 1);
    }

    // A deposit a live receipt or payment settles cannot be cancelled; once
    // that document is cancelled, it can.
    void settledDepositCannotBeCancelled_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("number");
        // Each number is a demo deposit of that kind. %1 becomes the current year's last two
        // digits.
        QTest::newRow("R") << "R"
                           << "PR%1-0000001";
        QTest::newRow("BR") << "BR"
                            << "PR%1-0000003";
        QTest::newRow("P") << "P"
                           << "PP%1-0000001";
        QTest::newRow("BP") << "BP"
                            << "PP%1-0000002";
    }
    void settledDepositCannotBeCancelled()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, number);
        testsupport::TestEnvironment env;
        // The year is zero-padded to two digits, matching how numberingSkipsNumbersTaken builds
        // its prefix.
        number = number.arg(QDate::currentDate().year() % 100, 2, 10, QChar('0'));
        DepositDocument doc(kindOf(docKind));
        const bool received = doc.kind().received;
        const int depositId = doc.documentId(number);
        // The demo deposit must exist for this year.
        QVERIFY(depositId > 0);
        const QString settling = received ? "RC-TEST-01" : "PD-TEST-01";
        data::Params p;
        p.set("No", settling);
        p.set("Doc", depositId);
        // A header plus one detail row that points at the deposit. Received deposits are settled
        // with doc type 'P' and paid deposits with 'D'.
        if (received) {
            db().execute("insert into FrRCHD (RcNo, RcDate, FrCustomer, RcAmount, Currency, RcExchange, "
                         "RcBahtAmount) values (:No, '2026-05-01 00:00:00', 1, 0, 1, 35, 0)",
                         p);
            // The detail row needs the header's identity value, read straight after the insert on
            // the same connection.
            p.set("Hd", db().scalar(db().dialect().lastIdentitySql()));
            db().execute("insert into FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, RcDocAmount) "
                         "values (1, :Hd, 'P', :Doc, -10)",
                         p);
        } else {
            db().execute("insert into FrPDHD (PDNo, PDDate, FrVendor, PDAmount, Currency, PDExchange, "
                         "PDBahtAmount) values (:No, '2026-05-01 00:00:00', 1, 0, 3, 0.24, 0)",
                         p);
            p.set("Hd", db().scalar(db().dialect().lastIdentitySql()));
            db().execute("insert into FrPDDT (RecNo, FrPDHD, PDDoctype, PDDocId, PDDocAmount) "
                         "values (1, :Hd, 'D', :Doc, -10)",
                         p);
        }
        // Taken after the settling document exists, so only the refused cancel could change it.
        const QString before = footprint();
        try {
            doc.cancel(number);
            QFAIL("cancelled a settled deposit");
        } catch (const data::ValidationError &e) {
            // The message names the settling document's number.
            QVERIFY2(e.message().contains(settling), qPrintable(e.message()));
        }
        QCOMPARE(stored(doc, number, "Delflag").toString(), QString("N"));
        QCOMPARE(footprint(), before);

        // Cancelling the settling header is enough to let the deposit be cancelled.
        db().execute(QString("update %1 set Delflag = 'Y' where %2 = :No")
                         .arg(received ? "FrRCHD" : "FrPDHD", received ? "RcNo" : "PDNo"),
                     p);
        doc.cancel(number);
        QCOMPARE(stored(doc, number, "Delflag").toString(), QString("Y"));
    }

    // Desk A loaded a deposit; desk B cancelled, changed or purged it. A's
    // save is refused with the Thai message, nothing is written (the
    // document stays cancelled), and A's edits are still on screen.
    void staleSaveIsRefused_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("meanwhile");
        for (const char *k : {"R", "BR", "P", "BP"})
            for (const char *what : {"cancelled", "changed", "purged"})
                QTest::addRow("%s %s", k, what) << k << what;
    }
    void staleSaveIsRefused()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, meanwhile);
        testsupport::TestEnvironment env;
        DepositDocument setup(kindOf(docKind));
        fillNew(setup);
        const QString number = setup.save();

        // Desk A holds a loaded copy with an unsaved edit before desk B acts.
        DepositDocument deskA(kindOf(docKind));
        deskA.load(number);
        deskA.edit();
        deskA.QPRE().setValue("Remark", "desk A");

        auto deskB = otherDesk();
        data::Params p;
        p.set("No", number);
        const QString table = deskA.kind().table;
        // Each branch leaves desk A's copy stale in a different way: the row is cancelled, changed
        // or gone.
        if (meanwhile == "cancelled")
            deskB->execute(QString("update %1 set Delflag = 'Y' where PreNo = :No").arg(table), p);
        else if (meanwhile == "changed")
            deskB->execute(QString("update %1 set PreAmount = 999 where PreNo = :No").arg(table), p);
        else
            deskB->execute(QString("delete from %1 where PreNo = :No").arg(table), p);

        const QString before = footprint();
        try {
            deskA.save();
            QFAIL("a stale save went through");
        } catch (const data::ConcurrencyError &e) {
            // A stale save fails with ConcurrencyError, not ValidationError, and carries its fixed
            // text.
            QCOMPARE(e.message(), data::ConcurrencyError::text());
        }
        QCOMPARE(footprint(), before);
        QVERIFY(!db().inTransaction());
        QCOMPARE(deskA.QPRE().value("Remark").toString(), QString("desk A"));
        // Desk B's change survives, so desk A's refused save wrote nothing over it.
        if (meanwhile == "cancelled")
            QCOMPARE(stored(deskA, number, "Delflag").toString(), QString("Y"));
        else if (meanwhile == "changed")
            QCOMPARE(stored(deskA, number, "PreAmount").toDouble(), 999.0);
        else
            QVERIFY(stored(deskA, number, "Id").isNull());
    }

    // A cancelled document loaded by the document logic is not revived.
    void cancelledDocumentIsNotSaved()
    {
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf("R"));
        fillNew(doc);
        const QString number = doc.save();
        // After cancel, load returns a document whose save is refused with a ValidationError, and
        // the row stays deleted.
        doc.cancel(number);
        doc.load(number);
        doc.edit();
        doc.QPRE().setValue("Remark", "revive");
        QVERIFY_THROWS_EXCEPTION(data::ValidationError, doc.save());
        QCOMPARE(stored(doc, number, "Delflag").toString(), QString("Y"));
    }

    // A number typed by hand (or imported) into the series is passed over,
    // not issued a second time.
    void numberingSkipsNumbersTaken_data() { addKinds(); }
    void numberingSkipsNumbersTaken()
    {
        QFETCH(QString, docKind);
        testsupport::TestEnvironment env;
        DepositDocument doc(kindOf(docKind));
        // Rebuilds the number format used by the series: PR or PP, the two-digit year, a dash, and
        // seven zero-padded digits.
        const QString yy = QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QChar('0'));
        const QString prefix = (doc.kind().received ? "PR" : "PP") + yy + "-";
        // The current LastNo for the kind's document code and the full year. Only the document
        // numbering advances it.
        const int last = db().scalar(QString("select LastNo from DocumentNo where Code = '%1' and DocYear = %2")
                                         .arg(doc.kind().docCode)
                                         .arg(QDate::currentDate().year()))
                             .toInt();
        const QString next = prefix + QString("%1").arg(last + 1, 7, 10, QChar('0'));
        const QString afterNext = prefix + QString("%1").arg(last + 2, 7, 10, QChar('0'));

        // Typed by hand: the series' next number is already in the table.
        DepositDocument manual(kindOf(docKind));
        // The manual row takes the series' next number without drawing it, so LastNo stays behind
        // the table.
        fillNew(manual);
        manual.QPRE().setValue("PreNo", next);
        data::DataSet &m = manual.QPRE();
        data::Params p;
        // Every field except Id is copied, so the database assigns the Id of the inserted row.
        for (const QString &f : m.fieldNames())
            if (f.compare("Id", Qt::CaseInsensitive) != 0)
                p.set(f, m.value(f));
        // The date, flags and settled amount are set to the values a real save stores, so the row
        // looks like one the document wrote.
        p.set("PreDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
        p.set("Delflag", "N");
        p.set("Clear", "N");
        p.set("Printed", "N");
        p.set("Transfer", "N");
        p.set("BeginBalance", doc.kind().broughtForward ? "Y" : "N");
        p.set(doc.kind().settledColumn, 0);
        // The insert uses the data set's own insert statement, bypassing save.
        db().execute(m.updateSql().insertSql, p);

        fillNew(doc);
        // The next number is already taken, so numbering skips it and issues last + 2.
        QCOMPARE(doc.save(), afterNext);
        fillNew(doc);
        // The next save continues from the number issued, with last + 3.
        QCOMPARE(doc.save(), prefix + QString("%1").arg(last + 3, 7, 10, QChar('0')));
    }
};

// Runs every private slot. Slots with a _data companion run once per data row.
QTEST_MAIN(TestDepositDocument)
#include "test_deposit_document.moc"
