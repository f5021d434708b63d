#pragma once

#include "FrForm.h"
#include "SettlementDocument.h"

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

namespace data {
class ValidationError;
}

namespace framework {
class CalcEdit;
class DbDateEdit;
class DocumentGrid;
class TFaFrame;
class TFaGetCompanyBank;
class TFaGetCurrency;
class TFaGetDocNo;
class TFaGetFrCustomer;
class TFaGetFrVendor;
class TFaGetRemark;
} // namespace framework

namespace receipts {

// The receipt window ("R", form code FRRC): money received from a foreign
// customer and the export invoices and deposits received it settles. The
// payment window TFrPD ("P", FRPD) only lays itself out for vendors; the
// handlers choose their column names from DocKind through SettlementKind.
class TFrRc : public framework::TFrForm {
    Q_OBJECT
public:
    explicit TFrRc(QWidget *parent = nullptr);

    framework::TFaGetDocNo *FaGetDocNo1;
    framework::DbDateEdit *DBDateEdit1;
    framework::TFaGetFrCustomer *FaGetFrCustomer1;
    framework::TFaGetRemark *FaGetRemark1;
    framework::CalcEdit *RxDBCalcEdit1; // amount received / paid
    framework::TFaGetCurrency *FaGetCurrency1;
    framework::CalcEdit *RxDBCalcEdit2; // exchange rate
    framework::CalcEdit *RxDBCalcEdit3; // baht amount
    QGroupBox *GroupBank;               // "ธนาคาร"
    framework::CalcEdit *RxDBCalcEdit4; // bank charge
    framework::CalcEdit *RxDBCalcEdit5; // bank total
    framework::TFaGetCompanyBank *FaGetCompanyBank1;
    framework::DocumentGrid *DBDGT;      // the lines
    QPushButton *RAColorButton1;         // "ลบรายการ"
    framework::CalcEdit *RxDBCalcEdit6;  // Discount
    framework::CalcEdit *RxDBCalcEdit7;  // OverAmount
    framework::CalcEdit *RxSUMTOTAL;     // line total, not bound
    QLabel *Label12, *Label13, *Label15; // the currency code after discount, excess, total

    void FormShow() override;
    void AcNewExecute() override;
    void AcSaveExecute() override;
    void AcDelExecute() override;
    void FaGetDocNo1DocNoExit();
    void FaGetDocNo1BtSearchClick();
    void FaGetCurrency1CurrencyExit();
    void RxDBCalcEdit1Exit();
    void RxDBCalcEdit2Exit();
    void RxDBCalcEdit4Exit();
    void RxDBCalcEdit6Exit();
    void RxDBCalcEdit7Exit();
    void wwDBEdit1Exit();
    void DBDGTEnter();
    void DBDGTExit();
    void ComBoBOXExit(int row);
    void DgDocNoCustomDlg(int row);
    void DgDocNoExit(int row);
    void wwDBEExit(int row);
    void RAColorButton1Click();

    // The document on screen; null before the first new-document step.
    SettlementDocument *document() const { return m_document.get(); }
    // How the print dialog is shown after a save (tests replace it).
    using PrintDialogShower = std::function<void(const QString &docNo, int docYear, const QString &printCode)>;
    void setPrintDialogShower(PrintDialogShower shower) { m_showPrintDialog = std::move(shower); }

protected:
    TFrRc(const QString &layoutKind, QWidget *parent);
    virtual framework::TFaFrame *partyFrame() const;
    QLabel *LbBankTotal;

private:
    void buildControls(const QString &layoutKind);
    bool ensureDocument();
    void bindControls();
    void recomputeTotals();
    void showCurrencyCode();
    void setDocumentControlsEnabled(bool enabled);
    void setNumberEntryEnabled(bool enabled);
    void showRefusal(const data::ValidationError &error);

    std::unique_ptr<SettlementDocument> m_document;
    int m_docLength = 0;
    bool m_chosen = false; // a document number was accepted
    bool m_canSave = false, m_canDelete = false;
    PrintDialogShower m_showPrintDialog;
};

// The payment window: money paid to a foreign vendor for import documents
// and deposits paid.
class TFrPD : public TFrRc {
    Q_OBJECT
public:
    explicit TFrPD(QWidget *parent = nullptr);
    framework::TFaGetFrVendor *FaGetFrVendor1;

protected:
    framework::TFaFrame *partyFrame() const override;
};

} // namespace receipts
