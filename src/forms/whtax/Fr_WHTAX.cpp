/*
 * Window for entering, finding, saving, deleting and printing one withholding-tax certificate. The
 * widgets are built once on three scrolling pages and bound to columns of the document's QWHTax
 * dataset; WHTaxDocument holds the data, the rules and the saving, and the handlers here mostly
 * forward a click or an exit to it, then call followFlags() so that the editors follow the stored
 * flags. loadNumber() brings a certificate to the screen, an empty number giving a new one, and
 * showLoaded() then decides what may be edited. Opened from a payment through openForPayment(),
 * the window runs modally and returns the last certificate saved.
 */
#include "Fr_WHTAX.h"

#include "BusyCursor.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "DbCheckBox.h"
#include "DbComboEdit.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FormControls.h"
#include "Fr_DocPrintForm.h"
#include "Fr_EFiling.h"
#include "HandlerGuard.h"
#include "IncomeLines.h"
#include "Prompter.h"
#include "SaveRefusal.h"
#include "SearchMembers.h"
#include "StandaloneSearches.h"
#include "ValidationError.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace framework;

namespace whtax {

namespace {

// Captions of the seven form boxes, which bindControls binds to OrderValue1 to OrderValue7 in this
// order.
const char *const FormCaptions[7] = {"(1) ภ.ง.ด. 1ก.", "(2) ภ.ง.ด. 1ก.พิเศษ", "(3) ภ.ง.ด. 2", "(4) ภ.ง.ด. 3",
                                     "(5) ภ.ง.ด. 2ก.", "(6) ภ.ง.ด. 3ก.",     "(7) ภ.ง.ด. 53"};
// Captions of the four payer boxes, bound to Pay1 to Pay4; only the fourth enables EdtPay4 for its
// detail.
const char *const PayCaptions[4] = {"หักภาษี ณ ที่จ่าย", "ออกภาษีให้ตลอดไป", "ออกภาษีให้ครั้งเดียว", "อื่น ให้ระบุ "};

DbEdit *textEdit(const char *name, QWidget *parent, bool upper = false)
{
    auto *e = new DbEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setUpperCase(upper);
    return e;
}

CalcEdit *moneyEdit(const char *name, QWidget *parent)
{
    auto *e = new CalcEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Each money editor made here shows two decimals with thousands separators and is at most 120
    // pixels wide.
    e->setDisplayFormat(QStringLiteral("#,##0.00"));
    e->setDecimals(2);
    e->setMaximumWidth(120);
    return e;
}

DbDateEdit *dateEdit(const char *name, QWidget *parent)
{
    auto *e = new DbDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(120);
    return e;
}

QToolButton *searchButton(const char *name, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    // With NoFocus the button is left out of the tab order; it is reached by mouse, or by F5 in
    // its edit where FormKeyDown handles that.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A page in a scroll area of the page's name: it scrolls when the window is
// made smaller than the page needs.
QWidget *scrolling(QWidget *page)
{
    auto *area = new QScrollArea;
    // The area takes the page's object name and the page gets "Page" appended, so a lookup by the
    // old name finds the area that the tab holds.
    area->setObjectName(page->objectName());
    page->setObjectName(page->objectName() + QStringLiteral("Page"));
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

TFrWHTax::TFrWHTax(QWidget *parent)
    : TFrForm(parent), m_showPrintDialog([](const QString &number) {
          // A certificate posts nothing: no voucher dialog follows it.
          printing::TFrDocPrintForm dialog;
          // The print step is kept as a function member that AcSaveExecute calls with the saved
          // number; the year passed to run() is 0.
          dialog.OpensVoucher = false;
          dialog.run(number, 0, QString::fromLatin1(WHTaxDocument::DocCode));
      })
{
    setObjectName(QStringLiteral("FrWHTax"));
    // The document has to exist before buildControls(), which connects to its totalsChanged signal
    // and binds editors to its dataset.
    m_document = std::make_unique<WHTaxDocument>();
    buildControls();
    // Resizable, and as opened no taller than a 1366 x 768 screen leaves
    // below a title bar and above a taskbar; the pages scroll when the
    // window is made smaller than they need.
    setMinimumSize(640, 420);
    // The maximum is lifted so that the window can be enlarged as far as the screen allows.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(1120, 690);
}

TFrWHTax::~TFrWHTax() = default;

CertificateResult TFrWHTax::openForPayment(QWidget *parent, double presetRate, const CertificateRights &rights,
                                           int paymentId)
{
    // A window on the stack: execModal() returns only after the form closes, and lastSaved() is
    // read before the window is destroyed; if nothing was saved, m_lastSaved still holds its
    // default value.
    TFrWHTax window(parent);
    window.m_forPayment = true;
    window.PresetRate = presetRate;
    window.PaymentId = paymentId;
    // Rights given here win over the session's, because FormShow applies the session's rights only
    // while m_rightsGiven is false.
    window.setRights(rights);
    window.execModal();
    return window.lastSaved();
}

void TFrWHTax::setRights(const CertificateRights &rights)
{
    m_rightsGiven = true;
    m_document->setRights(rights);
}

// Opened from a payment, closing asks about the certificate only: the
// program goes on with the payment.
void TFrWHTax::FormClose(QCloseEvent *event)
{
    // A window not opened from a payment closes the way TFrForm closes it.
    if (!m_forPayment)
        return TFrForm::FormClose(event);
    const QString prompt = app::TDMConfig::instance().ThaiPrompts
                               ? QStringLiteral("ปิดหนังสือรับรองการหักภาษี ณ ที่จ่าย ?")
                               : QStringLiteral("Close Withholding Tax Certificate ?");
    // Declining ignores the event, so the window stays open and the modal loop keeps running.
    if (app::Prompter::instance().confirm(prompt, QColor(0, 128, 0), Qt::white))
        event->accept();
    else
        event->ignore();
}

void TFrWHTax::execModal()
{
    // ApplicationModal blocks the other windows, and the local event loop keeps the caller waiting
    // until formClosed quits it.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TFrForm::formClosed, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

// ---- layout -------------------------------------------------------------------

void TFrWHTax::buildControls()
{
    QWidget *area = clientArea();
    auto *outer = new QVBoxLayout(area);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->addWidget(captionLabel(QStringLiteral("เลขที่"), area));
    DocNo = textEdit("DocNo", area, true);
    DocNo->setMaximumWidth(160);
    top->addWidget(DocNo);
    SBtnGetCode = searchButton("SBtnGetCode", QStringLiteral("ค้นหาเลขที่เอกสาร"), area);
    top->addWidget(SBtnGetCode);
    for (QWidget *chooser : {static_cast<QWidget *>(DocNo), static_cast<QWidget *>(SBtnGetCode)})
        chooser->setProperty(ChoosesDocumentProperty, true); // a viewer still looks certificates up
    top->addStretch();
    top->addWidget(captionLabel(QStringLiteral("วัน เดือน ปี ที่ออกหนังสือรับรอง"), area));
    DBDate = dateEdit("DBDate", area);
    DBDate->setToolTip(QStringLiteral("กรุณาเลือกวันที่"));
    top->addWidget(DBDate);
    outer->addLayout(top);

    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are built first and wrapped afterwards, so TabSheet1 to TabSheet3 end up pointing
    // at the scroll areas, the widgets the tab control holds and that AcNewExecute and showRefusal
    // switch to.
    TabSheet1 = buildMainPage();
    TabSheet2 = buildIncomePage();
    TabSheet3 = buildFundPage();
    TabSheet1 = scrolling(TabSheet1);
    TabSheet2 = scrolling(TabSheet2);
    TabSheet3 = scrolling(TabSheet3);
    PageControl1->addTab(TabSheet1, QStringLiteral("ข้อมูลหลัก"));
    PageControl1->addTab(TabSheet2, QStringLiteral("ประเภทเงินได้ที่จ่าย"));
    PageControl1->addTab(TabSheet3, QStringLiteral("กองทุนสำรองเลี้ยงชีพ"));
    outer->addWidget(PageControl1, 1);

    // One row under the pages, so that they keep the height.
    auto *totals = new QWidget(area);
    totals->setObjectName(QStringLiteral("PanelTotals"));
    auto *tl = new QHBoxLayout(totals);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(captionLabel(QStringLiteral("รวมเงินที่จ่ายและภาษีที่หักนำส่ง"), totals));
    tl->addStretch();
    tl->addWidget(captionLabel(QStringLiteral("จำนวนเงินที่จ่าย"), totals));
    DBEdtTotal = moneyEdit("DBEdtTotal", totals);
    // The totals are computed by the document and only shown here; they are read again whenever
    // totalsChanged fires.
    DBEdtTotal->setEnabled(false);
    tl->addWidget(DBEdtTotal);
    tl->addWidget(captionLabel(QStringLiteral("ภาษีที่หักและนำส่งไว้"), totals));
    DBEdtTotalVat = moneyEdit("DBEdtTotalVat", totals);
    DBEdtTotalVat->setEnabled(false);
    tl->addWidget(DBEdtTotalVat);
    outer->addWidget(totals);

    AcEFiling = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("e-Filing"), this);
    AcEFiling->setObjectName(QStringLiteral("AcEFiling"));
    AcEFiling->setToolTip(QStringLiteral("ส่งออกแฟ้มยื่นแบบ ภ.ง.ด. 3 / ภ.ง.ด. 53 รายเดือน"));
    addToolButton(AcEFiling, QStringLiteral("BEFiling"));
    connect(AcEFiling, &QAction::triggered, this, app::guarded([this] { AcEFilingExecute(); }));

    connect(DocNo, &DbEdit::exited, this, &TFrWHTax::DocNoExit);
    connect(SBtnGetCode, &QToolButton::clicked, this, &TFrWHTax::SBtnGetCodeClick);
    // SbtnGetVendor is created in buildMainPage(), which ran above; connecting it any earlier
    // would connect a null pointer.
    connect(SbtnGetVendor, &QToolButton::clicked, this, &TFrWHTax::SbtnGetVendorClick);
    connect(m_document.get(), &WHTaxDocument::totalsChanged, this, [this] {
        // Asking each binding to read its field again is what refreshes these two disabled
        // editors.
        DBEdtTotal->binding().valueChanged();
        DBEdtTotalVat->binding().valueChanged();
    });
    // Binding comes last, once every editor, Sec05 and the income-line editors included, has been
    // created.
    bindControls();
}

QWidget *TFrWHTax::buildMainPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    // One group of a party: name, address, tax number and id card.
    const auto party = [page, layout](const QString &title, const char *groupName, DbEdit *edits[4],
                                      const char *const names[4]) {
        auto *group = new QGroupBox(title, page);
        group->setObjectName(QString::fromLatin1(groupName));
        auto *g = new QGridLayout(group);
        g->setContentsMargins(6, 2, 6, 4);
        g->setVerticalSpacing(3);
        for (int i = 0; i < 4; ++i)
            edits[i] = textEdit(names[i], group);
        g->addWidget(captionLabel(QStringLiteral("ชื่อ"), group), 0, 0);
        g->addWidget(edits[0], 0, 1, 1, 3);
        g->addWidget(captionLabel(QStringLiteral("ที่อยู่"), group), 1, 0);
        g->addWidget(edits[1], 1, 1, 1, 3);
        g->addWidget(captionLabel(QStringLiteral("ทะเบียนนิติบุคคลเลขที่"), group), 2, 0);
        g->addWidget(edits[2], 2, 1);
        g->addWidget(captionLabel(QStringLiteral("เลขประจำตัวประชาชน"), group), 2, 2);
        g->addWidget(edits[3], 2, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        layout->addWidget(group);
        return g;
    };

    // party() builds one group, writes its four editors into the array as name, address,
    // registration number and ID card, and returns the group's grid so that the caller can add
    // cells to it.
    DbEdit *agent[4], *acting[4], *withheld[4];
    const char *const agentNames[4] = {"DBEditName", "DBEditAddr", "DBEditTaxNO", "wwDBEdit4"};
    const char *const actingNames[4] = {"wwDBEdit7", "wwDBEdit8", "wwDBEdit9", "wwDBEdit3"};
    const char *const withheldNames[4] = {"DBEditVName", "DBEditVAddr", "DBEditVTaxNO", "wwDBEdit2"};
    party(QStringLiteral("ผู้มีหน้าที่หักภาษี ณ ที่จ่าย"), "GroupAgent", agent, agentNames);
    party(QStringLiteral("กระทำการแทน"), "GroupActing", acting, actingNames);
    // Only the grid of the withheld party is kept: its vendor search goes to row 0, column 4, and
    // the branch to row 2, columns 4 and 5, right of the existing cells.
    QGridLayout *v = party(QStringLiteral("ผู้ถูกหักภาษี ณ ที่จ่าย"), "GroupWithheld", withheld, withheldNames);
    DBEditName = agent[0], DBEditAddr = agent[1], DBEditTaxNO = agent[2], wwDBEdit4 = agent[3];
    wwDBEdit7 = acting[0], wwDBEdit8 = acting[1], wwDBEdit9 = acting[2], wwDBEdit3 = acting[3];
    DBEditVName = withheld[0], DBEditVAddr = withheld[1], DBEditVTaxNO = withheld[2], wwDBEdit2 = withheld[3];
    QWidget *withheldGroup = DBEditVName->parentWidget();
    SbtnGetVendor = searchButton("SbtnGetVendor", QStringLiteral("ค้นหารหัสผู้ขาย"), withheldGroup);
    v->addWidget(SbtnGetVendor, 0, 4, Qt::AlignLeft);
    v->addWidget(captionLabel(QStringLiteral("สาขาที่"), withheldGroup), 2, 4);
    EdtVBranch = textEdit("EdtVBranch", withheldGroup);
    EdtVBranch->setMaxLength(5);
    EdtVBranch->setMaximumWidth(60);
    EdtVBranch->setToolTip(QStringLiteral("เลขที่สาขา 5 หลัก สำนักงานใหญ่ 00000"));
    v->addWidget(EdtVBranch, 2, 5);

    auto *form = new QGroupBox(QStringLiteral("ในรูปแบบ"), page);
    form->setObjectName(QStringLiteral("GroupForm"));
    auto *f = new QGridLayout(form);
    f->setVerticalSpacing(2);
    f->addWidget(captionLabel(QStringLiteral("ลำดับที่"), form), 0, 0);
    EdtOrder = textEdit("EdtOrder", form);
    EdtOrder->setMaximumWidth(80);
    f->addWidget(EdtOrder, 0, 1);
    for (int i = 0; i < 7; ++i) {
        auto *box = new DbCheckBox(QString::fromUtf8(FormCaptions[i]), form);
        box->setObjectName(QStringLiteral("ChkBOrder%1").arg(i + 1));
        ChkBOrder.append(box);
        // Boxes 1 to 4 fill row 0 from column 2 and boxes 5 to 7 fill row 1 from column 2, so
        // index 5, the sixth box, lands in row 1, column 3.
        f->addWidget(box, i < 4 ? 0 : 1, 2 + (i < 4 ? i : i - 4));
        // The handler gets the box number counted from 1, which matches OrderValue1 to
        // OrderValue7.
        connect(box, &DbCheckBox::clickedByUser, this, [this, i](bool checked) { ChkBOrderClick(i + 1, checked); });
    }
    layout->addWidget(form);

    auto *pay = new QGroupBox(QStringLiteral("ผู้จ่ายเงิน"), page);
    pay->setObjectName(QStringLiteral("GroupPay"));
    auto *p = new QHBoxLayout(pay);
    for (int i = 0; i < 4; ++i) {
        auto *box = new DbCheckBox(QString::fromUtf8(PayCaptions[i]), pay);
        box->setObjectName(QStringLiteral("ChkBPay%1").arg(i + 1));
        ChkBPay.append(box);
        p->addWidget(box);
        connect(box, &DbCheckBox::clickedByUser, this, [this, i](bool checked) { ChkBPayClick(i + 1, checked); });
    }
    EdtPay4 = textEdit("EdtPay4", pay);
    // Disabled until Pay4 is checked; followFlags keeps it in step on every load and click.
    EdtPay4->setEnabled(false);
    p->addWidget(EdtPay4, 1);
    layout->addWidget(pay);
    layout->addStretch();
    return page;
}

QWidget *TFrWHTax::buildIncomePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *g = new QGridLayout(page);
    g->setVerticalSpacing(2);
    g->setHorizontalSpacing(6);
    g->addWidget(captionLabel(QStringLiteral("ประเภทเงินได้พึงประเมินที่จ่าย"), page, Qt::AlignCenter), 0, 0, 1, 2);
    g->addWidget(captionLabel(QStringLiteral("วัน เดือน หรือปีภาษีที่จ่าย"), page, Qt::AlignCenter), 0, 2);
    g->addWidget(captionLabel(QStringLiteral("จำนวนเงินที่จ่าย"), page, Qt::AlignCenter), 0, 3);
    g->addWidget(captionLabel(QStringLiteral("ภาษีที่หักและนำส่งไว้"), page, Qt::AlignCenter), 0, 4);

    int row = 1;
    const auto &lines = incomeLines();
    for (int i = 0; i < IncomeLineCount; ++i) {
        const IncomeLine &line = lines[i];
        // Two heading rows go in before the first dividend-rate line, which moves that line and
        // the ones after it down by two grid rows.
        if (i == FirstRateRow) {
            g->addWidget(captionLabel(QStringLiteral("(ข) เงินปันผล เงินส่วนแบ่งกำไร ฯลฯ ตามาตรา 40 (4)  ข ที่จ่ายจาก"), page,
                                      Qt::AlignLeft | Qt::AlignVCenter),
                         row++, 0, 1, 5);
            g->addWidget(captionLabel(QStringLiteral("     (1) กิจการที่ต้องเสียภาษีเงินได้นิติบุคคลในอัตราดังนี้"), page,
                                      Qt::AlignLeft | Qt::AlignVCenter),
                         row++, 0, 1, 5);
        }
        LineEditors e;
        // A caption with a line break continues on the next row of the grid.
        const QStringList parts = QString::fromUtf8(line.caption).split(QStringLiteral("\r\n"));
        const QString caption = parts.first();
        QWidget *captionWidget;
        // A rate line shows its caption as a check box instead of a label, bound later to the
        // line's rate flag; its click passes the row counted from FirstRateRow.
        if (line.rateBox) {
            e.rateBox = new DbCheckBox(caption, page);
            e.rateBox->setObjectName(QString::fromLatin1(line.rateBox));
            captionWidget = e.rateBox;
            const int rateRow = i - FirstRateRow;
            connect(e.rateBox, &DbCheckBox::clickedByUser, this,
                    [this, rateRow](bool checked) { ChkBoxRateClick(rateRow, checked); });
        } else {
            captionWidget = captionLabel(caption, page, Qt::AlignLeft | Qt::AlignVCenter);
        }
        QWidget *continuation =
            parts.size() > 1 ? captionLabel(parts.at(1), page, Qt::AlignLeft | Qt::AlignVCenter) : nullptr;
        // A line with a text editor packs one caption widget and the editor into a holder, using
        // the continuation when the caption has two parts and the caption itself otherwise, so the
        // editor sits on the caption's last row.
        if (line.textEdit) {
            auto *holder = new QWidget(page);
            auto *h = new QHBoxLayout(holder);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(continuation ? continuation : captionWidget);
            // Only the editor named Sec05 is a combo with the line-5 payment kinds; bindControls
            // binds it to TypeTax, not to the line's text field.
            if (QString::fromLatin1(line.textEdit) == QLatin1String("Sec05")) {
                Sec05 = new DbComboEdit(holder);
                Sec05->setObjectName(QStringLiteral("Sec05"));
                Sec05->addItems(line5PaymentKinds());
                e.text = Sec05;
            } else {
                e.text = textEdit(line.textEdit, holder);
            }
            h->addWidget(e.text, 1);
            // A rate line's editor is kept narrow and followed by a caption and a stretch.
            if (line.rateFlag) {
                e.text->setMaximumWidth(60);
                h->addWidget(captionLabel(QStringLiteral("ของกำไรสุทธิ"), holder, Qt::AlignLeft | Qt::AlignVCenter));
                h->addStretch();
            }
            // The holder takes the place of the widget it absorbed, so the placing below is the
            // same in both cases.
            if (continuation)
                continuation = holder;
            else
                captionWidget = holder;
        }
        // The tooltip shows the whole caption on one line, its break replaced by a blank.
        captionWidget->setToolTip(QString::fromUtf8(line.caption).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        // Lines from FirstRateRow up to FirstRateRow + RateRowCount + 1 start in column 1 and span
        // one column, under the two headings; all other captions span columns 0 and 1.
        const int indent = i >= FirstRateRow && i < FirstRateRow + RateRowCount + 2 ? 1 : 0;
        g->addWidget(captionWidget, row, indent, 1, 2 - indent);
        if (continuation)
            g->addWidget(continuation, row + 1, indent, 1, 2 - indent);
        e.date = dateEdit(line.dateEdit, page);
        e.amount = moneyEdit(line.amountEdit, page);
        e.tax = moneyEdit(line.taxEdit, page);
        g->addWidget(e.date, row, 2);
        g->addWidget(e.amount, row, 3);
        g->addWidget(e.tax, row, 4);

        // Each tax editor owns a menu of 1% to 6%; the actions take their object names from
        // menuItems(), which therefore has to give at least six names.
        e.menu = new QMenu(e.tax);
        e.menu->setObjectName(QString::fromLatin1(line.popupMenu));
        const QStringList items = line.menuItems();
        for (int p = 1; p <= 6; ++p) {
            QAction *item = e.menu->addAction(QStringLiteral("%1%").arg(p));
            item->setObjectName(items[p - 1]);
            connect(item, &QAction::triggered, this, app::guarded([this, i, p] { PercentItemClick(i, p); }));
        }
        e.tax->setContextMenuPolicy(Qt::CustomContextMenu);
        // PresetRate is read when the menu is asked for, so a rate set after the page was built
        // still keeps the menu shut.
        connect(e.tax, &QWidget::customContextMenuRequested, this, [this, i](const QPoint &pos) {
            if (PresetRate <= 0)
                Lines[i].menu->popup(Lines[i].tax->mapToGlobal(pos));
        });
        // Leaving an amount lets the document react to the new amount through DBEdt1401Exit, which
        // first checks for a current row.
        connect(e.amount, &CalcEdit::exited, this, [this, i] { DBEdt1401Exit(i); });
        Lines.append(e);
        // A two-part caption takes two grid rows, so the next line starts below its continuation.
        row += continuation ? 2 : 1;
    }
    g->setColumnMinimumWidth(0, 18);
    // Column 1 takes the spare width, and the empty row after the last line takes the spare
    // height, which keeps the lines at the top.
    g->setColumnStretch(1, 1);
    g->setRowStretch(row, 1);
    return page;
}

QWidget *TFrWHTax::buildFundPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *g = new QGridLayout(page);
    EdtSocialSecurityAcc = textEdit("EdtSocialSecurityAcc", page);
    EdtSocialSecurityId = textEdit("EdtSocialSecurityId", page);
    EdtSocialSecurity = moneyEdit("EdtSocialSecurity", page);
    EdtSaveId = textEdit("EdtSaveId", page);
    EdtSaveMoney = moneyEdit("EdtSaveMoney", page);
    int row = 0;
    // Each pair is a caption and its editor on one grid row, in the order listed.
    for (const auto &[text, edit] : {std::pair<const char *, QWidget *>{"เลขที่บัญชีนายจ้าง", EdtSocialSecurityAcc},
                                     {"เลขที่บัตรประกันสังคม ของผู้ถูกหักภาษี ณ ที่จ่าย", EdtSocialSecurityId},
                                     {"เงินสมทบจ่ายเข้ากองทุนประกันสังคม", EdtSocialSecurity},
                                     {"เลขที่ใบอนุญาตกองทุนสำรองเลี้ยงชีพ", EdtSaveId},
                                     {"เงินสะสมจ่ายเข้ากองทุนสำรองเลี้ยงชีพ", EdtSaveMoney}}) {
        g->addWidget(captionLabel(QString::fromUtf8(text), page), row, 0);
        g->addWidget(edit, row, 1);
        ++row;
    }
    // The empty column 2 takes the spare width, so the editors keep their natural sizes.
    g->setColumnStretch(2, 1);
    g->setRowStretch(row, 1);
    return page;
}

void TFrWHTax::bindControls()
{
    // Every editor binds to a column of this one dataset, the document's QWHTax.
    data::DataSet *q = &m_document->QWHTax();
    DBDate->bind(q, QStringLiteral("WHTAXDate"));
    const std::pair<DbEdit *, const char *> texts[] = {{DBEditName, "Name"},
                                                       {DBEditAddr, "Address"},
                                                       {DBEditTaxNO, "TaxNO"},
                                                       {wwDBEdit4, "IDCard"},
                                                       {wwDBEdit7, "OName"},
                                                       {wwDBEdit8, "OAddress"},
                                                       {wwDBEdit9, "OTaxNO"},
                                                       {wwDBEdit3, "OIDCard"},
                                                       {DBEditVName, "VName"},
                                                       {DBEditVAddr, "VAddress"},
                                                       {DBEditVTaxNO, "VTaxNO"},
                                                       {wwDBEdit2, "VIDCard"},
                                                       {EdtOrder, "OrderId"},
                                                       {EdtPay4, "PayDetail"},
                                                       {EdtSaveId, "SaveId"},
                                                       {EdtSocialSecurityAcc, "SocialSecurityAcc"},
                                                       {EdtSocialSecurityId, "SocialSecurityId"}};
    for (const auto &[edit, field] : texts)
        edit->bind(q, QString::fromLatin1(field));
    // Box n, counted from 1, binds to OrderValue n here and to Pay n in the loop below.
    for (int i = 0; i < 7; ++i)
        ChkBOrder[i]->bind(q, QStringLiteral("OrderValue%1").arg(i + 1));
    for (int i = 0; i < 4; ++i)
        ChkBPay[i]->bind(q, QStringLiteral("Pay%1").arg(i + 1));
    EdtSocialSecurity->bind(q, QStringLiteral("SocialSecurity"));
    EdtSaveMoney->bind(q, QStringLiteral("SaveMoney"));
    DBEdtTotal->bind(q, QStringLiteral("Total"));
    DBEdtTotalVat->bind(q, QStringLiteral("HoldingTotal"));
    const auto &lines = incomeLines();
    for (int i = 0; i < IncomeLineCount; ++i) {
        Lines[i].date->bind(q, QString::fromLatin1(lines[i].dateField));
        Lines[i].amount->bind(q, QString::fromLatin1(lines[i].amountField));
        Lines[i].tax->bind(q, QString::fromLatin1(lines[i].taxField));
        // Only rate lines have a box, and only text editors that are DbEdit bind here; Sec05 is a
        // combo and is bound on its own below.
        if (Lines[i].rateBox)
            Lines[i].rateBox->bind(q, QString::fromLatin1(lines[i].rateFlag));
        if (auto *e = qobject_cast<DbEdit *>(Lines[i].text))
            e->bind(q, QString::fromLatin1(lines[i].textField));
    }
    Sec05->bind(q, QStringLiteral("TypeTax"));
}

// PresetRate is known only by the time FormShow runs, so the context-menu policy set while
// building is corrected here.
void TFrWHTax::prepareMenus()
{
    // With a preset rate the tax follows the rate; no percentage menu opens.
    for (LineEditors &e : Lines)
        e.tax->setContextMenuPolicy(PresetRate > 0 ? Qt::NoContextMenu : Qt::CustomContextMenu);
}

// ---- state ----------------------------------------------------------------------

void TFrWHTax::setNumberEntryEnabled(bool enabled)
{
    // Number entry is open only for a new certificate, as showLoaded decides; a saved certificate
    // keeps its number.
    DocNo->setEnabled(enabled);
    SBtnGetCode->setEnabled(enabled);
}

void TFrWHTax::followFlags()
{
    // The dependent edits follow the stored flags, on load and after a click.
    EdtPay4->setEnabled(m_document->QWHTax().value(QStringLiteral("Pay4")).toString() == QLatin1String("Y"));
    // Each rate row's editors are usable only while the document counts the row as used; the row's
    // check box is not touched here, so the row can be switched back on.
    for (int row = 0; row < RateRowCount; ++row) {
        LineEditors &e = Lines[FirstRateRow + row];
        const bool used = m_document->isRateRowUsed(row);
        e.date->setEnabled(used);
        e.amount->setEnabled(used);
        e.tax->setEnabled(used);
        if (e.text)
            e.text->setEnabled(used);
    }
    // The branch edit is usable only when the document's data has a VBranch column.
    EdtVBranch->setEnabled(m_document->hasColumn(QStringLiteral("VBranch")));
}

void TFrWHTax::showLoaded()
{
    const bool isNew = m_document->isNew();
    const CertificateRights &rights = m_document->rights();
    // A new certificate shows the Code already in its row, which may be empty; a loaded one shows
    // the number it was loaded with.
    DocNo->setText(isNew ? m_document->QWHTax().value(QStringLiteral("Code")).toString() : m_document->loadedNumber());
    setNumberEntryEnabled(isNew);
    // Delete needs a saved certificate and the delete right; save needs the add right for a new
    // certificate or the modify right for a saved one, and is off for a cancelled one.
    AcDel->setEnabled(!isNew && rights.canDelete);
    AcSave->setEnabled((isNew ? rights.canAdd : rights.canModify) && !m_document->isCancelled());
    followFlags();
    if (m_document->isCancelled())
        app::Prompter::instance().message(QStringLiteral("หนังสือรับรองนี้ถูกยกเลิกพร้อมใบสำคัญจ่ายแล้ว"), app::Prompter::Warning);
    // The read-only reason passed on is the cancellation, else what missingEditRight reports for
    // the rights, and documentChosen receives it with the dataset.
    const QString readOnly = m_document->isCancelled() ? QStringLiteral("อ่านอย่างเดียว : หนังสือรับรองนี้ถูกยกเลิกแล้ว")
                                                       : missingEditRight(isNew, rights.canAdd, rights.canModify);
    documentChosen(readOnly, {&m_document->QWHTax()});
}

void TFrWHTax::loadNumber(const QString &number)
{
    // An empty number loads a new certificate, as AcNewExecute does.
    m_document->load(number);
    // The branch editor is bound once the loaded data shows the column, and only once, because its
    // binding's field is no longer empty after that.
    if (m_document->hasColumn(QStringLiteral("VBranch")) && EdtVBranch->binding().field().isEmpty())
        EdtVBranch->bind(&m_document->QWHTax(), QStringLiteral("VBranch"));
    showLoaded();
}

// Writes what is being typed in the focused editor to the dataset before validation, since leaving
// the editor has not yet done it.
void TFrWHTax::postFocusedEditor()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *e = qobject_cast<CalcEdit *>(w)) {
        e->post();
        // An amount editor also runs the amount-entered step that its exit would run, found by
        // searching Lines; -1 means another money editor, such as a fund amount.
        const int line = [&] {
            for (int i = 0; i < Lines.size(); ++i)
                if (Lines[i].amount == e)
                    return i;
            return -1;
        }();
        if (line >= 0)
            DBEdt1401Exit(line);
    } else if (auto *d = qobject_cast<DbDateEdit *>(w)) {
        d->post();
    } else if (auto *t = qobject_cast<DbEdit *>(w)) {
        t->post();
    } else if (w && qobject_cast<DbComboEdit *>(w->parentWidget())) {
        static_cast<DbComboEdit *>(w->parentWidget())->post();
    }
}

// The walk goes up from the bound editor to the widget that is one of PageControl1's tabs, the
// scroll area, and switches to it.
void TFrWHTax::showRefusal(const data::ValidationError &error)
{
    // The editor of the field may be on another page: show that page first.
    if (QWidget *editor = findBoundEditor(this, &m_document->QWHTax(), error.field()))
        for (QWidget *p = editor->parentWidget(); p; p = p->parentWidget())
            if (PageControl1->indexOf(p) >= 0)
                PageControl1->setCurrentWidget(p);
    showSaveRefusal(this, &m_document->QWHTax(), error);
    // The number has its own edit outside the pages, so a refusal of Code puts the focus there.
    if (error.field().compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
        DocNo->setFocus();
}

// ---- handlers ---------------------------------------------------------------------

void TFrWHTax::FormShow()
{
    const app::TDMConfig &session = app::TDMConfig::instance();
    setWindowTitle(session.MenuCaption);
    setStatusText(0, session.CompanyNameThai);
    TFrForm::FormShow();
    // The schema is brought up to date before any certificate is read.
    WHTaxDocument::upgradeSchema(app::TDM::instance().CompanyConnection());
    // Rights given through openForPayment are kept; otherwise the session's rights apply.
    if (!m_rightsGiven)
        m_document->setRights(app::TDM::instance().documentContext().rights);
    // PresetRate and PaymentId reach the document before the first load, which AcNewExecute
    // performs.
    m_document->PresetRate = PresetRate;
    m_document->PaymentId = PaymentId;
    // A missing numbering for the document code and run year only gives a message; the window
    // still opens.
    if (!m_document->readNumbering().found)
        app::Prompter::instance().message(QStringLiteral("ไม่พบรหัสเอกสาร ") +
                                          QString::fromLatin1(WHTaxDocument::DocCode) + QLatin1Char('\r') +
                                          QStringLiteral("ปี ") + QString::number(m_document->context().runYear()));
    prepareMenus();
    AcNewExecute();
    // A saved payment opens the certificate it issued, not an empty one.
    const QString issued = WHTaxDocument::certificateOfPayment(app::TDM::instance().CompanyConnection(), PaymentId);
    // An empty result keeps the new certificate that AcNewExecute opened.
    if (!issued.isEmpty()) {
        loadNumber(issued);
        DBDate->setFocus();
    }
}

void TFrWHTax::AcNewExecute()
{
    // Clears the number, returns to the first page and loads an empty certificate, then puts the
    // focus on the number.
    TFrForm::AcNewExecute();
    DocNo->clear();
    PageControl1->setCurrentWidget(TabSheet1);
    loadNumber(QString());
    DocNo->setFocus();
}

bool TFrWHTax::FormKeyDown(QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // F5 in the number or in the payee's name opens its search and consumes the event; any other
    // key goes to the base form.
    if ((focus == DocNo && DocNoKeyDown(event)) || (focus == DBEditVName && DBEditVNameKeyDown(event)))
        return true;
    return TFrForm::FormKeyDown(event);
}

bool TFrWHTax::DocNoKeyDown(QKeyEvent *event)
{
    // Only F5 with no modifier counts, and only while the search button is enabled, which is not
    // the case for a saved certificate.
    if (event->key() != Qt::Key_F5 || event->modifiers() != Qt::NoModifier || !SBtnGetCode->isEnabled())
        return false;
    SBtnGetCodeClick();
    return true;
}

bool TFrWHTax::DBEditVNameKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F5 || event->modifiers() != Qt::NoModifier)
        return false;
    SbtnGetVendorClick();
    return true;
}

