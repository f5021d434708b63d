#pragma once

#include "Fr_ApPaid.h"

namespace framework {
class TFaGetExpense;
class TFaGetImportLotNo;
} // namespace framework

namespace miscpay {

// The foreign miscellaneous payment of import and export expenses (launch
// code FRMISCPAID): the payment window without vendor and cheque page, with
// the import lot and the page of the amount set up as accrued expense.
class TFrMiscPaidImEx : public TFrApPaid {
    Q_OBJECT
public:
    explicit TFrMiscPaidImEx(QWidget *parent = nullptr);

    framework::TFaGetImportLotNo *FaGetImportLotNo1 = nullptr;
    QWidget *TabExpense = nullptr;
    framework::CalcEdit *ExpenseAmount = nullptr;
    framework::TFaGetExpense *FaGetExpense1 = nullptr;

    void AcNewExecute() override;
    void BankAmountChange() override;
};

} // namespace miscpay
