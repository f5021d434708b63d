/*
 * Sets up a company in three stages. The configuration database is opened, and it is created only
 * when opening throws MissingDatabase. A name that DatabaseList already holds is refused. Then the
 * company database is created, and its Company, CompanyConfig and DatabaseList rows are added in
 * one transaction. When the configuration database was just made with demo data, createCompany
 * returns straight after making it.
 */
#include "NewCompany.h"

#include "DbError.h"
#include "DemoDatabases.h"
#include "MissingDatabase.h"

#include <QDate>
#include <QUuid>

namespace data {

namespace {

QString alias()
{
    // A fresh UUID gives each connection opened here its own alias.
    return QStringLiteral("new-company-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The configuration database, made from the schema script when it is not there.
std::unique_ptr<Connection> openOrCreateConfig(const ConnectionSettings &config, bool demo,
                                               const ConnectionSettings &company, bool &created)
{
    created = false;
    try {
        return std::make_unique<Connection>(alias(), config);
    } catch (const MissingDatabase &) {
        // Not there yet: made below. Any other failure (locked, damaged,
        // server away) travels on, so an existing database is never replaced.
    }
    if (demo)
        createDatabases(config, company, true);
    else
        createConfigDatabase(config, false);
    created = true;
    return std::make_unique<Connection>(alias(), config);
}

} // namespace

bool createCompany(const ConnectionSettings &config, const ConnectionSettings &company, const QString &thaiName,
                   bool withDemoData)
{
    const QString databaseName = company.databaseName.trimmed();
    bool created = false;
    std::unique_ptr<Connection> cfg = openOrCreateConfig(config, withDemoData, company, created);
    if (created && withDemoData)
        return true; // the demo rows name the company already
    Params p;
    p.set(QStringLiteral("Name"), databaseName);
    // The name check runs before createCompanyDatabase, so a duplicate name is refused before any
    // company database is made.
    if (cfg->scalar(QStringLiteral("SELECT count(*) FROM DatabaseList WHERE DatabaseName = :Name"), p).toInt() > 0)
        throw DbError(QStringLiteral("มีฐานข้อมูลบริษัทชื่อ %1 อยู่แล้ว ไม่ได้เปลี่ยนแปลงอะไร กรุณาใช้ชื่ออื่น").arg(databaseName));
    createCompanyDatabase(company, withDemoData);

    // A blank Thai name falls back to the trimmed database name; for example, "  " with ACME
    // stores NameThai ACME.
    p.set(QStringLiteral("Thai"), thaiName.trimmed().isEmpty() ? databaseName : thaiName.trimmed());
    p.set(QStringLiteral("Year"), QDate::currentDate().year());
    cfg->startTransaction();
    try {
        cfg->execute(QStringLiteral("INSERT INTO Company (Code, NameThai, ShortName, RunYear) "
                                    "VALUES (:Name, :Thai, :Name, :Year)"),
                     p);
        // This must run right after the Company insert, on the same connection, so that the
        // identity it reads is that row's Id.
        p.set(QStringLiteral("Company"), cfg->scalar(cfg->dialect().lastIdentitySql()).toInt());
        cfg->execute(QStringLiteral("INSERT INTO CompanyConfig (Company) VALUES (:Company)"), p);
        cfg->execute(QStringLiteral("INSERT INTO DatabaseList (DatabaseName, Company, Description, YearNo) "
                                    "VALUES (:Name, :Company, :Thai, :Year)"),
                     p);
        cfg->commit();
    } catch (...) {
        // Any failure undoes whichever of the three inserts ran, then the exception goes on to the
        // caller.
        cfg->rollback();
        throw;
    }
    return created;
}

} // namespace data
