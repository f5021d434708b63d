// Writes the monthly e-filing file of withholding-tax certificates:
//   frefiling --month 12/2026 --form 53 --output pnd53.txt
//             [--encoding tis-620|utf-8] [--data ./data | --server <server name>]
//             [--database DEMO]
// One line per income line of the certificates of that month filed on that
// form (3 or 53). A month with certificates that cannot be filed writes no
// file: they are listed on standard error and the exit code is 1.
#include "Connection.h"
#include "DemoDatabases.h"
#include "MonthlyFiling.h"
#include "ServerLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes the monthly e-filing file of withholding-tax certificates.");
    parser.addHelpOption();
    parser.addOption({{"m", "month"}, "Month of the certificates, MM/yyyy.", "month"});
    parser.addOption({{"f", "form"}, "Filing form: 3 (PND 3) or 53 (PND 53).", "form"});
    parser.addOption({{"o", "output"}, "Text file to write.", "file"});
    // Given a default here, value() returns "tis-620" or "data" when the option is absent; only
    // month, form and output can really be missing.
    parser.addOption({{"e", "encoding"}, "tis-620 (default) or utf-8.", "encoding", "tis-620"});
    parser.addOption({{"d", "data"}, "Folder of the embedded databases (default: ./data).", "folder", "data"});
    // No default here: isSet("server") alone decides between a server and the data folder.
    parser.addOption({{"s", "server"},
                      "Server name as the first line of Server.Dat reads (sqlite:<folder> or "
                      "postgres://...), instead of --data.",
                      "name"});
    parser.addOption({{"b", "database"}, "Company database name (default: DEMO).", "name", "DEMO"});
    parser.process(app);

    QTextStream err(stderr);
    // Prefixing day 01 turns "12/2026" into 1 December 2026; any other shape, such as "2026-12" or
    // "12/26", gives an invalid date.
    const QDate month = QDate::fromString("01/" + parser.value("month"), "dd/MM/yyyy");
    const QString form = parser.value("form");
    // Lowered so that "UTF-8" or "TIS-620" is accepted as well.
    const QString encoding = parser.value("encoding").toLower();
    // Exit code 2 means bad usage, 1 means problems in the data or a failure, and 0 means the file
    // was written.
    if (!month.isValid() || (form != "3" && form != "53") || !parser.isSet("output") ||
        (encoding != "tis-620" && encoding != "utf-8")) {
        err << "frefiling: --month MM/yyyy, --form 3|53 and --output are required; --encoding is tis-620 or utf-8\n";
        return 2;
    }
    try {
        // With --server, the server name is read relative to the current folder and gives the
        // settings of the named company database; otherwise they come from the data folder and
        // database name.
        const data::ConnectionSettings settings =
            parser.isSet("server") ? app::ServerLocation::parse(parser.value("server"), QDir::currentPath())
                                         .settingsFor(parser.value("database"), true)
                                   : data::embeddedCompanySettings(parser.value("data"), parser.value("database"));
        // An embedded database whose file does not exist ends the run with code 2 before any
        // connection is opened.
        if (settings.engine == data::ConnectionSettings::Sqlite && !QFileInfo::exists(settings.filePath)) {
            err << "frefiling: no database " << settings.filePath << "\n";
            return 2;
        }
        data::Connection &c = data::Connection::open("DMDATA", settings);
        const whtax::MonthlyFiling filing(c, month.year(), month.month(),
                                          form == "3" ? whtax::FilingForm::Pnd3 : whtax::FilingForm::Pnd53);
        // Problems stop the run before write() is called, so no output file is created.
        if (!filing.problems().isEmpty()) {
            err << "frefiling: these certificates cannot be filed:\n";
            for (const QString &p : filing.problems())
                err << "  " << p << "\n";
            data::Connection::closeAll();
            return 1;
        }
        filing.write(parser.value("output"),
                     encoding == "utf-8" ? whtax::MonthlyFiling::Utf8 : whtax::MonthlyFiling::Tis620);
        // The line count goes to standard output, which leaves standard error for problems alone.
        QTextStream(stdout) << parser.value("output") << ": " << filing.lineCount() << " line(s)\n";
        data::Connection::closeAll();
        return 0;
    } catch (const std::exception &e) {
        err << "frefiling: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
