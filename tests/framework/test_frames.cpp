/*
 * Tests lookup frames bound to one field of an open, editable data set, driven as a user would
 * drive them. Host opens a single record from a SQL statement on the DMDATA connection and stacks
 * frames above a spare line edit. Moving the focus to that spare edit is how a test makes a frame
 * see the user leave it. Each slot gets a fresh TestEnvironment in init, and its prompter records
 * the message texts shown so tests can compare them. Modal searches are answered by a whenModal
 * handler, which is always set up before the key press or click that opens the dialog.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DialogDriver.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FrSimpleSearch.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "SearchMembers.h"
#include "StandaloneSearches.h"
#include "TestEnvironment.h"

#include <QVBoxLayout>
#include <QtTest>

using namespace framework;
using namespace dialogdriver;

// A window hosting lookup frames over one record, as a document window does.
class Host : public QWidget {
public:
    // Opens the statement's result and puts it into edit mode, so that bound frames can write
    // their values into the record. The spare line edit is added to the layout first, and add()
    // keeps it last.
    explicit Host(const QString &sql)
    {
        // The data set is parented to the host, so it is destroyed together with the window and
        // with every frame bound to it.
        record = new data::DataSet(data::Connection::byAlias("DMDATA"), sql, this);
        record->open();
        record->edit();
        layout = new QVBoxLayout(this);
        other = new QLineEdit(this); // somewhere to move the focus to
        other->setObjectName("Other");
        layout->addWidget(other);
        resize(600, 300);
    }
    // Builds a frame of type F, places it in the layout and then binds it to the named field of
    // the host's record. It returns the frame so the test can reach its editor, label and button.
    template <class F> F *add(const QString &field)
    {
        auto *f = new F(this);
        // Inserting at count()-1 keeps the spare edit last. With only the spare edit present,
        // count is 1 and the frame goes to index 0. A second frame then goes to index 1, below the
        // first frame and above the spare edit.
        layout->insertWidget(layout->count() - 1, f);
        f->bind(record, field);
        return f;
    }
    // The result of qWaitForWindowExposed is discarded. A window that is slow to appear shows up
    // later as a failed comparison rather than here.
    void start()
    {
        show();
        activate(this);
        (void)QTest::qWaitForWindowExposed(this);
    }
    // Back from a modal dialog: the window is active again.
    void reactivate() { activate(this); }
    // Types into a frame's editor and leaves it, as a user tabbing on.
    void enter(QLineEdit *edit, const QString &text)
    {
        // Reactivation comes first because a modal search may have left another window active, and
        // then typed keys would not reach the editor.
        reactivate();
        type(edit, text);
        // Leaving the editor with a Tab focus reason is what makes the frame resolve the typed
        // code. The tests read the record and the labels only after this line.
        other->setFocus(Qt::TabFocusReason);
    }
    data::DataSet *record;
    QVBoxLayout *layout;
    QLineEdit *other;
};

// Every slot runs against its own TestEnvironment, which init builds and cleanup tears down.
class TestFrames : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Kept dialogs are released before the environment is reset, so none of them outlives the
    // environment it was built under.
    void cleanup()
    {
        KeptDialogs::releaseAll();
        env.reset();
    }

    // The environment is rebuilt with openCompany off, so the DMDATA connection is closed while
    // all nineteen frames are constructed. A thrown exception fails the test with its message
    // instead of aborting the run.
    void framesCanBeBuiltBeforeTheCompanyConnectionOpens()
    {
        // A document window builds its frames before its first showing opens
        // the company connection.
        env.reset();
        testsupport::TestEnvironment::Options options;
        options.openCompany = false;
        env = std::make_unique<testsupport::TestEnvironment>(options);
        QVERIFY(!data::Connection::isOpen("DMDATA"));
        QWidget window;
        try {
            new TFaGetVendor(&window);
            new TFaGetCustomer(&window);
            new TFaGetProvince(&window);
            new TFaGetSalesman(&window);
            new TFaGetCurrency(&window);
            new TFaGetDepartment(&window);
            new TFaGetCompanyBank(&window);
            new TFaGetProject(&window);
            new TFaGetPrettyCash(&window);
            new TFaGetEmployee(&window);
            new TFaGetFrCustomer(&window);
            new TFaGetFrVendor(&window);
            new TFaGetExpense(&window);
            new TFaGetImportLotNo(&window);
            new TFaGetWorkOrder(&window);
            new TFaGetRemark(&window);
            new TFaGetDocNo(&window);
            new TFaGetDate(&window);
            new TFaGetTaxCode(&window);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // The count matches the nineteen constructors above. The loop after it requires each frame
        // to carry an object name and reports the class of any frame that has none.
        QCOMPARE(window.findChildren<TFaFrame *>().size(), 19);
        for (TFaFrame *f : window.findChildren<TFaFrame *>())
            QVERIFY2(!f->objectName().isEmpty(), qPrintable(f->metaObject()->className()));
    }

    // Each row gives the text typed, the id expected in the record (invalid means null), the label
    // text, and whether the frame reports itself valid. The lower-case row shows that codes are
    // matched after upper-casing. The FC004 row is a code that the frame's filter keeps out.
    void idLookupResolvesCodesUnderItsFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::newRow("known") << "FC002" << QVariant(2) << "Rhein Handels GmbH" << true;
        QTest::newRow("lower case typed") << "fc003" << QVariant(3) << "Sakura Foods Co., Ltd." << true;
        QTest::newRow("unknown") << "NOPE" << QVariant() << "-" << false;
        QTest::newRow("blocked by the filter") << "FC004" << QVariant() << "-" << false;
        QTest::newRow("quote") << "FC'1" << QVariant() << "-" << false;
        QTest::newRow("empty, not allowed") << "" << QVariant() << "-" << false;
    }
    // Row 1 of FrPreRcpt already holds FrCustomer 1, so before typing the frame shows that
    // customer's code and name.
    void idLookupResolvesCodesUnderItsFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, id);
        QFETCH(QString, description);
        QFETCH(bool, valid);
        Host host("Select Id, FrCustomer, Currency From FrPreRcpt Where Id = 1");
        auto *frame = host.add<TFaGetFrCustomer>("FrCustomer");
        host.start();
        // The stored id shows its code and name.
        QCOMPARE(frame->edit()->text(), QString("FC001"));
        QCOMPARE(frame->LbDescription->text(), QString("Pacific Trading Inc."));
        host.enter(frame->edit(), typed);
        // The null check is tied to the validity of the expected id. Every refused code, including
        // the empty one, must leave the field null rather than keep the old id.
        QCOMPARE(host.record->value("FrCustomer").isNull(), !id.isValid());
        if (id.isValid())
            QCOMPARE(host.record->value("FrCustomer").toInt(), id.toInt());
        QCOMPARE(frame->LbDescription->text(), description);
        QCOMPARE(frame->isValid(), valid);
        QCOMPARE(frame->edit()->text(), typed.toUpper()); // an unknown code stays visible
    }

    // Unlike the customer frame, the currency frame accepts an empty code: the field becomes null
    // and the frame stays valid.
    void emptyCodeIsValidWhenAllowed()
    {
        Host host("Select Id, FrCustomer, Currency From FrPreRcpt Where Id = 1");
        auto *currency = host.add<TFaGetCurrency>("Currency");
        host.start();
        QCOMPARE(currency->edit()->text(), QString("USD"));
        host.enter(currency->edit(), "");
        QVERIFY(host.record->value("Currency").isNull());
        QVERIFY(currency->isValid());
        // Moving the record shows the code of the stored id.
        host.record->setValue("Currency", 2);
        QCOMPARE(currency->edit()->text(), QString("EUR"));
        QCOMPARE(currency->id().toInt(), 2);
    }

    // Selecting from NullTable gives one row with a Vendor column. V003 is refused with a single
    // prompt; afterwards the editor is empty and the field is null.
    void vendorFrameRefusesSuspendedVendor()
    {
        Host host("Select 0 Vendor From NullTable");
        auto *frame = host.add<TFaGetVendor>("Vendor");
        host.start();
        host.enter(frame->Vendor(), "V003");
        QCOMPARE(env->prompter().texts(), QStringList{"ระงับการใช้งาน"});
        QVERIFY(frame->Vendor()->text().isEmpty());
        QVERIFY(host.record->value("Vendor").isNull());
        // The prompter is cleared so that the check for an empty prompt list only concerns the
        // V001 entry.
        env->prompter().clear();
        host.enter(frame->Vendor(), "V001");
        QVERIFY(env->prompter().texts().isEmpty());
        QCOMPARE(host.record->value("Vendor").toInt(), 1);
        // After a valid code, the frame's QVendor query holds that vendor's row, including its
        // TaxRate column.
        QCOMPARE(frame->QVendor()->value("TaxRate").toDouble(), 7.0);
    }

    // This test runs in two stages. With the default K_Filter, suspended codes are reported as not
    // found, with the code in quotes. Once each editor's filter is cleared, the suspension message
    // is shown instead, the editor is emptied and the focus goes back to it.
    void customerAndSalesmanChecksNeedAnEmptiedFilter()
    {
        Host host("Select 0 Customer, 0 Salesman From NullTable");
        auto *customer = host.add<TFaGetCustomer>("Customer");
        auto *salesman = host.add<TFaGetSalesman>("Salesman");
        host.start();
        host.enter(customer->Customer(), "C003");
        host.enter(salesman->edit(), "S02");
        // The default filters refuse them as codes that are not found.
        QCOMPARE(env->prompter().texts().size(), 2);
        QVERIFY2(env->prompter().texts().value(0).startsWith("ไม่พบ") &&
                     env->prompter().texts().value(0).contains("\"C003\""),
                 qPrintable(env->prompter().texts().value(0)));
        QVERIFY(env->prompter().texts().value(1).contains("\"S02\""));
        QVERIFY(host.record->value("Customer").isNull());
        env->prompter().clear();

        // Both filters are cleared before typing again, so the suspension check runs on the row
        // that the filter used to hide.
        customer->Customer()->K_Filter.clear();
        salesman->edit()->K_Filter.clear();
        host.enter(customer->Customer(), "C003");
        QCOMPARE(env->prompter().lastText(), QString("รหัสลูกค้าถูกระงับการใช้งาน !"));
        QVERIFY(customer->Customer()->text().isEmpty());
        QVERIFY(host.record->value("Customer").isNull());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(customer->Customer()));
        host.enter(salesman->edit(), "S02");
        QCOMPARE(env->prompter().lastText(), QString("พนักงานขาย ถูกระงับไปแล้ว  !"));
        QVERIFY(salesman->edit()->text().isEmpty());
    }

    // After this sign-on the customer label shows the English name instead of the local one.
    void englishUserSeesCustomerEnglishName()
    {
        env->signOn(4, 101);
        Host host("Select 0 Customer From NullTable");
        auto *customer = host.add<TFaGetCustomer>("Customer");
        host.start();
        host.enter(customer->Customer(), "C001");
        QCOMPARE(customer->LbDescription->text(), QString("Thai Retail Co., Ltd."));
    }

    // For these three frames an unknown code empties the editor without any prompt. Known codes
    // still store their ids afterwards.
    void unknownProjectAndEmployeeAreClearedSilently()
    {
        Host host("Select 0 Project, 0 Employee, 0 PrettyCash From NullTable");
        auto *project = host.add<TFaGetProject>("Project");
        auto *employee = host.add<TFaGetEmployee>("Employee");
        auto *cash = host.add<TFaGetPrettyCash>("PrettyCash");
        host.start();
        host.enter(project->edit(), "P999");
        host.enter(employee->edit(), "E999");
        host.enter(cash->edit(), "PC99");
        QVERIFY(project->edit()->text().isEmpty());
        QVERIFY(employee->edit()->text().isEmpty());
        QVERIFY(cash->edit()->text().isEmpty());
        QVERIFY(env->prompter().texts().isEmpty());
        host.enter(project->edit(), "P001");
        host.enter(employee->edit(), "E002");
        QCOMPARE(host.record->value("Project").toInt(), 1);
        QCOMPARE(host.record->value("Employee").toInt(), 2);
    }

    // The search button is enabled only while the frame's editor has the focus. F5 in the editor
    // opens the currency search.
    void searchButtonFollowsFocusAndF5OpensIt()
    {
        Host host("Select Id, FrCustomer, Currency From FrPreRcpt Where Id = 1");
        auto *currency = host.add<TFaGetCurrency>("Currency");
        host.start();
        QVERIFY(!currency->BtSearch->isEnabled());
        currency->edit()->setFocus();
        QVERIFY(currency->BtSearch->isEnabled());
        // F5 and Cancel: the code stays.
        whenModal([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("ค้าหา รายชื่อสกุลเงิน"));
            auto &misc = static_cast<TF_SearchMisc &>(*d);
            QCOMPARE(misc.Query->rowCount(), 6); // the whole group at once
            press(Qt::Key_Escape);
        });
        press(Qt::Key_F5);
        QCOMPARE(currency->edit()->text(), QString("USD"));
        // Reactivation is needed after the dialog closes, before the next F5 can reach the editor.
        host.reactivate();
        // F5, narrow, pick: the code is written and resolved on leaving.
        whenModal([&](QDialog *d) {
            auto &misc = static_cast<TF_SearchMisc &>(*d);
            type(misc.EnterString, "JPY");
            press(Qt::Key_Return);
            QCOMPARE(misc.Query->rowCount(), 1);
            press(Qt::Key_Down);
            press(Qt::Key_Return);
        });
        press(Qt::Key_F5);
        host.reactivate();
        QCOMPARE(currency->edit()->text(), QString("JPY"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(currency->edit()));
        host.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(host.record->value("Currency").toInt(), 3);
        // When the focus leaves the editor, the search button is disabled again.
        QVERIFY(!currency->BtSearch->isEnabled());
    }

    // The first Return in the dialog runs the search and the second picks the current row.
    // fetchAll makes rowCount cover every result row, not only those fetched so far.
    void companyBankSearchListsActiveAccounts()
    {
        Host host("Select Id, CompanyBank From FrPreRcpt Where Id = 1");
        auto *bank = host.add<TFaGetCompanyBank>("CompanyBank");
        host.start();
        bank->edit()->setFocus();
        whenModal([&](QDialog *d) {
            auto &s = static_cast<TFrSearchCompanyBank &>(*d);
            press(Qt::Key_Return);
            s.QSearch->fetchAll();
            QCOMPARE(s.QSearch->rowCount(), 2); // the closed account is not offered
            press(Qt::Key_Return);
        });
        bank->BtSearch->click();
        QCOMPARE(bank->edit()->text(), QString("BBL-01")); // the first by name
    }

    // Without a RemarkGroup the dialog opens on an empty query. Once the group is set, a search by
    // typed text copies the standard remark text itself into the record, not a code.
    void remarkSearchCopiesTheStandardText()
    {
        Host host("Select Id, Remark From FrPreRcpt Where Id = 1");
        auto *remark = host.add<TFaGetRemark>("Remark");
        host.start();
        remark->Remark->setFocus();
        whenModal([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("ค้นหาหมายเหตุ"));
            QVERIFY(static_cast<TFrSearchMisc *>(d)->QSearch->isEmpty()); // no group: nothing
        });
        remark->BtSearch->click();
        // The group is set only after the first search, and it is read on the next button click.
        remark->RemarkGroup = "REM_FINPD";
        whenModal([&](QDialog *d) {
            auto &s = static_cast<TFrSearchMisc &>(*d);
            type(s.Code, "ศุลกากร");
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        });
        remark->BtSearch->click();
        QCOMPARE(host.record->value("Remark").toString(), QString("ค่าพิธีการศุลกากร"));
    }

    // The expense button is enabled even without the focus, and it opens the simple search. As
    // with the other frames, the id reaches the record only when the editor is left.
    void expenseFrameUsesTheSimpleSearch()
    {
        Host host("Select 0 Expense From NullTable");
        auto *expense = host.add<TFaGetExpense>("Expense");
        host.start();
        QVERIFY(expense->BtSearch->isEnabled()); // never disabled
        whenModal([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("ค้นหารหัสค่าใช้จ่าย"));
            auto &s = static_cast<TFrSimpleSearch &>(*d);
            type(s.Code, "ธนาคาร");
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        });
        expense->BtSearch->click();
        QCOMPARE(expense->edit()->text(), QString("BNK"));
        host.reactivate();
        host.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(host.record->value("Expense").toInt(), 4);
    }

    // Lot codes are LOT, then the two-digit year, then -001. If the current year modulo 100 is 5,
    // the test types LOT04-001, which is refused and leaves the field null, and then LOT05-001,
    // which is stored as id 1.
    void importLotFrameTakesOpenLotsOnly()
    {
        Host host("Select 0 ImportLotNo From NullTable");
        auto *lot = host.add<TFaGetImportLotNo>("ImportLotNo");
        host.start();
        const int year = QDate::currentDate().year();
        host.enter(lot->edit(), QString("LOT%1-001").arg((year - 1) % 100, 2, 10, QChar('0')));
        QVERIFY(host.record->value("ImportLotNo").isNull());
        host.enter(lot->edit(), QString("LOT%1-001").arg(year % 100, 2, 10, QChar('0')));
        QCOMPARE(host.record->value("ImportLotNo").toInt(), 1);
    }

    // Each row gives the status columns of the loaded document, the prompts expected in order, and
    // whether the typed number ends up cleared. A cancelled and posted document produces both
    // prompts but keeps its number.
    void documentStatusCheck_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("live") << "'N' DelFlag, 'N' Posted, 'N' Imported" << QStringList{} << false;
        QTest::newRow("cancelled") << "'Y' DelFlag, 'N' Posted, 'N' Imported" << QStringList{"เอกสารถูกยกเลิกแล้ว"}
                                   << true;
        QTest::newRow("imported") << "'N' DelFlag, 'N' Posted, 'Y' Imported" << QStringList{"เอกสารถูกถ่ายโอนมาจากระบบอื่น"}
                                  << true;
        QTest::newRow("cancelled and posted stays")
            << "'Y' DelFlag, 'Y' Posted, 'N' Imported" << QStringList{"เอกสารถูกยกเลิกแล้ว", "เอกสารถูกปิดบัญชีแล้ว"} << false;
    }
    // loads counts DocNoExit signals. When the frame clears a refused number, it emits a second
    // time, and the owner then reloads with an empty number.
    void documentStatusCheck()
    {
        QFETCH(QString, flags);
        QFETCH(QStringList, messages);
        QFETCH(bool, cleared);
        const QString select = "Select 'A1' DocNo, " + flags + " From NullTable";
        Host host(select);
        auto *frame = host.add<TFaGetDocNo>("DocNo");
        int loads = 0;
        // The owner loads the document of the number typed; an empty number
        // is a new document (no row).
        connect(frame, &TFaGetDocNo::DocNoExit, this, [&] {
            ++loads;
            // An empty number appends "Where 1 = 0", so the reload returns no row, just as a new
            // document would.
            host.record->setSql(select + (frame->DocNo->text().trimmed().isEmpty() ? " Where 1 = 0" : ""));
            host.record->open();
        });
        host.start();
        host.enter(frame->DocNo, "A1");
        QCOMPARE(env->prompter().texts(), messages);
        QCOMPARE(frame->DocNo->text().isEmpty(), cleared);
        // Two loads happen exactly in the cleared cases: one for the typed number and one after it
        // was emptied.
        QCOMPARE(loads, cleared ? 2 : 1);
        QCOMPARE(host.record->isEmpty(), cleared);
    }

    // F5 in the document-number editor only clicks BtSearch, which belongs to the owner. No search
    // dialog opens and the number stays as it was.
    void docNoSearchButtonBelongsToTheOwner()
    {
        Host host("Select 'A1' DocNo From NullTable");
        auto *frame = host.add<TFaGetDocNo>("DocNo");
        host.start();
        int clicks = 0;
        connect(frame->BtSearch, &QPushButton::clicked, this, [&] { ++clicks; });
        frame->DocNo->setFocus();
        press(Qt::Key_F5);
        QCOMPARE(clicks, 1);
        QCOMPARE(frame->DocNo->text(), QString("A1"));
    }

    // A date up to the last day of RunYear+1 is accepted silently. The first day of RunYear+2 is
    // refused with a prompt, replaced by the server's date, and the focus returns to the date
    // editor.
    void dateBeyondNextYearIsReplacedByServerDate()
    {
        const int runYear = env->dm().QConfig().value("RunYear").toInt();
        Host host("Select Id, PreDate From FrPreRcpt Where Id = 1");
        auto *date = host.add<TFaGetDate>("PreDate");
        host.start();
        date->DocDate->setFocus();
        date->DocDate->setDate(QDate(runYear + 1, 12, 31));
        host.other->setFocus(Qt::TabFocusReason);
        QVERIFY(env->prompter().texts().isEmpty());
        QCOMPARE(host.record->value("PreDate").toDate(), QDate(runYear + 1, 12, 31));
        date->DocDate->setFocus();
        date->DocDate->setDate(QDate(runYear + 2, 1, 1));
        host.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(env->prompter().texts(), QStringList{"วันที่ ไม่ถูกต้อง !!"});
        QCOMPARE(host.record->value("PreDate").toDate(), env->dm().GetServerTime().date());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(date->DocDate));
    }

    // The shared tax query is reopened before the frame is built, so the list shows the current
    // three tax rows. Setting a key in the list writes its id into the record.
    void taxCodeListsTheSharedTaxList()
    {
        env->dm().QTax().reopen();
        Host host("Select Id, TaxCode From FrPreRcpt Where Id = 1");
        auto *tax = host.add<TFaGetTaxCode>("TaxCode");
        host.start();
        QCOMPARE(tax->ListTaxCode->count(), 3);
        QCOMPARE(tax->ListTaxCode->currentText(), QString("V7  7"));
        tax->ListTaxCode->setKey(2);
        QCOMPARE(host.record->value("TaxCode").toInt(), 2);
        QCOMPARE(tax->ListTaxCode->toolTip(), QString("เลือกอัตราภาษี"));
    }

    // setProperty returns true only for declared properties, so these checks prove the properties
    // can be written at run time. With the filter cleared and the description taken from Remark,
    // V003 is accepted without a prompt.
    void framePropertiesAreWritableAtRunTime()
    {
        Host host("Select 0 Vendor From NullTable");
        auto *frame = host.add<TFaGetVendor>("Vendor");
        TKIdLookup *edit = frame->Vendor();
        QCOMPARE(edit->property("K_Filter").toString(), QString("Blocked='N'"));
        QVERIFY(edit->setProperty("K_Filter", QString()));
        QVERIFY(edit->setProperty("K_DescriptionField", QString("Remark")));
        host.start();
        host.enter(edit, "V003");
        QCOMPARE(host.record->value("Vendor").toInt(), 3);
        QCOMPARE(frame->LbDescription->text(), QString("ระงับการใช้งาน")); // V003's remark
        QVERIFY(env->prompter().texts().isEmpty());                      // no filter: no blocked check
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs each private slot
// between init and cleanup.
QTEST_MAIN(TestFrames)
#include "test_frames.moc"
