/*
 * Adapts the payment window TFrApPaid to import and export expenses. The constructor hides the
 * vendor frame and removes the cheque page, puts an import-lot lookup in the header, and adds a
 * page for the accrued expense amount with an expense lookup. All three new controls are bound to
 * the document's header data set. Leaving the amount refreshes that page's caption through
 * BankAmountChange and recalculates the lines. AcNewExecute and BankAmountChange each run the base
 * version and add the caption handling.
 */
#include "Fr_MiscPaidImEx.h"

#include "DataSet.h"
#include "DataWidgets.h"
#include "LookupFrames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

using namespace framework;

namespace miscpay {

TFrMiscPaidImEx::TFrMiscPaidImEx(QWidget *parent) : TFrApPaid(parent)
{
    setObjectName(QStringLiteral("FrMiscPaidImEx"));
    FaGetVendor1->hide();
    // removeTab only detaches the page from the tab bar, so the page is hidden as well.
    PcMoney->removeTab(PcMoney->indexOf(TabCheque));
    TabCheque->hide();

    FaGetImportLotNo1 = new TFaGetImportLotNo(clientArea());
    FaGetImportLotNo1->setObjectName(QStringLiteral("FaGetImportLotNo1"));
    // Row 1 of the header, spanning five columns.
    headerGrid()->addWidget(FaGetImportLotNo1, 1, 0, 1, 5);

    TabExpense = new QWidget;
    TabExpense->setObjectName(QStringLiteral("TabExpense"));
    auto *expense = new QGridLayout(TabExpense);
    auto *caption = new QLabel(QStringLiteral("จำนวนเงิน"), TabExpense);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    expense->addWidget(caption, 0, 0);
    ExpenseAmount = new CalcEdit(TabExpense);
    ExpenseAmount->setObjectName(QStringLiteral("ExpenseAmount"));
    ExpenseAmount->setDisplayFormat(QStringLiteral(",0.00"));
    ExpenseAmount->setAlignment(Qt::AlignRight);
    expense->addWidget(ExpenseAmount, 0, 1);
    FaGetExpense1 = new TFaGetExpense(TabExpense);
    FaGetExpense1->setObjectName(QStringLiteral("FaGetExpense1"));
    expense->addWidget(FaGetExpense1, 0, 2);
    expense->setColumnStretch(2, 1);
    PcMoney->addTab(TabExpense, QStringLiteral("ตั้งเป็นค้างจ่าย"));

    data::DataSet *hd = &document()->QHd();
    FaGetImportLotNo1->bind(hd, QStringLiteral("ImportLotNo"));
    ExpenseAmount->bind(hd, QStringLiteral("ExpenseAmount"));
    FaGetExpense1->bind(hd, QStringLiteral("Expense"));
    // The import lot follows the date and the subtype in the tab order.
    setTabOrder(FaGetDate1->editor(), GetSubType);
    setTabOrder(GetSubType, FaGetImportLotNo1->editor());
    connect(ExpenseAmount, &CalcEdit::exited, this, [this] {
        BankAmountChange();
        RecalcLines();
    });
}

void TFrMiscPaidImEx::AcNewExecute()
{
    TFrApPaid::AcNewExecute();
    // The rest is skipped while the accrual controls have not been created, that is, while
    // ExpenseAmount is still null.
    if (!ExpenseAmount)
        return;
    // A new document starts with the caption showing no amount.
    PcMoney->setTabText(PcMoney->indexOf(TabExpense), QStringLiteral("ตั้งเป็นค้างจ่าย"));
    // Lookup frames enable their buttons again when the focus enters them.
    FaGetVendor1->BtSearch->setEnabled(false);
    FaGetProject1->BtSearch->setEnabled(false);
    FaGetDepartment1->BtSearch->setEnabled(false);
    if (FaGetRemark1->BtSearch)
        FaGetRemark1->BtSearch->setEnabled(false);
}

void TFrMiscPaidImEx::BankAmountChange()
{
    // With an empty header the caption is left as it is. Example: an ExpenseAmount of 1500 puts
    // that amount, formatted by moneyText, in parentheses after the caption.
    if (!document()->QHd().isEmpty()) {
        const double accrued = document()->QHd().value(QStringLiteral("ExpenseAmount")).toDouble();
        PcMoney->setTabText(PcMoney->indexOf(TabExpense),
                            QStringLiteral("ตั้งเป็นค้างจ่าย (") + moneyText(accrued) + QLatin1Char(')'));
    }
    // The base handling runs after the caption has been updated.
    TFrApPaid::BankAmountChange();
}

} // namespace miscpay
