#include "Connection.h"
#include "DmConfig.h"
#include "PasswordHash.h"
#include "SignOnMenu.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::typeInto;

// The sign-on menu driven by keys as a user drives it: the password is
// checked against the configuration database, only the entries the user's
// rights open are listed, and choosing one starts the program with its six
// arguments, which opens that window.
class TestSignOnMenu : public QObject {
    Q_OBJECT

    static QString program() { return QStringLiteral(FRTRADE_BINARY_DIR "/src/frtrade"); }

    static std::unique_ptr<signon::SignOnMenu> openMenu()
    {
        auto menu = std::make_unique<signon::SignOnMenu>(program());
        menu->show();
        if (!QTest::qWaitForWindowActive(menu.get()))
            qWarning("menu not active");
        return menu;
    }

    static QString storedPassword(data::Connection &config, const QString &code)
    {
        data::Params p;
        p.set("Code", code);
        return config.scalar("SELECT Password FROM UserName WHERE Code = :Code", p).toString();
    }

    static QStringList listed(const signon::SignOnMenu &menu)
    {
        QStringList captions;
        for (int i = 0; i < menu.MenuList->count(); ++i)
            captions << menu.MenuList->item(i)->text();
        return captions;
    }

    // Types the user and the password (and the password again when the
    // window asks for it) with Enter after each.
    static void signOn(signon::SignOnMenu &menu, const QString &user, const QString &password,
                       const QString &again = {})
    {
        typeInto(menu.EdUser, user);
        QCOMPARE(QApplication::focusWidget(), menu.EdPassword);
        typeInto(menu.EdPassword, password);
        if (!again.isEmpty()) {
            QVERIFY(menu.EdPasswordAgain->isVisible());
            QCOMPARE(QApplication::focusWidget(), menu.EdPasswordAgain);
            typeInto(menu.EdPasswordAgain, again);
        }
    }

private slots:
    void firstPasswordThenWrongAndRightOne()
    {
        testsupport::TestEnvironment env({.userId = 1, .menuId = 101, .signOn = false, .openCompany = false});
        {
            auto menu = openMenu();
            QCOMPARE(menu->Pages->currentWidget(), menu->PageSignOn);
            QCOMPARE(menu->CbCompany->currentData().toString(), QString("DEMO"));
            QCOMPARE(QApplication::focusWidget(), menu->EdUser);

            // ADMIN has no password yet: the one typed twice becomes it.
            signOn(*menu, "admin", "Kh0ngMai!", "Kh0ngMai!");
            QCOMPARE(menu->Pages->currentWidget(), menu->PageMenu);
            QCOMPARE(menu->MenuList->count(), 8);
        }
        const QString stored = storedPassword(env.config(), "ADMIN");
        QVERIFY(!stored.contains("Kh0ngMai!"));
        QVERIFY(app::PasswordHash::isHash(stored));
        QVERIFY(app::PasswordHash::matches(stored, "Kh0ngMai!"));

        {
            auto menu = openMenu();
            env.prompter().clear();
            signOn(*menu, "ADMIN", "kh0ngmai!");
            QCOMPARE(env.prompter().texts(), QStringList{"รหัสผู้ใช้หรือรหัสผ่านไม่ถูกต้อง กรุณาพิมพ์ใหม่"});
            QCOMPARE(menu->Pages->currentWidget(), menu->PageSignOn);
            QVERIFY(menu->EdPassword->text().isEmpty());
            QCOMPARE(menu->user().id, 0);

            env.prompter().clear();
            typeInto(menu->EdPassword, "Kh0ngMai!");
            QVERIFY(env.prompter().texts().isEmpty());
            QCOMPARE(menu->Pages->currentWidget(), menu->PageMenu);
            QCOMPARE(menu->user().id, 1);
        }
        // Signing on again stored nothing new.
        QCOMPARE(storedPassword(env.config(), "ADMIN"), stored);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown user") << "NOBODY"
                                      << "x"
                                      << ""
                                      << "รหัสผู้ใช้หรือรหัสผ่านไม่ถูกต้อง กรุณาพิมพ์ใหม่";
        QTest::newRow("empty password of a user without one") << "VIEWER"
                                                              << ""
                                                              << ""
                                                              << "รหัสผู้ใช้หรือรหัสผ่านไม่ถูกต้อง กรุณาพิมพ์ใหม่";
        QTest::newRow("second typing differs") << "VIEWER"
                                               << "abc123"
                                               << "abc124"
                                               << "รหัสผ่านทั้งสองช่องไม่ตรงกัน กรุณาพิมพ์รหัสผ่านใหม่ทั้งสองช่อง";
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        testsupport::TestEnvironment env({.userId = 1, .menuId = 101, .signOn = false, .openCompany = false});
        auto menu = openMenu();
        signOn(*menu, user, password, again);
        QCOMPARE(env.prompter().texts(), QStringList{message});
        QCOMPARE(menu->Pages->currentWidget(), menu->PageSignOn);
        QCOMPARE(storedPassword(env.config(), "VIEWER"), QString());
    }

    // A password the suite kept in clear text still signs on, and is then
    // kept as a hash only.
    void clearTextPasswordIsReplacedByItsHash()
    {
        testsupport::TestEnvironment env({.userId = 1, .menuId = 101, .signOn = false, .openCompany = false});
        env.config().execute("UPDATE UserName SET Password = 'viewer7' WHERE Code = 'VIEWER'");
        auto menu = openMenu();
        signOn(*menu, "VIEWER", "viewer7");
        QCOMPARE(menu->Pages->currentWidget(), menu->PageMenu);
        const QString stored = storedPassword(env.config(), "VIEWER");
        QVERIFY(stored != "viewer7" && app::PasswordHash::matches(stored, "viewer7"));
    }

