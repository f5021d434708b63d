#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
#include "Fr_Rc.h"
#include "LookupFrames.h"
#include "ModalDialogs.h"
#include "SearchMembers.h"
#include "SettledFigures.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace receipts;
using namespace framework;
using namespace testsupport;

// The receipt and payment windows driven as a user drives them: number,
// party, amounts, lines through the type list, typed numbers and F5, F10
// and the prompts; then the rows, the line numbers, the log, the vouchers
// and the settled amounts the database holds.
class TestReceiptWindow : public QObject {
    Q_OBJECT

    static QWidget *focus() { return QApplication::focusWidget(); }

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }
    static QString year2() { return QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')); }
    static QString invoice(int n) { return QString("EX%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString deposit(int n) { return QString("PR%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString import(int n) { return QString("IM%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString lastYearImport()
    {
        return QString("IM%1-0009001").arg((QDate::currentDate().year() - 1) % 100, 2, 10, QLatin1Char('0'));
    }
    static QString paid(int n) { return QString("PP%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }

    static QVariant value(const QString &sql, const QVariantMap &params = {})
    {
        data::Params p;
        for (auto it = params.begin(); it != params.end(); ++it)
            p.set(it.key(), it.value());
        return db().scalar(sql, p);
    }

    // Fills the header of a chosen document from the keyboard.
    static void fillHeader(TFrRc &w, TFaFrame *party, const QString &partyCode, const QString &amount,
                           const QString &charge = "50", const QString &currency = "USD", const QString &rate = "35")
    {
        typeInto(codeEdit(party), partyCode);
        typeInto(w.FaGetRemark1->editor(), "settlement");
        typeInto(w.RxDBCalcEdit1, amount);
        typeInto(codeEdit(w.FaGetCurrency1), currency);
        typeInto(w.RxDBCalcEdit2, rate);
        typeInto(w.RxDBCalcEdit4, charge);
        typeInto(codeEdit(w.FaGetCompanyBank1), "BBL-01");
    }

    // One line typed into the grid: the type by its place in the list (Down
    // presses), the number, the settled amount; Enter after each cell.
    static void typeLine(TFrRc &w, int row, int typeEntry, const QString &number, const QString &amount)
    {
        w.DBDGT->setFocus();
        w.DBDGT->setCurrentCell(row, w.document()->kind().lineType);
        QCOMPARE(focus()->objectName(), QString("ComBoBOX"));
        auto *list = qobject_cast<QComboBox *>(focus());
        list->setCurrentIndex(-1);
        for (int i = 0; i <= typeEntry; ++i)
            QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("DgDocNo"));
        QTest::keyClicks(focus(), number);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("wwDBE"));
        if (!amount.isEmpty()) {
            qobject_cast<QLineEdit *>(focus())->selectAll();
            QTest::keyClicks(focus(), amount);
        }
        QTest::keyClick(focus(), Qt::Key_Return);
    }

private slots:
    // The party or the currency changed after lines were typed: the window
    // asks before it clears the lines; No puts the old value back and keeps
    // them, Yes clears them. A receipt can no longer credit one customer's
    // invoice under another customer (or another currency).
    void changingPartyOrCurrencyAfterLinesAsksFirst_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<bool>("yes");
        QTest::newRow("receipt, customer, No") << "R"
                                               << "party" << false;
        QTest::newRow("receipt, customer, Yes") << "R"
                                                << "party" << true;
        QTest::newRow("receipt, currency, No") << "R"
                                               << "currency" << false;
        QTest::newRow("receipt, currency, Yes") << "R"
                                                << "currency" << true;
        QTest::newRow("payment, vendor, Yes") << "P"
                                              << "party" << true;
    }
    void changingPartyOrCurrencyAfterLinesAsksFirst()
    {
        QFETCH(QString, docKind);
        QFETCH(QString, changed);
        QFETCH(bool, yes);
        const bool receipt = docKind == "R";
        testsupport::TestEnvironment env(1, receipt ? 105 : 106);
        QList<PrintedDocument> printed;
        std::unique_ptr<TFrRc> w;
        if (receipt)
            w = openWindow<TFrRc>("R", &printed);
        else
            w = openWindow<TFrPD>("P", &printed);
        TFaFrame *party = receipt ? static_cast<TFaFrame *>(w->FaGetFrCustomer1)
                                  : static_cast<TFaFrame *>(static_cast<TFrPD *>(w.get())->FaGetFrVendor1);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, party, receipt ? "FC001" : "FV003", receipt ? "1000" : "650");
        typeLine(*w, 0, 0, receipt ? invoice(1) : import(3), receipt ? "1000" : "650");
        QVERIFY(w->AcSave->isEnabled());

        env.prompter().clear();
        env.prompter().answer(yes);
        QLineEdit *edit = changed == "party" ? codeEdit(party) : codeEdit(w->FaGetCurrency1);
        const QString before = edit->text();
        typeInto(edit, changed == "party" ? (receipt ? "FC002" : "FV002") : "EUR");
        QCOMPARE(env.prompter().shown.size(), 1);
        QVERIFY2(env.prompter().shown.first().isConfirmation && env.prompter().lastText().contains("เปลี่ยน"),
                 qPrintable(env.prompter().lastText()));
        const SettlementDocument &doc = *w->document();
        const QString field = changed == "party" ? doc.kind().party : QString("Currency");
        if (!yes) {
            QCOMPARE(edit->text(), before);
            QCOMPARE(w->document()->QHD().value(field).toInt(), 1);
            QVERIFY(w->document()->hasLineDocuments());
            const QString number = saveWithF10(*w, printed);
            QVERIFY2(!number.isEmpty(), qPrintable(env.prompter().texts().join("|")));
            QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 1), QString("1000Y"));
            return;
        }
        QVERIFY(!w->document()->hasLineDocuments());
        QVERIFY(!w->AcSave->isEnabled()); // 1000 of money, no lines
        // Changing it again with no lines asks nothing.
        env.prompter().clear();
        typeInto(edit, before);
        QVERIFY(env.prompter().shown.isEmpty());
        QCOMPARE(value("select count(*) from " + doc.kind().headerTable).toInt(), 0);
    }

    void receiptSettlesAnInvoiceAndADepositFromEntryToLedger()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        QCOMPARE(w->windowTitle(), app::TDMConfig::instance().MenuCaption);
        QVERIFY(w->FaGetDocNo1->DocNo->hasFocus());
        QVERIFY(!w->AcSave->isEnabled());
        QVERIFY(!w->DBDGT->isEnabled());

        typeInto(w->FaGetDocNo1->DocNo, ""); // automatic numbering: a new receipt
        QVERIFY(w->document()->isNew());
        QVERIFY(!w->AcDel->isEnabled()); // a new document cannot be cancelled
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "1200");
        QCOMPARE(w->RxDBCalcEdit3->number().toDouble(), 42000.0);
        QCOMPARE(w->RxDBCalcEdit5->number().toDouble(), 41950.0);
        QCOMPARE(w->Label15->text(), QString("USD"));

        typeLine(*w, 0, 0, invoice(1).toLower(), "1000");
        QCOMPARE(w->document()->QDT().recordCount(), 2); // Enter after the last cell starts a line
        typeLine(*w, 1, 0, invoice(2), "500");           // part of the 2500
        typeLine(*w, 2, 1, deposit(1), "-300");
        QCOMPARE(w->document()->QDT().value(0, "Description").toString(),
                 "วันที่ 10/01/" + QString::number(QDate::currentDate().year()));
        QCOMPARE(w->document()->QDT().value(2, "DocAmount").toDouble(), -300.0);
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 1200.0);
        QVERIFY(w->AcSave->isEnabled());
        keepScreenshot(w.get(), "receipt-window");

        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        QCOMPARE(env.prompter().texts().last(), app::TDMConfig::instance().SavePrompt);
        QCOMPARE(printed.last().code, QString("FRRC"));

        const QVariantMap no{{"No", number}};
        const int id = value("select Id from FrRCHD where RcNo = :No", no).toInt();
        const QVariantMap hd{{"Id", id}, {"No", number}};
        QCOMPARE(value("select RcAmount from FrRCHD where Id = :Id", hd).toDouble(), 1200.0);
        QCOMPARE(value("select RcBankTotal from FrRCHD where Id = :Id", hd).toDouble(), 41950.0);
        QCOMPARE(settledfigures::lines("FrRcDt", "FrRcHD", "Rc", id, true), QString("1I1000,2I500,3P-300"));
        QCOMPARE(value("select count(*) from UserLog where FunctionListId = 1 and Remark = :No", hd).toInt(), 1);
        // Settled: the invoice paid in full, the deposit used up.
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 1), QString("1000Y"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 2), QString("500N"));
        QCOMPARE(settledfigures::settled("FrPreRcpt", "RcPtAmount", 1), QString("-300Y"));
        const QString voucherLines =
            " from GLDt where GLHd in (select Id from GLHd where GLFromDocId = :Id and GLFromDocCode = 'FRRC')";
        const double debit = value("select sum(Debit)" + voucherLines, hd).toDouble();
        const double credit = value("select sum(Credit)" + voucherLines, hd).toDouble();
        QCOMPARE(qRound64(debit * 100), qRound64(credit * 100));
        QVERIFY(debit > 0);

        // The next receipt cannot take the paid invoice again.
        env.prompter().clear();
        typeInto(w->FaGetDocNo1->DocNo, "");
        typeInto(codeEdit(w->FaGetFrCustomer1), "FC001");
        typeLine(*w, 0, 0, invoice(1), "");
        QVERIFY(env.prompter().texts().contains("เอกสารนี้ถูกรับเงินแล้ว"));
        QVERIFY(w->document()->QDT().value(0, "DocNo").isNull());
        QTest::keyClick(w.get(), Qt::Key_F3);

        // A user who may add and modify but not delete gets Save, not Delete.
        env.signOn(4, 105);
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QVERIFY(w->AcSave->isEnabled());
        QVERIFY(!w->AcDel->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_F3);
        env.signOn(1, 105);

        // Reloaded, every line is listed; both actions need the balance too.
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QVERIFY(!w->document()->isNew());
        QCOMPARE(w->document()->QDT().recordCount(), 3); // the partly settled invoice too
        QVERIFY(w->AcDel->isEnabled());
        // Enter through the number cell of the invoice this receipt paid in
        // full keeps the line: it is the line's own document.
        env.prompter().clear();
        w->DBDGT->setCurrentCell(0, "DocNo"); // straight to the cell, not through the type
        w->DBDGT->setFocus();
        QCOMPARE(focus()->objectName(), QString("DgDocNo"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(!env.prompter().texts().contains("เอกสารนี้ถูกรับเงินแล้ว"));
        QCOMPARE(w->document()->QDT().value(0, "RcDocAmount").toDouble(), 1000.0);
        QVERIFY(w->AcDel->isEnabled());
        typeInto(w->RxDBCalcEdit1, "1201");
        QVERIFY(!w->AcSave->isEnabled());
        QVERIFY(!w->AcDel->isEnabled());
        typeInto(w->RxDBCalcEdit1, "1200");
        QVERIFY(w->AcDel->isEnabled());
        // F8 cancels and opens the invoice and the deposit again.
        QTest::keyClick(w.get(), Qt::Key_F8);
        QCOMPARE(value("select Delflag from FrRCHD where Id = :Id", hd).toString(), QString("Y"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 1), QString("0N"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 2), QString("0N"));
        QCOMPARE(settledfigures::settled("FrPreRcpt", "RcPtAmount", 1), QString("0N"));
        QCOMPARE(value("select count(*) from GLHd where GLFromDocId = :Id and GLFromDocCode = 'FRRC'", hd).toInt(), 0);
        QCOMPARE(value("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id", hd).toInt(), 1);

        // A cancelled number is refused and the window starts over.
        env.prompter().clear();
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QVERIFY(env.prompter().texts().contains("เอกสารถูกยกเลิกแล้ว"));
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
        QVERIFY(!w->AcSave->isEnabled());
    }

    void paymentSettlesAnImportDocumentAndADepositPaid()
    {
        testsupport::TestEnvironment env(1, 106);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPD>("P", &printed);
        QVERIFY(!w->FaGetFrCustomer1->isVisible());
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrVendor1, "FV002", "4700", "50", "EUR", "38.1");
        QCOMPARE(w->RxDBCalcEdit3->number().toDouble(), 179070.0);
        QCOMPARE(w->RxDBCalcEdit5->number().toDouble(), 179070.0 + 50.0); // baht plus the charge
        typeLine(*w, 0, 0, import(2), "4200");
        typeLine(*w, 1, 0, lastYearImport(), "1000"); // brought forward, 1500
        typeLine(*w, 2, 1, paid(2), "-500");
        QCOMPARE(w->document()->QDT().value(2, "DocAmount").toDouble(), -1000.0);
        QVERIFY(w->AcSave->isEnabled());
        keepScreenshot(w.get(), "payment-window");
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        QCOMPARE(printed.last().code, QString("FRPD"));
        QCOMPARE(settledfigures::settled("IMHD", "PaidAmount", 2), QString("4200Y"));
        QCOMPARE(settledfigures::settled("IMHD", "PaidAmount", 4), QString("1000N"));
        QCOMPARE(settledfigures::settled("FrPrePaid", "PaidAmount", 2), QString("-500N"));
        QCOMPARE(value("select PDBankTotal from FrPDHD where PDNo = :No", {{"No", number}}).toDouble(), 179120.0);
    }

    void lineCellsBehaveAsTheClerkExpects()
    {
        testsupport::TestEnvironment env(1, 105);
        auto w = openWindow<TFrRc>("R");
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "250");
        typeLine(*w, 0, 0, invoice(2), "250");
        data::DataSet &lines = w->document()->QDT();
        QCOMPARE(lines.value(0, "RcDocAmount").toDouble(), 250.0);

        // The same number typed again keeps the amount; another one resets it.
        w->DBDGT->setFocus();
        w->DBDGT->setCurrentCell(0, "DocNo");
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(lines.value(0, "RcDocAmount").toDouble(), 250.0);
        w->DBDGT->setCurrentCell(0, "DocNo");
        qobject_cast<QLineEdit *>(focus())->selectAll();
        QTest::keyClicks(focus(), invoice(1));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(lines.value(0, "RcDocAmount").toDouble(), 0.0);
        QCOMPARE(lines.value(0, "DocAmount").toDouble(), 1000.0);

        // An unknown number, or one of another customer, empties the line.
        w->DBDGT->setCurrentCell(0, "DocNo");
        qobject_cast<QLineEdit *>(focus())->selectAll();
        QTest::keyClicks(focus(), invoice(3)); // customer 2's invoice
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(lines.value(0, "RcDocId").isNull());
        QVERIFY(lines.value(0, "Description").isNull());

        // Tabbing through the type cell of a filled line empties it.
        typeLine(*w, 0, 0, invoice(2), "250");
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(lines.value(0, "RcDocType").toString(), QString("I"));
        QVERIFY(lines.value(0, "DocNo").isNull());
        QVERIFY(lines.value(0, "RcDocAmount").isNull());
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 0.0);

        // F5 in the number cell opens the search of the line's type.
        QString seen;
        testsupport::whenShown<TFrSearchExIvNo>([&](TFrSearchExIvNo *dialog) {
            seen = dialog->metaObject()->className();
            dialog->reject();
        });
        QTest::keyClick(focus(), Qt::Key_F5);
        QVERIFY2(seen.contains("TFrSearchExIvNo"), qPrintable(seen));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        // "ลบรายการ" deletes the current line and the totals follow.
        typeLine(*w, 0, 0, invoice(2), "250");
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 250.0);
        QVERIFY(w->AcSave->isEnabled());
        w->DBDGT->setCurrentCell(0, "RcDocAmount");
        w->RAColorButton1->click();
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 0.0);
        QVERIFY(!w->AcSave->isEnabled());
    }

    void chargesAndTheBankTotal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<double>("afterCharge"); // leaving the charge edit
        QTest::addColumn<double>("afterRate");   // then leaving the rate edit again
        // 100 at 10: 1000 baht throughout.
        QTest::newRow("receipt: baht less the charge") << "R"
                                                       << "50" << 950.0 << 950.0;
        QTest::newRow("payment: baht plus the charge") << "P"
                                                       << "50" << 1050.0 << 1050.0;
        QTest::newRow("no charge: the baht amount") << "R"
                                                    << "0" << 1000.0 << 1000.0;
        // The charge edit takes any charge; leaving the rate applies only a
        // charge that is not negative and otherwise keeps the total shown.
        // The save refuses the negative charge (below).
        QTest::newRow("receipt: a charge of -5 is not applied again") << "R"
                                                                      << "-5" << 1005.0 << 1005.0;
    }
    void chargesAndTheBankTotal()
    {
        QFETCH(QString, kind);
        QFETCH(QString, charge);
        QFETCH(double, afterCharge);
        QFETCH(double, afterRate);
        testsupport::TestEnvironment env(1, kind == "R" ? 105 : 106);
        std::unique_ptr<TFrRc> w =
            kind == "R" ? std::unique_ptr<TFrRc>(openWindow<TFrRc>("R")) : openWindow<TFrPD>("P");
        typeInto(w->FaGetDocNo1->DocNo, "");
        typeInto(w->RxDBCalcEdit1, "100");
        typeInto(w->RxDBCalcEdit2, "10");
        QCOMPARE(w->RxDBCalcEdit5->number().toDouble(), 1000.0);
        typeInto(w->RxDBCalcEdit4, charge);
        QCOMPARE(w->RxDBCalcEdit5->number().toDouble(), afterCharge);
        typeInto(w->RxDBCalcEdit2, "10"); // leaving the rate recomputes
        QCOMPARE(w->RxDBCalcEdit3->number().toDouble(), 1000.0);
        QCOMPARE(w->RxDBCalcEdit5->number().toDouble(), afterRate);
    }

    void nothingToSaveAndTheRights()
    {
        testsupport::TestEnvironment env(1, 105);
        auto w = openWindow<TFrRc>("R");
        typeInto(w->FaGetDocNo1->DocNo, "");
        // No lines and no amount: balanced, so Save is there, but there is nothing to save.
        QVERIFY(w->AcSave->isEnabled());
        QVERIFY(!w->AcDel->isEnabled());
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(env.prompter().lastText(), "ไม่พบข้อมูลที่จะบันทึก " + w->windowTitle() + " !");
        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 0);

        // A user who may only look never gets Save, balanced or not.
        env.signOn(2, 105);
        QTest::keyClick(w.get(), Qt::Key_F3);
        typeInto(w->FaGetDocNo1->DocNo, "");
        QVERIFY(!w->AcSave->isEnabled());
        QVERIFY(!w->AcDel->isEnabled());
    }

    // Numbers typed by hand: an empty one is asked for again, a typed one is
    // padded on the left to the series' length and kept at save.
    void withoutAutomaticNumberingTheNumberIsTyped()
    {
        testsupport::TestEnvironment env(1, 105);
        db().execute("UPDATE DocumentNo SET AutoRun = 'N' WHERE Code = 'FRRC'");
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        env.prompter().clear();
        typeInto(w->FaGetDocNo1->DocNo, "");
        QCOMPARE(env.prompter().lastText(), QString("จะต้องป้อนเลขที่เอกสาร !"));
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
        QVERIFY(!w->AcSave->isEnabled());
        typeInto(w->FaGetDocNo1->DocNo, "rc-77");
        QVERIFY(w->document()->isNew());
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "1000");
        typeLine(*w, 0, 0, invoice(1), "1000");
        const QString number = saveWithF10(*w, printed);
        QCOMPARE(number, QString("       RC-77")); // 12 characters
        QCOMPARE(value("select count(*) from FrRCHD where RcNo = :No", {{"No", number}}).toInt(), 1);
    }

    // Two lines of one receipt taking 600 each from a 1000 invoice: the save
    // is refused naming the invoice, with the focus on the amount of its
    // first line as the grid shows it (the empty line above is still there),
    // and nothing is written.
    void overSettlingAnInvoiceIsRefusedAtItsLine()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "1300");
        typeLine(*w, 0, 0, invoice(2), "100");
        typeLine(*w, 1, 0, invoice(1), "600");
        typeLine(*w, 2, 0, invoice(1), "600");
        w->DBDGT->setCurrentCell(1, "RcDocAmount");
        QTest::keyClick(focus(), Qt::Key_Insert); // an empty line above the invoice's first
        QCOMPARE(w->document()->QDT().recordCount(), 5);
        QVERIFY(w->document()->QDT().value(1, "RcDocType").isNull());
        QVERIFY(w->AcSave->isEnabled());
        env.prompter().clear();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QVERIFY2(env.prompter().lastText().contains(invoice(1)), qPrintable(env.prompter().lastText()));
        QCOMPARE(w->DBDGT->currentRow(), 2);
        QCOMPARE(w->DBDGT->currentField(), QString("RcDocAmount"));
        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 0);
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 1), QString("0N"));
        QCOMPARE(w->document()->QDT().recordCount(), 5); // the lines as typed, to correct
    }

    void aNegativeChargeIsRefusedAtSaveNamingTheField()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "250", "-5");
        typeLine(*w, 0, 0, invoice(2), "250");
        env.prompter().clear();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QVERIFY2(env.prompter().lastText().contains("ค่าธรรมเนียมธนาคาร"), qPrintable(env.prompter().lastText()));
        QCOMPARE(focus(), static_cast<QWidget *>(w->RxDBCalcEdit4));
        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 0);
    }
};

QTEST_MAIN(TestReceiptWindow)
#include "test_receipt_window.moc"
