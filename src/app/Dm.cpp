/*
 * TDM is a process-wide singleton that opens the company connection under the DMDATA alias on
 * first need, brings the schema up to date on that first open, and caches the Config, period and
 * Tax datasets. Each accessor calls CompanyConnection first, so any of them can be the first call
 * of a session. The document services build a fresh DocumentContext from the current TDMConfig
 * session and hand the work to it. reset drops the cached datasets and closes the alias, so the
 * next access reopens the connection and checks the upgrades again. TDmFinance and LocalIpAddress
 * read the same session and host.
 */
#include "Dm.h"

#include "CertificateColumns.h"
#include "Connection.h"
#include "ContainsFilter.h"
#include "DataSet.h"
#include "DmConfig.h"
#include "DocumentContext.h"
#include "EmbeddedProcedures.h"
#include "ErrorHandler.h"
#include "PrintForms.h"
#include "Prompter.h"
#include "RowVersion.h"
#include "SaveChecks.h"
#include "SchemaUpgrades.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <string_view>

namespace app {

namespace {

const char *const ConfigSql = "SELECT * FROM Config";
// Shared with SaveChecks, so this module and a save's own period check read the periods through
// the same query.
const char *const PeriodSql = data::SaveChecks::PeriodSql;
const char *const TaxSql = "SELECT Id, Code, Rate FROM Tax Order By Code";

const char *const ChqCutSql = "select p.chqno,h.dpno from paidchq p inner join pdchqdepositdt d on d.paidchq=p.id "
                              "inner join pdchqdeposithd h on h.id=d.pdchqdeposithd where p.paidno=:PNo and "
                              "transactioncode=:TCode";

// The background of Confirm's box; the text is white.
const QColor ConfirmBlue(0, 0, 255);

} // namespace

// The factory only calls instance() when a document later asks for a context, so registering it
// inside the singleton's own construction does not re-enter instance().
TDM::TDM()
{
    ErrorHandler::instance().install();
    // A document made without a context of its own belongs to this session.
    documents::DocumentContext::setSessionFactory([] { return TDM::instance().documentContext(); });
}
TDM::~TDM() = default;

TDM &TDM::instance()
{
    static TDM dm;
    return dm;
}

bool TDM::isCompanyConnectionOpen() const
{
    return data::Connection::isOpen(QString::fromLatin1(CompanyAlias));
}

// An already open alias is returned untouched, so the upgrades below run once per opening, not
// once per call.
data::Connection &TDM::CompanyConnection()
{
    const QString alias = QString::fromLatin1(CompanyAlias);
    if (data::Connection::isOpen(alias))
        return data::Connection::byAlias(alias);

    TDMConfig &session = TDMConfig::instance();
    // The company's own database name wins over the session's: CompanyDatabase "DEMO " gives
    // "DEMO", and an empty CompanyDatabase falls back to DatabaseName.
    m_companyDatabase = (session.CompanyDatabase.isEmpty() ? session.DatabaseName : session.CompanyDatabase).trimmed();
    data::Connection &c = data::Connection::open(alias, session.settingsFor(m_companyDatabase));
    try {
        m_config = std::make_unique<data::DataSet>(c, QString::fromLatin1(ConfigSql));
        // Config is opened before the upgrades because the record of past upgrades is read from
        // its row; a database without that column passes an empty string.
        m_config->open();
        // The upgrades the database already had are recorded in its Config row.
        const QString upgrades = QString::fromLatin1(data::SchemaUpgrades::Column);
        data::SchemaUpgrades::remember(c,
                                       m_config->hasField(upgrades) ? m_config->value(upgrades).toString() : QString());
        // A database made before a search column had its contains index gets it now.
        data::SchemaUpgrades::run(c, QStringLiteral("ContainsIndexes"), 1,
                                  [&c] { data::ContainsFilter::ensureIndexes(c); });
        // A document table made before it had its row version gets it now
        // (raise the level when the row version reaches another table).
        data::SchemaUpgrades::run(c, QStringLiteral("RowVersion"), 1, [&c] { data::RowVersion::ensure(c); });
        // Columns and print forms a later version added to the company's tables,
        // for a database made before them.
        data::SchemaUpgrades::run(c, data::CertificateColumns::upgradeName(), data::CertificateColumns::upgradeLevel(),
                                  [&c] { data::CertificateColumns::ensure(c); });
        data::SchemaUpgrades::run(c, data::PrintForms::upgradeName(), data::PrintForms::upgradeLevel(),
                                  [&c] { data::PrintForms::ensure(c); });
        // The periods are opened only after the upgrades have run.
        m_period = std::make_unique<data::DataSet>(c, QString::fromLatin1(PeriodSql));
        m_period->open();
    } catch (...) {
        // On any failure the datasets are dropped and the alias closed, so the next call starts
        // the whole opening again instead of finding a half-prepared connection open.
        m_config.reset();
        m_period.reset();
        data::Connection::close(alias);
        throw;
    }
    // m_splash is a guarded pointer: a window already destroyed elsewhere reads as null and is
    // skipped, and after this delete it reads null too.
    if (m_splash) {
        m_splash->close();
        delete m_splash.data();
    }
    return c;
}

data::DataSet &TDM::QConfig()
{
    data::Connection &c = CompanyConnection();
    // CompanyConnection normally creates and opens this dataset on first open; these checks only
    // rebuild or reopen it when it is missing or closed.
    if (!m_config)
        m_config = std::make_unique<data::DataSet>(c, QString::fromLatin1(ConfigSql));
    if (!m_config->isOpen())
        m_config->open();
    return *m_config;
}

data::DataSet &TDM::QchkPeriod()
{
    data::Connection &c = CompanyConnection();
    if (!m_period)
        m_period = std::make_unique<data::DataSet>(c, QString::fromLatin1(PeriodSql));
    if (!m_period->isOpen())
        m_period->open();
    return *m_period;
}

data::DataSet &TDM::QTax()
{
    data::Connection &c = CompanyConnection();
    // Unlike Config and the periods, the Tax dataset is created only on its first request.
    if (!m_tax)
        m_tax = std::make_unique<data::DataSet>(c, QString::fromLatin1(TaxSql));
    if (!m_tax->isOpen())
        m_tax->open();
    return *m_tax;
}

// Built anew on every call, so the user, menu and rights are the ones TDMConfig holds at that
// moment. The error-log callback also looks up the session when it runs.
documents::DocumentContext TDM::documentContext()
{
    const TDMConfig &session = TDMConfig::instance();
    documents::DocumentContext context(CompanyConnection(), &QConfig());
    context.userId = session.UserId;
    context.menuId = session.MenuId;
    context.rights = {session.CanAdd, session.CanModify, session.CanDelete};
    context.company = session.QCompany();
    context.errorLog = [](const QString &text) { TDMConfig::instance().AddErrorLog(text); };
    return context;
}

QString TDM::NextDocumentNo(const QString &docCode, const QDate &date)
{
    return documentContext().nextNumber(docCode, date);
}

void TDM::CheckNumberSeries(const QString &field, const QString &docCode, const QDate &date)
{
    documentContext().checkNumberSeries(field, docCode, date);
}

QString TDM::NumberingCode(const QString &docCode, const QDate &date)
{
    return documentContext().numberingCode(docCode, date);
}

// Only a result that is not converted overwrites AutoRunDocNo, and that includes the result for an
// unknown code.
int TDM::GetDocumentLength(const QString &docCode)
{
    const DocumentNumbering numbering = ReadDocumentNumbering(docCode);
    if (!numbering.converted)
        AutoRunDocNo = numbering.autoRun;
    return numbering.length;
}

DocumentNumbering TDM::ReadDocumentNumbering(const QString &docCode)
{
    const documents::DocumentContext context = documentContext();
    // RunYear is refreshed as a side effect, before the look-up, so the not-found message shows
    // the current year.
    RunYear = context.runYear();
    const DocumentNumbering result = context.readNumbering(docCode);
    if (!result.found)
        Prompter::instance().message(QStringLiteral("ไม่พบรหัสเอกสาร ") + docCode + QLatin1Char('\r') +
                                     QStringLiteral("ปี ") + QString::number(RunYear));
    return result;
}

int TDM::GetNewId()
{
    return documentContext().lastIdentity();
}

QDateTime TDM::GetServerTime()
{
    data::Params p;
    p.declareOut(QStringLiteral("@ServerTime"));
    CompanyConnection().callProcedure(QStringLiteral("ServerTime"), p);
    return p.value(QStringLiteral("@ServerTime")).toDateTime();
}

bool TDM::IsRunYearDate(const QDate &date)
{
    // RunYear is re-read from Config on each call. With RunYear 2025, a date in 2026 passes, 2027
    // fails, and every earlier year passes.
    RunYear = QConfig().value(QStringLiteral("RunYear")).toInt();
    return date.year() <= RunYear + 1;
}

bool TDM::CheckAccountPeriod(const QDateTime &date)
{
    // Only the date part is checked; the time of day plays no part.
    if (!IsPeriodLocked(date.date()))
        return true;
    Prompter::instance().message(QString::fromUtf8(PeriodLockedText), Prompter::Warning);
    return false;
}

// One text for the locked period, whichever check refuses.
static_assert(std::string_view(TDM::PeriodLockedText) == std::string_view(data::SaveChecks::PeriodLockedText));

bool TDM::IsPeriodLocked(const QDate &day)
{
    return data::SaveChecks::isPeriodLocked(QchkPeriod(), day);
}

void TDM::AddUserLog(int function, int documentId, const QString &remark)
{
    documentContext().addUserLog(function, documentId, remark);
}

bool TDM::Confirm(const QString &prompt)
{
    return Prompter::instance().confirm(prompt, ConfirmBlue, Qt::white);
}

bool TDM::OpenSimpleSearch(const QString &caption, const QString &codeField, const QString &descField,
                           const QString &condition, const QString &table)
{
    // The previous row is cleared and the code field remembered before the opener is checked. With
    // no opener registered the result is false, and SimpleSearchValue then gives an empty string.
    m_simpleSearchRow.clear();
    m_simpleSearchCodeField = codeField;
    if (!m_simpleSearchOpener)
        return false;
    return m_simpleSearchOpener(SimpleSearchRequest{caption, codeField, descField, condition, table},
                                m_simpleSearchRow);
}

QString TDM::SimpleSearchValue() const
{
    // Matching ignores case, so a codeField "Code" finds a column "CODE". The first match wins,
    // and an empty string comes back when no column matches.
    for (auto it = m_simpleSearchRow.cbegin(); it != m_simpleSearchRow.cend(); ++it)
        if (it.key().compare(m_simpleSearchCodeField, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}

void TDM::DelGL(int id, const QString &no)
{
    documentContext().removeVouchers(id, no);
}

QString TDM::DocumentNumberOf(const QString &table, int id)
{
    data::Connection &c = CompanyConnection();
    data::Params p;
    p.set(QStringLiteral("T"), table.trimmed());
    const QString column =
        c.scalar(QStringLiteral("SELECT NoColumn FROM DocumentNoTable WHERE TableName = :T"), p).toString().trimmed();
    // The column and table names are pasted into the statement text, where a parameter cannot
    // stand. Both must therefore be plain identifiers: an unnamed (empty) column or a table "PO
    // Header" gives an empty result without running the second query.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(column).hasMatch() || !identifier.match(table.trimmed()).hasMatch())
        return {};
    p.set(QStringLiteral("Id"), id);
    return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Id = :Id").arg(column, table.trimmed()), p).toString();
}

bool TDM::AutoGenGL()
{
    return documentContext().postsToLedger();
}

void TDM::DelGLOnCancel(int id, const QString &no)
{
    // With AutoGenGL not "Y" a cancel leaves the ledger alone.
    if (AutoGenGL())
        DelGL(id, no.trimmed());
}

// The simple search opener and the splash pointer are kept; everything else returns to its
// starting value.
void TDM::reset()
{
    m_config.reset();
    m_period.reset();
    m_tax.reset();
    data::Connection::close(QString::fromLatin1(CompanyAlias));
    AutoRunDocNo = false;
    RunYear = 0;
    LastVendorName.clear();
    LastCustomerName.clear();
    m_companyDatabase.clear();
    m_simpleSearchRow.clear();
    m_simpleSearchCodeField.clear();
}

TDmFinance &TDmFinance::instance()
{
    static TDmFinance finance;
    return finance;
}

bool TDmFinance::ChequeAlreadyCut(const QString &paymentNo, const QString &transactionCode)
{
    // Follows a payment's cheques through the deposit detail to the deposit header. An empty
    // result means no cheque was cut and editing may go on.
    data::DataSet q(TDM::instance().CompanyConnection(), QString::fromLatin1(ChqCutSql));
    q.setParam(QStringLiteral("PNo"), paymentNo);
    q.setParam(QStringLiteral("TCode"), transactionCode);
    q.open();
    if (q.isEmpty())
        return false;
    const QChar cr(QLatin1Char('\r'));
    // Only the first row's cheque and deposit numbers appear in the warning, even when several
    // cheques were cut.
    Prompter::instance().message(QStringLiteral("รายการนี้มีเช็คหมายเลข ") + q.value(QStringLiteral("chqno")).toString() +
                                     cr + QStringLiteral("บันทึกตัดจ่ายไปแล้ว") + cr + QStringLiteral("ใบตัดจ่ายเลขที่ ") +
                                     q.value(QStringLiteral("dpno")).toString() + cr +
                                     QStringLiteral("ถ้าต้องการแก้ไขต้องยกเลิกรายการเช็คตัดจ่ายก่อน"),
                                 Prompter::Warning);
    return true;
}

QString LocalIpAddress()
{
    // The host name is resolved with a blocking look-up. Each IPv4 address overwrites the last, so
    // the final one is returned; with none the result is empty.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    QString last;
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            last = a.toString();
    return last;
}

} // namespace app
