#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "ErrorHandler.h"
#include "Fr_PreRCPT.h"
#include "LookupFrames.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace deposits;
using namespace testsupport;

// The server goes away under an open deposit window, as when it restarts:
// every session of the test's database is ended by the server, and for a
// while no new one is let in. The next action meets the lost connection:
// nothing of it is stored, the user is told in Thai, the connections are
// opened again as soon as the server takes them, and the same F10 then
// saves. Only on the server engine (the embedded engine has no server to
// lose). The sessions of the test's own database are ended rather than the
// whole cluster restarted, which is what a restart does to this program and
// leaves the other tests that share the cluster alone.
class TestReconnect : public QObject {
    Q_OBJECT

    // A session of the test's own on the server, outside the program's
    // registry: on the test's database (watching what is stored) or on the
    // server's maintenance database (changing the test's database).
    static QSqlDatabase session(const QString &name, const QString &database)
    {
        const data::ConnectionSettings s = data::Connection::byAlias("DMDATA").settings();
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(database);
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        return db;
    }

    static QVariant scalar(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0);
    }

    // Ends every session of the test's database but the watcher's, as a
    // restart of the server does, and lets new ones in or not.
    static void serverGoesAway(QSqlDatabase &admin, QSqlDatabase &watcher, bool letIn)
    {
        const QString database = watcher.databaseName();
        const QString own = scalar(watcher, "SELECT pg_backend_pid()").toString();
        QSqlQuery(admin).exec(
            QString("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(database, letIn ? "true" : "false"));
        const QString others = QString("FROM pg_stat_activity WHERE datname = '%1' AND pid <> %2").arg(database, own);
        scalar(admin, "SELECT count(pg_terminate_backend(pid)) " + others);
        for (int i = 0; i < 100 && scalar(admin, "SELECT count(*) " + others).toInt() > 0; ++i)
            QTest::qWait(20);
    }

    static void serverTakesSessions(QSqlDatabase &admin, QSqlDatabase &watcher)
    {
        QSqlQuery(admin).exec(QString("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(watcher.databaseName()));
    }

    static int count(QSqlDatabase &db, const QString &sql) { return scalar(db, sql).toInt(); }

private slots:
    void lostServerIsFoundReopenedAndTheSaveRepeated()
    {
        if (!onServer())
            QSKIP("the embedded engine has no server to lose");
        TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        const QString database = data::Connection::byAlias("DMDATA").settings().serverDatabase;
        QSqlDatabase admin = session("admin", "postgres");
        QSqlDatabase watcher = session("watcher", database);
        const auto closeSessions = qScopeGuard([&] {
            serverTakesSessions(admin, watcher);
            watcher.close();
            admin.close();
        });
        const int depositsBefore = count(watcher, "SELECT count(*) FROM demo.FrPreRcpt");
        const int logBefore = count(watcher, "SELECT count(*) FROM qlm_config.ErrorLog");

        typeInto(w->FaGetDocNo1->DocNo, "");
        typeInto(codeEdit(w->FaGetFrCustomer1), "FC001");
        typeInto(w->RxDBCalcEdit1, "100");
        typeInto(codeEdit(w->FaGetCurrency1), "USD");
        typeInto(w->RxDBCalcEdit2, "35");
        typeInto(w->RxDBCalcEdit4, "10");
        typeInto(codeEdit(w->FaGetCompanyBank1), "BBL-01");

        // Down, and not yet taking sessions: the save fails, nothing is
        // stored, and the user is told the server cannot be reached.
        serverGoesAway(admin, watcher, false);
        env.clearErrors();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QCOMPARE(env.errors().size(), 1);
        QVERIFY2(env.errors().first().contains("ติดต่อเครื่องแม่ข่าย"), qPrintable(env.errors().first()));
        QCOMPARE(count(watcher, "SELECT count(*) FROM demo.FrPreRcpt"), depositsBefore);

        // Up again: the next F10 finds the connection lost, the program
        // opens it again and says so; nothing of that attempt is stored.
        serverTakesSessions(admin, watcher);
        env.clearErrors();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QCOMPARE(env.errors(), QStringList{QString::fromUtf8(app::ErrorHandler::ReconnectedText) + '\r'});
        QCOMPARE(count(watcher, "SELECT count(*) FROM demo.FrPreRcpt"), depositsBefore);
        // Both failures reached the error log once the configuration
        // connection was back, the one met while it was down included.
        QCOMPARE(count(watcher, "SELECT count(*) FROM qlm_config.ErrorLog"), logBefore + 2);

        // The same F10 saves the document as entered, once.
        env.clearErrors();
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(count(watcher, "SELECT count(*) FROM demo.FrPreRcpt"), depositsBefore + 1);
        QCOMPARE(
            scalar(watcher, QString("SELECT PreAmount FROM demo.FrPreRcpt WHERE PreNo = '%1'").arg(number.trimmed()))
                .toDouble(),
            100.0);

        // A server that went away and came straight back (a restart) is
        // found at the next action the same way.
        serverGoesAway(admin, watcher, true);
        env.clearErrors();
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QCOMPARE(env.errors(), QStringList{QString::fromUtf8(app::ErrorHandler::ReconnectedText) + '\r'});
        env.clearErrors();
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(codeEdit(w->FaGetFrCustomer1)->text(), QString("FC001"));
    }
};

// As the program runs: an exception escaping any event handler (a field left
// while the server is away) ends in the error handler.
int main(int argc, char **argv)
{
    app::FrApplication application(argc, argv);
    TestReconnect test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_reconnect.moc"
