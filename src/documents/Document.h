#pragma once

#include "DocumentContext.h"
#include "ValidationError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace data {
class DataSet;
class DocumentTransaction;
} // namespace data

namespace documents {

// Why a document cannot be saved or cancelled as it stands: one Thai
// message, the header or line column whose editor should take the focus
// and, for a line column, the line (0-based; -1 for the header).
struct Refusal {
    QString message;
    QString field;
    int line = -1;
};

// A save or cancel refused; nothing was written. A validation refusal of
// the shared kind that also names the line.
class DocumentRefused : public data::ValidationError {
public:
    explicit DocumentRefused(const Refusal &refusal)
        : data::ValidationError(refusal.field, refusal.message), m_refusal(refusal)
    {}
    const Refusal &refusal() const { return m_refusal; }

private:
    Refusal m_refusal;
};

// Where a kind keeps its header and what its save and cancel name.
struct DocumentTable {
    QString table;           // the header table
    QString numberField;     // the document number
    QString dateField;       // the document date (a day, stored at midnight)
    QString cancelFlag;      // "Y" once cancelled; empty for a kind that is deleted instead
    QString ledgerProcedure; // posts a saved document; empty for a kind not posted
    // Refusals of a cancel; empty: the cancel does nothing.
    QString newCancelText;       // of a document never saved
    QString cancelledCancelText; // of a document cancelled already
    QString postedCancelText;    // of a document posted to the accounts
};

// One document on the company connection: a header data set first, line
// sets after it, all with cached updates. The base runs the sequences every
// kind shares, so they exist once and keep "What every save guarantees"
// (docs/architecture.md):
//
// save, in one transaction (run again once on a deadlock):
//   check -> transaction -> beforeWrite (flags, derived amounts, locks) ->
//   the account period of the date (and of the stored date) -> the date as a
//   day -> the number (drawn for a new document) -> header written (refused
//   when another desk changed it meanwhile) -> user log -> writeLines ->
//   afterWrite (checks against what the transaction sees) -> ledger posting
//   when Config.AutoGenGL is "Y" -> commit.
// cancel, in one transaction:
//   refuse a new, cancelled or posted document -> unsaved edits dropped ->
//   transaction -> the locked period refused -> beforeCancel -> user log ->
//   the cancel flag written, on the version read -> the vouchers removed when
//   Config.AutoGenGL is "Y" -> afterCancel -> commit. Afterwards the document
//   reads as cancelled.
//
// On any failure everything is rolled back and the data sets hold again
// exactly what the user entered; the error travels on.
class Document {
public:
    virtual ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    const DocumentContext &context() const { return m_context; }
    data::Connection &connection() const { return m_context.connection(); }
    bool isNew() const { return m_isNew; }

protected:
    Document(DocumentContext context, DocumentTable table);

    // The shared sequences; each kind's public save() and cancel() run them.
    QString saveDocument();
    void cancelDocument();

    // The header first, then the lines.
    virtual QList<data::DataSet *> dataSets() const = 0;
    data::DataSet &header() const { return *dataSets().first(); }
    const DocumentTable &table() const { return m_table; }

    // ---- what each kind adds to the save -------------------------------------
    // The checks before the transaction; throws data::ValidationError.
    virtual void check() = 0;
    // Inside the transaction, before anything is written: flags, derived
    // amounts, rows to lock. storedId is 0 for a new document.
    virtual void beforeWrite(int storedId) { Q_UNUSED(storedId); }
    // The account period of the date and of the stored date; a kind without
    // periods leaves it out.
    virtual void checkPeriod();
    // The number a new document is saved under (default: drawn from the
    // kind's series) and the number of a stored one.
    virtual QString numberOfNew(const QDate &date) = 0;
    virtual QString numberOfStored() const;
    // Just before a stored header is written.
    virtual void beforeHeaderWrite(int storedId) { Q_UNUSED(storedId); }
    // The document Id the user log names for a new document (0 by default:
    // the log row is the addition itself).
    virtual int loggedIdOfNew(int id) const
    {
        Q_UNUSED(id);
        return 0;
    }
    // The lines, written after the header of that Id.
    virtual void writeLines(int headerId) { Q_UNUSED(headerId); }
    // Checks of what was written, read inside the transaction.
    virtual void afterWrite(int headerId) { Q_UNUSED(headerId); }
    // After the commit.
    virtual void saved(int headerId, const QString &number)
    {
        Q_UNUSED(headerId);
        Q_UNUSED(number);
    }

    // ---- what each kind adds to the cancel -----------------------------------
    // The stored document as loaded is cancelled / posted to the accounts.
    virtual bool isCancelledDocument() const;
    virtual bool isPostedDocument() const { return false; }
    // The document may be cancelled at all: it is stored (by default the
    // header on screen as loaded).
    virtual bool isStored() const;
    // Refusals before the cancel's transaction (rights, ...).
    virtual void beforeCancelTransaction() {}
    // First thing inside the cancel's transaction: the header to cancel;
    // false when there is nothing live to cancel. By default the header on
    // screen, its unsaved edits dropped.
    virtual bool readForCancel();
    // Inside the transaction, before the flag is written: locks and the
    // documents that keep this one.
    virtual void beforeCancel(int id) { Q_UNUSED(id); }
    // Inside the transaction, after the vouchers went.
    virtual void afterCancel(int id) { Q_UNUSED(id); }

    // Throws the refusal of this kind.
    [[noreturn]] virtual void refuse(const QString &field, const QString &message, int line = -1) const;

    // A stored date as a day at midnight.
    static QDateTime dayOnly(const QVariant &value);

    bool m_isNew = true;

private:
    void begin(std::optional<data::DocumentTransaction> &transaction) const;
    QString saveOnce();
    void cancelOnce();

    DocumentContext m_context;
    DocumentTable m_table;
};

} // namespace documents
