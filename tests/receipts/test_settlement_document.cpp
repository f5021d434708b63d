/*
 * Drives SettlementDocument through receipt scenarios with QtTest, reading results back through
 * the company connection. Each test function opens its own TestEnvironment. Helpers build a USD
 * receipt header at rate 35 and add lines the way the window does: set the type and number, take
 * the document, then set the amount. A save is judged either by the ValidationError it throws
 * (field, message, refused line) or by the rows and settled figures it leaves in the database. One
 * test opens a second connection as another desk, which commits before the document under test
 * saves.
 */
#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "DmConfig.h"
#include "SettledFigures.h"
#include "SettlementDocument.h"
#include "TestEnvironment.h"
#include "Utility.h"
#include "ValidationError.h"

#include <QtTest>
#include <functional>

using namespace receipts;

// The receipt and payment documents without a screen: the balance rule,
// the lines a save keeps, and the settled documents' amounts as the
// database keeps them, also when another desk settles the same invoice.
class TestSettlementDocument : public QObject {
    Q_OBJECT

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    // Always binds :Id, so queries without that parameter, such as the count(*) checks, can pass
    // the default 0.
    static QVariant value(const QString &sql, int id = 0)
    {
        data::Params p;
        p.set("Id", id);
        return db().scalar(sql, p);
    }

    static int receiptId(const QString &number)
    {
        data::Params p;
        p.set("No", number);
        return db().scalar("select Id from FrRCHD where RcNo = :No", p).toInt();
    }

    // Both helpers call the same settledfigures function on a different table and amount column.
    // In these tests the resulting string pairs the settled sum with a flag: "400N" for a
    // part-settled invoice and "1000Y" once it is settled in full.
    static QString invoiceSettled(int id) { return settledfigures::settled("EXIVHD", "RcptAmount", id); }
    static QString depositSettled(int id) { return settledfigures::settled("FrPreRcpt", "RcPtAmount", id); }

    // The return of forDocKind is not checked; these tests only pass "R".
    static SettlementKind kindOf(const QString &docKind)
    {
        SettlementKind k;
        SettlementKind::forDocKind(docKind, &k);
        return k;
    }

