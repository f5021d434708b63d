/*
 * Creates the configuration and company databases from SQL scripts compiled into the Qt resources,
 * either for the embedded engine in a working folder or for any engine through connection
 * settings. Every entry point checks the company name first. buildDatabase then empties the target
 * through the dialect and fills it on a uniquely named connection: schema scripts, the dialect's
 * finishing step, row-version triggers and contains indexes, then data scripts. All of that runs
 * in one transaction that is rolled back and rethrown on any failure. The configuration database
 * is committed before the company database is started.
 */
#include "DemoDatabases.h"

#include "Connection.h"
#include "ContainsFilter.h"
#include "DbError.h"
#include "DialectSupport.h"
#include "RowVersion.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace data {

namespace {

// The text of a shipped script; an engine whose syntax differs for that
// script (the triggers) has its own, "<name>.<engine>.sql".
QString readScript(const QString &name, const Dialect &dialect)
{
    QString stem = name;
    // Drops ".sql": for "company_triggers.sql" the engine's own text is
    // ":/db/company_triggers.<dialect name>.sql", used when present.
    stem.chop(4);
    QFile own(QStringLiteral(":/db/%1.%2.sql").arg(stem, dialect.name()));
    QFile shipped(QStringLiteral(":/db/") + name);
    QFile &f = own.exists() ? own : shipped;
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Schema script %1 is missing from the program").arg(name));
    return QString::fromUtf8(f.readAll());
}

void runScripts(Connection &c, const QStringList &scripts, const Params &params)
{
    for (const QString &script : scripts)
        for (const QString &statement : splitScript(readScript(script, c.dialect())))
            c.run(c.dialect().schemaStatement(statement), params);
}

// Makes a new database of the settings from the schema scripts, then adds
// the rows of the data scripts, all in one transaction.
void buildDatabase(const ConnectionSettings &settings, const QStringList &schemaScripts, const QStringList &dataScripts,
                   const Params &params)
{
    makeDialect(settings.engine)->createEmpty(settings);
    // The new database stands alone while it is built, and starts empty.
    ConnectionSettings building = settings;
    building.existingDatabase = false;
    building.attachConfigFile.clear();
    // A UUID in the Qt connection name keeps it apart from any connection already open.
    Connection c(QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces), building);
    c.startTransaction();
    try {
        runScripts(c, schemaScripts, params);
        // Row-version triggers and contains indexes are made on the finished tables, and are in
        // place before the data scripts add rows.
        c.dialect().finishSchema(c);
        RowVersion::ensure(c);
        ContainsFilter::ensureIndexes(c);
        runScripts(c, dataScripts, params);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

QString checkedCompanyName(const QString &companyDatabase)
{
    const QString name = companyDatabase.trimmed();
    // The name becomes a file name, so a slash or backslash is refused; the result is trimmed, "
    // DEMO " giving "DEMO".
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw DbError(QStringLiteral("ชื่อฐานข้อมูลบริษัทไม่ถูกต้อง: '%1'").arg(companyDatabase));
    // Any case of QLM_CONFIG would share the configuration database's name.
    if (name.compare(QStringLiteral("QLM_CONFIG"), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("ชื่อฐานข้อมูลบริษัทซ้ำกับฐานข้อมูลระบบ: '%1'").arg(companyDatabase));
    return name;
}

Params scriptParams(const QString &companyDatabase)
{
    const int year = QDate::currentDate().year();
    Params params;
    params.set(QStringLiteral("ThisYear"), year);
    // Two-digit years, zero-padded: a year ending in 00 gives YY "00" and LastYY "99".
    params.set(QStringLiteral("YY"), QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')));
    params.set(QStringLiteral("LastYY"), QStringLiteral("%1").arg((year - 1) % 100, 2, 10, QLatin1Char('0')));
    params.set(QStringLiteral("DatabaseName"), companyDatabase);
    return params;
}

// The rows of a new configuration database: the menu entries and the
// administrator always, the demo company and users when asked.
QStringList configRows(bool withDemoData)
{
    QStringList rows{QStringLiteral("config_setup.sql")};
    if (withDemoData)
        rows << QStringLiteral("config_demo.sql");
    return rows;
}

const QStringList CompanySchema{QStringLiteral("company_schema.sql"), QStringLiteral("company_triggers.sql")};

} // namespace

QString configDatabaseFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("QLM_CONFIG.db"));
}

QString companyDatabaseFile(const QString &folder, const QString &databaseName)
{
    // The name is trimmed here too, so a caller passing it untrimmed gets the same file.
    return QDir(folder).filePath(databaseName.trimmed() + QStringLiteral(".db"));
}

ConnectionSettings embeddedConfigSettings(const QString &folder)
{
    ConnectionSettings s;
    s.engine = ConnectionSettings::Sqlite;
    s.databaseName = QStringLiteral("QLM_CONFIG");
    s.filePath = configDatabaseFile(folder);
    s.existingDatabase = true;
    return s;
}

ConnectionSettings embeddedCompanySettings(const QString &folder, const QString &databaseName)
{
    ConnectionSettings s;
    s.engine = ConnectionSettings::Sqlite;
    s.databaseName = databaseName;
    s.filePath = companyDatabaseFile(folder, databaseName);
    s.attachConfigFile = configDatabaseFile(folder);
    s.existingDatabase = true;
    return s;
}

void createDatabases(const QString &folder, const QString &companyDatabase, bool withDemoData)
{
    const QString name = checkedCompanyName(companyDatabase);
    // The name is checked before the folder is made, so a bad name leaves nothing on disk.
    if (!makePrivateFolder(folder))
        throw DbError(QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(folder));
    createDatabases(embeddedConfigSettings(folder), embeddedCompanySettings(folder, name), withDemoData);
}

void createDatabases(const ConnectionSettings &config, const ConnectionSettings &company, bool withDemoData)
{
    const QString name = checkedCompanyName(company.databaseName);
    // Two separate transactions: when the company build fails, the configuration database already
    // committed stays.
    buildDatabase(config, {QStringLiteral("config_schema.sql")}, configRows(withDemoData), scriptParams(name));
    createCompanyDatabase(company, withDemoData);
}

void createConfigDatabase(const ConnectionSettings &config, bool withDemoData)
{
    // Without a company name, the script parameter DatabaseName is always "DEMO".
    buildDatabase(config, {QStringLiteral("config_schema.sql")}, configRows(withDemoData),
                  scriptParams(QStringLiteral("DEMO")));
}

void createCompanyDatabase(const ConnectionSettings &company, bool withDemoData)
{
    const QString name = checkedCompanyName(company.databaseName);
    QStringList rows{QStringLiteral("company_setup.sql")};
    if (withDemoData)
        rows << QStringLiteral("company_demo.sql");
    buildDatabase(company, CompanySchema, rows, scriptParams(name));
}

} // namespace data
