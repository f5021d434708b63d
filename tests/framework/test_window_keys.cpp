#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
#include "Fr_MiscPaidImEx.h"
#include "Fr_PreRCPT.h"
#include "Fr_Rc.h"
#include "Fr_WHTAX.h"
#include "LookupFrames.h"
#include "ModalDialogs.h"
#include "SearchMembers.h"
#include "SettlementDocument.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

using namespace framework;
using namespace testsupport;

// What every document window does for a user who works by keys alone: the
// tool buttons name their keys, F3 does not drop typed work unasked, a user
// without the right to edit gets a read-only document and is told so, the
// line grid can be left by keys, amounts and dates typed over what is shown
// are stored as typed, and the number searches open on a list whose
// numbers and dates can be read whole.
class TestWindowKeys : public QObject {
    Q_OBJECT

    static constexpr int DepositMenu = 101;
    static constexpr int ReceiptMenu = 105;
    static constexpr int MiscPaymentMenu = 107;
    static constexpr int CertificateMenu = 108;
    static constexpr int Viewer = 2; // access only

    static QWidget *focus() { return QApplication::focusWidget(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, modifiers);
    }
    static QString year2() { return QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')); }
    static QString deposit(int n) { return QString("PR%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }

    static bool insideGrid(const QWidget *w, const DocumentGrid *grid)
    {
        for (; w; w = w->parentWidget())
            if (w == grid)
                return true;
        return false;
    }

    // A new receipt of FC001 with its header typed, the focus in the type
    // cell of the first line.
    static std::unique_ptr<receipts::TFrRc> receiptAtFirstLine()
    {
        auto w = openWindow<receipts::TFrRc>("R");
        typeInto(w->FaGetDocNo1->DocNo, "");
        typeInto(codeEdit(w->FaGetFrCustomer1), "FC001");
        typeInto(w->RxDBCalcEdit1, "700");
        typeInto(codeEdit(w->FaGetCurrency1), "USD");
        typeInto(w->RxDBCalcEdit2, "35");
        typeInto(w->RxDBCalcEdit4, "0");
        typeInto(codeEdit(w->FaGetCompanyBank1), "BBL-01");
        w->DBDGT->setFocus(Qt::TabFocusReason);
        w->DBDGT->setCurrentCell(0, w->document()->kind().lineType);
        return w;
    }

private slots:
    void toolButtonHintsNameTheirKeys()
    {
        TestEnvironment env(1, MiscPaymentMenu);
        miscpay::TFrMiscPaidImEx window;
        window.DocKind = "B";
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        miscpay::TFrMiscPaidImEx *w = &window;
        const QList<QPair<QToolButton *, QString>> buttons = {
            {w->BNew, "New Record (F3)"},        {w->BDel, "Delete Record (F8)"}, {w->BSave, "Save Record (F10)"},
            {w->BHist, "Show History (Ctrl+H)"}, {w->BCopy, "Copy Record (F6)"},  {w->BPrint, "Print Record (Ctrl+P)"},
            {w->BExit, "Exit Program (Ctrl+X)"}, {w->Bwhtax, "WH Tax (Ctrl+W)"},
        };
        for (const auto &[button, hint] : buttons)
            QCOMPARE(button->toolTip(), hint);
        // The hints themselves stay as they are, and a disabled action keeps its key in the hint.
        QCOMPARE(w->AcExit->statusTip(), QString("Exit Program"));
        QVERIFY(!w->AcSave->isEnabled());
        QCOMPARE(w->BSave->toolTip(), QString("Save Record (F10)"));
    }

    void f3AsksBeforeDroppingUnsavedEdits()
    {
        TestEnvironment env(1, DepositMenu);
        auto w = openWindow<deposits::TFrPreRCPT>("R");
        data::DataSet &q = w->document()->QPRE();

        // A saved deposit looked at and left untouched: F3 asks nothing.
        typeInto(w->FaGetDocNo1->DocNo, deposit(1));
        QVERIFY(!w->document()->isNew());
        env.prompter().clear();
        press(Qt::Key_F3);
        QVERIFY2(env.prompter().texts().isEmpty(), qPrintable(env.prompter().texts().join("|")));
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());

        // A new one with an amount typed (the caret still in the amount).
        typeInto(w->FaGetDocNo1->DocNo, "");
        w->RxDBCalcEdit1->setFocus(Qt::TabFocusReason);
        typeKeys(w->RxDBCalcEdit1, "1250");
        env.prompter().answer(false);
        press(Qt::Key_F3);
        QCOMPARE(env.prompter().shown.size(), 1);
        QVERIFY(env.prompter().shown.last().isConfirmation);
        QVERIFY(env.prompter().lastText().contains("ยังไม่ได้จัดเก็บ"));
        QVERIFY(!w->FaGetDocNo1->DocNo->isEnabled()); // No: the document stays as typed
        QCOMPARE(q.value("PreAmount").toDouble(), 1250.0);

        env.prompter().answer(true);
        press(Qt::Key_F3);
        QCOMPARE(env.prompter().shown.size(), 2);
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled()); // Yes: an empty window for the next number
        QVERIFY(w->FaGetDocNo1->DocNo->hasFocus());
        QVERIFY(!w->AcSave->isEnabled());
    }

    void aUserWithoutRightsGetsAReadOnlyDocument()
    {
        TestEnvironment env(Viewer, DepositMenu);
        auto w = openWindow<deposits::TFrPreRCPT>("R");
        data::DataSet &q = w->document()->QPRE();
        typeInto(w->FaGetDocNo1->DocNo, deposit(1));
        QVERIFY(!w->document()->isNew());
        const double amount = q.value("PreAmount").toDouble();
        QVERIFY(w->hintLine().contains("อ่านอย่างเดียว"));
        QVERIFY(w->hintLine().contains("แก้ไข"));

        typeInto(w->RxDBCalcEdit1, "999");
        typeInto(w->FaGetRemark1->editor(), "changed");
        w->DBDateEdit1->setFocus(Qt::TabFocusReason);
        typeKeys(w->DBDateEdit1, "01012020");
        press(Qt::Key_Tab);
        QCOMPARE(q.value("PreAmount").toDouble(), amount);
        QVERIFY(q.value("Remark").toString() != "changed");
        QVERIFY(q.value("PreDate").toDate() != QDate(2020, 1, 1));
        QVERIFY(!q.updatesPending());
        // A code cannot be searched for either.
        codeEdit(w->FaGetFrCustomer1)->setFocus(Qt::TabFocusReason);
        QVERIFY(!w->FaGetFrCustomer1->BtSearch->isEnabled());

        // F3 (nothing was edited, so nothing is asked) gives the number back.
        env.prompter().clear();
        press(Qt::Key_F3);
        QVERIFY(env.prompter().texts().isEmpty());
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
        QVERIFY(!w->FaGetDocNo1->DocNo->isReadOnly());
        QVERIFY(!w->hintLine().contains("อ่านอย่างเดียว"));

        // A new receipt, for a user who may not add one: its lines take no input.
        env.signOn(Viewer, ReceiptMenu);
        auto rc = openWindow<receipts::TFrRc>("R");
        typeInto(rc->FaGetDocNo1->DocNo, "");
        QVERIFY(rc->hintLine().contains("ไม่มีสิทธิ์เพิ่ม"));
        rc->DBDGT->setFocus(Qt::TabFocusReason);
        QVERIFY(!rc->DBDGT->cellEditor());
        const int lines = rc->document()->QDT().recordCount();
        press(Qt::Key_Insert);
        press(Qt::Key_Down);
        QCOMPARE(rc->document()->QDT().recordCount(), lines);
    }

    void ctrlTabLeavesTheLineGrid()
    {
        TestEnvironment env(1, ReceiptMenu);
        auto w = receiptAtFirstLine();
        DocumentGrid *grid = w->DBDGT;
        QVERIFY(insideGrid(focus(), grid));
        QVERIFY(w->hintLine().contains("Ctrl+Tab"));
        QVERIFY(w->hintLine().contains("Ctrl+Shift+Tab"));

        // Forward from the open type list: to the discount under the grid.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focus(), w->RxDBCalcEdit6);
        QVERIFY(!w->hintLine().contains("Ctrl+Tab"));

        // Back in, from an amount cell being typed: backward to the bank
        // code above the grid; what was typed stays.
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentCell(0, w->document()->kind().lineSettled);
        QVERIFY(insideGrid(focus(), grid));
        typeKeys(focus(), "12");
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!insideGrid(focus(), grid));
        QCOMPARE(focus(), codeEdit(w->FaGetCompanyBank1));
        QCOMPARE(w->document()->QDT().value(0, w->document()->kind().lineSettled).toDouble(), 12.0);
    }

