#pragma once

#include "FrForm.h"

#include <functional>

class QGroupBox;
class QLabel;

namespace data {
class DataSet;
}

namespace framework {

class CalcEdit;
class DbDateEdit;
class TFaFrame;
class TFaGetCompanyBank;
class TFaGetCurrency;
class TFaGetDocNo;
class TFaGetFrCustomer;
class TFaGetFrVendor;
class TFaGetRemark;

// The header the deposit and the receipt windows share: the document number
// and date, the party, the remark, the foreign amount and its currency, the
// rate and the baht amount, and the bank group with the charge, the bank
// total and the company's account. It creates the controls (each window lays
// them out), binds them, shows the form, takes the typed number and puts the
// vendor frame in the customer frame's place for the paying windows.
class HeaderAmountForm : public framework::TFrForm {
    Q_OBJECT
public:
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

    void FormShow() override;
    virtual void FaGetDocNo1DocNoExit() = 0;
    virtual void FaGetDocNo1BtSearchClick() = 0;
    virtual void RxDBCalcEdit2Exit() = 0;
    virtual void RxDBCalcEdit4Exit() = 0;

    // How the print dialog is shown after a save: the window gives the
    // print dialog's own at construction; tests replace it.
    using PrintDialogShower = std::function<void(const QString &docNo, int docYear, const QString &printCode)>;
    void setPrintDialogShower(PrintDialogShower shower) { m_showPrintDialog = std::move(shower); }

protected:
    HeaderAmountForm(QWidget *parent, PrintDialogShower showPrintDialog);

    // The header's columns in the window's table; an empty name leaves
    // its control unbound.
    struct HeaderColumns {
        QString number, date, party, amount, exchange, bahtAmount, charge, bankTotal;
    };

    // Creates the number, date, customer and remark controls, in the tab
    // order they keep.
    void createPartyControls(const QString &customerCaption);
    // Creates the amount, currency, rate, baht amount and the bank group
    // (its layout is the window's); amountWidth 0 lets the layout size the
    // amount editors.
    void createAmountControls(const QString &bankTotalCaption, int amountWidth);
    // Connects the number, search, rate and charge handlers.
    void connectHeaderHandlers();
    // Adds the vendor frame in the customer frame's grid cell; it becomes
    // the party frame.
    framework::TFaGetFrVendor *addVendorFrame();
    void bindHeader(data::DataSet *header, const HeaderColumns &columns);

    // The party frame of the window: the customer's, or the vendor's.
    framework::TFaFrame *partyFrame() const { return m_party; }
    void setNumberEntryEnabled(bool enabled);
    // Opens the number for typing: the number and its search enabled, the
    // focus in the number.
    void startNumberEntry();
    // The party, currency and bank are editable only while a document is chosen.
    void setHeaderControlsEnabled(bool enabled);
    // The typed document number padded to the document's length. False
    // while the number is not open for typing (a document is chosen), and,
    // with the message and the focus back in the number, when it is empty
    // and the company does not number automatically.
    bool takeTypedNumber(QString *number);
    // Tells why the number cannot be opened and starts a new document.
    void refuse(const QString &message);

    QLabel *LbBankTotal;
    int m_docLength = 0;
    PrintDialogShower m_showPrintDialog;

private:
    framework::TFaFrame *m_party = nullptr;
};

} // namespace framework
