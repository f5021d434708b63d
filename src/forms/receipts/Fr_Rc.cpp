/*
 * Settlement window for receipts (TFrRc, layout "R") and payments (TFrPD, layout "P" plus a vendor
 * frame). Both build the same header, bank-charge group, line grid and footer totals, and hold a
 * SettlementDocument that ensureDocument creates for DocKind. AcNewExecute resets the window and
 * starts number entry. FaGetDocNo1DocNoExit loads the typed number, works out the save and delete
 * rights and enables editing. Exit handlers on the header editors and grid cells recompute
 * amounts, and all of them end in recomputeTotals, which enables Save and Delete only when the
 * document balances. m_chosen marks a loaded document; m_linesParty and m_linesCurrency hold the
 * party and currency the lines were taken for.
 */
#include "Fr_Rc.h"

#include "BusyCursor.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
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

using namespace framework;

namespace receipts {

namespace {

const QString Money = QStringLiteral("#,##0.00");
const int AmountWidth = 150; // room for 999,999,999,999.99

// Two-decimal amount editor at the fixed footer width, so the three footer amounts line up.
CalcEdit *calcEdit(const char *name, bool readOnly, QWidget *parent)
{
    CalcEdit *e = amountEdit(name, Money, 2, readOnly, parent);
    e->setFixedWidth(AmountWidth);
    return e;
}

// Starts empty; showCurrencyCode fills it with the currency code.
QLabel *currencyLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(36);
    return l;
}

} // namespace

// The plain constructor is the receipt layout.
TFrRc::TFrRc(QWidget *parent) : TFrRc(QStringLiteral("R"), parent) {}

TFrRc::TFrRc(const QString &layoutKind, QWidget *parent) : HeaderAmountForm(parent, &printing::TFrDocPrintForm::showFor)
{
    buildControls(layoutKind);
}

