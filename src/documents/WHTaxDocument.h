#pragma once

#include "Document.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace whtax {

// Something the clerk should look at before saving, which does not stop
// the save: one Thai message and the column whose editor it is about.
struct SaveWarning {
    QString message;
    QString field;
};

// What the caller lets the certificate window do: a window opened from a
// payment passes the payment window's rights, a window opened by its own
// launch code the session's.
using CertificateRights = documents::DocumentRights;

// One withholding-tax certificate on the company connection: the row of
// HoldingTAX in the data set QWHTax with cached updates, loading by
// number, the company and vendor fills, the box rules, the tax of the
// income lines and their totals, and the save and delete transactions.
// The window TFrWHTax holds one and adds the screen.
class WHTaxDocument : public QObject, public documents::Document {
    Q_OBJECT
public:
    static constexpr const char *DocCode = "HOLDINGTAX";

    explicit WHTaxDocument(QObject *parent = nullptr,
                           documents::DocumentContext context = documents::DocumentContext::session());
    ~WHTaxDocument() override;

    data::DataSet &QWHTax() { return *m_data; }

    // Adds the columns a certificate needs and an older company database
    // may lack (the payee's branch). A failure is written to the error log
    // and leaves the database as it was; it never stops the window.
    // Returns whether the table is complete.
    // The failure goes to errorLog, by default to the session's error log.
    static bool upgradeSchema(data::Connection &c, const std::function<void(const QString &)> &errorLog = {});

    // Reads the numbering of "HOLDINGTAX" into this certificate's own flag;
    // the caller's own numbering is not touched. found is false (and the
    // numbers typed) when the code has no series this year: the window says so.
    documents::DocumentNumbering readNumbering();
    bool autoRunDocNo() const { return m_autoRun; }

    // The withholding rate the calling payment gave, as a fraction (0.03 for
    // 3 percent); 0 when none. Every line's tax follows it when an amount
    // is left.
    double PresetRate = 0;

    // The miscellaneous payment (FrMiscPdHd.Id) the certificate is issued
    // for; -1 for a certificate of its own. Set before load(): a new
    // certificate records it in MiscPdId.
    int PaymentId = -1;
    // The number of the live certificate a payment issued (the newest);
    // empty when it has none or the table has no link column.
    static QString certificateOfPayment(data::Connection &c, int paymentId);
    // Cancels (Delflag "Y") every certificate of that payment, inside the
    // caller's transaction: the payment is being cancelled.
    static void cancelForPayment(data::Connection &c, int paymentId);
    // The certificate as loaded was cancelled with its payment.
    bool isCancelled() const;
    // For a certificate of a payment: the question to ask before the save
    // when its tax total is not the tax of the payment's withholding lines,
    // or its income total does not give that tax at the payment's rate;
    // empty when they agree (or the certificate has no payment).
    QString paymentMismatch() const;

    void setRights(const CertificateRights &rights) { m_rights = rights; }
    const CertificateRights &rights() const { return m_rights; }

    // Loads the certificate of that number (trimmed) and puts it into edit.
    // A number not in the table starts a new certificate dated today with
    // the company as withholding agent; it keeps the number only when
    // numbers are typed (automatic numbering off).
    void load(const QString &number);
    // The user changed something since the certificate was loaded.
    bool isDirty() const { return m_dirty; }
    // The number as loaded (trimmed); empty for a new certificate.
    QString loadedNumber() const { return m_loadedNumber; }
    // The table has that column (the added ones may be missing when the
    // upgrade could not run); known after the first load.
    bool hasColumn(const QString &column) const;
    // Id of the certificate as stored; -1 for a new one.
    int certificateId() const;

    // Fills the withheld person from the vendor of that code: name, one-line
    // address (empty parts skipped, also without a province), id card, and
    // the tax number, or the id card number when the vendor has none.
    // Returns false when there is no such vendor.
    bool fillFromVendor(const QString &vendorCode);

    // How the tax is borne (Pay1 ... Pay4, n = 1 ... 4): at most one "Y";
    // PayDetail only for 4 (other).
    void setPay(int n, bool checked);
    // The filing form (OrderValue1 ... OrderValue7): at most one "Y".
    void setOrder(int n, bool checked);
    // Rate rows 4(b)(1.1)-(1.4) (row 0 ... 3): at most one used; a row not
    // used holds no values.
    void setRateRow(int row, bool checked);
    bool isRateRowUsed(int row) const;

    // Percentage p of line's amount as its tax, rounded half up to the
    // satang; an empty amount empties the tax.
    void applyPercent(int line, int percent);
    // An amount was entered on a line: an undated line with an amount takes
    // the certificate's date, and with a preset rate every line's tax is
    // recomputed from its amount.
    void amountEntered(int line);
    // Total and HoldingTotal from the rounded lines; 0 when there is nothing.
    // Runs by itself after every change of an amount or a tax.
    void recomputeTotals();

    // The checks before the save transaction: throws data::ValidationError
    // with one Thai message naming the field at the first that fails
    // (rights, not cancelled, date, number, tax numbers, undated lines,
    // amounts).
    void validate() const;
    // Tax numbers with a wrong check digit: shown before the save question.
    QList<SaveWarning> warnings() const;
    // Saves in one transaction: number, rounded lines, totals, 13-digit tax
    // numbers, user log. Returns the number. Runs validate() first; on a
    // failure (also a certificate another desk changed or deleted meanwhile,
    // data::ConcurrencyError) everything is rolled back, the user's values
    // are back in the set and the error travels on.
    QString save();
    // Deletes the certificate as loaded in one transaction, with the user
    // log. Without the delete right, or while the live payment that issued
    // it points to it (read inside the transaction), it throws
    // data::ValidationError; a certificate changed or deleted meanwhile is
    // refused as in save().
    void remove();

signals:
    // Total or HoldingTotal changed.
    void totalsChanged();

protected:
    QList<data::DataSet *> dataSets() const override { return {m_data.get()}; }
    void check() override { validate(); }
    void beforeWrite(int storedId) override;
    // A certificate lies in no account period.
    void checkPeriod() override {}
    QString numberOfNew(const QDate &date) override;
    QString numberOfStored() const override;
    int loggedIdOfNew(int id) const override { return id; }
    void saved(int headerId, const QString &number) override;

private:
    void removeOnce();
    // Reads which columns the table has and sets the statements (once).
    void prepare();
    void cellsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void fillFromCompany();
    void emptyColumns(const QStringList &columns);
    void refuseWhileIssuedByLivePayment(int id) const;

    std::unique_ptr<data::DataSet> m_data;
    QStringList m_columns;
    CertificateRights m_rights;
    QString m_loadedNumber;
    bool m_autoRun = false;
    bool m_dirty = false;
    bool m_quiet = false; // writing values of our own (load, totals)
};

} // namespace whtax
