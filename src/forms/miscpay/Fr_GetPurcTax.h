#pragma once

#include <QDate>
#include <QDialog>

class QPushButton;

namespace framework {
class CalcEdit;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class KeyPreview;
class TFaGetTaxCode;
} // namespace framework

namespace miscpay {

class MiscPayDocument;

// The purchase-tax details of the current expense line of a payment: tax
// invoice number and dates, description, goods value, tax code and amount,
// and the reclaimable and reported marks. It edits the line directly and has
// no cancel; OK checks the report date against the payment date and offers
// to make the line's paid amount the goods value plus tax.
class TFrGetPurcTax : public QDialog {
    Q_OBJECT
public:
    TFrGetPurcTax(MiscPayDocument *document, QWidget *parent = nullptr);

    framework::DbEdit *GetTaxNo;
    framework::DbCheckBox *wwCheckBox1;
    framework::DbDateEdit *DBDateEdit1, *DBDateEdit2;
    framework::DbEdit *wwDBEdit2;
    framework::CalcEdit *RxDBCalcEdit1, *RxDBCalcEdit2;
    framework::TFaGetTaxCode *FaGetTaxCode1;
    framework::DbCheckBox *CanUseTax;
    QPushButton *Bok;

    // The payment date the report date is checked against.
    QDate PaymentDate;

    void FormShow();
    void RxDBCalcEdit1Exit();
    void BokClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MiscPayDocument *m_document;
    int m_row = -1;
    framework::KeyPreview *m_preview;
};

} // namespace miscpay
