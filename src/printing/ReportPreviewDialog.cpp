/*
 * Shows a prepared report in a modal window. The constructor builds a toolbar and a
 * QPrintPreviewWidget whose paintRequested signal paints every page through ReportPainter onto the
 * given printer, again each time the preview is rebuilt. Moving between pages, zooming, finding
 * text, saving as PDF and, when allowed, printing and page set-up each go through a small helper.
 * The page-number box and the zoom box follow the view under signal blockers, so showing a value
 * never sets off another move. Captions are Thai or English depending on the ThaiPrompts setting.
 */
#include "ReportPreviewDialog.h"

#include "DialogTexts.h"
#include "DmConfig.h"
#include "HandlerGuard.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPainter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing {

namespace {

// Thai and English captions of the preview's controls.
struct Caption {
    // The key that caption() looks up; the constructor also uses it as the action's object name.
    const char *name;
    const char *thai;
    const char *english;
};

const Caption kCaptions[] = {
    {"AcFirstPage", "หน้าแรก", "First page"},
    {"AcPriorPage", "หน้าก่อน", "Previous page"},
    {"AcNextPage", "หน้าถัดไป", "Next page"},
    {"AcLastPage", "หน้าสุดท้าย", "Last page"},
    {"AcZoomIn", "ขยาย", "Zoom in"},
    {"AcZoomOut", "ย่อ", "Zoom out"},
    {"AcFitWidth", "เต็มความกว้าง", "Page width"},
    {"AcWholePage", "ทั้งหน้า", "Whole page"},
    {"AcFind", "ค้นหา", "Find"},
    {"AcSavePdf", "บันทึกเป็น PDF", "Save as PDF"},
    {"AcPrint", "พิมพ์", "Print"},
    {"AcPageSetup", "ตั้งค่าหน้ากระดาษ", "Page set-up"},
    {"AcClose", "ปิด", "Close"},
};

// Compares the text rather than the pointer; a name missing from the table shows as the name
// itself, so the caption is never blank.
QString caption(const char *name, bool thai)
{
    for (const Caption &c : kCaptions)
        if (qstrcmp(c.name, name) == 0)
            return QString::fromUtf8(thai ? c.thai : c.english);
    return QString::fromLatin1(name);
}

// The save dialog in the session's language: the toolkit's own dialog,
// whose captions are set here (the toolkit ships no Thai texts).
QString defaultFileNameAsker(QWidget *parent, const QString &suggested)
{
    // Read each time the dialog opens, so the language can change between saves.
    const bool thai = app::TDMConfig::instance().ThaiPrompts;
    QFileDialog dialog(parent);
    // The toolkit's own dialog is forced because the label texts set below apply only to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets ".pdf" added.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.selectFile(suggested);
    if (thai) {
        dialog.setWindowTitle(QStringLiteral("บันทึกเป็น PDF"));
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("บันทึกใน:"));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ชื่อไฟล์:"));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ชนิดไฟล์:"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("บันทึก"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("ยกเลิก"));
    } else {
        dialog.setWindowTitle(QStringLiteral("Save as PDF"));
    }
    // An empty result means nothing was chosen; saveAsPdf then does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const PreparedReport &report, bool allowPrinting, QPrinter &printer,
                                         QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(printer), m_askFileName(defaultFileNameAsker)
{
    setObjectName("ReportPreviewDialog");
    m_thai = app::TDMConfig::instance().ThaiPrompts;
    setWindowTitle(report.title.isEmpty() ? (m_thai ? QStringLiteral("แสดงตัวอย่างก่อนพิมพ์") : QStringLiteral("Preview"))
                                          : report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Once the user has chosen a paper, the printer keeps it, and paintAll scales each page to fit
    // that paper and centres it.
    if (!ReportOutput::instance().keepsPrinterLayout())
        m_printer.setPageLayout(report.pageLayout);
    m_printer.setFullPage(true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName("PreviewToolBar");
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName("PreviewView");
    // Also runs after updatePreview, as it does after a page set-up, painting every page again.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *target) { ReportPainter::paintAll(*target, m_report); });
    // Keeps the page-number box in step when the view moves by scrolling.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::showPageNumber);

    // Each action gets its caption, object name and shortcut; it is returned so that Return in the
    // find field can trigger the Find action.
    auto add = [&](const char *name, const QKeySequence &key, auto slot) {
        QAction *action = m_toolBar->addAction(caption(name, m_thai));
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, app::guarded(slot));
        return action;
    };
    add("AcFirstPage", QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(1); });
    // goToPage clamps, so Page Up on the first page stays on page 1.
    add("AcPriorPage", QKeySequence(Qt::Key_PageUp), [this] { goToPage(currentPage() - 1); });
    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName("PageNumber");
    // At least 1, so a report with no pages still gives the box a valid range.
    m_pageNumber->setRange(1, std::max(1, report.pageCount()));
    // valueChanged fires only on Enter or on leaving the box, so typing "12" never jumps to page 1
    // first.
    m_pageNumber->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName("PageCount");
    m_pageCount->setText((m_thai ? QStringLiteral(" จาก %1 หน้า ") : QStringLiteral(" of %1 ")).arg(report.pageCount()));
    m_toolBar->addWidget(m_pageCount);
    // showPageNumber sets this box under a blocker, so this connection reacts only to the user.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page); });
    add("AcNextPage", QKeySequence(Qt::Key_PageDown), [this] { goToPage(currentPage() + 1); });
    add("AcLastPage", QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(m_report.pageCount()); });
    m_toolBar->addSeparator();

