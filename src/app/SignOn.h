#pragma once

#include <QList>
#include <QString>

namespace data {
class Connection;
}

namespace app {

// Signing on to this program without the suite's launcher: the companies
// the configuration database names, the user's password checked against
// UserName.Password, and the menu entries of this program the user's rights
// open. Works on the configuration connection it is given; knows no widget.
class SignOn {
public:
    // The command of the Menu rows that start this program.
    static constexpr const char *ProgramCommand = "FRTRADE";

    struct Company {
        QString databaseName; // DatabaseList.DatabaseName
        QString name;         // Company.NameThai
    };

    struct User {
        int id = 0;
        QString code;
        QString fullName;
        bool thai = true; // LanguageNo 1
    };

    enum Outcome {
        SignedOn,
        // The code or the password is wrong; which one is not told.
        Refused,
        // The user has no password yet: the one typed becomes it once it is
        // typed a second time (setFirstPassword).
        NeedsNewPassword,
    };

    struct MenuEntry {
        int menuId = 0;
        QString formCode; // Menu.MenuOption
        QString caption;  // Description, or EngDescription for a user whose language is not Thai
    };

    explicit SignOn(data::Connection &config) : m_config(config) {}

    // Every company database of DatabaseList with its company's Thai name,
    // in the order of the database names.
    QList<Company> companies() const;

    // Checks the user code (blanks around it ignored, any case) and the
    // password. A password the suite kept as clear text is accepted once
    // more and replaced by its hash at once.
    Outcome check(const QString &userCode, const QString &password, User *user);

    // Stores the first password of a user who has none. Another desk that
    // set one in the meantime wins: the statement touches no row then, and a
    // Thai refusal is thrown (data::DbError).
    void setFirstPassword(int userId, const QString &password);

    // The menu entries of this program (Menu.Command "FRTRADE") that the
    // rights procedure MENUCAPTION opens to the user, in the order of their ids.
    QList<MenuEntry> menuEntries(const User &user);

private:
    data::Connection &m_config;
};

} // namespace app
