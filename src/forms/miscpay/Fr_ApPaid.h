#pragma once

#include "FrForm.h"
#include "MiscPayDocument.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QToolButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace framework {
class CalcEdit;
class DocumentGrid;
class TFaGetCompanyBank;
class TFaGetDate;
class TFaGetDepartment;
class TFaGetDocNo;
class TFaGetFrVendor;
class TFaGetPrettyCash;
class TFaGetProject;
class TFaGetRemark;
} // namespace framework

namespace miscpay {

// The payment window: header, money pages, the lines grid with its footer,
// and every handler of entering, saving and cancelling a payment. The
// foreign miscellaneous payment (TFrMiscPaidImEx) lays its own pages over it.
class TFrApPaid : public framework::TFrForm {
    Q_OBJECT
public:
    explicit TFrApPaid(QWidget *parent = nullptr);
    ~TFrApPaid() override;

    // Launch switches, set before the window is shown.
    bool ManualNumbering = false;
    bool PettyCashMode = false; // another payment kind; nothing here
    bool BillDateLimit = true;  // bill loading; nothing here

    // Header.
    framework::TFaGetDocNo *FaGetDocNo1;
    framework::TFaGetDate *FaGetDate1;
    QComboBox *GetSubType;
    framework::TFaGetFrVendor *FaGetVendor1;
    QLineEdit *Reference;
    framework::TFaGetRemark *FaGetRemark1;
    framework::TFaGetProject *FaGetProject1;
    framework::TFaGetDepartment *FaGetDepartment1;
    // Money pages.
    QTabWidget *PcMoney;
    QWidget *TabCash, *TabBank, *TabCheque, *OthMemo;
    framework::CalcEdit *CashAmount, *BankAmount;
    framework::TFaGetPrettyCash *FaGetPrettyCash1;
    framework::TFaGetCompanyBank *FaGetCompanyBank1;
    QPlainTextEdit *DBMemo1;
    // Lines and footer.
    framework::DocumentGrid *DgDt;
    framework::CalcEdit *Discount, *OverAmount, *PdTotal, *PaidTotal;
    QPushButton *BDelLine;
    QAction *AcWhTax;
    QToolButton *Bwhtax;
    QAction *AcPurcTax; // the purchase-tax dialog of the current line, by key (Ctrl+T)
    QToolButton *BPurcTax;

    // Working state.
    QString DocumentCode;
    QString HeaderTable;
    QString SubTypeField;
    QString DefaultSubType;
    bool IsNewDocument = true;
    bool ChequeCut = false;
    bool PeriodLocked = false;
    // Whether the number is drawn at save: the series of the sub type, kept
    // in the window (a certificate window opened meanwhile has its own).
    bool AutoRunDocNo = false;

    void FormShow() override;
    void AcNewExecute() override;
    void AcSaveExecute() override;
    void AcDelExecute() override;
    void OpenQuery(const QString &number);
    void FaGetDocNo1DocNoEnter();
    void FaGetDocNo1DocNoExit();
    void FaGetDocNo1BtSearchClick();
    void FaGetDate1DocDateExit();
    void GetSubTypeExit();
    void RecalcLines();
    void DgDtUpdateFooter();
    void TotalChange();
    void DgDtDblClick();
    void BDelLineClick();
    void CashAmountChange();
    virtual void BankAmountChange();
    void AcWhTaxExecute();
    void AcPurcTaxExecute();

    MiscPayDocument *document() const { return m_document.get(); }

    // How the print dialog and the certificate window are shown after a save
    // (tests replace them).
    using PrintDialogShower = std::function<void(const QString &docNo, int docYear, const QString &printCode)>;
    void setPrintDialogShower(PrintDialogShower shower) { m_showPrintDialog = std::move(shower); }
    // The certificate window for a payment: its rate as a fraction and its
    // Id (-1 for a payment not saved yet).
    using CertificateOpener = std::function<void(double presetRate, int paymentId)>;
    void setCertificateOpener(CertificateOpener opener) { m_openCertificate = std::move(opener); }
    using PurchaseTaxOpener = std::function<void()>;
    void setPurchaseTaxOpener(PurchaseTaxOpener opener) { m_openPurchaseTax = std::move(opener); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The money pages of the window's kind.
    QGridLayout *headerGrid() const { return m_headerGrid; }
    void fillSubTypes();
    void lookUpNumbering();
    void setNumberEntryEnabled(bool enabled);
    // Writes the focused editor, the open grid cell and the memo into the payment.
    void postEditors();
    // The refusal's message, then the focus on its control or line cell.
    void showRefusal(const PaymentRefused &refused);
    void applyStateToActions();
    static QString moneyText(double amount);

private:
    void buildControls();
    void bindControls();
    void takeNumberForNew(const QString &typed);
    void DgDtCellEntered(int row, const QString &field);
    void DocTypeEnter(int row);
    void PaidAmountEnter(int row);
    void DgDtCellExited(int row, const QString &field);
    void DgDtCellChanged(int row, const QString &field);
    void DgDtDialogRequested(int row, const QString &field);
    void openPurchaseTax();
    // The line is an expense line with its code: it may carry purchase tax.
    bool takesPurchaseTax(int row) const;

    std::unique_ptr<MiscPayDocument> m_document;
    QGridLayout *m_headerGrid = nullptr;
    PrintDialogShower m_showPrintDialog;
    CertificateOpener m_openCertificate;
    PurchaseTaxOpener m_openPurchaseTax;
    bool m_saveAllowed = false;
    bool m_updatingTotals = false;
    bool m_built = false;
    // The number field is open again for a new payment's typed number.
    bool m_numberForNew = false;
    QString m_typeOnEntry; // the line's type when its cell was entered
};

} // namespace miscpay
