/*
 * Chooses the engine for each test folder: with FRTRADE_TEST_SERVER empty the calls work on
 * embedded files in the folder, otherwise each folder is mapped to a PostgreSQL database of its
 * own, created through one shared admin connection and named from the process id and a counter.
 * The folder-to-database map lives in a function-local registry whose post routine drops every
 * database still listed when the application object goes. serverNameFor creates a folder's
 * database on first use, and the settings, create and copy calls build on it. The last two
 * functions inspect a connection for integrity and for sessions left behind by a killed program.
 */
#include "TestDatabases.h"

#include "DbError.h"
#include "DemoDatabases.h"
#include "ServerLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <stdexcept>

namespace testsupport {

namespace {

// Name under which the admin connection is registered with QSqlDatabase; admin, drop and dropAll
// all look it up by it.
const char *const AdminConnection = "testsupport-admin";

QString serverVariable()
{
    // Trimmed, so a value of only spaces counts as unset in onServer.
    return qEnvironmentVariable("FRTRADE_TEST_SERVER").trimmed();
}

QString key(const QString &folder)
{
    // Folders are keyed by their cleaned absolute path, so "data" and "./data/" from the same
    // current directory map to one database.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The server databases made for the folders of this test program, dropped
// when the application object goes (while the database driver is still
// loaded).
struct ServerDatabases {
    QHash<QString, QString> byFolder;
    // counter only grows, so names stay unique within the process even after a folder's database
    // is dropped and replaced.
    int counter = 0;
    void dropAll()
    {
        // drop does nothing once the admin connection is closed, so dropAll then only clears the
        // map and removes the connection.
        for (const QString &name : std::as_const(byFolder))
            drop(name);
        byFolder.clear();
        QSqlDatabase::removeDatabase(QString::fromLatin1(AdminConnection));
    }
    static void drop(const QString &name);
};

ServerDatabases &serverDatabases()
{
    static ServerDatabases databases;
    // The lambda runs on the first call only, registering dropAll as a Qt post routine, which runs
    // while the QCoreApplication is destroyed.
    static const bool cleanup = [] {
        qAddPostRoutine([] { serverDatabases().dropAll(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    return databases;
}

// A connection to the server database named in FRTRADE_TEST_SERVER, for
// creating and dropping the databases of the tests.
QSqlDatabase admin()
{
    const QString name = QString::fromLatin1(AdminConnection);
    // false asks for the connection without opening it, so a registered but closed one is reused
    // and reopened below.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid() && db.isOpen())
        return db;
    const QUrl url(serverVariable());
    db = db.isValid() ? db : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(url.host());
    // Without a port in the URL the PostgreSQL default 5432 is used; a path of "/postgres" gives
    // database postgres once the leading slash is cut.
    db.setPort(url.port(5432));
    db.setUserName(url.userName());
    // With no password in the URL none is set, leaving libpq to find one, for instance in
    // PGPASSFILE.
    if (!url.password().isEmpty())
        db.setPassword(url.password());
    db.setDatabaseName(url.path().mid(1));
    // An unreachable server then fails within about ten seconds, and the failure is thrown with
    // the host name.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        throw std::runtime_error(
            ("cannot reach the test server " + url.host() + ": " + db.lastError().text()).toStdString());
    return db;
}

void adminRun(const QString &sql)
{
    QSqlDatabase db = admin();
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
}

void ServerDatabases::drop(const QString &name)
{
    // Looked up without opening, so after the admin connection is gone a drop returns at once
    // instead of connecting again.
    QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(AdminConnection), false);
    if (!db.isValid() || !db.isOpen())
        return;
    QSqlQuery q(db);
    // IF EXISTS lets an already missing database pass, and WITH (FORCE) ends other sessions on it
    // first; the result of exec is not looked at.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

// The server database of a folder; made on first use, empty (or a copy of
// the template database given).
QString serverDatabase(const QString &folder, const QString &templateDatabase = {})
{
    ServerDatabases &all = serverDatabases();
    const QString k = key(folder);
    // A template request replaces: the folder's database is dropped and forgotten, so a fresh copy
    // is made below under a new name.
    if (!templateDatabase.isEmpty() && all.byFolder.contains(k)) {
        ServerDatabases::drop(all.byFolder.value(k));
        all.byFolder.remove(k);
    }
    if (!all.byFolder.contains(k)) {
        // For pid 4321 the third database made is frt_4321_3, so test programs running side by
        // side use different names.
        const QString name = QStringLiteral("frt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++all.counter);
        // With a template the statement reads CREATE DATABASE frt_4321_3 TEMPLATE frt_4321_1; a
        // failure throws from adminRun before the map is changed.
        adminRun(
            QStringLiteral("CREATE DATABASE %1%2")
                .arg(name, templateDatabase.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + templateDatabase));
        all.byFolder.insert(k, name);
    }
    return all.byFolder.value(k);
}

void copyFiles(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Directories are listed too, so empty ones are recreated; QFile::copy does not overwrite, so
    // a file already at the target makes the copy throw.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // relativeFilePath keeps each file's place, so from/a/b.db lands at to/a/b.db.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            throw std::runtime_error(("cannot copy " + path).toStdString());
    }
}

} // namespace

bool onServer()
{
    return !serverVariable().isEmpty();
}

QString engineName()
{
    return onServer() ? QStringLiteral("postgres") : QStringLiteral("embedded");
}

QString serverNameFor(const QString &folder)
{
    // Embedded: "sqlite:" followed by the folder's absolute path, and no database is made.
    if (!onServer())
        return QStringLiteral("sqlite:") + key(folder);
    QUrl url(serverVariable());
    // Only the URL's path is replaced, keeping user, host and port, and the folder's database is
    // created on the first call: host/base becomes host/frt_4321_1.
    url.setPath(QLatin1Char('/') + serverDatabase(folder));
    return url.toString();
}

data::ConnectionSettings configSettings(const QString &folder)
{
    // Both settings calls parse the folder's server name, so on a server they also create the
    // folder's database if it has none.
    return app::ServerLocation::parse(serverNameFor(folder), folder)
        .settingsFor(QString::fromLatin1(app::ServerLocation::ConfigDatabaseName), false);
}

data::ConnectionSettings companySettings(const QString &folder, const QString &databaseName)
{
    return app::ServerLocation::parse(serverNameFor(folder), folder).settingsFor(databaseName, true);
}

void createDatabases(const QString &folder, const QString &companyDatabase, bool withDemoData)
{
    if (!onServer()) {
        data::createDatabases(folder, companyDatabase, withDemoData);
        return;
    }
    // On a server the data layer gets parsed settings for both databases; on the embedded engine
    // it gets the folder itself.
    data::createDatabases(configSettings(folder), companySettings(folder, companyDatabase), withDemoData);
}

data::ConnectionSettings emptyDatabase(const QString &folder, const QString &databaseName)
{
    data::ConnectionSettings s = companySettings(folder, databaseName);
    s.attachConfigFile.clear();
    s.existingDatabase = false;
    data::makeDialect(s.engine)->createEmpty(s);
    return s;
}

void copyDatabases(const QString &from, const QString &to)
{
    if (!onServer()) {
        copyFiles(from, to);
        return;
    }
    // The source folder's database, made on first use if it had none, is the template of a fresh
    // database for the target, replacing any it had.
    serverDatabase(to, serverDatabase(from));
}

void dropDatabases(const QString &folder)
{
    ServerDatabases &all = serverDatabases();
    const QString k = key(folder);
    // take removes the entry as it returns the name, so dropping a folder twice, or one that never
    // had a database, does nothing.
    if (all.byFolder.contains(k))
        ServerDatabases::drop(all.byFolder.take(k));
}

QStringList integrityProblems(data::Connection &db)
{
    QStringList problems;
    if (!onServer()) {
        // integrity_check returns the single row "ok" when the file is sound and otherwise one row
        // per problem found.
        QSqlQuery q = db.run(QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                problems << q.value(0).toString();
        // Each row of foreign_key_check is table, rowid, referenced table, giving for example "row
        // 7 of GLDt points to a missing row of GLHd".
        QSqlQuery fk = db.run(QStringLiteral("PRAGMA foreign_key_check"));
        while (fk.next())
            problems << QStringLiteral("row %1 of %2 points to a missing row of %3")
                            .arg(fk.value(1).toString(), fk.value(0).toString(), fk.value(2).toString());
        return problems;
    }
    bool checked = true;
    try {
        // If the extension cannot be created the error is swallowed and every table is read
        // through instead.
        db.run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
    } catch (const std::exception &) {
        checked = false;
    }
    if (checked) {
        try {
            // bt_index_check with true also checks that every table row has its index entry; an
            // error it raises is caught below and reported as one problem.
            QSqlQuery q = db.run(QStringLiteral(
                "select c.relname, bt_index_check(c.oid, true) from pg_index i join pg_class c on c.oid = i.indexrelid "
                "join pg_namespace n on n.oid = c.relnamespace join pg_am a on a.oid = c.relam "
                "where n.nspname = current_schema() and a.amname = 'btree'"));
            int indexes = 0;
            while (q.next())
                ++indexes;
            // A query that checked no index would otherwise pass as whole, so that is reported.
            if (indexes == 0)
                problems << QStringLiteral("no index of the schema was checked");
        } catch (const data::DbError &e) {
            problems << e.message();
        }
        return problems;
    }
    QSqlQuery tables = db.run(QStringLiteral("select table_name from information_schema.tables "
                                             "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString &t : std::as_const(names))
        db.scalar(QStringLiteral("select count(*) from \"%1\"").arg(t));
    return problems;
}

bool waitForKilledSessions(data::Connection &db)
{
    if (!onServer())
        return true;
    // Sessions of this database that began before this connection did.
    const QString older =
        QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() and backend_start < "
                       "(select backend_start from pg_stat_activity where pid = pg_backend_pid())");
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms; every session on this database that started before this connection
    // counts, whatever program opened it.
    while (db.scalar(older).toInt() > 0) {
        // After ten seconds with such sessions still present it gives up and returns false.
        if (waited.elapsed() > 10000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace testsupport
