/*
 * Runs the window for entering, saving and cancelling miscellaneous payments to a vendor: a header
 * of number, date, sub type and money pages above a grid of expense and withholding-tax lines. A
 * MiscPayDocument owns the header and line data sets and does the loading, recalculation, checks,
 * save and cancel. The form binds its controls to those data sets, passes grid cell events to the
 * document, and turns the document state plus the session rights into enabled actions. FormShow
 * ends in AcNewExecute, leaving the number field opens the payment, and both save and cancel
 * return to AcNewExecute.
 */
#include "Fr_ApPaid.h"

#include "BusyCursor.h"
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
#include "FocusedEditor.h"
#include "FormControls.h"
#include "Fr_DocPrintForm.h"
#include "Fr_GetPurcTax.h"
#include "Fr_WHTAX.h"
#include "HandlerGuard.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "Prompter.h"
#include "SaveRefusal.h"
#include "SearchMembers.h"
#include "Utility.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace framework;

namespace miscpay {

namespace {

// The version tag of the window caption.
const char *const VersionTag = "1.0";

} // namespace

// The certificate and purchase-tax openers are kept as callables, and the print dialog as a
// function pointer, so each can be replaced. By default, the first opens the withholding
// certificate with the document's add, modify and delete rights, and the second runs the
// purchase-tax dialog on the document. m_built is set last, so eventFilter ignores focus events
// that arrive while the controls are still being built.
TFrApPaid::TFrApPaid(QWidget *parent)
    : TFrForm(parent), m_document(std::make_unique<MiscPayDocument>()),
      m_showPrintDialog(&printing::TFrDocPrintForm::showFor)
{
    m_openCertificate = [this](double presetRate, int paymentId) {
        const PaymentRights &r = m_document->rights();
        whtax::TFrWHTax::openForPayment(this, presetRate, {r.canAdd, r.canModify, r.canDelete}, paymentId);
    };
    m_openPurchaseTax = [this] {
        TFrGetPurcTax dialog(m_document.get(), this);
        dialog.exec();
    };
    buildControls();
    bindControls();
    m_built = true;
}

TFrApPaid::~TFrApPaid() = default;

// The English locale fixes the format whatever the system locale is: comma grouping, a dot and two
// decimals, so 1234.5 gives 1,234.50.
QString TFrApPaid::moneyText(double amount)
{
    return QLocale(QLocale::English).toString(amount, 'f', 2);
}

// The header is a five-column grid with the document number spanning two columns, followed by the
// money pages, the line grid (stretch 1, so it takes the spare height) and a footer of discount,
// over-amount and totals.
void TFrApPaid::buildControls()
{
    QWidget *area = clientArea();
    auto *main = new QVBoxLayout(area);
    main->setContentsMargins(10, 8, 10, 8);
    main->setSpacing(6);

    m_headerGrid = new QGridLayout;
    m_headerGrid->setHorizontalSpacing(8);
    m_headerGrid->setVerticalSpacing(4);
    FaGetDocNo1 = new TFaGetDocNo(area);
    FaGetDocNo1->setObjectName(QStringLiteral("FaGetDocNo1"));
    FaGetDocNo1->DocNo->setUpperCase(true);
    m_headerGrid->addWidget(FaGetDocNo1, 0, 0, 1, 2);
    FaGetDate1 = new TFaGetDate(area);
    FaGetDate1->setObjectName(QStringLiteral("FaGetDate1"));
    m_headerGrid->addWidget(FaGetDate1, 0, 2);
    m_headerGrid->addWidget(captionLabel(QStringLiteral("ประเภทย่อย"), area), 0, 3);
    GetSubType = new QComboBox(area);
    GetSubType->setObjectName(QStringLiteral("GetSubType"));
    GetSubType->setMinimumWidth(220);
    m_headerGrid->addWidget(GetSubType, 0, 4);

    FaGetVendor1 = new TFaGetFrVendor(area);
    FaGetVendor1->setObjectName(QStringLiteral("FaGetVendor1"));
    m_headerGrid->addWidget(FaGetVendor1, 1, 0, 1, 5);

    m_headerGrid->addWidget(captionLabel(QStringLiteral("อ้างอิง"), area), 2, 0);
    Reference = new DbEdit(area);
    Reference->setObjectName(QStringLiteral("Reference"));
    m_headerGrid->addWidget(Reference, 2, 1);
    FaGetRemark1 = new TFaGetRemark(area);
    FaGetRemark1->setObjectName(QStringLiteral("FaGetRemark1"));
    m_headerGrid->addWidget(FaGetRemark1, 2, 2, 1, 3);
    FaGetProject1 = new TFaGetProject(area);
    FaGetProject1->setObjectName(QStringLiteral("FaGetProject1"));
    m_headerGrid->addWidget(FaGetProject1, 3, 0, 1, 2);
    FaGetDepartment1 = new TFaGetDepartment(area);
    FaGetDepartment1->setObjectName(QStringLiteral("FaGetDepartment1"));
    m_headerGrid->addWidget(FaGetDepartment1, 3, 2, 1, 3);
    main->addLayout(m_headerGrid);

    PcMoney = new QTabWidget(area);
    PcMoney->setObjectName(QStringLiteral("PcMoney"));
    TabCash = new QWidget;
    TabCash->setObjectName(QStringLiteral("TabCash"));
    auto *cash = new QGridLayout(TabCash);
    cash->addWidget(captionLabel(QStringLiteral("จำนวนเงิน"), TabCash), 0, 0);
    CashAmount = amountEdit("CashAmount", QStringLiteral(",0.00"), 2, false, TabCash);
    cash->addWidget(CashAmount, 0, 1);
    FaGetPrettyCash1 = new TFaGetPrettyCash(TabCash);
    FaGetPrettyCash1->setObjectName(QStringLiteral("FaGetPrettyCash1"));
    cash->addWidget(FaGetPrettyCash1, 0, 2);
    cash->setColumnStretch(2, 1);
    PcMoney->addTab(TabCash, QStringLiteral("เงินสด"));

    TabBank = new QWidget;
    TabBank->setObjectName(QStringLiteral("TabBank"));
    auto *bank = new QGridLayout(TabBank);
    bank->addWidget(captionLabel(QStringLiteral("จำนวนเงิน"), TabBank), 0, 0);
    BankAmount = amountEdit("BankAmount", QStringLiteral(",0.00"), 2, false, TabBank);
    bank->addWidget(BankAmount, 0, 1);
    FaGetCompanyBank1 = new TFaGetCompanyBank(TabBank);
    FaGetCompanyBank1->setObjectName(QStringLiteral("FaGetCompanyBank1"));
    bank->addWidget(FaGetCompanyBank1, 0, 2);
    bank->setColumnStretch(2, 1);
    PcMoney->addTab(TabBank, QStringLiteral("ธนาคาร"));

    TabCheque = new QWidget;
    TabCheque->setObjectName(QStringLiteral("TabCheque"));
    PcMoney->addTab(TabCheque, QStringLiteral("เช็ค"));

    OthMemo = new QWidget;
    OthMemo->setObjectName(QStringLiteral("OthMemo"));
    auto *memo = new QVBoxLayout(OthMemo);
    DBMemo1 = new QPlainTextEdit(OthMemo);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(60);
    memo->addWidget(DBMemo1);
    PcMoney->addTab(OthMemo, QStringLiteral("หมายเหตุอื่น ๆ"));
    PcMoney->setMaximumHeight(110);
    main->addWidget(PcMoney);

    DgDt = new DocumentGrid(area);
    DgDt->setObjectName(QStringLiteral("DgDt"));
    main->addWidget(DgDt, 1);

    auto *footer = new QHBoxLayout;
    BDelLine = new QPushButton(QStringLiteral("ลบรายการจ่ายเงิน"), area);
    BDelLine->setObjectName(QStringLiteral("BDelLine"));
    BDelLine->setFocusPolicy(Qt::NoFocus);
    footer->addWidget(BDelLine);
    footer->addStretch();
    footer->addWidget(captionLabel(QStringLiteral("ส่วนลด"), area));
    Discount = amountEdit("Discount", QStringLiteral(",0.00"), 2, false, area);
    Discount->setToolTip(QStringLiteral("ส่วนลดนี้ใช้ในกรณี เศษสตางค์เท่านั้น\r\nไม่ถือเป็นหนี้ที่ต้องหักชำระในอนาคต"));
    footer->addWidget(Discount);
    footer->addWidget(captionLabel(QStringLiteral("เงินเกิน"), area));
    OverAmount = amountEdit("OverAmount", QStringLiteral(",0.00"), 2, false, area);
    OverAmount->setToolTip(QStringLiteral("เงินเกินนี้ ใช้ในกรณีเศษสตางค์เท่านั้น\r\nไม่ถือเป็นหนี้ที่ต้องหักชำระในอนาคต"));
    footer->addWidget(OverAmount);
    footer->addWidget(captionLabel(QStringLiteral("รวมจำนวนจ่าย"), area));
    PdTotal = amountEdit("PdTotal", QStringLiteral(",0.00"), 2, true, area);
    footer->addWidget(PdTotal);
    footer->addWidget(captionLabel(QStringLiteral("รวมเอกสารจ่าย"), area));
    PaidTotal = amountEdit("PaidTotal", QStringLiteral(",0.00"), 2, true, area);
    footer->addWidget(PaidTotal);
    main->addLayout(footer);

    AcWhTax = new QAction(QStringLiteral("WH Tax"), this);
    AcWhTax->setObjectName(QStringLiteral("AcWhTax"));
    AcWhTax->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Bwhtax = addToolButton(AcWhTax, QStringLiteral("Bwhtax"));
    AcPurcTax = new QAction(QStringLiteral("ภาษีซื้อ"), this);
    AcPurcTax->setObjectName(QStringLiteral("AcPurcTax"));
    AcPurcTax->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    AcPurcTax->setToolTip(QStringLiteral("ป้อนรายละเอียดภาษีซื้อของรายการค่าใช้จ่าย (Ctrl+T)"));
    BPurcTax = addToolButton(AcPurcTax, QStringLiteral("BPurcTax"));

    setClientSize(860, 560);

    connect(FaGetDocNo1, &TFaGetDocNo::DocNoExit, this, &TFrApPaid::FaGetDocNo1DocNoExit);
    connect(FaGetDocNo1->BtSearch, &QPushButton::clicked, this, [this] { FaGetDocNo1BtSearchClick(); });
    // Focus changes of the number and the memo (the window's key preview
    // filter sees the keys of every control already).
    FaGetDocNo1->DocNo->installEventFilter(this);
    DBMemo1->installEventFilter(this);
    connect(FaGetDate1, &TFaFrame::exited, this, &TFrApPaid::FaGetDate1DocDateExit);
    connect(GetSubType, &QComboBox::activated, this, [this] { GetSubTypeExit(); });
    // Leaving a money field first refreshes the tab caption and footer from the header value, then
    // recalculates the lines so the document totals follow the new amount.
    connect(CashAmount, &CalcEdit::exited, this, [this] {
        CashAmountChange();
        RecalcLines();
    });
    connect(BankAmount, &CalcEdit::exited, this, [this] {
        BankAmountChange();
        RecalcLines();
    });
    // Discount and over-amount take part only through the document's recalculation, so leaving
    // either one just recalculates.
    connect(Discount, &CalcEdit::exited, this, &TFrApPaid::RecalcLines);
    connect(OverAmount, &CalcEdit::exited, this, &TFrApPaid::RecalcLines);
    connect(BDelLine, &QPushButton::clicked, this, &TFrApPaid::BDelLineClick);
    connect(AcWhTax, &QAction::triggered, this, app::guarded([this] { AcWhTaxExecute(); }));
    connect(AcPurcTax, &QAction::triggered, this, app::guarded([this] { AcPurcTaxExecute(); }));
    connect(DgDt, &DocumentGrid::cellEntered, this, &TFrApPaid::DgDtCellEntered);
    connect(DgDt, &DocumentGrid::cellExited, this, &TFrApPaid::DgDtCellExited);
    connect(DgDt, &DocumentGrid::cellChanged, this, &TFrApPaid::DgDtCellChanged);
    connect(DgDt, &DocumentGrid::dialogRequested, this, &TFrApPaid::DgDtDialogRequested);
    connect(DgDt, &QAbstractItemView::doubleClicked, this, &TFrApPaid::DgDtDblClick);
    connect(DgDt, &DocumentGrid::lineDeleted, this, &TFrApPaid::RecalcLines);
    // Enter moves through the cells inside the grid; outside it, to the next control.
    connect(DgDt, &DocumentGrid::gridEntered, this, [this] { KeyPreview = false; });
    connect(DgDt, &DocumentGrid::gridExited, this, [this] { KeyPreview = true; });
    // Every total change in the document comes back through the footer update, which also
    // re-evaluates the Save action through TotalChange.
    connect(m_document.get(), &MiscPayDocument::totalsChanged, this, &TFrApPaid::DgDtUpdateFooter);
}

void TFrApPaid::bindControls()
{
    // Controls are bound to header fields by name, so renaming a field in MiscPayDocument means
    // changing the name here too.
    data::DataSet *hd = &m_document->QHd();
    FaGetDocNo1->bind(hd, QStringLiteral("PdNo"));
    FaGetDate1->bind(hd, QStringLiteral("PdDate"));
    static_cast<DbEdit *>(Reference)->bind(hd, QStringLiteral("Reference"));
    FaGetRemark1->bind(hd, QStringLiteral("Remark"));
    FaGetProject1->bind(hd, QStringLiteral("Project"));
    FaGetDepartment1->bind(hd, QStringLiteral("Department"));
    CashAmount->bind(hd, QStringLiteral("CashAmount"));
    FaGetPrettyCash1->bind(hd, QStringLiteral("PrettyCash"));
    BankAmount->bind(hd, QStringLiteral("BankAmount"));
    FaGetCompanyBank1->bind(hd, QStringLiteral("CompanyBank"));
    Discount->bind(hd, QStringLiteral("Discount"));
    OverAmount->bind(hd, QStringLiteral("OverAmount"));

    QList<DocumentColumn> columns;
    // Each list item pairs the shown name with a code after the tab. E and T are the values the
    // rest of the form compares PdDocType with: E for expense codes, T for withholding-tax codes.
    columns << DocumentColumn(QStringLiteral("PdDocType"), QStringLiteral("ประเภท"), DgDt->charsWide(15),
                              DocumentColumn::List)
                   .named(QStringLiteral("DocType"))
                   .items({QStringLiteral("ค่าใช้จ่าย\tE"), QStringLiteral("ภาษีหัก ณ ที่จ่าย\tT")});
    // Both Dialog columns, DocNo and DepartCode, are the fields DgDtDialogRequested answers with a
    // search dialog.
    columns << DocumentColumn(QStringLiteral("DocNo"), QStringLiteral("รหัส/เลขที่"), DgDt->charsWide(15),
                              DocumentColumn::Dialog)
                   .named(QStringLiteral("DtDocNo"))
                   .upper();
    columns << DocumentColumn(QStringLiteral("Description"), QStringLiteral("รายละเอียด"), DgDt->charsWide(40));
    columns << DocumentColumn(QStringLiteral("DepartCode"), QStringLiteral("รหัสแผนก"), DgDt->charsWide(10),
                              DocumentColumn::Dialog)
                   .named(QStringLiteral("DepartCode"))
                   .upper(15);
    columns << DocumentColumn(QStringLiteral("DocAmount"), QStringLiteral("ยอดคงค้าง"), DgDt->charsWide(13))
                   .format(QStringLiteral("#,##0.00"))
                   .titleAlign(Qt::AlignRight);
    // PaidAmount is the only column with a footer text, the line total set by DgDtUpdateFooter.
    columns << DocumentColumn(QStringLiteral("PaidAmount"), QStringLiteral("จำนวนจ่าย"), DgDt->charsWide(13),
                              DocumentColumn::Calc)
                   .named(QStringLiteral("PaidAmount"))
                   .format(QStringLiteral("#,##0.00"))
                   .titleAlign(Qt::AlignRight);
    DgDt->setColumns(columns);
    DgDt->setDataSet(&m_document->QDt());
    DgDt->setFooterVisible(true);
    DgDt->setFooterHeight(24);
    DgDt->setAlternateRowColour(QColor(0xF0, 0xFB, 0xFF)); // 16776176: red F0, green FB, blue FF
    DgDt->deletePrompt = QStringLiteral("ลบรายการ ?");
}

// ---- opening, new, number ----------------------------------------------------

void TFrApPaid::FormShow()
{
    // The schema upgrade runs on every show, before the document reads any table.
    data::Connection &db = app::TDM::instance().CompanyConnection();
    MiscPayDocument::upgradeSchema(db);
    const app::TDMConfig &session = app::TDMConfig::instance();
    setWindowTitle(session.MenuCaption.trimmed() + QStringLiteral(" [") + QString::fromLatin1(VersionTag) +
                   QLatin1Char(']'));
    setStatusText(0, session.CompanyNameThai);
    TFrForm::FormShow();
    app::TDM::instance().QConfig();
    // Numbering mode and rights are handed to the document before AcNewExecute loads the first
    // document.
    m_document->ManualNumbering = ManualNumbering;
    m_document->setRights(app::TDM::instance().documentContext().rights);
    HeaderTable = QString::fromLatin1(MiscPayDocument::HeaderTable);
    DocumentCode = QString::fromLatin1(MiscPayDocument::DocumentCode);
    FaGetRemark1->RemarkGroup = QStringLiteral("REM_FINPD");
    SubTypeField = QStringLiteral("SubType");
    // The sub types are filled first because AcNewExecute loads the blank document with
    // DefaultSubType and then looks it up in the combo.
    fillSubTypes();
    AcNewExecute();
}

void TFrApPaid::fillSubTypes()
{
    GetSubType->clear();
    // Only the sub types of the current calendar year are listed. The first one becomes the
    // default for new payments; with none, no default is set.
    const QList<SubType> types = m_document->numbering().subTypes(QDate::currentDate().year());
    DefaultSubType = types.isEmpty() ? QString() : types.first().code;
    for (const SubType &t : types)
        GetSubType->addItem(t.code + QStringLiteral(" = ") + t.description, t.code);
}

void TFrApPaid::lookUpNumbering()
{
    const SubTypeNumbering::Series s = m_document->series();
    // Automatic numbering needs a series that exists and runs by itself. A missing series gives a
    // warning that names the payment date, and the number then has to be typed.
    AutoRunDocNo = s.found && s.autoRun;
    if (!s.found)
        app::Prompter::instance().message(SubTypeNumbering::missingSeriesText(s, m_document->paymentDate()),
                                          app::Prompter::Warning);
}

void TFrApPaid::setNumberEntryEnabled(bool enabled)
{
    FaGetDocNo1->DocNo->setEnabled(enabled);
    FaGetDocNo1->BtSearch->setEnabled(enabled);
    // Number entry and line editing exclude each other: the grid is read-only while the number can
    // be typed, and editable once it is locked.
    DgDt->setEditable(!enabled);
}

void TFrApPaid::AcNewExecute()
{
    TFrForm::AcNewExecute();
    // Every per-document flag is reset here, so nothing carries over from the payment just saved,
    // cancelled or abandoned.
    m_numberForNew = false;
    PeriodLocked = false;
    ChequeCut = false;
    IsNewDocument = true;
    m_saveAllowed = false;
    FaGetVendor1->BtSearch->setEnabled(false);
    FaGetPrettyCash1->BtSearch->setEnabled(false);
    // An empty number opens a blank document, which gets DefaultSubType.
    OpenQuery(QString());
    Discount->setEnabled(true);
    OverAmount->setEnabled(true);
    // If the sub type is not in the list, findData gives -1, which leaves the combo with no
    // selection.
    const int index = GetSubType->findData(m_document->QHd().value(QStringLiteral("SubType")).toString());
    GetSubType->setCurrentIndex(index);
    lookUpNumbering();
    PcMoney->setTabText(PcMoney->indexOf(TabCash), QStringLiteral("เงินสด"));
    PcMoney->setTabText(PcMoney->indexOf(TabBank), QStringLiteral("เงินโอนธนาคาร"));
    PcMoney->setCurrentWidget(TabCash);
    // The withholding action stays off until RecalcLines finds withholding on the lines.
    AcWhTax->setEnabled(false);
    setButtonVisible(Bwhtax, false);
    AcSave->setEnabled(false);
    AcDel->setEnabled(false);
    setNumberEntryEnabled(true);
    FaGetDocNo1->DocNo->setFocus();
}

void TFrApPaid::OpenQuery(const QString &number)
{
    app::TDM::instance().QTax().reopen(); // the tax list the lookups show is read again
    // Whether the number exists decides IsNewDocument: an unknown number starts a new payment
    // under that number.
    m_document->load(number, DefaultSubType);
    IsNewDocument = m_document->isNew();
    DBMemo1->setPlainText(m_document->QHd().value(QStringLiteral("OtherMemo")).toString());
}

void TFrApPaid::FaGetDocNo1DocNoEnter()
{
    // Entering the number field shows zero totals until a document is opened.
    PaidTotal->setText(QStringLiteral("0.00"));
    DgDt->setFooterText(QStringLiteral("PaidAmount"), QStringLiteral("0.00"));
}

void TFrApPaid::FaGetDocNo1DocNoExit()
{
    // A locked number field does nothing when left, so focus passing over it after a payment is
    // open does not reload.
    if (!FaGetDocNo1->DocNo->isEnabled())
        return;
    const QString typed = FaGetDocNo1->DocNo->text().trimmed().toUpper();
    if (m_numberForNew) {
        takeNumberForNew(typed);
        return;
    }
    // A number must be typed unless the series runs automatically and manual numbering is off. For
    // example, with AutoRunDocNo true and ManualNumbering false, an empty number opens a new
    // payment whose number comes from save.
    if ((!AutoRunDocNo || ManualNumbering) && typed.isEmpty()) {
        app::Prompter::instance().message(QStringLiteral("ท่านยังไม่ได้ป้อนหมายเลขเอกสาร"), app::Prompter::Warning);
        AcNewExecute();
        return;
    }
    OpenQuery(typed);
    const app::TDMConfig &session = app::TDMConfig::instance();
    // A cancelled payment that is not posted sends the user back to a new document. A cancelled
    // payment that is posted still opens, and applyStateToActions keeps Save and Delete off
    // because it is posted.
    if (m_document->isCancelled()) {
        app::Prompter::instance().message(QStringLiteral("เอกสารถูกยกเลิกแล้ว"), app::Prompter::Warning);
        if (!m_document->isPosted()) {
            AcNewExecute();
            return;
        }
    }
    AcDel->setEnabled(!IsNewDocument && session.CanDelete);
    m_saveAllowed = IsNewDocument ? session.CanAdd : session.CanModify;
    if (!IsNewDocument) {
        // For an existing payment the account period of its saved date decides the lock. A cheque
        // already cut overrides the rights and blocks both modify and delete.
        PeriodLocked =
            !app::TDM::instance().CheckAccountPeriod(m_document->QHd().value(QStringLiteral("PdDate")).toDateTime());
        ChequeCut = app::TDmFinance::instance().ChequeAlreadyCut(
            m_document->QHd().value(QStringLiteral("PdNo")).toString(), QStringLiteral("M"));
        m_saveAllowed = !ChequeCut && session.CanModify;
        AcDel->setEnabled(!ChequeCut && session.CanDelete);
    }
    setNumberEntryEnabled(false);
    const int index = GetSubType->findData(m_document->QHd().value(QStringLiteral("SubType")).toString().trimmed());
    GetSubType->setCurrentIndex(index);
    // Only an existing payment, whose sub type came from the saved header, needs its series looked
    // up again.
    if (!IsNewDocument)
        lookUpNumbering();
    // With typed numbering, the header keeps the number as typed, trimmed and upper-cased.
    if (!AutoRunDocNo || ManualNumbering)
        m_document->QHd().setValue(QStringLiteral("PdNo"), typed);
    // These refresh the cash caption, the footer and the totals for the document just opened.
    CashAmountChange();
    BankAmountChange();
    RecalcLines();
    if (m_document->isPosted())
        app::Prompter::instance().message(QStringLiteral("ผ่านรายการเข้างบแล้วไม่สามารถแก้ไขได้"), app::Prompter::Warning);
    applyStateToActions();
    documentChosen(missingEditRight(IsNewDocument, session.CanAdd, session.CanModify),
                   {&m_document->QHd(), &m_document->QDt()});
    FaGetDate1->DocDate->setFocus();
}

void TFrApPaid::FaGetDocNo1BtSearchClick()
{
    auto &dialog = KeptDialogs::get<TFrSearchFrMiscPdNo>();
    dialog.DelTable = HeaderTable;
    // Picking a number only fills and focuses the field; the payment is loaded when the field is
    // left.
    if (dialog.exec() == QDialog::Accepted) {
        FaGetDocNo1->DocNo->setText(dialog.ReturnValue);
        FaGetDocNo1->DocNo->setFocus();
    }
}

void TFrApPaid::FaGetDate1DocDateExit()
{
    if (m_document->QHd().isEmpty())
        return;
    // The lock is checked for the payment date at midnight.
    PeriodLocked = !app::TDM::instance().CheckAccountPeriod(QDateTime(m_document->paymentDate(), QTime(0, 0)));
    // A monthly series follows the month of the date.
    if (!FaGetDocNo1->DocNo->isEnabled())
        AutoRunDocNo = m_document->numbersAutomatically();
    applyStateToActions();
}

void TFrApPaid::GetSubTypeExit()
{
    if (m_document->QHd().isEmpty())
        return;
    // The chosen code is written to the header before the series lookup, because the lookup reads
    // the document's sub type.
    m_document->QHd().setValue(SubTypeField, GetSubType->currentData().toString());
    lookUpNumbering();
    // A new payment of a series numbered by hand needs the number the user
    // did not have to type in number entry: the number field opens for it.
    const bool typedNumber = !AutoRunDocNo || ManualNumbering;
    // The number field reopens only for a new payment after number entry that still has no number.
    // takeNumberForNew then takes what is typed.
    if (IsNewDocument && typedNumber && !FaGetDocNo1->DocNo->isEnabled() &&
        m_document->QHd().value(QStringLiteral("PdNo")).toString().trimmed().isEmpty()) {
        m_numberForNew = true;
        FaGetDocNo1->DocNo->setEnabled(true);
        FaGetDocNo1->DocNo->setFocus();
    }
}

void TFrApPaid::takeNumberForNew(const QString &typed)
{
    // An empty number only warns; the field stays open for another try.
    if (typed.isEmpty()) {
        app::Prompter::instance().message(QStringLiteral("ท่านยังไม่ได้ป้อนหมายเลขเอกสาร"), app::Prompter::Warning);
        return;
    }
    // A number already in use is cleared from both the field and the header, so a duplicate is
    // never kept.
    if (m_document->numberInUse(typed)) {
        app::Prompter::instance().message(QStringLiteral("เลขที่เอกสารนี้มีอยู่แล้ว"), app::Prompter::Warning);
        FaGetDocNo1->DocNo->clear();
        m_document->QHd().setValue(QStringLiteral("PdNo"), QString());
        return;
    }
    m_document->QHd().setValue(QStringLiteral("PdNo"), typed);
    m_numberForNew = false;
    // An accepted number locks the field again, and m_numberForNew ends.
    FaGetDocNo1->DocNo->setEnabled(false);
    FaGetDocNo1->BtSearch->setEnabled(false);
}

// ---- lines, money, totals ----------------------------------------------------

void TFrApPaid::DgDtCellEntered(int row, const QString &field)
{
    data::DataSet &dt = m_document->QDt();
    // Rows outside the data set are ignored, and field names are matched without case.
    if (row < 0 || row >= dt.recordCount())
        return;
    if (field.compare(QLatin1String("PdDocType"), Qt::CaseInsensitive) == 0)
        DocTypeEnter(row);
    else if (field.compare(QLatin1String("PaidAmount"), Qt::CaseInsensitive) == 0)
        PaidAmountEnter(row);
}

void TFrApPaid::DocTypeEnter(int row)
{
    // The type on entry is remembered so that DgDtCellChanged can tell a real change from choosing
    // the same type again.
    m_typeOnEntry = m_document->QDt().value(row, QStringLiteral("PdDocType")).toString().trimmed().toUpper();
}

void TFrApPaid::DgDtCellChanged(int row, const QString &field)
{
    if (field.compare(QLatin1String("PdDocType"), Qt::CaseInsensitive) != 0)
        return;
    // DocTypeCloseUp: the list wrote the new type; the code, amounts and tax
    // details of the old type go.
    const QString type = m_document->QDt().value(row, QStringLiteral("PdDocType")).toString().trimmed().toUpper();
    // Choosing the same type again keeps the line's details; only a real change, such as E to T,
    // clears them.
    if (type == m_typeOnEntry)
        return;
    m_typeOnEntry = type;
    m_document->clearLineDetails(row);
}

void TFrApPaid::PaidAmountEnter(int row)
{
    // A line is filled in order: without a code there is nothing to pay on.
    if (m_document->QDt().value(row, QStringLiteral("DocNo")).toString().trimmed().isEmpty())
        QTimer::singleShot(0, this, [this, row] {
            if (row < m_document->QDt().recordCount())
                DgDt->setCurrentCell(row, QStringLiteral("DocNo"));
        });
}

void TFrApPaid::DgDtCellExited(int row, const QString &field)
{
    data::DataSet &dt = m_document->QDt();
    if (row < 0 || row >= dt.recordCount())
        return;
    if (field.compare(QLatin1String("DocNo"), Qt::CaseInsensitive) == 0) {
        const QString code = dt.value(row, QStringLiteral("DocNo")).toString().trimmed();
        // An empty code reaches setLineCode only when the line's PdDocId is not null; a line with
        // neither a code nor a PdDocId is left untouched.
        if (!code.isEmpty() || !dt.value(row, QStringLiteral("PdDocId")).isNull())
            m_document->setLineCode(row, code);
        RecalcLines();
    } else if (field.compare(QLatin1String("DepartCode"), Qt::CaseInsensitive) == 0) {
        m_document->setLineDepartment(row, dt.value(row, QStringLiteral("DepartCode")).toString());
    } else if (field.compare(QLatin1String("PaidAmount"), Qt::CaseInsensitive) == 0) {
        // The document is told about the typed amount before recalculation, so the totals include
        // it.
        m_document->amountEntered(row);
        RecalcLines();
    }
}

void TFrApPaid::DgDtDialogRequested(int row, const QString &field)
{
    data::DataSet &dt = m_document->QDt();
    app::TDM &dm = app::TDM::instance();
    if (field.compare(QLatin1String("DocNo"), Qt::CaseInsensitive) == 0) {
        const QString type = dt.value(row, QStringLiteral("PdDocType")).toString().trimmed().toUpper();
        bool chosen = false;
        // Expense codes list only those whose Blocked is not Y. Withholding-tax codes list those
        // with RcPd = 'P'. A line of any other type opens no search.
        if (type == QLatin1String("E"))
            chosen = dm.OpenSimpleSearch(QStringLiteral("ค้นหารหัสค่าใช้จ่าย"), QStringLiteral("Code"),
                                         QStringLiteral("Description"), QStringLiteral("Blocked<>'Y'"),
                                         QStringLiteral("Expense"));
        else if (type == QLatin1String("T"))
            chosen = dm.OpenSimpleSearch(QStringLiteral("ค้นหา") + windowTitle(), QStringLiteral("Code"),
                                         QStringLiteral("Description"), QStringLiteral("RcPd = 'P'"),
                                         QStringLiteral("WithHoldingTax"));
        else
            return;
        if (chosen) {
            m_document->setLineCode(row, dm.SimpleSearchValue());
            RecalcLines();
        }
        DgDt->setFocus();
    } else if (field.compare(QLatin1String("DepartCode"), Qt::CaseInsensitive) == 0) {
        auto &dialog = KeptDialogs::get<TFrSearchMisc>();
        dialog.MiscGroup = QStringLiteral("DEPARTMENT");
        dialog.setWindowTitle(QStringLiteral("ค้นหา แผนก"));
        // A department is looked up in the DEPARTMENT group of the misc codes, and the pick is
        // written through the document, just as a typed one is.
        if (dialog.exec() == QDialog::Accepted)
            m_document->setLineDepartment(row, dialog.ReturnValue);
        DgDt->setCurrentCell(row, QStringLiteral("DepartCode"));
    }
}

void TFrApPaid::RecalcLines()
{
    if (m_document->QHd().isEmpty())
        return;
    // The current row is saved and restored because recalculation may move it. The restore is
    // skipped if the row no longer exists.
    const int row = m_document->QDt().currentRow();
    m_document->recalc();
    if (row >= 0 && row < m_document->QDt().recordCount())
        m_document->QDt().setCurrentRow(row);
    // The withholding action is switched on only here and off only in AcNewExecute, so once shown
    // it stays for that document.
    if (m_document->hasWithholding()) {
        AcWhTax->setEnabled(true);
        setButtonVisible(Bwhtax, true);
    }
}

void TFrApPaid::DgDtUpdateFooter()
{
    // m_updatingTotals blocks re-entry: a nested call while the texts are being set returns at
    // once. TotalChange runs after the flag is cleared.
    if (m_updatingTotals)
        return;
    m_updatingTotals = true;
    DgDt->setFooterText(QStringLiteral("PaidAmount"), moneyText(m_document->lineTotal()));
    PdTotal->setText(moneyText(m_document->pdTotal()));
    PaidTotal->setText(moneyText(m_document->paidTotal()));
    m_updatingTotals = false;
    TotalChange();
}

void TFrApPaid::TotalChange()
{
    applyStateToActions();
}

void TFrApPaid::applyStateToActions()
{
    const app::TDMConfig &session = app::TDMConfig::instance();
    if (FaGetDocNo1->DocNo->isEnabled() || m_document->QHd().isEmpty()) {
        AcSave->setEnabled(false);
        return;
    }
    // A new payment needs the add or modify right, a balanced document and m_saveAllowed. An
    // existing payment needs only the modify right and no cut cheque; balance is not checked for
    // it here. Being posted or in a locked period blocks both Save and Delete.
    bool save = (session.CanModify || session.CanAdd) && m_document->isBalanced();
    if (!IsNewDocument)
        save = !ChequeCut && session.CanModify;
    else
        save = save && m_saveAllowed;
    const bool blocked = m_document->isPosted() || PeriodLocked;
    AcSave->setEnabled(save && !blocked);
    if (blocked)
        AcDel->setEnabled(false);
}

void TFrApPaid::BDelLineClick()
{
    data::DataSet &dt = m_document->QDt();
    if (dt.currentRow() >= 0 && dt.currentRow() < dt.recordCount())
        m_document->deleteLine(dt.currentRow());
    RecalcLines();
    DgDt->setFocus();
    // After a delete, the cursor goes to the type cell of the current row, or to row 0 when no row
    // is current.
    if (dt.recordCount() > 0)
        DgDt->setCurrentCell(qMax(0, dt.currentRow()), QStringLiteral("PdDocType"));
}

void TFrApPaid::CashAmountChange()
{
    if (m_document->QHd().isEmpty())
        return;
    const double cash = m_document->QHd().value(QStringLiteral("CashAmount")).toDouble();
    // The cash tab shows its amount in the caption, for example "เงินสด (1,234.50)", so the amount
    // is visible from other tabs.
    PcMoney->setTabText(PcMoney->indexOf(TabCash), QStringLiteral("เงินสด (") + moneyText(cash) + QLatin1Char(')'));
    DgDtUpdateFooter();
}

void TFrApPaid::BankAmountChange()
{
    // The bank amount only changes the totals; the bank tab caption stays as AcNewExecute set it.
    DgDtUpdateFooter();
}

bool TFrApPaid::takesPurchaseTax(int row) const
{
    const data::DataSet &dt = m_document->QDt();
    // Purchase tax applies only to an expense line (type E) that already has a code.
    return row >= 0 && row < dt.recordCount() &&
           dt.value(row, QStringLiteral("PdDocType")).toString().trimmed().toUpper() == QLatin1String("E") &&
           !dt.value(row, QStringLiteral("DocNo")).toString().trimmed().isEmpty();
}

void TFrApPaid::DgDtDblClick()
{
    // A double click opens the dialog only from the Description cell of such a line.
    if (!takesPurchaseTax(m_document->QDt().currentRow()) ||
        DgDt->currentField().compare(QLatin1String("Description"), Qt::CaseInsensitive) != 0)
        return;
    openPurchaseTax();
}

// The same dialog by key from any cell of the line: what the cell holds is
// written first, and the focus comes back to the line.
void TFrApPaid::AcPurcTaxExecute()
{
    if (FaGetDocNo1->DocNo->isEnabled() || m_document->QHd().isEmpty())
        return; // no document chosen yet
    // The open cell is committed first, so a code just typed counts in takesPurchaseTax.
    DgDt->commitEditor();
    const int row = m_document->QDt().currentRow();
    if (!takesPurchaseTax(row)) {
        app::Prompter::instance().message(QStringLiteral("ป้อนภาษีซื้อได้เฉพาะรายการค่าใช้จ่ายที่ระบุรหัสแล้ว"),
                                          app::Prompter::Information);
        return;
    }
    openPurchaseTax();
    DgDt->setFocus();
}

void TFrApPaid::openPurchaseTax()
{
    m_openPurchaseTax();
    // The lines are recalculated after the dialog closes, whatever the dialog changed.
    RecalcLines();
}

void TFrApPaid::AcWhTaxExecute()
{
    // The action works only once RecalcLines has found withholding on the lines. An unsaved
    // payment passes -1 as its id.
    if (!AcWhTax->isEnabled())
        return;
    // The rate as a fraction, not rounded: 1.5 percent is 0.015. A saved
    // payment opens its own certificate.
    m_openCertificate(m_document->whtRate() / 100.0, m_document->isNew() ? -1 : m_document->documentId());
}

// ---- save and cancel ---------------------------------------------------------

void TFrApPaid::postEditors()
{
    // Pending edits go into the data sets before any check: the focused editor, then the grid's
    // open cell, then the memo. The memo is not bound, so it is copied by hand.
    framework::postFocusedEditor();
    DgDt->commitEditor();
    if (!m_document->QHd().isEmpty())
        m_document->QHd().setValue(QStringLiteral("OtherMemo"), DBMemo1->toPlainText());
}

void TFrApPaid::showRefusal(const PaymentRefused &refused)
{
    const Refusal &r = refused.refusal();
    // A refusal that names a line goes to that line's cell for the field, or to DocNo when the
    // grid has no such column. A header refusal first turns to the money page that holds its
    // editor, then showSaveRefusal reports it.
    if (r.line >= 0) {
        app::Prompter::instance().message(r.message, app::Prompter::Warning);
        DgDt->setFocus(); // no lines left: the grid, to type one
        if (r.line < m_document->QDt().recordCount())
            DgDt->setCurrentCell(r.line, DgDt->columnOf(r.field) >= 0 ? r.field : QStringLiteral("DocNo"));
        return;
    }
    // A control on a money page that is not shown: show its page first.
    if (QWidget *editor = findBoundEditor(this, &m_document->QHd(), r.field)) {
        for (int i = 0; i < PcMoney->count(); ++i)
            if (PcMoney->widget(i)->isAncestorOf(editor))
                PcMoney->setCurrentIndex(i);
    }
    showSaveRefusal(this, &m_document->QHd(), refused);
}

void TFrApPaid::AcSaveExecute()
{
    if (!AcSave->isEnabled())
        return;
    // Moving focus to Reference makes the control that had focus lose it, and its leave handlers
    // run before the values are posted.
    Reference->setFocus();
    postEditors();
    QString number;
    try {
        // Refusals are told before the question is asked; the save checks again.
        m_document->checkComplete();
        // The check passed, so recalculation makes the totals current before the user is asked to
        // confirm.
        RecalcLines();
        if (!app::TDM::instance().Confirm(app::TDMConfig::instance().SavePrompt))
            return;
        const app::BusyCursor busy;
        // save returns the payment number, which the print dialog needs.
        number = m_document->save();
    } catch (const PaymentRefused &refused) {
        RecalcLines();
        showRefusal(refused);
        return;
    }
    // Year, withholding and rate are read before AcNewExecute replaces the document.
    const int year = m_document->documentYear();
    const bool withholding = m_document->savedWithWithholding();
    const double rate = m_document->whtRate();
    // The print dialog opens after every save; the withholding certificate is offered afterwards,
    // and only when the saved payment has withholding.
    m_showPrintDialog(number, year, DocumentCode);
    if (withholding && app::TDM::instance().Confirm(QStringLiteral("พิมพ์ใบหัก ณ ที่จ่าย ?")))
        m_openCertificate(rate / 100.0, m_document->savedId());
    AcNewExecute();
}

void TFrApPaid::AcDelExecute()
{
    if (!AcDel->isEnabled())
        return;
    Reference->setFocus();
    // A refused cancel is reported the same way as a refused save, and the document stays open.
    if (!app::TDM::instance().Confirm(app::TDMConfig::instance().DeletePrompt))
        return;
    try {
        const app::BusyCursor busy;
        m_document->cancel();
    } catch (const PaymentRefused &refused) {
        showRefusal(refused);
        return;
    }
    AcNewExecute();
}

bool TFrApPaid::eventFilter(QObject *watched, QEvent *event)
{
    const bool focusIn = event->type() == QEvent::FocusIn;
    const bool focusOut = event->type() == QEvent::FocusOut;
    // (The base filter watches the whole application, also while the
    // window's controls are being built.)
    if ((!focusIn && !focusOut) || !m_built)
        return TFrForm::eventFilter(watched, event);
    // Entering the number field zeroes the shown totals, as FaGetDocNo1DocNoEnter does.
    if (watched == FaGetDocNo1->DocNo && focusIn)
        FaGetDocNo1DocNoEnter();
    // The memo takes Enter for its own new lines.
    if (watched == DBMemo1 && focusIn)
        KeyPreview = false;
    // Leaving the memo gives Enter back to the key preview and copies the text into the header,
    // because the memo is not bound.
    if (watched == DBMemo1 && focusOut) {
        KeyPreview = true;
        if (!m_document->QHd().isEmpty())
            m_document->QHd().setValue(QStringLiteral("OtherMemo"), DBMemo1->toPlainText());
    }
    return TFrForm::eventFilter(watched, event);
}

} // namespace miscpay
