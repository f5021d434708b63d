#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "DbCheckBox.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
#include "ErrorHandler.h"
#include "Fr_GetPurcTax.h"
#include "Fr_MiscPaidImEx.h"
#include "Fr_PreRCPT.h"
#include "Fr_Rc.h"
#include "Fr_WHTAX.h"
#include "IncomeLines.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "ModalDialogs.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

using namespace framework;

// Hostile text and numbers entered into the document windows by keys (and
// by pasting, for what no key types), then saved with F10: text is stored
// and shown again as entered; a number no document can hold is refused by
// the editor or by the save with one Thai message naming the field;
// nothing ever fails inside a statement; typed "%" and "_" in number entry
// and party codes find nothing but themselves.
class TestHostileWindows : public QObject {
    Q_OBJECT

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static int count(const QString &table) { return db().scalar("select count(*) from " + table).toInt(); }
    static QVariant stored(const QString &table, const QString &keyColumn, const QString &key, const QString &column)
    {
        data::Params p;
        p.set("K", key);
        return db().scalar(QString("select %1 from %2 where %3 = :K").arg(column, table, keyColumn), p);
    }
    using Printed = QList<testsupport::PrintedDocument>;
    static QString year2() { return QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')); }

    // Printable text arrives key by key (a character outside ASCII as an
    // input method sends it); text with control characters, or too long to
    // type, is pasted with Ctrl+V, the only way it reaches a field.
    static void enter(QWidget *w, const QString &text, bool pressReturn = true, bool mayPaste = true)
    {
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->selectAll();
        const bool paste = mayPaste && (text.size() > 200 || std::any_of(text.begin(), text.end(), [](QChar c) {
                                            return !c.isPrint() || c.category() == QChar::Other_Format;
                                        }));
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(w, QKeySequence::Paste);
        } else {
            testsupport::typeKeys(w, text);
        }
        if (pressReturn)
            QTest::keyClick(w, Qt::Key_Return);
    }
    // Key by key, then Return: a number editor judges each key.
    static void type(QWidget *w, const QString &text) { enter(w, text, true, false); }
    // A number typed key by key: what the editor took of the keys is the
    // figure it holds once Return is pressed, never silently nothing. A
    // field that keeps amounts positive may take the minus away.
    static void typeNumber(CalcEdit *e, const QString &text, bool keepsPositive = false)
    {
        enter(e, text, false, false);
        QString taken = e->text();
        taken.remove(',');
        QTest::keyClick(e, Qt::Key_Return);
        if (!std::any_of(taken.begin(), taken.end(), [](QChar c) { return c.isDigit(); }))
            return; // no digit was taken
        QVERIFY2(!e->number().isNull(), qPrintable(taken + " taken, the field left empty"));
        bool ok = false;
        double typed = taken.toDouble(&ok);
        QVERIFY2(ok, qPrintable(taken + " taken, no number"));
        double kept = e->number().toDouble();
        if (keepsPositive)
            typed = std::fabs(typed), kept = std::fabs(kept);
        QVERIFY2(std::fabs(kept - typed) <= 0.005 + std::fabs(typed) * 1e-15,
                 qPrintable(taken + " taken, " + e->text() + " kept"));
    }

    // What a field holds after the text was entered: cut to the editor's
    // length, then NUL left out (a value never carries one).
    static QString kept(const QString &typed, int maxLength = 0)
    {
        QString t = maxLength > 0 ? typed.left(maxLength) : typed;
        t.remove(QChar(0));
        return t;
    }

    static void activate(QWidget &w)
    {
        if (!w.isActiveWindow()) {
            w.activateWindow();
            (void)QTest::qWaitForWindowActive(&w);
        }
    }

    // ---- windows, each with a document that saves -----------------------

    static void fillDeposit(deposits::TFrPreRCPT &w, TFaFrame *party, const QString &code)
    {
        type(w.FaGetDocNo1->DocNo, "");
        type(testsupport::codeEdit(party), code);
        type(w.RxDBCalcEdit1, "100");
        type(testsupport::codeEdit(w.FaGetCurrency1), "USD");
        type(w.RxDBCalcEdit2, "35");
        type(w.RxDBCalcEdit4, "10");
        type(testsupport::codeEdit(w.FaGetCompanyBank1), "BBL-01");
    }

