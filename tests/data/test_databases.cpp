/*
 * Runs QtTest checks against the demo databases built in a temporary folder. initTestCase builds a
 * configuration database and the company database DEMO with sample rows, and opens one connection
 * to each that every test shares. Tests read tables and call stored procedures through
 * Connection::run, scalar, execute and callProcedure. Params carries named inputs in and reads
 * output values back out of the same object. Two tests build their own databases in separate
 * temporary folders to check re-creation, refused names and file permissions.
 */
#include "Connection.h"
#include "DbError.h"
#include "DemoDatabases.h"
#include "TestDatabases.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace data;

// The demo databases as the program opens them, and the procedures of the
// configuration database and of report preparation.
class TestDatabases : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Connection to the configuration database, opened in initTestCase and shared by every test;
    // m_company below is the DEMO company database.
    std::unique_ptr<Connection> m_config;
    std::unique_ptr<Connection> m_company;

    // A fresh UUID without braces, so each connection the tests open gets a name distinct from all
    // others; the letter prefixes only tell them apart when read.
    static QString alias() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

private slots:
    void initTestCase()
    {
        // The last argument fills the sample rows: createReplacesAndRefuses shows false leaving
        // Tax empty and true giving it three rows.
        testsupport::createDatabases(m_dir.path(), "DEMO", true);
        m_config = std::make_unique<Connection>("C-" + alias(), testsupport::configSettings(m_dir.path()));
        m_company = std::make_unique<Connection>("D-" + alias(), testsupport::companySettings(m_dir.path(), "DEMO"));
    }
    void cleanupTestCase()
    {
        // Closed in the reverse order of opening, company connection first.
        m_company.reset();
        m_config.reset();
    }

    void demoCompanyAndSettings()
    {
        // The session's company query resolves the company database.
        Params p;
        p.set("GetName", "demo");
        // Looks the company up through DatabaseList by database name and joins its Company and
        // CompanyConfig rows, as the session does at login.
        QSqlQuery q = m_config->run("SELECT P.Id, P.NameThai, P.TaxNo, P.Address1, C.DefaultWh FROM CompanyConfig C "
                                    "Inner Join DatabaseList O On (O.Company = C.Company) Inner Join Company P On "
                                    "(P.Id = O.Company) Where (O.DatabaseName = :GetName)",
                                    p);
        QVERIFY(q.next());
        QVERIFY(!q.value(1).toString().isEmpty());
        // The demo tax number is exactly 13 characters long.
        QCOMPARE(q.value(2).toString().size(), 13);
        QSqlQuery c = m_company->run("SELECT RunYear, AutoGenGL FROM Config");
        QVERIFY(c.next());
        // RunYear equals the current year, so the sample data is built for the year in which the
        // databases are created.
        QCOMPARE(c.value(0).toInt(), QDate::currentDate().year());
        QCOMPARE(c.value(1).toString(), "Y");
        // NullTable holds exactly one row.
        QCOMPARE(m_company->scalar("select count(*) from NullTable").toInt(), 1);
        // Configuration tables are reachable from the company connection.
        QCOMPARE(m_company->scalar("select NameEng from QLM_CONFIG.Company where Id = 1").toString(),
                 "Demo Trading Co., Ltd.");
        // Exactly one account period has its twelfth month locked.
        QCOMPARE(m_company->scalar("select count(*) from AccountPeriod where Lock12 = 'Y'").toInt(), 1);
    }

    // Every document code has a number series this year and next, and
    // every print code at least one form.
    void numberSeriesAndForms_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("printed");
        // Codes whose forms are checked as well as their number series.
        for (const char *code : {"FRPRERCPT", "FRPREPAID", "FRRC", "FRPD", "FRMISCPAID", "HOLDINGTAX"})
            QTest::newRow(code) << QString(code) << true;
        // Codes checked only for their number series.
        for (const char *code : {"EXIV-T", "FRSO-P", "FRMISCPAID-EP", "FRMISCPAID12-EJ"})
            QTest::newRow(code) << QString(code) << false;
    }
    void numberSeriesAndForms()
    {
        QFETCH(QString, code);
        QFETCH(bool, printed);
        Params p;
        p.set("Code", code);
        p.set("Year", QDate::currentDate().year());
        // FRMISCPAID is checked only for its forms, not for a series count.
        if (code != "FRMISCPAID")
            QCOMPARE(m_company
                         ->scalar("select count(*) from DocumentNo where Code = :Code and DocYear in (:Year, "
                                  ":Year + 1)",
                                  p)
                         .toInt(),
                     2);
        if (printed)
            QVERIFY(m_company->scalar("select count(*) from SystemForm where FormCode = :Code", p).toInt() > 0);
    }

    // The sub-type list of the miscellaneous payment, as its window asks for it.
    void subTypesOfThisYear()
    {
        Params p;
        p.set("DocCode", "FRMISCPAID");
        // Left() of the window's statement is written substr() here: LEFT is a
        // keyword of the embedded engine and cannot be called as a function.
        QSqlQuery q = m_company->run(
            "Select Id, Code, Description From Misc M Where (GroupCode = 'SubType') And(Code In (Select "
            "SubString(Code,Len(:DocCode)+ (Case When (Select AUTORunDocMonth From Config) = 'Y' Then 4 Else 2 "
            "End),Len(Code)) From DocumentNo Where substr(Code,1,Len(lTrim(Rtrim(:DocCode)))) = :DocCode And DocYear = "
            "Year(GetDate()) ) ) Order By Code",
            p);
        QStringList codes;
        while (q.next())
            codes << q.value(1).toString();
        // Each sub-type is the tail of a document code after FRMISCPAID; with AUTORunDocMonth not
        // 'Y' the cut starts at Len + 2, e.g. "FRMISCPAID-EP" gives start 10 + 2 = 12, after the
        // dash, so "EP". The list is ordered by Code.
        QCOMPARE(codes, (QStringList{"EI", "EJ", "EP", "MS", "SR"}));
    }

    // Every form code the launcher passes has its menu entry, on which the
    // three demo users hold all rights, access only and nothing.
    void launchMenus_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("formCode");
        QTest::newRow("101") << 101 << "FRPRERCPT";
        QTest::newRow("102") << 102 << "BEGIN_PRERCPT";
        QTest::newRow("103") << 103 << "FRPREPAID";
        QTest::newRow("104") << 104 << "BEGIN_PREPAID";
        QTest::newRow("105") << 105 << "FRRC";
        QTest::newRow("106") << 106 << "FRPD";
        QTest::newRow("107") << 107 << "FRMISCPAID";
        QTest::newRow("108") << 108 << "FRWHTAX";
    }
    void launchMenus()
    {
        QFETCH(int, menu);
        QFETCH(QString, formCode);
        Params p;
        p.set("Menu", menu);
        QCOMPARE(m_config->scalar("select MenuOption from Menu where Id = :Menu", p).toString(), formCode);
        // || joins the four Y/N flags into one string per user; ordering by UserName lines the
        // rows up with users 1, 2 and 3.
        QSqlQuery r = m_config->run("select UserName, Access_R || Add_R || Modify_R || Delete_R from UserMenuRight "
                                    "where Menu = :Menu and UserName in (1, 2, 3) order by UserName",
                                    p);
        QStringList rights;
        while (r.next())
            rights << r.value(1).toString();
        QCOMPARE(rights, (QStringList{"YYYY", "YNNN", "NNNN"}));
    }

    // Rows cover full, read-only and no rights, a user with English captions, an unknown user
    // (rights all N, empty user code, caption still given) and an unknown menu (empty caption).
    void menuCaption_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<QString>("caption");
        QTest::newRow("admin") << 1 << 101 << "YYYY"
                               << "ADMIN"
                               << "รับเงินมัดจำ ต่างประเทศ";
        QTest::newRow("viewer") << 2 << 106 << "YNNN"
                                << "VIEWER"
                                << "จ่ายชำระเงิน ต่างประเทศ";
        QTest::newRow("no access") << 3 << 107 << "NNNN"
                                   << "NOACCESS"
                                   << "จ่ายเงินเบ็ดเตล็ด นำเข้า-ส่งออก";
        QTest::newRow("english user") << 4 << 105 << "YYYN"
                                      << "ENGLISH"
                                      << "Foreign Receipt";
        QTest::newRow("unknown user") << 99 << 101 << "NNNN"
                                      << ""
                                      << "รับเงินมัดจำ ต่างประเทศ";
        QTest::newRow("unknown menu") << 1 << 999 << "NNNN"
                                      << "ADMIN"
                                      << "";
    }
    void menuCaption()
    {
        QFETCH(int, user);
        QFETCH(int, menu);
        QFETCH(QString, rights);
        QFETCH(QString, userCode);
        QFETCH(QString, caption);
        // The session calls it on the configuration connection; the same
        // procedure works from the company connection.
        for (Connection *c : {m_config.get(), m_company.get()}) {
            Params p;
            // Names with @ are the procedure's parameters; after the call its outputs are read
            // from this same Params object.
            p.set("@MENUID", menu);
            p.set("@USERID", user);
            c->callProcedure("MENUCAPTION", p);
            QCOMPARE(p.value("@ACCESS_R").toString() + p.value("@ADD_R").toString() + p.value("@MODIFY_R").toString() +
                         p.value("@DELETE_R").toString(),
                     rights);
            QCOMPARE(p.value("@USERCODE").toString(), userCode);
            QCOMPARE(p.value("@CAPTION").toString(), caption);
            // @SALESID was never set here, so its presence shows the call returns the procedure's
            // output parameters too.
            QVERIFY(p.contains("@SALESID"));
        }
    }

    void logsAndClock()
    {
        Params e;
        e.set("@CompName", "PC-01");
        e.set("@LogName", "CLERK");
        e.set("@UserId", 1);
        e.set("@MenuId", 101);
        // Quotes and a semicolon in the message must be stored as written.
        e.set("@ErrorMsg", "Cannot insert duplicate key row; it's 'quoted'");
        m_config->callProcedure("AddErrorLog", e);
        // The joins turn the stored user and menu ids back into the user code and menu
        // description.
        QSqlQuery l = m_config->run("select u.code, m.description, errormsg, errordate from errorlog e inner join "
                                    "menu m on m.id = e.menu inner join username u on u.id = e.username");
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toString(), "ADMIN");
        QCOMPARE(l.value(2).toString(), "Cannot insert duplicate key row; it's 'quoted'");

        Params u;
        u.set("@UserId", 2);
        u.set("@MenuId", 105);
        u.set("@FunctionListId", 10);
        u.set("@DocumentId", 0);
        u.set("@Remark", "RC26-0000001");
        m_company->callProcedure("UserAddLog", u);
        // One UserLog row is expected; || joins its function id and remark into one string.
        QCOMPARE(m_company->scalar("select FunctionListId || '/' || Remark from UserLog").toString(),
                 "10/RC26-0000001");

        Params t;
        // An output with no input value; the procedure fills it.
        t.declareOut("@ServerTime");
        m_company->callProcedure("ServerTime", t);
        const QDateTime server = t.value("@ServerTime").toDateTime();
        // The server's time must be within five seconds of this computer's clock.
        QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 5);
    }

    // The sample preparation procedure named by the receipt form of
    // SystemForm fills its work table, replacing earlier rows.
    void settlementPrintPreparation()
    {
        // The preparation procedure is looked up by form code in SystemForm, as the receipt form
        // would run it.
        const QString sp = m_company->scalar("select SpName from SystemForm where FormCode = 'FRRC'").toString();
        // Header rate 35; the details below are 1000 on an invoice and -300 on a prepayment, so
        // their baht amounts are 1000 × 35 = 35000 and -300 × 35 = -10500.
        m_company->execute("insert into FrRCHD (Id, RcNo, RcDate, FrCustomer, RcAmount, Currency, RcExchange) values "
                           "(50, 'RC-P1', '2026-06-01 00:00:00', 1, 700, 1, 35)");
        m_company->execute("insert into FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, RcDocAmount) values "
                           "(1, 50, 'I', 1, 1000), (2, 50, 'P', 1, -300)");
        // Run twice: the second run must replace the first run's rows, which the final check shows
        // by finding only two.
        for (int run = 0; run < 2; ++run) {
            Params p;
            // The number is padded with blanks; the output must come back trimmed.
            p.set("@No", " RC-P1 ");
            p.set("@DocYear", 2026);
            p.set("@DocCode", "FRRC");
            p.declareOut("@NewDocNo");
            m_company->callProcedure(sp, p);
            QCOMPARE(p.value("@NewDocNo").toString(), "RC-P1");
        }
        QSqlQuery q = m_company->run("select RecNo, SettledType, SettledAmount, BahtAmount from RptSettlement "
                                     "where DocNo = 'RC-P1' order by RecNo");
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join(' ');
        QCOMPARE(rows, (QStringList{"1 I 1000 35000", "2 P -300 -10500"}));
    }

    // Creating again replaces the files; a bad company name is refused.
    void createReplacesAndRefuses()
    {
        QTemporaryDir dir;
        // Built without sample rows, so Tax starts empty.
        testsupport::createDatabases(dir.path(), "ACME", false);
        const ConnectionSettings s = testsupport::companySettings(dir.path(), "ACME");
        {
            // Scoped so this connection is closed before the databases are built again.
            Connection c("R-" + alias(), s);
            QCOMPARE(c.scalar("select count(*) from Tax").toInt(), 0);
            QCOMPARE(c.scalar("select count(*) from NullTable").toInt(), 1);
            c.execute("insert into Tax (Code, Rate) values ('OLD', 9)");
        }
        // Rebuilt with sample rows: the row inserted above is gone and Tax has its three sample
        // rows.
        testsupport::createDatabases(dir.path(), "ACME", true);
        Connection c("R-" + alias(), s);
        QCOMPARE(c.scalar("select count(*) from Tax where Code = 'OLD'").toInt(), 0);
        QCOMPARE(c.scalar("select count(*) from Tax").toInt(), 3);
        // QLM_CONFIG, the configuration database's own name (used as a qualifier in
        // demoCompanyAndSettings), is refused as a company name, and so is a name holding a path.
        QVERIFY_THROWS_EXCEPTION(DbError, testsupport::createDatabases(dir.path(), "QLM_CONFIG", true));
        QVERIFY_THROWS_EXCEPTION(DbError, testsupport::createDatabases(dir.path(), "../x", true));
    }

    // The embedded engine's folder, made by the program, and its database
    // files (with the engine's journal files) are for their owner only: the
    // books are not for every user of the computer.
    void embeddedFilesAreTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("books/ACME");
        // Called directly on a nested folder that does not exist yet, so this call must create it.
        data::createDatabases(folder, "ACME", false);
        {
            Connection c("P-" + alias(), embeddedCompanySettings(folder, "ACME"));
            // The committed write makes the engine create its journal files beside the database,
            // which the permission check below must also cover.
            c.startTransaction();
            c.execute("insert into Tax (Code, Rate) values ('P', 1)");
            c.commit();
            // Read, write and execute for the owner and the current user only; no group or other
            // bits.
            const QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
            QCOMPARE(QFileInfo(folder).permissions(), ownerOnlyFolder);
            const QFile::Permissions ownerOnlyFile =
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
            for (const QString &file : QDir(folder).entryList(QDir::Files))
                QVERIFY2(QFileInfo(QDir(folder).filePath(file)).permissions() == ownerOnlyFile, qPrintable(file));
            // Proves the loop above saw a journal file and not just the database itself.
            QVERIFY(QDir(folder).entryList(QDir::Files).contains("ACME.db-wal"));
        }
        // A folder that is already there keeps its mode (shared on purpose).
        const QString shared = dir.filePath("shared");
        // Made here with the default mode before any database is built in it.
        QVERIFY(QDir().mkdir(shared));
        const QFile::Permissions before = QFileInfo(shared).permissions();
        data::createDatabases(shared, "ACME", false);
        QCOMPARE(QFileInfo(shared).permissions(), before);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDatabases)
#include "test_databases.moc"
