#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DocumentTransaction.h"
#include "TestDatabases.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace data;

Q_DECLARE_METATYPE(data::UpdateSql::ReadBack)

// The writes of a save whose answer is not needed at once wait for the
// transaction's next exchange with a server (Connection::defer). Whatever
// goes wrong with one of them must end the save as if it had run on its
// own: the same message, nothing of the save stored, the user's edits kept,
// the connection ready for the next save. On the embedded engine the same
// statements run at once, so the same cases hold there.
class TestSentTogether : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Connection *m_db = nullptr;
    ConnectionSettings m_settings;

    int count(const QString &sql)
    {
        // Read outside any transaction: what is stored.
        return m_db->scalar(sql).toInt();
    }

    std::unique_ptr<DataSet> docs(const QString &no, UpdateSql::ReadBack readBack)
    {
        auto q = std::make_unique<DataSet>(
            *m_db, "select Id, No, Amount, Note, RowVersion from Doc where No = :No order by Id");
        q->setUpdateSql(UpdateSql::forTable("Doc", {"Id", "No", "Amount", "Note"}, "Id", readBack));
        q->setParam("No", no);
        q->open();
        return q;
    }

    void logLine(const QString &note)
    {
        Params p;
        p.set("Note", note);
        m_db->defer("insert into Log (Note) values (:Note)", p);
    }

