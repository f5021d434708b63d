// frnewcompany <server name> <company database> [--demo] [--name <Thai name>]
//
// Sets up a new company database where a "Server.Dat" with that first line
// points (e.g. postgres://qlm@dbhost:5432/qlm, or sqlite:<folder>): the
// configuration database when there is none yet, the company database with
// its schema and set-up rows (and the demo rows with --demo), and the rows of
// the configuration database that name it (Company, CompanyConfig,
// DatabaseList). A company database that DatabaseList already names is
// refused. Passwords come from the server name or the password file, never
// from the command line, and are not printed.
#include "Connection.h"
#include "DbError.h"
#include "DemoDatabases.h"
#include "ServerLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>
#include <QUuid>

namespace {

QString alias()
{
    return QStringLiteral("frnewcompany-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The configuration database, made from the schema script when it is not there.
std::unique_ptr<data::Connection> openOrCreateConfig(const data::ConnectionSettings &config, bool demo,
                                                     const data::ConnectionSettings &company, bool &created)
{
    created = false;
    try {
        return std::make_unique<data::Connection>(alias(), config);
    } catch (const data::DbError &) {
        // Missing, or the server cannot be reached: creating tells which.
    }
    if (demo)
        data::createDatabases(config, company, true);
    else
        data::createConfigDatabase(config, false);
    created = true;
    return std::make_unique<data::Connection>(alias(), config);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sets up a new company database on a database server."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("server"),
                                 QStringLiteral("the first line of Server.Dat, e.g. postgres://qlm@dbhost/qlm"));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("the company database name, e.g. ACME"));
    parser.addOption({QStringLiteral("demo"), QStringLiteral("add the demo rows")});
    parser.addOption({QStringLiteral("name"), QStringLiteral("the company's Thai name"), QStringLiteral("name")});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        err << parser.helpText();
        return 2;
    }
    const QString databaseName = args[1].trimmed();
    const bool demo = parser.isSet(QStringLiteral("demo"));
    const app::ServerLocation where = app::ServerLocation::parse(args[0], QDir::currentPath());
    const data::ConnectionSettings config =
        where.settingsFor(QString::fromLatin1(app::ServerLocation::ConfigDatabaseName), false);
    const data::ConnectionSettings company = where.settingsFor(databaseName, true);
    try {
        bool created = false;
        std::unique_ptr<data::Connection> cfg = openOrCreateConfig(config, demo, company, created);
        data::Params p;
        p.set(QStringLiteral("Name"), databaseName);
        if (created && demo) {
            out << "created the configuration database and company database " << databaseName
                << " with the demo rows\n";
            return 0;
        }
        if (cfg->scalar(QStringLiteral("SELECT count(*) FROM DatabaseList WHERE DatabaseName = :Name"), p).toInt() >
            0) {
            err << "frnewcompany: DatabaseList already names " << databaseName << "; nothing changed\n";
            return 1;
        }
        data::createCompanyDatabase(company, demo);

        p.set(QStringLiteral("Thai"),
              parser.isSet(QStringLiteral("name")) ? parser.value(QStringLiteral("name")) : databaseName);
        p.set(QStringLiteral("Year"), QDate::currentDate().year());
        cfg->startTransaction();
        try {
            cfg->execute(QStringLiteral("INSERT INTO Company (Code, NameThai, ShortName, RunYear) "
                                        "VALUES (:Name, :Thai, :Name, :Year)"),
                         p);
            p.set(QStringLiteral("Company"), cfg->scalar(cfg->dialect().lastIdentitySql()).toInt());
            cfg->execute(QStringLiteral("INSERT INTO CompanyConfig (Company) VALUES (:Company)"), p);
            cfg->execute(QStringLiteral("INSERT INTO DatabaseList (DatabaseName, Company, Description, YearNo) "
                                        "VALUES (:Name, :Company, :Thai, :Year)"),
                         p);
            cfg->commit();
        } catch (...) {
            cfg->rollback();
            throw;
        }
        out << (created ? "created the configuration database and " : "created ") << "company database " << databaseName
            << (demo ? " with the demo rows\n" : "\n");
    } catch (const data::DbError &e) {
        err << "frnewcompany: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
