// A month of many withholding-tax certificates: the time to write the PND 53
// e-filing file and to print the month's attachment (the preparation
// procedure, the layout of the shipped template and its pages written to
// PDF, which stands in for the printer).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_whtax_month [certificates] [copy of the PDF to keep]
#include "Connection.h"
#include "FilingAttachment.h"
#include "MonthlyFiling.h"
#include "Params.h"
#include "Report.h"
#include "ReportPainter.h"
#include "TestEnvironment.h"
#include "WHTaxDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <ctime>

namespace {

// CPU time of the process in ms: on a shared machine the wall time counts the
// other processes too.
qint64 cpuMs()
{
    return qint64(std::clock() * 1000.0 / CLOCKS_PER_SEC);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int certificates = argc > 1 ? QString(argv[1]).toInt() : 10000;
    QTextStream out(stdout);
    testsupport::TestEnvironment env(1, 108);
    env.installTemplates();
    data::Connection &db = env.company();
    whtax::WHTaxDocument::upgradeSchema(db);
    whtax::registerFilingProcedures();

    // Certificates of March 2026 to the two demo companies, one or two lines each.
    db.startTransaction();
    for (int i = 1; i <= certificates; ++i) {
        data::Params p;
        const bool first = i % 2;
        p.set("Code", QStringLiteral("WT-%1").arg(i, 6, 10, QLatin1Char('0')));
        p.set("Date", QStringLiteral("2026-03-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        p.set("VName", first ? QStringLiteral("บริษัท ขนส่งไทย จำกัด") : QStringLiteral("บริษัท ชิปปิ้ง เอ็กซ์เพรส จำกัด"));
        p.set("VAddress", QStringLiteral("1 ถนนพระราม 4 แขวงคลองเตย เขตคลองเตย กรุงเทพมหานคร 10110"));
        p.set("VTaxNO", first ? QStringLiteral("0105540000012") : QStringLiteral("0205550000022"));
        p.set("Amount", 1000.0 + i);
        p.set("Tax", (1000.0 + i) * 0.03);
        p.set("Amount5", i % 3 ? 0.0 : 500.0);
        p.set("Tax5", i % 3 ? 0.0 : 5.0);
        db.execute("insert into HoldingTAX (Code, WHTAXDate, VName, VAddress, VTaxNO, OrderValue7, Pay1, "
                   "Section40_2a, Section40_2b, Section40_2c, Section40_5a, Section40_5b, Section40_5c, TypeTax) "
                   "values (:Code, :Date, :VName, :VAddress, :VTaxNO, 'Y', 'Y', :Date, :Amount, :Tax, :Date, "
                   ":Amount5, :Tax5, 'ค่าขนส่ง')",
                   p);
    }
    db.commit();

    QElapsedTimer t;
    t.start();
    qint64 cpu = cpuMs();
    const whtax::MonthlyFiling filing(db, 2026, 3, whtax::FilingForm::Pnd53);
    filing.write(env.filePath("PND53.txt"), whtax::MonthlyFiling::Tis620);
    const qint64 fileMs = t.elapsed();
    out << certificates << " certificates, " << filing.lineCount() << " lines: e-filing file " << fileMs << " ms wall, "
        << cpuMs() - cpu << " ms CPU" << Qt::endl;

    t.restart();
    cpu = cpuMs();
    data::Params p;
    p.set("@No", QStringLiteral("03/2026"));
    p.set("@DocYear", 2026);
    p.set("@DocCode", QStringLiteral("PND53"));
    p.declareOut("@NewDocNo");
    db.callProcedure("SP_PrintWHTaxAttachment", p);
    const qint64 procedureMs = t.elapsed(), procedureCpu = cpuMs() - cpu;
    printing::Report report;
    report.loadFromFile(env.filePath("PND53ATTACH.frf"));
    report.setVariable("DocNo", QStringLiteral("03/2026"));
    report.setVariable("UserCode", QStringLiteral("ADMIN"));
    report.setVariable("DatabaseName", QStringLiteral("DEMO"));
    const printing::PreparedReport prepared = report.prepare();
    const qint64 layoutMs = t.elapsed() - procedureMs, layoutCpu = cpuMs() - cpu - procedureCpu;
    printing::ReportPainter::exportPdf(prepared, env.filePath("PND53.pdf"));
    const qint64 totalMs = t.elapsed(), totalCpu = cpuMs() - cpu;
    if (argc > 2) {
        QFile::remove(QString::fromLocal8Bit(argv[2]));
        QFile::copy(env.filePath("PND53.pdf"), QString::fromLocal8Bit(argv[2]));
    }
    out << "attachment: " << prepared.pageCount() << " pages, procedure " << procedureMs << " ms, layout " << layoutMs
        << " ms, pages written " << (totalMs - procedureMs - layoutMs) << " ms, total " << totalMs
        << " ms wall; CPU: procedure " << procedureCpu << " ms, layout " << layoutCpu << " ms, pages written "
        << (totalCpu - procedureCpu - layoutCpu) << " ms, total " << totalCpu << " ms" << Qt::endl;
    return 0;
}
