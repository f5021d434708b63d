#pragma once

#include "Document.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class DataSet;
}

namespace receipts {

// What differs between receipts ("R") and payments ("P"): the tables, the
// column names chosen by kind, the codes and the two line types.
struct SettlementKind {
    QString docKind;     // "R" or "P"
    QString docCode;     // numbering and print code: FRRC or FRPD
    QString headerTable; // FrRCHD or FrPDHD
    QString lineTable;   // FrRcDt or FrPDDT
    QString number, date, party, partyCaption;
    QString amount, exchange, bahtAmount, charge, bankTotal;
    QString lineType, lineDocId, lineHeader, lineOpen, lineSettled;
    QString invoiceType, depositType; // "I"/"P" or "M"/"D"
    QString invoiceCode, depositCode; // number lengths of the line documents
    QStringList typeEntries;          // the type list: "shown\tstored"
    QString ledgerProcedure;
    QString settledCaption; // the title of the settled-amount column
    bool receipt = false;

    // The kind of a DocKind string; false for an unknown kind.
    static bool forDocKind(const QString &docKind, SettlementKind *kind);
    bool isDepositType(const QString &type) const;
};

// A document a line may settle, as the line lookups find it.
struct SettledDocument {
    bool found = false;
    int id = 0;
    QString number;
    QDate date;
    double total = 0;        // its amount: Total, or -PreAmount for a deposit
    double openAmount = 0;   // what is still open for this document: total less what other documents settle
    bool settled = false;    // fully settled (invoice) or cleared (deposit, import document) by other documents
    bool ownSettled = false; // this document, as saved, settles it
};

// One receipt or payment on the company connection: the header QHD and the
// lines QDT with cached updates, loading by number, the line lookups, the
// amount rules and the balance rule, and the save and cancel transactions.
// The windows TFrRc and TFrPD hold one and add the screen. Saves and
// cancels keep the rules of "What every save guarantees" in
// docs/architecture.md; the database keeps the settled documents' amounts
// and Clear flags from the live lines (db/company_triggers.sql).
class SettlementDocument : public documents::Document {
public:
    explicit SettlementDocument(const SettlementKind &kind,
                                documents::DocumentContext context = documents::DocumentContext::session());
    ~SettlementDocument() override;

    const SettlementKind &kind() const { return m_kind; }
    data::DataSet &QHD() { return *m_qhd; }
    data::DataSet &QDT() { return *m_qdt; }

    // Loads the header of that number and its lines; an unknown number
    // leaves the header empty and the document new.
    void load(const QString &number);
    // A new document's number is drawn from the series of the kind's code
    // (its AutoRun), read once per document; otherwise the typed one is kept.
    bool numbersAutomatically() const;
    // Puts header and lines into edit; an empty header starts a new row.
    void edit();

    // The number lengths of the two line-document codes (fetched by the window).
    int invoiceLength = 0;
    int depositLength = 0;

    // Leaving the amount or the rate: the baht amount rounded half up to 2
    // decimals (0 without both values), then the bank total unless the
    // charge is negative.
    void computeBahtAmount();
    // Leaving the charge: the bank total from baht amount and charge.
    void computeBankTotal();

    // The sum of the lines' settled amounts.
    double lineSum() const;
    // What RxSUMTOTAL shows: lines - Discount + OverAmount, rounded to 2 decimals.
    double shownTotal() const;
    // The header amount equals lines - Discount + OverAmount, compared as
    // decimal texts of 15 significant digits.
    bool isBalanced() const;

    // The document of that number and type for the header's party, as the
    // line lookup of the type reads it (both sides of the number trimmed).
    SettledDocument findLineDocument(const QString &type, const QString &number) const;
    // Leaving a line's number: fills the line from the document found, keeps
    // it when it is the line's own document, or clears it. A document this
    // very document settled when it was saved is always taken back.
    enum class LineTake { Taken, NotFound, Settled };
    LineTake takeLineDocument(int row, const QString &typedNumber);
    // Empties a line's document columns (the type stays).
    void clearLineDocument(int row);
    // Every line's Description from its document's date and its open amount,
    // as loading does.
    void refreshDescriptions();

    // Some line names a document it settles.
    bool hasLineDocuments() const;
    // Removes every line (a saved document's lines go at its next save).
    void clearLines();

    // The first line: empty when there is none or its number is blank.
    bool hasLinesToSave() const;

    // Checks the document before its save transaction; throws
    // data::ValidationError naming the first field that fails: the header,
    // discount and excess within the company's tolerance, the lines and the
    // balance, and every settled document live, of the header's party and
    // currency. A line's refusal names a line column; refusedLine() then
    // says which line.
    void validate();
    int refusedLine() const { return m_refusedLine; }

    // Validates, then saves in one transaction: zeros for empty amounts, the
    // derived amounts recomputed, the account period of the date (and of the
    // stored date) read and refused when locked, the number drawn for a new
    // header, user log, header, lines without a type dropped and the rest
    // renumbered, each settled document re-read and refused when it is not
    // live, of another party or currency, or when the lines take it past its
    // total, the ledger posting when AutoGenGL is "Y". Returns the number.
    // On failure everything is rolled back and the edits stay.
    QString save();
    // Cancels the saved document on screen in one transaction (refused in a
    // locked account period): user log, Delflag "Y" (the settled documents open again) and its vouchers removed
    // when AutoGenGL is "Y". A new document cannot be cancelled.
    void cancel();

    int documentId() const;
    int documentYear() const;

protected:
    QList<data::DataSet *> dataSets() const override { return {m_qhd.get(), m_qdt.get()}; }
    void check() override { validate(); }
    void beforeWrite(int storedId) override;
    QString numberOfNew(const QDate &date) override;
    void writeLines(int headerId) override;
    void afterWrite(int headerId) override { checkSettledDocuments(headerId); }
    void beforeCancel(int id) override { lockSettledDocuments(id); }

private:
    void lockSettledDocuments(int headerId);
    void computeDerivedAmounts();
    void prepareLines(int headerId);
    // Reads every settled document again and refuses a line whose document
    // is gone, cancelled, of another party or currency, or taken past its
    // total with what the documents other than headerId settle on it.
    void checkSettledDocuments(int headerId);
    // What this document, as saved and live, settles on a line document.
    bool savedSettlement(const QString &type, int docId, double *amount) const;
    [[noreturn]] void refuseLine(int row, const QString &field, const QString &message);

    SettlementKind m_kind;
    std::unique_ptr<data::DataSet> m_qhd;
    std::unique_ptr<data::DataSet> m_qdt;
    mutable int m_automaticNumbering = -1; // not read yet
    int m_refusedLine = -1;
    QList<int> m_keptLines; // grid line of each line kept by the save, in order
};

} // namespace receipts
