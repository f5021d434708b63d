#include "Connection.h"
#include "SearchQuery.h"
#include "TestDatabases.h"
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

    // A NUL pasted into a filter is left out, as in every other statement:
    // the rest of the text still filters (nothing after it is lost).
    void nulInAFilterIsLeftOut()
    {
        testsupport::TestEnvironment env;
        data::Connection &db = env.company();
        db.execute("insert into UserLog (UserId, MenuId, FunctionListId, DocumentId, Remark, LogDate) "
                   "values (1, 101, 1, 7, 'abc', '2026-01-01 00:00:00')");
        for (const QString &typed : {QString("ab") + QChar(0) + "c", QString("ab") + QChar(0) + "x"}) {
            data::Params p;
            p.set("R", typed);
            const auto cursor = db.openCursor("select DocumentId from UserLog where Remark = :R", p, 10);
            int found = 0;
            while (cursor->next())
                ++found;
            QCOMPARE(found, typed.endsWith('c') ? 1 : 0);
        }
    }

    // While the user looks at a search with rows still unread, no
    // transaction of the program stays open on the server: the tables it
    // read can be cleaned and altered, and the rest of the rows still come.
    void openSearchHoldsNoTransaction()
    {
        testsupport::TestEnvironment env;
        if (!testsupport::onServer())
            QSKIP("the embedded engine reads a search on the company connection itself");
        data::Connection &db = env.company();
        const int rows = 2 * framework::SearchQuery::batchSize + 5;
        db.startTransaction();
        for (int i = 0; i < rows; ++i) {
            data::Params p;
            p.set("N", i);
            db.execute("insert into UserLog (UserId, MenuId, FunctionListId, DocumentId, Remark, LogDate) "
                       "values (1, 101, 1, :N, 'held', '2026-01-01 00:00:00')",
                       p);
        }
        db.commit();
        framework::SearchQuery q;
        q.SQL = QStringList{"select DocumentId from UserLog", "where Remark = 'held'", "order by DocumentId"};
        q.open();
        QVERIFY(q.canFetchMore());
        data::Connection other("OTHER", db.settings());
        QCOMPARE(other
                     .scalar("select count(*) from pg_stat_activity where datname = current_database() and state "
                             "like 'idle in transaction%'")
                     .toInt(),
                 0);
        // A change of the table's structure does not wait for the search.
        other.execute("SET lock_timeout = 1000");
        other.execute("ALTER TABLE UserLog ADD COLUMN Checked integer");
        q.fetchAll();
        QCOMPARE(q.fetchedRows(), rows);
        QCOMPARE(q.value(rows - 1, "DocumentId").toInt(), rows - 1);
    }
};

QTEST_MAIN(TestSearchQuery)
#include "test_search_query.moc"
