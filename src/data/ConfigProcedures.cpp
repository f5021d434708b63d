// Procedures of the configuration database: the caption and rights of a menu
// entry for a user, and the error log. On the company connection the
// configuration tables are found through the attached QLM_CONFIG schema.
#include "Connection.h"
#include "DbError.h"
#include "EmbeddedProcedures.h"

#include <QDateTime>
#include <QSqlQuery>

namespace data {

namespace {

QString yesOrNo(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("N") : v.toString().trimmed();
}

// MENUCAPTION @MENUID, @USERID -> @CAPTION, @ACCESS_R, @ADD_R, @MODIFY_R,
// @DELETE_R, @USERCODE, @SALESID. The caption is the Thai description for a
// Thai user (or an unknown one), else the English one when there is one.
// A user without a rights row for the entry gets "N" everywhere.
void menuCaption(Connection &c, Params &p)
{
    Params q;
    q.set(QStringLiteral("MenuId"), p.value(QStringLiteral("@MENUID")).toInt());
    q.set(QStringLiteral("UserId"), p.value(QStringLiteral("@USERID")).toInt());

    // The user, the menu entry and the user's rights on it in one statement:
    // a desk far from the server waits for each.
    QStringList names;
    QVector<QVariant> v;
    c.readRow(QStringLiteral("SELECT U.Code, U.LanguageNo, U.Salesman, M.Description, M.EngDescription, R.Access_R, "
                             "R.Add_R, R.Modify_R, R.Delete_R FROM (SELECT 1 AS One) K "
                             "LEFT JOIN UserName U ON U.Id = :UserId LEFT JOIN Menu M ON M.Id = :MenuId "
                             "LEFT JOIN UserMenuRight R ON R.UserName = :UserId AND R.Menu = :MenuId"),
              q, &names, &v);
    v.resize(9);
    const QString userCode = v[0].toString();
    const int language = v[1].isNull() ? 1 : v[1].toInt();
    const int salesId = v[2].toInt();
    QString caption = v[3].toString();
    const QString english = v[4].toString();
    if (language != 1 && !english.trimmed().isEmpty())
        caption = english;
    // A user without a rights row for the entry gets "N" everywhere.
    const QString access = yesOrNo(v[5]), add = yesOrNo(v[6]), modify = yesOrNo(v[7]), del = yesOrNo(v[8]);
    p.set(QStringLiteral("@CAPTION"), caption, Params::Out);
    p.set(QStringLiteral("@ACCESS_R"), access, Params::Out);
    p.set(QStringLiteral("@ADD_R"), add, Params::Out);
    p.set(QStringLiteral("@MODIFY_R"), modify, Params::Out);
    p.set(QStringLiteral("@DELETE_R"), del, Params::Out);
    p.set(QStringLiteral("@USERCODE"), userCode, Params::Out);
    p.set(QStringLiteral("@SALESID"), salesId, Params::Out);
}

// AddErrorLog @CompName, @LogName, @UserId, @MenuId, @ErrorMsg: one row with
// the current date and time.
void addErrorLog(Connection &c, Params &p)
{
    Params q;
    q.set(QStringLiteral("Menu"), p.value(QStringLiteral("@MenuId")).toInt());
    q.set(QStringLiteral("UserName"), p.value(QStringLiteral("@UserId")).toInt());
    q.set(QStringLiteral("ErrorDate"), QDateTime::currentDateTime());
    q.set(QStringLiteral("ErrorMsg"), p.value(QStringLiteral("@ErrorMsg")).toString());
    q.set(QStringLiteral("CompName"), p.value(QStringLiteral("@CompName")).toString());
    q.set(QStringLiteral("LogName"), p.value(QStringLiteral("@LogName")).toString());
    c.execute(QStringLiteral("INSERT INTO ErrorLog (Menu, UserName, ErrorDate, ErrorMsg, CompName, LogName) "
                             "VALUES (:Menu, :UserName, :ErrorDate, :ErrorMsg, :CompName, :LogName)"),
              q);
}

} // namespace

void registerConfigProcedures()
{
    registerEmbeddedProcedure(QStringLiteral("MENUCAPTION"), menuCaption);
    registerEmbeddedProcedure(QStringLiteral("AddErrorLog"), addErrorLog);
}

} // namespace data