void TFrRc::buildControls(const QString &layoutKind)
{
    // Only "R" counts as a receipt; any other kind hides the customer frame.
    const bool receipt = layoutKind == QLatin1String("R");
    QWidget *area = clientArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);

    createPartyControls(QStringLiteral("รหัสลูกค้า"));
    grid->addWidget(FaGetDocNo1, 0, 0, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("วันที่"), area), 0, 3);
    grid->addWidget(DBDateEdit1, 0, 4);
    FaGetFrCustomer1->setVisible(receipt);
    grid->addWidget(FaGetFrCustomer1, 1, 0, 1, 5);
    grid->addWidget(FaGetRemark1, 2, 0, 1, 5);

    // The total's caption depends on whether the window receives or pays.
    createAmountControls(receipt ? QStringLiteral("รวมยอดรับ") : QStringLiteral("รวมยอดจ่าย"), AmountWidth);
    grid->addWidget(captionLabel(QStringLiteral("จำนวนเงิน"), area), 3, 0);
    grid->addWidget(RxDBCalcEdit1, 3, 1);
    grid->addWidget(FaGetCurrency1, 3, 2, 1, 3);

    grid->addWidget(captionLabel(QStringLiteral("อัตราแลกเปลี่ยน"), area), 4, 0);
    grid->addWidget(RxDBCalcEdit2, 4, 1);
    grid->addWidget(captionLabel(QStringLiteral("คิดเป็นเงินบาท"), area), 4, 3);
    grid->addWidget(RxDBCalcEdit3, 4, 4);

    auto *bank = new QGridLayout(GroupBank);
    bank->setContentsMargins(8, 4, 8, 4);
    bank->addWidget(captionLabel(QStringLiteral("หัก"), GroupBank), 0, 0);
    bank->addWidget(RxDBCalcEdit4, 0, 1);
    bank->addWidget(new QLabel(QStringLiteral("ค่าธรรมเนียมธนาคาร"), GroupBank), 0, 2);
    bank->setColumnStretch(2, 1);
    bank->addWidget(LbBankTotal, 0, 3);
    bank->addWidget(RxDBCalcEdit5, 0, 4);
    bank->addWidget(FaGetCompanyBank1, 1, 0, 1, 5);
    grid->addWidget(GroupBank, 5, 0, 1, 5);

    DBDGT = new DocumentGrid(area);
    DBDGT->setObjectName(QStringLiteral("DBDGT"));
    DBDGT->setMinimumHeight(170);
    grid->addWidget(DBDGT, 6, 0, 1, 5);

    auto *footer = new QHBoxLayout;
    RAColorButton1 = new QPushButton(QStringLiteral("ลบรายการ"), area);
    RAColorButton1->setObjectName(QStringLiteral("RAColorButton1"));
    // The button never takes focus, so clicking it leaves the focus, and the current cell, in the
    // grid.
    RAColorButton1->setFocusPolicy(Qt::NoFocus);
    RAColorButton1->setStyleSheet(QStringLiteral("QPushButton { background: #c0392b; color: white; padding: 3px 12px; }"
                                                 "QPushButton:disabled { background: #d9a8a2; }"));
    footer->addWidget(RAColorButton1);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("ส่วนลดจ่าย"), area));
    RxDBCalcEdit6 = calcEdit("RxDBCalcEdit6", false, area);
    footer->addWidget(RxDBCalcEdit6);
    Label12 = currencyLabel("Label12", area);
    footer->addWidget(Label12);
    footer->addWidget(new QLabel(QStringLiteral("เงินเกิน"), area));
    RxDBCalcEdit7 = calcEdit("RxDBCalcEdit7", false, area);
    footer->addWidget(RxDBCalcEdit7);
    Label13 = currencyLabel("Label13", area);
    footer->addWidget(Label13);
    footer->addWidget(new QLabel(QStringLiteral("รวมเป็นเงิน"), area));
    RxSUMTOTAL = calcEdit("RxSUMTOTAL", true, area);
    footer->addWidget(RxSUMTOTAL);
    Label15 = currencyLabel("Label15", area);
    footer->addWidget(Label15);
    grid->addLayout(footer, 7, 0, 1, 5);
    grid->setColumnStretch(2, 1);

    setClientSize(1000, 620); // the grid's five columns at their widths

    connectHeaderHandlers();
    connect(FaGetCurrency1, &TFaFrame::exited, this, &TFrRc::FaGetCurrency1CurrencyExit);
    connect(FaGetFrCustomer1, &TFaFrame::exited, this, &TFrRc::partyExit);
    connect(RxDBCalcEdit1, &CalcEdit::exited, this, &TFrRc::RxDBCalcEdit1Exit);
    connect(RxDBCalcEdit6, &CalcEdit::exited, this, &TFrRc::RxDBCalcEdit6Exit);
    connect(RxDBCalcEdit7, &CalcEdit::exited, this, &TFrRc::RxDBCalcEdit7Exit);
    connect(RAColorButton1, &QPushButton::clicked, this, &TFrRc::RAColorButton1Click);
    connect(DBDGT, &DocumentGrid::gridEntered, this, &TFrRc::DBDGTEnter);
    connect(DBDGT, &DocumentGrid::gridExited, this, &TFrRc::DBDGTExit);
    // Only the DocNo column opens a search dialog; other dialog requests are ignored.
    connect(DBDGT, &DocumentGrid::dialogRequested, this, [this](int row, const QString &field) {
        if (field.compare(QStringLiteral("DocNo"), Qt::CaseInsensitive) == 0)
            DgDocNoCustomDlg(row);
    });
    // Remembers the trimmed line type on entering the type cell, so ComBoBOXExit can tell whether
    // it changed.
    connect(DBDGT, &DocumentGrid::cellEntered, this, [this](int row, const QString &field) {
        if (m_document && field.compare(m_document->kind().lineType, Qt::CaseInsensitive) == 0)
            m_typeOnEntry = m_document->QDT().value(row, field).toString().trimmed();
    });
    // Leaving a cell is routed by field name, compared without regard to case. Cells in other
    // columns do nothing here.
    connect(DBDGT, &DocumentGrid::cellExited, this, [this](int row, const QString &field) {
        if (!m_document)
            return;
        if (field.compare(m_document->kind().lineType, Qt::CaseInsensitive) == 0)
            ComBoBOXExit(row);
        else if (field.compare(QStringLiteral("DocNo"), Qt::CaseInsensitive) == 0)
            DgDocNoExit(row);
        else if (field.compare(m_document->kind().lineSettled, Qt::CaseInsensitive) == 0)
            wwDBEExit(row);
    });
    // A line deleted from the grid changes the sum, so the totals follow.
    connect(DBDGT, &DocumentGrid::lineDeleted, this, [this] { recomputeTotals(); });
}

