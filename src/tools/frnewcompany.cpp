// frnewcompany <server name> <company database> [--demo] [--name <Thai name>]
//
// Sets up a new company database where a "Server.Dat" with that first line
// points (e.g. postgres://qlm@dbhost:5432/qlm, or sqlite:<folder>): the
// configuration database when there is none yet, the company database with
// its schema and set-up rows (and the demo rows with --demo), and the rows of
// the configuration database that name it (Company, CompanyConfig,
// DatabaseList). A company database that DatabaseList already names is
// refused. A new configuration database holds the menu entries of the
// program and the administrator ADMIN, whose password the first sign-on on
// frtrade-menu sets. Passwords come from the server name or the password file, never
// from the command line, and are not printed.
#include "Connection.h"
#include "DbError.h"
#include "NewCompany.h"
#include "ServerLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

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
        const bool created = data::createCompany(
            config, company, parser.isSet(QStringLiteral("name")) ? parser.value(QStringLiteral("name")) : databaseName,
            demo);
        out << (created ? "created the configuration database and " : "created ") << "company database " << databaseName
            << (demo ? " with the demo rows\n" : "\n");
    } catch (const data::DbError &e) {
        err << "frnewcompany: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
