/*
 * Checks the session object TDMConfig against the demo databases through TestEnvironment. Each
 * test builds its own environment. It is either signed on as a given user and menu or, through
 * notSignedOn, has nothing loaded yet, so the test can first change rows in the configuration
 * database and then call GetCompanyConfig or CheckRight itself. The environment's prompter records
 * the prompts shown along the way, and tests compare their text.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DmConfig.h"
#include "ServerLocation.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QtTest>

using namespace app;
using testsupport::TestEnvironment;

// The session on the embedded demo databases: company, rights, prompts,
// error log, the server-name file and the configuration schema script.
class TestSession : public QObject {
    Q_OBJECT

    static TestEnvironment::Options notSignedOn()
    {
        // Without sign-on the session loads no company or rights, so a test is free to change
        // tables before loading them.
        TestEnvironment::Options o;
        o.signOn = false;
        return o;
    }

private slots:
    void companyIsLoaded()
    {
        TestEnvironment env;
        const TDMConfig &s = env.session();
        QCOMPARE(s.DatabaseName, QString("DEMO"));
        QCOMPARE(s.CompanyId, 1);
        QCOMPARE(s.CompanyNameThai, QString("บริษัท เดโม่ เทรดดิ้ง จำกัด"));
        QCOMPARE(s.CompanyAddress1, QString("99/9 อาคารเดโม่ทาวเวอร์ ชั้น 12 ถนนสีลม แขวงสุริยวงศ์ เขตบางรัก"));
        QCOMPARE(s.CompanyAddress2, QString("กรุงเทพมหานคร 10500 เลขประจำตัวผู้เสียภาษี 0105551234567"));
        QVERIFY(s.QCompany()->isOpen());
        QCOMPARE(s.QCompany()->value("TAXNO").toString(), QString("0105551234567"));
        QVERIFY(s.QSoftware()->isOpen());
        QVERIFY(s.QCompanyConfig()->isOpen());
    }

    void unknownDatabaseEndsTheProgram()
    {
        TestEnvironment env(notSignedOn());
        // An unknown name must raise ExitProgram with code 0 after showing the message; if the
        // call returns normally, QFAIL is reached.
        try {
            env.session().GetCompanyConfig("NODB");
            QFAIL("no exit");
        } catch (const ExitProgram &e) {
            QCOMPARE(e.code, 0);
        }
        QCOMPARE(env.prompter().texts(),
                 QStringList{"ไม่พบฐานข้อมูลบริษัท NODB ในรายชื่อฐานข้อมูลของระบบ กรุณาเลือกบริษัทจากเมนู frtrade-menu "
                             "หรือสร้างบริษัทใหม่ด้วยคำสั่ง frnewcompany"});
    }

    // The name as the launcher typed it is what the session keeps: the
    // special company's searches (test_standalone) compare it exactly.
    void databaseNameKeptAsTyped()
    {
        TestEnvironment env(notSignedOn());
        // Adds a second name pointing at company 1, so two spellings of it can be looked up.
        env.config().execute("insert into DatabaseList (DatabaseName, Company) values ('JHW', 1)");
        env.session().GetCompanyConfig("JHW");
        QCOMPARE(env.session().DatabaseName, QString("JHW"));
        env.session().GetCompanyConfig("jhw"); // found (names compare as the server does), kept as typed
        QCOMPARE(env.session().DatabaseName, QString("jhw"));
    }

    void rights_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<QString>("flags"); // access add modify delete
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("prompts");
        const QStringList thai{"จัดเก็บข้อมูล ?", "ลบข้อมูล ?", "ออกจากโปรแกรม ?"};
        const QStringList english{"Save Data ?", "Delete Data ?", "Exit Program ?"};
        // Each row signs on to menu 101 as the given user. It gives the rights as Y or N in the
        // order access, add, modify, delete, then the expected menu caption and the save, delete
        // and exit prompts.
        QTest::newRow("admin") << 1 << "ADMIN"
                               << "YYYY"
                               << "รับเงินมัดจำ ต่างประเทศ" << thai;
        QTest::newRow("viewer") << 2 << "VIEWER"
                                << "YNNN"
                                << "รับเงินมัดจำ ต่างประเทศ" << thai;
        QTest::newRow("no access") << 3 << "NOACCESS"
                                   << "NNNN"
                                   << "รับเงินมัดจำ ต่างประเทศ" << thai;
        QTest::newRow("english") << 4 << "ENGLISH"
                                 << "YYYN"
                                 << "Foreign Pre-Receipt" << english;
        // User 99 is in none of the tables: no code, no rights and English prompts, while the
        // caption still comes from the menu.
        QTest::newRow("unknown user") << 99 << ""
                                      << "NNNN"
                                      << "รับเงินมัดจำ ต่างประเทศ" << english;
    }
    void rights()
    {
        QFETCH(int, user);
        QFETCH(QString, userCode);
        QFETCH(QString, flags);
        QFETCH(QString, caption);
        QFETCH(QStringList, prompts);
        TestEnvironment env(user, 101);
        const TDMConfig &s = env.session();
        QCOMPARE(s.UserId, user);
        QCOMPARE(s.MenuId, 101);
        QCOMPARE(s.UserCode, userCode);
        // The four flags are folded into one string so a row compares them in a single check; the
        // admin row, for example, gives YYYY.
        QCOMPARE(QString("%1%2%3%4")
                     .arg(s.CanAccess ? 'Y' : 'N')
                     .arg(s.CanAdd ? 'Y' : 'N')
                     .arg(s.CanModify ? 'Y' : 'N')
                     .arg(s.CanDelete ? 'Y' : 'N'),
                 flags);
        QCOMPARE(s.MenuCaption, caption);
        QCOMPARE(QStringList({s.SavePrompt, s.DeletePrompt, s.ExitPrompt}), prompts);
        // ThaiPrompts must be true exactly when the prompts are the Thai set, whose save prompt
        // starts with these letters.
        QCOMPARE(s.ThaiPrompts, prompts.first().startsWith("จัด"));
        if (user == 99) {
            QVERIFY(s.UserFullName.isEmpty());
        }
    }

    void fullNameAndCaptionTrim()
    {
        TestEnvironment env(notSignedOn());
        // Spaces around the stored description must be dropped from MenuCaption.
        env.config().execute("update Menu set Description = '  ทดสอบ  ' where Id = 101");
        env.session().GetCompanyConfig("DEMO");
        env.session().CheckRight(101, 2);
        QCOMPARE(env.session().MenuCaption, QString("ทดสอบ"));
        QCOMPARE(env.session().UserFullName, QString("ผู้ใช้งาน ดูข้อมูลอย่างเดียว"));
    }

    void lowerCaseYesIsNoAccess()
    {
        TestEnvironment env(notSignedOn());
        // Only an upper-case Y grants a right; Modify, left unchanged, stays granted for this
        // user.
        env.config().execute("update UserMenuRight set Access_R = 'y', Add_R = 'y' where UserName = 1 and Menu = 101");
        env.session().GetCompanyConfig("DEMO");
        env.session().CheckRight(101, 1);
        QVERIFY(!env.session().CanAccess);
        QVERIFY(!env.session().CanAdd);
        QVERIFY(env.session().CanModify);
    }

    void errorLogKeepsTheRawMessage()
    {
        TestEnvironment env(1, 105);
        // Quotes, a non-ASCII letter and a semicolon must reach the log unchanged.
        env.session().AddErrorLog("Cannot insert duplicate key 'ä' ' ; drop table Menu");
        data::DataSet log(env.config(), "select Menu, UserName, ErrorMsg, CompName, LogName, ErrorDate from ErrorLog");
        log.open();
        QCOMPARE(log.recordCount(), 1);
        QCOMPARE(log.value("Menu").toInt(), 105);
        QCOMPARE(log.value("UserName").toInt(), 1);
        QCOMPARE(log.value("ErrorMsg").toString(), QString("Cannot insert duplicate key 'ä' ' ; drop table Menu"));
        // The log also records the menu, the user, a computer name of at most twenty characters,
        // the upper-case logon name and a timestamp.
        QCOMPARE(log.value("CompName").toString(), ComputerName());
        QVERIFY(ComputerName().size() <= 20);
        QCOMPARE(log.value("LogName").toString(), LogonUserName());
        QCOMPARE(LogonUserName(), LogonUserName().toUpper());
        QVERIFY(!LogonUserName().isEmpty());
        QVERIFY(!log.value("ErrorDate").isNull());
    }

    void serverNameFile()
    {
        TestEnvironment env(notSignedOn());
        QFile::remove("Server.Dat"); // the one a server run of the tests writes
        TDMConfig &s = env.session();
        // With no file, GetServerName is empty and ServerName falls back to QLM.
        QVERIFY(s.GetServerName().isEmpty());
        QCOMPARE(s.ServerName(), QString("QLM"));

        QFile file("Server.Dat");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ACCSRV  \r\nsecond line\r\n");
        file.close();
        // Only the first line is read, with its trailing blanks kept, and a server name switches
        // the company's settings to the SqlServer engine.
        QCOMPARE(s.GetServerName(), QString("ACCSRV  "));
        QCOMPARE(s.settingsFor("DEMO").engine, data::ConnectionSettings::SqlServer);

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty first line counts as no name: the fallback returns, and DEMO's settings point
        // at DEMO.db in the data folder.
        file.write("\nACCSRV\n");
        file.close();
        QCOMPARE(s.ServerName(), QString("QLM"));
        QCOMPARE(s.settingsFor("DEMO").filePath, QDir(env.dataFolder()).filePath("DEMO.db"));
    }

    void embeddedFolderFromServerName()
    {
        if (testsupport::onServer())
            QSKIP("the embedded engine's folders; the server run keeps its databases on the server");
        TestEnvironment env(notSignedOn());
        // With the data folder renamed, the embedded lookup can no longer find DEMO and throws.
        QVERIFY(QDir().rename("data", "elsewhere"));
        QVERIFY_THROWS_EXCEPTION(std::exception, env.session().GetCompanyConfig("DEMO"));
        QFile file("Server.Dat");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A sqlite: prefix in the file names the folder the embedded engine uses instead.
        file.write("sqlite:elsewhere\n");
        file.close();
        env.session().GetCompanyConfig("DEMO");
        QCOMPARE(env.session().CompanyId, 1);
    }

    void schemaScriptAddsMenuVersion()
    {
        TestEnvironment env(notSignedOn());
        // Dropping the column and adding a row with no command set up what the script must repair
        // and what it must leave alone.
        env.config().execute("alter table Menu drop column Version");
        env.config().execute("insert into Menu (Id, Command, Description) values (900, null, 'no command')");
        env.session().reset();
        data::Connection &c = env.config(); // reconnects and runs the script
        QVERIFY(c.dialect().hasColumn(c, "Menu", "Version"));
        const int withCommand = c.scalar("select count(*) from Menu where Command is not null").toInt();
        QVERIFY(withCommand >= 7); // the demo menu entries
        // Every menu row with a command gets Version 3; the row without one keeps a null Version.
        QCOMPARE(c.scalar("select count(*) from Menu where Command is not null and Version = 3").toInt(), withCommand);
        QVERIFY(c.scalar("select Version from Menu where Id = 900").isNull());
        // Running it again changes nothing and does not fail.
        env.session().reset();
        QCOMPARE(env.config().scalar("select count(*) from Menu where Version = 3").toInt(), withCommand);
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
