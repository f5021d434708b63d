/*
 * Supplies the shared services a document's save and cancel call on one company connection. Config
 * is read lazily, and the holder that owns it is a shared_ptr, so every copy of a context reads
 * through the set opened by whichever copy asked first. Number series codes are derived from
 * Config's monthly switches, then drawn or checked through the NewDocumentNo procedure and
 * numberSeriesOf. The user log, ledger posting and voucher removal are procedure calls and a
 * script run on the connection, inside whatever transaction the caller holds. A process-wide
 * factory, installed by the session, builds the context that session() and logToSession return.
 */
#include "DocumentContext.h"

#include "Connection.h"
#include "DataSet.h"
#include "EmbeddedProcedures.h"
#include "Params.h"
#include "SaveChecks.h"

#include <stdexcept>

namespace documents {

namespace {

const char *const ConfigSql = "SELECT * FROM Config";

// The converted series is found through DocNoConvert for a code and year; readNumbering tries it
// before DocumentNo itself.
const char *const DocNoConvertSql =
    "SELECT D.Id, D.Code, D.Description, D.Prefix, D.LastNo, D.DocumentLength, D.AutoRun, D.DocType FROM "
    "DocNoConvert V Inner Join DocumentNo D On (V.DocumentNo = D.Id) WHERE (V.Code = :GetCode) And "
    "(V.DocYear=:GetYear)";
const char *const DocumentNoSql = "SELECT D.Code, D.Description, D.Prefix, D.LastNo, D.DocumentLength, D.AutoRun "
                                  "FROM DocumentNo D WHERE (D.Code = :GetCode) And (DocYear=:GetYear)";

// The voucher lines (gldt) of the matching headers are deleted before the headers (glhd), both
// matched on document id and trimmed document number.
const char *const DelGLScript = "delete from gldt where glhd in ( select id from glhd where glfromdocid=:id and "
                                "ltrim(rtrim(glfromdocno))=:no )\n"
                                "/\n"
                                "delete from glhd where glfromdocid=:id and ltrim(rtrim(glfromdocno))=:no";

std::function<DocumentContext()> &sessionFactory()
{
    // Empty until setSessionFactory installs a factory; every caller shares this one function.
    static std::function<DocumentContext()> factory;
    return factory;
}

QString twoDigitMonth(const QDate &date)
{
    // Month 3 gives "03", month 11 gives "11".
    return QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// The owned-Config holder is created empty even when a config set is given; it is filled only if
// config() needs it.
DocumentContext::DocumentContext(data::Connection &connection, data::DataSet *config)
    : m_connection(&connection), m_config(config), m_ownConfig(std::make_shared<std::unique_ptr<data::DataSet>>())
{}

data::DataSet &DocumentContext::config() const
{
    // A set the caller gives is used as it is and stays the caller's to keep. Otherwise the set is
    // built once in the shared holder, so it lives as long as any copy of the context does. Either
    // way it is opened on first use.
    data::DataSet *config = m_config;
    if (!config) {
        if (!*m_ownConfig)
            *m_ownConfig = std::make_unique<data::DataSet>(*m_connection, QString::fromLatin1(ConfigSql));
        config = m_ownConfig->get();
    }
    if (!config->isOpen())
        config->open();
    return *config;
}

QString DocumentContext::numberingCode(const QString &docCode, const QDate &date) const
{
    data::DataSet &c = config();
    // With LastIvRunMonth "Y" and a month of 7, any code starting with "IV-P" becomes "IV-P07".
    // "ARRCPT" codes are checked with hasField first, because that column may be missing, and they
    // become "ARRCPT-07", with a hyphen.
    const bool ivRunMonth = c.value(QStringLiteral("LastIvRunMonth")).toString() == QLatin1String("Y");
    QString code = docCode;
    if (code.left(4) == QLatin1String("IV-P") && ivRunMonth)
        code = QStringLiteral("IV-P") + twoDigitMonth(date);
    if (code.left(4) == QLatin1String("SO-P") && ivRunMonth)
        code = QStringLiteral("SO-P") + twoDigitMonth(date);
    if (code.left(6) == QLatin1String("ARRCPT") && c.hasField(QStringLiteral("LastRcptRunMonth")) &&
        c.value(QStringLiteral("LastRcptRunMonth")).toString() == QLatin1String("Y"))
        code = QStringLiteral("ARRCPT-") + twoDigitMonth(date);
    return code;
}

QString DocumentContext::nextNumber(const QString &docCode, const QDate &date) const
{
    // The drawn number comes back in the @NewNo out parameter of NewDocumentNo, for the series
    // code and the date's year.
    data::Params p;
    p.set(QStringLiteral("@DocCode"), numberingCode(docCode, date));
    p.set(QStringLiteral("@DocYear"), date.year());
    p.declareOut(QStringLiteral("@NewNo"));
    m_connection->callProcedure(QStringLiteral("NewDocumentNo"), p);
    return p.value(QStringLiteral("@NewNo")).toString();
}

void DocumentContext::checkNumberSeries(const QString &field, const QString &docCode, const QDate &date) const
{
    // An invalid date is not refused here.
    if (!date.isValid())
        return; // the date's own check speaks
    const QString code = numberingCode(docCode, date);
    // Only a result of 0 refuses; any other result lets the save go on.
    if (data::numberSeriesOf(*m_connection, code, date.year()) != 0)
        return;
    data::SaveChecks::refuse(field, QStringLiteral("ยังไม่มีเลขที่เอกสาร %1 ของปี %2 จึงบันทึกเอกสารวันที่ %3 ไม่ได้\n"
                                                   "กรุณาเพิ่มเลขที่เอกสาร %1 ปี %2 ในการตั้งค่าเลขที่เอกสารก่อน "
                                                   "หรือแก้วันที่ให้อยู่ในปีที่มีเลขที่เอกสาร")
                                        .arg(code)
                                        .arg(date.year())
                                        .arg(date.toString(QStringLiteral("dd/MM/yyyy"))));
}

int DocumentContext::runYear() const
{
    return config().value(QStringLiteral("RunYear")).toInt();
}

DocumentNumbering DocumentContext::readNumbering(const QString &docCode) const
{
    // The running year of Config is used, not a document date. Only the first row of each query is
    // read.
    const int year = runYear();
    DocumentNumbering result;
    data::DataSet converted(*m_connection, QString::fromLatin1(DocNoConvertSql));
    converted.setParam(QStringLiteral("GetCode"), docCode);
    converted.setParam(QStringLiteral("GetYear"), year);
    converted.open();
    // A converted series wins and sets converted to true. When neither query finds a row, found
    // stays false with length 0 and autoRun false.
    if (!converted.isEmpty()) {
        result.found = true;
        result.converted = true;
        result.length = converted.value(QStringLiteral("DocumentLength")).toInt();
        result.autoRun = converted.value(QStringLiteral("AutoRun")).toString() == QLatin1String("Y");
        return result;
    }
    data::DataSet numbering(*m_connection, QString::fromLatin1(DocumentNoSql));
    numbering.setParam(QStringLiteral("GetCode"), docCode);
    numbering.setParam(QStringLiteral("GetYear"), year);
    numbering.open();
    if (numbering.isEmpty())
        return result;
    result.found = true;
    result.autoRun = numbering.value(QStringLiteral("AutoRun")).toString() == QLatin1String("Y");
    result.length = numbering.value(QStringLiteral("DocumentLength")).toInt();
    return result;
}

int DocumentContext::lastIdentity() const
{
    return m_connection->scalar(m_connection->dialect().lastIdentitySql()).toInt();
}

void DocumentContext::addUserLog(int function, int documentId, const QString &remark) const
{
    data::Params p;
    // userId and menuId are the public fields, so they must be set before a save logs.
    p.set(QStringLiteral("@UserId"), userId);
    p.set(QStringLiteral("@MenuId"), menuId);
    p.set(QStringLiteral("@FunctionListId"), function);
    p.set(QStringLiteral("@DocumentId"), documentId);
    p.set(QStringLiteral("@Remark"), remark);
    m_connection->callProcedure(QStringLiteral("UserAddLog"), p);
}

bool DocumentContext::postsToLedger() const
{
    // Only an upper-case "Y" after trimming posts; "y" does not, unlike the cancel flag check in
    // Document.
    return config().value(QStringLiteral("AutoGenGL")).toString().trimmed() == QLatin1String("Y");
}

void DocumentContext::post(const QString &procedure, int documentId) const
{
    data::Params p;
    p.set(QStringLiteral("@DocId"), documentId);
    p.set(QStringLiteral("@UserId"), userId);
    // The Result out value is declared but not read back.
    p.declareOut(QStringLiteral("Result"));
    m_connection->callProcedure(procedure, p);
}

void DocumentContext::removeVouchers(int documentId, const QString &number) const
{
    data::Params p;
    p.set(QStringLiteral("id"), documentId);
    p.set(QStringLiteral("no"), number);
    // The script runs in the caller's transaction, so a rollback there keeps the vouchers.
    m_connection->runScript(QString::fromLatin1(DelGLScript), p);
}

DocumentContext DocumentContext::session()
{
    // Throws std::logic_error when no factory is installed.
    if (!sessionFactory())
        throw std::logic_error("no signed-on session to build a document context from");
    return sessionFactory()();
}

void DocumentContext::logToSession(const QString &text)
{
    if (!sessionFactory())
        return;
    // Builds a whole context on each call, and does nothing when the session's errorLog is empty.
    const DocumentContext session = sessionFactory()();
    if (session.errorLog)
        session.errorLog(text);
}

void DocumentContext::setSessionFactory(std::function<DocumentContext()> factory)
{
    // Replaces any earlier factory; an empty function makes session() throw again.
    sessionFactory() = std::move(factory);
}

} // namespace documents
