#pragma once

#include "Connection.h"

#include <QString>

namespace data {

// The embedded databases of a working folder: "<folder>/QLM_CONFIG.db" (the
// configuration database) and "<folder>/<company database name>.db".
QString configDatabaseFile(const QString &folder);
QString companyDatabaseFile(const QString &folder, const QString &databaseName);

// How to open those files: the configuration database alone, or a company
// database with the configuration database attached as "QLM_CONFIG".
ConnectionSettings embeddedConfigSettings(const QString &folder);
ConnectionSettings embeddedCompanySettings(const QString &folder, const QString &databaseName);

// Creates both databases from the schema scripts shipped with the program,
// replacing files of the same names. With demo data the company database is
// "DEMO" and holds the rows described in docs/demo-data.md.
void createDatabases(const QString &folder, const QString &companyDatabase = "DEMO", bool withDemoData = true);

// The same on any engine: the configuration database and a company database
// at the places the settings name (company.databaseName is its name).
void createDatabases(const ConnectionSettings &config, const ConnectionSettings &company, bool withDemoData);
// The configuration database alone: the menu entries of this program and the
// administrator ADMIN (no password yet) always; the demo rows name the
// company database DEMO.
void createConfigDatabase(const ConnectionSettings &config, bool withDemoData);
// A company database alone, beside a configuration database that is kept:
// schema, triggers and set-up rows (Config, chart of accounts and posting
// set-up, number series, account periods, printable forms), with the demo
// rows when asked.
void createCompanyDatabase(const ConnectionSettings &company, bool withDemoData);

} // namespace data