void TFrWHTax::DocNoExit()
{
    // Acts only while a new certificate is on screen and its number can still be typed.
    if (!DocNo->isEnabled() || !m_document->isNew())
        return;
    const QString number = DocNo->text().trimmed();
    const QString current = m_document->QWHTax().value(QStringLiteral("Code")).toString().trimmed();
    // The same number, ignoring case, means nothing to load; the one exception is both being empty
    // without automatic numbering, which goes on to the warning below.
    if (number.compare(current, Qt::CaseInsensitive) == 0 && !(number.isEmpty() && !m_document->autoRunDocNo()))
        return; // the certificate on screen already has this number
    // Unsaved input is dropped only after confirmation; declining puts back the number of the
    // certificate on screen.
    if (m_document->isDirty() &&
        !app::TDM::instance().Confirm(QStringLiteral("หนังสือรับรองที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกข้อมูลที่ป้อนไว้ ?"))) {
        DocNo->setText(current);
        return;
    }
    // loadNumber decides what the number brings up; afterwards isNew() tells whether a saved
    // certificate was found.
    loadNumber(number);
    if (!m_document->autoRunDocNo() && number.isEmpty()) {
        app::Prompter::instance().message(QStringLiteral("ยังไม่กำหนดเลขที่เอกสาร"), app::Prompter::Warning);
        DocNo->setFocus();
        return;
    }
    // A saved certificate goes straight to its date.
    if (!m_document->isNew())
        DBDate->setFocus();
}

