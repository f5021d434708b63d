/*
 * Reads and writes the configuration connection it is built on: the company list, one UserName row
 * for the password check, and each Menu row of this program with its rights from the MENUCAPTION
 * procedure. A clear-text password that signs on through check, and a first password set through
 * setFirstPassword, are both stored as a hash.
 */
#include "SignOn.h"

#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "PasswordHash.h"

namespace app {

QList<SignOn::Company> SignOn::companies() const
{
    // The inner join leaves out a database whose Company row is missing; both names come back
    // trimmed.
    data::DataSet q(m_config, QStringLiteral("SELECT O.DatabaseName, P.NameThai FROM DatabaseList O "
                                             "INNER JOIN Company P ON (P.Id = O.Company) ORDER BY O.DatabaseName"));
    q.open();
    QList<Company> list;
    for (int row = 0; row < q.rowCount(); ++row) {
        q.setCurrentRow(row);
        list.append({q.value(QStringLiteral("DatabaseName")).toString().trimmed(),
                     q.value(QStringLiteral("NameThai")).toString().trimmed()});
    }
    return list;
}

SignOn::Outcome SignOn::check(const QString &userCode, const QString &password, User *user)
{
    data::Params p;
    p.set(QStringLiteral("Code"), userCode.trimmed());
    QStringList names;
    QVector<QVariant> values;
    // A blank code is refused before any read, and a code with no UserName row gives the same
    // Refused.
    if (userCode.trimmed().isEmpty() ||
        !m_config.readRow(QStringLiteral("SELECT Id, Code, FullName, LanguageNo, Password FROM UserName "
                                         "WHERE Code = :Code"),
                          p, &names, &values))
        return Refused;
    User found;
    // Values are read by position in the SELECT's column order.
    found.id = values.value(0).toInt();
    found.code = values.value(1).toString().trimmed();
    found.fullName = values.value(2).toString().trimmed();
    found.thai = values.value(3).toInt() == 1;
    const QString stored = values.value(4).toString();
    // The user is handed back before the password is judged, so it is filled for Refused and
    // NeedsNewPassword too; only SignedOn lets the caller go on.
    if (user)
        *user = found;

    // No stored password: an empty typed one is refused, any other asks for confirmation through
    // setFirstPassword.
    if (stored.isEmpty())
        return password.isEmpty() ? Refused : NeedsNewPassword;
    if (PasswordHash::isHash(stored))
        return PasswordHash::matches(stored, password) ? SignedOn : Refused;
    // A password of the suite in clear text: right once more, then never
    // kept that way again. Only the row still holding it is changed.
    if (stored != password)
        return Refused;
    data::Params u;
    u.set(QStringLiteral("Hash"), PasswordHash::make(password));
    u.set(QStringLiteral("Id"), found.id);
    u.set(QStringLiteral("Old"), stored);
    // The Password = :Old guard changes the row only if no other desk replaced the clear text
    // meanwhile; the count is not checked and the user is signed on either way.
    m_config.execute(QStringLiteral("UPDATE UserName SET Password = :Hash WHERE Id = :Id AND Password = :Old"), u);
    return SignedOn;
}

void SignOn::setFirstPassword(int userId, const QString &password)
{
    if (password.isEmpty())
        throw data::DbError(QStringLiteral("รหัสผ่านต้องไม่ว่าง"));
    data::Params p;
    p.set(QStringLiteral("Hash"), PasswordHash::make(password));
    p.set(QStringLiteral("Id"), userId);
    // Only a row whose password is still null or empty is touched, so an unknown id ends in the
    // same Thai refusal as a user who already has one.
    const int touched = m_config.execute(
        QStringLiteral("UPDATE UserName SET Password = :Hash WHERE Id = :Id AND (Password IS NULL OR Password = '')"),
        p);
    if (touched != 1)
        throw data::DbError(QStringLiteral("ผู้ใช้นี้มีรหัสผ่านแล้ว กรุณาเข้าสู่ระบบด้วยรหัสผ่านนั้น"));
}

QList<SignOn::MenuEntry> SignOn::menuEntries(const User &user)
{
    data::DataSet menu(m_config, QStringLiteral("SELECT Id, MenuOption, Description, EngDescription FROM Menu "
                                                "WHERE Command = :Command ORDER BY Id"));
    menu.setParam(QStringLiteral("Command"), QString::fromLatin1(ProgramCommand));
    menu.open();
    QList<MenuEntry> entries;
    for (int row = 0; row < menu.rowCount(); ++row) {
        menu.setCurrentRow(row);
        const int menuId = menu.value(QStringLiteral("Id")).toInt();
        data::Params p;
        p.set(QStringLiteral("@MENUID"), menuId);
        p.set(QStringLiteral("@USERID"), user.id);
        // One MENUCAPTION call per Menu row; all seven results are declared out, but only
        // @ACCESS_R is read.
        for (const char *out : {"@CAPTION", "@ACCESS_R", "@ADD_R", "@MODIFY_R", "@DELETE_R", "@USERCODE", "@SALESID"})
            p.declareOut(QString::fromLatin1(out));
        m_config.callProcedure(QStringLiteral("MENUCAPTION"), p);
        // Only an exact "Y" opens the entry; the caption comes from the Menu row by the user's
        // language, not from @CAPTION.
        if (p.value(QStringLiteral("@ACCESS_R")).toString() != QLatin1String("Y"))
            continue;
        QString caption = menu.value(QStringLiteral("Description")).toString().trimmed();
        const QString english = menu.value(QStringLiteral("EngDescription")).toString().trimmed();
        if (!user.thai && !english.isEmpty())
            caption = english;
        entries.append({menuId, menu.value(QStringLiteral("MenuOption")).toString().trimmed(), caption});
    }
    return entries;
}

} // namespace app