    static QString invoice(int n) { return QString("EX%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString import(int n) { return QString("IM%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    // The line's type (first entry of the list), its document and amount.
    static void typeSettlementLine(receipts::TFrRc &w, const QString &number, const QString &amount)
    {
        w.DBDGT->setFocus();
        w.DBDGT->setCurrentCell(0, w.document()->kind().lineType);
        auto *list = qobject_cast<QComboBox *>(focus());
        QVERIFY(list);
        list->setCurrentIndex(-1);
        QTest::keyClick(focus(), Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_Return);
        QTest::keyClicks(focus(), number);
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("wwDBE"));
        type(focus(), amount);
    }
    // 250 received for a dollar invoice of customer FC001 (or paid for a
    // euro import document of vendor FV002), balanced.
    static void fillSettlement(receipts::TFrRc &w, const QString &amount = "250", const QString &lineAmount = "250")
    {
        const bool receipt = w.DocKind == "R";
        type(w.FaGetDocNo1->DocNo, "");
        type(testsupport::codeEdit(receipt ? static_cast<TFaFrame *>(w.FaGetFrCustomer1)
                                           : static_cast<receipts::TFrPD &>(w).FaGetFrVendor1),
             receipt ? "FC001" : "FV002");
        typeNumber(w.RxDBCalcEdit1, amount);
        type(testsupport::codeEdit(w.FaGetCurrency1), receipt ? "USD" : "EUR");
        type(w.RxDBCalcEdit2, "35");
        type(testsupport::codeEdit(w.FaGetCompanyBank1), "BBL-01");
        typeSettlementLine(w, receipt ? invoice(2) : import(2), lineAmount);
    }

    // One freight line typed into the grid: type, code, department (empty), amount.
    static void typeMiscLine(miscpay::TFrMiscPaidImEx &w, const QString &amount)
    {
        w.DgDt->setFocus();
        w.DgDt->setCurrentCell(0, "PdDocType");
        auto *list = qobject_cast<QComboBox *>(focus());
        QVERIFY(list && list->objectName() == "DocType");
        if (list->currentIndex() < 0)
            QTest::keyClick(list, Qt::Key_Down); // the first entry: an expense
        QCOMPARE(list->currentData().toString(), QString("E"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus()->objectName(), QString("DtDocNo"));
        QTest::keyClicks(focus(), "FRT");
        QTest::keyClick(focus(), Qt::Key_Return);
        QTest::keyClick(focus(), Qt::Key_Return); // no department
        QCOMPARE(focus()->objectName(), QString("PaidAmount"));
        type(focus(), amount);
    }
    // Freight paid in cash, balanced.
    static void fillMiscPayment(miscpay::TFrMiscPaidImEx &w, const QString &cash = "500", const QString &line = "500")
    {
        type(w.FaGetDocNo1->DocNo, "");
        typeNumber(w.CashAmount, cash);
        typeMiscLine(w, line);
    }
    static void press(QWidget &w, int key)
    {
        activate(w);
        QTest::keyClick(focus() ? focus() : &w, Qt::Key(key));
    }

    static std::unique_ptr<whtax::TFrWHTax> openCertificate(Printed *printed)
    {
        auto w = std::make_unique<whtax::TFrWHTax>();
        w->setPrintDialogShower([printed](const QString &no) { printed->append({no, 0, {}}); });
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    // The certificate's page that holds an editor comes to the front.
    static void showPageOf(whtax::TFrWHTax &w, QWidget *edit)
    {
        QWidget *page = edit->parentWidget();
        while (page && w.PageControl1->indexOf(page) < 0)
            page = page->parentWidget();
        if (page)
            w.PageControl1->setCurrentWidget(page);
    }

    // The hostile texts every free-text field is given.
    static void addHostileTexts()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes and an SQL fragment") << QString("O'Brien \"A\" x') Or (1=1) --");
        QTest::newRow("percent") << QString("%");
        QTest::newRow("underscore") << QString("_");
        QTest::newRow("escape character") << QString("\\%\\");
        QTest::newRow("10,000 characters") << QString(10000, QChar('x'));
        QTest::newRow("control characters and NUL") << QString("a\x01\x1b") + QChar(0) + "b";
        QTest::newRow("Thai marks without a base") << QString::fromUtf8("\u0E31\u0E34\u0E48\u0E49");
        QTest::newRow("right to left") << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u202Eabc");
    }

    // ---- numbers -------------------------------------------------------

    // A number entered where a number of the document goes. What the
    // editors keep of it decides; either the save is refused (nothing
    // written, one Thai message naming the field, the focus on it) or the
    // document is saved with the figure the editor shows.
    struct NumberOutcome {
        bool saved = false;
        double shown = 0; // what the editor showed when F10 was pressed
    };

    static void addHostileNumbers(const QStringList &fields)
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        const QList<QPair<const char *, QString>> numbers{
            {"1e308", "1e308"},
            {"-1e308", "-1e308"},
            {"minus zero", "-0"},
            {"NaN", "NaN"},
            {"inf", "inf"},
            {"400 digits", QString(400, QChar('9'))},
            {"1,2,3", "1,2,3"},
            {"Thai digits", QString::fromUtf8("๑๒๓")},
            {"long fraction", "1." + QString(300, QChar('3'))},
        };
        for (const QString &f : fields)
            for (const auto &[name, text] : numbers)
                QTest::addRow("%s %s", qPrintable(f), name) << f << text;
    }

