// The report expression evaluator: a text object's "[expression]" parts with
// any number and date picture, as a template would give them. Evaluation
// either yields a text or throws a ReportError (script errors, the run's
// time limit); nothing else may escape and nothing may crash.
//
// Inputs that call the script's own memory-growing built-ins are skipped:
// a template that builds a gigabyte string exhausts memory by its author's
// design, which no report engine can refuse without limiting the script
// language itself. Endless loops are covered: the time limit stops them.
#include "ExpressionEvaluator.h"
#include "FuzzInput.h"
#include "ReportError.h"
#include "ReportFunctions.h"
#include "ReportTemplate.h"

#include "Connection.h"
#include "DemoDatabases.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

// The quantity functions read the units of the demo company.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir folder;
    data::createDatabases(folder.path());
    // Held here as well, so that the open connection stays reachable to the
    // leak check after the fuzzer's last input.
    static data::Connection *company = &data::Connection::open(
        QStringLiteral("DMDATA"), data::embeddedCompanySettings(folder.path(), QStringLiteral("DEMO")));
    (void)company;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    const FuzzInput input(data, size);
    static const QRegularExpression growing(
        QStringLiteral("repeat|pad|fill|Array|concat|push|unshift|splice|join|Buffer|\\.\\.\\.|\\*\\*|<<"));
    const QString text = input.part(0);
    if (text.contains(growing))
        return 0;

    static const printing::ReportFunctions functions;
    static const QHash<QString, printing::DatasetRows> datasets;
    // A fresh evaluator each input: the script engine keeps what a run
    // creates in its own heap until it is destroyed, which the leak check
    // after each input would report.
    auto evaluator = std::make_unique<printing::ExpressionEvaluator>(functions, datasets);
    evaluator->setVariable(QStringLiteral("DocNo"), QStringLiteral("RC6912-0001"));
    evaluator->setVariable(QStringLiteral("Amount"), 1234.5);
    evaluator->limitTime(50, QStringLiteral("FUZZ.frf"));

    printing::ReportObject object;
    object.text = text;
    object.numberFormat = input.part(1).left(64);
    object.dateFormat = input.part(2).left(64);
    static const QString file = QStringLiteral("FUZZ.frf");
    static const printing::ReportBand band;
    try {
        evaluator->expand(object, printing::TemplatePlace(file, band, &object));
    } catch (const printing::ReportError &) {
    }
    return 0;
}
