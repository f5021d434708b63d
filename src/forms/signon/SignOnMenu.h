#pragma once

#include "SignOn.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace signon {

// The way in for a user without the suite's launcher: choose the company,
// type the user code and the password, then choose one of the menu entries
// the user's rights open; each starts the program (frtrade) with the six
// launch arguments, in the working folder of this window, as the launcher
// does. When the working folder has no configuration database yet, the
// window first offers to create the demo databases or a new company there.
//
// Pages: first run (BtDemo, EdDatabase, EdCompanyName, BtNewCompany),
// sign-on (CbCompany, EdUser, EdPassword, EdPasswordAgain shown when the
// user sets a first password), menu (MenuList). Enter moves on, Escape
// closes, F1 opens the user guide.
class SignOnMenu : public QWidget {
    Q_OBJECT
public:
    // program: the document program to start (frtrade).
    explicit SignOnMenu(const QString &program, QWidget *parent = nullptr);
    ~SignOnMenu() override;

    // Where the started programs write standard error (checks from outside
    // and tests); empty: where this program writes it.
    void setChildErrorFile(const QString &file) { m_childErrorFile = file; }

    QStackedWidget *Pages;
    QWidget *PageFirstRun, *PageSignOn, *PageMenu;
    QPushButton *BtDemo, *BtNewCompany;
    QLineEdit *EdDatabase, *EdCompanyName;
    QComboBox *CbCompany;
    QLineEdit *EdUser, *EdPassword, *EdPasswordAgain;
    QLabel *LbPasswordAgain, *LbStatus, *LbUser;
    QListWidget *MenuList;

    // The signed-on user (id 0 before).
    const app::SignOn::User &user() const { return m_user; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Opens the configuration database, or the first-run page when the
    // working folder has none; false when it cannot be reached at all.
    bool openConfiguration();
    void showSignOn();
    void signOnExecute();
    void passwordAgainExecute();
    void showMenu();
    void openEntry();
    void createDemoExecute();
    void createCompanyExecute();
    void buildFirstRunPage();
    void buildSignOnPage();
    void buildMenuPage();

    QString m_program;
    QString m_childErrorFile;
    std::unique_ptr<app::SignOn> m_signOn;
    app::SignOn::User m_user;
    QList<app::SignOn::MenuEntry> m_entries;
};

} // namespace signon
