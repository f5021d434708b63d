#include "Connection.h"
#include "DemoDatabases.h"
#include "TestDatabases.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The launch contract, through the real program: every way in and out of
// start-up, observed on standard error (FRTRADE_PROMPTS=stderr).
class TestLaunch : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;

    struct Run {
        int exitCode = -1;
        QStringList lines; // "message: ...", "window: ...", "confirm: ...", "error: ..."
    };

    Run launch(const QStringList &args, const QString &folder = {}, const QString &confirm = "yes")
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("FRTRADE_PROMPTS", "stderr");
        env.insert("FRTRADE_CLOSE_AFTER_SHOW", "1");
        env.insert("FRTRADE_CONFIRM", confirm);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.isEmpty() ? m_work.path() : folder);
        p.start(QStringLiteral(FRTRADE_BINARY_DIR "/src/frtrade"), args);
        Run r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        for (const QString &line : QString::fromUtf8(p.readAllStandardError()).split('\n'))
            if (line.startsWith("frtrade: "))
                r.lines.append(line.mid(9));
        return r;
    }

    static QStringList args(const QString &menu, const QString &user, const QString &db, const QString &formCode,
                            const QString &date, const QString &unused = "-")
    {
        return {menu, user, db, unused, formCode, date};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(FRTRADE_BINARY_DIR "/src/frtrade"));
        data::createDatabases(m_work.filePath("data"), "DEMO", true);
        data::Connection::closeAll();
    }

    void documentWindowOpens_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("title");
        QTest::newRow("BEGIN_PRERCPT") << args("102", "1", "DEMO", "BEGIN_PRERCPT", "31/12/2004") << "BR"
                                       << "รับเงินมัดจำยกมา ต่างประเทศ";
        QTest::newRow("FRPRERCPT") << args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004") << "R"
                                   << "รับเงินมัดจำ ต่างประเทศ";
        QTest::newRow("FRRC") << args("105", "1", "DEMO", "FRRC", "01/01/2026") << "R"
                              << "รับชำระเงิน ต่างประเทศ";
        QTest::newRow("BEGIN_PREPAID") << args("104", "1", "DEMO", "BEGIN_PREPAID", "1/1/2026") << "BP"
                                       << "จ่ายเงินมัดจำยกมา ต่างประเทศ";
        QTest::newRow("FRPREPAID") << args("103", "1", "DEMO", "FRPREPAID", "31/12/2004") << "P"
                                   << "จ่ายเงินมัดจำ ต่างประเทศ";
        QTest::newRow("FRPD") << args("106", "1", "DEMO", "FRPD", "31/12/2004") << "P"
                              << "จ่ายชำระเงิน ต่างประเทศ";
        QTest::newRow("FRMISCPAID") << args("107", "1", "DEMO", "FRMISCPAID", "31/12/2004") << "B"
                                    << "จ่ายเงินเบ็ดเตล็ด นำเข้า-ส่งออก [1.0]";
        QTest::newRow("FRWHTAX") << args("108", "1", "DEMO", "FRWHTAX", "31/12/2004") << ""
                                 << "หนังสือรับรองการหักภาษี ณ ที่จ่าย";
        QTest::newRow("unused argument empty") << args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004", "") << "R"
                                               << "รับเงินมัดจำ ต่างประเทศ";
        QTest::newRow("English user") << args("101", "4", "DEMO", "FRPRERCPT", "31/12/2004") << "R"
                                      << "Foreign Pre-Receipt";
    }
    void documentWindowOpens()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, docKind);
        QFETCH(QString, title);
        const Run r = launch(arguments);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines.size(), 2);
        QVERIFY2(r.lines[0].startsWith("window: "), qPrintable(r.lines.join('|')));
        QVERIFY(r.lines[0].contains(" DocKind=" + docKind + " "));
        QVERIFY(r.lines[0].endsWith(" title=" + title));
        QVERIFY(r.lines[1].startsWith("confirm: ")); // the window closed through the exit question
    }

    void exitQuestionAnsweredNoKeepsRunning()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("FRTRADE_PROMPTS", "stderr");
        env.insert("FRTRADE_CLOSE_AFTER_SHOW", "1");
        env.insert("FRTRADE_CONFIRM", "no");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_work.path());
        p.start(QStringLiteral(FRTRADE_BINARY_DIR "/src/frtrade"), args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004"));
        QVERIFY(p.waitForStarted());
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("confirm: ออกจากโปรแกรม ?"), 30000);
        QVERIFY(!p.waitForFinished(1000)); // still running
        p.kill();
        p.waitForFinished();
    }

    void startUpRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // What went wrong, the value, and what to do, in Thai.
        const QString fromMenu = " กรุณาเริ่มโปรแกรมจากเมนู frtrade-menu";
        QTest::newRow("month first date")
            << args("101", "1", "DEMO", "FRPRERCPT", "12/31/2004") << 1
            << "วันที่ทำงาน '12/31/2004' ไม่ถูกต้อง ต้องเป็น วัน/เดือน/ปี ค.ศ. เช่น 31/12/2004" + fromMenu;
        QTest::newRow("menu id not an integer")
            << args("1o1", "1", "DEMO", "FRPRERCPT", "31/12/2004") << 1 << "รหัสเมนู '1o1' ไม่ใช่ตัวเลข" + fromMenu;
        QTest::newRow("user id not an integer")
            << args("101", "1.0", "DEMO", "FRPRERCPT", "31/12/2004") << 1 << "รหัสผู้ใช้ '1.0' ไม่ใช่ตัวเลข" + fromMenu;
        QTest::newRow("too few arguments")
            << QStringList{"101", "1", "DEMO"} << 1
            << "โปรแกรมนี้ต้องเริ่มด้วยข้อมูล 6 รายการ (รหัสเมนู รหัสผู้ใช้ ฐานข้อมูลบริษัท - รหัสแบบฟอร์ม วันที่ทำงาน) "
               "แต่ได้รับ 3 รายการ" +
                   fromMenu;
        QTest::newRow("unknown database")
            << args("101", "1", "NODB", "FRPRERCPT", "31/12/2004") << 0
            << "ไม่พบฐานข้อมูลบริษัท NODB ในรายชื่อฐานข้อมูลของระบบ กรุณาเลือกบริษัทจากเมนู frtrade-menu "
               "หรือสร้างบริษัทใหม่ด้วยคำสั่ง frnewcompany";
        QTest::newRow("no access") << args("101", "3", "DEMO", "FRPRERCPT", "31/12/2004") << 0 << "ไม่มีสิทธิใช้งาน";
        QTest::newRow("no access and wrong code")
            << args("101", "3", "DEMO", "NOSUCH", "31/12/2004") << 0 << "ไม่มีสิทธิใช้งาน";
        QTest::newRow("unknown user") << args("101", "99", "DEMO", "FRPRERCPT", "31/12/2004") << 0 << "ไม่มีสิทธิใช้งาน";
        QTest::newRow("lower-case code") << args("105", "1", "DEMO", "frrc", "31/12/2004") << 0 << "ส่งข้อมูลผิดพลาด";
        QTest::newRow("unknown code") << args("105", "1", "DEMO", "FRXX", "31/12/2004") << 0 << "ส่งข้อมูลผิดพลาด";
    }
    void startUpRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run r = launch(arguments);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.lines, QStringList{"message: " + message});
    }

    void noArgumentsEndsSilently()
    {
        QTemporaryDir empty; // no databases: a connection attempt would fail loudly
        const Run r = launch({}, empty.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.lines.isEmpty());
    }

    void unreachableConfigurationDatabase()
    {
        QTemporaryDir empty;
        const Run r = launch(args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004"), empty.path());
        QVERIFY(r.exitCode != 0);
        QCOMPARE(r.lines.size(), 1);
        // Thai, naming the file and what to do; no English in brackets.
        QVERIFY2(r.lines[0].startsWith("message: ไม่พบแฟ้มฐานข้อมูล ") && r.lines[0].contains("QLM_CONFIG.db") &&
                     r.lines[0].contains("frtrade-menu") && !r.lines[0].contains("not found"),
                 qPrintable(r.lines.join('|')));
    }

    // A server name of an engine this build has no driver for says how to
    // write Server.Dat instead.
    void engineNotInThisBuildIsExplained()
    {
        QTemporaryDir folder;
        QFile serverDat(folder.filePath("Server.Dat"));
        QVERIFY(serverDat.open(QIODevice::WriteOnly));
        serverDat.write("ACCOUNTS-SRV\r\n");
        serverDat.close();
        const Run r = launch(args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004"), folder.path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 1);
        QVERIFY2(r.lines[0].startsWith("message: โปรแกรมนี้ไม่มีส่วนเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลชนิดนี้") &&
                     r.lines[0].contains("Server.Dat") && r.lines[0].contains("sqlite:"),
                 qPrintable(r.lines.join('|')));
    }

    void serverNameChoosesTheFolder()
    {
        QTemporaryDir other;
        QVERIFY(QDir().rename(m_work.filePath("data"), other.filePath("shared")));
        QFile serverDat(other.filePath("run/Server.Dat"));
        QDir().mkpath(other.filePath("run"));
        QVERIFY(serverDat.open(QIODevice::WriteOnly));
        serverDat.write("sqlite:../shared\r\n");
        serverDat.close();
        const Run r = launch(args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004"), other.filePath("run"));
        QVERIFY(QDir().rename(other.filePath("shared"), m_work.filePath("data")));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.lines.value(0).startsWith("window: "), qPrintable(r.lines.join('|')));
    }

    // A PostgreSQL server that cannot be reached is named in a Thai message
    // within the connect timeout, without the password of the server name.
    void unreachableServerIsNamedQuickly_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("named");
        QTest::newRow("nothing listens") << "postgres://qlm:sekret@127.0.0.1:1/qlm"
                                         << "127.0.0.1:1";
        QTest::newRow("no answer") << "postgres://qlm:sekret@10.255.255.1:5432/qlm?connect_timeout=2"
                                   << "10.255.255.1:5432";
    }
    void unreachableServerIsNamedQuickly()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, named);
        QTemporaryDir folder;
        QFile serverDat(folder.filePath("Server.Dat"));
        QVERIFY(serverDat.open(QIODevice::WriteOnly));
        serverDat.write(serverName.toUtf8() + "\r\n");
        serverDat.close();
        QElapsedTimer t;
        t.start();
        const Run r = launch(args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004"), folder.path());
        QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 1);
        QVERIFY2(r.lines[0].startsWith("message: ติดต่อเครื่องแม่ข่ายฐานข้อมูล " + named), qPrintable(r.lines[0]));
        QVERIFY(!r.lines[0].contains("sekret"));
    }

    // On the PostgreSQL pass of the tests: the program opens its window on
    // databases of the server that Server.Dat names.
    void documentWindowOpensOnServer()
    {
        if (!testsupport::onServer())
            QSKIP("runs in the PostgreSQL pass of scripts/test.sh (FRTRADE_TEST_SERVER)");
        QTemporaryDir folder;
        testsupport::createDatabases(folder.filePath("data"), "DEMO", true);
        QFile serverDat(folder.filePath("Server.Dat"));
        QVERIFY(serverDat.open(QIODevice::WriteOnly));
        serverDat.write(testsupport::serverNameFor(folder.filePath("data")).toUtf8() + "\n");
        serverDat.close();
        const Run r = launch(args("103", "1", "DEMO", "FRPREPAID", "31/12/2004"), folder.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.lines.value(0).startsWith("window: class=deposits::TFrPrePDPT"), qPrintable(r.lines.join('|')));
    }

    // A company file that cannot serve ends start-up with one message that
    // names the file as it is spelled, logged, and no window: not a window
    // without a connection, not a splash left over the screen.
    void unusableCompanyFileEndsStartUp_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing"
                                 << "ไม่พบแฟ้มฐานข้อมูล";
        QTest::newRow("zero length") << "empty"
                                     << "ว่างเปล่า";
        QTest::newRow("not a database") << "text"
                                        << "เปิดฐานข้อมูล";
    }
    void unusableCompanyFileEndsStartUp()
    {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        QTemporaryDir folder;
        data::createDatabases(folder.filePath("data"), "DEMO", true);
        data::Connection::closeAll();
        const QString file = folder.filePath("data/DEMO.db");
        QVERIFY(QFile::remove(file));
        if (damage != "missing") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (damage == "text")
                f.write(QByteArray("no database here. ").repeated(300));
        }
        const Run r = launch(args("101", "1", "DEMO", "FRPRERCPT", "31/12/2004"), folder.path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.lines.size(), 1);
        QVERIFY2(r.lines[0].startsWith("message: เปิดฐานข้อมูลบริษัท DEMO ไม่ได้") && r.lines[0].contains(why) &&
                     r.lines[0].contains("DEMO.db"),
                 qPrintable(r.lines.join('|')));

        data::ConnectionSettings s;
        s.filePath = data::configDatabaseFile(folder.filePath("data"));
        data::Connection c("check", s);
        QCOMPARE(c.scalar("select count(*) from ErrorLog where ErrorMsg like '%DEMO.db%'").toInt(), 1);
    }

    // The launcher may spell the company database in any case; the file is
    // the one the configuration database names.
    void companyNameInAnotherCase()
    {
        const Run r = launch(args("101", "1", "demo", "FRPRERCPT", "31/12/2004"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.lines.value(0).startsWith("window: ") && r.lines.value(0).endsWith(" title=รับเงินมัดจำ ต่างประเทศ"),
                 qPrintable(r.lines.join('|')));
    }
};

QTEST_MAIN(TestLaunch)
#include "test_launch.moc"
