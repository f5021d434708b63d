/*
 * Builds the shared document header on the form's client area in two steps: the party controls,
 * then the amount and bank controls. It then wires their exit and search signals to the pure
 * virtual handlers that each window implements, and binds the controls to the header record by the
 * column names the window passes. The party pointer starts as the customer frame, and
 * addVendorFrame replaces it, so binding and enabling follow whichever frame is in use. The create
 * steps must run before connectHeaderHandlers, addVendorFrame, bindHeader and the enabling
 * methods, because all of these dereference the created controls. Showing the form opens the
 * company connection and starts a new document.
 */
#include "HeaderAmountForm.h"

#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FormControls.h"
#include "LookupFrames.h"
#include "Prompter.h"
#include "Utility.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace framework {

namespace {

// The display format for money: thousands separators and two decimals.
const QString Money = QStringLiteral("#,##0.00");

// An amount editor of the header; width 0 leaves its width to the layout.
CalcEdit *calcEdit(const char *name, const QString &format, int decimals, bool readOnly, int width, QWidget *parent)
{
    CalcEdit *e = amountEdit(name, format, decimals, readOnly, parent);
    // A width that is not above zero is left to the layout.
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

} // namespace

HeaderAmountForm::HeaderAmountForm(QWidget *parent, PrintDialogShower showPrintDialog)
    : TFrForm(parent), m_showPrintDialog(std::move(showPrintDialog))
{}

void HeaderAmountForm::createPartyControls(const QString &customerCaption)
{
    QWidget *area = clientArea();
    FaGetDocNo1 = new TFaGetDocNo(area);
    FaGetDocNo1->setObjectName(QStringLiteral("FaGetDocNo1"));
    DBDateEdit1 = new DbDateEdit(area);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    FaGetFrCustomer1 = new TFaGetFrCustomer(area);
    FaGetFrCustomer1->setObjectName(QStringLiteral("FaGetFrCustomer1"));
    FaGetFrCustomer1->Label1->setText(customerCaption);
    FaGetRemark1 = new TFaGetRemark(area);
    FaGetRemark1->setObjectName(QStringLiteral("FaGetRemark1"));
    // Until addVendorFrame runs, the customer frame is the party that bindHeader and
    // setHeaderControlsEnabled act on.
    m_party = FaGetFrCustomer1;
}

void HeaderAmountForm::createAmountControls(const QString &bankTotalCaption, int amountWidth)
{
    QWidget *area = clientArea();
    RxDBCalcEdit1 = calcEdit("RxDBCalcEdit1", Money, 2, false, amountWidth, area);
    FaGetCurrency1 = new TFaGetCurrency(area);
    FaGetCurrency1->setObjectName(QStringLiteral("FaGetCurrency1"));
    // The rate editor shows up to seven decimals, unlike the two-decimal money editors.
    RxDBCalcEdit2 = calcEdit("RxDBCalcEdit2", QStringLiteral(",0.#######"), 7, false, amountWidth, area);
    // The baht amount and the bank total are the two read-only editors.
    RxDBCalcEdit3 = calcEdit("RxDBCalcEdit3", Money, 2, true, amountWidth, area);

    // The charge, the bank-total label and editor, and the company account are children of the
    // group; the window lays the group out.
    GroupBank = new QGroupBox(QStringLiteral("ธนาคาร"), area);
    GroupBank->setObjectName(QStringLiteral("GroupBank"));
    RxDBCalcEdit4 = calcEdit("RxDBCalcEdit4", Money, 2, false, amountWidth, GroupBank);
    LbBankTotal = captionLabel(bankTotalCaption, GroupBank);
    RxDBCalcEdit5 = calcEdit("RxDBCalcEdit5", Money, 2, true, amountWidth, GroupBank);
    FaGetCompanyBank1 = new TFaGetCompanyBank(GroupBank);
    FaGetCompanyBank1->setObjectName(QStringLiteral("FaGetCompanyBank1"));
}

void HeaderAmountForm::connectHeaderHandlers()
{
    // These connections require both create steps to have run, because they dereference the number
    // frame and the rate and charge editors.
    connect(FaGetDocNo1, &TFaGetDocNo::DocNoExit, this, &HeaderAmountForm::FaGetDocNo1DocNoExit);
    connect(FaGetDocNo1->BtSearch, &QPushButton::clicked, this, &HeaderAmountForm::FaGetDocNo1BtSearchClick);
    connect(RxDBCalcEdit2, &CalcEdit::exited, this, &HeaderAmountForm::RxDBCalcEdit2Exit);
    connect(RxDBCalcEdit4, &CalcEdit::exited, this, &HeaderAmountForm::RxDBCalcEdit4Exit);
}

TFaGetFrVendor *HeaderAmountForm::addVendorFrame()
{
    auto *vendor = new TFaGetFrVendor(clientArea());
    vendor->setObjectName(QStringLiteral("FaGetFrVendor1"));
    // The client area's layout must be a grid that holds the customer frame. The vendor frame
    // takes that frame's row, column and spans, so both occupy the same cell.
    auto *grid = static_cast<QGridLayout *>(clientArea()->layout());
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(grid->indexOf(FaGetFrCustomer1), &row, &column, &rowSpan, &columnSpan);
    grid->addWidget(vendor, row, column, rowSpan, columnSpan);
    // The tab order goes date, then vendor, then remark, so the vendor editor takes the customer
    // frame's place in tabbing.
    setTabOrder(DBDateEdit1, vendor->editor());
    setTabOrder(vendor->editor(), FaGetRemark1->editor());
    m_party = vendor;
    return vendor;
}

void HeaderAmountForm::bindHeader(data::DataSet *header, const HeaderColumns &columns)
{
    // The lambda skips empty names, which leaves those controls unbound.
    const auto bind = [header](auto *control, const QString &column) {
        if (!column.isEmpty())
            control->bind(header, column);
    };
    bind(FaGetDocNo1, columns.number);
    bind(DBDateEdit1, columns.date);
    // m_party is bound here, so after addVendorFrame the vendor frame receives the party column.
    bind(m_party, columns.party);
    // The remark, the currency and the company bank always bind to fixed column names.
    FaGetRemark1->bind(header, QStringLiteral("Remark"));
    bind(RxDBCalcEdit1, columns.amount);
    FaGetCurrency1->bind(header, QStringLiteral("Currency"));
    bind(RxDBCalcEdit2, columns.exchange);
    bind(RxDBCalcEdit3, columns.bahtAmount);
    bind(RxDBCalcEdit4, columns.charge);
    bind(RxDBCalcEdit5, columns.bankTotal);
    FaGetCompanyBank1->bind(header, QStringLiteral("CompanyBank"));
}

void HeaderAmountForm::setNumberEntryEnabled(bool enabled)
{
    // Both the number editor and its search button are switched together.
    FaGetDocNo1->DocNo->setEnabled(enabled);
    FaGetDocNo1->BtSearch->setEnabled(enabled);
}

void HeaderAmountForm::setHeaderControlsEnabled(bool enabled)
{
    m_party->setEnabled(enabled);
    FaGetCurrency1->setEnabled(enabled);
    FaGetCompanyBank1->setEnabled(enabled);
}

void HeaderAmountForm::startNumberEntry()
{
    setNumberEntryEnabled(true);
    FaGetDocNo1->DocNo->setFocus();
}

bool HeaderAmountForm::takeTypedNumber(QString *number)
{
    // A disabled number means a document is already chosen, so nothing is taken and no message is
    // shown.
    if (!FaGetDocNo1->DocNo->isEnabled())
        return false;
    const QString typed = FaGetDocNo1->DocNo->text();
    // With AutoRunDocNo set, an empty number passes and is padded like any other.
    if (!app::TDM::instance().AutoRunDocNo && typed.trimmed().isEmpty()) {
        app::Prompter::instance().message(QStringLiteral("จะต้องป้อนเลขที่เอกสาร !"), app::Prompter::Warning);
        FaGetDocNo1->DocNo->setFocus();
        return false;
    }
    *number = app::PadLeft(typed, m_docLength, QLatin1Char(' '));
    return true;
}

void HeaderAmountForm::refuse(const QString &message)
{
    app::Prompter::instance().message(message, app::Prompter::Information);
    // After the message, the form starts over with a new document.
    AcNewExecute();
}

void HeaderAmountForm::FormShow()
{
    // The company connection is made first, so the base show step and the new document find it
    // ready.
    app::TDM::instance().CompanyConnection();
    const app::TDMConfig &session = app::TDMConfig::instance();
    setWindowTitle(session.MenuCaption);
    // Status panel 0 shows the company's Thai name.
    setStatusText(0, session.CompanyNameThai);
    TFrForm::FormShow();
    AcNewExecute();
}

} // namespace framework