    add("AcZoomOut", QKeySequence::ZoomOut, [this] {
        m_view->zoomOut();
        showZoom();
    });
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName("Zoom");
    // The item data -1 and -2 mark the two fit modes; the other items carry their percentage.
    m_zoom->addItem(caption("AcFitWidth", m_thai), -1);
    m_zoom->addItem(caption("AcWholePage", m_thai), -2);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // A percentage may be typed too; the box shows the zoom reached by
    // zooming in or out.
    m_zoom->setEditable(true);
    // A typed value is used as a zoom and is not added to the list.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, app::guarded([this] {
                // "150 %" loses its "%" and its spaces and reads as 150; text that is not a number
                // reads as 0 and is refused, and showZoom then puts the real zoom back in the box.
                const int percent = QString(m_zoom->currentText()).remove(u'%').trimmed().toInt();
                if (percent >= 10 && percent <= 800)
                    setZoomPercent(percent);
                showZoom();
            }));
    m_toolBar->addWidget(m_zoom);
    // Fires only when the user picks an item, not when showZoom sets the text.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const int value = m_zoom->itemData(index).toInt();
        if (value == -1)
            m_view->fitToWidth();
        else if (value == -2)
            m_view->fitInView();
        else
            setZoomPercent(value);
    });
    add("AcZoomIn", QKeySequence::ZoomIn, [this] {
        m_view->zoomIn();
        showZoom();
    });
    m_toolBar->addSeparator();

    m_findText = new QLineEdit(this);
    m_findText->setObjectName("FindText");
    m_findText->setPlaceholderText(caption("AcFind", m_thai));
    m_findText->setMaximumWidth(160);
    m_toolBar->addWidget(m_findText);
    QAction *find = add("AcFind", QKeySequence::Find, [this] { findNext(m_findText->text()); });
    connect(m_findText, &QLineEdit::returnPressed, find, &QAction::trigger);
    m_toolBar->addSeparator();

    add("AcSavePdf", QKeySequence::Save, [this] { saveAsPdf(); });
    // Without permission neither printing nor page set-up can be reached from this window.
    if (allowPrinting) {
        add("AcPrint", QKeySequence::Print, [this] { printReport(); });
        add("AcPageSetup", QKeySequence(), [this] { setUpPage(); });
    }
    // Close stands at the window's corner, outside the toolbar, so that a
    // narrow window never hides it behind the toolbar's overflow menu.
    auto *close = new QAction(caption("AcClose", m_thai), this);
    close->setObjectName("AcClose");
    connect(close, &QAction::triggered, this, app::guarded([this] { accept(); }));
    auto *closeButton = new QToolButton(this);
    closeButton->setObjectName("CloseButton");
    closeButton->setDefaultAction(close);
    closeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_status = new QLabel(this);
    m_status->setObjectName("PreviewStatus");
    m_status->setWordWrap(true);
    if (!report.overflows.isEmpty()) {
        // Texts cut at their box: the user is told before printing.
        m_status->setText(
            m_thai ? QStringLiteral("มีข้อความ %1 แห่งยาวเกินกรอบ พิมพ์ได้ไม่ครบ").arg(report.overflows.size())
                   : QStringLiteral("%1 texts do not fit their boxes and are cut").arg(report.overflows.size()));
        // The tooltip lists each cut text on its own line.
        m_status->setToolTip(report.overflows.join(u'\n'));
        m_status->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    }

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->addWidget(m_toolBar, 1);
    top->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);

    // As large as the screen allows, never taller than it.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // On a screen 1920 wide and 1040 high this gives min(1880, max(900, 1280)) = 1280 by 980; on
    // one 1280 wide, min(1240, max(900, 853)) = 900.
    resize(std::min(room.width() - 40, std::max(900, room.width() * 2 / 3)), room.height() - 60);
    m_view->fitToWidth();
}

