/*
 * Tests TFrSearch and its member search dialogs through the keys, clicks and typed filters a user
 * would use. KeptDialogs::get hands back one dialog per type, so presets set before exec persist
 * across calls within a test until cleanup releases them. Title sorting works through a SortState:
 * free-standing with sortByTitle, or shared through TFrSearch::sharedSort unless a member keeps
 * its own. Each dialog is shown by exec and driven from a whenModal handler that is set up
 * beforehand. Anything the handler captures is checked after exec returns.
 */
#include "Connection.h"
#include "DbError.h"
#include "DialogDriver.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FrSearch.h"
#include "FrSimpleSearch.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "SearchMembers.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace framework;
using namespace dialogdriver;

// The search base and its members, driven as a user would: typed filters,
// Enter, Esc, Down, double click, title sorting, row colours, refusal of
// cancelled documents and the purge.
class TestSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Two-digit year with zero padding. For a year ending in 07, year % 100 is 7, and
    // rightJustified makes it "07". This is the year part of the document numbers the fixtures
    // use.
    QString year2() const { return QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0'); }

    // fetchAll comes first so that rowCount and value cover the whole result, not only the rows
    // fetched so far.
    QStringList listed(TFrSearch &d, const QString &field)
    {
        QStringList values;
        d.QSearch->fetchAll();
        for (int r = 0; r < d.QSearch->rowCount(); ++r)
            values.append(d.QSearch->value(r, field).toString());
        return values;
    }

    // The codes the simple search over the expenses lists for a typed text.
    QStringList listedBySimpleSearch(const QString &typed)
    {
        // The kept dialog may carry a table or condition from an earlier call, so both are reset
        // before each search.
        TFrSimpleSearch &d = KeptDialogs::get<TFrSimpleSearch>();
        d.SearchTable = "Expense";
        d.ExtraCondition.clear();
        QStringList codes;
        whenModal([&](QDialog *) {
            type(d.Code, typed);
            press(Qt::Key_Return);
            codes = listed(d, "Code");
            press(Qt::Key_Escape);
        });
        // The handler reads the codes before pressing Escape, so exec ends rejected. The codes are
        // sorted so the comparison does not depend on the statement's order.
        d.exec();
        codes.sort();
        return codes;
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        KeptDialogs::releaseAll();
        env.reset();
    }

    // Repeated clicks on the same title alternate between ascending and descending, and a click on
    // another title starts again at ascending. Because 3 is always passed as the column, only the
    // direction differs between rows; for example, NAME, NAME, CODE ends with "Order By 3".
    void titleSortAlternates_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("orderLine");
        QTest::newRow("first click ascending") << QStringList{"NAME"} << "Order By 3";
        QTest::newRow("second click descending") << QStringList{"NAME", "NAME"} << "Order By 3 Desc";
        QTest::newRow("third click ascending") << QStringList{"NAME", "NAME", "NAME"} << "Order By 3";
        QTest::newRow("other column ascending") << QStringList{"NAME", "NAME", "CODE"} << "Order By 3";
        QTest::newRow("back and forth") << QStringList{"NAME", "CODE", "NAME"} << "Order By 3";
    }
    void titleSortAlternates()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, orderLine);
        // A fresh SortState, so the first click always sorts ascending.
        SortState state;
        QStringList sql = {"Select Id, Code, Name From T", "Where (x)", "Order By Code"};
        for (const QString &c : clicks)
            sortByTitle(sql, c, 3, state);
        // sortByTitle replaces only the third statement line, the order line, and leaves the
        // select line untouched.
        QCOMPARE(sql.at(2), orderLine);
        QCOMPARE(sql.at(0), QString("Select Id, Code, Name From T"));
    }

    // A caption of blanks gives the title "Search". ExtraCondition is wrapped as "And (...)" in
    // the second statement line, and the order is by Description. The return field is Code.
    void simpleSearchBuildsStatementFromNames()
    {
        TFrSimpleSearch &d = KeptDialogs::get<TFrSimpleSearch>();
        d.SearchCaption = "  ";
        d.ExtraCondition = "Blocked<>'Y'";
        d.SearchTable = "Expense";
        whenModal([&](QDialog *) {
            QCOMPARE(d.windowTitle(), QString("Search"));
            QCOMPARE(d.QSearch->SQL.value(1), QString("And (Blocked<>'Y')"));
            QVERIFY(d.QSearch->SQL.value(2).startsWith("Order By Description"));
            QVERIFY(d.QSearch->SQL.value(0).contains("From Expense Where"));
            QCOMPARE(d.ReturnField, QString("Code"));
            type(d.Code, "ค่าพิธี");
            press(Qt::Key_Return); // search
            QCOMPARE(listed(d, "Code"), QStringList{"CUS"});
            press(Qt::Key_Return); // pick on the grid
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(d.ReturnValue, QString("CUS"));
        // Through the shared data module, blank names mean Description/Code.
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QVERIFY(listed(d, "Code").contains("OLD"));
            // The row is chosen by the index of OLD in the fully fetched list, so the following
            // Return picks that row.
            d.DgSearch->setCurrentRow(int(listed(d, "Code").indexOf("OLD")));
            press(Qt::Key_Return);
        });
        // Opening through the data module with blank field names uses Description and Code. The
        // picked code is then read back through SimpleSearchValue.
        QVERIFY(env->dm().OpenSimpleSearch("ค้นหารหัสค่าใช้จ่าย", "", "", "", "Expense"));
        QCOMPARE(env->dm().SimpleSearchValue(), QString("OLD"));
    }

    // The simple search lists the rows whose description holds the typed
    // text anywhere, without regard to case; "%", "_", "\" and quotes are
    // ordinary characters. Texts of 1 and 2 characters, which the trigram
    // index cannot serve, are found as well as longer ones.
    void simpleSearchFindsTheTypedTextAnywhere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("percent sign") << "50%" << QStringList{"X1"};
        QTest::newRow("underscore alone") << "_" << QStringList{"X3"};
        QTest::newRow("underscore inside") << "r_s" << QStringList{"X3"};
        QTest::newRow("backslash") << "k\\s" << QStringList{"X5"};
        QTest::newRow("other case") << "FREIGHT" << QStringList{"X6"};
        QTest::newRow("two characters") << "Fr" << QStringList{"X6"};
        QTest::newRow("across words") << "xed ca" << QStringList{"X6"};
        QTest::newRow("double quotes") << "\"double\"" << QStringList{"X7"};
        QTest::newRow("thai") << "ค่าพิธี" << QStringList{"CUS"};
        QTest::newRow("nothing holds it") << "50 %" << QStringList{};
    }
    // Seven expense rows are added for each data row. For example, "_" finds only X3, while X4
    // (underXscore) would also match if the underscore were a wildcard. "50 %" finds nothing,
    // because X2 holds "50 percent".
    void simpleSearchFindsTheTypedTextAnywhere()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        env->company().execute("insert into Expense (Code, Description) values ('X1', 'Rate 50% off'), "
                               "('X2', 'Rate 50 percent'), ('X3', 'under_score'), ('X4', 'underXscore'), "
                               "('X5', 'back\\slash'), ('X6', 'MiXeD CaSe Freight'), ('X7', 'quote \"double\"')");
        QCOMPARE(listedBySimpleSearch(typed), codes);
    }

    // The contains index follows the table: rows added, changed and removed
    // are found, or no longer found, at once.
    void simpleSearchSeesEveryChangeOfTheTable()
    {
        // The same expense row is inserted, updated and deleted, and the search runs after each
        // statement.
        auto &c = env->company();
        c.execute("insert into Expense (Code, Description) values ('X1', 'Demurrage at port')");
        QCOMPARE(listedBySimpleSearch("murra"), QStringList{"X1"});
        c.execute("update Expense set Description = 'Detention of containers' where Code = 'X1'");
        QCOMPARE(listedBySimpleSearch("murra"), QStringList{});
        QCOMPARE(listedBySimpleSearch("tention"), QStringList{"X1"});
        c.execute("delete from Expense where Code = 'X1'");
        QCOMPARE(listedBySimpleSearch("tention"), QStringList{});
    }

    // Escape rejects the dialog and leaves ReturnValue empty. Down in the filter moves the focus
    // to the grid, and a double click on a row accepts it.
    void keysEscDownAndDoubleClick()
    {
        TFrSearchFrCustomer &d = KeptDialogs::get<TFrSearchFrCustomer>();
        whenModal([&](QDialog *) { press(Qt::Key_Escape); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(d.ReturnValue.isEmpty());

        whenModal([&](QDialog *) {
            type(d.Code, "GMBH");
            press(Qt::Key_Return);
            d.Code->setFocus();
            press(Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.DgSearch));
            doubleClickRow(d.DgSearch, 0);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(d.ReturnValue, QString("FC002"));

        // OK on an empty list is a Cancel with nothing returned.
        whenModal([&](QDialog *) {
            type(d.Code, "no such name");
            press(Qt::Key_Return);
            QVERIFY(d.QSearch->isEmpty());
            d.BtOk->click();
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(d.ReturnValue.isEmpty());
    }

    // Deposit 2 is marked cleared before the searches. The dialog is kept, so each exec sees the
    // presets changed before it: first no party, then party 1 with open deposits only, then
    // brought-forward deposits only.
    void depositNumberEndsWithAndFilters()
    {
        auto &c = env->company();
        c.execute("update FrPreRcpt set Clear = 'Y' where Id = 2");
        TFrSearchFrPreRcpt &d = KeptDialogs::get<TFrSearchFrPreRcpt>();
        d.DelTable = "FrPreRcpt";
        d.OpenOnly = false;
        d.BeginBalanceOnly = false;
        d.PartyId = 0;
        whenModal([&](QDialog *) {
            // With PartyId 0 the dialog starts in the customer frame. With PartyId 1 it starts in
            // the filter, and the frame is already filled with that customer's code.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.FaGetFrCustomer1->edit()));
            // The typed "2" narrows the list to one deposit, the one whose number ends in 2.
            type(d.Code, "2");
            press(Qt::Key_Return);
            QCOMPARE(listed(d, "PreNo"), QStringList{QString("PR%1-0000002").arg(year2())});
            type(d.Code, "");
            press(Qt::Key_Return);
            // Brought-forward deposit 3 is not listed in this window.
            QCOMPARE(listed(d, "PreNo").size(), 2);
        });
        d.exec();
        // From a receipt line: only the customer's open deposits.
        d.PartyId = 1;
        d.OpenOnly = true;
        whenModal([&](QDialog *) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Code));
            QCOMPARE(d.FaGetFrCustomer1->edit()->text(), QString("FC001"));
            press(Qt::Key_Return);
            // Only deposit 1 is listed; deposit 2, marked cleared at the start of the test, is
            // not.
            QCOMPARE(listed(d, "PreNo"), QStringList{QString("PR%1-0000001").arg(year2())});
        });
        d.exec();
        // Brought-forward only.
        d.PartyId = 0;
        d.OpenOnly = false;
        d.BeginBalanceOnly = true;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QCOMPARE(listed(d, "PreNo"), QStringList{QString("PR%1-0000003").arg(year2())});
        });
        d.exec();
    }

    // Prepaid 1 is marked cancelled. Its row is coloured red, and picking it shows the refusal
    // prompt while the dialog stays visible with ReturnValue still empty.
    void cancelledDocumentIsRefusedAndDialogStaysOpen()
    {
        env->company().execute("update FrPrePaid set Delflag = 'Y' where Id = 1");
        TFrSearchFrPrePdPt &d = KeptDialogs::get<TFrSearchFrPrePdPt>();
        d.BeginBalanceOnly = false;
        bool stayedOpen = false;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QCOMPARE(d.DgSearchGetCellParams(0), RowColour::Red);
            press(Qt::Key_Return); // pick the cancelled one
            stayedOpen = d.isVisible();
            QCOMPARE(env->prompter().texts(), QStringList{"เอกสารถูกยกเลิกแล้ว"});
            QVERIFY(d.ReturnValue.isEmpty());
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(stayedOpen);
    }

    // A bare TFrSearch over a union of two rows. Picking the cancelled row gives the refusal, then
    // a second prompt with the DelRemark text, and the dialog stays open. Row 1 can then be picked
    // and is returned as A2.
    void cancelReasonIsShownSecond()
    {
        TFrSearch d;
        d.ReturnField = "No";
        d.QSearch->SQL = {"Select 1 Id, 'A1' No, 'Y' DelFlag, 'ลูกค้ายกเลิก' DelRemark From NullTable",
                          "Union All Select 2, 'A2', 'N', '' From NullTable"};
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            QCOMPARE(env->prompter().texts(), (QStringList{"เอกสารถูกยกเลิกแล้ว", "สาเหตุยกเลิก : ลูกค้ายกเลิก"}));
            QVERIFY(d.isVisible());
            d.DgSearch->setCurrentRow(1);
            press(Qt::Key_Return);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(d.ReturnValue, QString("A2"));
    }

    // After this sign-on, the OK button reads "Choose" and the refusal prompt is in English.
    void englishUserSeesEnglishRefusal()
    {
        env->signOn(4, 101); // ENGLISH: English prompts
        TFrSearch d;
        d.ReturnField = "No";
        d.QSearch->SQL = {"Select 1 Id, 'A1' No, 'Y' DelFlag From NullTable"};
        whenModal([&](QDialog *) {
            QCOMPARE(d.BtOk->text(), QString("Choose"));
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        });
        d.exec();
        QCOMPARE(env->prompter().texts(), QStringList{"Document Was Deleted"});
    }

    // Each row gives the status columns of one result row and the colour expected for it. DelFlag
    // 'Y' gives red even when Clear is set. Clear 'Y' gives blue only when no DelFlag column is
    // present. Active 'N' gives red, and a row with none of these columns keeps its own colour.
    void rowColours_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("colour");
        QTest::newRow("cancelled") << "'Y' DelFlag, 'Y' Clear" << int(RowColour::Red);
        QTest::newRow("live with clear: never blue") << "'N' DelFlag, 'Y' Clear" << int(RowColour::Normal);
        QTest::newRow("cleared") << "'Y' Clear, 'N' Active" << int(RowColour::Blue);
        QTest::newRow("not cleared") << "'N' Clear" << int(RowColour::Normal);
        QTest::newRow("inactive") << "'N' Active" << int(RowColour::Red);
        QTest::newRow("active") << "'Y' Active" << int(RowColour::Normal);
        QTest::newRow("none of them") << "'Y' Other" << int(RowColour::Own);
    }
    void rowColours()
    {
        QFETCH(QString, columns);
        QFETCH(int, colour);
        TFrSearch d;
        d.QSearch->SQL = {"Select 1 Id, " + columns + " From NullTable"};
        // runSearch fills the grid without showing the dialog, so the colour of row 0 can be read
        // directly.
        d.runSearch();
        QCOMPARE(int(d.DgSearchGetCellParams(0)), colour);
    }

    // Grid column 3 maps to result column 5, and column 0 maps to result column 2. A click on the
    // Remark title at column 7 leaves the order as it was. The last sortable click, on PRENO,
    // stays in the shared sort state after the dialog closes.
    void titleClicksSortAndSkipRemark()
    {
        TFrSearchFrPreRcpt &d = KeptDialogs::get<TFrSearchFrPreRcpt>();
        d.BeginBalanceOnly = false;
        d.PartyId = 0;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            // View column 3 is Name (result column 5).
            clickTitle(d.DgSearch, 3);
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By 5"));
            QCOMPARE(listed(d, "Name"), (QStringList{"Pacific Trading Inc.", "Rhein Handels GmbH"}));
            clickTitle(d.DgSearch, 3);
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By 5 Desc"));
            QCOMPARE(listed(d, "Name"), (QStringList{"Rhein Handels GmbH", "Pacific Trading Inc."}));
            clickTitle(d.DgSearch, 3);
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By 5"));
            clickTitle(d.DgSearch, 7); // Remark: ignored
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By 5"));
            clickTitle(d.DgSearch, 0);
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By 2"));
        });
        d.exec();
        // The state is shared: another dialog's first click on PRENO sorts descending.
        QCOMPARE(TFrSearch::sharedSort().LastSortField, QString("PRENO"));
    }

    // The purge runs on a Shift+Ctrl right press over a cancelled row. It asks two questions,
    // shown on a blue background. A No to the second question leaves everything in place. In the
    // second round the lines and then the header are deleted, and the list is refreshed.
    void purgeDeletesLinesThenHeaderAfterTwoYes()
    {
        auto &c = env->company();
        c.execute("update SoHd set DelFlag = 'Y' where Id = 1");
        QCOMPARE(c.scalar("select count(*) from SoShip where SoHd = 1").toInt(), 1);
        TFrSearchSoNoService d;
        d.DelTable = "SoHd";
        d.SoType = "S";
        const auto purgeFirstRow = [&] {
            press(Qt::Key_Return);
            const int row = int(listed(d, "Id").indexOf("1"));
            QVERIFY(row >= 0);
            d.DgSearch->setCurrentRow(row);
            try {
                d.DgSearchMouseDown(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
        };
        // A No to the second question keeps everything.
        env->prompter().answer(true);
        env->prompter().answer(false);
        whenModal([&](QDialog *) { purgeFirstRow(); });
        d.exec();
        QCOMPARE(env->prompter().texts(), (QStringList{"Confirm Delete #1/2 ?", "Confirm Delete #2/2 ?"}));
        QCOMPARE(env->prompter().shown.first().background, QColor(Qt::blue));
        QCOMPARE(c.scalar("select count(*) from SoHd where Id = 1").toInt(), 1);

        env->prompter().clear();
        whenModal([&](QDialog *) {
            purgeFirstRow();
            QCOMPARE(listed(d, "Id"), QStringList{"2"}); // list refreshed
        });
        d.exec();
        QCOMPARE(c.scalar("select count(*) from SoShip where SoHd = 1").toInt(), 0);
        QCOMPARE(c.scalar("select count(*) from SoHd where Id = 1").toInt(), 0);

        // A live row is never purged, whatever is answered.
        env->prompter().clear();
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            // A real mouse click on a live row's cell shows no question and deletes nothing.
            QTest::mouseClick(d.DgSearch->viewport(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                              d.DgSearch->visualRect(d.DgSearch->model()->index(0, 0)).center());
        });
        d.exec();
        QVERIFY(env->prompter().texts().isEmpty());
        QCOMPARE(c.scalar("select count(*) from SoHd where Id = 2").toInt(), 1);
    }

    // A trigger refuses deletes on SoHd: a plpgsql function when running on the server, or a
    // raise(abort) trigger otherwise. The purge then throws DbError, both the lines and the header
    // remain, and no transaction is left open.
    void purgeOfHeaderFailureKeepsLines()
    {
        // The lines and the header go together: when the header cannot be
        // deleted, its lines stay too.
        auto &c = env->company();
        c.execute("update SoHd set DelFlag = 'Y' where Id = 1");
        if (testsupport::onServer()) {
            c.execute("create function KeepSoHd() returns trigger language plpgsql as "
                      "$$ begin raise exception 'refused'; end $$");
            c.execute("create trigger KeepSoHd before delete on SoHd for each row execute function KeepSoHd()");
        } else {
            c.execute("create trigger KeepSoHd before delete on SoHd begin select raise(abort, 'refused'); end");
        }
        TFrSearch d;
        d.DelTable = "SoHd";
        d.QSearch->SQL = {"Select Id, SoNo, DelFlag From SoHd Where Id = 1"};
        d.runSearch();
        QVERIFY_THROWS_EXCEPTION(data::DbError,
                                 d.DgSearchMouseDown(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier));
        QCOMPARE(c.scalar("select count(*) from SoShip where SoHd = 1").toInt(), 1);
        QCOMPARE(c.scalar("select count(*) from SoHd where Id = 1").toInt(), 1);
        QVERIFY(!c.inTransaction());
        // Only a Shift+Ctrl+right press purges.
        c.execute(testsupport::onServer() ? "drop trigger KeepSoHd on SoHd" : "drop trigger KeepSoHd");
        d.runSearch();
        d.DgSearchMouseDown(Qt::RightButton, Qt::ControlModifier);
        d.DgSearchMouseDown(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(c.scalar("select count(*) from SoHd where Id = 1").toInt(), 1);
    }

    // Hostile text typed into every member's filter is a value, never
    // statement text, and never a wildcard: "%" and "_" find only rows
    // that contain them. The expense list holds one row with both; no
    // other list holds either, so every other search finds nothing.
    void typedQuotesNeverBreakStatements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("findsTheExpense");
        QTest::newRow("quote") << "O'Brien" << false;
        QTest::newRow("percent in text") << "50%" << true;
        QTest::newRow("percent alone") << "%" << true;
        QTest::newRow("underscore alone") << "_" << true;
        QTest::newRow("escape character") << "\\%" << false;
        QTest::newRow("injection") << "x') Or (1=1) --" << false;
        QTest::newRow("10,000 characters") << QString(10000, QChar('x')) << false;
        QTest::newRow("control characters and NUL") << QString("a\x01\t\r\n") + QChar(0) + "b" << false;
        QTest::newRow("combining marks without a base") << QString::fromUtf8("\u0E31\u0E34\u0E48\u0E49") << false;
        QTest::newRow("right to left") << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u202E") << false;
    }
    // Every member dialog runs one search over the same hostile text. Any exception fails the test
    // with the dialog's object name. Only the simple search over the expenses may list the DISC
    // row, and then only for the rows marked true.
    void typedQuotesNeverBreakStatements()
    {
        QFETCH(QString, text);
        QFETCH(bool, findsTheExpense);
        env->company().execute("insert into Expense (Code, Description) values ('DISC', 'Discount 50%_off')");
        std::vector<std::unique_ptr<TFrSearch>> dialogs;
        dialogs.emplace_back(new TFrSearchMisc);
        dialogs.emplace_back(new TFrSearchCompanyBank);
        dialogs.emplace_back(new TFrSearchProject);
        dialogs.emplace_back(new TFrSearchPrettyCash);
        dialogs.emplace_back(new TFrSearchEmployee);
        dialogs.emplace_back(new TFrSearchFrCustomer);
        dialogs.emplace_back(new TFrSearchFrVendor);
        dialogs.emplace_back(new TFrSearchFrPreRcpt);
        dialogs.emplace_back(new TFrSearchFrPrePdPt);
        dialogs.emplace_back(new TFrSearchExIvNo);
        dialogs.emplace_back(new TFrSearchFrRc);
        dialogs.emplace_back(new TFrSearchFrPD);
        dialogs.emplace_back(new TFrSearchImNo);
        dialogs.emplace_back(new TFrSearchWorkorder);
        dialogs.emplace_back(new TFrSearchSoNoService);
        dialogs.emplace_back(new TFrSearchFrMiscPdNo);
        dialogs.emplace_back(new TFrSearchWHTAX);
        dialogs.emplace_back(new TFrSimpleSearch);
        auto *expenses = static_cast<TFrSimpleSearch *>(dialogs.back().get());
        expenses->SearchTable = "Expense";
        // Index 13 is the work-order dialog, whose FinishedGood filter receives the same text.
        static_cast<TFrSearchWorkorder *>(dialogs[13].get())->FinishedGood->setText(text);
        for (auto &d : dialogs) {
            whenModal([&](QDialog *) {
                d->Code->setText(text);
                try {
                    // The search is run directly, without a key press, so that each member's
                    // statement is built from the text already set in Code.
                    d->BtSearchClick();
                } catch (const std::exception &e) {
                    QFAIL(qPrintable(d->objectName() + ": " + e.what()));
                }
                if (d.get() == expenses && findsTheExpense)
                    QCOMPARE(listed(*d, "Code"), QStringList{"DISC"});
                else
                    QVERIFY2(d->QSearch->isEmpty(), qPrintable(d->objectName() + ": " + listed(*d, "Id").join(",")));
                press(Qt::Key_Escape);
            });
            d->exec();
        }
    }

    // Two receipts are added. In this dialog the customer frame is disabled. Typed text narrows by
    // number, and also by customer name without regard to case; the Customer column joins the code
    // and the name with " - ".
    void receiptSearchNarrowsByTypedText()
    {
        auto &c = env->company();
        c.execute(QString("insert into FrRCHD (RcNo, RcDate, FrCustomer, RcAmount, Currency) values "
                          "('RC%1-0000001', '2026-01-10 00:00:00', 1, 100, 1), "
                          "('RC%1-0000002', '2026-01-11 00:00:00', 2, 200, 2)")
                      .arg(year2()));
        TFrSearchFrRc &d = KeptDialogs::get<TFrSearchFrRc>();
        whenModal([&](QDialog *) {
            QVERIFY(!d.FaGetFrCustomer1->edit()->isEnabled());
            press(Qt::Key_Return);
            QCOMPARE(listed(d, "RcNo").size(), 2);
            type(d.Code, "1");
            press(Qt::Key_Return);
            QCOMPARE(listed(d, "RcNo"), QStringList{QString("RC%1-0000001").arg(year2())});
            type(d.Code, "RHEIN");
            press(Qt::Key_Return);
            QCOMPARE(listed(d, "Customer"), QStringList{"FC002 - Rhein Handels GmbH"});
        });
        d.exec();
    }

    // The shared sort is reset first. This dialog orders by date, then by number descending. Its
    // Reference title does not sort, while its Remark title sorts by column 7. Because it keeps
    // its own sort state, the shared LastSortField stays empty afterwards.
    void miscPaymentSearchKeepsItsOwnSort()
    {
        auto &c = env->company();
        c.execute("insert into FrMiscPdHd (PdNo, PdDate, Total, Reference, Remark) values "
                  "('MP-0001', '2026-01-05 00:00:00', 100, 'REF-B', 'b'), "
                  "('MP-0002', '2026-01-04 00:00:00', 200, 'REF-A', 'a')");
        TFrSearch::sharedSort() = SortState{};
        TFrSearchFrMiscPdNo d;
        whenModal([&](QDialog *) {
            type(d.Code, "1");
            press(Qt::Key_Return);
            QCOMPARE(listed(d, "PdNo"), QStringList{"MP-0001"});
            type(d.Code, "");
            press(Qt::Key_Return);
            // Ordered by date, then number descending.
            QCOMPARE(listed(d, "PdNo"), (QStringList{"MP-0002", "MP-0001"}));
            clickTitle(d.DgSearch, 4); // Reference: not sortable here
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By H.PdDate, H.PdNo Desc"));
            clickTitle(d.DgSearch, 5); // Remark is sortable here
            QCOMPARE(d.QSearch->SQL.last(), QString("Order By 7"));
            QCOMPARE(listed(d, "PdNo"), (QStringList{"MP-0002", "MP-0001"}));
            clickTitle(d.DgSearch, 5);
            QCOMPARE(listed(d, "PdNo"), (QStringList{"MP-0001", "MP-0002"}));
        });
        d.exec();
        QVERIFY(TFrSearch::sharedSort().LastSortField.isEmpty()); // its own pair of variables
        QCOMPARE(d.ReturnField, QString("PdNo"));
    }

    // A second whenModal is set up inside the outer handler, before F5, to answer the service
    // search that F5 opens from ServiceNo. The inner dialog's caption, DelTable and SoType are
    // captured so they can be checked after exec.
    void serviceNumberF5OpensServiceSearch()
    {
        TFrSearchFrMiscPdNo d;
        QString caption, delTable, soType;
        whenModal([&](QDialog *) {
            d.ServiceNo->setFocus();
            whenModal([&](QDialog *inner) {
                auto *service = qobject_cast<TFrSearchSoNoService *>(inner);
                QVERIFY(service);
                caption = service->windowTitle();
                delTable = service->DelTable;
                soType = service->SoType;
                type(service->Code, "SV");
                press(Qt::Key_Return); // search; the first row takes the focus
                press(Qt::Key_Return); // pick it
            });
            press(Qt::Key_F5);
            // The first row is the newest service number, and the focus returns to ServiceNo after
            // the pick.
            QCOMPARE(d.ServiceNo->text(), QString("SV%1-00002").arg(year2())); // newest first
            QCOMPARE(d.focusWidget(), d.ServiceNo);
        });
        d.exec();
        QCOMPARE(caption, QString("ค้นหาใบบริการ"));
        QCOMPARE(delTable, QString("SoHd"));
        QCOMPARE(soType, QString("S"));
    }

    // Each row gives a member key, its caption, its return field, and whether the dialog runs its
    // search as soon as it is shown.
    void memberShowSteps_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("returnField");
        QTest::addColumn<bool>("searchesOnShow"); // every document-number search lists on opening
        QTest::newRow("project") << "project"
                                 << "ค้นหา หน่วยงานโครงการ"
                                 << "CODE" << true;
        QTest::newRow("petty cash") << "prettycash"
                                    << "ค้นหารหัสเงินสดย่อย"
                                    << "CODE" << true;
        QTest::newRow("employee") << "employee"
                                  << "ค้นหารายชื่อพนักงาน"
                                  << "CODE" << true;
        QTest::newRow("company bank") << "bank"
                                      << "ค้นหาธนาคารของกิจการ"
                                      << "BankCode" << false;
        QTest::newRow("export invoice") << "exiv"
                                        << "Search Invoice No."
                                        << "IvNO" << true;
        QTest::newRow("import") << "im"
                                << "ค้นหาใบนำเข้าสินค้าจากต่างประเทศ"
                                << "ImNo" << true;
        QTest::newRow("payment") << "pd"
                                 << "ค้นหาข้อมูล"
                                 << "PDNo" << true;
        QTest::newRow("work order") << "wo"
                                    << "ค้นหาสั่งผลิต"
                                    << "WorkOrderNo" << true;
        QTest::newRow("withholding tax") << "wht"
                                         << "ค้นหาภาษีถูกหัก ณ ที่จ่าย"
                                         << "Code" << true;
        QTest::newRow("pre-payment") << "prepaid"
                                     << "คันหาข้อมูล"
                                     << "PreNo" << true;
    }
    // Any key not named in the chain falls to TFrSearchFrPrePdPt. Whether or not the dialog
    // searched on show, a Return always leaves its query open.
    void memberShowSteps()
    {
        QFETCH(QString, member);
        QFETCH(QString, caption);
        QFETCH(QString, returnField);
        QFETCH(bool, searchesOnShow);
        std::unique_ptr<TFrSearch> d;
        if (member == "project")
            d.reset(new TFrSearchProject);
        else if (member == "prettycash")
            d.reset(new TFrSearchPrettyCash);
        else if (member == "employee")
            d.reset(new TFrSearchEmployee);
        else if (member == "bank")
            d.reset(new TFrSearchCompanyBank);
        else if (member == "exiv")
            d.reset(new TFrSearchExIvNo);
        else if (member == "im")
            d.reset(new TFrSearchImNo);
        else if (member == "pd")
            d.reset(new TFrSearchFrPD);
        else if (member == "wo")
            d.reset(new TFrSearchWorkorder);
        else if (member == "wht")
            d.reset(new TFrSearchWHTAX);
        else
            d.reset(new TFrSearchFrPrePdPt);
        whenModal([&](QDialog *) {
            QCOMPARE(d->windowTitle(), caption);
            QCOMPARE(d->ReturnField, returnField);
            QCOMPARE(d->QSearch->isOpen(), searchesOnShow);
            press(Qt::Key_Return);
            QVERIFY(d->QSearch->isOpen());
        });
        d->exec();
    }

    // Two calls to get return the same object, so presets written through the first reference are
    // seen through the second.
    void keptDialogKeepsPresets()
    {
        TFrSearchFrPreRcpt &first = KeptDialogs::get<TFrSearchFrPreRcpt>();
        first.PartyId = 2;
        first.OpenOnly = true;
        TFrSearchFrPreRcpt &again = KeptDialogs::get<TFrSearchFrPreRcpt>();
        QCOMPARE(&first, &again);
        QCOMPARE(again.PartyId, 2);
        QVERIFY(again.OpenOnly);
    }
};

QTEST_MAIN(TestSearch)
#include "test_search.moc"
