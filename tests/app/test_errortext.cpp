#include "Connection.h"
#include "DbError.h"
#include "ErrorHandler.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;

// The translation of database and platform messages into the Thai texts
// the error dialog shows.
class TestErrorText : public QObject {
    Q_OBJECT

private slots:
    void translation_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "'31/02/2004' is not a valid date"
                              << "ป้อนวันที่ไม่ถูกต้อง";
        QTest::newRow("vendor null") << "Cannot insert the value NULL into column 'Vendor', table 'x'; column does "
                                        "not allow nulls. INSERT fails."
                                     << "ไม่ได้ป้อนข้อมูลเจ้าหนี้";
        QTest::newRow("customer null, other case") << "cannot insert the value null into column 'CUSTOMER'"
                                                   << "ไม่ได้ป้อนข้อมูลลูกค้า";
        QTest::newRow("duplicate with more text")
            << "Cannot insert duplicate key row in object 'FrPreRcpt' with unique index 'No'."
            << "ข้อมูลที่เพิ่มซ้ำกับข้อมูลที่มีอยู่แล้ว";
        QTest::newRow("reference") << "DELETE statement conflicted with COLUMN REFERENCE constraint 'FK1'"
                                   << "ข้อมูลที่ลบถูกอ้างโดยข้อมูลอื่น ไม่สามารถลบข้อมูลนี้ได้";
        QTest::newRow("network") << "General SQL error. Possible network error: Write to SQL Server failed."
                                 << "ระบบเครือข่าย หรือ คอมพิวเตอร์แม่ข่ายมีปัญหา ติดต่อเครื่องแม่ข่ายไม่ได้";
        QTest::newRow("printer") << "Printer selected is not valid"
                                 << "ยังไม่ได้กำหนดเครื่องพิมพ์ หรือ เครื่องพิมพ์มีปัญหา";
        QTest::newRow("memory") << "Insufficient memory for this operation"
                                << "Memory หน่วยความจำของเครื่องไม่เพียงพอ";
        QTest::newRow("timeout") << "SQL Server connection timed out"
                                 << "เครื่องแม่ข่ายตัดการติดต่อ เพราะเครื่องนี้อาจเรียกข้อมูลปริมาณมากเกินไป";
        // The first fragment of the table wins when two are contained.
        QTest::newRow("first wins") << "Cannot insert duplicate: 'x' is not a valid date"
                                    << "ป้อนวันที่ไม่ถูกต้อง";
        QTest::newRow("other column null stays") << "Cannot insert the value NULL into column 'Amount'"
                                                 << "CANNOT INSERT THE VALUE NULL INTO COLUMN 'AMOUNT'";
        QTest::newRow("unlisted in upper case") << "Something went wrong"
                                                << "SOMETHING WENT WRONG";
    }
    void translation()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(translateErrorMessage(message), shown);
        QCOMPARE(ErrorHandler::displayText(message), shown + QLatin1Char('\r'));
    }

    // Errors raised by the embedded engine reach the same Thai texts as the
    // server's: its own wording is turned into the server's first.
    void embeddedEngineErrorsAreTranslated()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        QFile(file).open(QIODevice::WriteOnly);
        data::ConnectionSettings s;
        s.filePath = file;
        data::Connection &c = data::Connection::open("DMDATA", s);
        c.execute("create table Doc (Id integer primary key, No text not null unique, Vendor integer not null)");
        c.execute("insert into Doc (No, Vendor) values ('A', 1)");

        const auto failure = [&](const QString &sql) {
            try {
                c.execute(sql);
            } catch (const data::DbError &e) {
                return ErrorHandler::displayText(e.message());
            }
            return QString();
        };
        QCOMPARE(failure("insert into Doc (No, Vendor) values ('A', 2)"), QString("ข้อมูลที่เพิ่มซ้ำกับข้อมูลที่มีอยู่แล้ว\r"));
        QCOMPARE(failure("insert into Doc (No, Vendor) values ('B', null)"), QString("ไม่ได้ป้อนข้อมูลเจ้าหนี้\r"));
        data::Connection::closeAll();
    }

    // Failures a desk meets in daily work reach the user as Thai texts, not
    // as the engine's English: a lock another desk holds (after a wait of a
    // few seconds, not half a minute), a full disk, a database that refuses
    // writes.
    void engineFailuresAreTranslated()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("t.db");
        QFile(file).open(QIODevice::WriteOnly);
        data::ConnectionSettings s;
        s.filePath = file;
        data::Connection &c = data::Connection::open("DMDATA", s);
        c.execute("create table Doc (Id integer primary key, Note text)");
        const auto shown = [&](data::Connection &on, const QString &sql) {
            try {
                on.execute(sql);
            } catch (const data::DbError &e) {
                return ErrorHandler::displayText(e.message());
            }
            return QString("no error");
        };

        data::Connection otherDesk("OTHER", s);
        otherDesk.startTransaction();
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(shown(c, "insert into Doc (Note) values ('x')"),
                 QString("ข้อมูลกำลังถูกบันทึกโดยผู้ใช้อื่น กรุณารอสักครู่แล้วบันทึกใหม่\r"));
        QVERIFY2(waited.elapsed() >= 3000 && waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        otherDesk.rollback();

        c.execute("PRAGMA max_page_count = " + c.scalar("PRAGMA page_count").toString());
        QCOMPARE(shown(c, "insert into Doc (Note) values (zeroblob(1000000))"),
                 QString("พื้นที่ดิสก์หรือฐานข้อมูลเต็ม บันทึกข้อมูลไม่ได้ กรุณาติดต่อผู้ดูแลระบบ\r"));

        c.execute("PRAGMA query_only = 1");
        QCOMPARE(shown(c, "insert into Doc (Note) values ('y')"),
                 QString("ฐานข้อมูลเป็นแบบอ่านอย่างเดียว บันทึกข้อมูลไม่ได้ กรุณาติดต่อผู้ดูแลระบบ\r"));
        data::Connection::closeAll();
    }

    // The server's lock wait, deadlock and serialisation failure read as the
    // embedded engine's lock does: another user is saving, try again.
    void serverFailuresAreTranslated_data()
    {
        QTest::addColumn<QString>("engineText");
        QTest::newRow("lock wait") << "ERROR:  canceling statement due to lock timeout\nCONTEXT:  while updating tuple";
        QTest::newRow("deadlock") << "ERROR:  deadlock detected\nDETAIL:  Process 1 waits for ShareLock on "
                                     "transaction 2; blocked by process 3.";
        QTest::newRow("serialisation") << "ERROR:  could not serialize access due to concurrent update";
    }
    void serverFailuresAreTranslated()
    {
        QFETCH(QString, engineText);
        const std::unique_ptr<data::Dialect> server = data::makePostgresDialect();
        QCOMPARE(ErrorHandler::displayText(server->serverWording(engineText)),
                 QString("ข้อมูลกำลังถูกบันทึกโดยผู้ใช้อื่น กรุณารอสักครู่แล้วบันทึกใหม่\r"));
        QVERIFY(server->isWorthRetrying(engineText) == !engineText.contains("lock timeout"));
    }

    // A company file that cannot serve is refused when it is opened, with a
    // message naming the file, rather than failing later at a save.
    void unusableFilesAreRefusedAtOpen_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero length") << "empty"
                                     << "ว่างเปล่า";
        QTest::newRow("damaged page") << "corrupt"
                                      << "เสียหาย";
        QTest::newRow("not a database") << "text"
                                        << "เปิดฐานข้อมูล";
    }
    void unusableFilesAreRefusedAtOpen()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("company.db");
        data::ConnectionSettings s;
        s.filePath = file;
        s.existingDatabase = true;
        QFile(file).open(QIODevice::WriteOnly);
        if (damage != "empty") {
            s.existingDatabase = false;
            {
                data::Connection c("MAKE", s);
                c.execute("create table Doc (Id integer primary key, Note text)");
                c.execute("create index DocNote on Doc (Note)");
                for (int i = 0; i < 200; ++i)
                    c.execute(QString("insert into Doc (Note) values ('%1')").arg(QString(300, QChar('a' + i % 26))));
                c.execute("PRAGMA wal_checkpoint(TRUNCATE)");
            }
            s.existingDatabase = true;
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == "text") {
                f.resize(0);
                f.write(QByteArray("this is no database at all. ").repeated(200));
            } else {
                // Scribble over pages in the middle of the file.
                f.seek(f.size() / 2);
                f.write(QByteArray(8192, '\x5a'));
            }
        }
        try {
            data::Connection c("CHECK", s);
            QFAIL("opened an unusable file");
        } catch (const data::DbError &e) {
            QVERIFY2(e.message().contains(message) && e.message().contains(file), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestErrorText)
#include "test_errortext.moc"
