#pragma once

#include "Document.h"
#include "SubTypeNumbering.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace miscpay {

// A payment's refusals are the documents' own: message, field and line.
using Refusal = documents::Refusal;
using PaymentRefused = documents::DocumentRefused;
// What the user may do with payments.
using PaymentRights = documents::DocumentRights;

// One foreign miscellaneous payment on the company connection: the header
// FrMiscPdHd in the data set QHd and its lines FrMiscPdDt in QDt (both with
// cached updates), loading by number, the numbering by sub type, the line
// rules (expense lines "E", withholding-tax lines "T" whose amounts are
// negative), the purchase tax of a line, the totals and the balance rule,
// and the save and cancel transactions. The window TFrMiscPaidImEx holds
// one and adds the screen.
class MiscPayDocument : public QObject, public documents::Document {
    Q_OBJECT
public:
    static constexpr const char *DocumentCode = SubTypeNumbering::DocumentCode;
    static constexpr const char *HeaderTable = "FrMiscPdHd";
    static constexpr const char *LedgerProcedure = "GL_FrMiscPdHd";

    explicit MiscPayDocument(QObject *parent = nullptr,
                             documents::DocumentContext context = documents::DocumentContext::session());
    ~MiscPayDocument() override;

    data::DataSet &QHd() { return *m_hd; }
    data::DataSet &QDt() { return *m_dt; }
    // The numbering questions on the company connection.
    SubTypeNumbering numbering() const;

    // Adds the columns an older company database may lack (SubType of the
    // header, Department of the lines). A failure goes to the error log and
    // never stops the window. Returns whether both tables are complete.
    // The failure goes to errorLog, by default to the session's error log.
    static bool upgradeSchema(data::Connection &c, const std::function<void(const QString &)> &errorLog = {});

    // The number typed is always the document number (launch switch).
    bool ManualNumbering = false;
    void setRights(const PaymentRights &rights) { m_rights = rights; }
    const PaymentRights &rights() const { return m_rights; }

    // Loads the payment of that number (trimmed, upper case) with its lines
    // and puts both into edit. An unknown or empty number starts a new
    // payment dated today, of the default sub type, with one empty line; it
    // keeps the typed number, which is used when its series is not numbered
    // automatically.
    void load(const QString &number, const QString &defaultSubType = {});
    // A stored payment (live or cancelled) has that number.
    bool numberInUse(const QString &number) const;
    // The payment as read is cancelled / posted to the accounts.
    bool isCancelled() const;
    bool isPosted() const;
    // Id of the payment as stored; -1 for a new one.
    int documentId() const;
    // The year of the payment date (the year it is printed under).
    int documentYear() const;
    QDate paymentDate() const;

    // The series of the header's sub type and date (looked up again at every
    // call: the sub type or the date may have changed).
    SubTypeNumbering::Series series() const;
    // The number is drawn at save (automatic series, switch off).
    bool numbersAutomatically() const;

    // Lines. Each takes the line's row in QDt.
    // A new type empties the code, description, amounts and tax details.
    void setLineType(int row, const QString &type);
    // The line's type was changed in place (the grid wrote it): empties the
    // code, description, amounts and tax details that went with the old one.
    void clearLineDetails(int row);
    // The code of an expense ("E", not blocked) or withholding code ("T",
    // a payment code). Unknown: code, description and amounts emptied,
    // false returned. A different code resets the amount to 0; the same
    // code keeps it.
    bool setLineCode(int row, const QString &code);
    // The department of a line by its code; an unknown code empties it.
    bool setLineDepartment(int row, const QString &code);
    // An amount left in the amount cell: rounded half up to the satang; a
    // withholding line's amount is a deduction and is kept negative.
    void amountEntered(int row);
    // Removes a line.
    void deleteLine(int row);

    // Purchase tax of an expense line: TaxAmount := Amount x the rate of
    // the line's own tax code / 100, rounded half up to the satang. A line
    // without a tax code keeps its tax amount.
    void computePurchaseTax(int row);
    // Goods value plus tax of a line, to the satang.
    double purchaseTotal(int row) const;

    // Sums the lines: LineTotal, the rate of the first withholding line, and
    // the footer totals. Discount and excess are made positive.
    void recalc();
    double lineTotal() const { return m_lineTotal; }
    // CashAmount + ChqAmount + BankAmount + ExpenseAmount, to the satang.
    double pdTotal() const;
    double paidTotal() const { return m_lineTotal; }
    // Rate of the first withholding line in line order (percent); 0 when none.
    double whtRate() const { return m_whtRate; }
    bool hasWithholding() const { return m_hasWithholding; }
    // PdTotal - OverAmount + Discount equals PaidTotal, to the satang.
    bool isBalanced() const;

    // Whether the payment may be saved as it stands: drops lines without a
    // type or with an amount of 0, then checks rights, the state as stored
    // and the account period (read again), the project, the bank, the
    // lines and their codes, departments, signs and tax details, the
    // balance and the number. Throws PaymentRefused at the first failure.
    void checkComplete();
    // Checks, then saves header and lines in one transaction: flags of a new
    // payment, the number drawn from the series of its sub type and date,
    // totals, line numbers and defaults, the user log, the ledger posting
    // when AutoGenGL is "Y". Returns the number. A modify never writes the
    // cancelled, posted, printed and transfer flags and is refused when the
    // stored payment was cancelled or posted meanwhile. On failure
    // everything is rolled back, header and lines hold again exactly what
    // was entered, and the error travels on.
    QString save();
    // The payment saved had a withholding line (asks for the certificate).
    bool savedWithWithholding() const { return m_savedWithholding; }
    int savedId() const { return m_savedId; }

    // Cancels the loaded payment (DelFlag "Y") in one transaction with the
    // user log and, when AutoGenGL is "Y", the removal of its vouchers.
    // Refused for a new, cancelled or posted payment, without the delete
    // right, or in a locked period.
    void cancel();

signals:
    // A total of the footer changed.
    void totalsChanged();

protected:
    QList<data::DataSet *> dataSets() const override { return {m_hd.get(), m_dt.get()}; }
    void check() override { checkComplete(); }
    void beforeWrite(int storedId) override;
    QString numberOfNew(const QDate &date) override;
    void beforeHeaderWrite(int storedId) override { recheckStoredState(storedId); }
    void writeLines(int headerId) override;
    void saved(int headerId, const QString &number) override;
    bool isPostedDocument() const override { return isPosted(); }
    void beforeCancelTransaction() override;
    void beforeCancel(int id) override { recheckStoredState(id); }
    void afterCancel(int id) override;

private:
    void checkState();
    void checkLines();
    void checkLineCode(int row);
    void checkAmountLimits();
    void recheckStoredState(int id);
    void prepareLines(int id);
    // The master row of a code (expense, withholding code, department);
    // false when there is none. While the lines are checked each code is
    // read once: a payment of 30 lines names a handful of codes.
    bool readMaster(const QString &sql, const QString &code, QVector<QVariant> *row);

    std::unique_ptr<data::DataSet> m_hd;
    std::unique_ptr<data::DataSet> m_dt;
    PaymentRights m_rights;
    QString m_typedNumber;
    bool m_writingWithholding = false;
    double m_lineTotal = 0;
    double m_whtRate = 0;
    bool m_hasWithholding = false;
    bool m_savedWithholding = false;
    int m_savedId = -1;
    // Codes read while checking the lines: statement and code -> row (empty: none).
    QHash<QString, QVector<QVariant>> m_mastersRead;
    bool m_checkingLines = false;
};

} // namespace miscpay
