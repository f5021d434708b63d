#pragma once

#include "Document.h"

#include <QDate>
#include <QString>
#include <memory>

namespace data {
class DataSet;
}

namespace deposits {

// What differs between the four deposit kinds.
struct DepositKind {
    QString docKind;       // "R", "BR", "P", "BP"
    QString docCode;       // numbering and print code
    QString table;         // FrPreRcpt or FrPrePaid
    QString settledColumn; // RcPtAmount or PaidAmount
    QString partyColumn;   // FrCustomer or FrVendor
    QString partyCaption;  // ลูกค้า or เจ้าหนี้
    QString ledgerProcedure;
    bool received = false; // a deposit received (pre-receipt)
    bool broughtForward = false;

    // The kind of a DocKind string; false for an unknown kind.
    static bool forDocKind(const QString &docKind, DepositKind *kind);
};

// One deposit document on the company connection: the header data set QPRE
// with cached updates, loading by number, the amount rules, and the save
// and cancel transactions. The deposit windows hold one and add the screen.
// Saves and cancels keep the rules of "What every save guarantees" in
// docs/architecture.md.
class DepositDocument : public documents::Document {
public:
    explicit DepositDocument(const DepositKind &kind,
                             documents::DocumentContext context = documents::DocumentContext::session());
    ~DepositDocument() override;

    const DepositKind &kind() const { return m_kind; }
    data::DataSet &QPRE() { return *m_qpre; }

    // Loads the document of that number; an unknown number leaves the set
    // empty and the document new.
    void load(const QString &number);
    // Puts the set into edit; an empty set starts a new row.
    void edit();

    // Leaving the exchange rate: the baht amount from amount and rate,
    // rounded half up to 2 decimals.
    void computeBahtAmount();
    // Leaving the bank charge (pre-receipts only): the bank total. Returns
    // false when the charge is not below the baht amount (a warning only).
    bool computeBankTotal();
    // The baht amount of an amount at a rate: rounded half up to 2 decimals;
    // without a rate the amount itself; an empty amount gives 0.
    static double bahtAmountOf(const QVariant &amount, const QVariant &rate);

    // Checks the document before any save: party, currency and bank codes
    // that resolve, amount, rate and charge in range and of their sign, the
    // baht amount they give in range, not a cancelled document, and for a
    // deposit receipts or payments use: its party and currency unchanged and
    // its amount not below what they used. Throws
    // data::ValidationError naming the first field that fails.
    void validate();

    // Validates, then saves the document in one transaction: flags, the
    // derived amounts recomputed from the entered ones, number, user log,
    // cached updates (refused when another user changed or cancelled the
    // row meanwhile), ledger posting when AutoGenGL is "Y". Returns the
    // document number. On failure everything is rolled back, the user's
    // values are back in the set, and the error travels on. After a save
    // the set holds the row as stored, so saving it again modifies it.
    QString save();
    // Cancels the document of that number (Delflag "Y") in one transaction
    // that also removes its ledger vouchers when AutoGenGL is "Y". Refused
    // (data::ValidationError naming the settling document) while a live
    // receipt or payment settles the deposit.
    void cancel(const QString &number);

    // Id of the saved document of that number, or -1.
    int documentId(const QString &number);
    // The year the document is printed under.
    int documentYear() const;

protected:
    QList<data::DataSet *> dataSets() const override { return {m_qpre.get()}; }
    void check() override { validate(); }
    void beforeWrite(int storedId) override;
    QString numberOfNew(const QDate &date) override;
    bool isStored() const override { return true; }
    bool readForCancel() override;
    void beforeCancel(int id) override { refuseWhenSettled(id); }

private:
    void computeDerivedAmounts();
    void refuseWhenSettled(int id);
    double usedAmount() const;
    void refuseBelowUsed();

    DepositKind m_kind;
    std::unique_ptr<data::DataSet> m_qpre;
    QString m_cancelNumber;
};

} // namespace deposits
