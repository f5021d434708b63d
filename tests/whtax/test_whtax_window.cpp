/*
 * Drives a shown TFrWHTax window with QTest keys, clicks and typed text as a clerk would, answers
 * its questions through the environment's prompter, then reads the stored HoldingTAX row. The
 * fixture's open() replaces the print step with a callback that records each saved number in
 * printed, so a save can be seen without a print dialog; init() empties that list before every
 * test. Dialogs the window opens (vendor and certificate searches, e-filing, printing) are handled
 * by testsupport::whenShown callbacks registered before the key or action that opens them. Helpers
 * find income lines by amount field name and build the expected automatic numbers.
 */
#include "CertificateColumns.h"
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "DbCheckBox.h"
#include "DbComboEdit.h"
#include "Dm.h"
#include "DmConfig.h"
#include "Fr_DocPrintForm.h"
#include "Fr_DocPrintFormGLAuto.h"
#include "Fr_EFiling.h"
#include "Fr_WHTAX.h"
#include "IncomeLines.h"
#include "ModalDialogs.h"
#include "SearchMembers.h"
#include "StandaloneSearches.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace whtax;
using namespace framework;

namespace {

constexpr int CertificateMenu = 108;

data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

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

int lineOf(const char *amountField)
{
    for (int i = 0; i < IncomeLineCount; ++i)
        if (QString::fromLatin1(incomeLines()[i].amountField) == QLatin1String(amountField))
            return i;
    return -1;
}

// The number is WT, the two-digit year, a hyphen and a seven-digit count; n = 12 in a year ending
// in 09 gives WT09-0000012.
QString thisYearNumber(int n)
{
    return QString("WT%1-%2").arg(QDate::currentDate().year() % 100, 2, 10, QChar('0')).arg(n, 7, 10, QChar('0'));
}

} // namespace

// The certificate window driven by keys and clicks as a clerk drives it,
// prompts answered, then the stored row checked.
class TestWHTaxWindow : public QObject {
    Q_OBJECT

    QStringList printed;

    // The preset rate is set before show(), so the window starts with it. A window that never
    // becomes active only produces a warning, and later key clicks may then miss it.
    std::unique_ptr<TFrWHTax> open(double presetRate = 0)
    {
        auto w = std::make_unique<TFrWHTax>();
        w->PresetRate = presetRate;
        // Saves print through this callback instead of the print dialog, which leaves each saved
        // number in printed.
        w->setPrintDialogShower([this](const QString &number) { printed.append(number); });
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    static void type(QWidget *w, const QString &text) { testsupport::typeInto(w, text); }

    // The click lands 8 pixels in from the left edge, on the indicator, rather than at the centre,
    // which can lie in blank space past the text.
    static void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // Shows the income page and types an amount into a line.
    static void typeAmount(TFrWHTax &w, int line, const QString &amount)
    {
        // The income lines are on TabSheet2, which is made current first so the edit can take
        // focus and keystrokes.
        w.PageControl1->setCurrentWidget(w.TabSheet2);
        type(w.Lines[line].amount, amount);
    }

    // Chooses a percentage from a tax edit's menu, the way its item does.
    static void choosePercent(TFrWHTax &w, int line, int percent)
    {
        // The item is found by object name through menuItems(), whose entry percent - 1 belongs to
        // that percentage. Its caption is checked before trigger(), so a wrong mapping fails here
        // rather than in the totals.
        QAction *item = w.Lines[line].menu->findChild<QAction *>(incomeLines()[line].menuItems()[percent - 1]);
        QVERIFY(item);
        QCOMPARE(item->text(), QString("%1%").arg(percent));
        item->trigger();
    }

    static void screenshot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("FRTRADE_SCREENSHOT_DIR");
        // A screenshot is written only when the screenshot directory variable is set.
        if (!dir.isEmpty())
            w->grab().save(dir + "/" + name + ".png");
    }

private slots:
    // printed is shared by every test, so it is emptied before each one.
    void init() { printed.clear(); }

