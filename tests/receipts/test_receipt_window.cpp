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

    static QString lastYearInvoice()
    {
        return QString("EX%1-0009001").arg((QDate::currentDate().year() - 1) % 100, 2, 10, QLatin1Char('0'));
    }
    static bool focusIn(QWidget *target) { return focus() == target || (focus() && target->isAncestorOf(focus())); }
    // Presses Enter where the focus is until it reaches target.
    static bool enterUntil(QWidget *target, int presses = 20)
    {
        for (int i = 0; i < presses && !focusIn(target); ++i)
            QTest::keyClick(focus(), Qt::Key_Return);
        return focusIn(target);
    }
    // Types over what the focused field holds (Ctrl+A, the keys), then Enter.
    static void typeHere(const QString &text)
    {
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus(), text);
        QTest::keyClick(focus(), Qt::Key_Return);
    }
    // One line by keys alone from the type cell of an empty line: the type
    // by Down presses, the number, the amount, Enter after each cell.
    static void keyLine(int typeEntry, const QString &number, const QString &amount)
    {
        QCOMPARE(focus()->objectName(), QString("ComBoBOX"));
        for (int i = 0; i <= typeEntry; ++i)
            QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("DgDocNo"));
        QTest::keyClicks(focus(), number);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("wwDBE"));
        typeHere(amount);
    }
    // The texts of one column of a search dialog's list, in its order.
    template <class Dialog> static QStringList listed(Dialog *d, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < d->QSearch->rowCount(); ++r)
            out << d->QSearch->value(r, field).toString().trimmed();
        return out;
    }
    // Picks the row of that number in an open search dialog by keys.
    template <class Dialog> static void pick(Dialog *d, const QString &field, const QString &number)
    {
        const int row = listed(d, field).indexOf(number);
        QVERIFY2(row >= 0, qPrintable(number));
        d->DgSearch->setFocus();
        d->DgSearch->setCurrentRow(row);
        QTest::keyClick(d->DgSearch, Qt::Key_Return);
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

        // Tabbing through the type cell of a filled line keeps it; another
        // type chosen there empties it.
        typeLine(*w, 0, 0, invoice(2), "250");
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(lines.value(0, "RcDocType").toString(), QString("I"));
        QCOMPARE(lines.value(0, "RcDocAmount").toDouble(), 250.0);
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 250.0);
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(lines.value(0, "RcDocType").toString(), QString("P"));
        QVERIFY(lines.value(0, "DocNo").isNull());
        QVERIFY(lines.value(0, "RcDocAmount").isNull());
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 0.0);
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Up);
        QTest::keyClick(focus(), Qt::Key_Tab);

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

    // A receipt of three invoices (one brought forward) and a deposit, typed
    // by keys alone; reloaded, Enter through every field and cell, one
    // amount changed and saved again: every line, settled amount and the
    // voucher are still there.
    void aReceiptTypedByKeysIsReloadedChangedAndSavedWithNothingLost()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        QVERIFY(focusIn(w->FaGetDocNo1->DocNo));
        QTest::keyClick(focus(), Qt::Key_Return); // no number: drawn at the save
        QVERIFY(w->document()->isNew());
        QVERIFY(enterUntil(codeEdit(w->FaGetFrCustomer1)));
        typeHere("FC001");
        QVERIFY(enterUntil(w->RxDBCalcEdit1));
        typeHere("2400");
        QVERIFY(enterUntil(codeEdit(w->FaGetCurrency1)));
        typeHere("USD");
        QVERIFY(enterUntil(w->RxDBCalcEdit2));
        typeHere("35");
        QVERIFY(enterUntil(codeEdit(w->FaGetCompanyBank1)));
        typeHere("BBL-01");
        QVERIFY(enterUntil(w->DBDGT));
        keyLine(0, invoice(1), "1000");
        keyLine(0, invoice(2), "500");
        keyLine(0, lastYearInvoice(), "1200");
        keyLine(1, deposit(1), "-300");
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 2400.0);
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        const int id = value("select Id from FrRCHD where RcNo = :No", {{"No", number}}).toInt();
        QCOMPARE(settledfigures::lines("FrRcDt", "FrRcHD", "Rc", id, true), QString("1I1000,2I500,3I1200,4P-300"));

        // Reloaded: Enter through the header (the amount becomes 2500) and
        // through every cell of every line (line 2 becomes 600).
        QVERIFY(focusIn(w->FaGetDocNo1->DocNo));
        QTest::keyClicks(focus(), number.trimmed());
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(!w->document()->isNew());
        env.prompter().clear();
        QVERIFY(enterUntil(w->RxDBCalcEdit1));
        typeHere("2500");
        QVERIFY(enterUntil(w->DBDGT));
        for (int line = 0; line < 4; ++line) {
            QCOMPARE(focus()->objectName(), QString("ComBoBOX"));
            QTest::keyClick(focus(), Qt::Key_Return);
            QCOMPARE(focus()->objectName(), QString("DgDocNo"));
            QTest::keyClick(focus(), Qt::Key_Return);
            QCOMPARE(focus()->objectName(), QString("wwDBE"));
            if (line == 1)
                typeHere("600");
            else
                QTest::keyClick(focus(), Qt::Key_Return);
        }
        QVERIFY2(env.prompter().texts().isEmpty(), qPrintable(env.prompter().texts().join("|")));
        QCOMPARE(w->RxSUMTOTAL->number().toDouble(), 2500.0);
        QVERIFY(w->AcSave->isEnabled());
        QCOMPARE(saveWithF10(*w, printed), number);

        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 1);
        QCOMPARE(value("select RcAmount from FrRCHD where Id = :Id", {{"Id", id}}).toDouble(), 2500.0);
        QCOMPARE(settledfigures::lines("FrRcDt", "FrRcHD", "Rc", id, true), QString("1I1000,2I600,3I1200,4P-300"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 1), QString("1000Y"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 2), QString("600N"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 6), QString("1200Y"));
        QCOMPARE(settledfigures::settled("FrPreRcpt", "RcPtAmount", 1), QString("-300Y"));
        const QVariantMap hd{{"Id", id}};
        QCOMPARE(value("select count(*) from GLHd where GLFromDocId = :Id and GLFromDocCode = 'FRRC'", hd).toInt(), 1);
        const QString voucherLines =
            " from GLDt where GLHd in (select Id from GLHd where GLFromDocId = :Id and GLFromDocCode = 'FRRC')";
        const double debit = value("select sum(Debit)" + voucherLines, hd).toDouble();
        QCOMPARE(qRound64(debit * 100), qRound64(value("select sum(Credit)" + voucherLines, hd).toDouble() * 100));
        QVERIFY(debit >= 2500 * 35);
    }

    // A saved receipt's lines stay when the type cell is passed by Enter, by
    // a click on another line or by Escape; changing a line's type empties
    // it, and the invoice this very receipt paid in full is taken back.
    void aSavedReceiptsLinesStayWhenTheirCellsArePassed()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "1500");
        typeLine(*w, 0, 0, invoice(1), "1000");
        typeLine(*w, 1, 0, invoice(2), "500");
        const QString number = saveWithF10(*w, printed);
        QVERIFY(!number.isEmpty());

        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        data::DataSet &lines = w->document()->QDT();
        const auto intact = [&] {
            return lines.value(0, "RcDocId").toInt() == 1 && lines.value(0, "RcDocAmount").toDouble() == 1000.0 &&
                   lines.value(1, "RcDocId").toInt() == 2 && lines.value(1, "RcDocAmount").toDouble() == 500.0;
        };
        env.prompter().clear();
        QVERIFY(enterUntil(w->DBDGT));
        QCOMPARE(focus()->objectName(), QString("ComBoBOX"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(intact());
        const QRect cell = w->DBDGT->visualRect(w->DBDGT->model()->index(1, w->DBDGT->columnOf("RcDocAmount")));
        QTest::mouseClick(w->DBDGT->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(intact());
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Escape);
        QVERIFY(intact());
        QVERIFY(w->AcSave->isEnabled());
        QVERIFY(w->AcDel->isEnabled());

        // Another type empties the line; back to an invoice, the invoice this
        // receipt paid in full is accepted again.
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(lines.value(0, "DocNo").isNull());
        QVERIFY(lines.value(0, "RcDocAmount").isNull());
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Up);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("DgDocNo"));
        QTest::keyClicks(focus(), invoice(1));
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY2(!env.prompter().texts().contains("เอกสารนี้ถูกรับเงินแล้ว"), qPrintable(env.prompter().texts().join("|")));
        QCOMPARE(lines.value(0, "RcDocId").toInt(), 1);
        typeHere("1000");
        QVERIFY(intact());
        QCOMPARE(saveWithF10(*w, printed), number);
        const int id = value("select Id from FrRCHD where RcNo = :No", {{"No", number}}).toInt();
        QCOMPARE(settledfigures::lines("FrRcDt", "FrRcHD", "Rc", id, true), QString("1I1000,2I500"));
        QCOMPARE(settledfigures::settled("EXIVHD", "RcptAmount", 1), QString("1000Y"));
    }

    // F5 on a line lists the open documents of the header's party in the
    // header's currency, brought-forward ones too, with what is still open;
    // the party cannot be changed in the search. What is still open shows on
    // the line beside the document's total.
    void lineSearchesListThePartysOpenDocumentsAndTheLineShowsWhatIsOpen()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "500");
        typeLine(*w, 0, 0, invoice(2), "500"); // 2000 of the 2500 stay open
        const QString first = saveWithF10(*w, printed);
        QVERIFY(!first.isEmpty());

        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "1700");
        w->DBDGT->setFocus();
        w->DBDGT->setCurrentCell(0, "RcDocType");
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QStringList invoices, open;
        bool partyLocked = false;
        testsupport::whenShown<TFrSearchExIvNo>([&](TFrSearchExIvNo *d) {
            partyLocked = !d->FaGetFrCustomer1->edit()->isEnabled();
            QTest::keyClick(d->Code, Qt::Key_Return); // search
            invoices = listed(d, "IvNo");
            open = listed(d, "OpenAmount");
            pick(d, "IvNo", invoice(2));
        });
        QTest::keyClick(focus(), Qt::Key_F5);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(partyLocked);
        // Not customer 2's, not the cancelled one, the brought-forward one too.
        QCOMPARE(invoices, (QStringList{invoice(2), invoice(1), lastYearInvoice()}));
        QCOMPARE(open.value(0).toDouble(), 2000.0);
        data::DataSet &lines = w->document()->QDT();
        QCOMPARE(lines.value(0, "RcDocId").toInt(), 2);
        QCOMPARE(lines.value(0, "DocAmount").toDouble(), 2500.0);
        QCOMPARE(lines.value(0, "RcDocTotal").toDouble(), 2000.0);
        const QModelIndex shown = w->DBDGT->model()->index(0, w->DBDGT->columnOf("RcDocTotal"));
        QCOMPARE(w->DBDGT->model()->headerData(shown.column(), Qt::Horizontal).toString(), QString("ค้างชำระ"));
        QCOMPARE(shown.data().toString(), QString("2,000.00"));

        // The deposits: the customer's open ones in dollars, brought forward too.
        w->DBDGT->setCurrentCell(0, "RcDocAmount");
        typeHere("2000");
        QCOMPARE(focus()->objectName(), QString("ComBoBOX"));
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QStringList deposits;
        testsupport::whenShown<TFrSearchFrPreRcpt>([&](TFrSearchFrPreRcpt *d) {
            QTest::keyClick(d->Code, Qt::Key_Return);
            deposits = listed(d, "PreNo");
            pick(d, "PreNo", deposit(3));
        });
        QTest::keyClick(focus(), Qt::Key_F5);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(deposits, (QStringList{deposit(1), deposit(3)}));
        QCOMPARE(lines.value(1, "RcDocId").toInt(), 3);
        QCOMPARE(lines.value(1, "RcDocTotal").toDouble(), -500.0);

        // Reloaded, the first receipt's line shows all of the invoice open to it.
        QTest::keyClick(w.get(), Qt::Key_F3);
        typeInto(w->FaGetDocNo1->DocNo, first.trimmed());
        QCOMPARE(lines.value(0, "RcDocTotal").toDouble(), 2500.0);
    }

    // The payment's line searches: the vendor's open import documents in
    // euros, the brought-forward one too, and the vendor's deposits paid.
    void paymentLineSearchesListTheVendorsOpenDocuments()
    {
        testsupport::TestEnvironment env(1, 106);
        auto w = openWindow<TFrPD>("P");
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrVendor1, "FV002", "1000", "50", "EUR", "38.1");
        w->DBDGT->setFocus();
        w->DBDGT->setCurrentCell(0, "PDDocType");
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QStringList imports;
        testsupport::whenShown<TFrSearchImNo>([&](TFrSearchImNo *d) {
            QTest::keyClick(d->Code, Qt::Key_Return);
            imports = listed(d, "ImNo");
            pick(d, "ImNo", lastYearImport());
        });
        QTest::keyClick(focus(), Qt::Key_F5);
        QCOMPARE(imports, (QStringList{import(2), lastYearImport()}));
        QCOMPARE(w->document()->QDT().value(0, "PDDocId").toInt(), 4);
        QCOMPARE(w->document()->QDT().value(0, "PDDocTotal").toDouble(), 1500.0);
    }

    // A typed code that matches no row is said to be not found on leaving
    // the field and again at F10, not asked for as if nothing was typed.
    void aCodeThatDoesNotExistIsSaidNotFound()
    {
        testsupport::TestEnvironment env(1, 105);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrRc>("R", &printed);
        typeInto(w->FaGetDocNo1->DocNo, "");
        fillHeader(*w, w->FaGetFrCustomer1, "FC001", "1000");
        typeLine(*w, 0, 0, invoice(1), "1000");
        env.prompter().clear();
        typeInto(codeEdit(w->FaGetCompanyBank1), "XYZ");
        QVERIFY2(env.prompter().lastText().startsWith("ไม่พบ") && env.prompter().lastText().contains("\"XYZ\""),
                 qPrintable(env.prompter().lastText()));
        env.prompter().clear();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QVERIFY2(env.prompter().texts().first().contains("\"XYZ\""), qPrintable(env.prompter().texts().join("|")));
        QVERIFY(!env.prompter().texts().contains(app::TDMConfig::instance().SavePrompt));
        QCOMPARE(focus(), static_cast<QWidget *>(codeEdit(w->FaGetCompanyBank1)));
        QCOMPARE(value("select count(*) from FrRCHD").toInt(), 0);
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
        // Refused before the save question, as every other refusal is.
        QVERIFY(!env.prompter().texts().contains(app::TDMConfig::instance().SavePrompt));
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
