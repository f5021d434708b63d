/*
 * Creates companies in a fresh temporary folder through createCompany and checks what it leaves
 * behind. The first call finds no configuration database, builds one with the menu and a single
 * administrator, and links the company through DatabaseList. A second call for another company
 * returns false but still registers it. Reusing a database name throws a DbError naming it. A
 * configuration file that cannot be opened is left byte for byte as it was, and no company file is
 * made.
 */
#include "Connection.h"
#include "DbError.h"
#include "NewCompany.h"
#include "TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Setting up a company where there was none: the configuration database
// starts with the program's menu entries and an administrator who can sign
// on; a second company joins it; a name already used is refused; and a
// configuration database that is there but cannot be opened is never
// replaced by an empty one.
class TestNewCompany : public QObject {
    Q_OBJECT

    static int count(data::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

private slots:
    void firstAndSecondCompany()
    {
        QTemporaryDir folder;
        QVERIFY(data::createCompany(testsupport::configSettings(folder.path()),
                                    testsupport::companySettings(folder.path(), "ACME"), "บริษัท แอคมี จำกัด", false));
        // This second company is given an empty name; the check below shows its Company row then
        // carries the database code BETA as its Thai name.
        QVERIFY(!data::createCompany(testsupport::configSettings(folder.path()),
                                     testsupport::companySettings(folder.path(), "BETA"), "", false));
        {
            data::Connection cfg("check", testsupport::configSettings(folder.path()));
            // The new configuration holds eight menu rows with command FRTRADE and eight
            // UserMenuRight rows with all four rights set.
            QCOMPARE(count(cfg, "select count(*) from Menu where Command = 'FRTRADE'"), 8);
            QCOMPARE(count(cfg, "select count(*) from UserName"), 1);
            QCOMPARE(cfg.scalar("select Code from UserName").toString(), QString("ADMIN"));
            // coalesce turns a null password into empty text, so either form passes as no
            // password.
            QCOMPARE(cfg.scalar("select coalesce(Password, '') from UserName").toString(), QString());
            QCOMPARE(count(cfg, "select count(*) from UserMenuRight where Access_R = 'Y' and Add_R = 'Y' "
                                "and Modify_R = 'Y' and Delete_R = 'Y'"),
                     8);
            QCOMPARE(cfg.scalar("select P.NameThai from DatabaseList O inner join Company P on P.Id = O.Company "
                                "where O.DatabaseName = 'ACME'")
                         .toString(),
                     QString("บริษัท แอคมี จำกัด"));
            QCOMPARE(cfg.scalar("select P.NameThai from DatabaseList O inner join Company P on P.Id = O.Company "
                                "where O.DatabaseName = 'BETA'")
                         .toString(),
                     QString("BETA"));
        }
        {
            // The company database opens with its set-up rows.
            data::Connection acme("acme", testsupport::companySettings(folder.path(), "ACME"));
            // DocumentNo rows are the numbering series the company needs before its first
            // document.
            QVERIFY(count(acme, "select count(*) from DocumentNo") > 0);

            // A repeated name must throw rather than return false, and the message must contain
            // the clashing name ACME.
            try {
                data::createCompany(testsupport::configSettings(folder.path()),
                                    testsupport::companySettings(folder.path(), "ACME"), "again", false);
                QFAIL("a name already used was accepted");
            } catch (const data::DbError &e) {
                QVERIFY2(e.message().contains("ACME"), qPrintable(e.message()));
            }
            data::Connection cfg("check", testsupport::configSettings(folder.path()));
            // Still two entries: the refused call added no DatabaseList row.
            QCOMPARE(count(cfg, "select count(*) from DatabaseList"), 2);
        }
        testsupport::dropDatabases(folder.path());
    }

    void existingConfigurationThatCannotBeOpenedIsKept()
    {
        // On a database server there is no configuration file to damage, so this case runs only
        // with the embedded engine.
        if (testsupport::onServer())
            QSKIP("a damaged file is a matter of the embedded engine");
        QTemporaryDir folder;
        const data::ConnectionSettings config = testsupport::configSettings(folder.path());
        QFile damaged(config.filePath);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // One hundred copies of the sentence give a file of several kilobytes that is no database;
        // the byte-for-byte check after the throw fails on any overwrite or truncation.
        const QByteArray content = QByteArray("the accounts of 2025, not readable just now. ").repeated(100);
        damaged.write(content);
        damaged.close();
        QVERIFY_THROWS_EXCEPTION(
            data::DbError, data::createCompany(config, testsupport::companySettings(folder.path(), "ACME"), "", false));
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), content);
        // The failed call must not leave a company file behind either.
        QVERIFY(!QFile::exists(testsupport::companySettings(folder.path(), "ACME").filePath));
    }
};

QTEST_GUILESS_MAIN(TestNewCompany)
#include "test_new_company.moc"