void TFrWHTax::SBtnGetCodeClick()
{
    if (!SBtnGetCode->isEnabled())
        return;
    TFrSearchWHTAX dialog(this);
    // The payment-link column is shown only when both columns it needs exist.
    if (m_document->hasColumn(QStringLiteral("MiscPdId")) && m_document->hasColumn(QStringLiteral("Delflag")))
        dialog.showPaymentLink();
    dialog.DelTable = QStringLiteral("HoldingTAX");
    dialog.ReturnField = QStringLiteral("Code");
    if (dialog.exec() == QDialog::Accepted) {
        // The chosen number is only put into the edit; leaving the edit runs DocNoExit, which
        // loads it.
        DocNo->setText(dialog.ReturnValue.trimmed());
        DocNo->setFocus();
    }
}

void TFrWHTax::SbtnGetVendorClick()
{
    // A dialog of its own, so the instance the vendor frames share keeps its state.
    TFrSearchVendor dialog(this);
    // Blocked vendors are not offered.
    dialog.IncludeBlocked = false;
    // A chosen vendor fills the payee fields through the document; cancelling, or an empty code,
    // changes nothing, and the focus goes back to the name in every case.
    if (dialog.exec() == QDialog::Accepted && !dialog.ChosenCode.trimmed().isEmpty())
        m_document->fillFromVendor(dialog.ChosenCode);
    DBEditVName->setFocus();
}

