#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace whtax {

// Asks for a month, a filing form, an encoding and a file, and writes the
// monthly e-filing file of the certificates (MonthlyFiling). A month with
// certificates that cannot be filed is refused with their list, and the
// dialog stays open to choose again.
class TFrEFiling : public QDialog {
    Q_OBJECT
public:
    explicit TFrEFiling(QWidget *parent = nullptr);

    QDateEdit *EdtMonth;
    QComboBox *CbForm;     // ภ.ง.ด. 3, ภ.ง.ด. 53
    QComboBox *CbEncoding; // TIS-620, UTF-8
    QLineEdit *EdtFile;
    QPushButton *BtBrowse, *BtOK, *BtCancel;
    QPushButton *BtAttachment;                             // the printed attachment of the month and form
    QPushButton *BtPurchaseTax;                            // the purchase-tax report of the month
    QPushButton *BtExportAttachment, *BtExportPurchaseTax; // the same two to a spreadsheet

    void BtBrowseClick();
    void BtOKClick();
    void BtAttachmentClick();
    void BtPurchaseTaxClick();
    void exportReport(const QString &printCode);

private:
    void suggestFileName();
};

} // namespace whtax