    // Only the entries the rights open are listed, in the user's language;
    // a user without any right sees none.
    void listsOnlyTheEntriesTheRightsOpen_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("deposits only") << "VIEWER"
                                       << QStringList{"รับเงินมัดจำ ต่างประเทศ", "รับเงินมัดจำยกมา ต่างประเทศ",
                                                      "จ่ายเงินมัดจำ ต่างประเทศ", "จ่ายเงินมัดจำยกมา ต่างประเทศ"};
        QTest::newRow("no right at all") << "NOACCESS" << QStringList();
        QTest::newRow("English captions") << "ENGLISH"
                                          << QStringList{"Foreign Pre-Receipt",
                                                         "Foreign Pre-Receipt Brought Forward",
                                                         "Foreign Pre-Payment",
                                                         "Foreign Pre-Payment Brought Forward",
                                                         "Foreign Receipt",
                                                         "Foreign Payment",
                                                         "Foreign Miscellaneous Payment",
                                                         "Withholding Tax Certificate"};
    }
    void listsOnlyTheEntriesTheRightsOpen()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, entries);
        testsupport::TestEnvironment env({.userId = 1, .menuId = 101, .signOn = false, .openCompany = false});
        // VIEWER keeps the deposit entries only.
        env.config().execute("UPDATE UserMenuRight SET Access_R = 'N' WHERE UserName = 2 AND Menu >= 105");
        auto menu = openMenu();
        signOn(*menu, user, "pass-" + user, "pass-" + user);
        QCOMPARE(menu->Pages->currentWidget(), menu->PageMenu);
        QCOMPARE(listed(*menu), entries);
    }

    // Choosing an entry by keys starts the program with the six launch
    // arguments in the menu's working folder, and that window opens.
    void choosingAnEntryOpensThatWindow()
    {
        testsupport::TestEnvironment env({.userId = 1, .menuId = 101, .signOn = false, .openCompany = false});
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("FRTRADE_PROMPTS", "stderr");
        qputenv("FRTRADE_CLOSE_AFTER_SHOW", "1");
        auto menu = openMenu();
        const QString log = env.filePath("child.log");
        menu->setChildErrorFile(log);
        signOn(*menu, "ADMIN", "Kh0ngMai!", "Kh0ngMai!");
        QCOMPARE(QApplication::focusWidget(), menu->MenuList);
        // The third entry, 103 FRPREPAID.
        QTest::keyClick(menu->MenuList, Qt::Key_Down);
        QTest::keyClick(menu->MenuList, Qt::Key_Down);
        QCOMPARE(menu->MenuList->currentItem()->text(), QString("จ่ายเงินมัดจำ ต่างประเทศ"));
        QTest::keyClick(menu->MenuList, Qt::Key_Return);

        QString output;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile f(log);
                output = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
                return output.contains("frtrade: confirm: "); // the window closed through its exit question
            }(),
            60000);
        qunsetenv("FRTRADE_PROMPTS");
        qunsetenv("FRTRADE_CLOSE_AFTER_SHOW");
        QVERIFY2(output.contains("frtrade: window: class=deposits::TFrPrePDPT name=") &&
                     output.contains(" DocKind=P title=จ่ายเงินมัดจำ ต่างประเทศ\n"),
                 qPrintable(output));
    }

    // A user's data folder without databases: the first page offers the demo
    // databases or a new company, each then signed on to as ADMIN.
    void firstRunCreatesDemoOrNewCompany_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("company");
        QTest::newRow("demo databases") << true << "DEMO";
        QTest::newRow("new company") << false << "ACME";
    }
    void firstRunCreatesDemoOrNewCompany()
    {
        if (testsupport::onServer())
            QSKIP("the first run makes embedded databases in the user's data folder");
        QFETCH(bool, demo);
        QFETCH(QString, company);
        testsupport::TestEnvironment env({.userId = 1, .menuId = 101, .signOn = false, .openCompany = false});
        QTemporaryDir home;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(home.path());
        app::TDMConfig::instance().reset();
        {
            auto menu = openMenu();
            QCOMPARE(menu->Pages->currentWidget(), menu->PageFirstRun);
            QCOMPARE(QApplication::focusWidget(), menu->BtDemo);
            if (demo) {
                QTest::keyClick(menu->BtDemo, Qt::Key_Space);
            } else {
                typeInto(menu->EdDatabase, "acme");
                typeInto(menu->EdCompanyName, "บริษัท แอคมี จำกัด");
            }
            QVERIFY2(env.prompter().texts().isEmpty(), qPrintable(env.prompter().texts().join('|')));
            QCOMPARE(menu->Pages->currentWidget(), menu->PageSignOn);
            QCOMPARE(menu->CbCompany->count(), 1);
            QCOMPARE(menu->CbCompany->currentData().toString(), company);
            signOn(*menu, "ADMIN", "first-pw", "first-pw");
            QCOMPARE(menu->Pages->currentWidget(), menu->PageMenu);
            QCOMPARE(menu->MenuList->count(), 8);
        }
        QVERIFY(QFile::exists(home.filePath("data/QLM_CONFIG.db")));
        QVERIFY(QFile::exists(home.filePath("data/" + company + ".db")));
        app::TDMConfig::instance().reset();
        QDir::setCurrent(previous);
    }
};

QTEST_MAIN(TestSignOnMenu)
#include "test_signon_menu.moc"