    void amountEditorEnteredByKeysReplacesItsValue()
    {
        {
            TestEnvironment env(1, DepositMenu);
            auto w = openWindow<deposits::TFrPreRCPT>("R");
            typeInto(w->FaGetDocNo1->DocNo, "");
            typeInto(w->RxDBCalcEdit1, "3210");
            QCOMPARE(w->RxDBCalcEdit1->text(), QString("3,210.00"));
            // Back into the amount with Shift+Tab from the currency, and typed over.
            codeEdit(w->FaGetCurrency1)->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(focus(), w->RxDBCalcEdit1);
            typeKeys(focus(), "10020.50");
            press(Qt::Key_Return);
            QCOMPARE(w->document()->QPRE().value("PreAmount").toDouble(), 10020.5);
            // The bank charge, reached by Enter from the rate, typed over.
            typeInto(w->RxDBCalcEdit4, "12.35");
            typeInto(w->RxDBCalcEdit2, "35");
            QCOMPARE(focus(), w->RxDBCalcEdit4);
            typeKeys(focus(), "40");
            press(Qt::Key_Tab);
            QCOMPARE(w->document()->QPRE().value("PreCharge").toDouble(), 40.0);
        }
        {
            // A deposit line of a receipt takes a negative amount typed over the 0 shown.
            TestEnvironment env(1, ReceiptMenu);
            auto w = receiptAtFirstLine();
            const receipts::SettlementKind &k = w->document()->kind();
            auto *list = qobject_cast<QComboBox *>(focus());
            QVERIFY(list);
            list->setCurrentIndex(-1);
            press(Qt::Key_Down);
            press(Qt::Key_Down); // the second entry: a deposit
            press(Qt::Key_Return);
            typeKeys(focus(), deposit(1));
            press(Qt::Key_Return);
            QCOMPARE(focus()->objectName(), QString("wwDBE"));
            typeKeys(focus(), "-300");
            press(Qt::Key_Return);
            QCOMPARE(w->document()->QDT().value(0, k.lineSettled).toDouble(), -300.0);
            // A minus typed after the figure makes it negative too.
            w->DBDGT->setCurrentCell(0, k.lineSettled);
            typeKeys(focus(), "250-");
            press(Qt::Key_Return);
            QCOMPARE(w->document()->QDT().value(0, k.lineSettled).toDouble(), -250.0);
        }
    }

