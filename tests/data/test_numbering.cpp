/*
 * Draws document numbers through the NewDocumentNo procedure on a freshly built demo company
 * database. It checks their layout, their behaviour inside and outside transactions, refusals,
 * skipping of numbers already used, and uniqueness under two threads. init rebuilds the database
 * before every test and opens m_db. The helpers draw a number through an out parameter, read the
 * LastNo counter straight from DocumentNo, and format two-digit years. Further connections from
 * connect() stand for other programs using the same database; in the thread test each worker
 * builds its own Connection from the same settings.
 */
#include "Connection.h"
#include "DbError.h"
#include "DemoDatabases.h"
#include "TestDatabases.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>

using namespace data;

// Document numbers drawn by NewDocumentNo on the demo company database.
class TestNumbering : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_db;
    // Numbers are drawn for the year the test runs, and yy derives the two digits printed in each
    // number from it.
    const int m_year = QDate::currentDate().year();

    ConnectionSettings settings() const { return testsupport::companySettings(m_dir.path(), "DEMO"); }
    std::unique_ptr<Connection> connect() const
    {
        return std::make_unique<Connection>("N-" + QUuid::createUuid().toString(QUuid::WithoutBraces), settings());
    }
    static QString draw(Connection &c, const QString &code, int year)
    {
        Params p;
        p.set("@DocCode", code);
        p.set("@DocYear", year);
        // @NewNo is only declared as output; the drawn number is read back from p after the call.
        p.declareOut("@NewNo");
        c.callProcedure("NewDocumentNo", p);
        return p.value("@NewNo").toString();
    }
    int lastNo(const QString &code, int year)
    {
        Params p;
        p.set("Code", code);
        p.set("Year", year);
        return m_db->scalar("select LastNo from DocumentNo where Code = :Code and DocYear = :Year", p).toInt();
    }
    // Two digits padded with a zero, e.g. 2026 gives "26" and 2105 gives "05"; with offset 1, 2026
    // gives "27".
    QString yy(int offset = 0) const { return QString::number((m_year + offset) % 100).rightJustified(2, '0'); }