QString ReportPreviewDialog::zoomText() const
{
    return m_zoom->currentText();
}

int ReportPreviewDialog::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreviewDialog::goToPage(int page)
{
    // A page beyond either end moves to the nearest page; a report with no pages goes to page 1.
    page = std::clamp(page, 1, std::max(1, m_report.pageCount()));
    m_view->setCurrentPage(page);
    showPageNumber();
}

void ReportPreviewDialog::showPageNumber()
{
    // Without the blocker, setValue would emit valueChanged and call goToPage once more.
    const QSignalBlocker block(m_pageNumber);
    m_pageNumber->setValue(m_view->currentPage());
}

int ReportPreviewDialog::zoomPercent() const
{
    // The inverse of setZoomPercent: a factor of 0.16 with a 600 dpi printer on a 96 dpi screen
    // gives 0.16 × 600 / 96 × 100 = 100.
    return qRound(m_view->zoomFactor() * m_printer.resolution() / logicalDpiX() * 100);
}

void ReportPreviewDialog::showZoom()
{
    // The box names the zoom now shown: a percentage once the view was
    // zoomed in or out, not the page width it was set to before.
    const QSignalBlocker block(m_zoom);
    m_zoom->setEditText(QStringLiteral("%1 %").arg(zoomPercent()));
}

void ReportPreviewDialog::setZoomPercent(int percent)
{
    // The preview's zoom factor 1 shows the page at the screen's resolution.
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // For 100 % on a 96 dpi screen with a 600 dpi printer: 1 × 96 / 600 = 0.16.
    m_view->setZoomFactor(percent / 100.0 * logicalDpiX() / m_printer.resolution());
}

int ReportPreviewDialog::findNext(const QString &text)
{
    const QString wanted = text.trimmed();
    // An empty search returns 0 and leaves the status line as it was.
    if (wanted.isEmpty())
        return 0;
    const int pages = m_report.pageCount();
    for (int step = 1; step <= pages; ++step) {
        // Starts on the page after the current one and wraps, checking the current page last: with
        // 5 pages and page 4 shown, the order is 5, 1, 2, 3, 4. With no pages the loop never runs,
        // so the modulo never divides by zero.
        const int index = (currentPage() - 1 + step) % pages;
        for (const PageItem &item : m_report.pages[index].items) {
            // Looks for the text inside a single text item, ignoring case; words split across two
            // items are not found.
            if (item.kind == PageItem::Text && item.text.contains(wanted, Qt::CaseInsensitive)) {
                goToPage(index + 1);
                m_status->setText(m_thai ? QStringLiteral("พบ \"%1\" ในหน้า %2").arg(wanted).arg(index + 1)
                                         : QStringLiteral("\"%1\" found on page %2").arg(wanted).arg(index + 1));
                // The page found, counted from 1; 0 means nothing was found.
                return index + 1;
            }
        }
    }
    m_status->setText(m_thai ? QStringLiteral("ไม่พบ \"%1\"").arg(wanted)
                             : QStringLiteral("\"%1\" not found").arg(wanted));
    return 0;
}

void ReportPreviewDialog::saveAsPdf()
{
    // Offered under the document's number; a report of no one document
    // under its title.
    QString name = !m_report.documentName.isEmpty() ? m_report.documentName
                   : m_report.title.isEmpty()       ? QStringLiteral("report")
                                                    : m_report.title;
    // Characters that file names cannot hold become underscores: "A/B:1" is offered as "A_B_1".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString file = m_askFileName(this, QDir::current().filePath(name + QStringLiteral(".pdf")));
    if (file.isEmpty())
        return;
    // A failed export is reported in the status line and a warning box, and the preview stays
    // open.
    try {
        ReportPainter::exportPdf(m_report, file);
        m_status->setText((m_thai ? QStringLiteral("บันทึก %1 แล้ว") : QStringLiteral("Saved %1")).arg(file));
    } catch (const ReportError &e) {
        m_status->setText(e.message());
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void ReportPreviewDialog::printReport()
{
    // Goes to whichever output is installed; a ReportError thrown by print is not caught here.
    ReportOutput::instance().print(m_report);
}

void ReportPreviewDialog::setUpPage()
{
    const DialogTexts::Scope thai;
    QPageSetupDialog dialog(&m_printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        // Keeps the chosen paper for later previews and prints; updatePreview then repaints, and
        // paintAll fits the pages to the new paper.
        ReportOutput::instance().keepPrinterLayout();
        m_view->updatePreview();
    }
}

} // namespace printing