    // A new receipt of customer 1 in USD at 35, ready for lines.
    static void newReceipt(SettlementDocument &doc, double amount)
    {
        // The numbering test shows this call refreshes TDM's AutoRunDocNo, so each new receipt
        // follows the current numbering setting.
        app::TDM::instance().GetDocumentLength("FRRC");
        doc.load(QString());
        doc.edit();
        data::DataSet &h = doc.QHD();
        h.setValue("RcDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
        h.setValue("FrCustomer", 1);
        // RcAmount is the money received. Callers choose it to balance against their lines, or
        // deliberately not to.
        h.setValue("RcAmount", amount);
        h.setValue("Currency", 1);
        h.setValue("RcExchange", 35.0);
        h.setValue("RcCharge", 0.0);
        h.setValue("CompanyBank", 1);
        h.setValue("Discount", 0.0);
        h.setValue("OverAmount", 0.0);
    }

    // A new line of the given type and number settling amount, as the window fills it.
    static void addLine(SettlementDocument &doc, const QString &type, const QString &number, double amount)
    {
        data::DataSet &d = doc.QDT();
        // A new document starts with one empty line; later lines are appended.
        const int row = d.recordCount() == 1 && d.value(0, doc.kind().lineType).isNull() ? 0 : d.append();
        d.setValue(row, doc.kind().lineType, type);
        d.setValue(row, "DocNo", number);
        // The take must succeed and fill the line's document id before the amount is written.
        // Whatever the take fills in, the line then settles exactly the amount given.
        QVERIFY2(doc.takeLineDocument(row, number) == SettlementDocument::LineTake::Taken, qPrintable(number));
        QVERIFY2(!d.value(row, doc.kind().lineDocId).isNull(), qPrintable(number + " not found"));
        d.setValue(row, doc.kind().lineSettled, amount);
    }

    // The year modulo 100 is padded to two digits and the number to seven, so invoice(1) ends in
    // "-0000001". These numbers match the documents the test environment provides.
    static QString year2() { return QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')); }
    static QString invoice(int n) { return QString("EX%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString deposit(int n) { return QString("PR%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }

    // Returns an empty string when the save succeeds, so a contains() check on the result fails if
    // the save was wrongly allowed.
    static QString refusal(SettlementDocument &doc)
    {
        try {
            doc.save();
        } catch (const data::ValidationError &e) {
            return e.message();
        }
        return QString();
    }

private slots:
    void theBalanceRule_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("over");
        QTest::addColumn<bool>("balanced");
        QTest::addColumn<double>("shown");
        // Invoice line 1000.00 and deposit line -300.00 throughout.
        QTest::newRow("700 = 1000 - 300") << 700.0 << 0.0 << 0.0 << true << 700.0;
        // The shown total rounds to 700.00, but 700.004 is not 700, so the comparison must not
        // round to cents.
        QTest::newRow("700.004 is not 700, though 700.00 is shown") << 700.004 << 0.0 << 0.0 << false << 700.0;
        QTest::newRow("discount lets the lines exceed the money") << 690.0 << 10.0 << 0.0 << true << 690.0;
        QTest::newRow("excess lets the money exceed the lines") << 705.5 << 0.0 << 5.5 << true << 705.5;
        QTest::newRow("699.99 is short") << 699.99 << 0.0 << 0.0 << false << 700.0;
    }
    void theBalanceRule()
    {
        QFETCH(double, amount);
        QFETCH(double, discount);
        QFETCH(double, over);
        QFETCH(bool, balanced);
        QFETCH(double, shown);
        // Each data row runs in its own environment, so rows do not see each other's documents.
        testsupport::TestEnvironment env(1, 105);
        SettlementDocument doc(kindOf("R"));
        newReceipt(doc, amount);
        addLine(doc, "I", invoice(1), 1000.0);
        addLine(doc, "P", deposit(1), -300.0);
        doc.QHD().setValue("Discount", discount);
        doc.QHD().setValue("OverAmount", over);
        QCOMPARE(doc.isBalanced(), balanced);
        QCOMPARE(doc.shownTotal(), shown);
    }

    // A receipt that may not be saved as it stands: one message naming the
    // field, before anything is written. Each case spoils one thing of a
    // receipt that saves (1000 on invoice 1, less deposit 1 of 300).
    void refusedBeforeTheTransaction()
    {
        // Each case holds a label, a change that spoils the valid receipt, the field the
        // ValidationError must name, and for line faults the row refusedLine must report.
        struct Case {
            const char *why;
            std::function<void(SettlementDocument &)> spoil;
            QString field;
            int line; // -1: a header field
        };
        const QList<Case> cases = {
            {"no customer", [](SettlementDocument &d) { d.QHD().setValue("FrCustomer", QVariant()); }, "FrCustomer",
             -1},
            {"no currency", [](SettlementDocument &d) { d.QHD().setValue("Currency", QVariant()); }, "Currency", -1},
            {"money but no rate", [](SettlementDocument &d) { d.QHD().setValue("RcExchange", QVariant()); },
             "RcExchange", -1},
            {"money but no bank", [](SettlementDocument &d) { d.QHD().setValue("CompanyBank", QVariant()); },
             "CompanyBank", -1},
            {"a negative charge", [](SettlementDocument &d) { d.QHD().setValue("RcCharge", -5.0); }, "RcCharge", -1},
            {"a charge above the baht amount", [](SettlementDocument &d) { d.QHD().setValue("RcCharge", 24501.0); },
             "RcCharge", -1},
            {"a negative discount",
             [](SettlementDocument &d) {
                 // The amount is raised by 10 so that 710 + (−10) = 700 still balances. Only the
                 // sign of the discount is at fault.
                 d.QHD().setValue("Discount", -10.0);
                 d.QHD().setValue("RcAmount", 710.0);
             },
             "Discount", -1},
            {"an amount beyond 12 digits",
             [](SettlementDocument &d) {
                 d.QHD().setValue("RcAmount", 1e13 - 300);
                 d.QDT().setValue(0, "RcDocAmount", 1e13);
             },
             "RcAmount", -1},
            {"not balanced", [](SettlementDocument &d) { d.QHD().setValue("RcAmount", 700.01); }, "RcAmount", -1},
            {"a line with a type and no document",
             [](SettlementDocument &d) {
                 d.clearLineDocument(1);
                 // With only the invoice line counted, an amount of 1000 keeps the balance, so the
                 // missing document is the only fault.
                 d.QHD().setValue("RcAmount", 1000.0);
             },
             "DocNo", 1},
            {"nothing settled on a line",
             [](SettlementDocument &d) {
                 d.QDT().setValue(1, "RcDocAmount", 0.0);
                 d.QHD().setValue("RcAmount", 1000.0);
             },
             "RcDocAmount", 1},
            {"a negative amount on an invoice",
             [](SettlementDocument &d) {
                 // The lines total −1300 here, matched by amount 0 less an excess of 1300. Only
                 // the invoice's sign is wrong.
                 d.QDT().setValue(0, "RcDocAmount", -1000.0);
                 d.QHD().setValue("RcAmount", 0.0);
                 d.QHD().setValue("OverAmount", 1300.0);
             },
             "RcDocAmount", 0},
            {"a positive amount on a deposit",
             [](SettlementDocument &d) {
                 // The lines now total 1000 + 300 = 1300, matched by the amount, so only the
                 // deposit's sign is wrong.
                 d.QDT().setValue(1, "RcDocAmount", 300.0);
                 d.QHD().setValue("RcAmount", 1300.0);
             },
             "RcDocAmount", 1},
        };
        // One environment serves all cases. The final zero-row check therefore also proves that no
        // earlier case wrote a header.
        testsupport::TestEnvironment env(1, 105);
        for (const Case &c : cases) {
            SettlementDocument doc(kindOf("R"));
            newReceipt(doc, 700.0);
            addLine(doc, "I", invoice(1), 1000.0);
            addLine(doc, "P", deposit(1), -300.0);
            // The base receipt must balance first, so any refusal comes from the spoiled value.
            QVERIFY2(doc.isBalanced(), c.why);
            c.spoil(doc);
            // If save does not throw, the field stays empty and the comparison below fails. A
            // wrongly accepted save is therefore caught as well.
            QString field;
            try {
                doc.save();
            } catch (const data::ValidationError &e) {
                field = e.field();
                QVERIFY2(!e.message().isEmpty(), c.why);
            }
            QVERIFY2(field.compare(c.field, Qt::CaseInsensitive) == 0, qPrintable(QString(c.why) + ": " + field));
            QVERIFY2(c.line < 0 || doc.refusedLine() == c.line, c.why);
            QVERIFY2(value("select count(*) from FrRCHD").toInt() == 0, c.why);
        }
    }

    void linesWithoutATypeAreDroppedAndTheRestRenumbered()
    {
        testsupport::TestEnvironment env(1, 105);
        SettlementDocument doc(kindOf("R"));
        newReceipt(doc, 1300.0);
        addLine(doc, "I", invoice(1), 1000.0);
        doc.QDT().append(); // empty lines between
        addLine(doc, "I", invoice(2), 600.0);
        doc.QDT().append();
        addLine(doc, "P", deposit(1), -300.0);
        doc.QDT().append(); // and one at the end
        // The count is six: three filled lines plus three empty ones. The first empty line is the
        // one a new document starts with, which addLine reused.
        QCOMPARE(doc.QDT().recordCount(), 6);
        const QString number = doc.save();
        const int id = receiptId(number);
        // Only the three typed lines are kept, numbered 1 to 3 in order with no gaps.
        QCOMPARE(settledfigures::lines("FrRcDt", "FrRcHD", "Rc", id, false), QString("1:1 2:2 3:1"));
        // A second save of the same document modifies it, and logs its id.
        doc.QHD().setValue("Remark", "again");
        doc.save();
        QCOMPARE(value("select Remark from FrRCHD where Id = :Id", id).toString(), QString("again"));
        // The second save must modify the stored receipt: one log entry for its id, and still
        // three lines, not six.
        QCOMPARE(value("select count(*) from UserLog where FunctionListId = 2 and DocumentId = :Id", id).toInt(), 1);
        QCOMPARE(value("select count(*) from FrRcDt where FrRcHD = :Id", id).toInt(), 3);
    }

    void aPartlySettledInvoiceKeepsItsLineOnReload()
    {
        testsupport::TestEnvironment env(1, 105);
        SettlementDocument doc(kindOf("R"));
        newReceipt(doc, 400.0);
        addLine(doc, "I", invoice(1), 400.0);
        const QString number = doc.save();
        // The invoice of 1000 is settled only by 400, so it is still open when the receipt is
        // reloaded.
        QCOMPARE(invoiceSettled(1), QString("400N"));
        SettlementDocument again(kindOf("R"));
        again.load(number);
        QCOMPARE(again.QDT().recordCount(), 1);
        QCOMPARE(again.QDT().value(0, "RcDocAmount").toDouble(), 400.0);
        QVERIFY(again.isBalanced());
    }

    void settlingPastTheTotalIsRefusedNamingTheDocument()
    {
        testsupport::TestEnvironment env(1, 105);
        // Two lines of one receipt on one invoice of 1000.
        SettlementDocument doc(kindOf("R"));
        newReceipt(doc, 1200.0);
        // Two lines of 600 on the one invoice of 1000 make 1200, more than its total, though each
        // line alone fits.
        addLine(doc, "I", invoice(1), 600.0);
        addLine(doc, "I", invoice(1), 600.0);
        QString message = refusal(doc);
        QVERIFY2(message.contains(invoice(1)), qPrintable(message));
        // The refusal points at the first line on the invoice. Neither the header nor the
        // invoice's settled amount is written.
        QCOMPARE(doc.refusedLine(), 0);
        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 0);
        QCOMPARE(value("select RcptAmount from EXIVHD where Id = 1").toDouble(), 0.0);
        // The user's lines are still there to correct.
        QCOMPARE(doc.QDT().recordCount(), 2);
        doc.QDT().setValue(1, "RcDocAmount", 400.0);
        doc.QHD().setValue("RcAmount", 1000.0);
        QVERIFY(!doc.save().isEmpty());
        QCOMPARE(invoiceSettled(1), QString("1000Y"));
    }

    void aDepositIsUsedUpOnlyOnce()
    {
        testsupport::TestEnvironment env(1, 105);
        // Deposit PR..1 holds 300; its lines are negative.
        SettlementDocument first(kindOf("R"));
        newReceipt(first, 800.0);
        addLine(first, "I", invoice(1), 1000.0);
        addLine(first, "P", deposit(1), -200.0);
        first.save();
        // After 200 is used, 100 of the deposit's 300 is left.
        QCOMPARE(depositSettled(1), QString("-200N"));

        SettlementDocument second(kindOf("R"));
        newReceipt(second, 2300.0);
        addLine(second, "I", invoice(2), 2500.0);
        addLine(second, "P", deposit(1), -200.0); // only 100 is left
        // Taking the deposit fills its line total with the −100 still open, while the typed −200
        // stays as the amount, so the save must refuse it.
        QCOMPARE(second.QDT().value(1, "RcDocTotal").toDouble(), -100.0);
        const QString message = refusal(second);
        QVERIFY2(message.contains(deposit(1)), qPrintable(message));
        second.QDT().setValue(1, "RcDocAmount", -100.0);
        // 2500 − 100 = 2400 balances the corrected lines. The deposit then reaches −300 and is
        // flagged as cleared.
        second.QHD().setValue("RcAmount", 2400.0);
        second.save();
        QCOMPARE(depositSettled(1), QString("-300Y"));
        // Cleared, the deposit is refused on the next receipt's line.
        SettlementDocument next(kindOf("R"));
        newReceipt(next, 0.0);
        next.QDT().setValue(0, "RcDocType", "P");
        // A cleared deposit is reported as Settled and its id is not filled in, so the line cannot
        // settle it again.
        QVERIFY(next.takeLineDocument(0, deposit(1)) == SettlementDocument::LineTake::Settled);
        QVERIFY(next.QDT().value(0, "RcDocId").isNull());
        // A positive amount on a deposit line would raise the deposit: refused before the transaction.
        SettlementDocument third(kindOf("R"));
        newReceipt(third, 0.0);
        addLine(third, "P", deposit(3), 50.0); // the customer's brought-forward deposit of 500
        QVERIFY(refusal(third).contains("ติดลบ"));
    }

    void twoDesksSettlingTheSameInvoice()
    {
        testsupport::TestEnvironment env(1, 105);
        // Desk A fills a receipt for 700 of invoice 1 (1000) ...
        SettlementDocument deskA(kindOf("R"));
        newReceipt(deskA, 700.0);
        addLine(deskA, "I", invoice(1), 700.0);

        // ... while desk B, another program on the same company file, saves
        // its own receipt of 700 on the same invoice.
        data::ConnectionSettings settings = db().settings();
        data::Connection deskB("DESK_B", settings);
        data::Params today;
        today.set("Today", QDateTime(QDate::currentDate(), QTime(0, 0)));
        deskB.startTransaction();
        // The baht and bank totals are written as 700 × 35 = 24500, matching what the receipt's
        // own figures give.
        deskB.execute("INSERT INTO FrRCHD (RcNo, RcDate, FrCustomer, RcAmount, Currency, RcExchange, RcBahtAmount, "
                      "RcCharge, RcBankTotal, CompanyBank, Delflag, Printed, Clear, Transfer, Discount, OverAmount) "
                      "VALUES ('DESK-B-0001', :Today, 1, 700, 1, 35, 24500, 0, 24500, 1, 'N', 'N', 'N', 'N', 0, 0)",
                      today);
        deskB.execute("INSERT INTO FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, Description, RcDocTotal, RcDocAmount) "
                      "SELECT 1, Id, 'I', 1, 'desk B', 1000, 700 FROM FrRCHD WHERE RcNo = 'DESK-B-0001'");
        deskB.commit();

        // Desk A's save sees desk B's receipt and is refused; nothing of A is written.
        const QString message = refusal(deskA);
        // 700 from desk B plus 700 from desk A make 1400 on an invoice of 1000. The message must
        // show that sum and the invoice number.
        QVERIFY2(message.contains(invoice(1)) && message.contains("1,400.00"), qPrintable(message));
        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 1);
        // Only desk B's receipt exists, and the invoice carries its 700.
        QCOMPARE(value("select RcptAmount from EXIVHD where Id = 1").toDouble(), 700.0);
        // 300 is what is left, and that saves.
        deskA.QDT().setValue(0, "RcDocAmount", 300.0);
        deskA.QHD().setValue("RcAmount", 300.0);
        QVERIFY(!deskA.save().isEmpty());
        QCOMPARE(invoiceSettled(1), QString("1000Y"));
    }

