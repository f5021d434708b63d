/*
 * Dialog for one month's withholding-tax filing: the month, form and encoding chosen decide what
 * MonthlyFiling builds, and OK writes its e-filing text file. The other buttons send the same
 * month either to the print dialog (the form's attachment or the purchase-tax report) or to a
 * spreadsheet through MonthlyReportExport, both chosen by a print code. The file name is suggested
 * again whenever the month or the form changes. The constructor registers the filing procedures so
 * that the print dialog can call SP_PrintWHTaxAttachment.
 */
#include "Fr_EFiling.h"

#include "FilingAttachment.h"
#include "Fr_DocPrintForm.h"

#include "Dm.h"
#include "MonthlyFiling.h"
#include "MonthlyReportExport.h"
#include "Prompter.h"
#include "TableExporter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace whtax {

TFrEFiling::TFrEFiling(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrEFiling"));
    setWindowTitle(QStringLiteral("ส่งออกแฟ้มยื่นแบบ ภาษีหัก ณ ที่จ่าย รายเดือน"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    EdtMonth = new QDateEdit(QDate::currentDate(), this);
    EdtMonth->setObjectName(QStringLiteral("EdtMonth"));
    EdtMonth->setDisplayFormat(QStringLiteral("MM/yyyy"));
    form->addRow(QStringLiteral("เดือนภาษี"), EdtMonth);
    CbForm = new QComboBox(this);
    CbForm->setObjectName(QStringLiteral("CbForm"));
    // Item data holds the enum's value, 4 or 7, so currentData().toInt() converts straight back to
    // FilingForm.
    CbForm->addItem(MonthlyFiling::formName(FilingForm::Pnd3), int(FilingForm::Pnd3));
    CbForm->addItem(MonthlyFiling::formName(FilingForm::Pnd53), int(FilingForm::Pnd53));
    // PND 53 is the choice the dialog opens with.
    CbForm->setCurrentIndex(1);
    form->addRow(QStringLiteral("แบบ"), CbForm);
    CbEncoding = new QComboBox(this);
    CbEncoding->setObjectName(QStringLiteral("CbEncoding"));
    // Item data is the MonthlyFiling::Encoding that BtOKClick hands to write().
    CbEncoding->addItem(QStringLiteral("TIS-620"), int(MonthlyFiling::Tis620));
    CbEncoding->addItem(QStringLiteral("UTF-8"), int(MonthlyFiling::Utf8));
    form->addRow(QStringLiteral("รหัสอักษร"), CbEncoding);
    auto *file = new QHBoxLayout;
    EdtFile = new QLineEdit(this);
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->setMinimumWidth(280);
    BtBrowse = new QPushButton(QStringLiteral("..."), this);
    BtBrowse->setObjectName(QStringLiteral("BtBrowse"));
    BtBrowse->setAutoDefault(false); // Enter in the file name exports, it does not browse
    file->addWidget(EdtFile, 1);
    file->addWidget(BtBrowse);
    form->addRow(QStringLiteral("แฟ้ม"), file);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtAttachment = new QPushButton(QStringLiteral("พิมพ์ใบแนบ"), this);
    BtAttachment->setObjectName(QStringLiteral("BtAttachment"));
    BtAttachment->setAutoDefault(false);
    BtPurchaseTax = new QPushButton(QStringLiteral("รายงานภาษีซื้อ"), this);
    BtPurchaseTax->setObjectName(QStringLiteral("BtPurchaseTax"));
    BtPurchaseTax->setAutoDefault(false);
    BtExportAttachment = new QPushButton(QStringLiteral("ส่งออกใบแนบ"), this);
    BtExportAttachment->setObjectName(QStringLiteral("BtExportAttachment"));
    BtExportAttachment->setAutoDefault(false);
    BtExportPurchaseTax = new QPushButton(QStringLiteral("ส่งออกภาษีซื้อ"), this);
    BtExportPurchaseTax->setObjectName(QStringLiteral("BtExportPurchaseTax"));
    BtExportPurchaseTax->setAutoDefault(false);
    buttons->addWidget(BtAttachment);
    buttons->addWidget(BtPurchaseTax);
    buttons->addWidget(BtExportAttachment);
    buttons->addWidget(BtExportPurchaseTax);
    buttons->addStretch();
    BtOK = new QPushButton(QStringLiteral("ส่งออก"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);

    // The name is filled once before the signals are connected, then again on each month or form
    // change, and each change replaces a path the user typed or browsed to.
    suggestFileName();
    connect(EdtMonth, &QDateEdit::dateChanged, this, &TFrEFiling::suggestFileName);
    connect(CbForm, &QComboBox::currentIndexChanged, this, &TFrEFiling::suggestFileName);
    connect(BtBrowse, &QPushButton::clicked, this, &TFrEFiling::BtBrowseClick);
    connect(BtOK, &QPushButton::clicked, this, &TFrEFiling::BtOKClick);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtAttachment, &QPushButton::clicked, this, &TFrEFiling::BtAttachmentClick);
    connect(BtPurchaseTax, &QPushButton::clicked, this, &TFrEFiling::BtPurchaseTaxClick);
    // The attachment export uses the same print code as its printing, taken from the form chosen
    // when the button is clicked.
    connect(BtExportAttachment, &QPushButton::clicked, this,
            [this] { exportReport(FilingAttachment::printCode(FilingForm(CbForm->currentData().toInt()))); });
    connect(BtExportPurchaseTax, &QPushButton::clicked, this, [this] { exportReport(QStringLiteral("PURCTAX")); });
    // Registering more than once is allowed, so each new dialog does it again.
    registerFilingProcedures();
}

namespace {

// A report of a month through the print dialog: the month is the document
// number ("MM/yyyy"); nothing is posted, so no voucher follows.
void printMonth(const QDate &month, const QString &printCode)
{
    // A local dialog; run() gets the month's "MM/yyyy" number from monthNumber, the month's year
    // and the print code.
    printing::TFrDocPrintForm dialog;
    dialog.OpensVoucher = false;
    dialog.run(FilingAttachment::monthNumber(month), month.year(), printCode);
}

} // namespace

void TFrEFiling::BtAttachmentClick()
{
    printMonth(EdtMonth->date(), FilingAttachment::printCode(FilingForm(CbForm->currentData().toInt())));
}

void TFrEFiling::BtPurchaseTaxClick()
{
    printMonth(EdtMonth->date(), QStringLiteral("PURCTAX"));
}

void TFrEFiling::exportReport(const QString &printCode)
{
    // The default name joins the print code and the month in the current directory, in the pattern
    // "PND53_yyyyMM.xlsx".
    const QDate month = EdtMonth->date();
    const QString path = framework::ExportButton::chooseFile(
        this,
        QDir::current().filePath(printCode + month.toString(QStringLiteral("_yyyyMM")) + QStringLiteral(".xlsx")));
    // An empty path stops here without writing anything.
    if (path.isEmpty())
        return;
    app::Prompter &prompter = app::Prompter::instance();
    // A failed export is shown as a warning and the dialog stays open; a successful one reports
    // the number of rows written.
    try {
        const int rows = MonthlyReportExport::write(app::TDM::instance().CompanyConnection(), printCode, month, path);
        prompter.message(QStringLiteral("ส่งออกแฟ้ม %1 แล้ว %2 รายการ").arg(path).arg(rows));
    } catch (const std::exception &e) {
        prompter.message(QString::fromStdString(e.what()), app::Prompter::Warning);
    }
}

void TFrEFiling::suggestFileName()
{
    // Form value 4 gives "PND3" and any other gives "PND53", followed by year and month, as in
    // "PND3_yyyyMM.txt" in the current directory.
    const QString name = QStringLiteral("PND%1_%2.txt")
                             .arg(CbForm->currentData().toInt() == int(FilingForm::Pnd3) ? 3 : 53)
                             .arg(EdtMonth->date().toString(QStringLiteral("yyyyMM")));
    EdtFile->setText(QDir::current().filePath(name));
}

void TFrEFiling::BtBrowseClick()
{
    // The file dialog starts from the current text; cancelling it returns an empty name, which
    // leaves the path unchanged.
    const QString chosen =
        QFileDialog::getSaveFileName(this, windowTitle(), EdtFile->text(), QStringLiteral("Text (*.txt)"));
    if (!chosen.isEmpty())
        EdtFile->setText(chosen);
}

void TFrEFiling::BtOKClick()
{
    app::Prompter &prompter = app::Prompter::instance();
    // Only the trimmed text is used, and a blank one is refused before any data is read.
    const QString path = EdtFile->text().trimmed();
    if (path.isEmpty()) {
        prompter.message(QStringLiteral("กรุณาระบุชื่อแฟ้ม"), app::Prompter::Warning);
        EdtFile->setFocus();
        return;
    }
    const QDate month = EdtMonth->date();
    // The filing is built from the company database for the chosen year, month and form;
    // problems() then lists the certificates that cannot be filed.
    const MonthlyFiling filing(app::TDM::instance().CompanyConnection(), month.year(), month.month(),
                               FilingForm(CbForm->currentData().toInt()));
    // With any problem nothing is written: the list is joined with carriage returns, one
    // certificate to a line of the message, and the dialog stays open.
    if (!filing.problems().isEmpty()) {
        prompter.message(QStringLiteral("ส่งออกไม่ได้ หนังสือรับรองต่อไปนี้ยื่นแบบไม่ได้\r") +
                             filing.problems().join(QLatin1Char('\r')),
                         app::Prompter::Warning);
        return;
    }
    try {
        // A write failure is shown as an error and the dialog stays open, so another file or
        // encoding can be tried.
        filing.write(path, MonthlyFiling::Encoding(CbEncoding->currentData().toInt()));
    } catch (const std::exception &e) {
        prompter.message(QString::fromStdString(e.what()), app::Prompter::Error);
        return;
    }
    // lineCount() is reported only after a successful write, and accept() then closes the dialog.
    prompter.message(QStringLiteral("ส่งออกแฟ้ม %1 แล้ว %2 รายการ").arg(path).arg(filing.lineCount()));
    accept();
}

} // namespace whtax
