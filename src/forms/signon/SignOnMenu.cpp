/*
 * Runs a three-page sign-on window on a stacked widget: first run, sign-on and menu, moving
 * between them as the configuration database opens, a user signs on and a menu entry is chosen.
 * The constructor builds all three pages, then openConfiguration picks either the first-run page
 * or the sign-on page; creating the demo databases or a new company reruns that same step. Signing
 * on fills m_user, sometimes after a first-password confirmation, and showMenu loads m_entries for
 * that user. openEntry then starts m_program detached, with arguments built from the chosen entry,
 * the user id and the selected company.
 */
#include "SignOnMenu.h"

#include "ApplicationTitle.h"
#include "Connection.h"
#include "DbError.h"
#include "DemoDatabases.h"
#include "DmConfig.h"
#include "HandlerGuard.h"
#include "HelpWindow.h"
#include "MissingDatabase.h"
#include "NewCompany.h"
#include "Prompter.h"
#include "ServerLocation.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>

namespace signon {

namespace {

// Page name passed to HelpWindow::showPage when F1 is pressed.
const char *const HelpPage = "SignOnMenu";
// Database name handed to createDatabases by createDemoExecute.
const char *const DemoDatabase = "DEMO";

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Prefers a DbError's own message; any other exception's what() is decoded as UTF-8 so non-ASCII
// text survives.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const data::DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Qt::Window makes this a top-level window even when a parent is given; the title falls back to
// fixed text when the application title is empty.
SignOnMenu::SignOnMenu(const QString &program, QWidget *parent) : QWidget(parent, Qt::Window), m_program(program)
{
    setObjectName(QStringLiteral("SignOnMenu"));
    setWindowTitle(app::applicationTitle().isEmpty() ? QStringLiteral("โปรแกรมต่างประเทศ") : app::applicationTitle());
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    LbStatus = wrappedLabel(QString(), this);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    layout->addWidget(LbStatus);
    // The first-run page is added first, so it is the one shown until some setCurrentWidget call.
    // When openConfiguration fails for a reason other than a missing database, no page is chosen
    // and that page stays visible under the error in LbStatus.
    buildFirstRunPage();
    buildSignOnPage();
    buildMenuPage();
    resize(460, 360);

    auto *help = new QAction(QStringLiteral("คู่มือการใช้งาน"), this);
    help->setObjectName(QStringLiteral("AcHelp"));
    help->setShortcut(Qt::Key_F1);
    // A window-wide shortcut, so F1 works on every page, whichever widget has focus.
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this,
            [this] { framework::HelpWindow::showPage(QString::fromLatin1(HelpPage), this); });