// The payment layout hides the customer frame and adds a vendor frame. Leaving the vendor frame
// runs the same party check as the customer frame.
TFrPD::TFrPD(QWidget *parent) : TFrRc(QStringLiteral("P"), parent), FaGetFrVendor1(addVendorFrame())
{
    connect(FaGetFrVendor1, &TFaFrame::exited, this, &TFrRc::partyExit);
}

// ---- kind and bindings ---------------------------------------------------------

bool TFrRc::ensureDocument()
{
    // An unknown DocKind gives false and the callers stop. The same kind keeps the existing
    // document. Another kind replaces it, discarding its data, and rebuilds the grid columns from
    // the new kind's field names.
    SettlementKind kind;
    if (!SettlementKind::forDocKind(DocKind, &kind))
        return false;
    if (m_document && m_document->kind().docKind == DocKind)
        return true;
    m_document = std::make_unique<SettlementDocument>(kind);
    DBDGT->setColumns({
        DocumentColumn(kind.lineType, QStringLiteral("ประเภท"), DBDGT->charsWide(16), DocumentColumn::List)
            .named(QStringLiteral("ComBoBOX"))
            .items(kind.typeEntries),
        DocumentColumn(QStringLiteral("DocNo"), QStringLiteral("เลขที่"), DBDGT->charsWide(20), DocumentColumn::Dialog)
            .named(QStringLiteral("DgDocNo"))
            .upper(),
        DocumentColumn(QStringLiteral("Description"), QStringLiteral("รายละเอียด"), DBDGT->charsWide(26)),
        DocumentColumn(QStringLiteral("DocAmount"), QStringLiteral("ยอดรวม"), DBDGT->charsWide(18))
            .format(Money)
            .titleAlign(Qt::AlignRight),
        // What is still open on the document for this line, beside its total.
        DocumentColumn(kind.lineOpen, QStringLiteral("ค้างชำระ"), DBDGT->charsWide(18))
            .format(Money)
            .titleAlign(Qt::AlignRight),
        DocumentColumn(kind.lineSettled, kind.settledCaption, DBDGT->charsWide(18), DocumentColumn::Calc)
            .named(QStringLiteral("wwDBE"))
            .format(Money)
            .titleAlign(Qt::AlignRight),
    });
    // The grid and the header controls are pointed at the new document's data sets right after the
    // old document is destroyed, since they still reference the data sets it owned.
    DBDGT->setDataSet(&m_document->QDT());
    bindControls();
    return true;
}

void TFrRc::bindControls()
{
    data::DataSet *q = &m_document->QHD();
    const SettlementKind &k = m_document->kind();
    // The header field names come from the kind, so one binding serves both receipts and payments.
    bindHeader(q, {k.number, k.date, k.party, k.amount, k.exchange, k.bahtAmount, k.charge, k.bankTotal});
    RxDBCalcEdit6->bind(q, QStringLiteral("Discount"));
    RxDBCalcEdit7->bind(q, QStringLiteral("OverAmount"));
}

void TFrRc::setDocumentControlsEnabled(bool enabled)
{
    setHeaderControlsEnabled(enabled);
    DBDGT->setEnabled(enabled);
    DBDGT->setEditable(enabled);
    RAColorButton1->setEnabled(enabled);
}

void TFrRc::showCurrencyCode()
{
    // The three footer labels take the trimmed text of the currency editor.
    const QString code = FaGetCurrency1->edit()->text().trimmed();
    for (QLabel *l : {Label12, Label13, Label15})
        l->setText(code);
}

