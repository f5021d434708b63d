#include "Connection.h"
#include "SearchQuery.h"
#include "TestEnvironment.h"

#include <QtTest>

// A search reads its rows as the grid scrolls; what the program does on the
// company connection in between (lookups, a save) never cuts that read short.
class TestSearchQuery : public QObject {
    Q_OBJECT

private slots:
    void readingGoesOnAfterOtherStatements()
    {
        testsupport::TestEnvironment env;
        data::Connection &db = env.company();
        const int rows = 3 * framework::SearchQuery::batchSize + 17;
        db.startTransaction();
        for (int i = 0; i < rows; ++i) {
            data::Params p;
            p.set("N", i);
            db.execute("insert into UserLog (UserId, MenuId, FunctionListId, DocumentId, Remark, LogDate) "
                       "values (1, 101, 1, :N, 'search', '2026-01-01 00:00:00')",
                       p);
        }
        db.commit();

        framework::SearchQuery q;
        q.SQL = QStringList{"select DocumentId, Remark from UserLog", "where Remark = 'SEARCH'", "order by DocumentId"};
        q.open();
        QCOMPARE(q.fetchedRows(), framework::SearchQuery::batchSize);
        QVERIFY(q.canFetchMore());

        // A lookup and a whole save transaction between two pages.
        QCOMPARE(db.scalar("select count(*) from FrCustomer where Code = 'fc001'").toInt(), 1);
        db.startTransaction();
        db.execute("update Config set ShowLastSearch = 'Y'");
        db.commit();

        q.fetchMore();
        QCOMPARE(q.fetchedRows(), 2 * framework::SearchQuery::batchSize);
        q.fetchAll();
        QCOMPARE(q.fetchedRows(), rows);
        QCOMPARE(q.value(rows - 1, "DocumentId").toInt(), rows - 1);
        QVERIFY(!q.canFetchMore());
    }
};

QTEST_MAIN(TestSearchQuery)
#include "test_search_query.moc"