    void aCancelledReceiptIsNotRevivedAndANewOneCannotBeCancelled()
    {
        testsupport::TestEnvironment env(1, 105);
        SettlementDocument doc(kindOf("R"));
        newReceipt(doc, 1000.0);
        // A receipt that was never saved cannot be cancelled.
        QVERIFY_THROWS_EXCEPTION(data::ValidationError, doc.cancel());
        addLine(doc, "I", invoice(1), 1000.0);
        const QString number = doc.save();

        // Desk A has it on screen; desk B cancels it.
        SettlementDocument deskA(kindOf("R"));
        deskA.load(number);
        deskA.edit();
        SettlementDocument deskB(kindOf("R"));
        deskB.load(number);
        deskB.edit();
        deskB.cancel();
        // Cancelling releases the invoice, so its settled amount returns to 0.
        QCOMPARE(invoiceSettled(1), QString("0N"));

        deskA.QHD().setValue("Remark", "stale");
        bool refused = false;
        // Any std::exception counts here, not just ValidationError. What matters is that desk A's
        // stale edit does not write.
        try {
            deskA.save();
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY(refused);
        // The receipt stays deleted and the invoice stays at 0, so desk A's save did not revive
        // it.
        QCOMPARE(value("select Delflag from FrRCHD where Id = :Id", receiptId(number)).toString(), QString("Y"));
        QCOMPARE(value("select RcptAmount from EXIVHD where Id = 1").toDouble(), 0.0);
    }

    void withoutAutomaticNumberingTheTypedNumberIsKept()
    {
        testsupport::TestEnvironment env(1, 105);
        db().execute("UPDATE DocumentNo SET AutoRun = 'N' WHERE Code = 'FRRC'");
        const int length = app::TDM::instance().GetDocumentLength("FRRC");
        QVERIFY(!app::TDM::instance().AutoRunDocNo);
        SettlementDocument doc(kindOf("R"));
        newReceipt(doc, 1000.0);
        // The typed number is left-padded with spaces to the configured length. The lookup below
        // uses seven spaces before the five characters "RC-77", so this expects a length of 12.
        const QString typed = app::PadLeft("RC-77", length, QLatin1Char(' '));
        doc.QHD().setValue("RcNo", typed);
        addLine(doc, "I", invoice(1), 1000.0);
        QCOMPARE(doc.save(), typed);
        QVERIFY(receiptId("       RC-77") > 0);
    }
};

QTEST_MAIN(TestSettlementDocument)
#include "test_settlement_document.moc"
