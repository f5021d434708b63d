#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace documents {

// Function codes written to the user-action log.
enum LogFunctionCode { LogAdded = 1, LogModified = 2, LogDeleted = 3, LogPrinted = 5, LogPreviewed = 10 };

// What the user may do with a kind of document.
struct DocumentRights {
    bool canAdd = false;
    bool canModify = false;
    bool canDelete = false;
};

// The numbering of one document code for the running year, as
// DocumentContext::readNumbering finds it.
struct DocumentNumbering {
    int length = 0;         // DocumentLength
    bool autoRun = false;   // AutoRun is "Y"
    bool found = false;     // the code has a series this year
    bool converted = false; // numbered from another series (DocNoConvert)
};

// Everything a document needs from the desk it is saved at: the company
// connection, the user and menu entry the user log names, the user's rights,
// the numbering of document codes, the user log, and the ledger posting
// switch (Config.AutoGenGL) with the posting itself. A window builds one from
// the signed-on session (app::TDM::documentContext()); a test builds one on
// any company database, without a session.
//
// Copies share the Config row they read.
class DocumentContext {
public:
    // On that connection. Config is read from it when first needed, unless a
    // data set of "SELECT * FROM Config" the caller keeps is given.
    explicit DocumentContext(data::Connection &connection, data::DataSet *config = nullptr);

    data::Connection &connection() const { return *m_connection; }

    int userId = 0;
    int menuId = 0;
    DocumentRights rights;
    // A number typed is always the document's number (a launch switch).
    bool manualNumbering = false;
    // The company row of the configuration database (name, address, tax
    // number), when the desk has one.
    const data::DataSet *company = nullptr;
    // Where a failure that must not stop the window is kept for the
    // administrator; nothing when empty.
    std::function<void(const QString &)> errorLog;

    // The company's Config row.
    data::DataSet &config() const;

    // ---- numbering -----------------------------------------------------------
    // The series code the next number of a document code and date is drawn
    // from (a monthly series where the company numbers by month).
    QString numberingCode(const QString &docCode, const QDate &date) const;
    // Draws the next number of the code's series for the year of the date.
    QString nextNumber(const QString &docCode, const QDate &date) const;
    // Refuses (data::ValidationError on field) when no number series of the
    // code covers the year of the date, saying what to set up.
    void checkNumberSeries(const QString &field, const QString &docCode, const QDate &date) const;
    // The code's numbering in the running year; found = false (and autoRun
    // false) for a code without a series. Says nothing: the caller tells.
    DocumentNumbering readNumbering(const QString &docCode) const;
    // The running year of Config.
    int runYear() const;
    // The identity the connection inserted last.
    int lastIdentity() const;

    // ---- user log and ledger -------------------------------------------------
    void addUserLog(int function, int documentId, const QString &remark) const;
    // Config.AutoGenGL is "Y": saves post to the ledger, cancels remove.
    bool postsToLedger() const;
    // Posts the document of that Id through the kind's ledger procedure.
    void post(const QString &procedure, int documentId) const;
    // Removes the ledger vouchers of a document (no transaction of its own).
    void removeVouchers(int documentId, const QString &number) const;

    // ---- the signed-on session -----------------------------------------------
    // The context of the signed-on session, for a document made without one
    // (a window's own, the tests of the windows). The session installs the
    // way to build it when it starts; without one this throws.
    static DocumentContext session();
    static void setSessionFactory(std::function<DocumentContext()> factory);
    // Keeps a failure in the signed-on session's error log; nothing without
    // a session.
    static void logToSession(const QString &text);

private:
    data::Connection *m_connection;
    data::DataSet *m_config;
    std::shared_ptr<std::unique_ptr<data::DataSet>> m_ownConfig;
};

} // namespace documents
