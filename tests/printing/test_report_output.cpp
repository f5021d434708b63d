#include "DialogTexts.h"
#include "DmConfig.h"
#include "PdfTextLayer.h"
#include "PrintFixture.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "ReportPreviewDialog.h"
#include "TextFitter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace printing;

namespace {

// Three A4 pages, "needle" on page 2.
PreparedReport threePages()
{
    PreparedReport report;
    report.title = "Three pages";
    report.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    for (int page = 1; page <= 3; ++page) {
        PageItem item;
        item.rect = QRectF(20, 20, 120, 10);
        item.text = page == 2 ? QStringLiteral("the needle is here") : QStringLiteral("page %1 text").arg(page);
        item.font = QFont("Garuda", 12);
        item.flags = Qt::AlignLeft | Qt::AlignVCenter;
        ReportPage p;
        p.items << item;
        report.pages << p;
    }
    return report;
}

QString pdfPageSize(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(out);
    return m.hasMatch()
               ? QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()))
               : out;
}

} // namespace

// The preview window and the printer: page turning, find, zoom, save as PDF,
// captions in the session's language, a window that fits the screen; and
// printing on the paper chosen in the set-up.
class TestReportOutput : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void previewCaptionsFollowThePrompts_data()
    {
        QTest::addColumn<bool>("thai");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("find");
        QTest::newRow("thai") << true << QStringLiteral("พิมพ์") << QStringLiteral("ค้นหา");
        QTest::newRow("english") << false << "Print"
                                 << "Find";
    }
    void previewCaptionsFollowThePrompts()
    {
        QFETCH(bool, thai);
        QFETCH(QString, print);
        QFETCH(QString, find);
        app::TDMConfig::instance().ThaiPrompts = thai;
        const PreparedReport report = threePages();
        QPrinter printer(QPrinter::ScreenResolution);
        ReportPreviewDialog dialog(report, true, printer);
        QCOMPARE(dialog.findChild<QAction *>("AcPrint")->text(), print);
        QCOMPARE(dialog.findChild<QAction *>("AcFind")->text(), find);
        QVERIFY(dialog.findChild<QAction *>("AcSavePdf"));
        // Never taller than the screen (768 pixels on small laptops).
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(dialog.height() <= screen.height(), qPrintable(QString::number(dialog.height())));
        QVERIFY(dialog.width() <= screen.width());

        ReportPreviewDialog previewOnly(report, false, printer);
        QVERIFY(!previewOnly.findChild<QAction *>("AcPrint"));
        QVERIFY(!previewOnly.findChild<QAction *>("AcPageSetup"));
        QVERIFY(previewOnly.findChild<QAction *>("AcSavePdf"));
    }

    void previewTurnsPagesFindsAndSaves()
    {
        app::TDMConfig::instance().ThaiPrompts = true;
        const PreparedReport report = threePages();
        QPrinter printer(QPrinter::ScreenResolution);
        ReportPreviewDialog dialog(report, true, printer);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *pageNumber = dialog.findChild<QSpinBox *>("PageNumber");
        QCOMPARE(pageNumber->maximum(), 3);
        pageNumber->setValue(3);
        QCOMPARE(dialog.currentPage(), 3);
        dialog.findChild<QAction *>("AcFirstPage")->trigger();
        QCOMPARE(dialog.currentPage(), 1);
        QCOMPARE(pageNumber->value(), 1);
        dialog.findChild<QAction *>("AcNextPage")->trigger();
        QCOMPARE(dialog.currentPage(), 2);
        dialog.findChild<QAction *>("AcLastPage")->trigger();
        QCOMPARE(pageNumber->value(), 3);

        // Find from the page after the current one, wrapping round.
        QCOMPARE(dialog.findNext("NEEDLE"), 2);
        QCOMPARE(dialog.currentPage(), 2);
        QCOMPARE(dialog.findNext("nowhere"), 0);
        QCOMPARE(dialog.currentPage(), 2);

        // Zoom entries: page width, whole page and percentages; zooming in
        // shows the percentage reached, not the page width set before.
        auto *zoom = dialog.findChild<QComboBox *>("Zoom");
        QVERIFY(zoom->count() >= 5);
        QVERIFY(zoom->findText("100 %") >= 0);
        QCOMPARE(dialog.zoomText(), QStringLiteral("เต็มความกว้าง"));
        dialog.findChild<QAction *>("AcZoomIn")->trigger();
        QVERIFY2(QRegularExpression("^\\d+ %$").match(dialog.zoomText()).hasMatch(), qPrintable(dialog.zoomText()));

        // Close is never hidden in the toolbar's overflow menu, also in a
        // narrow window.
        dialog.resize(400, 500);
        auto *close = dialog.findChild<QToolButton *>("CloseButton");
        QVERIFY(close && close->isVisible() && close->defaultAction() == dialog.findChild<QAction *>("AcClose"));
        QCOMPARE(close->text(), QStringLiteral("ปิด"));

        // Saved under the document's number when it has one.
        QString suggestedName;
        const QString pdf = m_dir.filePath("saved.pdf");
        dialog.setFileNameAsker([&](QWidget *, const QString &suggested) {
            suggestedName = QFileInfo(suggested).fileName();
            return pdf;
        });
        dialog.findChild<QAction *>("AcSavePdf")->trigger();
        QCOMPARE(suggestedName, QStringLiteral("Three pages.pdf"));
        QVERIFY(QFileInfo::exists(pdf));
        QVERIFY(printfixture::pdfText(pdf).contains("the needle is here"));
        PreparedReport numbered = threePages();
        numbered.documentName = "PR26-0000001";
        ReportPreviewDialog ofADocument(numbered, false, printer);
        ofADocument.setFileNameAsker([&](QWidget *, const QString &suggested) {
            suggestedName = QFileInfo(suggested).fileName();
            return QString();
        });
        ofADocument.saveAsPdf();
        QCOMPARE(suggestedName, QStringLiteral("PR26-0000001.pdf"));
    }

    // A saved PDF is searched and copied with the Thai marks as typed, not
    // the fonts' private-use forms of them.
    void pdfTextCarriesTheThaiMarks()
    {
        PreparedReport report = threePages();
        // Low tone marks (short consonants), marks moved left (tall ones),
        // an upper vowel with a tone mark above it.
        const QString thai = QStringLiteral("ผู้จ่ายเงิน ปิ่นโต เป็นต้น ไม่มี ฝั่ง บริษัท จำกัด");
        report.pages[0].items[0].text = thai;
        const QString pdf = m_dir.filePath("thai.pdf");
        ReportPainter::exportPdf(report, pdf);
        // In drawing order: the layout mode of pdftotext sets marks apart by
        // where their glyphs stand.
        QProcess p;
        p.start("pdftotext", {"-raw", pdf, "-"});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0xF700 || c.unicode() > 0xF71F, qPrintable(text));
        // The fonts draw sara am as nikhahit and sara aa (sara am's own
        // compatibility decomposition), and a tone mark before the vowel
        // below it (the same text in canonical order): compared normalized.
        QVERIFY2(text.normalized(QString::NormalizationForm_KC)
                     .simplified()
                     .contains(thai.normalized(QString::NormalizationForm_KC)),
                 qPrintable(text));
        QCOMPARE(PdfTextLayer::thaiOf(0xF70A), u'\u0E48');
        QCOMPARE(PdfTextLayer::thaiOf(0xF71A), u'\u0E3A');
        QCOMPARE(PdfTextLayer::thaiOf(0xF71B), u'\0');
    }

    // A text cut at its box is told in the preview, not only by the
    // command-line tool.
    void previewSaysWhenATextDoesNotFit()
    {
        app::TDMConfig::instance().ThaiPrompts = true;
        PreparedReport report = threePages();
        QPrinter printer(QPrinter::ScreenResolution);
        {
            ReportPreviewDialog sound(report, false, printer);
            QVERIFY(sound.findChild<QLabel *>("PreviewStatus")->text().isEmpty());
        }
        report.overflows << "Report template X.frf, band \"Title\", object \"Name\": the text \"...\" does not fit";
        ReportPreviewDialog dialog(report, false, printer);
        auto *status = dialog.findChild<QLabel *>("PreviewStatus");
        QVERIFY2(status->text().contains(QStringLiteral("ยาวเกินกรอบ")), qPrintable(status->text()));
        QVERIFY(status->toolTip().contains("object \"Name\""));
    }

    // The toolkit's page set-up and printer dialogs speak Thai in a Thai
    // session while they are open (this machine has no printer to open
    // them with: the captions are read as the dialogs read them).
    // A wrapped text the layout made fit its box keeps within the box on
    // paper: the PDF at 600 dots an inch and printers at 300 and 1200 round
    // the font to their own pixels, which must not push a word to one more
    // line (a 200-character address once ran a line past its frame).
    void wrappedTextsKeepTheirLinesOnPaper()
    {
        const auto longText = [](const QString &stem) {
            QString text = stem;
            while (text.size() < 200)
                text += QStringLiteral(" ") + stem;
            return text.left(199) + QStringLiteral("Z");
        };
        const QString thai = longText(QStringLiteral("อาคารยาวมาก ชั้น 99 ถนนเจริญกรุง แขวงบางรัก เขตบางรัก"));
        const QString latin = longText(QStringLiteral("Long Road Industrial Estate, Moo 12, Bangkok 10500"));
        const QStringList texts{thai + QStringLiteral(" ") + latin,
                                longText(QStringLiteral("บริษัท ลองเนม อินเตอร์เนชั่นแนล เทรดดิ้ง จำกัด (สำนักงานใหญ่)")), latin};
        const TextFitter fitter;
        QTemporaryDir dir;
        QStringList taller;
        int fitted = 0;
        for (const int dpi : {300, 600, 1200}) {
            QPdfWriter paper(dir.filePath(QStringLiteral("paper%1.pdf").arg(dpi)));
            paper.setResolution(dpi);
            for (const QString &text : texts)
                for (const qreal points : {7.5, 9.0, 10.0})
                    for (const qreal width : {56.0, 90.0, 116.0, 180.0})
                        for (const qreal height : {9.0, 14.0, 20.0, 28.0, 40.0}) {
                            PageItem item;
                            item.rect = QRectF(0, 0, width, height);
                            item.text = text;
                            item.font = QFont(QStringLiteral("Garuda"));
                            item.font.setPointSizeF(points);
                            item.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
                            if (!fitter.fit(item).isEmpty())
                                continue; // cut at its box and reported: not this case
                            ++fitted;
                            const QFontMetricsF metrics(item.font, &paper);
                            const qreal room = (width - 2 * TextFitter::kPadding) * dpi / 25.4;
                            const qreal onPaper =
                                metrics.boundingRect(QRectF(0, 0, room, 1e7), item.flags, item.text).height() * 25.4 /
                                dpi;
                            // Lines may be a little taller at a coarse resolution, never one line more.
                            if (onPaper > height + metrics.height() * 25.4 / dpi / 2)
                                taller << QStringLiteral("%1 dpi, %2 pt in %3 x %4 mm: %5 mm on paper")
                                              .arg(dpi)
                                              .arg(item.font.pointSizeF())
                                              .arg(width)
                                              .arg(height)
                                              .arg(onPaper, 0, 'f', 1);
                        }
        }
        QVERIFY(fitted > 100);
        QVERIFY2(taller.isEmpty(), qPrintable(taller.join(u'\n')));
    }

    void printerDialogsAreThai()
    {
        auto caption = [](const char *context, const char *text) { return QCoreApplication::translate(context, text); };
        app::TDMConfig::instance().ThaiPrompts = true;
        {
            const DialogTexts::Scope thai;
            QCOMPARE(caption("QPageSetupWidget", "Paper"), QStringLiteral("กระดาษ"));
            QCOMPARE(caption("QPageSetupWidget", "Landscape"), QStringLiteral("แนวนอน"));
            QCOMPARE(caption("QPlatformTheme", "Cancel"), QStringLiteral("ยกเลิก"));
            QCOMPARE(caption("QPrintDialog", "&Print"), QStringLiteral("พิมพ์"));
        }
        QCOMPARE(caption("QPageSetupWidget", "Paper"), QStringLiteral("Paper"));
        app::TDMConfig::instance().ThaiPrompts = false;
        {
            const DialogTexts::Scope english;
            QCOMPARE(caption("QPageSetupWidget", "Paper"), QStringLiteral("Paper"));
        }
        app::TDMConfig::instance().ThaiPrompts = true;
    }

    // The paper chosen in the printer set-up is kept: the report is fitted
    // onto it rather than the printer being reset to the template's page.
    void printingKeepsThePaperChosenInTheSetUp()
    {
        auto printerTo = [&](const QString &file) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
            return printer;
        };
        const PreparedReport report = threePages();

        const QString plain = m_dir.filePath("plain.pdf");
        PrinterOutput untouched(printerTo(plain));
        untouched.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
        untouched.print(report);
        QCOMPARE(pdfPageSize(plain), QStringLiteral("595 x 842")); // no set-up: the template's A4

        const QString chosen = m_dir.filePath("chosen.pdf");
        PrinterOutput output(printerTo(chosen));
        output.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
        output.keepPrinterLayout(); // what an accepted set-up dialog does
        output.print(report);
        QCOMPARE(pdfPageSize(chosen), QStringLiteral("595 x 420"));
        QVERIFY(printfixture::pdfText(chosen).contains("the needle is here"));
    }
};

QTEST_MAIN(TestReportOutput)
#include "test_report_output.moc"
