/*
 * Checks purging a cancelled deposit from the search dialog with Shift+Ctrl+right click.
 * cancelledWithVoucher saves a real deposit through DepositDocument, which books its GL voucher,
 * then cancels it by a direct update so the voucher stays behind. purge points a TFrSearch at that
 * one row and sends the click. The data-driven test runs all four kinds for a user with the delete
 * right and one without, and compares rows, prompts, UserLog entries and vouchers. The second test
 * changes the row from another connection between the search and the click, and expects a
 * ConcurrencyError with nothing changed.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FrSearch.h"
#include "KeptDialogs.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace deposits;

// Purging a cancelled deposit from the search list (Shift+Ctrl+right
// click): only with the delete right, logged, and its vouchers go with it.
class TestDepositPurge : public QObject {
    Q_OBJECT

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    // A deposit saved with its voucher, then cancelled the way older
    // versions did: the voucher stayed behind.
    static QPair<int, QString> cancelledWithVoucher(const QString &docKind)
    {
        DepositKind kind;
        // forDocKind fills kind with the table and party column for the kind, which the inserts
        // and the update below use.
        DepositKind::forDocKind(docKind, &kind);
        DepositDocument doc(kind);
        // An empty number gives a new, unsaved document, which the setValue calls then fill.
        doc.load(QString());
        doc.edit();
        data::DataSet &q = doc.QPRE();
        q.setValue("PreDate", QDateTime(QDate::currentDate(), QTime()));
        q.setValue(kind.partyColumn, 1);
        q.setValue("Currency", 1);
        q.setValue("PreAmount", 100);
        q.setValue("PreExchange", 35);
        q.setValue("CompanyBank", 1);
        // save returns the new document number; documentId maps it to the row id that vouchers and
        // log entries are keyed on.
        const QString number = doc.save();
        const int id = doc.documentId(number);
        data::Params p;
        p.set("Id", id);
        // The deposit is cancelled here by a plain update rather than through the document, so its
        // GLHd voucher is left in place for the purge to remove.
        db().execute(QString("update %1 set Delflag = 'Y' where Id = :Id").arg(kind.table), p);
        return {id, number};
    }

    static int count(const QString &sql, int id)
    {
        data::Params p;
        p.set("Id", id);
        // The query yields one value; a null result reads as 0 through toInt.
        return db().scalar(sql, p).toInt();
    }

    static void purge(framework::TFrSearch &d, const QString &table, int id)
    {
        d.DelTable = table;
        // The search is narrowed to the one id, so row 0 after runSearch is the deposit to purge.
        d.QSearch->SQL = {QString("Select Id, PreNo, Delflag From %1 Where Id = %2").arg(table).arg(id)};
        d.runSearch();
        d.DgSearch->setCurrentRow(0);
        // Right button with Shift and Ctrl is the purge gesture; it deletes from DelTable.
        d.DgSearchMouseDown(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    }

private slots:
    // Qt runs cleanup after each test function and each data row, so dialogs kept by one case do
    // not carry into the next.
    void cleanup() { framework::KeptDialogs::releaseAll(); }

    void purgeNeedsTheRightAndTakesTheVouchers_data()
    {
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<int>("userId");
        QTest::addColumn<bool>("purged");
        // Four kinds times two users gives eight rows; user 1 holds the delete right and user 2
        // may only look.
        for (const char *k : {"R", "BR", "P", "BP"}) {
            QTest::addRow("%s by a user with the delete right", k) << k << 1 << true;
            QTest::addRow("%s by a user who may only look", k) << k << 2 << false;
        }
    }
    void purgeNeedsTheRightAndTakesTheVouchers()
    {
        QFETCH(QString, docKind);
        QFETCH(int, userId);
        QFETCH(bool, purged);
        testsupport::TestEnvironment env(1, 101);
        const auto [id, number] = cancelledWithVoucher(docKind);
        // R and BR deposits live in FrPreRcpt; P and BP deposits live in FrPrePaid.
        const QString table = docKind.endsWith('R') ? "FrPreRcpt" : "FrPrePaid";
        // Signing on happens after the deposit is made, so only the purge depends on userId's
        // rights.
        env.signOn(userId, 101);
        // Function-3 log entries are counted before the purge, so the check afterwards sees only
        // the purge's own entry.
        const int logs = count("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id", id);
        // Precondition: the cancelled deposit still has its voucher, otherwise the voucher checks
        // below would prove nothing.
        QVERIFY(count("select count(*) from GLHd where GLFromDocId = :Id", id) > 0);
        // Prompts are cleared so the comparisons see only what the purge itself asked or said.
        env.prompter().clear();

        framework::TFrSearch d;
        purge(d, table, id);

        QCOMPARE(count(QString("select count(*) from %1 where Id = :Id").arg(table), id), purged ? 0 : 1);
        if (purged) {
            // Two confirmations come before the delete, and both are answered by the test
            // prompter.
            QCOMPARE(env.prompter().texts(), (QStringList{"Confirm Delete #1/2 ?", "Confirm Delete #2/2 ?"}));
            data::Params p;
            p.set("Id", id);
            p.set("No", number);
            // The purge writes one log entry whose Remark is the document number.
            QCOMPARE(db().scalar("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id "
                                 "and Remark = :No",
                                 p)
                         .toInt(),
                     logs + 1);
            QCOMPARE(count("select count(*) from GLHd where GLFromDocId = :Id", id), 0);
            // No GLDt line may be left whose GLHd header was deleted with the voucher.
            QCOMPARE(count("select count(*) from GLDt where GLHd not in (select Id from GLHd)", id), 0);
        } else {
            // Without the right, the purge shows this one message and nothing else.
            QCOMPARE(env.prompter().texts(), QStringList{"ไม่มีสิทธิ์ลบเอกสาร"});
            QCOMPARE(count("select count(*) from UserLog where FunctionListId = 3 and DocumentId = :Id", id), logs);
            QVERIFY(count("select count(*) from GLHd where GLFromDocId = :Id", id) > 0);
        }
    }

    // The list was read before another desk brought the document back (or
    // purged it): the purge is refused and nothing is deleted or logged.
    void stalePurgeIsRefused()
    {
        testsupport::TestEnvironment env(1, 101);
        const auto [id, number] = cancelledWithVoucher("R");
        framework::TFrSearch d;
        d.DelTable = "FrPreRcpt";
        d.QSearch->SQL = {QString("Select Id, PreNo, Delflag From FrPreRcpt Where Id = %1").arg(id)};
        d.runSearch();
        d.DgSearch->setCurrentRow(0);
        data::Connection otherDesk("DESK-B", env.session().settingsFor(env.session().DatabaseName));
        data::Params p;
        p.set("Id", id);
        // The second connection brings the deposit back after the grid was filled, so the row the
        // click acts on no longer matches the table.
        otherDesk.execute("update FrPreRcpt set Delflag = 'N' where Id = :Id", p);
        // The total UserLog count is taken, so any entry at all written by the refused purge would
        // show.
        const int logs = count("select count(*) from UserLog", id);
        QVERIFY_THROWS_EXCEPTION(data::ConcurrencyError,
                                 d.DgSearchMouseDown(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier));
        QCOMPARE(count("select count(*) from FrPreRcpt where Id = :Id", id), 1);
        QCOMPARE(count("select count(*) from UserLog", id), logs);
        // The refused purge must not leave a transaction open on the company connection.
        QVERIFY(!db().inTransaction());
    }
};

QTEST_MAIN(TestDepositPurge)
#include "test_deposit_purge.moc"
