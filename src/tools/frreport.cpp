// Renders a report template to a PDF file from the command line:
//   frreport --template FRPRERCPT.frf --var DocNo=PR6900001 --var UserCode=ADMIN
//            --data ./data --database DEMO --output out.pdf
// A form prepared by a procedure names it and its document code, as its
// SystemForm row does: --procedure SP_PrintWHTaxAttachment --doc-code PND53
// --var DocNo=12/2026 runs it with @No = DocNo before the template.
// Dataset statements run on the company database "<data>/<database>.db" with
// the configuration database attached, as the program itself opens them.
#include "Connection.h"
#include "DemoDatabases.h"
#include "FilingAttachment.h"
#include "Params.h"
#include "Report.h"
#include "ReportPainter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Renders a report template to PDF.");
    parser.addHelpOption();
    parser.addOption({{"t", "template"}, "Report template file.", "file"});
    parser.addOption({{"o", "output"}, "PDF file to write.", "file"});
    parser.addOption({{"d", "data"}, "Folder of the embedded databases (default: ./data).", "folder", "data"});
    parser.addOption({{"b", "database"}, "Company database name (default: DEMO).", "name", "DEMO"});
    parser.addOption({{"v", "var"}, "Report variable Name=Value (repeatable); DocYear is a number.", "name=value"});
    parser.addOption(
        {{"p", "procedure"}, "Preparation procedure run before the template (SystemForm.SpName).", "name"});
    parser.addOption({{"c", "doc-code"}, "The procedure's @DocCode (SystemForm.DocCode).", "code"});
    parser.process(app);
    whtax::registerFilingProcedures();

    QTextStream err(stderr);
    if (!parser.isSet("template") || !parser.isSet("output")) {
        err << "frreport: --template and --output are required\n";
        parser.showHelp(2);
    }
    try {
        const QString folder = parser.value("data");
        const data::ConnectionSettings settings = data::embeddedCompanySettings(folder, parser.value("database"));
        if (QFileInfo::exists(settings.filePath))
            data::Connection::open("DMDATA", settings);

        printing::Report report;
        report.loadFromFile(parser.value("template"));
        // As the print dialogs do, templates may name the company database.
        report.setVariable("DatabaseName", parser.value("database"));
        for (const QString &assignment : parser.values("var")) {
            const qsizetype eq = assignment.indexOf(u'=');
            if (eq <= 0) {
                err << "frreport: a variable is written Name=Value, not " << assignment << "\n";
                return 2;
            }
            const QString name = assignment.left(eq), value = assignment.mid(eq + 1);
            bool isNumber = false;
            const int number = value.toInt(&isNumber);
            if (name.compare("DocYear", Qt::CaseInsensitive) == 0 && isNumber)
                report.setVariable(name, number);
            else
                report.setVariable(name, value.trimmed());
        }
        if (parser.isSet("procedure")) {
            data::Params p;
            p.set("@No", report.variable("DocNo").toString());
            p.set("@DocYear", report.variable("DocYear").toInt());
            p.set("@DocCode", parser.value("doc-code"));
            p.declareOut("@NewDocNo");
            data::Connection::byAlias("DMDATA").callProcedure(parser.value("procedure"), p);
        }
        const printing::PreparedReport prepared = report.prepare();
        printing::ReportPainter::exportPdf(prepared, parser.value("output"));
        QTextStream(stdout) << parser.value("output") << ": " << prepared.pageCount() << " page(s)\n";
        // Texts cut by their boxes: the PDF is written, the exit code says
        // it is not sound.
        for (const QString &overflow : prepared.overflows)
            err << "frreport: " << overflow << "\n";
        data::Connection::closeAll();
        return prepared.overflows.isEmpty() ? 0 : 3;
    } catch (const std::exception &e) {
        err << "frreport: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
