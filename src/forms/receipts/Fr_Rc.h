#pragma once

#include "HeaderAmountForm.h"
#include "SettlementDocument.h"

#include <memory>

class QPushButton;

namespace data {
class ValidationError;
}

namespace framework {
class DocumentGrid;
} // namespace framework

namespace receipts {

// The receipt window ("R", form code FRRC): money received from a foreign
// customer and the export invoices and deposits received it settles. The
// payment window TFrPD ("P", FRPD) only lays itself out for vendors; the
// handlers choose their column names from DocKind through SettlementKind.
class TFrRc : public framework::HeaderAmountForm {
    Q_OBJECT
public:
    explicit TFrRc(QWidget *parent = nullptr);

    framework::DocumentGrid *DBDGT;      // the lines
    QPushButton *RAColorButton1;         // "ลบรายการ"
    framework::CalcEdit *RxDBCalcEdit6;  // Discount
    framework::CalcEdit *RxDBCalcEdit7;  // OverAmount
    framework::CalcEdit *RxSUMTOTAL;     // line total, not bound
    QLabel *Label12, *Label13, *Label15; // the currency code after discount, excess, total

    void AcNewExecute() override;
    void AcSaveExecute() override;
    void AcDelExecute() override;
    void FaGetDocNo1DocNoExit() override;
    void FaGetDocNo1BtSearchClick() override;
    void FaGetCurrency1CurrencyExit();
    // Leaving the party: a party other than the one the lines were taken
    // for asks before it clears the lines (No puts the party back).
    void partyExit();
    void RxDBCalcEdit1Exit();
    void RxDBCalcEdit2Exit() override;
    void RxDBCalcEdit4Exit() override;
    void RxDBCalcEdit6Exit();
    void RxDBCalcEdit7Exit();
    void wwDBEdit1Exit();
    void DBDGTEnter();
    void DBDGTExit();
    void ComBoBOXExit(int row);
    void DgDocNoCustomDlg(int row);
    void DgDocNoExit(int row);
    void wwDBEExit(int row);
    void RAColorButton1Click();

    // The document on screen; null before the first new-document step.
    SettlementDocument *document() const { return m_document.get(); }

protected:
    TFrRc(const QString &layoutKind, QWidget *parent);

private:
    void buildControls(const QString &layoutKind);
    bool ensureDocument();
    void bindControls();
    void recomputeTotals();
    void showCurrencyCode();
    void setDocumentControlsEnabled(bool enabled);
    void showRefusal(const data::ValidationError &error);
    // A header key the lines depend on (party, currency) changed from kept:
    // asks, then clears the lines and keeps the new value, or puts the kept
    // one back. Returns whether the change stands.
    bool confirmKeyChange(const QString &field, const QString &caption, QVariant *kept);

    std::unique_ptr<SettlementDocument> m_document;
    bool m_chosen = false; // a document number was accepted
    bool m_canSave = false, m_canDelete = false;
    QString m_typeOnEntry;                  // the line type when its cell was entered
    QVariant m_linesParty, m_linesCurrency; // what the lines on screen were taken for
};

// The payment window: money paid to a foreign vendor for import documents
// and deposits paid.
class TFrPD : public TFrRc {
    Q_OBJECT
public:
    explicit TFrPD(QWidget *parent = nullptr);
    framework::TFaGetFrVendor *FaGetFrVendor1;
};

} // namespace receipts