    // Only a configuration that opens leads to the sign-on page; otherwise openConfiguration has
    // already shown the first-run page or an error.
    if (openConfiguration())
        showSignOn();
}

SignOnMenu::~SignOnMenu() = default;

void SignOnMenu::buildFirstRunPage()
{
    PageFirstRun = new QWidget(Pages);
    PageFirstRun->setObjectName(QStringLiteral("PageFirstRun"));
    auto *layout = new QVBoxLayout(PageFirstRun);
    layout->addWidget(wrappedLabel(QStringLiteral("ยังไม่มีฐานข้อมูลในโฟลเดอร์ %1\nเลือกสร้างฐานข้อมูลตัวอย่างเพื่อทดลองใช้ "
                                                  "หรือสร้างบริษัทใหม่เพื่อเริ่มใช้งานจริง ผู้ใช้เริ่มต้นคือ ADMIN "
                                                  "ซึ่งตั้งรหัสผ่านเมื่อเข้าสู่ระบบครั้งแรก")
                                       .arg(QDir::toNativeSeparators(QDir::currentPath())),
                                   PageFirstRun));
    BtDemo = new QPushButton(QStringLiteral("สร้างฐานข้อมูลตัวอย่าง (บริษัท DEMO)"), PageFirstRun);
    BtDemo->setObjectName(QStringLiteral("BtDemo"));
    layout->addWidget(BtDemo);
    auto *form = new QFormLayout;
    EdDatabase = new QLineEdit(PageFirstRun);
    EdDatabase->setObjectName(QStringLiteral("EdDatabase"));
    // Thirty characters is also the upper bound of the name pattern checked in
    // createCompanyExecute.
    EdDatabase->setMaxLength(30);
    EdCompanyName = new QLineEdit(PageFirstRun);
    EdCompanyName->setObjectName(QStringLiteral("EdCompanyName"));
    form->addRow(QStringLiteral("ชื่อฐานข้อมูลบริษัท (ภาษาอังกฤษ เช่น ACME)"), EdDatabase);
    form->addRow(QStringLiteral("ชื่อบริษัท"), EdCompanyName);
    layout->addLayout(form);
    BtNewCompany = new QPushButton(QStringLiteral("สร้างบริษัทใหม่"), PageFirstRun);
    BtNewCompany->setObjectName(QStringLiteral("BtNewCompany"));
    layout->addWidget(BtNewCompany);
    layout->addStretch();
    Pages->addWidget(PageFirstRun);

    // Handlers that create databases or sign on are wrapped by app::guarded; plain focus moves are
    // not.
    connect(BtDemo, &QPushButton::clicked, this, app::guarded([this] { createDemoExecute(); }));
    connect(BtNewCompany, &QPushButton::clicked, this, app::guarded([this] { createCompanyExecute(); }));
    // Enter in the database name moves on to the company name; Enter there creates the company,
    // the same as the button.
    connect(EdDatabase, &QLineEdit::returnPressed, EdCompanyName, [this] { EdCompanyName->setFocus(); });
    connect(EdCompanyName, &QLineEdit::returnPressed, this, app::guarded([this] { createCompanyExecute(); }));
}

void SignOnMenu::buildSignOnPage()
{
    PageSignOn = new QWidget(Pages);
    PageSignOn->setObjectName(QStringLiteral("PageSignOn"));
    auto *form = new QFormLayout(PageSignOn);
    CbCompany = new QComboBox(PageSignOn);
    CbCompany->setObjectName(QStringLiteral("CbCompany"));
    EdUser = new QLineEdit(PageSignOn);
    EdUser->setObjectName(QStringLiteral("EdUser"));
    EdPassword = new QLineEdit(PageSignOn);
    EdPassword->setObjectName(QStringLiteral("EdPassword"));
    EdPassword->setEchoMode(QLineEdit::Password);
    EdPasswordAgain = new QLineEdit(PageSignOn);
    EdPasswordAgain->setObjectName(QStringLiteral("EdPasswordAgain"));
    EdPasswordAgain->setEchoMode(QLineEdit::Password);
    LbPasswordAgain = new QLabel(QStringLiteral("ยืนยันรหัสผ่านใหม่"), PageSignOn);
    LbPasswordAgain->setObjectName(QStringLiteral("LbPasswordAgain"));
    form->addRow(QStringLiteral("บริษัท"), CbCompany);
    form->addRow(QStringLiteral("รหัสผู้ใช้"), EdUser);
    form->addRow(QStringLiteral("รหัสผ่าน"), EdPassword);
    form->addRow(LbPasswordAgain, EdPasswordAgain);
    auto *button = new QPushButton(QStringLiteral("เข้าสู่ระบบ"), PageSignOn);
    button->setObjectName(QStringLiteral("BtSignOn"));
    form->addRow(QString(), button);
    // The confirmation row stays hidden until check reports NeedsNewPassword.
    LbPasswordAgain->hide();
    EdPasswordAgain->hide();
    Pages->addWidget(PageSignOn);

    connect(EdUser, &QLineEdit::returnPressed, EdPassword, [this] { EdPassword->setFocus(); });
    connect(EdPassword, &QLineEdit::returnPressed, this, app::guarded([this] { signOnExecute(); }));
    connect(EdPasswordAgain, &QLineEdit::returnPressed, this, app::guarded([this] { passwordAgainExecute(); }));
    // One button serves both steps: while the confirmation field is visible it confirms the first
    // password instead of signing on again.
    connect(button, &QPushButton::clicked, this, app::guarded([this] {
                if (EdPasswordAgain->isVisible())
                    passwordAgainExecute();
                else
                    signOnExecute();
            }));
}

void SignOnMenu::buildMenuPage()
{
    PageMenu = new QWidget(Pages);
    PageMenu->setObjectName(QStringLiteral("PageMenu"));
    auto *layout = new QVBoxLayout(PageMenu);
    LbUser = wrappedLabel(QString(), PageMenu);
    LbUser->setObjectName(QStringLiteral("LbUser"));
    layout->addWidget(LbUser);
    MenuList = new QListWidget(PageMenu);
    MenuList->setObjectName(QStringLiteral("MenuList"));
    layout->addWidget(MenuList);
    Pages->addWidget(PageMenu);
    // Opening depends on the list rows lining up by index with m_entries, which showMenu keeps.
    connect(MenuList, &QListWidget::itemActivated, this, app::guarded([this] { openEntry(); }));
}

// Builds m_signOn from the configuration connection. If make_unique throws, m_signOn keeps its
// previous value, which is null on the first call, so the sign-on handlers stay inert.
bool SignOnMenu::openConfiguration()
{
    app::TDMConfig &session = app::TDMConfig::instance();
    try {
        m_signOn = std::make_unique<app::SignOn>(session.configConnection());
        return true;
    } catch (const data::MissingDatabase &e) {
        // No configuration database in the user's data folder yet: the first
        // run. (On a server the administrator sets the company up.)
        const data::ConnectionSettings config =
            session.settingsFor(QString::fromLatin1(app::ServerLocation::ConfigDatabaseName));
        // A non-empty file path means the configuration is a local file that does not exist yet,
        // so this is a first run; an empty path falls through to showing the error.
        if (!config.filePath.isEmpty()) {
            Pages->setCurrentWidget(PageFirstRun);
            BtDemo->setFocus();
            return false;
        }
        LbStatus->setText(messageOf(e));
        app::Prompter::instance().message(messageOf(e), app::Prompter::Error);
        return false;
    } catch (const std::exception &e) {
        LbStatus->setText(messageOf(e));
        app::Prompter::instance().message(messageOf(e), app::Prompter::Error);
        return false;
    }
}

// Refills the company list on every call. Each item stores the database name as item data, which
// showMenu and openEntry read back. Both password fields are cleared and the confirmation row is
// hidden, so an earlier first-password attempt does not carry over.
void SignOnMenu::showSignOn()
{
    CbCompany->clear();
    for (const app::SignOn::Company &c : m_signOn->companies())
        CbCompany->addItem(QStringLiteral("%1  %2").arg(c.databaseName, c.name), c.databaseName);
    // With no companies, the status names the command-line tool, and signing on stops at the index
    // check in signOnExecute.
    if (CbCompany->count() == 0)
        LbStatus->setText(QStringLiteral("ยังไม่มีบริษัทในฐานข้อมูลของระบบ กรุณาสร้างบริษัทด้วยคำสั่ง frnewcompany"));
    else
        LbStatus->clear();
    EdPassword->clear();
    EdPasswordAgain->clear();
    LbPasswordAgain->hide();
    EdPasswordAgain->hide();
    Pages->setCurrentWidget(PageSignOn);
    EdUser->setFocus();
}

// Returns quietly while no configuration is open. The chosen company is not passed to check; it
// only matters later, for the label and the launch arguments.
void SignOnMenu::signOnExecute()
{
    if (!m_signOn)
        return;
    if (CbCompany->currentIndex() < 0) {
        app::Prompter::instance().message(QStringLiteral("กรุณาเลือกบริษัท"), app::Prompter::Warning);
        return;
    }
    app::SignOn::User user;
    switch (m_signOn->check(EdUser->text(), EdPassword->text(), &user)) {
    case app::SignOn::SignedOn:
        m_user = user;
        showMenu();
        return;
    // The user has no password yet. The typed password becomes theirs only after
    // passwordAgainExecute finds the same text in the confirmation field.
    case app::SignOn::NeedsNewPassword:
        m_user = user;
        LbPasswordAgain->show();
        EdPasswordAgain->show();
        EdPasswordAgain->clear();
        LbStatus->setText(QStringLiteral("ผู้ใช้ %1 ยังไม่มีรหัสผ่าน รหัสผ่านที่พิมพ์จะเป็นรหัสผ่านของผู้ใช้นี้ "
                                         "กรุณาพิมพ์อีกครั้งในช่องยืนยันรหัสผ่านใหม่ แล้วกด Enter")
                              .arg(user.code));
        EdPasswordAgain->setFocus();
        return;
    // Refused leaves the switch and falls through to the shared refusal steps below.
    case app::SignOn::Refused:
        break;
    }
    // Resets m_user to its default, which user() documents as id 0, so a refused attempt leaves no
    // earlier user behind.
    m_user = {};
    EdPassword->clear();
    app::Prompter::instance().message(QStringLiteral("รหัสผู้ใช้หรือรหัสผ่านไม่ถูกต้อง กรุณาพิมพ์ใหม่"), app::Prompter::Warning);
    EdPassword->setFocus();
}

// On a mismatch both fields are cleared and focus returns to the first one, so both are retyped.
// On a match the password is stored for m_user.id and the menu opens without another check.
void SignOnMenu::passwordAgainExecute()
{
    if (EdPasswordAgain->text() != EdPassword->text()) {
        EdPassword->clear();
        EdPasswordAgain->clear();
        app::Prompter::instance().message(QStringLiteral("รหัสผ่านทั้งสองช่องไม่ตรงกัน กรุณาพิมพ์รหัสผ่านใหม่ทั้งสองช่อง"),
                                          app::Prompter::Warning);
        EdPassword->setFocus();
        return;
    }
    m_signOn->setFirstPassword(m_user.id, EdPassword->text());
    showMenu();
}

// m_entries depends on the rights of m_user. MenuList gets one row per entry in the same order, so
// a row index is an index into m_entries.
void SignOnMenu::showMenu()
{
    EdPassword->clear();
    EdPasswordAgain->clear();
    m_entries = m_signOn->menuEntries(m_user);
    MenuList->clear();
    for (const app::SignOn::MenuEntry &entry : m_entries)
        MenuList->addItem(entry.caption);
    const QString company = CbCompany->currentData().toString();
    LbUser->setText(QStringLiteral("ผู้ใช้ %1 %2  บริษัท %3").arg(m_user.code, m_user.fullName, company));
    LbStatus->setText(m_entries.isEmpty() ? QStringLiteral("ผู้ใช้นี้ไม่มีสิทธิ์ใช้งานรายการใดของโปรแกรมนี้ กรุณาติดต่อผู้ดูแลระบบ")
                                          : QStringLiteral("เลือกรายการแล้วกด Enter เพื่อเปิดหน้าจอ"));
    Pages->setCurrentWidget(PageMenu);
    // Selects the first entry so Enter opens it at once. With no entries there is no row, and
    // openEntry's range check returns.
    MenuList->setCurrentRow(0);
    MenuList->setFocus();
}

void SignOnMenu::openEntry()
{
    const int row = MenuList->currentRow();
    // Covers the case of no selection, and a list that does not match m_entries.
    if (row < 0 || row >= m_entries.size())
        return;
    const app::SignOn::MenuEntry &entry = m_entries[row];
    // The six launch arguments, as the suite's launcher passes them.
    const QStringList arguments{QString::number(entry.menuId),
                                QString::number(m_user.id),
                                CbCompany->currentData().toString(),
                                QStringLiteral("-"),
                                entry.formCode,
                                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))};
    // startDetached lets the child outlive this window; the local QProcess only carries the
    // settings. The child runs in this window's current folder, and its standard error is appended
    // to m_childErrorFile when one is set.
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::currentPath());
    if (!m_childErrorFile.isEmpty())
        process.setStandardErrorFile(m_childErrorFile, QIODevice::Append);
    // No handle to the started program is kept; only the outcome of the start is reported.
    if (!process.startDetached())
        app::Prompter::instance().message(
            QStringLiteral("เปิดโปรแกรม %1 ไม่ได้ กรุณาติดตั้งโปรแกรมใหม่ หรือติดต่อผู้ดูแลระบบ").arg(m_program),
            app::Prompter::Error);
    else
        LbStatus->setText(QStringLiteral("เปิด %1 แล้ว").arg(entry.caption));
}