    // The editor never shows what is not a number, nor a minus zero.
    static void checkShownIsANumber(CalcEdit *e)
    {
        const QString t = e->text();
        QVERIFY2(!(t.startsWith('-') && e->number().toDouble() == 0), qPrintable(t));
        QVERIFY2(!t.contains("nan", Qt::CaseInsensitive) && !t.contains("inf", Qt::CaseInsensitive) &&
                     !t.contains('e', Qt::CaseInsensitive),
                 qPrintable(t));
    }

    // After F10: the refusal (one message, Thai, naming one of the captions)
    // or the saved figure.
    static void checkRefusedOrSaved(testsupport::TestEnvironment &env, int rowsBefore, int rowsAfter,
                                    const QStringList &captions, const QList<QWidget *> &editors)
    {
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QStringList messages;
        for (const auto &s : env.prompter().shown)
            if (!s.isConfirmation)
                messages << s.text;
        if (rowsAfter == rowsBefore) {
            QVERIFY2(messages.size() == 1, qPrintable(messages.join(" / ")));
            const QString &m = messages.first();
            QVERIFY2(std::any_of(captions.begin(), captions.end(), [&](const QString &c) { return m.contains(c); }),
                     qPrintable(m + " / " + captions.join(",")));
            QVERIFY2(std::any_of(m.begin(), m.end(), [](QChar c) { return c.script() == QChar::Script_Thai; }),
                     qPrintable(m));
            QVERIFY2(editors.contains(focus()) || std::any_of(editors.begin(), editors.end(),
                                                              [](QWidget *e) { return e->isAncestorOf(focus()); }),
                     qPrintable(focus() ? focus()->objectName() : QString("no focus")));
        } else {
            QCOMPARE(rowsAfter, rowsBefore + 1);
        }
    }

    static void checkStoredFigure(const QVariant &value, double shown)
    {
        QVERIFY2(!value.toString().startsWith("-0") || value.toDouble() != 0, qPrintable(value.toString()));
        QVERIFY2(std::isfinite(value.toDouble()), qPrintable(value.toString()));
        QVERIFY2(std::fabs(value.toDouble() - shown) < 0.005,
                 qPrintable(value.toString() + " stored, " + QString::number(shown, 'f', 2) + " shown"));
    }

    static double shownNumber(CalcEdit *e) { return e->number().toDouble(); }

private slots:
    void cleanup() { KeptDialogs::releaseAll(); }

    // ---- free text -------------------------------------------------------

