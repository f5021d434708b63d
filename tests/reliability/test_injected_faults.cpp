/*
 * Drives each deposit, settlement, withholding-tax certificate and miscellaneous payment window
 * through saving a new document, modifying one and cancelling or deleting one, injecting a
 * database fault into each statement and then into the commit. attempt runs one save or cancel
 * against one fault and judges the result, and walk raises the faulty statement number until the
 * fault lands past the commit or is never reached. Each Path bundles the callbacks attempt needs:
 * prepare, act, shown, done and an optional recover. The Qt Test slots build these paths around
 * live windows, and the member counters add up what was covered so cleanupTestCase can report the
 * totals.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DocumentAudit.h"
#include "DocumentGrid.h"
#include "ErrorHandler.h"
#include "Fr_MiscPaidImEx.h"
#include "Fr_PreRCPT.h"
#include "Fr_Rc.h"
#include "Fr_WHTAX.h"
#include "IncomeLines.h"
#include "LookupFrames.h"
#include "MiscPayDocument.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QtTest>
#include <functional>

// Every save and cancel of every document kind, made to fail at each of its
// statements in turn and at its commit. Each time nothing of the document
// reaches the database, the user's edits are still there, the translated
// error is shown, and doing the same again succeeds.
class TestInjectedFaults : public QObject {
    Q_OBJECT

    // A failure as an engine reports a dropped line to the database.
    const QString FaultText = "Possible network error: the line to the database dropped (made by the test)";
    // The text the error handler is expected to show for FaultText; attempt requires this to be
    // the only error recorded after a refused save.
    const QString FaultShown = "ระบบเครือข่าย หรือ คอมพิวเตอร์แม่ข่ายมีปัญหา ติดต่อเครื่องแม่ข่ายไม่ได้\r";

    // One save or cancel: prepare puts a document on screen (or in the
    // document object) ready for the action; act is the key or call; shown
    // is what the user sees and entered; done tells that the action took
    // effect in the database.
    struct Path {
        // Used in every failure message and progress line, together with where the fault was
        // placed.
        QString name;
        // Called again before every attempt, so it must leave a document ready to act on, whatever
        // the previous attempt did.
        std::function<void()> prepare;
        // Called twice when a fault refuses the action: once with the fault armed and once without
        // it.
        std::function<void()> act;
        // Compared as a whole list before and after a refused action, so its order must not change
        // between calls.
        std::function<QStringList()> shown;
        // Asked only after the fault has been disarmed, so its own queries cannot be hit by the
        // fault.
        std::function<bool()> done;
        // After a fault that landed past the commit: the window back to a new document.
        std::function<void()> recover = nullptr;
    };

    // Number of paths fully walked; walk adds one per path, and cleanupTestCase prints it with the
    // two counters below.
    int m_paths = 0;
    // Sum of the statements made to fail over all paths.
    int m_statementFaults = 0;
    // One per path, for the commit fault that closes each walk.
    int m_commitFaults = 0;
    // Document numbers handed to the windows' print dialog callbacks, in order; the save helpers
    // read the newest entry to learn the number a save produced.
    QStringList m_printed;

    // Every table digest, count and lookup in this test runs on the application's company
    // connection.
    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    static void type(QWidget *w, const QString &text) { testsupport::typeInto(w, text); }

    static QLineEdit *codeEdit(framework::TFaFrame *frame) { return testsupport::codeEdit(frame); }

    // Only warns if the window never becomes active, so a later key click to an inactive window
    // surfaces as a failed check rather than here.
    template <class W> std::unique_ptr<W> show(std::unique_ptr<W> w)
    {
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    // NotReached means the armed statement number was beyond what the action ran; AfterCommit
    // means the action committed before that statement; Refused means the fault stopped the save.
    enum Outcome { NotReached, Refused, AfterCommit };

    // One attempt of the path with the fault given. A fault that lands after
    // the commit (the window reading the next document) ends the walk: the
    // statements of the save are behind it.
    void attempt(testsupport::TestEnvironment &env, const Path &path, const data::Connection::Fault &fault,
                 Outcome *outcome)
    {
        // prepare runs before the snapshots, so anything it saves itself is part of the baseline.
        path.prepare();
        // Digests of every table, so a refused action must leave all of them exactly as they were,
        // not just the document's own table.
        const QStringList tablesBefore = testsupport::tableDigests(db());
        const QStringList shownBefore = path.shown();
        env.clearErrors();
        // The prompter's texts are cleared too, so the diagnostics in walk show only what this
        // attempt prompted.
        env.prompter().clear();
        // The number of the company connection's first COMMIT, if one ran.
        int committedAt = 0;
        // Records the running statement count when the first COMMIT passes, which lets a statement
        // fault be placed before or after the commit.
        data::Connection::setStatementObserver([&committedAt](const QString &sql, const QVariantList &) {
            if (committedAt == 0 && sql == QLatin1String("COMMIT"))
                committedAt = db().statementsRun();
        });
        db().injectFault(fault);
        path.act();
        // A commit fault counts as fired only if an error was reported; a statement fault counts
        // as fired if the statement count reached the armed number.
        const bool fired = fault.failCommit ? !env.errors().isEmpty() : db().statementsRun() >= fault.failStatement;
        // Disarmed before any checks, so the digests, done() and the second attempt run without
        // the fault.
        db().injectFault({});
        data::Connection::setStatementObserver(nullptr);
        const QString where = QString("%1, fault at %2")
                                  .arg(path.name, fault.failCommit ? QString("the commit")
                                                                   : QString("statement %1").arg(fault.failStatement));
        // For example, if COMMIT was statement 8 and the fault was armed at statement 9, the save
        // had already committed, so it counts as AfterCommit and not as a refusal.
        const bool afterCommit = !fault.failCommit && committedAt > 0 && committedAt < fault.failStatement;
        *outcome = !fired ? NotReached : afterCommit ? AfterCommit : Refused;
        // Without a refusal the action must have taken effect, with exactly one error if the fault
        // still fired after the commit, and none otherwise.
        if (*outcome != Refused) {
            QVERIFY2(path.done(), qPrintable(where + ": saved without a fault, yet not done"));
            QVERIFY2(env.errors().size() == (fired ? 1 : 0), qPrintable(where + ": " + env.errors().join("|")));
            return;
        }
        // A refused action must not leave a transaction open on the connection.
        QVERIFY2(!db().inTransaction(), qPrintable(where));
        QCOMPARE(testsupport::tableDigests(db()), tablesBefore);
        // Before comparing, each line that vanished or appeared is logged, so a failure shows the
        // exact difference and not just two long lists.
        const QStringList shownAfter = path.shown();
        for (const QString &line : shownBefore)
            if (!shownAfter.contains(line))
                qInfo("%s: before the fault, now gone: %s", qPrintable(where), qPrintable(line));
        for (const QString &line : shownAfter)
            if (!shownBefore.contains(line))
                qInfo("%s: after the fault, new: %s", qPrintable(where), qPrintable(line));
        QCOMPARE(shownAfter, shownBefore);
        // Exactly one error, and it must be the translated text, not the raw FaultText.
        QVERIFY2(env.errors() == QStringList{FaultShown}, qPrintable(where + ": " + env.errors().join("|")));
        env.clearErrors();
        // prepare is not run again: the second attempt works from the same edits that survived the
        // fault.
        path.act(); // the same document again, without a fault
        QVERIFY2(env.errors().isEmpty(), qPrintable(where + ", second attempt: " + env.errors().join("|")));
        QVERIFY2(path.done(), qPrintable(where + ", second attempt"));
    }

    // Walks the fault over every statement of the path up to its commit,
    // then makes the commit itself fail.
    void walk(testsupport::TestEnvironment &env, const Path &path)
    {
        // The statement fault starts at 1 and keeps moving on while each attempt is refused.
        int n = 1;
        // Example: faults at 1 to 7 are refused and the fault at 8 is not reached, so the loop
        // leaves with n at 9.
        for (Outcome outcome = Refused; outcome == Refused; ++n) {
            attempt(env, path, {n, false, FaultText}, &outcome);
            if (QTest::currentTestFailed())
                return;
        }
        // n has moved two past the last refused statement (once for the ending attempt, once for
        // the final increment), so in the example statements is 7.
        const int statements = n - 2;
        // The last attempt may have run past the commit, so the window is put back to a new
        // document before the commit fault.
        if (path.recover)
            path.recover();
        // Fewer than four refused statements suggests the action never reached the database; the
        // prompts and errors are appended to explain why.
        QVERIFY2(statements > 3, qPrintable(path.name + ": too few statements to be a save; shown: " +
                                            env.prompter().texts().join("|") + env.errors().join("|")));
        Outcome outcome = NotReached;
        // Statement number 0 with failCommit set arms only the commit.
        attempt(env, path, {0, true, FaultText}, &outcome);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(outcome == Refused, qPrintable(path.name + ": the commit fault did not refuse the save"));
        qInfo("%s: %d statements, each made to fail, and the commit", qPrintable(path.name), statements);
        ++m_paths;
        m_statementFaults += statements;
        ++m_commitFaults;
    }

    // ---- deposits ----------------------------------------------------------

    static std::unique_ptr<deposits::TFrPreRCPT> depositWindow(const QString &kind)
    {
        // R, BR and P pick their own window classes; any other kind, BP included, gets the
        // beginning payment window.
        std::unique_ptr<deposits::TFrPreRCPT> w;
        if (kind == "R")
            w = std::make_unique<deposits::TFrPreRCPT>();
        else if (kind == "BR")
            w = std::make_unique<deposits::TFrBeginPreRCPT>();
        else if (kind == "P")
            w = std::make_unique<deposits::TFrPrePDPT>();
        else
            w = std::make_unique<deposits::TFrBeginPrePDPT>();
        // DocKind is set on whichever class was built, because fillDeposit and depositTable choose
        // by it.
        w->DocKind = kind;
        return w;
    }

    // Kinds ending in R (R and BR) pick the customer frame, and the others pick the vendor frame
    // through a cast to the payment window.
    static void fillDeposit(deposits::TFrPreRCPT &w, const QString &remark)
    {
        const bool received = w.DocKind.endsWith('R');
        framework::TFaFrame *party = received ? static_cast<framework::TFaFrame *>(w.FaGetFrCustomer1)
                                              : static_cast<deposits::TFrPrePDPT &>(w).FaGetFrVendor1;
        type(codeEdit(party), received ? "FC001" : "FV001");
        type(w.FaGetRemark1->editor(), remark);
        type(w.RxDBCalcEdit1, "100");
        type(codeEdit(w.FaGetCurrency1), "USD");
        type(w.RxDBCalcEdit2, "35.1234567");
        // The bank rate and company bank are typed only while their group is visible, so a kind
        // that hides it skips them.
        if (w.GroupBank->isVisible()) {
            type(w.RxDBCalcEdit4, "12.35");
            type(codeEdit(w.FaGetCompanyBank1), "BBL-01");
        }
    }

    // Returns the number the window sent to the print dialog, or an empty string if F10 printed
    // nothing, which callers treat as a failed save.
    QString saveNewDeposit(deposits::TFrPreRCPT &w, const QString &remark)
    {
        // Clearing the document number makes the window treat the entry as a new document.
        type(w.FaGetDocNo1->DocNo, "");
        fillDeposit(w, remark);
        const int before = m_printed.size();
        QTest::keyClick(&w, Qt::Key_F10);
        return m_printed.size() > before ? m_printed.last() : QString();
    }

    // Receipts (R, BR) live in FrPreRcpt, payments (P, BP) in FrPrePaid.
    static QString depositTable(const QString &kind) { return kind.endsWith('R') ? "FrPreRcpt" : "FrPrePaid"; }

    // Reads the cancel flag of one deposit; the cancel path counts the deposit as done when this
    // is Y.
    static QString depositFlag(const QString &kind, const QString &number)
    {
        data::Params p;
        p.set("N", number);
        return db().scalar(QString("select Delflag from %1 where PreNo = :N").arg(depositTable(kind)), p).toString();
    }

    // ---- receipts and payments ---------------------------------------------

    // One line typed into the grid: the type by its place in the list, the
    // number, the settled amount; Enter after each cell.
    static void typeLine(receipts::TFrRc &w, int typeEntry, const QString &number, const QString &amount)
    {
        // Row 0 at the type column; the grid is expected to open a combo box editor there and give
        // it the focus.
        w.DBDGT->setFocus();
        w.DBDGT->setCurrentCell(0, w.document()->kind().lineType);
        auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(list);
        // From index -1 each Down steps one entry, so typeEntry + 1 presses land on the entry at
        // typeEntry; for example 0 takes one press.
        list->setCurrentIndex(-1);
        for (int i = 0; i <= typeEntry; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Return commits the type and moves on to the number cell, and the next Return moves on to
        // the amount cell, which must be a line editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), number);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        // Selecting everything first replaces any amount the grid suggested instead of appending
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, amount);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // A new receipt of 5 dollars (payment of 5 euros) settling 5 of the first
    // invoice (the euro import document) of the demo: each save settles a
    // little more.
    static void fillSettlement(receipts::TFrRc &w, const QString &remark)
    {
        // Only R is a receipt; any other kind is treated as a payment window and gets the vendor.
        const bool received = w.DocKind == "R";
        framework::TFaFrame *party = received ? static_cast<framework::TFaFrame *>(w.FaGetFrCustomer1)
                                              : static_cast<receipts::TFrPD &>(w).FaGetFrVendor1;
        // Empty document number, so each fill starts a new settlement.
        type(w.FaGetDocNo1->DocNo, "");
        type(codeEdit(party), received ? "FC001" : "FV002");
        type(w.FaGetRemark1->editor(), remark);
        type(w.RxDBCalcEdit1, "5");
        type(codeEdit(w.FaGetCurrency1), received ? "USD" : "EUR"); // the currency of the settled document
        type(w.RxDBCalcEdit2, "35");
        type(w.RxDBCalcEdit4, "1");
        type(codeEdit(w.FaGetCompanyBank1), "BBL-01");
        // The current year modulo 100, padded to two digits (a year ending in 7 gives 07), so the
        // settled number matches the demo documents' numbering for this year.
        const QString year2 = QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
        // Entry 0 of the type list, 5 settled, against the first export document for a receipt or
        // the second import document for a payment.
        typeLine(w, 0, (received ? "EX" : "IM") + year2 + (received ? "-0000001" : "-0000002"), "5");
    }

    // ---- miscellaneous payments --------------------------------------------

    // A new payment of sub type EP: 50 in cash for customs clearing, typed
    // into the grid cell by cell with Enter.
    static void fillPayment(miscpay::TFrMiscPaidImEx &w, const QString &reference)
    {
        type(w.FaGetDocNo1->DocNo, "");
        w.GetSubType->setFocus();
        // The sub type is found by its item data, not its position; a missing EP fails this check
        // and stops the fill.
        const int target = w.GetSubType->findData("EP");
        QVERIFY(target >= 0);
        // Stepped with arrow keys rather than setCurrentIndex, so the change comes through the
        // combo box's keyboard handling, as it would from the user.
        while (w.GetSubType->currentIndex() < target)
            QTest::keyClick(w.GetSubType, Qt::Key_Down);
        while (w.GetSubType->currentIndex() > target)
            QTest::keyClick(w.GetSubType, Qt::Key_Up);
        type(w.Reference, reference);
        type(w.CashAmount, "50");
        w.DgDt->setFocus();
        // The type cell of the grid's current row, whose editor is expected to be a combo box
        // holding the focus.
        w.DgDt->setCurrentCell(w.document()->QDt().currentRow(), "PdDocType");
        auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(list);
        // Moves down until the entry with data E is reached; if no such entry exists, findData
        // gives -1 and no key is pressed.
        while (list->currentIndex() < list->findData("E"))
            QTest::keyClick(list, Qt::Key_Down);
        // Each value is typed into whichever editor has the focus and then Return moves on: the
        // cells after the type get nothing, CUS, nothing and 50, in that order.
        for (const QString &cell : {QString(), QString("CUS"), QString(), QString("50")}) {
            QTest::keyClicks(QApplication::focusWidget(), cell);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }

    // Reads the cancel flag of one miscellaneous payment; the cancel path counts the payment as
    // done when this is Y.
    static QString paymentFlag(const QString &number)
    {
        data::Params p;
        p.set("N", number);
        return db().scalar("select DelFlag from FrMiscPdHd where PdNo = :N", p).toString();
    }

private slots:
    // Each test function starts with no printed numbers, so the save helpers see only what its own
    // saves produced.
    void init() { m_printed.clear(); }

    // Reports the totals summed by walk across every test function.
    void cleanupTestCase()
    {
        qInfo("injected faults: %d statements and %d commits over %d save and cancel paths", m_statementFaults,
              m_commitFaults, m_paths);
    }

    // One row per deposit kind handed to depositWindow.
    void depositPaths_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"R", "BR", "P", "BP"})
            QTest::newRow(kind) << kind;
    }
    // Walks the new, modified and cancelled paths for one deposit kind in a single window,
    // stopping at the first path that fails.
    void depositPaths()
    {
        QFETCH(QString, kind);
        // The arguments are passed through to the test environment as given.
        testsupport::TestEnvironment env(1, 101);
        auto w = show(depositWindow(kind));
        // Records each number sent to printing instead of opening a dialog.
        w->setPrintDialogShower([this](const QString &no, int, const QString &) { m_printed.append(no); });
        const auto shown = [&w] {
            // What the user sees: the window's widgets plus the rows of the deposit data set.
            return testsupport::screenContents(w.get()) + testsupport::dataSetRows(w->document()->QPRE());
        };
        const auto pressSave = [&w] { QTest::keyClick(w.get(), Qt::Key_F10); };
        const auto renew = [&w] { w->AcNewExecute(); };
        const QString table = depositTable(kind);
        int rows = 0;

        walk(env,
             {kind + " new deposit saved",
              [&] {
                  // The count is taken again in each prepare, so done compares against the rows
                  // that existed just before that very attempt.
                  rows = db().scalar("select count(*) from " + table).toInt();
                  type(w->FaGetDocNo1->DocNo, "");
                  fillDeposit(*w, "new " + QString::number(rows));
              },
              pressSave, shown, [&] { return db().scalar("select count(*) from " + table).toInt() > rows; }, renew});
        if (QTest::currentTestFailed())
            return;

        // A fresh deposit saved without faults becomes the target of every modify attempt.
        const QString modified = saveNewDeposit(*w, "to modify");
        QVERIFY(!modified.isEmpty());
        QString remark;
        int round = 0;
        walk(env, {kind + " deposit modified",
                   [&] {
                       // Each prepare gives a new remark, so done cannot be satisfied by a value
                       // stored by an earlier attempt.
                       remark = "changed " + QString::number(++round);
                       // The printed number is trimmed before it is typed back in to load the
                       // deposit.
                       type(w->FaGetDocNo1->DocNo, modified.trimmed());
                       type(w->FaGetRemark1->editor(), remark);
                   },
                   pressSave, shown,
                   [&] {
                       data::Params p;
                       p.set("N", modified);
                       return db().scalar("select Remark from " + table + " where PreNo = :N", p).toString() == remark;
                   },
                   renew});
        if (QTest::currentTestFailed())
            return;

        QString cancelled;
        walk(env, {kind + " deposit cancelled",
                   [&] {
                       // A successful retry cancels the deposit, so every attempt first saves a
                       // new one to cancel.
                       cancelled = saveNewDeposit(*w, "to cancel");
                       QVERIFY(!cancelled.isEmpty());
                       type(w->FaGetDocNo1->DocNo, cancelled.trimmed());
                       // Cancelling needs the delete action to be enabled once the document is
                       // loaded.
                       QVERIFY(w->AcDel->isEnabled());
                   },
                   [&w] { QTest::keyClick(w.get(), Qt::Key_F8); }, shown,
                   [&] { return depositFlag(kind, cancelled) == "Y"; }, renew});
    }

    void settlementPaths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("menu");
        // Each row gives a document kind and the number passed to the test environment.
        QTest::newRow("receipt") << "R" << 105;
        QTest::newRow("payment") << "P" << 106;
    }
    // The same three paths as depositPaths, for receipts and payments that settle a demo document.
    void settlementPaths()
    {
        QFETCH(QString, kind);
        QFETCH(int, menu);
        testsupport::TestEnvironment env(1, menu);
        std::unique_ptr<receipts::TFrRc> w;
        if (kind == "R")
            w = std::make_unique<receipts::TFrRc>();
        else
            w = std::make_unique<receipts::TFrPD>();
        w->DocKind = kind;
        // The print callback is attached before show, so it is in place before the first save.
        w->setPrintDialogShower([this](const QString &no, int, const QString &) { m_printed.append(no); });
        w = show(std::move(w));
        const auto shown = [&w] {
            return testsupport::screenContents(w.get()) + testsupport::dataSetRows(w->document()->QHD()) +
                   testsupport::dataSetRows(w->document()->QDT());
        };
        const auto pressSave = [&w] { QTest::keyClick(w.get(), Qt::Key_F10); };
        const auto renew = [&w] { w->AcNewExecute(); };
        const QString table = kind == "R" ? "FrRCHD" : "FrPDHD";
        const QString numberColumn = kind == "R" ? "RcNo" : "PDNo";
        // Reads one column of the settlement whose number is given, from the table and number
        // column chosen by kind.
        const auto stored = [&](const QString &number, const QString &column) {
            data::Params p;
            p.set("N", number);
            return db().scalar(QString("select %1 from %2 where %3 = :N").arg(column, table, numberColumn), p);
        };
        int rows = 0;
        walk(env,
             {kind + " settlement saved",
              [&] {
                  rows = db().scalar("select count(*) from " + table).toInt();
                  // The remark includes the current row count, so each attempt saves a different
                  // remark.
                  fillSettlement(*w, "new " + QString::number(rows));
              },
              pressSave, shown, [&] { return db().scalar("select count(*) from " + table).toInt() > rows; }, renew});
        if (QTest::currentTestFailed())
            return;

        fillSettlement(*w, "to modify");
        QTest::keyClick(w.get(), Qt::Key_F10);
        // value on an empty list yields an empty string, so a save that printed nothing fails the
        // check below instead of crashing.
        const QString modified = m_printed.value(m_printed.size() - 1);
        QVERIFY2(!modified.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        QString remark;
        int round = 0;
        walk(env, {kind + " settlement modified",
                   [&] {
                       remark = "changed " + QString::number(++round);
                       type(w->FaGetDocNo1->DocNo, modified.trimmed());
                       type(w->FaGetRemark1->editor(), remark);
                   },
                   pressSave, shown, [&] { return stored(modified, "Remark").toString() == remark; }, renew});
        if (QTest::currentTestFailed())
            return;

        QString cancelled;
        walk(env, {kind + " settlement cancelled",
                   [&] {
                       // Each attempt saves a new settlement to cancel, because a successful retry
                       // cancelled the previous one.
                       fillSettlement(*w, "to cancel");
                       const int before = m_printed.size();
                       QTest::keyClick(w.get(), Qt::Key_F10);
                       // The list must grow; otherwise last would name an older document.
                       QVERIFY(m_printed.size() > before);
                       cancelled = m_printed.last();
                       type(w->FaGetDocNo1->DocNo, cancelled.trimmed());
                       QVERIFY(w->AcDel->isEnabled());
                   },
                   [&w] { QTest::keyClick(w.get(), Qt::Key_F8); }, shown,
                   [&] { return stored(cancelled, "Delflag").toString() == "Y"; }, renew});
    }

    // New, modified and deleted withholding-tax certificates; deletion removes the row instead of
    // setting a flag.
    void certificatePaths()
    {
        testsupport::TestEnvironment env(1, 108);
        auto w = show(std::make_unique<whtax::TFrWHTax>());
        // This window's print callback receives only the certificate number.
        w->setPrintDialogShower([this](const QString &number) { m_printed.append(number); });
        const auto shown = [&w] {
            return testsupport::screenContents(w.get()) + testsupport::dataSetRows(w->document()->QWHTax());
        };
        const auto pressSave = [&w] { QTest::keyClick(w.get(), Qt::Key_F10); };
        const auto renew = [&w] { w->AcNewExecute(); };
        const auto certificates = [] { return db().scalar("select count(*) from HoldingTAX").toInt(); };
        int rows = 0;
        // The name goes into the header and the amount into line index 1 on the second tab, which
        // is switched to first.
        const auto fill = [&w](const QString &name, const QString &amount) {
            type(w->DBEditVName, name);
            w->PageControl1->setCurrentWidget(w->TabSheet2);
            type(w->Lines[1].amount, amount);
        };
        // Saves a fresh certificate without faults and returns its printed number, or an empty
        // string if nothing printed.
        const auto saveNew = [&] {
            type(w->DocNo, "");
            fill("ห้างหุ้นส่วน ทดสอบ", "1000");
            QTest::keyClick(w.get(), Qt::Key_F10);
            return m_printed.value(m_printed.size() - 1);
        };

        walk(env, {"certificate saved",
                   [&] {
                       // Counted in each prepare, so done compares against the rows just before
                       // that attempt.
                       rows = certificates();
                       type(w->DocNo, "");
                       fill("นาย ทดสอบ " + QString::number(rows), "2500.50");
                   },
                   pressSave, shown, [&] { return certificates() > rows; }, renew});
        if (QTest::currentTestFailed())
            return;

        // Unlike the deposit and settlement paths, the certificate number is typed back in without
        // trimming.
        const QString modified = saveNew();
        QVERIFY(!modified.isEmpty());
        QString name;
        int round = 0;
        walk(env, {"certificate modified",
                   [&] {
                       // Both the name and the amount change with each round, so every modify
                       // attempt writes new values.
                       name = "แก้ไข " + QString::number(++round);
                       type(w->DocNo, modified);
                       fill(name, QString::number(100 + round));
                   },
                   pressSave, shown,
                   [&] {
                       data::Params p;
                       p.set("N", modified);
                       return db().scalar("select VName from HoldingTAX where Code = :N", p).toString() == name;
                   },
                   renew});
        if (QTest::currentTestFailed())
            return;

        QString deleted;
        walk(env, {"certificate deleted",
                   [&] {
                       // Each attempt saves a new certificate to delete, since a successful retry
                       // removed the last one.
                       deleted = saveNew();
                       QVERIFY(!deleted.isEmpty());
                       type(w->DocNo, deleted);
                       QVERIFY(w->AcDel->isEnabled());
                   },
                   [&w] { QTest::keyClick(w.get(), Qt::Key_F8); }, shown,
                   [&] {
                       data::Params p;
                       p.set("N", deleted);
                       // Deleted means no row with that code is left.
                       return db().scalar("select count(*) from HoldingTAX where Code = :N", p).toInt() == 0;
                   },
                   renew});
    }

    // New, modified and cancelled miscellaneous payments of document kind B.
    void miscPaymentPaths()
    {
        testsupport::TestEnvironment env(1, 107);
        auto w = std::make_unique<miscpay::TFrMiscPaidImEx>();
        w->DocKind = "B";
        w->setPrintDialogShower([this](const QString &no, int, const QString &) { m_printed.append(no); });
        w = show(std::move(w));
        const auto shown = [&w] {
            return testsupport::screenContents(w.get()) + testsupport::dataSetRows(w->document()->QHd()) +
                   testsupport::dataSetRows(w->document()->QDt());
        };
        const auto pressSave = [&w] { QTest::keyClick(w.get(), Qt::Key_F10); };
        const auto renew = [&w] { w->AcNewExecute(); };
        // Counted in each prepare, so done compares against the header rows just before that
        // attempt.
        const auto payments = [] { return db().scalar("select count(*) from FrMiscPdHd").toInt(); };
        int rows = 0;
        walk(env, {"miscellaneous payment saved",
                   [&] {
                       rows = payments();
                       // The reference carries the row count, so each new payment differs from the
                       // last.
                       fillPayment(*w, "INV-" + QString::number(rows));
                   },
                   pressSave, shown, [&] { return payments() > rows; }, renew});
        if (QTest::currentTestFailed())
            return;

        fillPayment(*w, "INV-to-modify");
        QTest::keyClick(w.get(), Qt::Key_F10);
        // Empty if the save printed nothing, which fails the check below.
        const QString modified = m_printed.value(m_printed.size() - 1);
        QVERIFY2(!modified.isEmpty(), qPrintable(env.errors().join("|") + env.prompter().texts().join("|")));
        QString reference;
        int round = 0;
        walk(env, {"miscellaneous payment modified",
                   [&] {
                       reference = QString("INV-changed-%1").arg(++round);
                       type(w->FaGetDocNo1->DocNo, modified);
                       type(w->Reference, reference);
                   },
                   pressSave, shown,
                   [&] {
                       data::Params p;
                       p.set("N", modified);
                       // The stored reference is compared with the latest round's reference.
                       return db().scalar("select Reference from FrMiscPdHd where PdNo = :N", p) == reference;
                   },
                   renew});
        if (QTest::currentTestFailed())
            return;

        QString cancelled;
        walk(env, {"miscellaneous payment cancelled",
                   [&] {
                       // A successful retry cancels the payment, so each attempt first saves a new
                       // one.
                       fillPayment(*w, "INV-to-cancel");
                       const int before = m_printed.size();
                       QTest::keyClick(w.get(), Qt::Key_F10);
                       // The list must grow; otherwise last would name an earlier payment.
                       QVERIFY(m_printed.size() > before);
                       cancelled = m_printed.last();
                       type(w->FaGetDocNo1->DocNo, cancelled);
                       // Where F8 puts the focus first: leaving the sub type looks up its numbering.
                       w->Reference->setFocus();
                       QVERIFY(w->AcDel->isEnabled());
                   },
                   [&w] { QTest::keyClick(w.get(), Qt::Key_F8); }, shown, [&] { return paymentFlag(cancelled) == "Y"; },
                   renew});
    }
};

// The application object is built before the test object, and Qt Test runs every private slot with
// the command line arguments.
int main(int argc, char **argv)
{
    app::FrApplication a(argc, argv);
    TestInjectedFaults t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_injected_faults.moc"
