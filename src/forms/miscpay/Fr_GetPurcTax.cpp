/*
 * Edits the purchase-tax fields of one row of the document's line data set, QDt. The constructor
 * only lays out and wires the editors. Each showing (showEvent, then FormShow) takes the data
 * set's current row into m_row, records the payment date, fills defaults and binds every editor to
 * that row. Leaving the goods value or choosing a tax code has the document recompute the tax for
 * m_row. BokClick posts the editors, checks and normalises the dates, offers to reconcile the paid
 * amount, and then closes the dialog. Both handlers rely on m_row, which stays -1 until FormShow
 * has run.
 */
#include "Fr_GetPurcTax.h"

#include "DataSet.h"
#include "DataWidgets.h"
#include "DbCheckBox.h"
#include "Dm.h"
#include "FormControls.h"
#include "KeyPreview.h"
#include "LookupFrames.h"
#include "MiscPayDocument.h"
#include "Prompter.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using namespace framework;

namespace miscpay {

namespace {} // namespace

// The editors are created unbound, because the row they edit is only known when the dialog is
// shown and FormShow binds them.
TFrGetPurcTax::TFrGetPurcTax(MiscPayDocument *document, QWidget *parent) : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("FrGetPurcTax"));
    setWindowTitle(QStringLiteral("ป้อนรายละเอียดภาษีซื้อ"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(captionLabel(QStringLiteral("เลขที่ใบกำกับภาษี"), this), 0, 0);
    GetTaxNo = new DbEdit(this);
    GetTaxNo->setObjectName(QStringLiteral("GetTaxNo"));
    grid->addWidget(GetTaxNo, 0, 1);
    wwCheckBox1 = new DbCheckBox(QStringLiteral("รายงานในภาษีซื้อ   "), this);
    wwCheckBox1->setObjectName(QStringLiteral("wwCheckBox1"));
    grid->addWidget(wwCheckBox1, 0, 2);
    grid->addWidget(captionLabel(QStringLiteral("วันที่ใบกำกับภาษี"), this), 1, 0);
    DBDateEdit1 = new DbDateEdit(this);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    grid->addWidget(DBDateEdit1, 1, 1);
    grid->addWidget(captionLabel(QStringLiteral("วันที่รายงานภาษี"), this), 2, 0);
    DBDateEdit2 = new DbDateEdit(this);
    DBDateEdit2->setObjectName(QStringLiteral("DBDateEdit2"));
    grid->addWidget(DBDateEdit2, 2, 1);
    grid->addWidget(captionLabel(QStringLiteral("รายละเอียด"), this), 3, 0);
    wwDBEdit2 = new DbEdit(this);
    wwDBEdit2->setObjectName(QStringLiteral("wwDBEdit2"));
    grid->addWidget(wwDBEdit2, 3, 1, 1, 2);
    grid->addWidget(captionLabel(QStringLiteral("มูลค่าสินค้า/บริการ"), this), 4, 0);
    // Goods value and tax amount are both editable two-decimal amount editors with a thousands
    // separator in their display.
    RxDBCalcEdit1 = amountEdit("RxDBCalcEdit1", QStringLiteral(",0.00"), 2, false, this);
    grid->addWidget(RxDBCalcEdit1, 4, 1);
    FaGetTaxCode1 = new TFaGetTaxCode(this);
    FaGetTaxCode1->setObjectName(QStringLiteral("FaGetTaxCode1"));
    grid->addWidget(FaGetTaxCode1, 5, 0, 1, 2);
    grid->addWidget(captionLabel(QStringLiteral("มูลค่าภาษี"), this), 6, 0);
    RxDBCalcEdit2 = amountEdit("RxDBCalcEdit2", QStringLiteral(",0.00"), 2, false, this);
    grid->addWidget(RxDBCalcEdit2, 6, 1);
    CanUseTax = new DbCheckBox(QStringLiteral("ภาษีขอคืนได้"), this);
    CanUseTax->setObjectName(QStringLiteral("CanUseTax"));
    grid->addWidget(CanUseTax, 6, 2);
    Bok = new QPushButton(QStringLiteral("ตกลง"), this);
    Bok->setObjectName(QStringLiteral("Bok"));
    // Not auto-default, so Enter in another control is not turned into a click on OK by the
    // dialog. The key preview below decides what Enter does.
    Bok->setAutoDefault(false);
    grid->addWidget(Bok, 7, 2);

    // Both leaving the goods value and picking a tax code go through the same recompute, so the
    // tax amount follows either change.
    connect(RxDBCalcEdit1, &CalcEdit::exited, this, &TFrGetPurcTax::RxDBCalcEdit1Exit);
    connect(FaGetTaxCode1->ListTaxCode, &QComboBox::activated, this, &TFrGetPurcTax::RxDBCalcEdit1Exit);
    connect(Bok, &QPushButton::clicked, this, &TFrGetPurcTax::BokClick);
    // Enter moves to the next control (a date is one stop, as is any other
    // control); on the OK button it presses it. The focus moves on from the
    // control that has it, so what was typed there is left, not selected again.
    m_preview = new KeyPreview(this, [this](QKeyEvent *event, QWidget *focused) {
        // Any other key returns false and is handled the normal way.
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (focused == Bok) {
            BokClick();
            return true;
        }
        focusNextChild();
        return true;
    });
}

void TFrGetPurcTax::showEvent(QShowEvent *event)
{
    // The base handler runs first, then FormShow, so every showing rebinds to whatever row is
    // current in QDt at that moment.
    QDialog::showEvent(event);
    FormShow();
}

void TFrGetPurcTax::FormShow()
{
    data::DataSet *dt = &m_document->QDt();
    // Remembered here; the handlers later work on this row even if the data set's current row
    // moves.
    m_row = dt->currentRow();
    PaymentDate = m_document->paymentDate();
    // A blank or whitespace-only CanUseTax becomes "Y". Any value already set is kept.
    if (dt->value(m_row, QStringLiteral("CanUseTax")).toString().trimmed().isEmpty())
        dt->setValue(m_row, QStringLiteral("CanUseTax"), QStringLiteral("Y"));
    // Only null dates get today at midnight; a date the line already holds is left as it is.
    for (const char *f : {"TaxDate", "TaxPrintDate"})
        if (dt->value(m_row, QString::fromLatin1(f)).isNull())
            dt->setValue(m_row, QString::fromLatin1(f), QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Binding comes after the defaults, so the editors open showing them.
    GetTaxNo->bind(dt, QStringLiteral("TaxNo"));
    wwCheckBox1->bind(dt, QStringLiteral("UseTax"));
    DBDateEdit1->bind(dt, QStringLiteral("TaxDate"));
    DBDateEdit2->bind(dt, QStringLiteral("TaxPrintDate"));
    wwDBEdit2->bind(dt, QStringLiteral("TaxDesc"));
    RxDBCalcEdit1->bind(dt, QStringLiteral("Amount"));
    FaGetTaxCode1->bind(dt, QStringLiteral("TaxCode"));
    RxDBCalcEdit2->bind(dt, QStringLiteral("TaxAmount"));
    CanUseTax->bind(dt, QStringLiteral("CanUseTax"));
    m_preview->refresh();
    GetTaxNo->setFocus();
}

void TFrGetPurcTax::RxDBCalcEdit1Exit()
{
    // Before FormShow has run there is no row, and nothing is computed.
    if (m_row < 0)
        return;
    // The remembered row is made current again before the document recomputes the tax on it.
    m_document->QDt().setCurrentRow(m_row);
    m_document->computePurchaseTax(m_row);
}

void TFrGetPurcTax::BokClick()
{
    data::DataSet &dt = m_document->QDt();
    // Each editor whose typed text must reach the data set is posted first, so the checks below
    // read what was entered and not the older stored values.
    for (QWidget *w : {static_cast<QWidget *>(DBDateEdit1), static_cast<QWidget *>(DBDateEdit2)})
        static_cast<DbDateEdit *>(w)->post();
    GetTaxNo->post();
    wwDBEdit2->post();
    RxDBCalcEdit1->post();
    RxDBCalcEdit2->post();
    const QVariant reportDate = dt.value(m_row, QStringLiteral("TaxPrintDate"));
    // A missing report date, or one earlier than the payment date, is refused. Example: a report
    // date one day before the payment date gets the warning, is replaced by the payment date at
    // midnight, and the dialog stays open with the focus on that date.
    if (reportDate.isNull() || reportDate.toDateTime().date() < PaymentDate) {
        app::Prompter::instance().message(QStringLiteral("วันที่ยื่นภาษีต้อง >= วันที่จ่ายเงิน"), app::Prompter::Warning);
        dt.setValue(m_row, QStringLiteral("TaxPrintDate"), QDateTime(PaymentDate, QTime(0, 0)));
        DBDateEdit2->setFocus();
        return;
    }
    // Both dates lose their time of day. For example, a value at 14:30 becomes 00:00 of the same
    // day.
    for (const char *f : {"TaxDate", "TaxPrintDate"}) {
        const QVariant v = dt.value(m_row, QString::fromLatin1(f));
        if (!v.isNull())
            dt.setValue(m_row, QString::fromLatin1(f), QDateTime(v.toDateTime().date(), QTime(0, 0)));
    }
    // The paid amount is checked only when UseTax is "Y", compared trimmed and without regard to
    // case.
    if (dt.value(m_row, QStringLiteral("UseTax")).toString().trimmed().toUpper() == QLatin1String("Y")) {
        const double total = m_document->purchaseTotal(m_row);
        const double paid = dt.value(m_row, QStringLiteral("PaidAmount")).toDouble();
        // The amounts are compared in whole cents. A total of 107.004 and a paid amount of 107.00
        // both give 10700, so no prompt appears; 107.01 against 107.00 differ and the prompt
        // appears.
        if (qRound64(total * 100) != qRound64(paid * 100)) {
            // Up to 15 significant digits with no fixed decimals, so a total of 107.5 is shown as
            // "107.5".
            const QString text = QString::number(total, 'g', 15);
            if (app::TDM::instance().Confirm(
                    QStringLiteral("รวมจำนวเงินที่ป้อน\rไม่เท่ากับจำนวนจ่าย\rต้องการกำหนดจำนวนจ่าย\rเท่ากับ  ") + text)) {
                // Only on confirmation does the paid amount become the total and the document
                // recalculate. Declining leaves the amount as it is.
                dt.setValue(m_row, QStringLiteral("PaidAmount"), total);
                m_document->recalc();
            }
        }
    }
    // Reached whenever the date check passed, whether or not the amount was reconciled.
    accept();
}

} // namespace miscpay
