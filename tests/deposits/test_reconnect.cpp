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

    // A connection of the test's own, outside the program's registry, to
    // the same server database.
    static std::unique_ptr<data::Connection> administrator()
    {
        data::ConnectionSettings s = data::Connection::byAlias("DMDATA").settings();
        return std::make_unique<data::Connection>(QStringLiteral("admin"), s);
    }

    // Ends every other session of the server database, and lets new ones
    // in or not.
    static void serverGoesAway(data::Connection &admin, bool letIn)
    {
        const QString database = admin.settings().serverDatabase;
        admin.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(database, letIn ? "true" : "false"));
        admin.run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                 "current_database() AND pid <> pg_backend_pid()"));
        // The sessions are gone once the server says so.
        for (int i = 0; i < 100; ++i) {
            if (admin
                    .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                           "current_database() AND pid <> pg_backend_pid()"))
                    .toInt() == 0)
                break;
            QTest::qWait(20);
        }
    }

    static void serverTakesSessions(data::Connection &admin)
    {
        admin.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(admin.settings().serverDatabase));
    }

    static int count(data::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

private slots:
    void lostServerIsFoundReopenedAndTheSaveRepeated()
    {
        if (!onServer())
            QSKIP("the embedded engine has no server to lose");
        TestEnvironment env(1, 101);
        QList<PrintedDocument> printed;
        auto w = openWindow<TFrPreRCPT>("R", &printed);
        auto admin = administrator();
        const int depositsBefore = count(*admin, "SELECT count(*) FROM demo.FrPreRcpt");
        const int logBefore = count(*admin, "SELECT count(*) FROM qlm_config.ErrorLog");

        typeInto(w->FaGetDocNo1->DocNo, "");
        typeInto(codeEdit(w->FaGetFrCustomer1), "FC001");
        typeInto(w->RxDBCalcEdit1, "100");
        typeInto(codeEdit(w->FaGetCurrency1), "USD");
        typeInto(w->RxDBCalcEdit2, "35");
        typeInto(w->RxDBCalcEdit4, "10");
        typeInto(codeEdit(w->FaGetCompanyBank1), "BBL-01");

        // Down, and not yet taking sessions: the save fails, nothing is
        // stored, and the user is told the server cannot be reached.
        serverGoesAway(*admin, false);
        env.clearErrors();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QCOMPARE(env.errors().size(), 1);
        QVERIFY2(env.errors().first().contains("ติดต่อเครื่องแม่ข่าย"), qPrintable(env.errors().first()));
        QCOMPARE(count(*admin, "SELECT count(*) FROM demo.FrPreRcpt"), depositsBefore);

        // Up again: the next F10 finds the connection lost, the program
        // opens it again and says so; nothing of that attempt is stored.
        serverTakesSessions(*admin);
        env.clearErrors();
        QVERIFY(saveWithF10(*w, printed).isEmpty());
        QCOMPARE(env.errors(), QStringList{QString::fromUtf8(app::ErrorHandler::ReconnectedText) + '\r'});
        QCOMPARE(count(*admin, "SELECT count(*) FROM demo.FrPreRcpt"), depositsBefore);
        // Both failures reached the error log once the configuration
        // connection was back, the one met while it was down included.
        QCOMPARE(count(*admin, "SELECT count(*) FROM qlm_config.ErrorLog"), logBefore + 2);

        // The same F10 saves the document as entered, once.
        env.clearErrors();
        const QString number = saveWithF10(*w, printed);
        QVERIFY2(!number.isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(count(*admin, "SELECT count(*) FROM demo.FrPreRcpt"), depositsBefore + 1);
        data::Params p;
        p.set("No", number);
        QCOMPARE(admin->scalar("SELECT PreAmount FROM demo.FrPreRcpt WHERE PreNo = :No", p).toDouble(), 100.0);

        // A server that went away and came straight back (a restart) is
        // found at the next action the same way.
        serverGoesAway(*admin, true);
        env.clearErrors();
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QCOMPARE(env.errors(), QStringList{QString::fromUtf8(app::ErrorHandler::ReconnectedText) + '\r'});
        env.clearErrors();
        typeInto(w->FaGetDocNo1->DocNo, number.trimmed());
        QVERIFY2(env.errors().isEmpty(), qPrintable(env.errors().join("|")));
        QCOMPARE(codeEdit(w->FaGetFrCustomer1)->text(), QString("FC001"));
    }
};

QTEST_MAIN(TestReconnect)
#include "test_reconnect.moc"