    // The window fits a 1366 x 768 screen under a title bar and above a
    // taskbar, can be resized, and shows every caption of the income lines
    // whole. Opened from a payment, Escape asks about closing the
    // certificate, not about leaving the program.
    void fitsTheScreenAndFromAPaymentClosesOnlyItself()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        QVERIFY(w->minimumSize() != w->maximumSize());
        // With a 32-pixel title bar and a 40-pixel taskbar, the window may be at most 768 - 32 -
        // 40 = 696 pixels high.
        const int titleBar = 32, taskbar = 40;
        QVERIFY2(w->height() <= 768 - titleBar - taskbar, qPrintable(QString::number(w->height())));
        QVERIFY(w->width() <= 1366);
        // The status bar has to end inside the window, above its bottom edge.
        QVERIFY(w->StatusBar1->geometry().bottom() < w->height());
        // The pages are as wide as the window shows (they may scroll down,
        // never sideways) and every caption on them has the width its text needs.
        for (QWidget *sheet : {w->TabSheet1, w->TabSheet2, w->TabSheet3}) {
            w->PageControl1->setCurrentWidget(sheet);
            QApplication::processEvents();
            // A tab may be a scroll area. Its inner widget is then measured against the viewport's
            // width, so a page needing a sideways scroll bar fails the check.
            auto *scroll = qobject_cast<QScrollArea *>(sheet);
            QWidget *page = scroll ? scroll->widget() : sheet;
            const int shownWidth = scroll ? scroll->viewport()->width() : sheet->width();
            QVERIFY2(page->width() <= shownWidth,
                     qPrintable(QString("%1: %2 > %3").arg(sheet->objectName()).arg(page->width()).arg(shownWidth)));
            for (QWidget *caption : page->findChildren<QWidget *>()) {
                auto *label = qobject_cast<QLabel *>(caption);
                auto *box = qobject_cast<QCheckBox *>(caption);
                // Only visible labels and check boxes are measured; every other widget is skipped.
                if ((!label && !box) || !caption->isVisible())
                    continue;
                const QString text = label ? label->text() : box->text();
                // Each caption must be at least as wide as its size hint, so no text is cut off.
                // Its right edge, mapped into page coordinates, must also stay within the page.
                QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(text));
                QVERIFY2(caption->mapTo(page, QPoint(caption->width(), 0)).x() <= page->width(), qPrintable(text));
            }
        }
        w->close();

        // The prompter is cleared so that only the questions raised by the window opened for a
        // payment are examined.
        env.prompter().clear();
        // The handler is registered before openForPayment, so Escape is pressed on that window as
        // soon as it appears.
        testsupport::whenShown<TFrWHTax>([](TFrWHTax *c) { QTest::keyClick(c, Qt::Key_Escape); });
        TFrWHTax::openForPayment(nullptr, 0.03, {true, true, true});
        QVERIFY2(!env.prompter().texts().contains("ออกจากโปรแกรม ?"), qPrintable(env.prompter().texts().join("|")));
        QVERIFY(env.prompter().texts().contains("ปิดหนังสือรับรองการหักภาษี ณ ที่จ่าย ?"));
    }

    void newCertificateFilledByKeysAndSaved()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(w->windowTitle(), QString("หนังสือรับรองการหักภาษี ณ ที่จ่าย"));
        QVERIFY(w->DocNo->hasFocus());
        QCOMPARE(w->DBEditName->text(), QString("บริษัท เดโม่ เทรดดิ้ง จำกัด"));
        QCOMPARE(w->DBEditTaxNO->text(), QString("0105551234567"));
        QVERIFY(w->DBEditAddr->text().endsWith("กรุงเทพมหานคร 10500"));
        QVERIFY(w->AcSave->isEnabled());
        QVERIFY(!w->AcDel->isEnabled());
        QVERIFY(!w->EdtPay4->isEnabled());
        for (int row = 0; row < RateRowCount; ++row)
            QVERIFY(!w->Lines[FirstRateRow + row].amount->isEnabled());

        // An empty number: the certificate will be numbered when saved.
        type(w->DocNo, "");
        // With automatic numbering, leaving the number empty raises no question; in the
        // typed-number test the same step is refused at once.
        QVERIFY(env.prompter().texts().isEmpty());

        // The withheld person from the vendor search (F5 in the name).
        testsupport::whenShown<TFrSearchVendor>([](TFrSearchVendor *d) {
            type(d->VendorCode, "V004");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // choose
        });
        w->DBEditVName->setFocus();
        QTest::keyClick(w->DBEditVName, Qt::Key_F5);
        // After the search dialog closes, the certificate window is activated again before its
        // fields are read or typed into.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->DBEditVName->text(), QString("นายประเสริฐ รับจ้างดี"));
        QCOMPARE(w->DBEditVTaxNO->text(), QString("3100500123458"));
        // The person's id card number appears both in the tax number edit and in wwDBEdit2.
        QCOMPARE(w->wwDBEdit2->text(), QString("3100500123458"));
        type(w->EdtVBranch, "00000");

        // Filing form: a second box empties the first.
        click(w->ChkBOrder[3]);
        click(w->ChkBOrder[6]);
        QVERIFY(!w->ChkBOrder[3]->isChecked());
        QVERIFY(w->ChkBOrder[6]->isChecked());
        // Payer: "other" opens its description; another box empties and closes it.
        click(w->ChkBPay[3]);
        QVERIFY(w->EdtPay4->isEnabled());
        type(w->EdtPay4, "ครึ่งหนึ่ง");
        click(w->ChkBPay[0]);
        QVERIFY(!w->EdtPay4->isEnabled());
        QVERIFY(w->EdtPay4->text().isEmpty());

        // Two lines of 111.50 at 3 % from the menu: 3.35 each, 6.70 in all.
        const int line2 = lineOf("Section40_2b"), line5 = lineOf("Section40_5b");
        typeAmount(*w, line2, "111.50");
        QCOMPARE(w->Lines[line2].date->date(), QDate::currentDate()); // dated with the certificate
        choosePercent(*w, line2, 3);
        typeAmount(*w, line5, "111.50");
        choosePercent(*w, line5, 3);
        // Sec05 is focused, set to entry 9 and posted so its choice reaches the record before
        // saving; the stored TypeTax then shows that entry's text.
        w->Sec05->setFocus();
        w->Sec05->setCurrentIndex(9); // ค่าขนส่ง
        w->Sec05->post();
        QCOMPARE(w->Lines[line2].tax->text(), QString("3.35"));
        QCOMPARE(w->DBEdtTotal->text(), QString("223.00"));
        QCOMPARE(w->DBEdtTotalVat->text(), QString("6.70"));
        screenshot(w.get(), "whtax-income-window");

        // F10 saves and then prints through the recording callback, so printed holds only the new
        // number.
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(printed, QStringList{thisYearNumber(1)});
        const QString number = printed.first();
        QCOMPARE(stored(number, "VName").toString(), QString("นายประเสริฐ รับจ้างดี"));
        QCOMPARE(stored(number, "VTaxNO").toString(), QString("3100500123458"));
        QCOMPARE(stored(number, "VBranch").toString(), QString("00000"));
        QCOMPARE(stored(number, "Section40_2c").toDouble(), 3.35);
        QCOMPARE(stored(number, "Section40_5c").toDouble(), 3.35);
        QCOMPARE(stored(number, "Total").toDouble(), 223.0);
        QCOMPARE(stored(number, "HoldingTotal").toDouble(), 6.70);
        QCOMPARE(stored(number, "TypeTax").toString(), QString("ค่าขนส่ง"));
        QVERIFY(stored(number, "OrderValue4").isNull());
        QCOMPARE(stored(number, "OrderValue7").toString(), QString("Y"));
        QCOMPARE(stored(number, "Pay1").toString(), QString("Y"));
        QCOMPARE(stored(number, "Pay4").toString(), QString("N"));
        QVERIFY(stored(number, "PayDetail").isNull());
        QCOMPARE(stored(number, "Name").toString(), QString("บริษัท เดโม่ เทรดดิ้ง จำกัด"));
        QCOMPARE(stored(number, "Section40_2a").toDateTime().date(), QDate::currentDate());
        QCOMPARE(w->lastSaved().number, number);

        // A new certificate starts; the saved one loads again with its number locked.
        QVERIFY(w->DocNo->isEnabled());
        QVERIFY(w->DocNo->text().isEmpty());
        QVERIFY(w->DBEditVName->text().isEmpty());
        // The number is typed in lower case and still loads the saved certificate. After that, the
        // number and its search button are locked and delete is enabled.
        type(w->DocNo, number.toLower());
        QVERIFY(!w->document()->isNew());
        QVERIFY(!w->DocNo->isEnabled());
        QVERIFY(!w->SBtnGetCode->isEnabled());
        QVERIFY(w->AcDel->isEnabled());
        QCOMPARE(w->DBEdtTotalVat->text(), QString("6.70"));
    }

    void presetRateRecomputesEveryLine()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        // With a preset 3 % rate, tax edits have no context menu and each amount gets its tax as
        // it is typed: 500 gives 15.00 and 1,234.56 x 3 % = 37.0368 gives 37.04. The totals are
        // then 1,734.56 and 52.04.
        auto w = open(0.03);
        type(w->DocNo, "");
        const int line1 = lineOf("Section40_1b"), line2 = lineOf("Section40_2b");
        QCOMPARE(w->Lines[line2].tax->contextMenuPolicy(), Qt::NoContextMenu);
        typeAmount(*w, line1, "500");
        typeAmount(*w, line2, "1234.56");
        QCOMPARE(w->Lines[line2].tax->text(), QString("37.04"));
        QCOMPARE(w->Lines[line1].tax->text(), QString("15.00"));
        QCOMPARE(w->DBEdtTotal->text(), QString("1,734.56"));
        QCOMPARE(w->DBEdtTotalVat->text(), QString("52.04"));

        // Emptying an amount empties its tax with the next amount left.
        typeAmount(*w, line1, "");
        typeAmount(*w, line2, "1234.56");
        QVERIFY(w->Lines[line1].tax->text().isEmpty());
        QCOMPARE(w->DBEdtTotalVat->text(), QString("37.04"));
    }

    void percentageOnAnEmptyAmountEmptiesTheTax()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        const int line3 = lineOf("Section40_3b");
        // Without a preset rate, the tax edit offers the percentage menu instead.
        QCOMPARE(w->Lines[line3].tax->contextMenuPolicy(), Qt::CustomContextMenu);
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        // A tax typed straight into the edit counts towards HoldingTotal even with no amount on
        // its line.
        type(w->Lines[line3].tax, "12.5");
        QCOMPARE(w->DBEdtTotalVat->text(), QString("12.50"));
        choosePercent(*w, line3, 6); // line 3's 6 % item works like the others
        QVERIFY(w->Lines[line3].tax->text().isEmpty());
        QCOMPARE(w->DBEdtTotalVat->text(), QString("0.00"));
        typeAmount(*w, line3, "1000");
        // 6 % of 1,000 is 60.00.
        choosePercent(*w, line3, 6);
        QCOMPARE(w->Lines[line3].tax->number().toDouble(), 60.0);
        QCOMPARE(w->DBEdtTotalVat->text(), QString("60.00"));
    }

    void rateRowsFollowTheirBoxOnClickAndOnLoad()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        const int row11 = FirstRateRow, row12 = FirstRateRow + 1, row14 = FirstRateRow + 3;
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        click(w->Lines[row11].rateBox);
        QVERIFY(w->Lines[row11].amount->isEnabled());
        typeAmount(*w, row11, "800");
        QCOMPARE(w->DBEdtTotal->text(), QString("800.00"));
        // Clicking row 1.2 unticks row 1.1, disables and empties its amount, and takes its 800 out
        // of the total.
        click(w->Lines[row12].rateBox);
        QVERIFY(!w->Lines[row11].rateBox->isChecked());
        QVERIFY(!w->Lines[row11].amount->isEnabled());
        QVERIFY(w->Lines[row11].amount->text().isEmpty());
        QCOMPARE(w->DBEdtTotal->text(), QString("0.00"));
        QVERIFY(w->Lines[row12].amount->isEnabled());
        typeAmount(*w, row12, "400");
        // 400 x 5 % = 20.00, the tax checked again after the reload.
        choosePercent(*w, row12, 5);
        QVERIFY(!w->Lines[row14].text->isEnabled());

        // Payer "other" with its description, saved and loaded again.
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        click(w->ChkBPay[3]);
        type(w->EdtPay4, "ออกแทนบางส่วน");
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(printed.size(), 1);
        // Typing the printed number loads the saved certificate, so the state below comes from the
        // stored row, not from what is still on screen.
        type(w->DocNo, printed.first());
        QVERIFY(w->Lines[row12].rateBox->isChecked());
        QVERIFY(w->Lines[row12].amount->isEnabled());
        QCOMPARE(w->Lines[row12].tax->text(), QString("20.00"));
        QVERIFY(!w->Lines[row11].amount->isEnabled());
        QVERIFY(w->EdtPay4->isEnabled());
        QCOMPARE(w->EdtPay4->text(), QString("ออกแทนบางส่วน"));

        // Unchecking 1.4 after using it empties its rate text too.
        click(w->Lines[row14].rateBox);
        type(qobject_cast<QLineEdit *>(w->Lines[row14].text), "15%");
        click(w->Lines[row14].rateBox);
        QVERIFY(!w->Lines[row14].text->isEnabled());
        QVERIFY(qobject_cast<QLineEdit *>(w->Lines[row14].text)->text().isEmpty());
        // Focus stays on the box that was just unticked.
        QCOMPARE(w->Lines[row14].rateBox, QApplication::focusWidget());
    }

    void undatedAmountIsRefusedByNameAndNothingIsStored()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        const int line6 = lineOf("Section40_6c");
        typeAmount(*w, line6, "900");
        // The date edit is focused, blanked and then left for the text edit, so the empty date
        // reaches the DataSet before F10.
        w->Lines[line6].date->setFocus();
        w->Lines[line6].date->setBlank(); // the clerk takes the date away again
        w->Lines[line6].text->setFocus();
        QVERIFY(w->document()->QWHTax().isNull("Section40_6b"));
        const int before = certificateCount();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(env.prompter().lastText(), QString("รายการเงินได้ 6. ยังไม่ได้ป้อน วัน เดือน หรือปีภาษีที่จ่าย"));
        // The refusal moves the cursor to that line's date edit.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Lines[line6].date));
        QCOMPARE(certificateCount(), before);
        QVERIFY(printed.isEmpty());
        QCOMPARE(w->Lines[line6].amount->text(), QString("900.00"));
    }

    void leavingTheNumberAsksBeforeDiscardingWhatWasTyped()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        type(w->DBEditVName, "ผู้รับเงิน ยังไม่บันทึก");
        // The prompter is set to answer No before the number changes; the typed name stays, and
        // the number goes back to empty.
        env.prompter().answer(false);
        type(w->DocNo, "WT-OTHER");
        QCOMPARE(env.prompter().lastText(), QString("หนังสือรับรองที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกข้อมูลที่ป้อนไว้ ?"));
        QCOMPARE(w->DBEditVName->text(), QString("ผู้รับเงิน ยังไม่บันทึก"));
        QVERIFY(w->DocNo->text().isEmpty());
        // Leaving the number unchanged asks nothing.
        env.prompter().clear();
        type(w->DocNo, "");
        QVERIFY(env.prompter().texts().isEmpty());
        // Yes: the other number loads.
        env.prompter().answer(true);
        type(w->DocNo, "WT-OTHER");
        QVERIFY(w->DBEditVName->text().isEmpty());
    }

    void deletedNumberIsTypedAgainWithoutAutomaticNumbering()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        // Numbering is switched off for HOLDINGTAX before the window opens, so the window starts
        // with numbers typed by hand.
        db().execute("update DocumentNo set AutoRun = 'N' where Code = 'HOLDINGTAX'");
        auto w = open();
        // An empty number is refused at once when numbers are typed.
        type(w->DocNo, "");
        QCOMPARE(env.prompter().lastText(), QString("ยังไม่กำหนดเลขที่เอกสาร"));
        // The number field trims blanks and raises letters to upper case.
        type(w->DocNo, " wt-a1 ");
        QCOMPARE(w->DocNo->text(), QString("WT-A1"));
        // F10 while the name is still being typed (no Enter): the name is saved.
        w->DBEditVName->setFocus();
        QTest::keyClicks(w->DBEditVName, "Payee A");
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(printed, QStringList{"WT-A1"});
        QCOMPARE(stored("WT-A1", "VName").toString(), QString("Payee A"));

        type(w->DocNo, "WT-A1");
        QVERIFY(w->AcDel->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_F8);
        // F8 asks the configured delete question, and the row is gone afterwards, so the answer
        // let the delete through.
        QCOMPARE(env.prompter().lastText(), app::TDMConfig::instance().DeletePrompt);
        QVERIFY(!stored("WT-A1", "Id").isValid());
        QVERIFY(w->DocNo->isEnabled()); // a new certificate started
        QVERIFY(w->DocNo->text().isEmpty());
        QVERIFY(w->SBtnGetCode->isEnabled());

        // The deleted number is typed again; with typed numbers it opens as a new certificate
        // under that number, and F10 inserts a new row.
        type(w->DocNo, "WT-A1");
        QVERIFY(w->document()->isNew());
        type(w->DBEditVName, "ผู้รับเงิน ข");
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(stored("WT-A1", "VName").toString(), QString("ผู้รับเงิน ข"));
    }

    void numberChosenThroughTheSearch()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        type(w->DBEditVName, "ค้นหาได้");
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(printed.size(), 1);
        QString chosen;
        // The handler filters on WT, takes the first row with a second Return and copies
        // ReturnValue. It rejects the dialog only if choosing left it open.
        testsupport::whenShown<TFrSearchWHTAX>([&](TFrSearchWHTAX *d) {
            QCOMPARE(d->DelTable, QString("HoldingTAX"));
            d->Code->setFocus();
            QTest::keyClicks(d->Code, "WT");
            QTest::keyClick(d->Code, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            chosen = d->ReturnValue;
            if (d->isVisible())
                d->reject();
        });
        w->DocNo->setFocus();
        QTest::keyClick(w->DocNo, Qt::Key_F5);
        // The chosen number is the one just saved; Return in the number field then loads it.
        QCOMPARE(chosen, printed.first());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->DocNo, Qt::Key_Return);
        QVERIFY(!w->document()->isNew());
        QCOMPARE(w->DBEditVName->text(), QString("ค้นหาได้"));
    }

    // A payment window with typed numbers opens the certificate for its
    // withholding line; its own numbering flag is the same afterwards.
    void openedForAPaymentKeepsTheCallersFlagAndReturnsTheCertificate()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        app::TDM &dm = app::TDM::instance();
        dm.AutoRunDocNo = false; // the payment's numbers are typed
        testsupport::whenShown<TFrWHTax>([&](TFrWHTax *w) {
            QCOMPARE(w->PresetRate, 0.03);
            w->setPrintDialogShower([](const QString &) {});
            type(w->DocNo, "");
            typeAmount(*w, lineOf("Section40_2b"), "1234.56");
            QTest::keyClick(w, Qt::Key_F10);
            QTest::keyClick(w, Qt::Key_Escape); // exit question answered Yes
        });
        // The returned number and id match the stored row, and the caller's flag is still false
        // even though the certificate numbered itself.
        const CertificateResult r = TFrWHTax::openForPayment(nullptr, 0.03, {true, true, false});
        QCOMPARE(r.number, thisYearNumber(1));
        QCOMPARE(r.id, stored(r.number, "Id").toInt());
        QCOMPARE(stored(r.number, "HoldingTotal").toDouble(), 37.04);
        QVERIFY(!dm.AutoRunDocNo);
    }

    void viewerMaySeeButNotSave()
    {
        testsupport::TestEnvironment env(2, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        // Save is disabled for this user, so F10 writes no row.
        QVERIFY(!w->AcSave->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(certificateCount(), 0);
    }

    // (The launch code itself is checked by starting the program, in the start-up tests.)
    void opensOnTheEmbeddedEngineAndUpgradesTheTable()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        // A database made before the certificate's added columns.
        for (const data::CertificateColumns::Added &column : data::CertificateColumns::added())
            db().execute(QString("alter table HoldingTAX drop column %1").arg(column.name));
        env.forgetUpgrade(data::CertificateColumns::upgradeName());
        // reset() leaves the company connection closed, so the window has to open it and run the
        // upgrade itself; the DMDATA check confirms it starts closed.
        env.dm().reset();
        QVERIFY(!data::Connection::isOpen("DMDATA"));
        auto form = std::make_unique<TFrWHTax>();
        TFrWHTax *w = form.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        // VBranch being present shows that the upgrade ran while the window opened.
        QVERIFY(db().dialect().hasColumn(db(), "HoldingTAX", "VBranch"));
        QVERIFY(w->DocNo->hasFocus());
        screenshot(w, "whtax-window");
    }

    void monthlyFileFromTheWindowsMenu()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        auto w = open();
        type(w->DocNo, "");
        testsupport::whenShown<TFrSearchVendor>([](TFrSearchVendor *d) {
            type(d->VendorCode, "V001");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // The vendor search is opened by its button this time; V001's tax number is what field 1
        // of the file must hold.
        w->SbtnGetVendor->click();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        click(w->ChkBOrder[6]);
        click(w->ChkBPay[0]);
        typeAmount(*w, lineOf("Section40_2b"), "2000");
        choosePercent(*w, lineOf("Section40_2b"), 3);
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(printed.size(), 1);

        const QString path = env.filePath("pnd53.txt");
        bool accepted = false;
        testsupport::whenShown<TFrEFiling>([&](TFrEFiling *d) {
            QCOMPARE(d->CbForm->currentText(), QString("ภ.ง.ด. 53"));
            d->CbEncoding->setCurrentIndex(1); // UTF-8
            // Typing the path into the file edit ends with Enter, which runs the export and
            // accepts the dialog.
            type(d->EdtFile, path);            // Enter exports
            accepted = d->result() == QDialog::Accepted;
        });
        // The e-filing tool button has to be visible on the toolbar before its action is
        // triggered.
        QVERIFY(w->isButtonVisible(qobject_cast<QToolButton *>(w->findChild<QToolButton *>("BEFiling"))));
        w->AcEFiling->trigger();
        QVERIFY(accepted);
        QCOMPARE(env.prompter().lastText(), QString("ส่งออกแฟ้ม %1 แล้ว 1 รายการ").arg(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is split on '|', so the last field keeps the line's CR LF ending. 2,000 x 3 % =
        // 60.00 appears in field 14.
        const QStringList fields = QString::fromUtf8(f.readAll()).split('|');
        QCOMPARE(fields.value(1), QString("0105540000012"));
        QCOMPARE(fields.size(), 16); // the shipped PND 53 layout
        QCOMPARE(fields.value(12), QString("3"));
        QCOMPARE(fields.value(13), QString("2,000.00"));
        QCOMPARE(fields.value(14), QString("60.00"));
        QCOMPARE(fields.value(15), QString("1\r\n"));

        // A certificate without a filing form: the month is refused, the dialog stays.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The second certificate has no order box ticked, so it has no filing form. The export is
        // refused, no file is written, and the dialog stays open until Cancel.
        type(w->DocNo, "");
        typeAmount(*w, lineOf("Section40_2b"), "100");
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(printed.size(), 2);
        bool stayed = false;
        testsupport::whenShown<TFrEFiling>([&](TFrEFiling *d) {
            d->CbEncoding->setCurrentIndex(1);
            type(d->EdtFile, env.filePath("refused.txt"));
            stayed = d->isVisible();
            d->BtCancel->click();
        });
        w->AcEFiling->trigger();
        QVERIFY(stayed);
        // The refusal puts each certificate on its own line after a CR, followed by its reason.
        QCOMPARE(env.prompter().lastText(),
                 "ส่งออกไม่ได้ หนังสือรับรองต่อไปนี้ยื่นแบบไม่ได้\r" + printed.last() + ": ไม่ได้เลือกแบบที่ยื่น (ในแบบ)");
        QVERIFY(!QFile::exists(env.filePath("refused.txt")));
    }

    void savePrintsThroughThePrintDialog()
    {
        testsupport::TestEnvironment env(1, CertificateMenu);
        // Templates are installed and no print callback is set, so F10 shows the real print
        // dialog.
        env.installTemplates();
        auto w = std::make_unique<TFrWHTax>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        type(w->DocNo, "");
        type(w->DBEditVName, "ผู้รับเงิน พิมพ์");
        QString printedNo, printCode;
        int listed = -1, year = -1;
        // The flag is held by a shared pointer copied into the nested handler, so the handler can
        // still write it even if it runs after this function's locals are gone.
        auto voucherShown = std::make_shared<bool>(false);
        testsupport::whenShown<printing::TFrDocPrintForm>([&](printing::TFrDocPrintForm *d) {
            // Values are copied inside the handler, before BExit closes the dialog.
            printedNo = d->DocNo;
            printCode = d->PrintCode;
            year = d->DocYear;
            listed = d->QSystemForm->recordCount();
            testsupport::whenShown<printing::TFrDocPrintFormGLAuto>([voucherShown](printing::TFrDocPrintFormGLAuto *v) {
                *voucherShown = true;
                v->BExit->click();
            });
            d->BExit->click();
        });
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(printedNo, thisYearNumber(1));
        QCOMPARE(printCode, QString("HOLDINGTAX"));
        QCOMPARE(year, 0);
        QCOMPARE(listed, 1);
        // A certificate posts nothing: no voucher dialog follows its print
        // dialog, although the demo company posts automatically.
        QTest::qWait(50);
        QVERIFY(!*voucherShown);
    }
};

QTEST_MAIN(TestWHTaxWindow)
#include "test_whtax_window.moc"
