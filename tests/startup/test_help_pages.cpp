#include "FrForm.h"
#include "HelpWindow.h"
#include "LaunchForms.h"
#include "SignOnMenu.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

// F1 opens the user guide's page of the window it is pressed in: every
// window of the launch table and the sign-on menu, told apart by the page's
// title.
class TestHelpPages : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> m_env;

    static framework::HelpWindow *helpWindowOf(QWidget *owner)
    {
        return owner->findChild<framework::HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase() { m_env = std::make_unique<testsupport::TestEnvironment>(1, 101); }
    void cleanupTestCase() { m_env.reset(); }

    void f1OpensTheWindowsPage_data()
    {
        QTest::addColumn<QString>("formCode");
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QString>("title");
        QTest::newRow("FRPRERCPT") << "FRPRERCPT" << 101 << "คู่มือ: รับเงินมัดจำ ต่างประเทศ";
        QTest::newRow("BEGIN_PRERCPT") << "BEGIN_PRERCPT" << 102 << "คู่มือ: รับเงินมัดจำยกมา ต่างประเทศ";
        QTest::newRow("FRPREPAID") << "FRPREPAID" << 103 << "คู่มือ: จ่ายเงินมัดจำ ต่างประเทศ";
        QTest::newRow("BEGIN_PREPAID") << "BEGIN_PREPAID" << 104 << "คู่มือ: จ่ายเงินมัดจำยกมา ต่างประเทศ";
        QTest::newRow("FRRC") << "FRRC" << 105 << "คู่มือ: รับชำระเงิน ต่างประเทศ";
        QTest::newRow("FRPD") << "FRPD" << 106 << "คู่มือ: จ่ายชำระเงิน ต่างประเทศ";
        QTest::newRow("FRMISCPAID") << "FRMISCPAID" << 107 << "คู่มือ: จ่ายเงินเบ็ดเตล็ด นำเข้า-ส่งออก";
        QTest::newRow("FRWHTAX") << "FRWHTAX" << 108 << "คู่มือ: หนังสือรับรองการหักภาษี ณ ที่จ่าย";
    }
    void f1OpensTheWindowsPage()
    {
        QFETCH(QString, formCode);
        QFETCH(int, menuId);
        QFETCH(QString, title);
        m_env->signOn(1, menuId);
        std::unique_ptr<framework::TFrForm> form(startup::createLaunchForm(formCode));
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(!helpWindowOf(form.get()));

        // Pressed where the user is: in the focused field.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : form.get(), Qt::Key_F1);
        framework::HelpWindow *help = helpWindowOf(form.get());
        QVERIFY2(help && help->isVisible(), qPrintable(formCode));
        QCOMPARE(help->windowTitle(), title);
        QCOMPARE(help->browser()->documentTitle(), title);
        // The page says what a save does and names the keys.
        QVERIFY(help->browser()->toPlainText().contains("F10"));

        // F1 again reuses the one help window.
        form->activateWindow();
        QTest::keyClick(form.get(), Qt::Key_F1);
        QCOMPARE(form->findChildren<framework::HelpWindow *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        m_env->prompter().answer(true);
        form->close();
    }

    void signOnMenuHasItsPage()
    {
        signon::SignOnMenu menu(QStringLiteral("frtrade"));
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &menu, Qt::Key_F1);
        framework::HelpWindow *help = helpWindowOf(&menu);
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("คู่มือ: เข้าสู่ระบบและเมนู"));
    }

    // A window without a page of its own gets the guide's contents.
    void unknownPageShowsTheContents()
    {
        QWidget owner;
        framework::HelpWindow *help = framework::HelpWindow::showPage("NoSuchWindow", &owner);
        QCOMPARE(help->windowTitle(), QStringLiteral("คู่มือการใช้งาน โปรแกรมต่างประเทศ"));
    }
};

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