// The demo databases go into the folder that holds the configuration database file. Afterwards the
// whole configuration step is retried, and it reaches the sign-on page only if the configuration
// now opens.
void SignOnMenu::createDemoExecute()
{
    const data::ConnectionSettings config =
        app::TDMConfig::instance().settingsFor(QString::fromLatin1(app::ServerLocation::ConfigDatabaseName));
    const QString folder = QFileInfo(config.filePath).absolutePath();
    try {
        data::createDatabases(folder, QString::fromLatin1(DemoDatabase), true);
    } catch (const std::exception &e) {
        app::Prompter::instance().message(QStringLiteral("สร้างฐานข้อมูลตัวอย่างไม่ได้: %1").arg(messageOf(e)),
                                          app::Prompter::Error);
        return;
    }
    if (openConfiguration())
        showSignOn();
}

void SignOnMenu::createCompanyExecute()
{
    // The name is trimmed and upper-cased before the check, so "acme_2" is accepted as "ACME_2".
    // The pattern needs a letter, then up to 29 letters, digits or underscores: 1 to 30
    // characters, so "1ACME" is refused. The configuration database's own name is refused too.
    const QString name = EdDatabase->text().trimmed().toUpper();
    static const QRegularExpression plainName(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}$"));
    if (!plainName.match(name).hasMatch() || name == QLatin1String(app::ServerLocation::ConfigDatabaseName)) {
        app::Prompter::instance().message(
            QStringLiteral("ชื่อฐานข้อมูลบริษัทใช้ได้เฉพาะตัวอักษรภาษาอังกฤษ ตัวเลข และ _ ขึ้นต้นด้วยตัวอักษร เช่น ACME"),
            app::Prompter::Warning);
        EdDatabase->setFocus();
        return;
    }
    app::TDMConfig &session = app::TDMConfig::instance();
    const data::ConnectionSettings config =
        session.settingsFor(QString::fromLatin1(app::ServerLocation::ConfigDatabaseName));
    try {
        // Creates the configuration file's folder in case it is missing. The company name is
        // passed as typed, without trimming.
        QDir().mkpath(QFileInfo(config.filePath).absolutePath());
        data::createCompany(config, session.settingsFor(name), EdCompanyName->text(), false);
    } catch (const std::exception &e) {
        app::Prompter::instance().message(QStringLiteral("สร้างบริษัทใหม่ไม่ได้: %1").arg(messageOf(e)),
                                          app::Prompter::Error);
        return;
    }
    if (openConfiguration())
        showSignOn();
}

// Escape closes the window from any page; every other key goes to the default handling.
void SignOnMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace signon
