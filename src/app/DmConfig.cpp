/*
 * TDMConfig is the session singleton. It finds the server from Server.Dat, opens the configuration
 * connection under ConfigAlias (adding and filling Menu.Version the first time), reads the chosen
 * company's configuration rows, and reads the user's rights for a menu entry through the
 * MENUCAPTION procedure. GetCompanyConfig fills CompanyDatabase and DatabaseName, which TDM reads
 * when it opens the company connection. CheckRight stores the UserId and MenuId that error logging
 * and document contexts pass on. reset closes the configuration alias and replaces every field
 * with a fresh default.
 */
#include "DmConfig.h"

#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "MailSender.h"
#include "MissingDatabase.h"
#include "Prompter.h"
#include "ServerLocation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextStream>

namespace app {

namespace {

// The Menu join is an outer join, so a company without a default POS menu still gets its row, with
// null menu columns.
const char *const CompanyConfigSql =
    "SELECT C.Company, C.PicturePath, C.Public_Price_IE, C.DefaultWh, C.POS1_Wh, C.POS1_TaxCode, C.POS1_Price_IE, "
    "C.POS1_PriceType, C.POS1_SumDetail, C.DefaultPosComPort,C.DefaultTax, C.DefaultPosMenuId,M.Command,"
    "M.MenuOption, O.Description, O.YearNo, O.DatabaseName, P.Id, P.Code, P.Password, P.NameThai, P.NameEng, "
    "P.ShortName, "
    "P.Address1, P.Address2, P.Address3, P.Address4, P.Province, P.Zip, P.Telephone, P.Fax, P.EMail, P.Logo, "
    "P.TaxNo, P.InstallDate, P.RunYear, P.LocalServer,P.FUNDNAME FROM CompanyConfig C Inner Join DatabaseList O "
    "On (O.Company = C.Company) Inner Join Company P On (P.Id = O.Company) Left Outer Join Menu M On (M.Id = "
    "C.DefaultPosMenuId) Where (O.DatabaseName = :GetName)";

const char *const CompanySql =
    "SELECT ID,CODE, PASSWORD, NAMETHAI, NAMEENG, SHORTNAME, ADDRESS1, ADDRESS2, ADDRESS3, ADDRESS4, PROVINCE, ZIP, "
    "TELEPHONE, FAX, EMAIL, LOGO, TAXNO, RUNYEAR,FUNDNAME FROM COMPANY Where (Id = (Select Distinct Company From "
    "DatabaseList Where DatabaseName = :GetName))";

const char *const SoftwareSql = "select * from softwareconfig";

const char *const UserSql = "select fullname,languageno from username where id=:uid";

// Only rows still missing a version are touched, so running it again on every start changes no row
// that is already filled.
const char *const FillMenuVersion = "Update Menu Set Version = 3 Where Version Is Null And Command Is Not Null";

bool isYes(const QVariant &v)
{
    // Exact match: "y" or "Y " count as no.
    return v.toString() == QLatin1String("Y");
}

} // namespace

TDMConfig::TDMConfig() = default;
TDMConfig::~TDMConfig() = default;
// The moves exist for reset, which assigns a default-constructed object over the singleton.
TDMConfig::TDMConfig(TDMConfig &&) noexcept = default;
TDMConfig &TDMConfig::operator=(TDMConfig &&) noexcept = default;

TDMConfig &TDMConfig::instance()
{
    static TDMConfig session;
    return session;
}

QString TDMConfig::GetServerName() const
{
    // The file is looked for in the current directory, and only its first line is read. A missing
    // file gives an empty name.
    QFile file(QStringLiteral("Server.Dat"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    return in.readLine();
}

QString TDMConfig::ServerName() const
{
    const QString name = GetServerName();
    return name.isEmpty() ? QString::fromLatin1(ServerLocation::DefaultServerName) : name;
}

ServerLocation TDMConfig::serverLocation() const
{
    return ServerLocation::parse(ServerName(), QDir::currentPath());
}

data::ConnectionSettings TDMConfig::settingsFor(const QString &databaseName) const
{
    // The name is compared without case; only the configuration database gets false as the second
    // argument, and every company database gets true.
    const bool isConfig =
        databaseName.compare(QLatin1String(ServerLocation::ConfigDatabaseName), Qt::CaseInsensitive) == 0;
    return serverLocation().settingsFor(databaseName, !isConfig);
}

data::Connection &TDMConfig::configConnection()
{
    const QString alias = QString::fromLatin1(ConfigAlias);
    if (data::Connection::isOpen(alias))
        return data::Connection::byAlias(alias);
    return openUpdated(alias, settingsFor(QString::fromLatin1(ServerLocation::ConfigDatabaseName)));
}

// When the update throws, the alias is closed again, so a later isOpen check cannot return a
// connection whose update never ran.
data::Connection &TDMConfig::openUpdated(const QString &alias, const data::ConnectionSettings &settings)
{
    data::Connection &c = data::Connection::open(alias, settings);
    try {
        runSchemaUpdate(c);
    } catch (...) {
        data::Connection::close(alias);
        throw;
    }
    return c;
}

data::Connection &TDMConfig::sessionConnection(const QString &databaseName)
{
    // Where the company's session reads the configuration too (a server),
    // the configuration connection is that session: the company connection
    // opened later shares it, and a desk far from the server signs in once.
    // A company the server does not have is looked for in the configuration
    // database as ever, which says so.
    const QString alias = QString::fromLatin1(ConfigAlias);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The shortcut is tried only while no configuration connection is open and the name is a plain
    // identifier.
    if (!data::Connection::isOpen(alias) && plainName.match(databaseName).hasMatch()) {
        const data::ConnectionSettings company = settingsFor(databaseName);
        if (data::makeDialect(company.engine)->companySessionReadsConfig()) {
            try {
                // Only a missing database falls through to the usual configuration connection; any
                // other error propagates.
                return openUpdated(alias, company);
            } catch (const data::MissingDatabase &) {
            }
        }
    }
    return configConnection();
}

void TDMConfig::runSchemaUpdate(data::Connection &c)
{
    // One statement when the column is there (every start but the first):
    // only when it fails is the column looked for and added.
    try {
        // On a database without the column this statement fails with DbError. The column is then
        // added and the update retried, and a second failure propagates.
        c.execute(QString::fromLatin1(FillMenuVersion));
    } catch (const data::DbError &) {
        c.dialect().addColumnIfMissing(c, QStringLiteral("Menu"), QStringLiteral("Version"), QStringLiteral("Integer"));
        c.execute(QString::fromLatin1(FillMenuVersion));
    }
}

void TDMConfig::GetCompanyConfig(const QString &databaseName)
{
    data::Connection &c = sessionConnection(databaseName);

    m_companyConfig = std::make_unique<data::DataSet>(c, QString::fromLatin1(CompanyConfigSql));
    m_companyConfig->setParam(QStringLiteral("GetName"), databaseName);
    m_companyConfig->open();
    // An unlisted company ends the program with exit code 0 after the message.
    if (m_companyConfig->isEmpty()) {
        Prompter::instance().message(
            QStringLiteral("ไม่พบฐานข้อมูลบริษัท %1 ในรายชื่อฐานข้อมูลของระบบ "
                           "กรุณาเลือกบริษัทจากเมนู frtrade-menu หรือสร้างบริษัทใหม่ด้วยคำสั่ง frnewcompany")
                .arg(databaseName),
            Prompter::Error);
        throw ExitProgram{0};
    }
    const data::DataSet &q = *m_companyConfig;
    CompanyId = q.value(QStringLiteral("Id")).toInt();
    CompanyNameThai = q.value(QStringLiteral("NameThai")).toString();
    DatabaseName = databaseName;
    // The name as the configuration database spells it: the launcher's
    // "demo" finds the company "DEMO", whose database is named "DEMO".
    const QString stored = q.value(QStringLiteral("DatabaseName")).toString().trimmed();
    CompanyDatabase = stored.isEmpty() ? databaseName : stored;
    const auto trimmed = [&](const char *field) { return q.value(QString::fromLatin1(field)).toString().trimmed(); };
    // Parts are joined with single spaces even when empty: "1 Road", "" and "Bangkok" give "1 Road
    // Bangkok".
    CompanyAddress1 =
        trimmed("Address1") + QLatin1Char(' ') + trimmed("Address2") + QLatin1Char(' ') + trimmed("Address3");
    CompanyAddress2 = trimmed("Address4") + QLatin1Char(' ') + trimmed("Zip") + QStringLiteral(" เลขประจำตัวผู้เสียภาษี ") +
                      trimmed("TaxNo");

    // Both datasets stay open in the session for later reads.
    m_company = std::make_unique<data::DataSet>(c, QString::fromLatin1(CompanySql));
    m_company->setParam(QStringLiteral("GetName"), databaseName);
    m_company->open();
    m_software = std::make_unique<data::DataSet>(c, QString::fromLatin1(SoftwareSql));
    m_software->open();
}

void TDMConfig::CheckRight(int menuId, int userId)
{
    // Stored before the procedure runs, so they keep the new ids even if the call throws.
    MenuId = menuId;
    UserId = userId;
    data::Connection &c = configConnection();

    data::Params p;
    p.set(QStringLiteral("@MENUID"), menuId);
    p.set(QStringLiteral("@USERID"), userId);
    for (const char *out : {"@CAPTION", "@ACCESS_R", "@ADD_R", "@MODIFY_R", "@DELETE_R", "@USERCODE", "@SALESID"})
        p.declareOut(QString::fromLatin1(out));
    c.callProcedure(QStringLiteral("MENUCAPTION"), p);
    MenuCaption = p.value(QStringLiteral("@CAPTION")).toString().trimmed();
    UserCode = p.value(QStringLiteral("@USERCODE")).toString();
    CanAccess = isYes(p.value(QStringLiteral("@ACCESS_R")));
    CanAdd = isYes(p.value(QStringLiteral("@ADD_R")));
    CanModify = isYes(p.value(QStringLiteral("@MODIFY_R")));
    CanDelete = isYes(p.value(QStringLiteral("@DELETE_R")));

    data::DataSet user(c, QString::fromLatin1(UserSql));
    user.setParam(QStringLiteral("uid"), userId);
    user.open();
    // An unknown user gets an empty full name and English prompts. Only a languageno of 1 switches
    // the prompts to Thai.
    const bool found = !user.isEmpty();
    UserFullName = found ? user.value(QStringLiteral("fullname")).toString() : QString();
    ThaiPrompts = found && user.value(QStringLiteral("languageno")).toInt() == 1;

    if (ThaiPrompts) {
        SavePrompt = QStringLiteral("จัดเก็บข้อมูล ?");
        DeletePrompt = QStringLiteral("ลบข้อมูล ?");
        ExitPrompt = QStringLiteral("ออกจากโปรแกรม ?");
    } else {
        SavePrompt = QStringLiteral("Save Data ?");
        DeletePrompt = QStringLiteral("Delete Data ?");
        ExitPrompt = QStringLiteral("Exit Program ?");
    }
}

void TDMConfig::AddErrorLog(const QString &message)
{
    data::Params p;
    p.set(QStringLiteral("@CompName"), ComputerName());
    p.set(QStringLiteral("@LogName"), LogonUserName());
    p.set(QStringLiteral("@UserId"), UserId);
    p.set(QStringLiteral("@MenuId"), MenuId);
    p.set(QStringLiteral("@ErrorMsg"), message);
    // Goes through configConnection, which opens and updates the configuration database if it is
    // not open yet.
    configConnection().callProcedure(QStringLiteral("AddErrorLog"), p);
}

void TDMConfig::SendErrorMail(const QString &subject, const QString &body)
{
    try {
        // The settings file is read from the current directory, and mail is sent only when the
        // settings are usable.
        const MailSettings settings = MailSettings::load(QDir::current().filePath(MailSettings::FileName));
        if (settings.isUsable())
            sendMail(settings, subject, body);
    } catch (...) {
        // A report that cannot be sent is dropped without a word.
    }
}

void TDMConfig::reset()
{
    m_companyConfig.reset();
    m_company.reset();
    m_software.reset();
    // The alias is closed before the assignment, because the fresh object only clears fields and
    // does not close anything.
    data::Connection::close(QString::fromLatin1(ConfigAlias));
    *this = TDMConfig();
}

QString ComputerName()
{
    // Cut to 20 characters first and then trimmed, so the result can be shorter than 20.
    return QSysInfo::machineHostName().left(20).trimmed();
}

QString LogonUserName()
{
    // The first non-empty of USER, USERNAME and LOGNAME is taken, otherwise "Unknown", always
    // upper-cased: "ops" becomes "OPS".
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        name = QStringLiteral("Unknown");
    return name.toUpper();
}

} // namespace app
