/*
 * Drives the standalone search dialogs and their attribute selectors through real modal runs
 * against a fresh test database for each test. init builds the environment and cleanup releases
 * the kept dialogs before dropping it, so no kept dialog outlives the environment it was built
 * against. Each test registers a whenModal callback before exec, and the callback steers the open
 * dialog with focus, typed text and key presses. It then reads results through column(), which
 * loads every row first. Dialogs taken from KeptDialogs are the same object on each exec within a
 * test, so flags such as IncludeBlocked carry over between runs.
 */
#include "AttrSelectors.h"
#include "Connection.h"
#include "DataSet.h"
#include "DialogDriver.h"
#include "Dm.h"
#include "DmConfig.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "StandaloneSearches.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace framework;
using namespace dialogdriver;

// The vendor, customer, Misc-code and salesperson searches and the
// attribute selectors.
class TestStandalone : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // Gathers one field from every row of a search, in the query's order, as strings that can be
    // compared with QCOMPARE.
    static QStringList column(SearchQuery *q, const QString &field)
    {
        QStringList values;
        // Fetches all rows first, so rows beyond the first page are in the list and not just those
        // already read.
        q->fetchAll();
        for (int r = 0; r < q->rowCount(); ++r)
            values.append(q->value(r, field).toString());
        return values;
    }
    // Writes a range into the selector row of a group code.
    static void setRange(TFaSelectAttr *selector, const QString &group, const QString &begin, const QString &end)
    {
        data::DataSet *list = selector->QAttrGroup;
        // Every row whose Code matches gets the range. If no row matches, the selector is left as
        // it was and the search runs with no range.
        for (int r = 0; r < list->recordCount(); ++r)
            if (list->value(r, "Code").toString() == group) {
                list->setValue(r, "BeginAttrCode", begin);
                list->setValue(r, "EndAttrCode", end);
            }
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        // Releases the kept dialogs before the environment is reset, so they are destroyed while
        // it still exists.
        KeptDialogs::releaseAll();
        env.reset();
    }

    void vendorSearchFiltersAndPicks()
    {
        TFrSearchVendor &d = KeptDialogs::get<TFrSearchVendor>();
        // With blocked vendors left out, V003 is missing below; it only appears once
        // IncludeBlocked is set for the second run.
        d.IncludeBlocked = false;
        whenModal([&](QDialog *) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.VendorName));
            press(Qt::Key_Return);
            // With every filter blank, Return lists all unblocked vendors in code order.
            QCOMPARE(column(d.Query, "Code"), (QStringList{"V001", "V002", "V004"}));
            QCOMPARE(d.Query->value(0, "Attention").toString(), QString("คุณวิชัย ขนส่ง"));
            // The quote reaches the query as part of the value, so the search simply finds no
            // vendor rather than failing.
            type(d.VendorName, "O'Reilly");
            press(Qt::Key_Return);
            QVERIFY(d.Query->isEmpty());
            type(d.VendorCode, "V00");
            d.VendorName->clear();
            press(Qt::Key_Return);
            // A title click rewrites only the last SQL line, the order clause, and the next checks
            // read that line.
            clickTitle(d.ListData, 1); // Name
            QCOMPARE(d.Query->SQL.last(), QString("Order By V.Name"));
            clickTitle(d.ListData, 0); // Code
            QCOMPARE(d.Query->SQL.last(), QString("Order By V.Code"));
            d.ListData->setFocus();
            // After the code filter "V00" and code order the rows are V001, V002, V004, so row 1
            // is V002, which Return in the list accepts.
            d.ListData->setCurrentRow(1);
            press(Qt::Key_Return);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(d.ChosenCode, QString("V002"));
        QVERIFY(!d.Query->isOpen()); // closed with the dialog
        d.IncludeBlocked = true;
        // The second run never picks a row, so the ChosenCode of V002 from the first run must not
        // survive it.
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QVERIFY(column(d.Query, "Code").contains("V003"));
        });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(d.ChosenCode.isEmpty());
    }

    void vendorAttributeRanges_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("codes");
        // Codes are compared within the TYP group: CS to SV gives V002 and V004, TR onward gives
        // V001, and up to CS gives V002.
        QTest::newRow("both bounds") << "CS"
                                     << "SV" << QStringList{"V002", "V004"};
        QTest::newRow("begin only runs to the end of the group") << "TR"
                                                                 << "" << QStringList{"V001"};
        QTest::newRow("end only starts at the group") << ""
                                                      << "CS" << QStringList{"V002"};
        QTest::newRow("blank: no condition") << ""
                                             << "" << QStringList{"V001", "V002", "V004"};
        // A quote inside a bound is bound as text, and the result here matches the blank range.
        QTest::newRow("quote in a code is a value") << "C'S"
                                                    << "" << QStringList{"V001", "V002", "V004"};
    }
    void vendorAttributeRanges()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QStringList, codes);
        TFrSearchVendor &d = KeptDialogs::get<TFrSearchVendor>();
        d.IncludeBlocked = false;
        whenModal([&](QDialog *) {
            setRange(d.FaSelectVendorAttr1, "TYP", begin, end);
            // Focus goes back to the name edit so that Return runs the vendor search; Enter inside
            // the selector only moves between its cells.
            d.VendorName->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(column(d.Query, "Code"), codes);
        });
        d.exec();
    }

    void vendorSearchRemembersTypedName()
    {
        TFrSearchVendor &d = KeptDialogs::get<TFrSearchVendor>();
        whenModal([&](QDialog *) {
            type(d.VendorName, "ship");
            // The name is stored in LastVendorName when focus leaves the edit; Escape then closes
            // the dialog without a search.
            d.VendorCode->setFocus(); // leaving the name edit stores it
            press(Qt::Key_Escape);
        });
        d.exec();
        QCOMPARE(env->dm().LastVendorName, QString("ship"));
        whenModal([&](QDialog *) { QCOMPARE(d.VendorName->text(), QString("ship")); });
        d.exec();
        env->company().execute("update Config set ShowLastSearch = 'N'");
        // The config row is read again so the dialog sees ShowLastSearch = 'N'; after that the
        // remembered name is no longer filled in.
        env->dm().QConfig().reopen();
        whenModal([&](QDialog *) { QVERIFY(d.VendorName->text().isEmpty()); });
        d.exec();
    }

    void specialCompanyUsersSeeOnlyZVendors_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("restricted");
        // Only these exact pairs of company and user are restricted; any other user, any other
        // company, or the company name in lower case is not.
        QTest::newRow("AMS user") << "JHW"
                                  << "AMS01" << true;
        QTest::newRow("STD user") << "JHW"
                                  << "STD9" << true;
        QTest::newRow("other user") << "JHW"
                                    << "ADMIN" << false;
        QTest::newRow("other company") << "DEMO"
                                       << "AMS01" << false;
        // The special company is named exactly: its code in lower case is another company.
        QTest::newRow("lower-case name") << "jhw"
                                         << "AMS01" << false;
    }
    void specialCompanyUsersSeeOnlyZVendors()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(bool, restricted);
        // Z01 is added so a restricted user has exactly one vendor to see, and an unrestricted one
        // sees it among the others.
        env->company().execute("insert into Vendor (Code, Name, Blocked) values ('Z01', 'Zeta Supply', 'N')");
        env->session().DatabaseName = database;
        env->session().UserCode = user;
        TFrSearchVendor &d = KeptDialogs::get<TFrSearchVendor>();
        whenModal([&](QDialog *) {
            // For a restricted user the code filter is disabled as well as the list being
            // narrowed.
            QCOMPARE(!d.VendorCode->isEnabled(), restricted);
            press(Qt::Key_Return);
            if (restricted)
                QCOMPARE(column(d.Query, "Code"), QStringList{"Z01"});
            else
                QVERIFY(column(d.Query, "Code").size() > 1);
        });
        d.exec();
    }

    void selectorKeysWalkTheRanges()
    {
        TFrSearchVendor &d = KeptDialogs::get<TFrSearchVendor>();
        whenModal([&](QDialog *) {
            QTableView *grid = d.FaSelectVendorAttr1->Grid;
            const int rows = grid->model()->rowCount();
            QCOMPARE(rows, 2);
            grid->setFocus();
            // Asking for column 0 leaves the cursor on column 1, because the description column is
            // never current.
            grid->setCurrentIndex(grid->model()->index(0, 0));
            QCOMPARE(grid->currentIndex().column(), 1); // never the description
            // Return walks begin, then end, then the begin of the next row: (0,1) to (0,2) to
            // (1,1).
            press(Qt::Key_Return);
            QCOMPARE(grid->currentIndex(), grid->model()->index(0, 2));
            press(Qt::Key_Return);
            QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1));
            // Down on the last row does not append a row to the selector.
            press(Qt::Key_Down); // past the last row
            QCOMPARE(grid->model()->rowCount(), rows);
            // Typing into a cell writes the range, upper-cased.
            QTest::keyClicks(QApplication::focusWidget(), "a");
            press(Qt::Key_Return);
            QCOMPARE(d.FaSelectVendorAttr1->QAttrGroup->value(1, "BeginAttrCode").toString(), QString("A"));
            QCOMPARE(grid->currentIndex().column(), 2);
            // Enter inside the selector did not search the vendors.
            QVERIFY(!d.Query->isOpen());
            // F5 picks a code for the current cell.
            whenModal([&](QDialog *) {
                auto *codes = static_cast<TFrSearchVenAttrCode *>(QApplication::activeModalWidget());
                QCOMPARE(codes->AttrGroupId, qlonglong(2)); // row 1: "ระดับผู้ขาย" (GRD)
                QCOMPARE(column(codes->QData, "Code"), (QStringList{"A", "B"}));
                press(Qt::Key_Down);
                press(Qt::Key_Return);
            });
            // Focus returns to the grid so that F5 is handled for its current cell, row 1 column
            // 2.
            grid->setFocus();
            press(Qt::Key_F5);
            QCOMPARE(d.FaSelectVendorAttr1->QAttrGroup->value(1, "EndAttrCode").toString(), QString("B"));
            // EndGroupCode is the group code GRD followed by the chosen code B.
            QCOMPARE(d.FaSelectVendorAttr1->QAttrGroup->value(1, "EndGroupCode").toString(), QString("GRDB"));
        });
        d.exec();
    }

    void attributeCodeSearchFullWord_data()
    {
        QTest::addColumn<bool>("fullWord");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("part") << false << "ส่ง" << QStringList{"TR"};
        // With full word on, "ส่ง" is only part of the description word "ขนส่ง", so it matches
        // nothing; the whole word finds TR.
        QTest::newRow("part of a word, full word") << true << "ส่ง" << QStringList{};
        QTest::newRow("whole word") << true << "ขนส่ง" << QStringList{"TR"};
        QTest::newRow("quote") << false << "'" << QStringList{};
    }
    void attributeCodeSearchFullWord()
    {
        QFETCH(bool, fullWord);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TFrSearchVenAttrCode d;
        d.AttrGroupId = 1;
        whenModal([&](QDialog *) {
            // The picker lists all three codes of group 1 as soon as it opens, without Return.
            QCOMPARE(d.QData->rowCount(), 3); // the whole group at once
            d.FullWord->setChecked(fullWord);
            type(d.Description, text);
            press(Qt::Key_Return);
            QCOMPARE(column(d.QData, "Code"), codes);
        });
        d.exec();
        // Return in the description edit only searches, so nothing is picked.
        QVERIFY(d.ChosenCode.isEmpty());
    }

    void customerSearchBlockedRulesAndOrder()
    {
        TF_SearchCustomer d;
        d.IncludeBlocked = false;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QCOMPARE(column(d.Query, "Code"), (QStringList{"C001", "C002"}));
            // Titles are not in field order: title 0 is the name and title 2 is the salesperson,
            // which sorts by name and then surname.
            clickTitle(d.ListData, 0); // the name column orders by name
            QCOMPARE(d.Query->SQL.last(), QString("Order By C.Name"));
            clickTitle(d.ListData, 2); // salesperson
            QCOMPARE(d.Query->SQL.last(), QString("Order By S.Name, S.Surname"));
            type(d.CustomerNameEng, "chiang");
            press(Qt::Key_Return);
            QCOMPARE(column(d.Query, "Code"), QStringList{"C002"});
            // A second Return, with C002 the only row, accepts it and fills both ChosenCode and
            // ChosenName.
            press(Qt::Key_Return);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(d.ChosenCode, QString("C002"));
        QCOMPARE(d.ChosenName, QString("ร้านเชียงใหม่พาณิชย์"));

        TF_SearchCustomer all;
        all.IncludeBlocked = true;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QCOMPARE(column(all.Query, "Code"), (QStringList{"C001", "C002", "C003"})); // never Z
            // The region range starts at N and runs to the end of the group, and the phone prefix
            // 053 leaves C002.
            setRange(all.FaSelectCustomerAttr1, "REG", "N", "");
            type(all.PhoneNo, "053");
            press(Qt::Key_Return);
            QCOMPARE(column(all.Query, "Code"), QStringList{"C002"});
            // The fax text is bound as a value, so no customer matches. The count of four rows
            // afterwards shows the table is intact.
            type(all.Fax, "'; drop table Customer; --");
            press(Qt::Key_Return);
            QVERIFY(all.Query->isEmpty());
        });
        all.exec();
        QVERIFY(env->company().scalar("select count(*) from Customer").toInt() == 4);
    }

    void customerSearchNarrowsBySalespersonAndProvince()
    {
        // A customer without a salesperson or province is listed too.
        env->company().execute("insert into Customer (Code, Name, Blocked) values ('C009', 'ลูกค้าใหม่', 'N')");
        TF_SearchCustomer d;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            QVERIFY(column(d.Query, "Code").contains("C009"));
            type(d.FaGetProvince1->edit(), "CMI");
            // Moving focus out of the province lookup applies it before Return runs the search.
            d.CustomerName->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(column(d.Query, "Code"), QStringList{"C002"});
        });
        d.exec();
    }

    void customerSearchInEnglish()
    {
        // After this sign-on the grid titles, the selector titles and the button text all come in
        // English.
        env->signOn(4, 101);
        TF_SearchCustomer d;
        whenModal([&](QDialog *) {
            QCOMPARE(d.ListData->titles().mid(0, 5),
                     (QStringList{"Thai Name", "Code", "Sales", "Address", "Eng Name"}));
            auto *attributes = static_cast<DbGrid *>(d.FaSelectCustomerAttr1->Grid);
            QCOMPARE(attributes->titles(), (QStringList{"Customer Attribute", "From Code", "To Code"}));
            QCOMPARE(d.BtSearch->text(), QString("Search"));
        });
        d.exec();
    }

    void customerSearchRemembersName()
    {
        TF_SearchCustomer d;
        whenModal([&](QDialog *) {
            type(d.CustomerName, "ค้าปลีก");
            // Unlike the vendor search, the name is stored here when the search runs, so Escape
            // straight afterwards still leaves it in LastCustomerName.
            press(Qt::Key_Return);
            press(Qt::Key_Escape);
        });
        d.exec();
        QCOMPARE(env->dm().LastCustomerName, QString("ค้าปลีก"));
        TF_SearchCustomer again;
        whenModal([&](QDialog *) { QCOMPARE(again.CustomerName->text(), QString("ค้าปลีก")); });
        again.exec();
    }

    void salesmanSearchWaitsForTheUser()
    {
        TF_SearchSalesman &d = KeptDialogs::get<TF_SearchSalesman>();
        whenModal([&](QDialog *) {
            // The salesperson search does not run when the dialog opens; it waits for Return in a
            // filter.
            QVERIFY(!d.Query->isOpen());
            clickTitle(d.ListData, 0); // NAME: chosen, but a title alone does not search
            QVERIFY(!d.Query->isOpen());
            QCOMPARE(d.SortChoice, 1);
            d.SCode->setFocus();
            press(Qt::Key_Return);
            QVERIFY(!d.Query->SQL.isEmpty());
            QCOMPARE(d.Query->SQL.last(), QString("Order By S.Name"));
            QCOMPARE(column(d.Query, "Code"), (QStringList{"S01", "S02"}));
            // Choosing SURNAME only sets SortChoice; the rows read so far keep their earlier order
            // until the next Return.
            clickTitle(d.ListData, 1); // SURNAME chosen for the next search
            QCOMPARE(d.SortChoice, 2);
            QCOMPARE(column(d.Query, "Code"), (QStringList{"S01", "S02"}));
            d.SName->setFocus();
            press(Qt::Key_Return);
            QCOMPARE(d.Query->SQL.last(), QString("Order By S.SurName"));
            type(d.SName, "หญิง");
            press(Qt::Key_Return);
            // The first Return searches for the typed name, and the second picks its only row,
            // S02.
            press(Qt::Key_Return);
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(d.ChosenCode, QString("S02"));
    }

    void miscSearchSortsByTitle()
    {
        TF_SearchMisc &d = KeptDialogs::get<TF_SearchMisc>();
        d.MiscGroup = "CITY";
        whenModal([&](QDialog *) {
            // The Misc-code search runs as soon as it opens, listing the group's codes in
            // ascending order.
            QCOMPARE(column(d.Query, "code"), (QStringList{"BKK", "CBI", "CMI", "NBI"}));
            clickTitle(d.ListData, 1); // code: result column 2
            // This search keeps its order by result position on its first SQL line; clicking the
            // same title again reverses the order.
            QVERIFY(d.Query->SQL.first().endsWith("Order By 2"));
            clickTitle(d.ListData, 1);
            QCOMPARE(column(d.Query, "code"), (QStringList{"NBI", "CMI", "CBI", "BKK"}));
            // A typed "%" is a percent sign, not "anything": no city holds one.
            type(d.EnterString, "%");
            // The percent sign is matched as itself, so no city code or name matches; clearing the
            // text brings back all four rows.
            press(Qt::Key_Return);
            QCOMPARE(d.Query->rowCount(), 0);
            type(d.EnterString, "");
            press(Qt::Key_Return);
            QCOMPARE(d.Query->rowCount(), 4);
        });
        d.exec();
    }
};

QTEST_MAIN(TestStandalone)
#include "test_standalone.moc"
