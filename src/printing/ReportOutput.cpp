/*
 * Supplies the program's report output and its real, printer-backed form. instance() returns
 * whatever setInstance installed, or else a PrinterOutput built on the first call. PrinterOutput
 * finds its printer lazily in printer(): a printer given to the constructor is used as it is;
 * otherwise the system's default printer is made once and kept, and a ReportError is thrown when
 * no printer is installed or the one made is not valid. print and setUpPrinter both go through
 * printer(), and an accepted set-up turns on keepPrinterLayout, so later prints keep the chosen
 * paper.
 */
#include "ReportOutput.h"

#include "DialogTexts.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportPreviewDialog.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace printing {

namespace {

// The installed replacement, not owned here; null means the real PrinterOutput is used.
ReportOutput *g_output = nullptr;

const QString kInvalidPrinter = QStringLiteral("Printer selected is not valid");

} // namespace

ReportOutput &ReportOutput::instance()
{
    // Built on the first call and kept until the program exits, so it is still there when a
    // replacement is removed again with null.
    static PrinterOutput real;
    return g_output ? *g_output : real;
}

void ReportOutput::setInstance(ReportOutput *output)
{
    g_output = output;
}

void RecordingReportOutput::throwInvalidPrinter()
{
    throw ReportError(kInvalidPrinter);
}

PrinterOutput::PrinterOutput() = default;
// A given printer skips both checks for installed printers in printer().
PrinterOutput::PrinterOutput(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)), m_givenPrinter(true) {}
PrinterOutput::~PrinterOutput() = default;

QPrinter &PrinterOutput::printer()
{
    if (m_givenPrinter)
        return *m_printer;
    // Checked on every call, even after a printer was made, so once no printer is left every later
    // call throws.
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw ReportError(kInvalidPrinter);
    // Made only once; later calls reuse it along with whatever the set-up dialog changed on it.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!m_printer->isValid())
        throw ReportError(kInvalidPrinter);
    return *m_printer;
}

void PrinterOutput::preview(const PreparedReport &report, bool allowPrinting, QWidget *parent)
{
    // A preview needs no printer; without one it paints on a PDF-like printer.
    QPrinter screenPrinter(QPrinter::ScreenResolution);
    QPrinter *target = &screenPrinter;
    if (allowPrinting && (m_givenPrinter || !QPrinterInfo::availablePrinters().isEmpty()))
        target = &printer();
    ReportPreviewDialog dialog(report, allowPrinting, *target, parent);
    dialog.exec();
}

void PrinterOutput::print(const PreparedReport &report)
{
    QPrinter &target = printer();
    // The paper chosen in the set-up stays; the pages are fitted onto it.
    if (!m_keepLayout)
        target.setPageLayout(report.pageLayout);
    // Full page puts the painter's origin at the paper's corner, where ReportPainter expects it.
    target.setFullPage(true);
    target.setCopyCount(1);
    target.setDocName(report.title);
    ReportPainter::paintAll(target, report);
}

void PrinterOutput::setUpPrinter(QWidget *parent)
{
    const DialogTexts::Scope thai;
    QPrintDialog dialog(&printer(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // Only an accepted dialog keeps the paper; after a cancel, print() goes on applying each
    // report's own page layout.
    if (dialog.exec() == QDialog::Accepted)
        keepPrinterLayout();
}

} // namespace printing
