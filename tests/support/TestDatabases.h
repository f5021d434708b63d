#pragma once

#include "Connection.h"

#include <QString>

// The engine a test run uses. With FRTRADE_TEST_SERVER unset the tests build
// embedded databases in their temporary folders; with it set to a
// PostgreSQL server name (postgres://user@host:port/database, password from
// PGPASSFILE, as scripts/test.sh starts one) every temporary folder gets a
// server database of its own instead, and the same tests run there.
// Everything a test needs to know of the engine goes through these calls.
namespace testsupport {

// True when the run uses the PostgreSQL server of FRTRADE_TEST_SERVER.
bool onServer();
// "embedded" or "postgres", for messages.
QString engineName();

// The first line of "Server.Dat" that names the databases of the folder.
QString serverNameFor(const QString &folder);
// Settings of the configuration and company databases of the folder.
data::ConnectionSettings configSettings(const QString &folder);
data::ConnectionSettings companySettings(const QString &folder, const QString &databaseName = "DEMO");
// Creates (replaces) the two databases of the folder from the shipped scripts.
void createDatabases(const QString &folder, const QString &companyDatabase = "DEMO", bool withDemoData = true);
// An empty database of that name for the folder, replacing one of the same name.
data::ConnectionSettings emptyDatabase(const QString &folder, const QString &databaseName);
// Gives the folder copies of the databases of another folder (made by
// createDatabases there), faster than running the scripts again.
void copyDatabases(const QString &from, const QString &to);
// Removes the server database of the folder (when the run uses a server).
void dropDatabases(const QString &folder);

// What the engine's own integrity check finds wrong with the database of
// the connection; empty when it is whole. Embedded: the file's integrity
// and foreign-key checks. PostgreSQL: every B-tree index of the company's
// schema checked against its table (amcheck), or, where that extension
// cannot be created, every table read through.
QStringList integrityProblems(data::Connection &db);

// After a program on the same database was killed: waits (at most ten
// seconds) until the server has ended that program's sessions, which may
// still be running or committing what it sent before it died, so that what
// is read next is final. At once on the embedded engine, where a killed
// program's transaction ends with it. Returns whether they ended.
bool waitForKilledSessions(data::Connection &db);

} // namespace testsupport