    void depositRemark_data() { addHostileTexts(); }
    void depositRemark()
    {
        QFETCH(QString, text);
        for (const QString kind : {"R", "P"}) {
            testsupport::TestEnvironment env(1, kind == "R" ? 101 : 103);
            Printed printed;
            std::unique_ptr<deposits::TFrPreRCPT> w;
            if (kind == "R")
                w = testsupport::openWindow<deposits::TFrPreRCPT>(kind, &printed);
            else
                w = testsupport::openWindow<deposits::TFrPrePDPT>(kind, &printed);
            TFaFrame *party = kind == "R" ? static_cast<TFaFrame *>(w->FaGetFrCustomer1)
                                          : static_cast<deposits::TFrPrePDPT *>(w.get())->FaGetFrVendor1;
            fillDeposit(*w, party, kind == "R" ? "FC001" : "FV001");
            enter(w->FaGetRemark1->editor(), text);
            QTest::keyClick(w.get(), Qt::Key_F10);
            QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
            QCOMPARE(printed.size(), 1);
            const QString expected = kept(text, 255); // the remark edit takes 255 characters
            const QString table = kind == "R" ? "FrPreRcpt" : "FrPrePaid";
            QCOMPARE(stored(table, "PreNo", printed.first().docNo, "Remark").toString(), expected);
            type(w->FaGetDocNo1->DocNo, printed.first().docNo.trimmed());
            QVERIFY(!w->document()->isNew());
            QCOMPARE(qobject_cast<QLineEdit *>(w->FaGetRemark1->editor())->text(), expected);
        }
    }

    void settlementRemark_data() { addHostileTexts(); }
    void settlementRemark()
    {
        QFETCH(QString, text);
        for (const QString kind : {"R", "P"}) {
            testsupport::TestEnvironment env(1, kind == "R" ? 105 : 106);
            Printed printed;
            std::unique_ptr<receipts::TFrRc> w;
            if (kind == "R")
                w = testsupport::openWindow<receipts::TFrRc>(kind, &printed);
            else
                w = testsupport::openWindow<receipts::TFrPD>(kind, &printed);
            fillSettlement(*w);
            enter(w->FaGetRemark1->editor(), text);
            QTest::keyClick(w.get(), Qt::Key_F10);
            QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
            QVERIFY2(printed.size() == 1, qPrintable(env.prompter().texts().join("|")));
            const QString expected = kept(text, 255);
            const bool receipt = kind == "R";
            QCOMPARE(stored(receipt ? "FrRCHD" : "FrPDHD", receipt ? "RcNo" : "PDNo", printed.first().docNo, "Remark")
                         .toString(),
                     expected);
            type(w->FaGetDocNo1->DocNo, printed.first().docNo.trimmed());
            QVERIFY(!w->document()->isNew());
            QCOMPARE(qobject_cast<QLineEdit *>(w->FaGetRemark1->editor())->text(), expected);
        }
    }

    // Reference, remark, the memo page, and a line's purchase-tax invoice
    // number and description (a line's own description is the expense's,
    // shown only).
    void miscPaymentTexts_data() { addHostileTexts(); }
    void miscPaymentTexts()
    {
        QFETCH(QString, text);
        testsupport::TestEnvironment env(1, 107);
        Printed printed;
        auto w = testsupport::openWindow<miscpay::TFrMiscPaidImEx>("B", &printed);
        fillMiscPayment(*w);
        enter(w->Reference, text);
        enter(w->FaGetRemark1->editor(), text);
        w->PcMoney->setCurrentWidget(w->OthMemo);
        enter(w->DBMemo1, text, false);
        bool shown = false;
        testsupport::whenShown<miscpay::TFrGetPurcTax>([&](miscpay::TFrGetPurcTax *d) {
            shown = true;
            enter(d->GetTaxNo, text);
            enter(d->wwDBEdit2, text);
            QTest::mouseClick(d->Bok, Qt::LeftButton);
        });
        w->DgDt->setFocus();
        w->DgDt->setCurrentCell(0, "Description");
        w->DgDtDblClick();
        QVERIFY(shown);
        press(*w, Qt::Key_F10);
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QVERIFY2(printed.size() == 1, qPrintable(env.prompter().texts().join("|")));
        const QString number = printed.first().docNo;
        const QString expected = kept(text);
        QCOMPARE(stored("FrMiscPdHd", "PdNo", number, "Reference").toString(), expected);
        QCOMPARE(stored("FrMiscPdHd", "PdNo", number, "Remark").toString(), kept(text, 255));
        QCOMPARE(stored("FrMiscPdHd", "PdNo", number, "OtherMemo").toString(), expected);
        const int id = stored("FrMiscPdHd", "PdNo", number, "Id").toInt();
        for (const char *column : {"TaxNo", "TaxDesc"})
            QCOMPARE(stored("FrMiscPdDt", "FrMiscPdHd", QString::number(id), column).toString(), expected);

        type(w->FaGetDocNo1->DocNo, number);
        QVERIFY(!w->IsNewDocument);
        QCOMPARE(w->Reference->text(), expected);
        QCOMPARE(qobject_cast<QLineEdit *>(w->FaGetRemark1->editor())->text(), kept(text, 255));
        QCOMPARE(w->DBMemo1->toPlainText(), expected);
        QCOMPARE(w->document()->QDt().value(0, "TaxNo").toString(), expected);
    }