// The totals and the balance rule: Save and Delete need both the rights
// for the document and a header amount equal to the lines less the
// discount plus the excess.
void TFrRc::recomputeTotals()
{
    if (!m_document)
        return;
    // Nothing happens without a document. Before a document is chosen, m_chosen being false keeps
    // both actions disabled whatever the balance.
    RxSUMTOTAL->setNumber(m_document->shownTotal());
    const bool balanced = m_document->isBalanced();
    AcSave->setEnabled(m_chosen && m_canSave && balanced);
    AcDel->setEnabled(m_chosen && m_canDelete && balanced);
}

void TFrRc::showRefusal(const data::ValidationError &error)
{
    // A negative line means the refusal concerns the header; otherwise the grid is focused at the
    // refused line and field.
    const int line = m_document->refusedLine();
    if (line < 0) {
        showSaveRefusal(this, &m_document->QHD(), error);
        return;
    }
    app::Prompter::instance().message(error.message(), app::Prompter::Warning);
    DBDGT->setFocus(Qt::OtherFocusReason);
    DBDGT->setCurrentCell(line, error.field());
}

// ---- handlers ------------------------------------------------------------------

void TFrRc::AcNewExecute()
{
    // Clearing m_chosen first means any totals recomputed during the reset leave Save and Delete
    // disabled.
    TFrForm::AcNewExecute();
    m_chosen = false;
    for (QLabel *l : {Label12, Label13, Label15})
        l->clear();
    if (!ensureDocument())
        return;
    app::TDM &dm = app::TDM::instance();
    // The invoice and deposit number lengths are kept on the document for the lines to use.
    m_document->invoiceLength = dm.GetDocumentLength(m_document->kind().invoiceCode);
    m_document->depositLength = dm.GetDocumentLength(m_document->kind().depositCode);
    // Fetched last, so AutoRunDocNo is that of the window's own code.
    m_docLength = dm.GetDocumentLength(m_document->kind().docCode);
    // The controls stay disabled until a number is entered. An empty number loads an empty
    // document, whose header gets today's date before number entry starts.
    RxSUMTOTAL->setNumber(0.0);
    setDocumentControlsEnabled(false);
    app::TDM::instance().QTax().reopen(); // the tax list the lookups show is read again
    m_document->load(QString());
    m_document->QHD().edit();
    m_document->QHD().setValue(m_document->kind().date, QDateTime(QDate::currentDate(), QTime(0, 0)));
    startNumberEntry();
}

void TFrRc::FaGetDocNo1DocNoExit()
{
    QString number;
    // Nothing happens without a document or when no number was taken from the entry.
    if (!m_document || !takeTypedNumber(&number))
        return;
    app::TDM::instance().QTax().reopen(); // the tax list the lookups show is read again
    m_document->load(number);
    const SettlementKind &k = m_document->kind();
    data::DataSet &q = m_document->QHD();
    const bool isNew = m_document->isNew();
    // An existing document marked deleted is refused and not opened for editing.
    if (!isNew && q.value(QStringLiteral("Delflag")).toString() == QLatin1String("Y"))
        return refuse(QStringLiteral("เอกสารถูกยกเลิกแล้ว"));
    const app::TDMConfig &session = app::TDMConfig::instance();
    m_canDelete = !isNew && session.CanDelete; // a new document cannot be cancelled
    // A new document needs the add right; an existing one needs the modify right.
    m_canSave = isNew ? session.CanAdd : session.CanModify;
    m_chosen = true;
    setNumberEntryEnabled(false);
    q.edit();
    if (isNew) {
        q.setValue(k.date, QDateTime(QDate::currentDate(), QTime(0, 0)));
        q.setValue(QStringLiteral("Discount"), 0.0);
        q.setValue(QStringLiteral("OverAmount"), 0.0);
        // With automatic numbering a new document's number is left empty; otherwise the typed
        // number is kept.
        q.setValue(k.number, app::TDM::instance().AutoRunDocNo ? QString() : number);
    }
    m_document->refreshDescriptions();
    m_document->QDT().first();
    m_document->edit();
    // The party and currency at load become the baseline that confirmKeyChange compares later
    // changes against.
    m_linesParty = q.value(k.party);
    m_linesCurrency = q.value(QStringLiteral("Currency"));
    setDocumentControlsEnabled(true);
    showCurrencyCode();
    recomputeTotals();
    documentChosen(missingEditRight(isNew, session.CanAdd, session.CanModify), {&q, &m_document->QDT()});
    DBDateEdit1->setFocus();
}

