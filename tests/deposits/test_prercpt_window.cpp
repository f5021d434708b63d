/*
 * Drives the four deposit windows (received and paid, each new or brought forward) the way a user
 * does. typeInto and key clicks fill the fields, F10 saves, F8 cancels, and F5 opens search
 * dialogs that whenShown callbacks answer; the test prompter records every message. After each
 * action the tests read FrPreRcpt, FrPrePaid, UserLog and the GL voucher tables to check what was
 * written, or that nothing was. All four window classes convert to a TFrPreRCPT pointer, so one
 * variable and one fill helper serve every kind.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "ErrorHandler.h"
#include "FrSearch.h"
#include "Fr_DocPrintForm.h"
#include "Fr_DocPrintFormGLAuto.h"
#include "Fr_PreRCPT.h"
#include "LookupFrames.h"
#include "ModalDialogs.h"
#include "SearchMembers.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

using namespace deposits;
using namespace framework;
using namespace testsupport;

// The deposit windows driven as a user drives them: keys into the controls,
// prompts answered, then the database checked.
class TestPreRcptWindow : public QObject {
    Q_OBJECT

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    static QVariant stored(const QString &table, const QString &number, const QString &column)
    {
        data::Params p;
        p.set("N", number);
        // Columns are looked up by PreNo, and the number is bound as a parameter while the column
        // and table names are pasted in.
        return db().scalar(QString("select %1 from %2 where PreNo = :N").arg(column, table), p);
    }

    // Fills a chosen deposit from the keyboard, the way a user does.
    static void fill(TFrPreRCPT &w, TFaFrame *party, const QString &partyCode)
    {
        // Fields are filled in screen order: the party code, remark, amount 100, currency USD and
        // rate 35.1234567.
        typeInto(codeEdit(party), partyCode);
        typeInto(w.FaGetRemark1->editor(), "deposit");
        typeInto(w.RxDBCalcEdit1, "100");
        typeInto(codeEdit(w.FaGetCurrency1), "USD");
        typeInto(w.RxDBCalcEdit2, "35.1234567");
        // The bank charge and company bank are typed only when the bank group is shown;
        // brought-forward payments hide it and store no bank.
        if (w.GroupBank->isVisible()) {
            typeInto(w.RxDBCalcEdit4, "12.35");
            typeInto(codeEdit(w.FaGetCompanyBank1), "BBL-01");
        }
    }

    // A receipt of customer 1 that used deposit 1 (300 dollars) for 300.
    static void useDepositOne()
    {
        data::Params p;
        p.set("Today", QDateTime(QDate::currentDate(), QTime()));
        // The header amount 700 is the net of the two detail lines below: invoice 1000 less
        // deposit 1 used for 300.
        db().execute("insert into FrRCHD (RcNo, RcDate, FrCustomer, RcAmount, Currency, RcExchange, RcBahtAmount, "
                     "Delflag) values ('RC-USES-PR1', :Today, 1, 700, 1, 35, 24500, 'N')",
                     p);
        p.set("Hd", db().scalar("select Id from FrRCHD where RcNo = 'RC-USES-PR1'"));
        db().execute("insert into FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, RcDocAmount) values (1, :Hd, 'I', 1, "
                     "1000), (2, :Hd, 'P', 1, -300)",
                     p);
    }

private slots:
    // F10 on deposit 1, which a receipt used for 300: lowered below that, or
    // given another customer or currency, it is refused naming the field,
    // before the question; a new deposit in a locked month is refused with
    // the period's message. Nothing is saved.
    void aUsedDepositOrALockedMonthIsRefusedAtF10_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("amount below what is used") << "amount";
        QTest::newRow("another customer") << "customer";
        QTest::newRow("another currency") << "currency";
        // The four rows share one body and differ only in the single field changed before F10.
        QTest::newRow("a new deposit dated in a locked month") << "locked";
    }
    void aUsedDepositOrALockedMonthIsRefusedAtF10()
    {
        QFETCH(QString, change);
        testsupport::TestEnvironment env(1, 101);
        useDepositOne();
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        // Deposit 1's number is read from the table and trimmed, because PreNo may come back
        // padded.
        const QString used = db().scalar("select PreNo from FrPreRcpt where Id = 1").toString().trimmed();
        QWidget *refusedAt = nullptr;
        // 300.00, the amount already used, is the text the refusal must contain; a locked month
        // replaces it with the period-lock text.
        QString message = "300.00";
        if (change == "locked") {
            typeInto(w->FaGetDocNo1->DocNo, "");
            fill(*w, w->FaGetFrCustomer1, "FC001");
            w->DBDateEdit1->setFocus();
            // The 15th of December of last year is taken to fall in a locked period in the demo
            // data, which gives the period-lock message.
            w->DBDateEdit1->setDate(QDate(QDate::currentDate().year() - 1, 12, 15));
            message = QString::fromUtf8(app::TDM::PeriodLockedText);
        } else {
            typeInto(w->FaGetDocNo1->DocNo, used);
            // Typing an existing number must load it for modification, not start a new document.
            QVERIFY(!w->document()->isNew());
            if (change == "amount") {
                // 100 is below the 300 already used by the receipt.
                typeInto(w->RxDBCalcEdit1, "100");
                refusedAt = w->RxDBCalcEdit1;
            } else if (change == "customer") {
                typeInto(codeEdit(w->FaGetFrCustomer1), "FC002");
                refusedAt = codeEdit(w->FaGetFrCustomer1);
            } else {
                typeInto(codeEdit(w->FaGetCurrency1), "EUR");
                refusedAt = codeEdit(w->FaGetCurrency1);
            }
        }
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY(printed.isEmpty());
        // The joined prompts are compared as one string, so the expected text may appear in any of
        // them.
        QVERIFY2(env.prompter().texts().join("|").contains(message), qPrintable(env.prompter().texts().join("|")));
        if (refusedAt) {
            // For field refusals, the check runs before the save question, so the question must
            // never have been shown.
            QVERIFY2(!env.prompter().texts().contains(app::TDMConfig::instance().SavePrompt), "asked before refusing");
            // Focus goes back to the field at fault so the user can correct it.
            QCOMPARE(QApplication::focusWidget(), refusedAt);
        }
        // Three pre-receipts in the demo data; a refused save adds none.
        QCOMPARE(db().scalar("select count(*) from FrPreRcpt").toInt(), 3);
        QCOMPARE(stored("FrPreRcpt", used, "PreAmount").toDouble(), 300.0);
        QCOMPARE(stored("FrPreRcpt", used, "FrCustomer").toInt(), 1);
        QCOMPARE(stored("FrPreRcpt", used, "Currency").toInt(), 1);
        // RcPtAmount -300 shows the used amount was left as the receipt booked it.
        QCOMPARE(stored("FrPreRcpt", used, "RcPtAmount").toDouble(), -300.0);
    }

    void newPreReceiptFromEntryToLedger()
    {
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        QCOMPARE(w->windowTitle(), app::TDMConfig::instance().MenuCaption);
        QVERIFY(w->FaGetDocNo1->DocNo->hasFocus());
        // Save stays disabled until a document is loaded or started.
        QVERIFY(!w->AcSave->isEnabled());

        // An empty number with automatic numbering starts a new document.
        typeInto(w->FaGetDocNo1->DocNo, "");
        QVERIFY(w->document()->isNew());
        // Once a new document starts, the number edit is disabled, so the number cannot change
        // while the document is being entered.
        QVERIFY(!w->FaGetDocNo1->DocNo->isEnabled());
        QVERIFY(w->AcSave->isEnabled());
        QVERIFY(!w->AcDel->isEnabled());
        QVERIFY(w->FaGetFrCustomer1->isEnabled());

        fill(*w, w->FaGetFrCustomer1, "FC001");
        // Baht amount 100 × 35.1234567 = 3512.34567, shown as 3512.35; the bank total 3500.00 is
        // that less the 12.35 charge.
        QCOMPARE(w->RxDBCalcEdit3->number().toDouble(), 3512.35);
        QCOMPARE(w->RxDBCalcEdit5->number().toDouble(), 3500.0);
        keepScreenshot(w.get(), "prercpt-window");

        // saveWithF10 returns the saved number, or an empty string when the save did not happen.
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        // The save question is the last prompt and includes the window title.
        QCOMPARE(env.prompter().texts().last(), "บันทึก" + w->windowTitle() + " ?");
        QCOMPARE(printed.last().code, QString("FRPRERCPT"));
        // The document is printed under the FRPRERCPT code for the current year.
        QCOMPARE(printed.last().year, QDate::currentDate().year());

        QCOMPARE(stored("FrPreRcpt", number, "FrCustomer").toInt(), 1);
        QCOMPARE(stored("FrPreRcpt", number, "Currency").toInt(), 1);
        QCOMPARE(stored("FrPreRcpt", number, "CompanyBank").toInt(), 1);
        QCOMPARE(stored("FrPreRcpt", number, "Remark").toString(), QString("deposit"));
        QCOMPARE(stored("FrPreRcpt", number, "PreBankTotal").toDouble(), 3500.0);
        const int id = stored("FrPreRcpt", number, "Id").toInt();
        data::Params p;
        p.set("Id", id);
        p.set("No", number);
        // Function 1 entries in UserLog record saves, and the number is kept in Remark.
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 1 and Remark = :No", p).toInt(), 1);
        // The voucher must balance: debits and credits of every GLDt line under the deposit's
        // headers agree to two decimals.
        QCOMPARE(db().scalar("select round(sum(Debit), 2) from GLDt where GLHd in "
                             "(select Id from GLHd where GLFromDocId = :Id and GLFromDocNo = :No)",
                             p),
                 db().scalar("select round(sum(Credit), 2) from GLDt where GLHd in "
                             "(select Id from GLHd where GLFromDocId = :Id and GLFromDocNo = :No)",
                             p));

        // Back to an empty document, ready for the next number.
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
        // After a save the window resets to the number field with save disabled.
        QVERIFY(!w->AcSave->isEnabled());
        QVERIFY(w->FaGetDocNo1->DocNo->text().isEmpty());

        // The saved number loads again for modification; F8 cancels it.
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QVERIFY(!w->document()->isNew());
        QCOMPARE(codeEdit(w->FaGetFrCustomer1)->text(), QString("FC001"));
        QVERIFY(w->AcDel->isEnabled());
        // F8 cancels the loaded document, setting Delflag to Y and writing a function-3 log entry.
        QTest::keyClick(w.get(), Qt::Key_F8);
        QCOMPARE(stored("FrPreRcpt", number, "Delflag").toString(), QString("Y"));
        QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id", p).toInt(),
                 1);

        // A cancelled number is refused and the window starts over.
        env.prompter().clear();
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        // A cancelled number is refused with a message, and the window returns to the empty state.
        QVERIFY(env.prompter().texts().contains("เอกสารถูกยกเลิกแล้ว"));
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
        QVERIFY(!w->AcSave->isEnabled());
    }

    void customerChosenThroughF5Search()
    {
        testsupport::TestEnvironment env(1, 101);
        auto w = openWindow<TFrPreRCPT>("R");
        typeInto(w->FaGetDocNo1->DocNo, "");
        QLineEdit *customer = codeEdit(w->FaGetFrCustomer1);
        customer->setFocus();
        QString seen;
        // whenShown runs the callback when a TFrSearchFrCustomer dialog appears; the dialog is
        // modal, so the keys must be sent from inside it.
        testsupport::whenShown<TFrSearchFrCustomer>([&](TFrSearchFrCustomer *dialog) {
            seen = dialog->metaObject()->className();
            QTest::keyClicks(dialog->Code, "rhein");                      // the customer search looks by name
            QTest::keyClick(dialog->Code, Qt::Key_Return);                // search
            // The first Return runs the search and the second picks the row that then holds focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // choose
        });
        QTest::keyClick(customer, Qt::Key_F5);
        QVERIFY2(seen.contains("FrCustomer"), qPrintable(seen));
        // The dialog writes the chosen code into the edit; the document only changes once Return
        // is pressed there.
        QCOMPARE(customer->text(), QString("FC002"));
        // The headless platform does not hand activation back after a modal
        // dialog the way a window manager does.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(customer, Qt::Key_Return);
        // Customer FC002 is id 2 in the demo data.
        QCOMPARE(w->document()->QPRE().value("FrCustomer").toInt(), 2);
    }

    void saveShowsThePrintDialogThenTheVoucherDialog()
    {
        testsupport::TestEnvironment env(1, 101);
        env.installTemplates();
        // Built directly rather than through openWindow, so DocKind has to be set before show.
        auto w = std::make_unique<TFrPreRCPT>();
        w->DocKind = "R";
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        typeInto(w->FaGetDocNo1->DocNo, "");
        fill(*w, w->FaGetFrCustomer1, "FC001");

        QString printedNo, printCode;
        int listed = -1;
        bool voucherShown = false;
        // Each dialog closes through its exit button inside its own callback, or the modal loop
        // would block the test.
        testsupport::whenShown<printing::TFrDocPrintForm>([&](printing::TFrDocPrintForm *d) {
            printedNo = d->DocNo;
            printCode = d->PrintCode;
            listed = d->QSystemForm->recordCount();
            // The voucher dialog's handler is registered inside the print dialog's callback, so it
            // only catches a voucher dialog shown after the print dialog appeared.
            testsupport::whenShown<printing::TFrDocPrintFormGLAuto>([&](printing::TFrDocPrintFormGLAuto *v) {
                voucherShown = true;
                v->BExit->click();
            });
            d->BExit->click();
        });
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QVERIFY(!printedNo.trimmed().isEmpty());
        QCOMPARE(stored("FrPreRcpt", printedNo, "FrCustomer").toInt(), 1);
        QCOMPARE(printCode, QString("FRPRERCPT"));
        QVERIFY(listed > 0);   // the forms of the print code come from SystemForm
        // voucherShown stays false unless the voucher dialog actually opened after printing.
        QVERIFY(voucherShown); // AutoGenGL is "Y"
    }

    void numberChosenThroughF5Search()
    {
        testsupport::TestEnvironment env(1, 101);
        auto w = openWindow<TFrPreRCPT>("R");
        // Demo pre-receipts end in 2 and 3; the number search matches the end.
        QString chosen;
        testsupport::whenShown<TFrSearchFrPreRcpt>([&](TFrSearchFrPreRcpt *dialog) {
            // An R window's number search works on FrPreRcpt and is not limited to brought-forward
            // deposits.
            QCOMPARE(dialog->DelTable, QString("FrPreRcpt"));
            QVERIFY(!dialog->BeginBalanceOnly);
            dialog->Code->setFocus(); // the dialog opens on its customer filter
            QTest::keyClicks(dialog->Code, "2");
            QTest::keyClick(dialog->Code, Qt::Key_Return);
            // Return in the search field searches; Return on the focused result chooses it and
            // sets ReturnValue.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            chosen = dialog->ReturnValue;
            // If nothing was chosen the dialog is still open, and rejecting it lets the checks
            // below fail.
            if (dialog->isVisible())
                dialog->reject(); // nothing chosen: let the test fail, not hang
        });
        QTest::keyClick(w->FaGetDocNo1->DocNo, Qt::Key_F5);
        QVERIFY(chosen.trimmed().endsWith("2"));
        // The chosen number fills the edit but is not loaded until Return is pressed in the
        // window.
        QCOMPARE(w->FaGetDocNo1->DocNo->text(), chosen);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->FaGetDocNo1->DocNo, Qt::Key_Return);
        QVERIFY(!w->document()->isNew());
        QCOMPARE(w->document()->QPRE().value("PreNo").toString(), chosen);
        QVERIFY(w->AcSave->isEnabled());
    }

    void numberOfAnotherKindIsRefused_data()
    {
        QTest::addColumn<QString>("savedKind");
        QTest::addColumn<QString>("windowKind");
        QTest::addColumn<QString>("message");
        // Each row saves a deposit in one kind's window and types its number into the window for
        // the matching kind of the other series; the expected text names the window's kind.
        QTest::newRow("R into BR") << "R"
                                   << "BR"
                                   << "เอกสารนี้ไม่ได้เป็น รับมัดจำยกมา ต่างประเทศ !";
        QTest::newRow("BR into R") << "BR"
                                   << "R"
                                   << "เอกสารนี้ไม่ได้เป็น รับมัดจำ ต่างประเทศ !";
        QTest::newRow("P into BP") << "P"
                                   << "BP"
                                   << "เอกสารนี้ไม่ได้เป็น จ่ายเงินมัดจำยกมา ต่างประเทศ !";
        QTest::newRow("BP into P") << "BP"
                                   << "P"
                                   << "เอกสารนี้ไม่ได้เป็น จ่ายเงินมัดจำ ต่างประเทศ !";
    }
    void numberOfAnotherKindIsRefused()
    {
        QFETCH(QString, savedKind);
        QFETCH(QString, windowKind);
        QFETCH(QString, message);
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        const bool received = savedKind.endsWith('R');
        // A TFrPrePDPT converts to a TFrPreRCPT pointer, so one variable holds either class.
        std::unique_ptr<TFrPreRCPT> first;
        if (received)
            first = openWindow<TFrPreRCPT>(savedKind, &printed);
        else
            first = openWindow<TFrPrePDPT>(savedKind, &printed);
        typeInto(first->FaGetDocNo1->DocNo, "");
        // Received kinds take a customer and paid kinds a vendor; the vendor frame is reached
        // through a cast to the payment class.
        TFaFrame *party = received ? static_cast<TFaFrame *>(first->FaGetFrCustomer1)
                                   : static_cast<TFrPrePDPT *>(first.get())->FaGetFrVendor1;
        fill(*first, party, received ? "FC001" : "FV001");
        const QString number = saveWithF10(*first, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        // Hidden so that the key input and focus checks go to the second window.
        first->hide();

        std::unique_ptr<TFrPreRCPT> second;
        if (received)
            second = openWindow<TFrPreRCPT>(windowKind);
        else
            second = openWindow<TFrPrePDPT>(windowKind);
        env.prompter().clear();
        typeInto(second->FaGetDocNo1->DocNo, number.trimmed());
        // Only the first prompt is compared; value(0) gives an empty string if no prompt was
        // shown.
        QCOMPARE(env.prompter().texts().value(0), message);
        QVERIFY(second->FaGetDocNo1->DocNo->isEnabled());
        // The window stays on the number field with save disabled, so the other kind's document is
        // not opened.
        QVERIFY(!second->AcSave->isEnabled());
    }

    void broughtForwardPaymentHidesBankAndSavesItsValues()
    {
        // 104 is the environment's second argument here, where the other tests pass 101 or 102.
        testsupport::TestEnvironment env(1, 104);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrBeginPrePDPT>("BP", &printed);
        // A brought-forward payment shows no bank group and uses a vendor instead of a customer.
        QVERIFY(!w->GroupBank->isVisible());
        QVERIFY(!w->FaGetFrCustomer1->isVisible());
        QVERIFY(w->FaGetFrVendor1->isVisible());
        typeInto(w->FaGetDocNo1->DocNo, "");
        fill(*w, w->FaGetFrVendor1, "FV001");
        keepScreenshot(w.get(), "begin-prepaid-window");
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(stored("FrPrePaid", number, "FrVendor").toInt(), 1);
        QCOMPARE(stored("FrPrePaid", number, "BeginBalance").toString(), QString("Y"));
        // With the bank hidden, fill types no bank, and the save stores -1 as the bank and 0 as
        // the charge.
        QCOMPARE(stored("FrPrePaid", number, "CompanyBank").toInt(), -1);
        QCOMPARE(stored("FrPrePaid", number, "PreCharge").toDouble(), 0.0);
        QCOMPARE(printed.last().code, QString("FRPREPAID"));
    }

    // A brought-forward deposit dated last year is numbered in last year's
    // series, which the demo data has; without it the save is refused before
    // the question with a message saying what to set up, the focus on the date.
    void broughtForwardDepositDatedLastYear()
    {
        testsupport::TestEnvironment env(1, 102);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrBeginPreRCPT>("BR", &printed);
        const int lastYear = QDate::currentDate().year() - 1;
        // The lambda fills a new deposit and types the date as ddMMyyyy: 1511 plus the year gives
        // 15 November of last year.
        const auto typeDeposit = [&] {
            typeInto(w->FaGetDocNo1->DocNo, "");
            fill(*w, w->FaGetFrCustomer1, "FC001");
            w->DBDateEdit1->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(w->DBDateEdit1, QString("1511%1").arg(lastYear));
            QTest::keyClick(w->DBDateEdit1, Qt::Key_Return);
        };
        typeDeposit();
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        // The number uses last year's series: lastYear % 100 padded to two digits, so a remainder
        // of 5 gives PR05-0000001.
        QCOMPARE(number, QString("PR%1-0000001").arg(lastYear % 100, 2, 10, QLatin1Char('0')));
        QCOMPARE(stored("FrPreRcpt", number, "PreDate").toDate(), QDate(lastYear, 11, 15));

        data::Params p;
        p.set("Y", lastYear);
        // Removing last year's FRPRERCPT series leaves no numbering for a deposit dated then.
        db().execute("DELETE FROM DocumentNo WHERE Code = 'FRPRERCPT' AND DocYear = :Y", p);
        // Rows are counted after the first save, so the check at the end covers only the second
        // attempt.
        const int rows = db().scalar("select count(*) from FrPreRcpt").toInt();
        typeDeposit();
        env.prompter().clear();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        const QString said = env.prompter().texts().value(0);
        // The message must name the print code and the year, together with the phrase asking for
        // the series to be added.
        QVERIFY2(said.contains("FRPRERCPT") && said.contains(QString::number(lastYear)) && said.contains("กรุณาเพิ่ม"),
                 qPrintable(said));
        QVERIFY(!env.prompter().texts().contains(app::TDMConfig::instance().SavePrompt));
        QVERIFY(env.errors().isEmpty());
        // Focus may land on the date edit or on a child widget inside it.
        QVERIFY(QApplication::focusWidget() == w->DBDateEdit1 ||
                w->DBDateEdit1->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(db().scalar("select count(*) from FrPreRcpt").toInt(), rows);
    }

    // A save without a customer is refused before anything is written: one
    // Thai message naming the field (not the engine's text), the focus on
    // the customer code, everything typed still on screen.
    void refusedSaveKeepsEverythingOnScreen()
    {
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        typeInto(w->RxDBCalcEdit1, "250");
        typeInto(codeEdit(w->FaGetCurrency1), "EUR");
        typeInto(w->RxDBCalcEdit2, "38.5");
        // Everything except the customer is typed, so the missing customer is the only reason for
        // the refusal.
        typeInto(codeEdit(w->FaGetCompanyBank1), "BBL-01");
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY(printed.isEmpty());
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        // The refusal is exactly one message, and no engine error is recorded.
        QCOMPARE(env.prompter().texts(), QStringList{"กรุณาป้อนลูกค้า"});
        QCOMPARE(QApplication::focusWidget(), w->FaGetFrCustomer1->editor());
        // The refusal comes before any transaction opens, so none is left running.
        QVERIFY(!db().inTransaction());
        QCOMPARE(db().scalar("select count(*) from FrPreRcpt where PreAmount = 250").toInt(), 0);
        // The document is still on screen and can be saved once mended.
        QVERIFY(w->AcSave->isEnabled());
        QCOMPARE(w->RxDBCalcEdit1->number().toDouble(), 250.0);
        // 250 × 38.5 = 9625.00; the computed baht amount survives the refusal.
        QCOMPARE(w->RxDBCalcEdit3->number().toDouble(), 9625.0);
        QCOMPARE(codeEdit(w->FaGetCurrency1)->text(), QString("EUR"));
        typeInto(codeEdit(w->FaGetFrCustomer1), "FC002");
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(stored("FrPreRcpt", number, "PreAmount").toDouble(), 250.0);
        // EUR is currency id 2 in the demo data, USD id 1.
        QCOMPARE(stored("FrPreRcpt", number, "Currency").toInt(), 2);
    }

    // Amounts no deposit can have, typed into the amount edit of each kind:
    // F10 shows one message naming the amount, the focus goes back to it,
    // and nothing reaches the database or the print dialog.
    void hostileAmountsTypedAreRefused_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("typed");
        // Each entry pairs a row label with the text typed into the amount edit: values far too
        // large, negative, minus zero and zero.
        const QList<QPair<const char *, QString>> amounts{
            {"1e17", "100000000000000000"},
            {"1e20", "100000000000000000000"},
            {"400 digits", QString(400, QChar('9'))},
            {"1e12", "1000000000000"},
            {"negative", "-100"},
            {"minus zero", "-0"},
            {"zero", "0"},
        };
        // Seven amounts for each of four kinds gives 28 rows.
        for (const char *k : {"R", "BR", "P", "BP"})
            for (const auto &[name, text] : amounts)
                QTest::addRow("%s %s", k, name) << k << text;
    }
    void hostileAmountsTypedAreRefused()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, typed);
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        const bool received = docKind.endsWith('R');
        std::unique_ptr<TFrPreRCPT> w;
        // Each kind opens its own window class; all four convert to the TFrPreRCPT pointer.
        if (docKind == "R")
            w = openWindow<TFrPreRCPT>(docKind, &printed);
        else if (docKind == "BR")
            w = openWindow<TFrBeginPreRCPT>(docKind, &printed);
        else if (docKind == "P")
            w = openWindow<TFrPrePDPT>(docKind, &printed);
        else
            w = openWindow<TFrBeginPrePDPT>(docKind, &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        TFaFrame *party = received ? static_cast<TFaFrame *>(w->FaGetFrCustomer1)
                                   : static_cast<TFrPrePDPT *>(w.get())->FaGetFrVendor1;
        fill(*w, party, received ? "FC001" : "FV001");
        const QString table = received ? "FrPreRcpt" : "FrPrePaid";
        // Row and UserLog counts are taken after filling but before the bad amount, so any write
        // during the refusal shows as a change.
        const int rows = db().scalar("select count(*) from " + table).toInt();
        const int logs = db().scalar("select count(*) from UserLog").toInt();

        typeInto(w->RxDBCalcEdit1, typed);
        // F10 is pressed from the rate field, so the amount field has already been left when the
        // check runs.
        w->RxDBCalcEdit2->setFocus(); // F10 from the rate field
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY(printed.isEmpty());
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(env.prompter().texts().size(), 1);
        // The single message must contain the amount field's wording.
        QVERIFY2(env.prompter().texts().first().contains("จำนวนเงิน"), qPrintable(env.prompter().texts().first()));
        // Focus returns to the amount edit, not to the rate field where F10 was pressed.
        QCOMPARE(QApplication::focusWidget(), w->RxDBCalcEdit1);
        QCOMPARE(db().scalar("select count(*) from " + table).toInt(), rows);
        QCOMPARE(db().scalar("select count(*) from UserLog").toInt(), logs);
        // Save stays enabled, so the user can correct the amount and try again.
        QVERIFY(w->AcSave->isEnabled());
    }

    // F10 pressed before the baht amount was computed again: the amount
    // changed after the rate was left, or the rate still being typed.
    void savedBahtAmountFollowsAmountAndRate_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<bool>("rateStillTyped");
        QTest::addColumn<double>("baht");
        for (const char *k : {"R", "P"}) {
            // 200 × 35.1234567 = 7024.69134, stored as 7024.69.
            QTest::addRow("%s amount changed after the rate", k) << k << false << 7024.69; // 200 x 35.1234567
            // The rate is retyped as 20 without leaving the field, so 200 × 20 = 4000.00 must be
            // what is saved.
            QTest::addRow("%s F10 in the rate field", k) << k << true << 4000.0;           // 200 x 20
        }
    }
    void savedBahtAmountFollowsAmountAndRate()
    {
        QFETCH(QString, docKind);
        QFETCH(bool, rateStillTyped);
        QFETCH(double, baht);
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        const bool received = docKind == "R";
        // The payment window is wrapped explicitly so that both branches of the conditional have
        // the same type.
        std::unique_ptr<TFrPreRCPT> w = received
                                            ? openWindow<TFrPreRCPT>(docKind, &printed)
                                            : std::unique_ptr<TFrPreRCPT>(openWindow<TFrPrePDPT>(docKind, &printed));
        typeInto(w->FaGetDocNo1->DocNo, "");
        fill(*w,
             received ? static_cast<TFaFrame *>(w->FaGetFrCustomer1)
                      : static_cast<TFrPrePDPT *>(w.get())->FaGetFrVendor1,
             received ? "FC001" : "FV001");
        typeInto(w->RxDBCalcEdit1, "200");
        if (rateStillTyped) {
            w->RxDBCalcEdit2->setFocus();
            // selectAll makes the typed 20 replace the rate, not add to it.
            w->RxDBCalcEdit2->selectAll();
            QTest::keyClicks(w->RxDBCalcEdit2, "20");
        }
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        const QString table = received ? "FrPreRcpt" : "FrPrePaid";
        QCOMPARE(stored(table, number, "PreBahtAmount").toDouble(), baht);
        if (received)
            QCOMPARE(stored(table, number, "PreBankTotal").toDouble(), baht - 12.35);
        data::Params p;
        p.set("No", number);
        // The voucher total is the baht amount for receipts and the baht amount plus the 12.35
        // charge for payments.
        QCOMPARE(db().scalar("select TotalDebit from GLHd where GLFromDocNo = :No", p).toDouble(),
                 received ? baht : baht + 12.35);
    }

    // A bank code typed wrong (shown in red) is not saved as no bank.
    void unknownBankCodeIsRefused()
    {
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fill(*w, w->FaGetFrCustomer1, "FC001");
        // The code has a quote and comment dashes; it matches no bank and has to appear in the
        // message exactly as typed.
        typeInto(codeEdit(w->FaGetCompanyBank1), "X' OR 1=1 --");
        const int rows = db().scalar("select count(*) from FrPreRcpt").toInt();
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY(printed.isEmpty());
        // Said to be not found, not asked for as if nothing was typed.
        QVERIFY2(env.prompter().texts().value(0).startsWith("ไม่พบ") &&
                     env.prompter().texts().value(0).contains("X' OR 1=1 --"),
                 qPrintable(env.prompter().texts().value(0)));
        // Focus returns to the bank code editor and no row is written.
        QCOMPARE(QApplication::focusWidget(), w->FaGetCompanyBank1->editor());
        QCOMPARE(db().scalar("select count(*) from FrPreRcpt").toInt(), rows);
    }

    // F10 pressed while a field is still being typed in saves what the field shows.
    void saveTakesTheFieldStillBeingTyped()
    {
        testsupport::TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fill(*w, w->FaGetFrCustomer1, "FC001");
        QLineEdit *customer = codeEdit(w->FaGetFrCustomer1);
        customer->setFocus();
        customer->selectAll();
        // The customer is retyped as FC002 without leaving the edit, then F10 is pressed.
        QTest::keyClicks(customer, "FC002");
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        // The stored customer is 2, the one still being typed, not 1 from the earlier fill.
        QCOMPARE(stored("FrPreRcpt", number, "FrCustomer").toInt(), 2);
    }

    void saveNeedsTheRight()
    {
        // User 2 may look at documents but not add them.
        testsupport::TestEnvironment env(2, 101); // may look, may not add
        auto w = openWindow<TFrPreRCPT>("R");
        typeInto(w->FaGetDocNo1->DocNo, "");
        // Even a new document leaves save disabled for this user.
        QVERIFY(!w->AcSave->isEnabled());
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        // With save disabled, F10 shows no prompt at all.
        QVERIFY(env.prompter().shown.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The application's own FrApplication is built before the tests run; passing argc and argv to
    // qExec keeps the usual QtTest command-line options.
    app::FrApplication a(argc, argv);
    TestPreRcptWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_prercpt_window.moc"
