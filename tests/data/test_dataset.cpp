/*
 * Tests DataSet, a query result whose edits are cached and written back through UpdateSql,
 * together with Connection on a single-file database. init builds a table Doc with a
 * case-insensitive unique No and a RowVersion kept by the dialect's triggers, plus two rows A1 and
 * A2; cleanup closes every connection. A save follows one order: startTransaction, applyUpdates,
 * commit, then commitUpdates to drop the cache; on failure rollback leaves the cache for another
 * try. A second Connection on the same file plays another desk, and injectFault with statementsRun
 * lets tests force a failure or count statements.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DocumentTransaction.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace data;

// Registers ReadBack with the meta-type system so it can be a QTest column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(data::UpdateSql::ReadBack)

// Cached updates, parameters and connection faults on a throw-away database.
class TestDataSet : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Refers to the connection Connection::open returns under the name T; init sets it before each
    // test and cleanup calls Connection::closeAll after each.
    Connection *m_db = nullptr;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void init()
    {
        const QString file = path("t.db");
        // Each test starts from an empty file that exists before open; badFilesGiveClearMessages
        // shows a missing file is refused.
        QFile::remove(file);
        QFile(file).open(QIODevice::WriteOnly);
        ConnectionSettings s;
        s.filePath = file;
        m_db = &Connection::open("T", s);
        m_db->execute("create table Doc (Id integer primary key autoincrement, No text not null unique collate nocase,"
                      " DocDate datetime, Amount numeric(18,2), Note text, RowVersion integer not null default 0)");
        // The dialect gives the trigger as several statements, run one at a time; they advance
        // RowVersion whenever a row changes.
        for (const QString &statement : m_db->dialect().rowVersionTrigger("Doc"))
            m_db->execute(statement);
        m_db->execute("insert into Doc (No, DocDate, Amount, Note) values ('A1', '2026-03-01 00:00:00', 10, null)");
        // A2 holds 0 and an empty note, unlike A1's null note, so tests can tell empty values from
        // nulls.
        m_db->execute("insert into Doc (No, DocDate, Amount, Note) values ('A2', '2026-03-02 00:00:00', 0, '')");
    }
    void cleanup() { Connection::closeAll(); }

    // A second program on the same file.
    std::unique_ptr<Connection> otherDesk()
    {
        // A separate connection named T2 on the same file; it closes when the returned pointer is
        // dropped.
        ConnectionSettings s;
        s.filePath = path("t.db");
        return std::make_unique<Connection>("T2", s);
    }
    std::unique_ptr<DataSet> docs(const QString &no, UpdateSql::ReadBack readBack = UpdateSql::AfterWrite)
    {
        // RowVersion is selected but left out of the written fields below; the dataset only reads
        // it, and Id is the key.
        auto q = std::make_unique<DataSet>(*m_db,
                                           "select Id, No, DocDate, Amount, Note, RowVersion from Doc where No = :No");
        q->setUpdateSql(UpdateSql::forTable("Doc", {"Id", "No", "DocDate", "Amount", "Note"}, "Id", readBack));
        q->setParam("No", no);
        q->open();
        return q;
    }

    // Modify and delete match the row's version as it was read: a row
    // another desk changed (by any statement: the version trigger counts it)
    // or removed meanwhile is refused, the transaction rolls back, and the
    // cached edits stay for the user.
    void staleRowsAreRefused_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<bool>("deleteHere");
        QTest::addColumn<UpdateSql::ReadBack>("readBack");
        // Two read-back modes × modify or delete × three changes by the other desk give twelve
        // rows.
        for (const UpdateSql::ReadBack readBack : {UpdateSql::AfterWrite, UpdateSql::WithWrite}) {
            const char *how = readBack == UpdateSql::WithWrite ? "read back with the write" : "read back after";
            for (bool del : {false, true}) {
                const char *mine = del ? "delete" : "modify";
                QTest::addRow("%s after another desk changed the amount, %s", mine, how)
                    << "update Doc set Amount = 11 where No = 'A1'" << del << readBack;
                QTest::addRow("%s after another desk set a note, %s", mine, how)
                    << "update Doc set Note = 'x' where No = 'A1'" << del << readBack;
                QTest::addRow("%s after another desk removed the row, %s", mine, how)
                    << "delete from Doc where No = 'A1'" << del << readBack;
            }
        }
    }
    void staleRowsAreRefused()
    {
        QFETCH(QString, otherDesk);
        QFETCH(bool, deleteHere);
        QFETCH(UpdateSql::ReadBack, readBack);
        auto q = docs("A1", readBack);
        if (deleteHere)
            q->deleteCurrent();
        else
            q->setValue("Note", "mine");
        // The other desk changes the row after it was read here; the temporary connection closes
        // at the end of this statement.
        this->otherDesk()->execute(otherDesk);
        // Snapshot of every row, with '-' for a null note, to prove the refused apply left the
        // table unchanged.
        const QString before =
            m_db->scalar("select group_concat(No || Amount || coalesce(Note, '-')) from Doc").toString();
        m_db->startTransaction();
        QVERIFY_THROWS_EXCEPTION(ConcurrencyError, q->applyUpdates());
        m_db->rollback();
        QCOMPARE(m_db->scalar("select group_concat(No || Amount || coalesce(Note, '-')) from Doc").toString(), before);
        // The refused edit or delete is still pending, so the user can act on it.
        QVERIFY(q->updatesPending());
        if (!deleteHere)
            QCOMPARE(q->value("Note").toString(), QString("mine"));
    }

    // A row unchanged since it was read is written, and a row inserted is
    // read back with its identity and as the database stored it: saving it
    // again modifies that row. Read back after the write, by the identity the
    // engine just gave, a new row costs two statements; read back with the
    // write itself, the insert is the one statement it costs.
    void writtenRowsAreReadBack_data()
    {
        QTest::addColumn<UpdateSql::ReadBack>("readBack");
        QTest::addColumn<int>("statementsPerInsert");
        QTest::newRow("read back after the write") << UpdateSql::AfterWrite << 2;
        QTest::newRow("read back with the write") << UpdateSql::WithWrite << 1;
    }
    void writtenRowsAreReadBack()
    {
        QFETCH(UpdateSql::ReadBack, readBack);
        QFETCH(int, statementsPerInsert);
        auto q = docs("none", readBack);
        q->edit();
        q->setValue("No", "B1");
        // Text given for a numeric column; it reads back as the number 5.5, not "5.50".
        q->setValue("Amount", "5.50"); // typed text; the numeric column keeps a number
        q->setValue("DocDate", QDate(2026, 4, 5));
        m_db->startTransaction();
        // Called with an empty fault just before the apply; the next check expects statementsRun
        // to count only the insert: two statements when read back after, one when read back with
        // the write.
        m_db->injectFault({});
        q->applyUpdates();
        QCOMPARE(m_db->statementsRun(), statementsPerInsert);
        m_db->commit();
        // After the commit the cache is dropped and the row carries the Id the engine gave it.
        q->commitUpdates();
        QCOMPARE(q->value("Id").toInt(), m_db->scalar("select Id from Doc where No = 'B1'").toInt());
        QCOMPARE(q->value("Amount").toString(), QString("5.5"));
        // A QDate written reads back as a date-time at midnight.
        QCOMPARE(q->value("DocDate"), QVariant(QDateTime(QDate(2026, 4, 5), QTime(0, 0))));
        // The second save must modify the inserted row, not insert again, so B1 exists once with
        // amount 6.
        q->setValue("Amount", 6);
        m_db->startTransaction();
        q->applyUpdates();
        m_db->commit();
        q->commitUpdates();
        QCOMPARE(m_db->scalar("select count(*) from Doc where No = 'B1'").toInt(), 1);
        QCOMPARE(m_db->scalar("select Amount from Doc where No = 'B1'").toInt(), 6);
        // A third save still matches the row as the second one left it.
        q->setValue("Note", "third");
        m_db->startTransaction();
        q->applyUpdates();
        m_db->commit();
        q->commitUpdates();
        QCOMPARE(m_db->scalar("select Note from Doc where No = 'B1'").toString(), QString("third"));
        // The date the engine stores as text compares as read, not as written.
        auto a2 = docs("A2", readBack);
        a2->setValue("Note", "still mine");
        m_db->startTransaction();
        a2->applyUpdates();
        m_db->commit();
        QCOMPARE(m_db->scalar("select Note from Doc where No = 'A2'").toString(), QString("still mine"));
    }

    void positionalParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        // Each :name becomes ? and its name is listed in order; the same name used twice would be
        // listed twice.
        QTest::newRow("plain") << "a = :A and b=:b_2"
                               << "a = ? and b=?" << QStringList{"A", "b_2"};
        // Colons inside quotes, after another colon (a cast) or in a time literal are not
        // parameters.
        QTest::newRow("quoted") << "a = ':x' and b = :y"
                                << "a = ':x' and b = ?" << QStringList{"y"};
        QTest::newRow("cast") << "a::int = :p"
                              << "a::int = ?" << QStringList{"p"};
        QTest::newRow("time literal") << "x = '10:30'"
                                      << "x = '10:30'" << QStringList{};
        QTest::newRow("block comment") << "/* Don't Move: */ a = :A"
                                       << "/* Don't Move: */ a = ?" << QStringList{"A"};
        // A line comment ends at the newline, so :B is skipped and :C counts.
        QTest::newRow("line comment") << "a = :A -- it's :B\nand b = :C"
                                      << "a = ? -- it's :B\nand b = ?" << QStringList{"A", "C"};
    }
    void positionalParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        QStringList got;
        // Returns the rewritten text and fills the list through the pointer.
        QCOMPARE(toPositional(sql, &got), expected);
        QCOMPARE(got, names);
    }

    void fieldsIgnoreCaseAndKeepNulls()
    {
        DataSet q(*m_db, "select Id, No, DocDate, Amount, Note, RowVersion from Doc order by No");
        q.open();
        QCOMPARE(q.recordCount(), 2);
        // Field names match without regard to case.
        QCOMPARE(q.value("no").toString(), QString("A1"));
        // A null column stays null rather than becoming an empty string.
        QVERIFY(q.value("NOTE").isNull());
        QCOMPARE(q.value("docdate").toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        q.next();
        QVERIFY(!q.value("Note").isNull());
        QCOMPARE(q.value("Note").toString(), QString(""));
        QVERIFY(!q.value("Amount").isNull());
        // A zero amount is a value, not a null.
        QCOMPARE(q.value("Amount").toDouble(), 0.0);
    }

    // Dates stored as text in each layout the engine holds come back as
    // dates; text that is no real date stays text.
    void storedDateLayouts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("read");
        const QDate day(2026, 3, 1);
        // Every layout that is a real date reads back as a QDateTime; a date alone gets midnight.
        QTest::newRow("date") << "2026-03-01" << QVariant(QDateTime(day, QTime(0, 0)));
        QTest::newRow("minutes") << "2026-03-01 14:05" << QVariant(QDateTime(day, QTime(14, 5)));
        QTest::newRow("seconds") << "2026-03-01 14:05:09" << QVariant(QDateTime(day, QTime(14, 5, 9)));
        QTest::newRow("milliseconds, T") << "2026-03-01T14:05:09.250" << QVariant(QDateTime(day, QTime(14, 5, 9, 250)));
        QTest::newRow("blanks around") << " 2026-03-01 " << QVariant(QDateTime(day, QTime(0, 0)));
        // An impossible day or hour 24 stays the text it was stored as.
        QTest::newRow("30 February") << "2026-02-30" << QVariant("2026-02-30");
        QTest::newRow("hour 24") << "2026-03-01 24:00:00" << QVariant("2026-03-01 24:00:00");
        QTest::newRow("not a date") << "2026-o3-01" << QVariant("2026-o3-01");
    }
    void storedDateLayouts()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, read);
        Params p;
        p.set("D", stored);
        // Stored through a parameter, so the column holds the text exactly.
        m_db->execute("update Doc set DocDate = :D where No = 'A1'", p);
        DataSet q(*m_db, "select DocDate from Doc where No = 'A1'");
        q.open();
        QCOMPARE(q.value("DocDate"), read);
    }

    void quoteInParameterIsData()
    {
        DataSet q(*m_db, "select No from Doc where No like :P");
        // The quote and the OR condition are matched as literal text; no row has such a number, so
        // the set is empty.
        q.setParam("P", "%' or '1'='1");
        q.open();
        QVERIFY(q.isEmpty());
    }

    // Text a user may type or paste is stored as it was typed, except a NUL,
    // which no engine keeps in text and which is left out.
    void hostileTextIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString combining = QString::fromUtf8("\u0E31\u0E34\u0E48");
        const QString rtl = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u202Eabc");
        QTest::newRow("quotes") << "O'Brien \"x\""
                                << "O'Brien \"x\"";
        QTest::newRow("wildcards") << "50%_off"
                                   << "50%_off";
        // Only the NUL is dropped: "a", NUL, "b" is stored as "ab".
        QTest::newRow("NUL inside") << QString("a") + QChar(0) + "b"
                                    << "ab";
        QTest::newRow("control characters") << "a\x01\t\r\nb"
                                            << "a\x01\t\r\nb";
        QTest::newRow("combining marks without a base") << combining << combining;
        QTest::newRow("right to left") << rtl << rtl;
        // A long text must not be cut: 10000 characters in and out.
        QTest::newRow("10,000 characters") << QString(10000, QChar(0x0E01)) << QString(10000, QChar(0x0E01));
    }
    void hostileTextIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Params p;
        p.set("Note", typed);
        m_db->execute("update Doc set Note = :Note where No = 'A1'", p);
        QCOMPARE(m_db->scalar("select Note from Doc where No = 'A1'").toString(), stored);
        p.set("Note", stored);
        // The stored text, bound as a parameter, must find exactly that one row again.
        QCOMPARE(m_db->scalar("select count(*) from Doc where Note = :Note", p).toInt(), 1);
    }

    void applyInsertModifyDeleteInOneTransaction()
    {
        DataSet q(*m_db, "select Id, No, DocDate, Amount, Note, RowVersion from Doc order by No");
        q.setUpdateSql(UpdateSql::forTable(
            "Doc", q.fieldNames().isEmpty() ? QStringList{"Id", "No", "DocDate", "Amount", "Note"} : q.fieldNames()));
        q.open();
        // At open the current row is the first in No order, A1.
        q.setValue("Amount", 99.5); // A1 modified
        q.next();
        q.deleteCurrent(); // A2 deleted
        q.append();
        q.setValue("No", "A3");
        q.setValue("DocDate", QDate(2026, 4, 5));
        q.setValue("Amount", 1);
        QVERIFY(q.updatesPending());

        m_db->startTransaction();
        q.applyUpdates();
        m_db->commit();
        q.commitUpdates();
        QVERIFY(!q.updatesPending());

        DataSet check(*m_db, "select No, Amount, DocDate from Doc order by No");
        check.open();
        // A1 and the new A3 remain; A2 was deleted.
        QCOMPARE(check.recordCount(), 2);
        QCOMPARE(check.value("Amount").toDouble(), 99.5);
        check.next();
        QCOMPARE(check.value("No").toString(), QString("A3"));
        QCOMPARE(check.value("DocDate").toDateTime().date(), QDate(2026, 4, 5));
    }

    void failedApplyRollsBackAndKeepsCache()
    {
        DataSet q(*m_db, "select Id, No, DocDate, Amount, Note, RowVersion from Doc where No = :N");
        q.setParam("N", "A1");
        q.open();
        q.setUpdateSql(UpdateSql::forTable("Doc", q.fieldNames()));
        q.setValue("Amount", 55);
        q.append();
        // Collides with A2 under the nocase unique index, so the apply fails after A1's change was
        // written.
        q.setValue("No", "a2"); // duplicate without regard to case
        m_db->startTransaction();
        QVERIFY_THROWS_EXCEPTION(DbError, q.applyUpdates());
        m_db->rollback();

        // Rollback undid A1's change too: amount is back to 10 and there are still two rows.
        QCOMPARE(m_db->scalar("select Amount from Doc where No = 'A1'").toDouble(), 10.0);
        QCOMPARE(m_db->scalar("select count(*) from Doc").toInt(), 2);
        // Every edit is still cached and can be applied again once mended.
        QVERIFY(q.updatesPending());
        QCOMPARE(q.value("No").toString(), QString("a2"));
        // Mended to a number not yet used; the same cached edits then apply: A1 gets 55 and a
        // third row is added.
        q.setValue("No", "A9");
        m_db->startTransaction();
        q.applyUpdates();
        m_db->commit();
        q.commitUpdates();
        QCOMPARE(m_db->scalar("select Amount from Doc where No = 'A1'").toDouble(), 55.0);
        QCOMPARE(m_db->scalar("select count(*) from Doc").toInt(), 3);
    }

    // A select that fails (here made to fail on purpose) leaves the rows
    // read before, with their fields and edits, as the window showed them.
    void failedReopenKeepsTheRows()
    {
        auto q = docs("A1");
        q->setValue("Note", "typed");
        // Arms a fault which, as the checks below show, makes the next select fail once with this
        // message.
        m_db->injectFault({1, false, "Possible network error"});
        QVERIFY_THROWS_EXCEPTION(DbError, q->reopen());
        // Exactly one statement ran: the failing select.
        QCOMPARE(m_db->statementsRun(), 1);
        QCOMPARE(q->fieldNames(), QStringList({"Id", "No", "DocDate", "Amount", "Note", "RowVersion"}));
        QCOMPARE(q->value("No").toString(), QString("A1"));
        QCOMPARE(q->value("Note").toString(), QString("typed"));
        // The fault fired once: the next select runs.
        q->reopen();
        // A successful reopen replaces the cached edit with the stored row, whose note is null.
        QVERIFY(q->value("Note").isNull());
    }

    // A view that fails while refreshing after the commit (a lookup on a
    // dropped line) does not leave the other sets of the document with rows
    // pending: saving again must not insert the lines a second time.
    void failingViewAfterCommitLeavesEverySetStored()
    {
        auto header = docs("A1");
        header->setValue("Amount", 12);
        DataSet lines(*m_db, "select Id, No, DocDate, Amount, Note, RowVersion from Doc where No like 'L%'");
        lines.setUpdateSql(UpdateSql::forTable("Doc", {"Id", "No", "DocDate", "Amount", "Note"}));
        lines.open();
        lines.append();
        lines.setValue("No", "L1");
        // Simulates a view failing while it refreshes after the commit: the header's model reset
        // throws.
        connect(header.get(), &QAbstractItemModel::modelReset, this, [] { throw DbError("lost the line"); });
        {
            // Covers both sets; the transaction is destroyed at the end of this block.
            DocumentTransaction t(*m_db, {header.get(), &lines});
            header->applyUpdates();
            lines.applyUpdates();
            QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
        }
        // No transaction is left open after the failed commit.
        QVERIFY(!m_db->inTransaction());
        // Both caches are cleared although the refresh failed, so a second save cannot insert L1
        // again.
        QVERIFY(!lines.updatesPending());
        QVERIFY(!header->updatesPending());
        QCOMPARE(m_db->scalar("select count(*) from Doc where No = 'L1'").toInt(), 1);
        // The commit itself reached the database: L1 is stored once and A1 has amount 12.
        QCOMPARE(m_db->scalar("select Amount from Doc where No = 'A1'").toDouble(), 12.0);
    }

    void cancelRevertsEdits()
    {
        DataSet q(*m_db, "select Id, No, Amount from Doc order by No");
        q.open();
        q.setValue("Amount", 1234);
        q.append();
        // Reverts the modified amount and discards the appended row.
        q.cancelUpdates();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.value(0, "Amount").toDouble(), 10.0);
        QVERIFY(!q.updatesPending());
    }

    void emptySetEditStartsNewRow()
    {
        DataSet q(*m_db, "select Id, No from Doc where No = :N");
        q.setParam("N", "none");
        q.open();
        QVERIFY(q.isEmpty());
        // edit on an empty set starts a new row instead of failing.
        q.edit();
        QVERIFY(q.isNewRow());
        // Field names come from the select even though it returned no rows.
        QCOMPARE(q.fieldNames(), QStringList({"Id", "No"}));
    }

    void badFilesGiveClearMessages_data()
    {
        QTest::addColumn<QString>("content");
        // A null string means no file is written; the other row writes its text 100 times.
        QTest::newRow("missing") << QString();
        QTest::newRow("not a database") << QString("this is not a database file at all, just some text....");
    }
    void badFilesGiveClearMessages()
    {
        QFETCH(QString, content);
        const QString file = path("bad.db");
        QFile::remove(file);
        if (!content.isNull()) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(content.toUtf8().repeated(100));
        }
        ConnectionSettings s;
        s.filePath = file;
        try {
            Connection::open("BAD", s);
            QFAIL("opened a bad file");
        } catch (const DbError &e) {
            // The message must name the file that could not be opened.
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
        }
    }

    void failingStatementCarriesEngineText()
    {
        try {
            m_db->execute("insert into Doc (No) values (null)");
            QFAIL("no error");
        } catch (const DbError &e) {
            // The engine's own wording names the NOT NULL constraint; serverWording turns it into
            // a server-style message naming the column.
            QVERIFY2(e.message().contains("NOT NULL"), qPrintable(e.message()));
            QVERIFY(
                m_db->dialect().serverWording(e.message()).startsWith("Cannot insert the value NULL into column 'No'"));
        }
    }

    void scriptRunsStatementByStatement()
    {
        // Statements are split at lines holding only "/", blanks allowed; the empty statement
        // between the two separators is skipped, and one Params serves every statement.
        m_db->runScript(
            "update Doc set Note = :T where No = 'A1'\n/\n  /  \nupdate Doc set Amount = 7 where No = 'A2'\n", [] {
                Params p;
                p.set("T", "x");
                return p;
            }());
        QCOMPARE(m_db->scalar("select Note from Doc where No='A1'").toString(), QString("x"));
        QCOMPARE(m_db->scalar("select Amount from Doc where No='A2'").toInt(), 7);
    }
};

// Runs the tests with a full application object.
QTEST_MAIN(TestDataSet)
#include "test_dataset.moc"