void TFrRc::FaGetDocNo1BtSearchClick()
{
    TFrSearch *dialog = nullptr;
    QString *returned = nullptr;
    // Each kind uses its own kept search dialog with its own header table; for any other kind the
    // button does nothing.
    if (DocKind == QLatin1String("R")) {
        auto &d = KeptDialogs::get<TFrSearchFrRc>();
        d.DelTable = QStringLiteral("FrRCHD");
        dialog = &d;
        returned = &d.ReturnValue;
    } else if (DocKind == QLatin1String("P")) {
        auto &d = KeptDialogs::get<TFrSearchFrPD>();
        d.DelTable = QStringLiteral("FrPdHd");
        dialog = &d;
        returned = &d.ReturnValue;
    } else {
        return;
    }
    // Only an accepted search puts the chosen number into the number editor and gives it the
    // focus.
    if (dialog->exec() == QDialog::Accepted) {
        FaGetDocNo1->DocNo->setText(*returned);
        FaGetDocNo1->DocNo->setFocus();
    }
}

bool TFrRc::confirmKeyChange(const QString &field, const QString &caption, QVariant *kept)
{
    data::DataSet &q = m_document->QHD();
    const QVariant now = q.value(field);
    // Values are compared as integers, and two nulls count as the same. Example: kept 5 and now 5
    // returns true with nothing done. With kept 5, now 7 and lines present, the user is asked:
    // declining puts 5 back and returns false; accepting clears the lines, recomputes and keeps 7.
    // Without line documents, 7 is simply kept.
    const bool same = now.isNull() == kept->isNull() && (now.isNull() || now.toInt() == kept->toInt());
    if (same)
        return true;
    if (m_document->hasLineDocuments()) {
        // The lines settle documents of the party and currency they were
        // taken for; they can not stay under another one.
        if (!app::Prompter::instance().confirm(
                QStringLiteral("เปลี่ยน%1 รายการที่ป้อนไว้ทั้งหมดจะถูกลบ\rต้องการเปลี่ยน%1หรือไม่").arg(caption))) {
            q.setValue(field, *kept);
            return false;
        }
        m_document->clearLines();
        recomputeTotals();
    }
    *kept = now;
    return true;
}

void TFrRc::partyExit()
{
    // Nothing is checked before a document is chosen. The wording names a customer or a creditor
    // depending on the kind.
    if (!m_document || !m_chosen)
        return;
    confirmKeyChange(m_document->kind().party,
                     m_document->kind().receipt ? QStringLiteral("ลูกค้า") : QStringLiteral("เจ้าหนี้"), &m_linesParty);
}

void TFrRc::FaGetCurrency1CurrencyExit()
{
    if (m_document && m_chosen)
        confirmKeyChange(QStringLiteral("Currency"), QStringLiteral("สกุลเงิน"), &m_linesCurrency);
    // The labels follow the currency editor even when no document is chosen.
    showCurrencyCode();
}

void TFrRc::RxDBCalcEdit1Exit()
{
    // Changing the amount recomputes in the same way as changing the exchange rate.
    RxDBCalcEdit2Exit();
}

void TFrRc::RxDBCalcEdit2Exit()
{
    if (!m_chosen)
        return;
    // The baht amount is recomputed first, so the totals see the new value.
    m_document->computeBahtAmount();
    recomputeTotals();
}

void TFrRc::RxDBCalcEdit4Exit()
{
    // The bank total is recomputed only once a document is chosen.
    if (m_chosen)
        m_document->computeBankTotal();
}

void TFrRc::RxDBCalcEdit6Exit()
{
    recomputeTotals();
}

void TFrRc::RxDBCalcEdit7Exit()
{
    recomputeTotals();
}

void TFrRc::wwDBEdit1Exit()
{
    recomputeTotals();
}