private slots:
    void init()
    {
        testsupport::createDatabases(m_dir.path(), "DEMO", true);
        m_db = connect();
    }
    void cleanup() { m_db.reset(); }

    // Prefix, then the counter padded with zeros to the code's DocumentLength.
    void layout_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("yearOffset");
        QTest::addColumn<QString>("expected");
        // The demo data holds three deposits received, so this series goes on at 4. The rows for
        // "frpd" and "  HOLDINGTAX " expect the code to match whatever its case and surrounding
        // blanks.
        QTest::newRow("deposit after three demo deposits") << "FRPRERCPT" << 0 << "PR" + yy() + "-0000004";
        QTest::newRow("receipt, first of the year") << "FRRC" << 0 << "RC" + yy() + "-0000001";
        QTest::newRow("next year has its own series") << "FRRC" << 1 << "RC" + yy(1) + "-0000001";
        QTest::newRow("code in lower case") << "frpd" << 0 << "PD" + yy() + "-0000001";
        QTest::newRow("code with blanks") << "  HOLDINGTAX " << 0 << "WT" + yy() + "-0000001";
        // A monthly series puts the month after the year and pads the counter to five digits,
        // keeping twelve characters: EJ, 26, 07, a dash, 00001.
        QTest::newRow("monthly sub-type series") << "FRMISCPAID07-EJ" << 0 << "EJ" + yy() + "07-00001";
    }
    void layout()
    {
        QFETCH(QString, code);
        QFETCH(int, yearOffset);
        QFETCH(QString, expected);
        const QString first = draw(*m_db, code, m_year + yearOffset);
        QCOMPARE(first, expected);
        // Every layout in the data rows is twelve characters long.
        QCOMPARE(first.size(), 12);
        // The counter moves on by one for every number.
        const QString second = draw(*m_db, code, m_year + yearOffset);
        // Only the last digit is compared. This holds because every expected first number ends in
        // a digit below 9, so the second draw changes no other digit.
        QCOMPARE(second.left(second.size() - 1), expected.left(expected.size() - 1));
        QCOMPARE(second.right(1).toInt(), expected.right(1).toInt() + 1);
    }

    void convertedCodeDrawsFromTheSeriesItNames()
    {
        Params p;
        p.set("Year", m_year);
        // The DocNoConvert row points OLDRC at the Id of this year's FRRC series. Both codes then
        // share one counter: OLDRC draws 1, and FRRC goes on with 2.
        m_db->execute("insert into DocNoConvert (Code, DocYear, DocumentNo) select 'OLDRC', DocYear, Id "
                      "from DocumentNo where Code = 'FRRC' and DocYear = :Year",
                      p);
        QCOMPARE(draw(*m_db, "OLDRC", m_year), "RC" + yy() + "-0000001");
        QCOMPARE(draw(*m_db, "FRRC", m_year), "RC" + yy() + "-0000002");
    }

    void rollbackGivesTheNumberBack()
    {
        m_db->startTransaction();
        const QString drawn = draw(*m_db, "FRRC", m_year);
        m_db->rollback();
        // The rollback takes the counter back to 0, so the next draw repeats the same number; only
        // the commit leaves LastNo at 1.
        QCOMPARE(lastNo("FRRC", m_year), 0);
        m_db->startTransaction();
        QCOMPARE(draw(*m_db, "FRRC", m_year), drawn);
        m_db->commit();
        QCOMPARE(lastNo("FRRC", m_year), 1);
    }

    void outsideATransactionTheNumberIsCommitted()
    {
        const QString drawn = draw(*m_db, "FRPD", m_year);
        // No transaction is left open by the procedure itself, so the draw is already committed
        // when a second connection reads the counter.
        QVERIFY(!m_db->inTransaction());
        // Another program sees the counter moved on.
        auto other = connect();
        QCOMPARE(draw(*other, "FRPD", m_year), drawn.left(drawn.size() - 1) + "2");
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("yearOffset");
        QTest::addColumn<int>("lastNo");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("unknown code") << "NOSUCH" << 0 << 0 << "NOSUCH";
        QTest::newRow("year without a series") << "FRRC" << -5 << 0 << "FRRC";
        // LastNo 9999999 fills the seven-digit counter, so the next FRRC draw cannot fit. The -5
        // row expects no FRRC series five years back.
        QTest::newRow("series used up") << "FRRC" << 0 << 9999999 << "FRRC";
    }
    // A refusal raises an error and leaves the counter and the caller's
    // transaction as they were.
    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(int, yearOffset);
        QFETCH(int, lastNo);
        QFETCH(QString, fragment);
        Params p;
        p.set("Last", lastNo);
        // This updates the FRRC rows of every year, so the check after the rollback expects
        // exactly the value set here.
        m_db->execute("update DocumentNo set LastNo = :Last where Code = 'FRRC'", p);
        m_db->startTransaction();
        try {
            draw(*m_db, code, m_year + yearOffset);
            QFAIL("a number was issued");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
        }
        // A refusal must leave the caller's transaction open, so the rollback that follows is
        // still the caller's to make.
        QVERIFY(m_db->inTransaction());
        m_db->rollback();
        // The this-> prefix reaches the member function, which the fetched local lastNo hides.
        QCOMPARE(this->lastNo("FRRC", m_year), lastNo);
    }

    // Two programs saving at once: each thread has its own connection and
    // draws numbers inside save-like transactions; no number comes twice.
    // Numbers typed by hand or imported into a series are passed over: the
    // series goes on after them instead of drawing the same duplicate forever.
    void numbersAlreadyUsedAreSkipped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("stem");
        QTest::newRow("deposit received") << "FRPRERCPT"
                                          << "insert into FrPreRcpt (PreNo, PreDate, FrCustomer, PreAmount, Currency) "
                                             "values (:No, '2026-01-01 00:00:00', 1, 1, 1)"
                                          << "PR";
        QTest::newRow("deposit paid") << "FRPREPAID"
                                      << "insert into FrPrePaid (PreNo, PreDate, FrVendor, PreAmount, Currency) "
                                         "values (:No, '2026-01-01 00:00:00', 1, 1, 1)"
                                      << "PP";
        QTest::newRow("receipt") << "FRRC"
                                 << "insert into FrRCHD (RcNo, RcDate, FrCustomer, RcAmount, Currency, RcExchange, "
                                    "RcBahtAmount) values (:No, '2026-01-01 00:00:00', 1, 0, 1, 35, 0)"
                                 << "RC";
    }
    void numbersAlreadyUsedAreSkipped()
    {
        QFETCH(QString, code);
        QFETCH(QString, insert);
        QFETCH(QString, stem);
        const int last = lastNo(code, m_year);
        // Numbers as the series writes them, e.g. stem PR, year 26 and n 5 give "PR26-0000005".
        const auto number = [&](int n) { return stem + yy() + "-" + QString::number(n).rightJustified(7, '0'); };
        // Taking last+1, last+2 and last+4 leaves a gap at last+3. The first draw must pass over
        // two taken numbers to reach it; the second must skip last+4 and give last+5, which LastNo
        // then records.
        for (int taken : {last + 1, last + 2, last + 4}) {
            Params p;
            p.set("No", number(taken));
            m_db->execute(insert, p);
        }
        QCOMPARE(draw(*m_db, code, m_year), number(last + 3));
        QCOMPARE(draw(*m_db, code, m_year), number(last + 5));
        QCOMPARE(lastNo(code, m_year), last + 5);
    }

    void concurrentDrawsNeverCollide()
    {
        // Two threads of forty draws each: 80 numbers in all.
        constexpr int perThread = 40;
        const ConnectionSettings s = settings();
        const int year = m_year;
        // Each worker writes only its own slot of these arrays, and the main thread reads them
        // only after both waits return.
        QStringList numbers[2];
        QString failures[2];
        auto worker = [&](int index) {
            try {
                Connection c("T" + QString::number(index) + "-" + QUuid::createUuid().toString(), s);
                for (int i = 0; i < perThread; ++i) {
                    c.startTransaction();
                    const QString n = draw(c, "FRRC", year);
                    Params doc;
                    doc.set("No", n);
                    // The insert keeps the transaction open past the draw, as saving a document
                    // would, before the commit releases the counter.
                    c.execute("insert into UserLog (UserId, MenuId, FunctionListId, DocumentId, Remark, LogDate) "
                              "values (1, 105, 1, 0, :No, '2026-01-01 00:00:00')",
                              doc);
                    c.commit();
                    numbers[index].append(n);
                }
            } catch (const DbError &e) {
                failures[index] = e.message();
            }
        };
        std::unique_ptr<QThread> a(QThread::create(worker, 0));
        std::unique_ptr<QThread> b(QThread::create(worker, 1));
        a->start();
        b->start();
        // Each thread gets up to 120 seconds; a timeout fails the test instead of hanging it.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
        QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
        const QStringList all = numbers[0] + numbers[1];
        QCOMPARE(all.size(), 2 * perThread);
        // The set keeps 80 entries only if no number came twice. With FRRC starting at 0, LastNo
        // at 80 shows that every step of the counter was used exactly once.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 2 * perThread);
        QCOMPARE(lastNo("FRRC", m_year), 2 * perThread);
    }
};

QTEST_GUILESS_MAIN(TestNumbering)
#include "test_numbering.moc"