    // Every free-text field of a certificate: the three parties' names,
    // addresses and identity numbers, the branch (five characters), the
    // filing form's number, how the tax is borne, and the fund numbers.
    void certificateTexts_data() { addHostileTexts(); }
    void certificateTexts()
    {
        QFETCH(QString, text);
        testsupport::TestEnvironment env(1, 108);
        Printed printed;
        auto w = openCertificate(&printed);
        type(w->DocNo, "");
        const QList<QPair<DbEdit *, const char *>> fields{
            {w->DBEditName, "Name"},
            {w->DBEditAddr, "Address"},
            {w->wwDBEdit4, "IDCard"},
            {w->wwDBEdit7, "OName"},
            {w->wwDBEdit8, "OAddress"},
            {w->wwDBEdit3, "OIDCard"},
            {w->DBEditVName, "VName"},
            {w->DBEditVAddr, "VAddress"},
            {w->wwDBEdit2, "VIDCard"},
            {w->EdtVBranch, "VBranch"},
            {w->EdtOrder, "OrderId"},
            {w->EdtSocialSecurityAcc, "SocialSecurityAcc"},
            {w->EdtSocialSecurityId, "SocialSecurityId"},
            {w->EdtSaveId, "SaveId"},
        };
        QTest::mouseClick(w->ChkBPay[3], Qt::LeftButton, {}, QPoint(8, w->ChkBPay[3]->height() / 2));
        QVERIFY(w->EdtPay4->isEnabled());
        QList<QPair<DbEdit *, const char *>> all = fields;
        all.append({w->EdtPay4, "PayDetail"});
        for (const auto &[edit, column] : all) {
            showPageOf(*w, edit);
            enter(edit, text);
        }
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QVERIFY2(printed.size() == 1, qPrintable(env.prompter().texts().join("|")));
        const QString number = printed.first().docNo;
        for (const auto &[edit, column] : all)
            QCOMPARE(stored("HoldingTAX", "Code", number, column).toString(), kept(text, edit->maxLength()));
        type(w->DocNo, number);
        QVERIFY(!w->document()->isNew());
        for (const auto &[edit, column] : all)
            QCOMPARE(edit->text(), kept(text, edit->maxLength()));
    }

    // A tax identity number is 13 digits: hostile text in one is refused by
    // name, with the focus on it, and nothing is written.
    void certificateTaxNumberRefusesText_data() { addHostileTexts(); }
    void certificateTaxNumberRefusesText()
    {
        QFETCH(QString, text);
        testsupport::TestEnvironment env(1, 108);
        Printed printed;
        auto w = openCertificate(&printed);
        type(w->DocNo, "");
        type(w->DBEditVName, "ผู้รับเงิน");
        enter(w->DBEditVTaxNO, text);
        const int before = count("HoldingTAX");
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QVERIFY(printed.isEmpty());
        QCOMPARE(count("HoldingTAX"), before);
        QCOMPARE(env.prompter().texts().size(), 1);
        QVERIFY2(env.prompter().lastText().startsWith("เลขประจำตัวผู้เสียภาษีอากร ของ"),
                 qPrintable(env.prompter().lastText()));
        QCOMPARE(focus(), static_cast<QWidget *>(w->DBEditVTaxNO));
    }

    // ---- numbers ---------------------------------------------------------

