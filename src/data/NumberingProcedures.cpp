// Procedures of the company database for numbering, the server clock and the
// user-action log.
#include "Connection.h"
#include "DbError.h"
#include "EmbeddedProcedures.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

namespace data {

namespace {

// The DocumentNo row that numbers a code in a year, as an expression with
// the parameters :Code and :DocYear: through DocNoConvert when the code
// borrows another series, else its own row; null when none.
const char *const SeriesOfCode = "COALESCE((SELECT V.DocumentNo FROM DocNoConvert V "
                                 "INNER JOIN DocumentNo D ON D.Id = V.DocumentNo "
                                 "WHERE V.Code = :Code AND V.DocYear = :DocYear LIMIT 1), "
                                 "(SELECT Id FROM DocumentNo WHERE Code = :Code AND DocYear = :DocYear LIMIT 1))";

using NumberColumns = QList<QPair<QString, QString>>;

// The table columns that hold the numbers of a code (DocumentNoTable),
// read when the answer comes.
void readNumberColumns(Connection &c, const QString &code, std::shared_ptr<NumberColumns> columns)
{
    Params q;
    q.set(QStringLiteral("Code"), code);
    c.defer(
        QStringLiteral("SELECT TableName, NoColumn FROM DocumentNoTable WHERE :Code LIKE CodePattern"), q,
        Connection::Deferred{false, nullptr, [columns](const QStringList &, const QVector<QVector<QVariant>> &rows) {
                                 static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                                 for (const QVector<QVariant> &row : rows) {
                                     const QString table = row.value(0).toString().trimmed();
                                     const QString column = row.value(1).toString().trimmed();
                                     // The names go into a statement: only plain identifiers are taken.
                                     if (identifier.match(table).hasMatch() && identifier.match(column).hasMatch())
                                         columns->append({table, column});
                                 }
                             }});
}

// Whether any of the columns already holds the number: one statement for all.
bool numberTaken(Connection &c, const NumberColumns &columns, const QString &number)
{
    if (columns.isEmpty())
        return false;
    Params q;
    q.set(QStringLiteral("No"), number);
    QStringList counts;
    for (const auto &[table, column] : columns)
        counts.append(QStringLiteral("(SELECT count(*) FROM %1 WHERE %2 = :No)").arg(table, column));
    return c.scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), q).toInt() > 0;
}

// The next counter value of the code's series as a number.
QString drawOne(Connection &c, const QString &code, int year)
{
    Params q;
    q.set(QStringLiteral("Code"), code);
    q.set(QStringLiteral("DocYear"), year);
    // The update takes the write lock before the counter is read, so two
    // programs saving at once queue here and never read the same counter.
    // It goes to the engine together with the read of the counter.
    const QString series = QString::fromLatin1(SeriesOfCode);
    c.defer(QStringLiteral("UPDATE DocumentNo SET LastNo = LastNo + 1 WHERE Id = %1").arg(series), q);
    QStringList names;
    QVector<QVector<QVariant>> rows;
    c.readAll(QStringLiteral("SELECT Prefix, LastNo, DocumentLength FROM DocumentNo WHERE Id = %1").arg(series), q,
              &names, &rows);
    if (rows.isEmpty())
        throw DbError(QStringLiteral("ไม่พบรหัสเอกสาร %1 ปี %2").arg(code).arg(year));
    const QString prefix = rows.first().value(0).toString();
    const qint64 counter = rows.first().value(1).toLongLong();
    const int length = rows.first().value(2).toInt();
    const int width = length - int(prefix.size());
    const QString digits = QString::number(counter);
    if (width < 1 || digits.size() > width)
        throw DbError(QStringLiteral("เลขที่เอกสาร %1 ปี %2 เต็มแล้ว (ความยาว %3, คำนำหน้า '%4', ลำดับ %5)")
                          .arg(code)
                          .arg(year)
                          .arg(length)
                          .arg(prefix)
                          .arg(counter));
    return (prefix + digits.rightJustified(width, QLatin1Char('0'))).toUpper();
}

// Draws numbers until one is free: a number typed by hand or imported into
// the series is passed over instead of being issued twice. The columns, the
// first draw and its counter go in one exchange, the check of the number in
// a second.
QString drawNumber(Connection &c, const QString &code, int year)
{
    const auto columns = std::make_shared<NumberColumns>();
    readNumberColumns(c, code, columns);
    for (;;) {
        const QString number = drawOne(c, code, year);
        if (!numberTaken(c, *columns, number))
            return number;
    }
}

// NewDocumentNo @DocCode, @DocYear -> @NewNo. The counter is advanced inside
// the caller's transaction, so a rollback gives the number back; called
// outside a transaction it takes one of its own.
void newDocumentNo(Connection &c, Params &p)
{
    const QString code = p.value(QStringLiteral("@DocCode")).toString().trimmed();
    const int year = p.value(QStringLiteral("@DocYear")).toInt();
    const bool own = !c.inTransaction();
    if (own)
        c.startTransaction();
    QString number;
    try {
        number = drawNumber(c, code, year);
        if (own)
            c.commit();
    } catch (...) {
        if (own)
            c.rollback();
        throw;
    }
    p.set(QStringLiteral("@NewNo"), number, Params::Out);
}

// ServerTime -> @ServerTime: the clock of the machine that holds the
// embedded database, to the second.
void serverTime(Connection &, Params &p)
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    p.set(QStringLiteral("@ServerTime"), now, Params::Out);
}

// UserAddLog @UserId, @MenuId, @FunctionListId, @DocumentId, @Remark.
void userAddLog(Connection &c, Params &p)
{
    Params q;
    q.set(QStringLiteral("UserId"), p.value(QStringLiteral("@UserId")).toInt());
    q.set(QStringLiteral("MenuId"), p.value(QStringLiteral("@MenuId")).toInt());
    q.set(QStringLiteral("FunctionListId"), p.value(QStringLiteral("@FunctionListId")).toInt());
    q.set(QStringLiteral("DocumentId"), p.value(QStringLiteral("@DocumentId")).toInt());
    q.set(QStringLiteral("Remark"), p.value(QStringLiteral("@Remark")).toString());
    q.set(QStringLiteral("LogDate"), QDateTime::currentDateTime());
    c.defer(QStringLiteral("INSERT INTO UserLog (UserId, MenuId, FunctionListId, DocumentId, Remark, LogDate) "
                           "VALUES (:UserId, :MenuId, :FunctionListId, :DocumentId, :Remark, :LogDate)"),
            q);
}

} // namespace

// The DocumentNo row that numbers a code in a year: through DocNoConvert
// when the code borrows another series, else its own row. 0 when none.
int numberSeriesOf(Connection &c, const QString &code, int year)
{
    Params q;
    q.set(QStringLiteral("Code"), code);
    q.set(QStringLiteral("DocYear"), year);
    const QVariant id = c.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(SeriesOfCode), q);
    return id.isNull() ? 0 : id.toInt();
}

void registerNumberingProcedures()
{
    registerEmbeddedProcedure(QStringLiteral("NewDocumentNo"), newDocumentNo);
    registerEmbeddedProcedure(QStringLiteral("ServerTime"), serverTime);
    registerEmbeddedProcedure(QStringLiteral("UserAddLog"), userAddLog);
}

} // namespace data