void TFrWHTax::ChkBPayClick(int n, bool checked)
{
    // A pay flag can change which edits are usable, so followFlags runs after it, and checking the
    // fourth box moves to its detail.
    m_document->setPay(n, checked);
    followFlags();
    if (n == 4 && checked)
        EdtPay4->setFocus();
}

void TFrWHTax::ChkBOrderClick(int n, bool checked)
{
    m_document->setOrder(n, checked);
}

void TFrWHTax::ChkBoxRateClick(int row, bool checked)
{
    // row counts from FirstRateRow; after followFlags the focus goes back to the box just clicked.
    m_document->setRateRow(row, checked);
    followFlags();
    Lines[FirstRateRow + row].rateBox->setFocus();
}

void TFrWHTax::DBEdt1401Exit(int line)
{
    // Without a current row there is no certificate row to update.
    if (m_document->QWHTax().currentRow() >= 0)
        m_document->amountEntered(line);
}

void TFrWHTax::PercentItemClick(int line, int percent)
{
    m_document->applyPercent(line, percent);
}

void TFrWHTax::AcEFilingExecute()
{
    // The e-filing dialog is modal and does not use the certificate on screen.
    TFrEFiling dialog(this);
    dialog.exec();
}

void TFrWHTax::AcSaveExecute()
{
    if (!AcSave->isEnabled())
        return;
    // The focused editor is posted first so that validation sees what was typed.
    postFocusedEditor();
    try {
        // A validation refusal is shown at the refused field and the save stops.
        m_document->validate();
    } catch (const data::ValidationError &refused) {
        showRefusal(refused);
        return;
    }
    // Warnings do not stop the save; each one is shown in turn.
    for (const SaveWarning &w : m_document->warnings())
        app::Prompter::instance().message(w.message, app::Prompter::Warning);
    // A difference from the payment asks whether to save anyway, and the usual save prompt
    // follows; declining either one stops without saving.
    const QString mismatch = m_document->paymentMismatch();
    if (!mismatch.isEmpty() && !app::TDM::instance().Confirm(mismatch))
        return;
    if (!app::TDM::instance().Confirm(app::TDMConfig::instance().SavePrompt))
        return;
    QString number;
    try {
        const app::BusyCursor busy;
        // A refusal during the save itself is shown the same way as one from validation.
        number = m_document->save();
    } catch (const data::ValidationError &refused) {
        showRefusal(refused);
        return;
    }
    DocNo->setText(number);
    // openForPayment's result and the certificateSaved signal carry the new id and number; the
    // print dialog follows, and then an empty certificate.
    m_lastSaved = {m_document->certificateId(), number};
    emit certificateSaved(m_lastSaved.id, number);
    m_showPrintDialog(number);
    AcNewExecute();
}

void TFrWHTax::AcDelExecute()
{
    if (!AcDel->isEnabled())
        return;
    if (app::TDM::instance().Confirm(app::TDMConfig::instance().DeletePrompt)) {
        // The number is read before removal so that it can be compared with the last saved one.
        const QString number = m_document->loadedNumber();
        try {
            const app::BusyCursor busy;
            m_document->remove();
        } catch (const data::ValidationError &refused) {
            showRefusal(refused);
            return;
        }
        // A deleted certificate no longer counts as the last one saved, so openForPayment does not
        // return it.
        if (m_lastSaved.number.compare(number, Qt::CaseInsensitive) == 0)
            m_lastSaved = {};
        AcNewExecute();
        return;
    }
    DocNo->setEnabled(true);
    DocNo->setFocus();
}

} // namespace whtax