    void datesTypedWithOrWithoutSeparators_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored"); // invalid: refused, the date stays as it was
        QTest::newRow("with separators") << "31/12/2025" << QDate(2025, 12, 31);
        QTest::newRow("without separators") << "31122025" << QDate(2025, 12, 31);
        QTest::newRow("one-digit day and month") << "1/2/2026" << QDate(2026, 2, 1);
        QTest::newRow("dots") << "13.12.2026" << QDate(2026, 12, 13);
        QTest::newRow("no such day") << "31/02/2026" << QDate();
        QTest::newRow("no such month") << "13132026" << QDate();
        QTest::newRow("two-digit year") << "31/12/25" << QDate();
        QTest::newRow("Buddhist-era year") << "31/12/2568" << QDate();
        QTest::newRow("day and month only") << "3112" << QDate();
    }

    void datesTypedWithOrWithoutSeparators()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        TestEnvironment env(1, DepositMenu);
        auto w = openWindow<deposits::TFrPreRCPT>("R");
        typeInto(w->FaGetDocNo1->DocNo, "");
        DbDateEdit *date = w->DBDateEdit1;
        QCOMPARE(focus(), date); // the number accepted, the date is next
        const QDate before = w->document()->QPRE().value("PreDate").toDate();
        env.prompter().clear();
        typeKeys(date, typed);
        press(Qt::Key_Tab);
        QVERIFY(focus() != date); // one Tab leaves it
        const QDate now = w->document()->QPRE().value("PreDate").toDate();
        if (stored.isValid()) {
            QCOMPARE(now, stored);
            QCOMPARE(date->text(), stored.toString("dd/MM/yyyy"));
            QVERIFY2(env.prompter().texts().isEmpty(), qPrintable(env.prompter().texts().join("|")));
        } else {
            QCOMPARE(now, before);
            QCOMPARE(date->text(), before.toString("dd/MM/yyyy"));
            QCOMPARE(env.prompter().texts(), QStringList{DbDateEdit::refusalText(typed)});
        }
    }

    void aBlankIncomeLineDateIsOneTabStop()
    {
        TestEnvironment env(1, CertificateMenu);
        whtax::TFrWHTax w;
        w.setPrintDialogShower([](const QString &) {});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.PageControl1->setCurrentWidget(w.TabSheet2); // the income lines
        DbDateEdit *date = w.Lines[0].date;
        QVERIFY(date->isEnabled());
        QVERIFY(date->isBlank());
        date->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QVERIFY(focus() != date);
        QCOMPARE(focus(), w.Lines[0].amount);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focus(), date);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(focus() != date);
    }

    void numberSearchOpensOnItsFirstPageWithColumnsReadWhole()
    {
        TestEnvironment env(1, DepositMenu);
        auto w = openWindow<deposits::TFrPreRCPT>("R");
        bool listedOnOpen = false, typingInFilter = false;
        int rowsOnOpen = -1, rowsNarrowed = -1;
        QStringList cut;
        whenShown<TFrSearchFrPreRcpt>([&](TFrSearchFrPreRcpt *dialog) {
            // Listed before anything was typed; the focus stays where the
            // show step put it (the customer, as none was preset).
            listedOnOpen = dialog->QSearch->isOpen();
            rowsOnOpen = dialog->QSearch->rowCount();
            typingInFilter = focus() == codeEdit(dialog->FaGetFrCustomer1);
            // Every number, date and amount shown fits its column.
            DbGrid *grid = dialog->DgSearch;
            const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                for (int r = 0; r < grid->model()->rowCount(); ++r) {
                    const QString shown = grid->model()->index(r, c).data().toString();
                    if (grid->columnWidth(c) < grid->fontMetrics().horizontalAdvance(shown) + margin)
                        cut << shown;
                }
            // The typed end of a number narrows the list; Enter on it picks.
            dialog->Code->setFocus(Qt::TabFocusReason);
            typeKeys(dialog->Code, "2");
            press(Qt::Key_Return);
            rowsNarrowed = dialog->QSearch->rowCount();
            press(Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject();
        });
        press(Qt::Key_F5);
        QVERIFY(listedOnOpen);
        QVERIFY(rowsOnOpen > 1);
        QVERIFY(typingInFilter);
        QVERIFY2(cut.isEmpty(), qPrintable("cut: " + cut.join(", ")));
        QCOMPARE(rowsNarrowed, 1);
        QCOMPARE(w->FaGetDocNo1->DocNo->text(), deposit(2));
    }
};

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
