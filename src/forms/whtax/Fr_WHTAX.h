#pragma once

#include "FrForm.h"
#include "WHTaxDocument.h"

#include <QVector>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

namespace data {
class ValidationError;
}

namespace framework {
class CalcEdit;
class DbCheckBox;
class DbComboEdit;
class DbDateEdit;
class DbEdit;
} // namespace framework

namespace whtax {

// What a certificate window hands back to its caller when it closes: the
// certificate saved last (or -1 and empty when none was saved).
struct CertificateResult {
    int id = -1;
    QString number;
};

// The withholding-tax certificate window: enters, numbers, stores, deletes
// and prints certificates. Never a main window of the program's own: the
// miscellaneous payment creates it, sets the preset rate and its rights,
// shows it modally and destroys it (openForPayment does all of that). For a
// demo it also opens through its own launch code, with the session's rights.
class TFrWHTax : public framework::TFrForm {
    Q_OBJECT
public:
    explicit TFrWHTax(QWidget *parent = nullptr);
    ~TFrWHTax() override;

    // Opens a window for a payment: preset rate as a fraction (0.03 for 3
    // percent, 0 for none; pass the payment's rate / 100 unrounded, 1.5
    // percent is 0.015), the payment window's rights and the payment's Id
    // (-1 when it is not saved); shows it modally and returns the
    // certificate saved last. A saved payment's certificate is opened, a
    // new one records the payment.
    static CertificateResult openForPayment(QWidget *parent, double presetRate, const CertificateRights &rights,
                                            int paymentId = -1);

    // Set before the window is shown.
    double PresetRate = 0;
    int PaymentId = -1;
    void setRights(const CertificateRights &rights);
    // Shows the window modally and returns when it was closed.
    void execModal();
    CertificateResult lastSaved() const { return m_lastSaved; }

    // Top panel.
    framework::DbEdit *DocNo; // Code
    QToolButton *SBtnGetCode;
    framework::DbDateEdit *DBDate; // WHTAXDate
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    // Withholding agent, acting person, withheld person.
    framework::DbEdit *DBEditName, *DBEditAddr, *DBEditTaxNO, *wwDBEdit4;    // Name, Address, TaxNO, IDCard
    framework::DbEdit *wwDBEdit7, *wwDBEdit8, *wwDBEdit9, *wwDBEdit3;        // OName, OAddress, OTaxNO, OIDCard
    framework::DbEdit *DBEditVName, *DBEditVAddr, *DBEditVTaxNO, *wwDBEdit2; // VName, VAddress, VTaxNO, VIDCard
    framework::DbEdit *EdtVBranch;                                           // VBranch
    QToolButton *SbtnGetVendor;
    // Filing form and how the tax is borne.
    framework::DbEdit *EdtOrder;                // OrderId
    QVector<framework::DbCheckBox *> ChkBOrder; // ChkBOrder1 ... ChkBOrder7
    QVector<framework::DbCheckBox *> ChkBPay;   // ChkBPay1 ... ChkBPay4
    framework::DbEdit *EdtPay4;                 // PayDetail
    // Income lines, in the order of the form.
    struct LineEditors {
        framework::DbDateEdit *date;
        framework::CalcEdit *amount;
        framework::CalcEdit *tax;
        QMenu *menu;
        framework::DbCheckBox *rateBox = nullptr; // rate rows 4(b)(1.1)-(1.4)
        QWidget *text = nullptr;                  // rate text, kind of payment, description
    };
    QVector<LineEditors> Lines;
    framework::DbComboEdit *Sec05; // TypeTax
    // Social security and provident fund.
    framework::DbEdit *EdtSocialSecurityAcc, *EdtSocialSecurityId, *EdtSaveId;
    framework::CalcEdit *EdtSocialSecurity, *EdtSaveMoney;
    // Totals.
    framework::CalcEdit *DBEdtTotal, *DBEdtTotalVat;
    // The monthly e-filing file (tool button BEFiling).
    QAction *AcEFiling;

    void FormShow() override;
    void AcNewExecute() override;
    void FormClose(QCloseEvent *event) override;
    void AcSaveExecute() override;
    void AcDelExecute() override;
    void DocNoExit();
    // F5 in the number edit: the number search; in the withheld name: the vendor search.
    bool DocNoKeyDown(QKeyEvent *event);
    bool DBEditVNameKeyDown(QKeyEvent *event);
    void SBtnGetCodeClick();
    void SbtnGetVendorClick();
    void ChkBPayClick(int n, bool checked);
    void ChkBOrderClick(int n, bool checked);
    void ChkBoxRateClick(int row, bool checked);
    // Leaving any amount edit.
    void DBEdt1401Exit(int line);
    // A percentage item of a line's menu.
    void PercentItemClick(int line, int percent);
    // Opens the dialog that writes the monthly e-filing file.
    void AcEFilingExecute();

    WHTaxDocument *document() const { return m_document.get(); }
    // How the print dialog is shown after a save (tests replace it).
    using PrintDialogShower = std::function<void(const QString &number)>;
    void setPrintDialogShower(PrintDialogShower shower) { m_showPrintDialog = std::move(shower); }

signals:
    void certificateSaved(int id, const QString &number);

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildControls();
    QWidget *buildMainPage();
    QWidget *buildIncomePage();
    QWidget *buildFundPage();
    void bindControls();
    void prepareMenus();
    void showLoaded();
    void followFlags();
    void postFocusedEditor();
    // A save or delete refused before its transaction: the message, and the
    // focus on the field's editor (on its page).
    void showRefusal(const data::ValidationError &error);
    void setNumberEntryEnabled(bool enabled);
    void loadNumber(const QString &number);

    std::unique_ptr<WHTaxDocument> m_document;
    PrintDialogShower m_showPrintDialog;
    CertificateResult m_lastSaved;
    bool m_rightsGiven = false;
    bool m_forPayment = false; // opened by openForPayment: closing returns to the payment
};

} // namespace whtax
