/*
 * Drives the TFrMiscPaidImEx window as a user would, with key clicks into whichever control has
 * focus, and then checks both the widgets and the rows saved in the demo database. Each test
 * function that drives the window opens it through open, which replaces the print dialog with a
 * recorder, so every printed document adds a Printed entry from which the test reads the new
 * number. Questions the window asks are answered ahead of time through env.prompter(), in the
 * order the window asks them. Dialogs such as TFrWHTax and TFrGetPurcTax are handled by callbacks
 * registered with testsupport::whenShown before the key that opens them, and cleanup releases the
 * kept dialogs after each test function.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "DbCheckBox.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
#include "Fr_GetPurcTax.h"
#include "Fr_MiscPaidImEx.h"
#include "Fr_WHTAX.h"
#include "IncomeLines.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "ModalDialogs.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace miscpay;
using namespace framework;

// The foreign miscellaneous payment window driven by keys: number entry,
// money pages, the lines grid, F10, F8, Ctrl+W and the purchase-tax dialog;
// then the stored payment checked.
class TestMiscPayWindow : public QObject {
    Q_OBJECT

    struct Printed {
        // What the print hook received: the document number, the year and the document code,
        // FRMISCPAID for this window.
        QString docNo;
        int year = 0;
        QString code;
    };

    // The menu number passed to every TestEnvironment here, the same 107 the document tests use.
    static constexpr int PaymentMenu = 107;

    // DocKind is set to B before show, and manualNumbering feeds the window's ManualNumbering
    // switch; the print lambda keeps the list pointer, so the list must outlive the window, as it
    // does in each test where the list is declared before the window.
    std::unique_ptr<TFrMiscPaidImEx> open(QList<Printed> *printed, bool manualNumbering = false)
    {
        auto w = std::make_unique<TFrMiscPaidImEx>();
        w->DocKind = "B";
        w->ManualNumbering = manualNumbering;
        w->setPrintDialogShower([printed](const QString &no, int year, const QString &code) {
            printed->append({no, year, code});
        });
        w->show();
        // A window that is not active yet only gives a warning, because press activates the window
        // again before each key.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    static QWidget *focus() { return QApplication::focusWidget(); }
    // A key where the focus is; after a modal window closed, the payment window is active again first.
    static void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // After a modal dialog closes, focus may sit elsewhere; activating the window first makes
        // the key reach its focused control, or the window itself when nothing has focus.
        if (!window.isActiveWindow()) {
            window.activateWindow();
            (void)QTest::qWaitForWindowActive(&window);
        }
        QTest::keyClick(focus() ? focus() : &window, Qt::Key(key), modifiers);
    }

    static void type(QWidget *w, const QString &text) { testsupport::typeInto(w, text); }

    static QLineEdit *codeEdit(framework::TFaFrame *frame) { return testsupport::codeEdit(frame); }

    // Picks the sub type in the list by keys, as a user does.
    static void chooseSubType(TFrMiscPaidImEx &w, const QString &code)
    {
        // The list moves one row per Down or Up key, as with a user's arrows, so the window sees
        // each sub type on the way as well; findData looks the code up in the item data.
        w.GetSubType->setFocus();
        const int target = w.GetSubType->findData(code);
        QVERIFY(target >= 0);
        while (w.GetSubType->currentIndex() < target)
            QTest::keyClick(w.GetSubType, Qt::Key_Down);
        while (w.GetSubType->currentIndex() > target)
            QTest::keyClick(w.GetSubType, Qt::Key_Up);
    }

    // Types one line into the grid at its current line, cell by cell with
    // Enter: type (Down presses in the list), code, department, amount. The
    // last Enter starts the next line.
    static void typeLine(TFrMiscPaidImEx &w, const QString &type, const QString &code, const QString &amount,
                         const QString &department = {})
    {
        // Focus moves to the grid only when neither the grid nor an editor inside it has it, so a
        // line started by the previous Enter is kept.
        if (!w.DgDt->hasFocus() && !(focus() && w.DgDt->isAncestorOf(focus())))
            w.DgDt->setFocus();
        // The line typed is the current row of the lines data set; setting the cell to PdDocType
        // opens the DocType list editor checked next.
        w.DgDt->setCurrentCell(w.document()->QDt().currentRow(), "PdDocType");
        auto *list = qobject_cast<QComboBox *>(focus());
        QVERIFY2(list && list->objectName() == "DocType", qPrintable(focus()->objectName()));
        const int target = list->findData(type);
        // Only Down is pressed, so the type wanted must stand at or below the list's current
        // entry.
        while (list->currentIndex() < target)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("DtDocNo"));
        QTest::keyClicks(focus(), code);
        QTest::keyClick(focus(), Qt::Key_Return);
        // Each Enter is followed by a check of the editor that has focus, so a cell skipped or
        // added in the grid's order fails at that step.
        QCOMPARE(focus()->objectName(), QString("DepartCode")); // the description is passed over
        QTest::keyClicks(focus(), department);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("PaidAmount"));
        QTest::keyClicks(focus(), amount);
        // This Enter commits the amount, which makes a withholding amount negative, and opens the
        // next line.
        QTest::keyClick(focus(), Qt::Key_Return);
    }

    // A new payment numbered automatically, of that sub type.
    static void startNew(TFrMiscPaidImEx &w, const QString &subType = "EP")
    {
        // An empty number asks for an automatic number; the sub type is chosen afterwards, the
        // order numberFollowsTheSubType checks.
        type(w.FaGetDocNo1->DocNo, "");
        chooseSubType(w, subType);
    }

    // Paid in cash: freight 10,000 less the tax withheld (typed positive).
    static void typeCashPayment(TFrMiscPaidImEx &w, const QString &cash = "9900", const QString &withheld = "W1",
                                const QString &withheldAmount = "100")
    {
        // 9900 cash balances 10,000 of freight less 100 withheld; the withholding code and amount
        // are parameters, and callers keep cash = 10,000 - amount, as with W3 300 against 9,700 or
        // W1H 150 against 9,850.
        type(w.CashAmount, cash);
        typeLine(w, "E", "frt", "10000", "imp");
        typeLine(w, "T", withheld, withheldAmount);
    }

    // 50 in cash for customs clearing, saved with F10; the number printed (empty when not saved).
    static QString saveFifty(TFrMiscPaidImEx &w, testsupport::TestEnvironment &env, const QList<Printed> &printed)
    {
        type(w.CashAmount, "50");
        typeLine(w, "E", "CUS", "50");
        // One Yes is queued, for the save question; the print count before and after shows whether
        // F10 saved, and the new entry gives its number.
        const qsizetype before = printed.size();
        env.prompter().answer(true);
        press(w, Qt::Key_F10);
        return printed.size() > before ? printed.last().docNo : QString();
    }

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    static QVariant stored(const QString &number, const QString &column)
    {
        data::Params p;
        p.set("N", number);
        return db().scalar(QString("select %1 from FrMiscPdHd where PdNo = :N").arg(column), p);
    }
    static int count(const QString &sql, const QVariant &arg = {})
    {
        data::Params p;
        p.set("A", arg);
        return db().scalar(sql, p).toInt();
    }
    static QString yy() { return QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0'); }

    static void screenshot(QWidget *w, const QString &name)
    {
        // Screenshots are taken only when FRTRADE_SCREENSHOT_DIR is set; otherwise the call does
        // nothing.
        const QString dir = qEnvironmentVariable("FRTRADE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QApplication::processEvents(); // the tool bar lays out a button shown just now
        w->grab().save(dir + "/" + name + ".png");
    }

private slots:
    // Runs after every test function, releasing the dialogs a test kept, so none is left over into
    // the next test.
    void cleanup() { KeptDialogs::releaseAll(); }

    void paymentTypedByKeysIsSavedAndCancelled()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        // The title starts with the menu caption and " ["; what follows the bracket is not
        // checked.
        QVERIFY(w->windowTitle().startsWith(app::TDMConfig::instance().MenuCaption.trimmed() + " ["));
        // A fresh window opens in number entry with Save disabled and the withholding button
        // hidden; both appear once a withholding line is typed.
        QVERIFY(w->FaGetDocNo1->DocNo->hasFocus());
        QVERIFY(!w->AcSave->isEnabled());
        QVERIFY(!w->isButtonVisible(w->Bwhtax));
        // The first sub type is shown as "EI = " followed by its item text from character 5 on.
        QCOMPARE(w->GetSubType->currentText(), QString("EI = ") + w->GetSubType->itemText(0).mid(5));
        QStringList pages;
        for (int i = 0; i < w->PcMoney->count(); ++i)
            pages << w->PcMoney->tabText(i);
        QCOMPARE(pages, QStringList({"เงินสด", "เงินโอนธนาคาร", "หมายเหตุอื่น ๆ", "ตั้งเป็นค้างจ่าย"}));

        startNew(*w);
        typeCashPayment(*w);
        // The cash tab title carries the amount in brackets, with thousands separators and two
        // decimals.
        QCOMPARE(w->PcMoney->tabText(0), QString("เงินสด (9,900.00)"));
        // The withholding amount typed positive is a deduction.
        QCOMPARE(w->document()->QDt().value(1, "PaidAmount").toDouble(), -100.0);
        QCOMPARE(w->document()->QDt().value(0, "Description").toString(), QString("ค่าขนส่งระหว่างประเทศ"));
        // The grid footer, PdTotal and PaidTotal all show 9,900.00: 10,000 + (-100).
        QCOMPARE(w->DgDt->footerText("PaidAmount"), QString("9,900.00"));
        QCOMPARE(w->PdTotal->text(), QString("9,900.00"));
        QCOMPARE(w->PaidTotal->text(), QString("9,900.00"));
        QVERIFY(w->AcSave->isEnabled());
        QVERIFY(w->AcWhTax->isEnabled() && w->isButtonVisible(w->Bwhtax));
        screenshot(w.get(), "miscpay-window");

        // Answers are consumed in order: Yes to the save question, No to the certificate question.
        env.prompter().answer(true);  // save?
        env.prompter().answer(false); // print the certificate?
        press(*w, Qt::Key_F10);
        QCOMPARE(printed.size(), 1);
        const QString number = printed.last().docNo;
        // The print hook gets the new number, MEP, the year digits and -000001, with the current
        // year and the code FRMISCPAID.
        QCOMPARE(number, "MEP" + yy() + "-000001");
        QCOMPARE(printed.last().year, QDate::currentDate().year());
        QCOMPARE(printed.last().code, QString("FRMISCPAID"));
        QCOMPARE(env.prompter().lastText(), QString("พิมพ์ใบหัก ณ ที่จ่าย ?"));
        const int id = stored(number, "Id").toInt();
        QCOMPARE(stored(number, "Total").toDouble(), 9900.0);
        QCOMPARE(stored(number, "SubType").toString().trimmed(), QString("EP"));
        // The department typed as "imp" on the freight line is stored as its id 22; the
        // withholding line has another department.
        QCOMPARE(count("select count(*) from FrMiscPdDt where FrMiscPdHd = :A and Department = 22", id), 1);
        QCOMPARE(
            db().scalar(QString("select sum(PaidAmount) from FrMiscPdDt where FrMiscPdHd = %1").arg(id)).toDouble(),
            9900.0);
        QCOMPARE(
            count("select count(*) from UserLog where FunctionListId = 1 and DocumentId = 0 and Remark = :A", number),
            1);
        QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :A", id), 1);
        // Back in number entry.
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled() && w->FaGetDocNo1->DocNo->hasFocus());
        QVERIFY(!w->AcSave->isEnabled());

        // Typed again in lower case with blanks it loads; F8 cancels it and removes the voucher.
        type(w->FaGetDocNo1->DocNo, " " + number.toLower() + " ");
        QVERIFY(!w->IsNewDocument);
        QCOMPARE(w->document()->QDt().recordCount(), 2);
        QCOMPARE(w->document()->QDt().value(0, "DepartCode").toString(), QString("IMP"));
        QVERIFY(w->AcDel->isEnabled());
        // One Yes confirms the cancel; F8 then sets DelFlag Y, deletes the voucher and logs
        // FunctionListId 3 with the header Id.
        env.prompter().answer(true);
        press(*w, Qt::Key_F8);
        QCOMPARE(stored(number, "DelFlag").toString(), QString("Y"));
        QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :A", id), 0);
        QCOMPARE(count("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :A", id), 1);
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
    }

    void numberFollowsTheSubType_data()
    {
        // numberEntry is typed before the sub type is chosen, typedAfter when the number field
        // opens again for a hand-numbered sub type. In the last row zz-1 is typed while the
        // default sub type numbers itself, and choosing EP still draws MEP with counter 000001, so
        // zz-1 is dropped.
        QTest::addColumn<QString>("numberEntry"); // typed in number entry
        QTest::addColumn<QString>("subType");     // then chosen
        QTest::addColumn<QString>("typedAfter");  // typed when the number field opens again
        QTest::addColumn<QString>("number");
        const QString month = QString::number(QDate::currentDate().month()).rightJustified(2, '0');
        QTest::newRow("plain series") << ""
                                      << "EP"
                                      << ""
                                      << "MEP" + yy() + "-000001";
        QTest::newRow("monthly series") << ""
                                        << "EJ"
                                        << ""
                                        << "EJ" + yy() + month + "-00001";
        QTest::newRow("typed by hand, trimmed, upper case") << ""
                                                            << "MS"
                                                            << " ms-0042"
                                                            << "MS-0042";
        QTest::newRow("a number typed for an automatic series is not used") << "zz-1"
                                                                            << "EP"
                                                                            << ""
                                                                            << "MEP" + yy() + "-000001";
    }
    void numberFollowsTheSubType()
    {
        QFETCH(QString, numberEntry);
        QFETCH(QString, subType);
        QFETCH(QString, typedAfter);
        QFETCH(QString, number);
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, numberEntry);
        chooseSubType(*w, subType);
        // The number field is enabled again only for a sub type numbered by hand, exactly the rows
        // that have typedAfter.
        QCOMPARE(w->FaGetDocNo1->DocNo->isEnabled(), !typedAfter.isEmpty());
        if (!typedAfter.isEmpty())
            type(w->FaGetDocNo1->DocNo, typedAfter);
        // saveFifty returns the printed number, or an empty string when F10 did not save.
        QCOMPARE(saveFifty(*w, env, printed), number);
        QCOMPARE(stored(number, "SubType").toString().trimmed(), subType);
    }

    void manualSwitchRefusesABlankNumber()
    {
        // The launch switch ManualNumbering: the typed number is the number, even on an automatic series.
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed, true);
        // Only blanks: with ManualNumbering the window refuses them and stays in number entry with
        // Save disabled.
        type(w->FaGetDocNo1->DocNo, "   ");
        QCOMPARE(env.prompter().lastText(), QString("ท่านยังไม่ได้ป้อนหมายเลขเอกสาร"));
        QVERIFY(w->FaGetDocNo1->DocNo->isEnabled());
        QVERIFY(!w->AcSave->isEnabled());
        // "ei-7" is kept as typed, upper-cased to EI-7, instead of a series number.
        type(w->FaGetDocNo1->DocNo, "ei-7");
        QCOMPARE(saveFifty(*w, env, printed), QString("EI-7"));
    }

    void numberTypedForAHandNumberedSubTypeChosenLater()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, ""); // the default sub type numbers itself
        chooseSubType(*w, "MS");
        // The number field opens again; a number in use is refused.
        QVERIFY(w->FaGetDocNo1->DocNo->hasFocus());
        // MS-1 is stored cancelled (DelFlag Y) and still blocks the number: the check looks at
        // every stored header, not only live ones.
        db().execute("insert into FrMiscPdHd (PdNo, PdDate, DelFlag, Posted) values ('MS-1', '2026-01-05', 'Y', 'N')");
        type(w->FaGetDocNo1->DocNo, "ms-1");
        QCOMPARE(env.prompter().lastText(), QString("เลขที่เอกสารนี้มีอยู่แล้ว"));
        type(w->FaGetDocNo1->DocNo, "ms-2");
        // An accepted number disables the field until the payment is saved.
        QVERIFY(!w->FaGetDocNo1->DocNo->isEnabled());
        QCOMPARE(saveFifty(*w, env, printed), QString("MS-2"));
    }

    void typedNumberSurvivesTheCertificateWindow()
    {
        // Ctrl+W between choosing a hand-numbered sub type and F10: the
        // certificate window's own numbering lookup leaves the payment's alone.
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        chooseSubType(*w, "MS");
        type(w->FaGetDocNo1->DocNo, "ms-0043");
        // Cash 9,700 = 10,000 - 300, the amount withheld at W3's 3 %.
        typeCashPayment(*w, "9700", "W3", "300");
        QVERIFY(printed.isEmpty());
        double preset = -1;
        // The callback reads PresetRate, the rate handed to the certificate window, and closes it;
        // 0.03 is W3's 3 % as a fraction.
        testsupport::whenShown<whtax::TFrWHTax>([&preset](whtax::TFrWHTax *c) {
            preset = c->PresetRate;
            c->close();
        });
        // Queued before Ctrl+W for the certificate window; the two answers after it serve the save
        // and certificate questions on F10.
        env.prompter().answer(true); // the certificate window's exit question
        press(*w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(preset, 0.03);
        env.prompter().answer(true);
        env.prompter().answer(false);
        press(*w, Qt::Key_F10);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.last().docNo, QString("MS-0043"));
    }

    void certificateGetsTheRateUnrounded()
    {
        // 1.5 % of 10,000 is 150 on the certificate, not 200.
        testsupport::TestEnvironment env(1, PaymentMenu);
        // A 1.5 % code W1H is added for this test, so the rate has a fraction; cash 9,850 = 10,000
        // - 150.
        db().execute(
            "insert into WithHoldingTax (Code, Description, Rate, RcPd) values ('W1H', 'ค่าขนส่ง 1.5%', 1.5, 'P')");
        QList<Printed> printed;
        auto w = open(&printed);
        startNew(*w);
        typeCashPayment(*w, "9850", "W1H", "150");
        QString tax;
        testsupport::whenShown<whtax::TFrWHTax>([&tax](whtax::TFrWHTax *c) {
            c->PageControl1->setCurrentWidget(c->TabSheet2);
            QLineEdit *amount = c->Lines[0].amount;
            amount->setFocus();
            QTest::keyClicks(amount, "10000");
            QTest::keyClick(amount, Qt::Key_Return);
            tax = c->Lines[0].tax->text();
            c->close();
        });
        env.prompter().answer(true); // the certificate window's exit question
        press(*w, Qt::Key_W, Qt::ControlModifier);
        // The tax text is parsed with an English locale, so 150.00 with its dot and any comma
        // reads as a number.
        QCOMPARE(QLocale(QLocale::English).toDouble(tax), 150.0);
    }

    // The certificate a payment issued stays with it: Ctrl+W on the saved
    // payment opens that certificate, not an empty one, and F8 cancelling
    // the payment cancels the certificate with it.
    void theCertificateOfASavedPaymentFollowsIt()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        startNew(*w);
        typeCashPayment(*w);
        QString issued; // the certificate saved from the question after the save
        // Runs for the certificate opened after the save: it silences the certificate's own print
        // hook, types 10,000 as the base, saves with F10 and keeps the number from lastSaved.
        testsupport::whenShown<whtax::TFrWHTax>([&issued](whtax::TFrWHTax *c) {
            c->setPrintDialogShower([](const QString &) {});
            c->PageControl1->setCurrentWidget(c->TabSheet2);
            QLineEdit *amount = c->Lines[0].amount;
            amount->setFocus();
            QTest::keyClicks(amount, "10000"); // 1 % of it is the 100 withheld
            QTest::keyClick(amount, Qt::Key_Return);
            QTest::keyClick(c, Qt::Key_F10);
            issued = c->lastSaved().number;
            c->close();
        });
        press(*w, Qt::Key_F10); // save, print the certificate, the exit question: all Yes
        QCOMPARE(printed.size(), 1);
        const QString number = printed.last().docNo;
        // On failure the message lists every question asked, showing where the sequence of
        // questions went another way.
        QVERIFY2(!issued.isEmpty(), qPrintable(env.prompter().texts().join("|")));
        const int paymentId = stored(number, "Id").toInt();
        // HoldingTAX.MiscPdId ties the certificate to the payment's header Id.
        QCOMPARE(count("select MiscPdId from HoldingTAX where Code = :A", issued), paymentId);

        // Ctrl+W on the saved payment: its certificate, with its figures.
        w->activateWindow(); // the certificate window closed just now
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Loading the saved payment by number enables Ctrl+W, which opens the linked certificate
        // with its tax of 100.
        type(w->FaGetDocNo1->DocNo, number);
        QVERIFY(w->AcWhTax->isEnabled());
        QString shown, tax;
        testsupport::whenShown<whtax::TFrWHTax>([&](whtax::TFrWHTax *c) {
            shown = c->DocNo->text().trimmed();
            tax = c->DBEdtTotalVat->text();
            c->close();
        });
        press(*w, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(shown, issued);
        QCOMPARE(QLocale(QLocale::English).toDouble(tax), 100.0);

        // F8 cancels the payment and its certificate in one go.
        QVERIFY(w->AcDel->isEnabled());
        press(*w, Qt::Key_F8);
        QCOMPARE(stored(number, "DelFlag").toString(), QString("Y"));
        data::Params p;
        p.set("C", issued);
        // The certificate is found by its code; its Delflag is Y, so cancelling the payment
        // cancelled it too.
        QCOMPARE(db().scalar("select Delflag from HoldingTAX where Code = :C", p).toString(), QString("Y"));
    }

    void f10WithTheCaretInALockedDateIsRefused()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        startNew(*w);
        typeCashPayment(*w);
        QVERIFY(w->AcSave->isEnabled());
        // The caret still in the date, now last December (a locked period).
        DbDateEdit *date = w->FaGetDate1->DocDate;
        date->setFocus();
        date->setDate(QDate(QDate::currentDate().year() - 1, 12, 20));
        env.prompter().answer(true);
        QTest::keyClick(date, Qt::Key_F10);
        QVERIFY(printed.isEmpty());
        QCOMPARE(count("select count(*) from FrMiscPdHd"), 0);
        // The refusal text is the shared period-locked text held by app::TDM, among all the
        // questions and messages shown.
        QVERIFY(env.prompter().texts().contains(QString::fromUtf8(app::TDM::PeriodLockedText)));
    }

    void refusalsNameTheirControl()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        // A line with a code but nothing paid is dropped: no lines left.
        typeLine(*w, "E", "FRT", "0");
        QVERIFY(w->AcSave->isEnabled()); // nothing against nothing balances
        press(*w, Qt::Key_F10);
        QCOMPARE(env.prompter().lastText(), QString("ไม่ได้บันทึกเอกสารจ่ายชำระ"));
        QCOMPARE(w->document()->QDt().recordCount(), 0);

        // A bank amount without a bank, balanced: refused, the bank page shown and its code focused.
        w->DgDt->appendLine();
        typeLine(*w, "E", "FRT", "100");
        // Save stays disabled while the lines and the money differ, 100 against 0.
        QVERIFY(!w->AcSave->isEnabled()); // 100 against nothing paid
        w->PcMoney->setCurrentWidget(w->TabBank);
        type(w->BankAmount, "100");
        QVERIFY(w->AcSave->isEnabled());
        // The cash tab is shown before F10, so the check below can see the window switch to the
        // bank tab and focus the bank code editor.
        w->PcMoney->setCurrentWidget(w->TabCash);
        press(*w, Qt::Key_F10);
        QCOMPARE(env.prompter().lastText(), QString("ยังไม่ได้ป้อนรหัสธนาคาร"));
        QCOMPARE(w->PcMoney->currentWidget(), w->TabBank);
        QCOMPARE(focus(), w->FaGetCompanyBank1->editor());
        // BBL-01 is a bank code in the demo data; once it is set the payment saves.
        type(codeEdit(w->FaGetCompanyBank1), "BBL-01");
        screenshot(w.get(), "miscpay-window-bank");
        env.prompter().answer(true);
        press(*w, Qt::Key_F10);
        QCOMPARE(printed.size(), 1);

        // A stored payment keeps Save enabled when it no longer balances; F10 tells why.
        type(w->FaGetDocNo1->DocNo, printed.last().docNo);
        QVERIFY(!w->IsNewDocument);
        w->PcMoney->setCurrentWidget(w->TabBank);
        type(w->BankAmount, "120");
        QVERIFY(w->AcSave->isEnabled());
        press(*w, Qt::Key_F10);
        QCOMPARE(env.prompter().lastText(), QString("จำนวนเงินจ่ายไม่เท่ากับเอกสารจ่าย"));
        QCOMPARE(stored(printed.last().docNo, "BankAmount").toDouble(), 100.0);
    }

    void discountAndExcessSettleSatang_data()
    {
        // moneyField is the header field typed on its tab; adjustField covers the 0.50 gap,
        // Discount when the line exceeds the money and OverAmount when the money exceeds the line.
        // The last row pays through ExpenseAmount on the accrued tab, which also needs an expense
        // code.
        QTest::addColumn<QString>("moneyField");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("adjustField");
        QTest::addColumn<QString>("adjust");
        QTest::addColumn<double>("stored");
        // The discount lets the lines exceed the money; the excess the other way round.
        QTest::newRow("discount 0.50") << "CashAmount"
                                       << "100"
                                       << "100.50"
                                       << "Discount"
                                       << "0.5" << 0.5;
        QTest::newRow("excess 0.50") << "CashAmount"
                                     << "100.50"
                                     << "100"
                                     << "OverAmount"
                                     << "0.5" << 0.5;
        QTest::newRow("negative discount made positive") << "CashAmount"
                                                         << "100"
                                                         << "100.50"
                                                         << "Discount"
                                                         << "-0.5" << 0.5;
        QTest::newRow("accrued expense with excess") << "ExpenseAmount"
                                                     << "100.50"
                                                     << "100"
                                                     << "OverAmount"
                                                     << "0.5" << 0.5;
    }
    void discountAndExcessSettleSatang()
    {
        QFETCH(QString, moneyField);
        QFETCH(QString, money);
        QFETCH(QString, line);
        QFETCH(QString, adjustField);
        QFETCH(QString, adjust);
        QFETCH(double, stored);
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        // The money edit is found by object name, and its tab is the edit's parent widget, so the
        // fields must keep those names and parents.
        auto *moneyEdit = w->findChild<CalcEdit *>(moneyField);
        w->PcMoney->setCurrentWidget(moneyEdit->parentWidget());
        type(moneyEdit, money);
        if (moneyField == "ExpenseAmount") {
            QCOMPARE(w->PcMoney->tabText(3), "ตั้งเป็นค้างจ่าย (" + money + ")");
            // ACR is an expense code in the demo, typed into the accrued tab's expense lookup.
            type(codeEdit(w->FaGetExpense1), "ACR");
        }
        typeLine(*w, "E", "FRT", line);
        // Save turns from disabled to enabled once the adjustment is typed, so the balance is
        // worked out again on each entry.
        QVERIFY(!w->AcSave->isEnabled());
        type(w->findChild<CalcEdit *>(adjustField), adjust);
        QVERIFY(w->AcSave->isEnabled());
        if (moneyField == "ExpenseAmount") {
            w->PcMoney->setCurrentWidget(w->TabExpense);
            screenshot(w.get(), "miscpay-window-accrued");
        }
        env.prompter().answer(true);
        press(*w, Qt::Key_F10);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(TestMiscPayWindow::stored(printed.last().docNo, adjustField).toDouble(), stored);
        // The stored Total is the money typed, not the line amount.
        QCOMPARE(TestMiscPayWindow::stored(printed.last().docNo, "Total").toDouble(), money.toDouble());
    }

    void lineTypeChangeEmptiesTheLine()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        typeLine(*w, "E", "FRT", "500");
        data::DataSet &dt = w->document()->QDt();
        dt.setValue(0, "TaxNo", "IV-1");
        // The type of line 1 becomes T: code, amount and tax details go.
        w->DgDt->setFocus();
        w->DgDt->setCurrentCell(0, "PdDocType");
        // One Down on the type list moves E to T; that change alone clears the code, its id, the
        // amount and the tax number.
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(dt.value(0, "PdDocType").toString(), QString("T"));
        QVERIFY(dt.value(0, "DocNo").isNull());
        QVERIFY(dt.value(0, "PdDocId").isNull());
        QVERIFY(dt.value(0, "PaidAmount").isNull());
        QVERIFY(dt.value(0, "TaxNo").isNull());
        // The amount cell sends the user back to the code while there is none.
        w->DgDt->setCurrentCell(0, "PaidAmount");
        // Moving to the amount with no code sends the current cell back to DocNo, which may happen
        // after further events; QTRY_COMPARE waits for it.
        QTRY_COMPARE(w->DgDt->currentField(), QString("DocNo"));
        // An unknown or blocked code empties the line without a message.
        QTest::keyClicks(focus(), "OLD");
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(dt.value(0, "PdDocId").isNull());
        // The unknown code brings no question or message at all.
        QVERIFY(env.prompter().texts().isEmpty());
    }

    void purchaseTaxDialogOffersThePaidAmount_data()
    {
        // goods is typed as the base in the dialog and V7 chosen as the tax code; offer is base
        // plus tax, e.g. 1,234.56 + 86.42 = 1,320.98, the paid amount the window proposes only
        // when the tax is reported.
        QTest::addColumn<QString>("goods");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<double>("tax");
        QTest::addColumn<QString>("offer"); // empty: no question
        QTest::newRow("1,000 at 7 %") << "1000" << true << 70.0 << "1070";
        QTest::newRow("1,234.56 at 7 %, to the satang") << "1234.56" << true << 86.42 << "1320.98";
        QTest::newRow("not reported: no question") << "1000" << false << 70.0 << "";
    }
    void purchaseTaxDialogOffersThePaidAmount()
    {
        QFETCH(QString, goods);
        QFETCH(bool, reported);
        QFETCH(double, tax);
        QFETCH(QString, offer);
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        typeLine(*w, "E", "FRT", "1000");
        data::DataSet &dt = w->document()->QDt();
        bool shown = false;
        // The callback types the tax invoice number, ticks the check box when reported, enters the
        // base, steps the tax-code list down to V7 and checks the line's TaxAmount, then clicks OK
        // with a Yes queued for the offer.
        testsupport::whenShown<TFrGetPurcTax>([&](TFrGetPurcTax *d) {
            shown = true;
            QVERIFY(d->GetTaxNo->hasFocus());
            // The line is already marked CanUseTax Y when the dialog opens.
            QCOMPARE(dt.value(0, "CanUseTax").toString(), QString("Y"));
            QTest::keyClicks(focus(), "IV-0099");
            QTest::keyClick(focus(), Qt::Key_Return);
            if (reported)
                QTest::keyClick(d->wwCheckBox1, Qt::Key_Space);
            type(d->RxDBCalcEdit1, goods);
            QComboBox *list = d->FaGetTaxCode1->ListTaxCode;
            list->setFocus();
            while (!list->currentText().startsWith("V7"))
                QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(dt.value(0, "TaxAmount").toDouble(), tax);
            screenshot(d, "miscpay-purchase-tax");
            env.prompter().answer(true);
            QTest::mouseClick(d->Bok, Qt::LeftButton);
        });
        w->DgDt->setFocus();
        w->DgDt->setCurrentCell(0, "Description");
        const QRect cell = w->DgDt->visualRect(w->DgDt->model()->index(0, w->DgDt->columnOf("Description")));
        // A double click follows a press on the same cell.
        QTest::mousePress(w->DgDt->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(w->DgDt->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->DgDt->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(shown);
        QCOMPARE(dt.value(0, "TaxNo").toString(), QString("IV-0099"));
        // V7 is stored as TaxCode 1, the 7 % code the document tests also use.
        QCOMPARE(dt.value(0, "TaxCode").toInt(), 1);
        if (offer.isEmpty()) {
            QVERIFY(!env.prompter().lastText().contains("ต้องการกำหนดจำนวนจ่าย"));
            QCOMPARE(dt.value(0, "PaidAmount").toDouble(), 1000.0);
        } else {
            // The question ends with two spaces and the offered amount; answering Yes sets
            // PaidAmount and PaidTotal to it.
            QVERIFY2(env.prompter().lastText().endsWith("เท่ากับ  " + offer), qPrintable(env.prompter().lastText()));
            QCOMPARE(dt.value(0, "PaidAmount").toDouble(), offer.toDouble());
            QCOMPARE(w->PaidTotal->text(), QLocale(QLocale::English).toString(offer.toDouble(), 'f', 2));
        }
    }

    // The purchase-tax dialog opens from the line by Ctrl+T (the double
    // click stays); Enter moves on from every control, a date in one stop,
    // and what was typed stays.
    void purchaseTaxDialogByKeys()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        typeLine(*w, "E", "FRT", "1000");
        data::DataSet &dt = w->document()->QDt();
        w->DgDt->setCurrentCell(0, "PaidAmount");
        QStringList stops;
        bool shown = false;
        testsupport::whenShown<TFrGetPurcTax>([&](TFrGetPurcTax *d) {
            shown = true;
            QVERIFY(d->GetTaxNo->hasFocus());
            QTest::keyClicks(focus(), "IV-0099");
            // The first five Enters record where focus lands; each date edit takes one stop, so
            // the order is check box, two dates, then wwDBEdit2.
            for (int i = 0; i < 5 && focus() != d->Bok; ++i) {
                QTest::keyClick(focus(), Qt::Key_Return);
                stops << focus()->objectName();
            }
            // Up to ten more Enters reach OK and one last Enter presses it; the caps end the loops
            // if the order changes and OK is never reached.
            for (int i = 0; i < 10 && focus() != d->Bok; ++i)
                QTest::keyClick(focus(), Qt::Key_Return);
            QTest::keyClick(focus(), Qt::Key_Return); // OK
        });
        press(*w, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(shown);
        QCOMPARE(stops.mid(0, 4), (QStringList{"wwCheckBox1", "DBDateEdit1", "DBDateEdit2", "wwDBEdit2"}));
        QCOMPARE(dt.value(0, "TaxNo").toString(), QString("IV-0099"));

        // Not on a line of withholding tax.
        w->activateWindow(); // back from the dialog
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        typeLine(*w, "T", "W1", "100");
        w->DgDt->setCurrentCell(1, "PaidAmount");
        // clear empties the prompter's record so that the check sees only the message Ctrl+T gives
        // on the withholding line, shown instead of the dialog.
        env.prompter().clear();
        press(*w, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(env.prompter().lastText().contains("ภาษีซื้อ"));
    }

    void reportDateBeforeThePaymentIsRefused()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        typeLine(*w, "E", "FRT", "1000");
        data::DataSet &dt = w->document()->QDt();
        const QDate today = QDate::currentDate();
        bool stayed = false;
        testsupport::whenShown<TFrGetPurcTax>([&](TFrGetPurcTax *d) {
            // A report date one day before the payment: OK is refused, the dialog stays with focus
            // on that date and resets it to the payment date, and the second OK is accepted.
            d->DBDateEdit2->setFocus();
            d->DBDateEdit2->setDate(today.addDays(-1));
            QTest::mouseClick(d->Bok, Qt::LeftButton);
            stayed = d->isVisible() && d->DBDateEdit2->hasFocus();
            QCOMPARE(d->DBDateEdit2->date(), today); // set to the payment date
            QTest::mouseClick(d->Bok, Qt::LeftButton);
        });
        w->DgDt->setFocus();
        w->DgDt->setCurrentCell(0, "Description");
        // The double-click handler is called directly instead of through a mouse double click.
        w->DgDtDblClick();
        QVERIFY(stayed);
        QCOMPARE(env.prompter().texts().first(), QString("วันที่ยื่นภาษีต้อง >= วันที่จ่ายเงิน"));
        // The TaxPrintDate kept on the line is the payment date, today.
        QCOMPARE(dt.value(0, "TaxPrintDate").toDateTime().date(), today);
    }

    void modifyRightAloneCannotAdd()
    {
        testsupport::TestEnvironment env(1, PaymentMenu);
        // CanAdd is turned off in the shared config before the window opens, so the window makes a
        // new payment read only.
        app::TDMConfig::instance().CanAdd = false;
        QList<Printed> printed;
        auto w = open(&printed);
        type(w->FaGetDocNo1->DocNo, "");
        // A new payment the user may not add takes no input, and says so.
        QVERIFY(w->CashAmount->isReadOnly());
        QVERIFY(!w->GetSubType->isEnabled());
        QVERIFY(w->hintLine().contains("ไม่มีสิทธิ์เพิ่ม"));
        // Typing into the read-only cash field leaves the header's CashAmount unchanged.
        type(w->CashAmount, "9900");
        QVERIFY(w->document()->QHd().value("CashAmount").toDouble() != 9900.0);
        QVERIFY(!w->AcSave->isEnabled());
        // F10 with Save disabled neither saves nor prints.
        press(*w, Qt::Key_F10);
        QVERIFY(printed.isEmpty());
        QCOMPARE(count("select count(*) from FrMiscPdHd"), 0);
    }
};

// Builds the test application and runs the private slots, with cleanup after each; the moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestMiscPayWindow)
#include "test_miscpay_window.moc"