    // A deposit's rate and bank charge, received and paid (its amount has
    // its own test beside the deposit window's).
    void depositNumbers_data() { addHostileNumbers({"R rate", "R charge", "P rate", "P charge"}); }
    void depositNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        const bool received = field.startsWith('R');
        testsupport::TestEnvironment env(1, received ? 101 : 103);
        Printed printed;
        std::unique_ptr<deposits::TFrPreRCPT> w;
        if (received)
            w = testsupport::openWindow<deposits::TFrPreRCPT>("R", &printed);
        else
            w = testsupport::openWindow<deposits::TFrPrePDPT>("P", &printed);
        fillDeposit(*w,
                    received ? static_cast<TFaFrame *>(w->FaGetFrCustomer1)
                             : static_cast<deposits::TFrPrePDPT *>(w.get())->FaGetFrVendor1,
                    received ? "FC001" : "FV001");
        const bool rate = field.endsWith("rate");
        CalcEdit *edit = rate ? w->RxDBCalcEdit2 : w->RxDBCalcEdit4;
        typeNumber(edit, typed);
        checkShownIsANumber(edit);
        const double shown = shownNumber(edit);
        const QString table = received ? "FrPreRcpt" : "FrPrePaid";
        const int before = count(table);
        // F10 from the field itself: Enter went on to the bank charge, and
        // leaving the charge warns of its own when the baht amount is not
        // above it (a warning the window gives, not the save's refusal).
        edit->setFocus();
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        // A rate the baht amount cannot follow is refused at the amount.
        checkRefusedOrSaved(env, before, count(table),
                            rate ? QStringList{"อัตราแลกเปลี่ยน", "คิดเป็นเงินบาท"} : QStringList{"ค่าธรรมเนียมธนาคาร"},
                            rate ? QList<QWidget *>{edit, w->RxDBCalcEdit1} : QList<QWidget *>{edit});
        if (!printed.isEmpty())
            checkStoredFigure(stored(table, "PreNo", printed.first().docNo, rate ? "PreExchange" : "PreCharge"), shown);
    }

    // Header amount and the line's amount take the number together (the
    // balance holds); the discount and the excess likewise.
    void settlementNumbers_data() { addHostileNumbers({"amount", "rate", "charge", "discount"}); }
    void settlementNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        testsupport::TestEnvironment env(1, 105);
        Printed printed;
        auto w = testsupport::openWindow<receipts::TFrRc>("R", &printed);
        QList<QWidget *> editors;
        QStringList captions;
        QString column;
        CalcEdit *edit = nullptr;
        if (field == "amount") {
            fillSettlement(*w, typed, typed);
            edit = w->RxDBCalcEdit1;
            editors = {w->RxDBCalcEdit1, w->DBDGT};
            captions = {"จำนวนเงิน", "คิดเป็นเงินบาท", w->document()->kind().settledCaption};
            column = "RcAmount";
        } else if (field == "discount") {
            fillSettlement(*w);
            typeNumber(w->RxDBCalcEdit6, typed);
            typeNumber(w->RxDBCalcEdit7, typed);
            edit = w->RxDBCalcEdit6;
            editors = {w->RxDBCalcEdit6, w->RxDBCalcEdit7};
            captions = {"ส่วนลดจ่าย", "เงินเกิน"};
            column = "Discount";
        } else {
            fillSettlement(*w);
            edit = field == "rate" ? w->RxDBCalcEdit2 : w->RxDBCalcEdit4;
            typeNumber(edit, typed);
            editors = {edit};
            captions = {field == "rate" ? "อัตราแลกเปลี่ยน" : "ค่าธรรมเนียมธนาคาร"};
            if (field == "rate")
                captions << "คิดเป็นเงินบาท"; // the amount in baht the rate makes
            column = field == "rate" ? "RcExchange" : "RcCharge";
        }
        checkShownIsANumber(edit);
        if (field == "rate")
            editors << w->RxDBCalcEdit1; // a baht amount beyond the limit is refused at the amount
        const double shown = shownNumber(edit);
        const int before = count("FrRCHD");
        env.prompter().clear();
        if (!w->AcSave->isEnabled()) {
            // Nothing the window can save: the balance rule keeps Save off.
            QCOMPARE(count("FrRCHD"), before);
            QFAIL(qPrintable("Save is off after " + edit->text()));
        }
        QTest::keyClick(w.get(), Qt::Key_F10);
        checkRefusedOrSaved(env, before, count("FrRCHD"), captions, editors);
        if (!printed.isEmpty())
            checkStoredFigure(stored("FrRCHD", "RcNo", printed.first().docNo, column), shown);
    }

    // Cash and the line together; the discount and the excess together;
    // the purchase-tax dialog's goods value and tax.
    void miscPaymentNumbers_data() { addHostileNumbers({"cash", "discount", "goods", "tax"}); }
    void miscPaymentNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        testsupport::TestEnvironment env(1, 107);
        Printed printed;
        auto w = testsupport::openWindow<miscpay::TFrMiscPaidImEx>("B", &printed);
        QList<QWidget *> editors;
        QStringList captions;
        double shown = 0;
        QString table = "FrMiscPdHd", column;
        if (field == "cash") {
            fillMiscPayment(*w, typed, typed);
            checkShownIsANumber(w->CashAmount);
            shown = shownNumber(w->CashAmount);
            editors = {w->CashAmount, w->DgDt};
            // Where the editors kept nothing (or 0), the line of nothing is
            // dropped and there is nothing to pay.
            captions = {"เงินสด", "จำนวนจ่าย", "ไม่ได้บันทึกเอกสารจ่ายชำระ"};
            column = "CashAmount";
        } else if (field == "discount") {
            fillMiscPayment(*w);
            typeNumber(w->Discount, typed, true);
            typeNumber(w->OverAmount, typed, true);
            checkShownIsANumber(w->Discount);
            shown = shownNumber(w->Discount);
            editors = {w->Discount, w->OverAmount};
            captions = {"ส่วนลด", "เงินเกิน"};
            column = "Discount";
        } else {
            fillMiscPayment(*w);
            bool opened = false;
            testsupport::whenShown<miscpay::TFrGetPurcTax>([&](miscpay::TFrGetPurcTax *d) {
                opened = true;
                CalcEdit *e = field == "goods" ? d->RxDBCalcEdit1 : d->RxDBCalcEdit2;
                typeNumber(e, typed);
                checkShownIsANumber(e);
                shown = shownNumber(e);
                env.prompter().answer(false); // keep the line's amount
                QTest::mouseClick(d->Bok, Qt::LeftButton);
            });
            w->DgDt->setFocus();
            w->DgDt->setCurrentCell(0, "Description");
            w->DgDtDblClick();
            QVERIFY(opened);
            editors = {w->DgDt};
            captions = {field == "goods" ? "มูลค่าสินค้า" : "มูลค่าภาษี"};
            table = "FrMiscPdDt";
            column = field == "goods" ? "Amount" : "TaxAmount";
        }
        const int before = count("FrMiscPdHd");
        env.prompter().clear();
        QVERIFY2(w->AcSave->isEnabled(), "Save is off");
        press(*w, Qt::Key_F10);
        checkRefusedOrSaved(env, before, count("FrMiscPdHd"), captions, editors);
        if (!printed.isEmpty()) {
            const QString key = table == "FrMiscPdHd"
                                    ? printed.first().docNo
                                    : stored("FrMiscPdHd", "PdNo", printed.first().docNo, "Id").toString();
            checkStoredFigure(stored(table, table == "FrMiscPdHd" ? "PdNo" : "FrMiscPdHd", key, column), shown);
        }
    }

    // An income line's amount and tax, and the two fund amounts.
    void certificateNumbers_data() { addHostileNumbers({"amount", "tax", "social security", "provident fund"}); }
    void certificateNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        testsupport::TestEnvironment env(1, 108);
        Printed printed;
        auto w = openCertificate(&printed);
        type(w->DocNo, "");
        type(w->DBEditVName, "ผู้รับเงิน");
        CalcEdit *edit = nullptr;
        QString column;
        QStringList captions;
        if (field == "amount" || field == "tax") {
            w->PageControl1->setCurrentWidget(w->TabSheet2);
            if (field == "tax")
                type(w->Lines[0].amount, "1000000000"); // room for any tax the editor keeps
            edit = field == "amount" ? w->Lines[0].amount : w->Lines[0].tax;
            captions = {field == "amount" ? "จำนวนเงินที่จ่าย" : "ภาษีที่หัก"};
            column = QString::fromLatin1(field == "amount" ? whtax::incomeLines()[0].amountField
                                                           : whtax::incomeLines()[0].taxField);
        } else {
            edit = field == "social security" ? w->EdtSocialSecurity : w->EdtSaveMoney;
            captions = {field == "social security" ? "ประกันสังคม" : "สำรองเลี้ยงชีพ"};
            column = field == "social security" ? "SocialSecurity" : "SaveMoney";
        }
        showPageOf(*w, edit);
        typeNumber(edit, typed);
        checkShownIsANumber(edit);
        const double shown = shownNumber(edit);
        const int before = count("HoldingTAX");
        env.prompter().clear();
        QTest::keyClick(w.get(), Qt::Key_F10);
        checkRefusedOrSaved(env, before, count("HoldingTAX"), captions, {edit});
        if (!printed.isEmpty())
            checkStoredFigure(stored("HoldingTAX", "Code", printed.first().docNo, column), shown);
    }

    // ---- typed number entry and party codes ------------------------------

    // A document is saved in each window; then its number with "%" or "_"
    // in place of characters, and a party code so changed, find nothing.
    void wildcardsFindOnlyThemselves_data()
    {
        QTest::addColumn<QString>("how"); // what takes the place of the saved number
        QTest::newRow("percent alone") << "%";
        QTest::newRow("percent after the prefix") << "AB%";
        QTest::newRow("underscore for the last character") << "ABC_";
        QTest::newRow("underscores throughout") << "___";
    }
    void wildcardsFindOnlyThemselves()
    {
        QFETCH(QString, how);
        auto wildcard = [&](const QString &number) {
            const QString n = number.trimmed();
            if (how == "%")
                return how;
            if (how == "AB%")
                return n.left(2) + "%";
            if (how == "ABC_")
                return n.left(n.size() - 1) + "_";
            return QString(n.size(), QChar('_'));
        };

        testsupport::TestEnvironment env(1, 105);
        {
            Printed printed;
            auto w = testsupport::openWindow<receipts::TFrRc>("R", &printed);
            fillSettlement(*w);
            QTest::keyClick(w.get(), Qt::Key_F10);
            QCOMPARE(printed.size(), 1);
            type(w->FaGetDocNo1->DocNo, wildcard(printed.first().docNo));
            QVERIFY2(w->document()->isNew(), qPrintable(wildcard(printed.first().docNo)));
            // Party codes: "FC00_" or "%" is no customer.
            type(testsupport::codeEdit(w->FaGetFrCustomer1), wildcard("FC001"));
            QVERIFY(w->document()->QHD().value("FrCustomer").toInt() <= 0);
        }
        env.signOn(1, 101);
        {
            Printed printed;
            auto w = testsupport::openWindow<deposits::TFrPreRCPT>("R", &printed);
            fillDeposit(*w, w->FaGetFrCustomer1, "FC001");
            QTest::keyClick(w.get(), Qt::Key_F10);
            QCOMPARE(printed.size(), 1);
            type(w->FaGetDocNo1->DocNo, wildcard(printed.first().docNo));
            QVERIFY2(w->document()->isNew(), qPrintable(wildcard(printed.first().docNo)));
        }
        env.signOn(1, 107);
        {
            Printed printed;
            auto w = testsupport::openWindow<miscpay::TFrMiscPaidImEx>("B", &printed);
            fillMiscPayment(*w);
            press(*w, Qt::Key_F10);
            QCOMPARE(printed.size(), 1);
            type(w->FaGetDocNo1->DocNo, wildcard(printed.first().docNo));
            QVERIFY2(w->IsNewDocument, qPrintable(wildcard(printed.first().docNo)));
        }
        env.signOn(1, 108);
        {
            Printed printed;
            auto w = openCertificate(&printed);
            type(w->DocNo, "");
            type(w->DBEditVName, "ผู้รับเงิน");
            QTest::keyClick(w.get(), Qt::Key_F10);
            QCOMPARE(printed.size(), 1);
            type(w->DocNo, wildcard(printed.first().docNo));
            QVERIFY2(w->document()->isNew(), qPrintable(wildcard(printed.first().docNo)));
        }
    }
};

int main(int argc, char **argv)
{
    app::FrApplication a(argc, argv);
    TestHostileWindows t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_hostile_windows.moc"
