#pragma once

#include "DepositDocument.h"
#include "HeaderAmountForm.h"

#include <memory>

namespace framework {
class TFaGetTaxCode;
} // namespace framework

namespace deposits {

// The deposit window of all four kinds: deposits received from foreign
// customers ("R"), paid to foreign vendors ("P") and their brought-forward
// opening balances ("BR", "BP"). The derived classes only lay the window
// out for their kind; the handlers switch on DocKind.
// The header controls are HeaderAmountForm's: RxDBCalcEdit1 edits PreAmount,
// 2 PreExchange, 3 PreBahtAmount, 4 PreCharge, 5 PreBankTotal.
class TFrPreRCPT : public framework::HeaderAmountForm {
    Q_OBJECT
public:
    explicit TFrPreRCPT(QWidget *parent = nullptr);

    QGroupBox *GroupDetail; // "รายละเอียด"
    framework::TFaGetTaxCode *FaGetTaxCode1;
    QGroupBox *GroupExchange; // "อัตราแลกเปลี่ยน"

    void AcNewExecute() override;
    void AcSaveExecute() override;
    void AcDelExecute() override;
    void FaGetDocNo1DocNoExit() override;
    void FaGetDocNo1BtSearchClick() override;
    void RxDBCalcEdit2Exit() override;
    void RxDBCalcEdit4Exit() override;

    // The document on screen; null before the first new-document step.
    DepositDocument *document() const { return m_document.get(); }

protected:
    // Builds the controls; pre-payment windows put the vendor frame in the
    // customer frame's place.
    TFrPreRCPT(const QString &layoutKind, QWidget *parent);

private:
    void buildControls(const QString &layoutKind);
    void bindControls();
    void applyKindLayout();
    void fitToContents();
    bool ensureDocument();

    std::unique_ptr<DepositDocument> m_document;
};

// Brought-forward deposits received.
class TFrBeginPreRCPT : public TFrPreRCPT {
    Q_OBJECT
public:
    explicit TFrBeginPreRCPT(QWidget *parent = nullptr) : TFrPreRCPT(QStringLiteral("BR"), parent) {}
};

// Deposits paid to foreign vendors.
class TFrPrePDPT : public TFrPreRCPT {
    Q_OBJECT
public:
    explicit TFrPrePDPT(QWidget *parent = nullptr);
    framework::TFaGetFrVendor *FaGetFrVendor1;

protected:
    TFrPrePDPT(const QString &layoutKind, QWidget *parent);
};

// Brought-forward deposits paid.
class TFrBeginPrePDPT : public TFrPrePDPT {
    Q_OBJECT
public:
    explicit TFrBeginPrePDPT(QWidget *parent = nullptr) : TFrPrePDPT(QStringLiteral("BP"), parent) {}
};

} // namespace deposits
