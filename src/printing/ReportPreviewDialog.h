#pragma once

#include "PreparedReport.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolBar;

namespace printing {

// The preview window: page turning with the page number to type, zoom (page
// width, whole page, percentages), find, save as PDF, and, when the form
// allows it, printing and page set-up. Captions are Thai or English after
// the session's prompts; the window fits the screen it opens on.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(const PreparedReport &report, bool allowPrinting, QPrinter &printer, QWidget *parent = nullptr);

    // Asks where to save the PDF; returns an empty name when the user
    // cancels. Replaceable for tests.
    using FileNameAsker = std::function<QString(QWidget *parent, const QString &suggested)>;
    void setFileNameAsker(FileNameAsker asker) { m_askFileName = std::move(asker); }

    int currentPage() const;
    // The zoom shown in the zoom box ("125 %" after zooming in).
    QString zoomText() const;
    void goToPage(int page);
    // Looks for the text from the page after the current one on (the
    // current page's own matches come last); returns the page found, 0 when
    // the text is nowhere.
    int findNext(const QString &text);
    void saveAsPdf();

private:
    void printReport();
    void setUpPage();
    void setZoomPercent(int percent);
    int zoomPercent() const;
    void showZoom();
    void showPageNumber();

    const PreparedReport &m_report;
    QPrinter &m_printer;
    bool m_thai = true;
    QToolBar *m_toolBar = nullptr;
    QPrintPreviewWidget *m_view = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoom = nullptr;
    QLineEdit *m_findText = nullptr;
    QLabel *m_status = nullptr;
    FileNameAsker m_askFileName;
};

} // namespace printing
