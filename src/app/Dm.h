#pragma once

#include "DocumentContext.h"
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace app {

// The user-action log's function codes and a code's numbering are the
// documents' own (DocumentContext.h).
using documents::DocumentNumbering;
using documents::LogFunctionCode;
using enum documents::LogFunctionCode;

// What OpenSimpleSearch hands to the simple search dialog.
struct SimpleSearchRequest {
    QString caption;   // SearchCaption
    QString codeField; // CodeField
    QString descField; // DescField
    QString condition; // ExtraCondition
    QString table;     // SearchTable
};

// Shows the simple search dialog modally; true when a row was chosen, whose
// columns (by name) go into chosenRow. Registered by framework::install().
using SimpleSearchOpener = std::function<bool(const SimpleSearchRequest &request, QVariantMap &chosenRow)>;

// The shared data module: the company connection ("DMDATA") and the services
// every document window uses. Creating it installs the process-wide error
// handler (ErrorHandler.h).
class TDM {
public:
    static TDM &instance();
    ~TDM();

    static constexpr const char *CompanyAlias = "DMDATA";

    // Opens the company connection of the session's database (once), reopens
    // QConfig and QchkPeriod and closes the splash window.
    data::Connection &CompanyConnection();
    bool isCompanyConnectionOpen() const;

    data::DataSet &QConfig();    // "SELECT * FROM Config", opened when needed
    data::DataSet &QchkPeriod(); // account periods, newest year first
    data::DataSet &QTax();       // "SELECT Id, Code, Rate FROM Tax Order By Code"

    bool AutoRunDocNo = false;
    int RunYear = 0;
    QString LastVendorName;
    QString LastCustomerName;

    // The context the session's documents are saved in: the company
    // connection, the signed-on user and menu entry with their rights, and
    // the cached Config row.
    documents::DocumentContext documentContext();

    QString NextDocumentNo(const QString &docCode, const QDate &date);
    // The series code NextDocumentNo draws from for a document code and date
    // (a monthly series where the company numbers by month).
    QString NumberingCode(const QString &docCode, const QDate &date);
    // Before a save question: refuses (data::ValidationError on field, the
    // document's date) when no number series of the code covers the year of
    // the date, with a message saying what to set up.
    void CheckNumberSeries(const QString &field, const QString &docCode, const QDate &date);
    // The length of the code's numbers; sets AutoRunDocNo from the code's
    // own series (a converted code leaves it as it was).
    int GetDocumentLength(const QString &docCode);
    // The same look-up without touching AutoRunDocNo, for a window that
    // keeps its own flag beside its caller's. An unknown code is reported
    // ("ไม่พบรหัสเอกสาร ...") and gives found = false, autoRun = false.
    DocumentNumbering ReadDocumentNumbering(const QString &docCode);
    int GetNewId();
    QDateTime GetServerTime();
    bool IsRunYearDate(const QDate &date);
    bool CheckAccountPeriod(const QDateTime &date);
    // The account period of that day is locked (no message); a save checks
    // it again after re-reading the periods, as another desk may lock one.
    bool IsPeriodLocked(const QDate &day);
    static constexpr const char *PeriodLockedText = "รอบบัญชีนี้ถูกผ่านรายการบัญชีไปแล้ว ไม่สามารถเพิ่มเติม หรือ แก้ไขได้";
    void AddUserLog(int function, int documentId, const QString &remark);
    // Yes/No box with the prompt, blue with white text; true only for Yes.
    bool Confirm(const QString &prompt);
    // Generic code search (the simple search dialog); true when a row was chosen.
    bool OpenSimpleSearch(const QString &caption, const QString &codeField, const QString &descField,
                          const QString &condition, const QString &table);
    // The code and the whole row chosen by the last OpenSimpleSearch.
    QString SimpleSearchValue() const;
    QVariantMap SimpleSearchRow() const { return m_simpleSearchRow; }
    void setSimpleSearchOpener(SimpleSearchOpener opener) { m_simpleSearchOpener = std::move(opener); }
    // Removes the ledger voucher of a document (no transaction of its own).
    void DelGL(int id, const QString &no);
    // The number of the document of that Id in a document table, read from
    // the column DocumentNoTable names for it; empty when none is named.
    QString DocumentNumberOf(const QString &table, int id);
    // Config.AutoGenGL is "Y": saves post to the ledger, cancels remove.
    bool AutoGenGL();
    // The ledger step of every cancel, inside the cancel's transaction:
    // with AutoGenGL "Y" the document's vouchers are removed (DelGL with the
    // document's Id and trimmed number), so the books never keep a voucher
    // of a cancelled document.
    void DelGLOnCancel(int id, const QString &no);

    // The splash window, closed and freed once the company connection is open.
    void setSplash(QWidget *splash) { m_splash = splash; }
    QWidget *splash() const { return m_splash; }

    // Forgets the company connection and cached state (tests, end of run).
    // The simple search opener stays registered.
    void reset();

private:
    TDM();
    std::unique_ptr<data::DataSet> m_config;
    std::unique_ptr<data::DataSet> m_period;
    std::unique_ptr<data::DataSet> m_tax;
    QString m_companyDatabase;
    QPointer<QWidget> m_splash;
    SimpleSearchOpener m_simpleSearchOpener;
    QVariantMap m_simpleSearchRow;
    QString m_simpleSearchCodeField;
};

// The finance checks module.
class TDmFinance {
public:
    static TDmFinance &instance();
    bool ChequeAlreadyCut(const QString &paymentNo, const QString &transactionCode);

private:
    TDmFinance() = default;
};

// Host IPv4 address in dotted form (the last of the host name's addresses), or empty.
QString LocalIpAddress();

} // namespace app