private slots:
    void init()
    {
        m_settings = testsupport::emptyDatabase(m_dir.path(), "together");
        m_db = &Connection::open("T", m_settings);
        m_db->execute(m_db->dialect().schemaStatement(
            "create table Doc (Id integer primary key autoincrement, No text collate nocase not null unique, "
            "Amount numeric(18,2), Note text, RowVersion integer not null default 0)"));
        for (const QString &statement : m_db->dialect().rowVersionTrigger("Doc"))
            m_db->execute(statement);
        m_db->execute(
            m_db->dialect().schemaStatement("create table Log (Id integer primary key autoincrement, Note text)"));
        m_db->execute("insert into Doc (No, Amount, Note) values ('A1', 10, null)");
        m_db->execute("insert into Doc (No, Amount, Note) values ('A2', 20, null)");
    }
    void cleanup()
    {
        Connection::closeAll();
        testsupport::dropDatabases(m_dir.path());
    }

    // A modify or delete of a row another desk changed meanwhile is refused
    // with the concurrency message wherever its answer is read: at the next
    // read of the save or at the commit. The log line written before it and
    // the row written after it are not stored; the edit stays.
    void aStaleWriteFailsTheSave_data()
    {
        QTest::addColumn<bool>("deleteHere");
        QTest::addColumn<UpdateSql::ReadBack>("readBack");
        QTest::addColumn<bool>("readBeforeCommit");
        for (const UpdateSql::ReadBack readBack : {UpdateSql::AfterWrite, UpdateSql::WithWrite})
            for (bool del : {false, true})
                for (bool read : {false, true})
                    QTest::addRow("%s, %s, found %s", del ? "delete" : "modify",
                                  readBack == UpdateSql::WithWrite ? "read back with the write" : "read back after",
                                  read ? "at the next read" : "at the commit")
                        << del << readBack << read;
    }
    void aStaleWriteFailsTheSave()
    {
        QFETCH(bool, deleteHere);
        QFETCH(UpdateSql::ReadBack, readBack);
        QFETCH(bool, readBeforeCommit);
        auto q = docs("A1", readBack);
        auto added = docs("none", readBack);
        {
            Connection other("T2", m_settings);
            other.execute("update Doc set Note = 'other desk' where No = 'A1'");
        }
        if (deleteHere)
            q->deleteCurrent();
        else
            q->setValue("Amount", 99.0);
        added->append();
        added->setValue("No", "B1");
        added->setValue("Amount", 5.0);
        QString caught;
        try {
            DocumentTransaction t(*m_db, {q.get()});
            logLine("before");
            q->applyUpdates();
            added->applyUpdates();
            logLine("after");
            if (testsupport::onServer())
                QVERIFY2(m_db->deferredCount() >= 4, "the writes went to the server one by one");
            if (readBeforeCommit)
                m_db->scalar("select count(*) from Doc");
            t.commit();
        } catch (const ConcurrencyError &e) {
            caught = e.message();
        }
        QCOMPARE(caught, ConcurrencyError::text());
        QVERIFY(!m_db->inTransaction());
        QCOMPARE(count("select count(*) from Log"), 0);
        QCOMPARE(count("select count(*) from Doc where No = 'B1'"), 0);
        QCOMPARE(count("select count(*) from Doc where Note = 'other desk'"), 1);
        if (deleteHere) {
            QCOMPARE(q->recordCount(), 0);
            QVERIFY(q->updatesPending());
        } else {
            QCOMPARE(q->value("Amount").toDouble(), 99.0);
        }
        QCOMPARE(added->value("No").toString(), QString("B1"));
        QVERIFY(added->isNewRow());
    }

    // An engine error of a waiting statement (here a duplicate number) is
    // the error of the save, even when a read carried it to the server: the
    // read gets no answer, the save stores nothing, and the same connection
    // saves the next document.
    void aFailedWaitingWriteFailsTheReadThatCarriedIt()
    {
        QString caught;
        try {
            DocumentTransaction t(*m_db, {});
            logLine("before");
            Params p;
            p.set("No", "a1"); // taken, without regard to case
            m_db->defer("insert into Doc (No, Amount) values (:No, 1)", p);
            logLine("after");
            m_db->scalar("select count(*) from Log");
            QFAIL("the read was answered after a failed write");
        } catch (const DbError &e) {
            caught = e.message();
        }
        QVERIFY2(caught.contains("unique", Qt::CaseInsensitive) || caught.contains("duplicate", Qt::CaseInsensitive),
                 qPrintable(caught));
        QVERIFY(!m_db->inTransaction());
        QCOMPARE(count("select count(*) from Log"), 0);
        {
            DocumentTransaction t(*m_db, {});
            logLine("next save");
            t.commit();
        }
        QCOMPARE(count("select count(*) from Log"), 1);
    }

    // Rows written in one transaction come back after the commit as stored:
    // the identities the engine gave (each new row its own) and the versions
    // it counted, whether read back after or with the write.
    void writtenRowsComeBackAfterTheCommit_data()
    {
        QTest::addColumn<UpdateSql::ReadBack>("readBack");
        QTest::newRow("read back after the write") << UpdateSql::AfterWrite;
        QTest::newRow("read back with the write") << UpdateSql::WithWrite;
    }
    void writtenRowsComeBackAfterTheCommit()
    {
        QFETCH(UpdateSql::ReadBack, readBack);
        auto q = std::make_unique<DataSet>(*m_db, "select Id, No, Amount, Note, RowVersion from Doc order by Id");
        q->setUpdateSql(UpdateSql::forTable("Doc", {"Id", "No", "Amount", "Note"}, "Id", readBack));
        q->open();
        q->setValue(0, "Amount", 11.0);
        for (int i = 0; i < 3; ++i) {
            const int row = q->append();
            q->setValue(row, "No", QString("N%1").arg(i));
            q->setValue(row, "Amount", 1.0 + i);
            logLine(QString()); // outside the transaction: at once
        }
        {
            DocumentTransaction t(*m_db, {q.get()});
            q->applyUpdates();
            logLine("saved");
            t.commit();
        }
        QCOMPARE(q->recordCount(), 5);
        QCOMPARE(q->value(0, "RowVersion").toInt(), 1);
        QCOMPARE(q->value(1, "RowVersion").toInt(), 0);
        for (int row = 2; row < 5; ++row) {
            Params p;
            p.set("No", q->value(row, "No"));
            QCOMPARE(q->value(row, "Id").toInt(), m_db->scalar("select Id from Doc where No = :No", p).toInt());
            QCOMPARE(q->value(row, "RowVersion").toInt(), 0);
            QVERIFY(!q->isNewRow());
        }
        QCOMPARE(count("select count(*) from Log where Note = 'saved'"), 1);
        QCOMPARE(count("select count(*) from Log"), 4);
        // A second save modifies the rows it inserted.
        q->setValue(4, "Amount", 7.0);
        {
            DocumentTransaction t(*m_db, {q.get()});
            q->applyUpdates();
            t.commit();
        }
        QCOMPARE(count("select count(*) from Doc"), 5);
        QCOMPARE(q->value(4, "RowVersion").toInt(), 1);
    }

    // A fault made to hit a waiting statement fails the save where that
    // statement's answer is read, with the fault's text; nothing is stored.
    void aFaultOnAWaitingStatementIsSeen_data()
    {
        QTest::addColumn<int>("statement");
        // 1 BEGIN, 2 the log line, 3 the modify, 4 its read-back, 5 the log line, 6 COMMIT
        for (int n = 1; n <= 6; ++n)
            QTest::addRow("statement %d", n) << n;
    }
    void aFaultOnAWaitingStatementIsSeen()
    {
        QFETCH(int, statement);
        auto q = docs("A2", UpdateSql::AfterWrite);
        q->setValue("Amount", 21.0);
        m_db->injectFault({statement, false, "made by the test"});
        QString caught;
        try {
            DocumentTransaction t(*m_db, {q.get()});
            logLine("before");
            q->applyUpdates();
            logLine("after");
            t.commit();
        } catch (const DbError &e) {
            caught = e.message();
        }
        m_db->injectFault({});
        QCOMPARE(caught, QString("made by the test"));
        QCOMPARE(count("select count(*) from Log"), 0);
        QCOMPARE(count("select count(*) from Doc where Amount = 21"), 0);
        QCOMPARE(q->value("Amount").toDouble(), 21.0);
    }
};

QTEST_MAIN(TestSentTogether)
#include "test_sent_together.moc"