void TFrRc::DBDGTEnter()
{
    if (!m_document || !m_chosen)
        return;
    const QVariant party = m_document->QHD().value(m_document->kind().party);
    // A null or non-positive party counts as missing.
    if (party.isNull() || party.toInt() <= 0) {
        // The lines are looked up for the party: ask for it first. The focus
        // goes to its code before the box, so closing the box does not bring
        // the focus back into the grid and ask again.
        partyFrame()->editor()->setFocus();
        app::Prompter::instance().message(m_document->kind().receipt ? QStringLiteral("ยังไม่ได้ระบุลูกหนี้")
                                                                     : QStringLiteral("ยังไม่ได้ระบุเจ้าหนี้"),
                                          app::Prompter::Information);
        return;
    }
    KeyPreview = false; // Enter and Escape work inside the grid
}

void TFrRc::DBDGTExit()
{
    // Leaving the grid gives the form its key handling back.
    KeyPreview = true;
}

// Leaving the type cell empties the line's document when the type was
// changed in it: a document of the old type cannot stay on the line. Passing
// through the cell, by keys or by a click elsewhere, keeps the line. The
// totals follow, so the sum shown and the balance rule never count an
// amount the line no longer holds.
void TFrRc::ComBoBOXExit(int row)
{
    // Out-of-range rows clear nothing, but the totals are recomputed in every case.
    if (m_document && row >= 0 && row < m_document->QDT().recordCount()) {
        const QString type = m_document->QDT().value(row, m_document->kind().lineType).toString().trimmed();
        if (type.compare(m_typeOnEntry, Qt::CaseInsensitive) != 0)
            m_document->clearLineDocument(row);
    }
    recomputeTotals();
}

void TFrRc::DgDocNoCustomDlg(int row)
{
    if (!m_document || row < 0 || row >= m_document->QDT().recordCount())
        return;
    const SettlementKind &k = m_document->kind();
    data::DataSet &d = m_document->QDT();
    d.setCurrentRow(row);
    // The type is trimmed and upper-cased, so "i " picks the "I" search. A type outside I, M, P
    // and D opens no search.
    const QString type = d.value(row, k.lineType).toString().trimmed().toUpper();
    // The searches list the open documents of the header's party in its
    // currency, brought-forward ones too, with what is still open on each.
    const int party = m_document->QHD().value(k.party).toInt();
    const int currency = m_document->QHD().value(QStringLiteral("Currency")).toInt();
    QString chosen;
    bool accepted = false;
    // The "I" search clears BeginFlag and does not set WithBroughtForward, unlike the other three.
    if (type == QLatin1String("I")) {
        auto &s = KeptDialogs::get<TFrSearchExIvNo>();
        s.PartyId = party;
        s.CurrencyId = currency;
        s.OpenOnly = true;
        s.BeginFlag.clear();
        accepted = s.exec() == QDialog::Accepted;
        chosen = s.ReturnValue;
    } else if (type == QLatin1String("M")) {
        auto &s = KeptDialogs::get<TFrSearchImNo>();
        s.PartyId = party;
        s.CurrencyId = currency;
        s.OpenOnly = true;
        s.WithBroughtForward = true;
        accepted = s.exec() == QDialog::Accepted;
        chosen = s.ReturnValue;
    } else if (type == QLatin1String("P") || type == QLatin1String("D")) {
        // P and D share the deposit search type and differ only in which kept dialog is used.
        TFrSearchDeposit *s = type == QLatin1String("P")
                                  ? static_cast<TFrSearchDeposit *>(&KeptDialogs::get<TFrSearchFrPreRcpt>())
                                  : static_cast<TFrSearchDeposit *>(&KeptDialogs::get<TFrSearchFrPrePdPt>());
        s->PartyId = party;
        s->CurrencyId = currency;
        s->OpenOnly = true;
        s->WithBroughtForward = true;
        accepted = s->exec() == QDialog::Accepted;
        chosen = s->ReturnValue;
    } else {
        return; // a line without a type
    }
    activateWindow(); // the kept search dialog has no parent to hand the window back
    if (!accepted)
        return;
    // The chosen number goes through DgDocNoExit, so it is taken exactly as a typed one would be.
    d.setValue(row, QStringLiteral("DocNo"), chosen);
    DBDGT->setFocus();
    DgDocNoExit(row);
}

