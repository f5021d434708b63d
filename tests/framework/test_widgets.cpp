/*
 * Checks the framework's data widgets and number formatting. formatNumber is checked against
 * format patterns. DbEdit, DbDateEdit and CalcEdit are bound to DataSet fields; they follow the
 * current row and write back when focus leaves them. A DbEdit writing into an empty data set must
 * add a new row, and SearchQuery must fetch in batches, both on demand and as a grid scrolls. One
 * TestEnvironment serves the whole class, so data written by one test stays in the database for
 * the tests after it.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "DialogDriver.h"
#include "SearchQuery.h"
#include "TestEnvironment.h"

#include <QVBoxLayout>
#include <QtTest>

using namespace framework;

// The single-field editors bound to a data set's current row, the number
// formats and the lazily fetched search statement.
class TestWidgets : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Created once in initTestCase, so the Many table made below lasts until cleanupTestCase.
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanupTestCase() { env.reset(); }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The pattern "#,##0.00" groups thousands and always shows two decimals.
        QTest::newRow("money") << 1234567.5 << "#,##0.00"
                               << "1,234,567.50";
        QTest::newRow("money small") << 0.0 << "#,##0.00"
                                     << "0.00";
        QTest::newRow("negative") << -1234.5 << "#,##0.00"
                                  << "-1,234.50";
        QTest::newRow("negative three digits") << -123.0 << "#,##0.00"
                                               << "-123.00";
        // The leading comma turns grouping on, and each # is an optional decimal. Trailing zeros
        // are dropped, so 34.0 shows "34" and 1234.5 shows "1,234.5".
        QTest::newRow("rate, seven decimals") << 35.1234567 << ",0.#######"
                                              << "35.1234567";
        QTest::newRow("rate, trailing zeros dropped") << 1234.5 << ",0.#######"
                                                      << "1,234.5";
        QTest::newRow("rate, whole") << 34.0 << ",0.#######"
                                     << "34";
        // With no comma in the pattern, 1234.5 prints without grouping.
        QTest::newRow("edit format") << 1234.5 << "###0.00"
                                     << "1234.50";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, format), text);
    }

    void editorsFollowTheCurrentRowAndWriteBack()
    {
        // Ordering by Id fixes which stored deposit is row 0 and which is row 1, so the expected
        // 300.00, 34.25 and January apply to the right rows.
        data::DataSet ds(env->company(),
                         "Select Id, PreNo, PreDate, PreAmount, PreExchange From FrPreRcpt Order By Id");
        ds.open();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *no = new DbEdit(&window);
        no->setUpperCase(true);
        auto *date = new DbDateEdit(&window);
        auto *amount = new CalcEdit(&window);
        auto *rate = new CalcEdit(&window);
        rate->setDisplayFormat(",0.#######");
        rate->setDecimals(7);
        auto *other = new QLineEdit(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{no, date, amount, rate, other})
            layout->addWidget(w);
        no->bind(&ds, "PreNo");
        date->bind(&ds, "PreDate");
        amount->bind(&ds, "PreAmount");
        rate->bind(&ds, "PreExchange");
        window.show();
        // The window is activated so that the focus moves below deliver the focus-out that writes
        // an editor's text to its field.
        dialogdriver::activate(&window);
        QCOMPARE(amount->text(), QString("300.00"));
        QCOMPARE(rate->text(), QString("34.25"));
        QCOMPARE(date->date().month(), 1);
        // Changing the current row refreshes every bound editor.
        ds.setCurrentRow(1);
        QCOMPARE(amount->text(), QString("200.00"));
        QCOMPARE(no->text(), ds.value("PreNo").toString());

        // Typing and leaving writes the field.
        dialogdriver::type(rate, "35.1234567");
        // Moving focus to the unbound line edit commits the rate; the value is checked only after
        // focus leaves.
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(ds.value("PreExchange").toDouble(), 35.1234567);
        QCOMPARE(rate->text(), QString("35.1234567"));
        dialogdriver::type(amount, "");
        other->setFocus(Qt::TabFocusReason);
        // Clearing the amount stores null rather than 0.
        QVERIFY(ds.value("PreAmount").isNull()); // empty is null, not 0
        dialogdriver::type(no, "abc1");
        QCOMPARE(no->text(), QString("ABC1"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(ds.value("PreNo").toString(), QString("ABC1"));
        date->setFocus();
        date->setDate(QDate(2026, 5, 17));
        other->setFocus(Qt::TabFocusReason);
        // The date field receives a QDateTime at midnight.
        QCOMPARE(ds.value("PreDate").toDateTime(), QDateTime(QDate(2026, 5, 17), QTime(0, 0)));
        QCOMPARE(ds.rowState(1), data::DataSet::Modified);
        // Untouched rows stay unchanged.
        QCOMPARE(ds.rowState(0), data::DataSet::Unchanged);
        // Leaving an editor without typing changes nothing.
        ds.setCurrentRow(0);
        rate->setFocus();
        // Entering and leaving an editor without typing must not mark the row Modified.
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(ds.rowState(0), data::DataSet::Unchanged);
    }

    void emptyDataSetStartsANewRowOnWrite()
    {
        data::DataSet ds(env->company(), "Select Id, PreNo From FrPreRcpt Where Id = -1");
        ds.open();
        DbEdit edit;
        edit.bind(&ds, "PreNo");
        edit.setText("NEW");
        // post on a data set with no rows appends a new row and writes the field into it.
        edit.post();
        QCOMPARE(ds.recordCount(), 1);
        QVERIFY(ds.isNewRow());
        QCOMPARE(ds.value("PreNo").toString(), QString("NEW"));
    }

    void searchQueryFetchesAsItScrolls()
    {
        auto &c = env->company();
        c.execute("create table Many (Id integer primary key, Code text)");
        // Inserts Ids 1 to 1000 with codes padded to four digits: 7 becomes C0007, 42 becomes
        // C0042 and 1000 stays C1000.
        c.execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                  "insert into Many select i, 'C' || case when i < 10 then '000' when i < 100 then '00' "
                  "when i < 1000 then '0' else '' end || i from n");
        SearchQuery q;
        q.SQL = {"Select Id, Code From Many", "Where Code Like :Code", "Order By Id"};
        q.setParam("Code", "C%");
        q.open();
        // open loads only the first batch of rows.
        QCOMPARE(q.rowCount(), SearchQuery::batchSize);
        QVERIFY(q.canFetchMore());
        q.fetchMore();
        QCOMPARE(q.rowCount(), 2 * SearchQuery::batchSize);
        q.fetchAll();
        QCOMPARE(q.rowCount(), 1000);
        QVERIFY(!q.canFetchMore());
        // The field name is given in lower case while the column is named Code, and the lookup
        // still finds it.
        QCOMPARE(q.value(999, "code").toString(), QString("C1000"));
        // A grid asks for more rows as it scrolls.
        q.open();
        QTableView view;
        view.setModel(&q);
        view.resize(300, 200);
        view.show();
        // Scrolling makes the view fetch more rows once processEvents runs, but only as many as it
        // needs, so the count lands between one batch and 1000.
        view.scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY(q.rowCount() > SearchQuery::batchSize);
        QVERIFY(q.rowCount() < 1000);
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
