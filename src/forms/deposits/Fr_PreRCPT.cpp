/*
 * Runs the deposit window for received and paid deposits, including brought-forward ones. The
 * constructor builds the grid once from a layout kind. After that, DocKind picks a
 * DepositDocument, and each change of kind rebinds the controls and redoes the layout. A new
 * document leaves the header disabled until a number is typed. On leaving the number field, a
 * stored document is loaded, or a new one is started, and rights decide save and delete. Save
 * validates, asks, saves, offers printing and starts a new document; delete cancels by the stored
 * number. TFrPrePDPT reuses all of this and adds a vendor frame.
 */
#include "Fr_PreRCPT.h"

#include "BusyCursor.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FocusedEditor.h"
#include "FormControls.h"
#include "Fr_DocPrintForm.h"
#include "KeptDialogs.h"
#include "LookupFrames.h"
#include "Prompter.h"
#include "SaveRefusal.h"
#include "SearchMembers.h"
#include "Utility.h"
#include "ValidationError.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace framework;

namespace deposits {

namespace {

// Shown when DocKind names no deposit kind and no document can be made.
const char *const KindError = "เกิดข้อผิดผลาด ในการส่งค่า \rกรุณาติดต่อทาง QLM Software !";
// Shown when a save is asked for without a kind or a document.
const char *const SaveKindError = "เกิดข้อผิดผลาด ในการส่งค่า \r กรุณาติดต่อทาง QLM Software !";

// The kind messages of a number whose BeginBalance does not fit the window.
QString wrongKindMessage(const QString &docKind, const QString &beginBalance)
{
    // Returns a message only for the four mismatches. BR or BP with BeginBalance "N", or R or P
    // with "Y", give a message. For example, R with "N" or an empty BeginBalance gives an empty
    // string, so the document is accepted.
    if (docKind == QLatin1String("BR") && beginBalance == QLatin1String("N"))
        return QStringLiteral("เอกสารนี้ไม่ได้เป็น รับมัดจำยกมา ต่างประเทศ !");
    if (docKind == QLatin1String("R") && beginBalance == QLatin1String("Y"))
        return QStringLiteral("เอกสารนี้ไม่ได้เป็น รับมัดจำ ต่างประเทศ !");
    if (docKind == QLatin1String("BP") && beginBalance == QLatin1String("N"))
        return QStringLiteral("เอกสารนี้ไม่ได้เป็น จ่ายเงินมัดจำยกมา ต่างประเทศ !");
    if (docKind == QLatin1String("P") && beginBalance == QLatin1String("Y"))
        return QStringLiteral("เอกสารนี้ไม่ได้เป็น จ่ายเงินมัดจำ ต่างประเทศ !");
    return {};
}

} // namespace

// With no layout kind given, the window is laid out as a received deposit "R".
TFrPreRCPT::TFrPreRCPT(QWidget *parent) : TFrPreRCPT(QStringLiteral("R"), parent) {}

TFrPreRCPT::TFrPreRCPT(const QString &layoutKind, QWidget *parent)
    : HeaderAmountForm(parent, &printing::TFrDocPrintForm::showFor)
{
    buildControls(layoutKind);
}

void TFrPreRCPT::buildControls(const QString &layoutKind)
{
    QWidget *area = clientArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    createPartyControls(QStringLiteral("ลูกค้า"));
    grid->addWidget(FaGetDocNo1, 0, 0, 1, 2);
    grid->addWidget(captionLabel(QStringLiteral("วันที่"), area), 0, 2);
    grid->addWidget(DBDateEdit1, 0, 3);
    grid->addWidget(FaGetFrCustomer1, 1, 0, 1, 4);
    grid->addWidget(FaGetRemark1, 2, 0, 1, 4);

    GroupDetail = new QGroupBox(QStringLiteral("รายละเอียด"), area);
    GroupDetail->setObjectName(QStringLiteral("GroupDetail"));
    auto *detail = new QHBoxLayout(GroupDetail);
    FaGetTaxCode1 = new TFaGetTaxCode(GroupDetail);
    FaGetTaxCode1->setObjectName(QStringLiteral("FaGetTaxCode1"));
    detail->addWidget(FaGetTaxCode1);
    detail->addStretch();
    grid->addWidget(GroupDetail, 3, 0, 1, 4);

    createAmountControls(QStringLiteral("รวมยอดรับ"), 0);
    grid->addWidget(captionLabel(QStringLiteral("จำนวนเงิน"), area), 4, 0);
    grid->addWidget(RxDBCalcEdit1, 4, 1);
    grid->addWidget(FaGetCurrency1, 4, 2, 1, 2);

    GroupExchange = new QGroupBox(QStringLiteral("อัตราแลกเปลี่ยน"), area);
    GroupExchange->setObjectName(QStringLiteral("GroupExchange"));
    auto *exchange = new QGridLayout(GroupExchange);
    exchange->addWidget(RxDBCalcEdit2, 0, 0);
    exchange->addWidget(captionLabel(QStringLiteral("คิดเป็นเงินบาท"), GroupExchange), 0, 1);
    exchange->addWidget(RxDBCalcEdit3, 0, 2);
    grid->addWidget(GroupExchange, 5, 0, 1, 4);

    auto *bank = new QGridLayout(GroupBank);
    bank->addWidget(captionLabel(QStringLiteral("หักค่าธรรมเนียมธนาคาร"), GroupBank), 0, 0);
    bank->addWidget(RxDBCalcEdit4, 0, 1);
    bank->addWidget(LbBankTotal, 0, 2);
    bank->addWidget(RxDBCalcEdit5, 0, 3);
    bank->addWidget(FaGetCompanyBank1, 1, 0, 1, 4);
    grid->addWidget(GroupBank, 6, 0, 1, 4);
    grid->setRowStretch(7, 1);

    // The layout of the window's own kind; DocKind decides again on show.
    const bool received = layoutKind == QLatin1String("R") || layoutKind == QLatin1String("BR");
    // Only the received kinds R and BR show the customer frame.
    FaGetFrCustomer1->setVisible(received);
    GroupDetail->setVisible(layoutKind == QLatin1String("R"));
    // Brought-forward kinds (BR, BP) hide the bank group; R and P show it.
    GroupBank->setVisible(!layoutKind.startsWith(QLatin1Char('B')));
    fitToContents();

    connectHeaderHandlers();
}

TFrPrePDPT::TFrPrePDPT(QWidget *parent) : TFrPrePDPT(QStringLiteral("P"), parent) {}

// Lays out as a paid deposit "P" and adds the vendor frame after the base controls exist.
TFrPrePDPT::TFrPrePDPT(const QString &layoutKind, QWidget *parent)
    : TFrPreRCPT(layoutKind, parent), FaGetFrVendor1(addVendorFrame())
{}

// ---- kind, layout and bindings ----------------------------------------------

bool TFrPreRCPT::ensureDocument()
{
    DepositKind kind;
    // An unknown DocKind returns false and keeps whatever document was there.
    if (!DepositKind::forDocKind(DocKind, &kind))
        return false;
    // A new document is made only when none exists or the kind changed. Reopening the same kind
    // keeps the document and skips rebinding and relayout.
    if (!m_document || m_document->kind().docKind != DocKind) {
        m_document = std::make_unique<DepositDocument>(kind);
        bindControls();
        applyKindLayout();
    }
    return true;
}

void TFrPreRCPT::bindControls()
{
    data::DataSet *q = &m_document->QPRE();
    const bool received = m_document->kind().received;
    // A paid kind passes an empty column in the bank-total place, since only received kinds bind
    // PreBankTotal and TaxCode.
    bindHeader(q, {QStringLiteral("PreNo"), QStringLiteral("PreDate"), m_document->kind().partyColumn,
                   QStringLiteral("PreAmount"), QStringLiteral("PreExchange"), QStringLiteral("PreBahtAmount"),
                   QStringLiteral("PreCharge"), received ? QStringLiteral("PreBankTotal") : QString()});
    if (received)
        FaGetTaxCode1->bind(q, QStringLiteral("TaxCode"));
}

void TFrPreRCPT::applyKindLayout()
{
    const DepositKind &k = m_document->kind();
    FaGetFrCustomer1->setVisible(k.received);
    partyFrame()->setVisible(true);
    GroupDetail->setVisible(k.docKind == QLatin1String("R"));
    GroupBank->setVisible(!k.broughtForward);
    // Only R shows the bank total, while P shows the bank group without it.
    LbBankTotal->setVisible(k.docKind == QLatin1String("R"));
    RxDBCalcEdit5->setVisible(k.docKind == QLatin1String("R"));
    fitToContents();
}

void TFrPreRCPT::fitToContents()
{
    // The window is fixed in size; it takes the height its visible groups need.
    clientArea()->layout()->activate();
    // The old fixed size is lifted so that adjustSize can shrink or grow the window to the groups
    // now visible. The width then stays 660.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setClientSize(660, qMax(sizeHint().height(), minimumSizeHint().height()));
}

// ---- handlers ----------------------------------------------------------------

void TFrPreRCPT::AcNewExecute()
{
    // The base reset runs first. With an unknown kind, the error is shown and no document is
    // loaded.
    TFrForm::AcNewExecute();
    if (!ensureDocument()) {
        app::Prompter::instance().message(QString::fromUtf8(KindError), app::Prompter::Error);
        return;
    }
    app::TDM &dm = app::TDM::instance();
    // The number length is read for the current kind's docCode on each new document.
    m_docLength = dm.GetDocumentLength(m_document->kind().docCode);
    app::TDM::instance().QTax().reopen(); // the tax list the lookups show is read again
    // An empty number starts a new document dated today at midnight. The header stays disabled
    // until a number is entered.
    m_document->load(QString());
    m_document->edit();
    m_document->QPRE().setValue(QStringLiteral("PreDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    setHeaderControlsEnabled(false);
    startNumberEntry();
}

void TFrPreRCPT::FaGetDocNo1DocNoExit()
{
    QString number;
    // Nothing happens when no document exists, for example after AcNewExecute failed on the kind,
    // or when no number is taken from the field.
    if (!m_document || !takeTypedNumber(&number))
        return;
    app::TDM::instance().QTax().reopen(); // the tax list the lookups show is read again
    m_document->load(number);
    data::DataSet &q = m_document->QPRE();
    const bool isNew = m_document->isNew();
    if (!isNew) {
        // A stored document of the wrong kind is refused before the cancelled check. A cancelled
        // one (Delflag "Y") is refused too.
        const QString wrong = wrongKindMessage(DocKind, q.value(QStringLiteral("BeginBalance")).toString());
        if (!wrong.isEmpty())
            return refuse(wrong);
        if (q.value(QStringLiteral("Delflag")).toString() == QLatin1String("Y"))
            return refuse(QStringLiteral("เอกสารถูกยกเลิกแล้ว"));
    }

    const app::TDMConfig &session = app::TDMConfig::instance();
    // Delete needs a stored document and CanDelete. Save needs CanAdd for a new document and
    // CanModify for a stored one.
    AcDel->setEnabled(!isNew && session.CanDelete);
    setNumberEntryEnabled(false);
    AcSave->setEnabled(isNew ? session.CanAdd : session.CanModify);

    m_document->edit();
    if (isNew) {
        q.setValue(QStringLiteral("PreDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        // With automatic numbering the number stays empty; otherwise the typed number is kept.
        q.setValue(QStringLiteral("PreNo"), app::TDM::instance().AutoRunDocNo ? QString() : number);
    }
    setHeaderControlsEnabled(true);
    // Passes whether the matching edit right is missing for this new or stored document.
    documentChosen(missingEditRight(isNew, session.CanAdd, session.CanModify), {&q});
    DBDateEdit1->setFocus();
}

void TFrPreRCPT::FaGetDocNo1BtSearchClick()
{
    TFrSearchDeposit *dialog = nullptr;
    // Received kinds search FrPreRcpt and paid kinds FrPrePaid; any other kind opens no dialog.
    if (DocKind == QLatin1String("R") || DocKind == QLatin1String("BR")) {
        dialog = &KeptDialogs::get<TFrSearchFrPreRcpt>();
        dialog->DelTable = QStringLiteral("FrPreRcpt");
    } else if (DocKind == QLatin1String("P") || DocKind == QLatin1String("BP")) {
        dialog = &KeptDialogs::get<TFrSearchFrPrePdPt>();
        dialog->DelTable = QStringLiteral("FrPrePaid");
    } else {
        return;
    }
    dialog->OpenOnly = false;
    // BR and BP list only brought-forward documents.
    dialog->BeginBalanceOnly = DocKind.startsWith(QLatin1Char('B'));
    if (dialog->exec() == QDialog::Accepted) {
        FaGetDocNo1->DocNo->setText(dialog->ReturnValue);
        FaGetDocNo1->DocNo->setFocus();
    }
}

void TFrPreRCPT::RxDBCalcEdit2Exit()
{
    // The baht amount is computed only while a row is current.
    if (m_document && m_document->QPRE().currentRow() >= 0)
        m_document->computeBahtAmount();
}

void TFrPreRCPT::RxDBCalcEdit4Exit()
{
    // The bank fee applies only to R. A false result only warns and leaves the entered values in
    // place.
    if (DocKind != QLatin1String("R") || !m_document || m_document->QPRE().currentRow() < 0)
        return;
    if (!m_document->computeBankTotal())
        app::Prompter::instance().message(QStringLiteral("กรุณาตรวจสอบ จำนวนเงินหักค่าธรรมเนียมธนาคาร "),
                                          app::Prompter::Warning);
}

void TFrPreRCPT::AcSaveExecute()
{
    // Nothing happens while save is disabled, even if the action is triggered.
    if (!AcSave->isEnabled())
        return;
    if (DocKind.isEmpty() || !m_document) {
        app::Prompter::instance().message(QString::fromUtf8(SaveKindError), app::Prompter::Error);
        return;
    }
    // Posts the value still in the focused editor so that validation sees it.
    framework::postFocusedEditor();
    QString number;
    try {
        // Refused documents are told before the question is asked.
        m_document->validate();
        // Declining the question leaves the document in edit, unsaved.
        if (!app::Prompter::instance().confirm(QStringLiteral("บันทึก") + windowTitle() + QStringLiteral(" ?")))
            return;
        const app::BusyCursor busy;
        number = m_document->save();
    } catch (const data::ValidationError &refused) {
        showSaveRefusal(this, &m_document->QPRE(), refused);
        return;
    }
    m_showPrintDialog(number, m_document->documentYear(), m_document->kind().docCode);
    AcNewExecute();
}

void TFrPreRCPT::AcDelExecute()
{
    if (!AcDel->isEnabled() || !m_document)
        return;
    if (!app::Prompter::instance().confirm(QStringLiteral("ลบ") + windowTitle() + QStringLiteral(" ?")))
        return;
    // The number as stored, not as edited, names the document to cancel.
    const QString number = m_document->QPRE().oldValue(QStringLiteral("PreNo")).toString();
    try {
        const app::BusyCursor busy;
        m_document->cancel(number);
    } catch (const data::ValidationError &refused) {
        // A refusal is shown as a warning, and the window then starts a new document anyway.
        app::Prompter::instance().message(refused.message(), app::Prompter::Warning);
    }
    AcNewExecute();
}

} // namespace deposits