void TFrRc::DgDocNoExit(int row)
{
    // With the line data closed or the row out of range nothing is taken, but the totals are still
    // recomputed.
    if (m_document && m_document->QDT().isOpen() && row >= 0 && row < m_document->QDT().recordCount()) {
        const QString typed = m_document->QDT().value(row, QStringLiteral("DocNo")).toString();
        // A taken document is silent; a settled one only informs the user.
        switch (m_document->takeLineDocument(row, typed)) {
        case SettlementDocument::LineTake::Taken:
            break;
        case SettlementDocument::LineTake::Settled:
            app::Prompter::instance().message(QStringLiteral("เอกสารนี้ถูกรับเงินแล้ว"), app::Prompter::Information);
            break;
        case SettlementDocument::LineTake::NotFound:
            // Unknown, cancelled or another party's: the line was emptied, say why.
            app::Prompter::instance().message(QStringLiteral("ไม่พบเอกสารเลขที่ %1 ของ%2รายนี้")
                                                  .arg(typed.trimmed(), m_document->kind().receipt
                                                                            ? QStringLiteral("ลูกค้า")
                                                                            : QStringLiteral("เจ้าหนี้")),
                                              app::Prompter::Information);
            break;
        }
    }
    recomputeTotals();
}

void TFrRc::wwDBEExit(int)
{
    recomputeTotals();
}

void TFrRc::RAColorButton1Click()
{
    // deleteLine returns true when a line went; otherwise, or before a document is chosen, the
    // totals are recomputed here.
    if (m_chosen && DBDGT->deleteLine(false))
        return; // lineDeleted recomputes the totals
    recomputeTotals();
}

void TFrRc::AcSaveExecute()
{
    // A disabled Save means unchosen, without rights or unbalanced, and nothing runs.
    if (!AcSave->isEnabled() || !m_document)
        return;
    // The focused editor and the grid's open cell are posted before recomputing, so the totals and
    // the balance see what was typed last.
    framework::postFocusedEditor();
    DBDGT->commitEditor();
    RxDBCalcEdit2->setFocus();
    recomputeTotals();
    m_document->QDT().first();
    // A document without lines to save is reported and not saved.
    if (!m_document->hasLinesToSave()) {
        app::Prompter::instance().message(QStringLiteral("ไม่พบข้อมูลที่จะบันทึก ") + windowTitle() + QStringLiteral(" !"),
                                          app::Prompter::Information);
        return;
    }
    if (!AcSave->isEnabled())
        return; // the edit just posted broke the balance
    try {
        // Validation runs before the confirmation, so a refused document never asks to be saved.
        m_document->validate();
    } catch (const data::ValidationError &e) {
        showRefusal(e);
        return;
    }
    if (!app::TDM::instance().Confirm(app::TDMConfig::instance().SavePrompt))
        return;
    QString number;
    try {
        app::BusyCursor busy;
        number = m_document->save();
    } catch (const data::ValidationError &e) {
        showRefusal(e); // refused inside the transaction: nothing was written
        return;
    }
    // Shows the print dialog passed to the constructor with the saved number, the document year
    // and the kind's code, then starts a new document.
    m_showPrintDialog(number, m_document->documentYear(), m_document->kind().docCode);
    AcNewExecute();
}

void TFrRc::AcDelExecute()
{
    // A new document cannot be cancelled, and nothing runs when Delete is disabled.
    if (!AcDel->isEnabled() || !m_document || m_document->isNew())
        return;
    RxDBCalcEdit2->setFocus();
    if (!app::TDM::instance().Confirm(app::TDMConfig::instance().DeletePrompt))
        return;
    try {
        app::BusyCursor busy;
        // Cancels the document; a refusal is shown and the document stays open, while success
        // starts a new document.
        m_document->cancel();
    } catch (const data::ValidationError &e) {
        showRefusal(e);
        return;
    }
    AcNewExecute();
}

} // namespace receipts
