// PostgreSQL: one server database holds the configuration database and the
// company databases, each as a schema of its name ("qlm_config", "demo"), so
// the company connection reads configuration tables as QLM_CONFIG.<table>
// inside its own transaction, as the suite's server reads across databases.
// Text columns are citext (equality, ordering and LIKE without regard to
// case); the procedures are the same C++ functions as on the embedded engine,
// run on the caller's connection and transaction.
#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "DialectSupport.h"
#include "EmbeddedProcedures.h"
#include "MissingDatabase.h"
#include "OneExchangeReads.h"
#include "PostgresCursor.h"
#include "PostgresValues.h"
#include "StoredDate.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUuid>
#include <libpq-fe.h>
#include <vector>

namespace data {

namespace {

// Schema and database names become SQL identifiers: letters, digits and "_".
QString identifier(const QString &name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!valid.match(name.trimmed()).hasMatch())
        throw DbError(QStringLiteral("ชื่อฐานข้อมูล '%1' ใช้บนเครื่องแม่ข่ายไม่ได้ (letters, digits and _ only)").arg(name));
    return name.trimmed().toLower();
}

QString containsIndexName(const QString &table, const QString &column)
{
    return identifier(table) + QLatin1Char('_') + identifier(column) + QStringLiteral("_contains");
}

QString serverName(const ConnectionSettings &s)
{
    return QStringLiteral("%1:%2").arg(s.host).arg(s.port > 0 ? s.port : 5432);
}

QString quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Opens the server database of the settings on the Qt connection qtName.
// The password comes from the settings when they carry one, else from the
// password file (passFile, PGPASSFILE or ~/.pgpass): none is built in.
QSqlDatabase openServer(const ConnectionSettings &s, const QString &qtName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtName);
    db.setHostName(s.host);
    db.setPort(s.port > 0 ? s.port : 5432);
    db.setDatabaseName(s.serverDatabase);
    db.setUserName(s.user);
    if (!s.password.isEmpty())
        db.setPassword(s.password);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(qMax(1, s.connectTimeout)),
                        QStringLiteral("application_name=frtrade")};
    if (!s.passFile.isEmpty())
        options << QStringLiteral("passfile=") + quoted(s.passFile);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        // The message names host, port and database; the login stays out of
        // it, also where the engine's reason quotes it.
        QString why = engineErrorText(db.lastError()).trimmed();
        if (!s.password.isEmpty())
            why.replace(s.password, QStringLiteral("..."));
        if (!s.user.isEmpty())
            why.replace(QLatin1Char('"') + s.user + QLatin1Char('"'), QStringLiteral("\"...\""));
        throw DbError(
            QStringLiteral("ติดต่อเครื่องแม่ข่ายฐานข้อมูล %1 ไม่ได้ (ฐานข้อมูล %2): %3").arg(serverName(s), s.serverDatabase, why));
    }
    return db;
}

void runOn(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(engineErrorText(q.lastError()), sql);
}

QString readScript(const QString &name)
{
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Schema script %1 is missing from the program").arg(name));
    return QString::fromUtf8(f.readAll());
}

// The first line of an engine message, without the severity in front.
QString firstLine(const QString &text)
{
    QString t = text.trimmed();
    for (const char *prefix : {"ERROR:", "FATAL:"})
        if (t.startsWith(QLatin1String(prefix)))
            t = t.mid(int(qstrlen(prefix))).trimmed();
    const int end = t.indexOf(QLatin1Char('\n'));
    return end < 0 ? t : t.left(end).trimmed();
}

// The server connection under the driver's connection.
PGconn *serverConnection(Connection &c, const QString &sql)
{
    const QVariant handle = c.database().driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DbError(QStringLiteral("The connection is not a PostgreSQL connection"), sql);
    return *static_cast<PGconn *const *>(handle.constData());
}

// A parameter value as the server reads it in text form.
QByteArray parameterText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

// Type identifiers of the server's built-in types (pg_type.oid).
enum ServerType : Oid {
    BoolType = 16,
    ByteaType = 17,
    Int8Type = 20,
    Int2Type = 21,
    Int4Type = 23,
    OidType = 26,
    Float4Type = 700,
    Float8Type = 701,
    DateType = 1082,
    TimeType = 1083,
    TimestampType = 1114,
    TimestampZoneType = 1184,
    NumericType = 1700,
};

// The Qt type the driver gives a column of that server type (a domain
// arrives as its base type; citext and other extension types as text).
QMetaType::Type qtType(Oid type)
{
    switch (type) {
    case BoolType:
        return QMetaType::Bool;
    case ByteaType:
        return QMetaType::QByteArray;
    case Int8Type:
        return QMetaType::LongLong;
    case Int2Type:
    case Int4Type:
    case OidType:
        return QMetaType::Int;
    case Float4Type:
    case Float8Type:
    case NumericType:
        return QMetaType::Double;
    case DateType:
        return QMetaType::QDate;
    case TimeType:
        return QMetaType::QTime;
    case TimestampType:
    case TimestampZoneType:
        return QMetaType::QDateTime;
    default:
        return QMetaType::QString;
    }
}

class PostgresDialect : public Dialect, public OneExchangeReads {
public:
    QString name() const override { return QStringLiteral("postgres"); }

    void open(Connection &c) const override
    {
        const ConnectionSettings &s = c.settings();
        const QString schema = identifier(s.databaseName);
        QSqlDatabase db = openServer(s, c.qtConnectionName());
        // The settings and the check that the database is there go in one
        // statement, one round trip. Tables of the database first, then
        // those of the configuration database, as the embedded engine finds
        // them in the attached file; several desks wait for each other's
        // locks as the embedded engine does; the server's clock (GETDATE)
        // reads in the desk's time zone.
        const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
        static const QRegularExpression zoneName(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
        const auto settingsWith = [&](const QString &timeZone) {
            return QStringLiteral("SELECT set_config('search_path', '%1, qlm_config, public', false), "
                                  "set_config('lock_timeout', '%2', false), "
                                  "set_config('client_min_messages', 'warning', false), %4"
                                  "(SELECT count(*) FROM pg_namespace WHERE nspname = %3) AS found")
                .arg(schema)
                .arg(Connection::BusyTimeoutMs)
                .arg(quoted(schema), timeZone);
        };
        QSqlQuery q(db);
        QString settings = settingsWith(zoneName.match(zone).hasMatch()
                                            ? QStringLiteral("set_config('TimeZone', %1, false), ").arg(quoted(zone))
                                            : QString());
        // A zone the server does not know leaves the server's own, as before.
        if (!q.exec(settings) && !q.exec(settings = settingsWith(QString())))
            throw DbError(engineErrorText(q.lastError()), settings);
        if (!q.next() || q.value(QStringLiteral("found")).toInt() == 0)
            throw MissingDatabase(QStringLiteral("ไม่พบฐานข้อมูล %1 (สคีมา %3 ในฐานข้อมูล %4) บนเครื่องแม่ข่าย %2 "
                                                 "กรุณาสร้างด้วยคำสั่ง frnewcompany หรือแก้ชื่อในแฟ้ม Server.Dat")
                                      .arg(s.databaseName, serverName(s), schema, s.serverDatabase));
        q.finish();
    }

    // A new database is a new schema in the server database; the extensions
    // and the server functions the statements use live in "public".
    void createEmpty(const ConnectionSettings &s) const override
    {
        const QString schema = identifier(s.databaseName);
        const QString qtName = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase db = openServer(s, qtName);
            try {
                runOn(db, QStringLiteral("SET client_min_messages = warning"));
                runOn(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public"));
                runOn(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public"));
                for (const QString &statement :
                     splitScript(readScript(QStringLiteral("server_functions.postgres.sql"))))
                    runOn(db, statement);
                runOn(db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
                runOn(db, QStringLiteral("CREATE SCHEMA %1").arg(schema));
            } catch (...) {
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(qtName);
                throw;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(qtName);
    }

    // The schema scripts are written for the embedded engine; the types that
    // read differently here are put in their place.
    QString schemaStatement(const QString &statement) const override
    {
        static const QRegularExpression identity(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression noCaseText(
            QStringLiteral("\\b(?:TEXT|VARCHAR\\s*\\(\\s*\\d+\\s*\\))\\s+COLLATE\\s+NOCASE\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression noCase(QStringLiteral("\\s+COLLATE\\s+NOCASE\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression dateTime(QStringLiteral("\\bDATETIME\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // A figure beyond a double's range is refused when written (domain
        // "figure" of the server functions): the program could not read it.
        static const QRegularExpression figure(QStringLiteral("\\bNUMERIC\\b(?!\\s*\\()"),
                                               QRegularExpression::CaseInsensitiveOption);
        QString s = statement;
        s.replace(identity, QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        s.replace(noCaseText, QStringLiteral("citext"));
        s.replace(noCase, QString());
        s.replace(dateTime, QStringLiteral("timestamp(0)"));
        s.replace(figure, QStringLiteral("public.figure"));
        return s;
    }

    // Rows added with their own Id (demo data, imports) move the identity
    // on, as the embedded engine does, so that the next generated Id is free.
    void finishSchema(Connection &c) const override
    {
        QStringList tables;
        {
            QSqlQuery q = c.run(QStringLiteral("SELECT table_name FROM information_schema.columns "
                                               "WHERE table_schema = current_schema() AND is_identity = 'YES' "
                                               "AND column_name = 'id'"));
            while (q.next())
                tables << q.value(0).toString();
        }
        for (const QString &table : tables)
            c.run(QStringLiteral("CREATE TRIGGER %1_identity AFTER INSERT ON %1 REFERENCING NEW TABLE AS new_rows "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION public.identity_follow()")
                      .arg(table));
    }

    QString concat(const QStringList &parts) const override { return parts.join(QStringLiteral(" || ")); }

    QString selectTop(int n, const QString &selectRest) const override
    {
        return QStringLiteral("SELECT %1 LIMIT %2").arg(selectRest).arg(n);
    }

    QString lastIdentitySql() const override { return QStringLiteral("SELECT lastval() AS New_Id"); }

    QString configTable(const QString &table) const override { return QStringLiteral("QLM_CONFIG.") + table; }

    // The BEGIN goes to the server with the transaction's first exchange.
    void beginTransaction(Connection &c) const override { c.defer(QStringLiteral("BEGIN"), Params()); }

    // Every later statement of the session runs in a read-only transaction
    // of its own, so a write is refused.
    void setReadOnly(Connection &c, bool readOnly) const override
    {
        c.run(readOnly ? QStringLiteral("SET default_transaction_read_only = on")
                       : QStringLiteral("SET default_transaction_read_only = off"));
    }

    // A forward-only select is read row by row from the server (memory flat
    // in the size of the result), and the rest is lost when another
    // statement runs on the connection.
    bool keepsHalfReadResults() const override { return false; }

    // The company's schema first, then the configuration schema, whose
    // table names no company table takes.
    bool companySessionReadsConfig() const override { return true; }

    std::unique_ptr<RowCursor> openCursor(Connection &c, const QString &sql, const Params &params,
                                          int batchRows) const override
    {
        return std::make_unique<PostgresCursor>(c, sql, params, batchRows);
    }

    // A select and its values go to the server together (the unnamed
    // statement of the protocol: parse, bind and execute in one exchange);
    // through the driver, preparing would be a round trip of its own.
    void readAll(Connection &c, const QString &sql, const Params &params, QStringList *names,
                 QVector<QVector<QVariant>> *rows) const override
    {
        QStringList markers;
        const QByteArray numbered = toNumbered(sql, &markers).toUtf8();
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        texts.reserve(markers.size());
        for (const QString &name : markers) {
            const QVariant *value = params.find(name);
            if (!value)
                throw DbError(QStringLiteral("Parameter %1 has no value").arg(name), sql);
            QVariant v = toEngine(*value);
            if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                v = v.toString().remove(QChar(0));
            texts.push_back(v.isNull() ? QByteArray() : parameterText(v));
            values.push_back(v.isNull() ? nullptr : texts.back().constData());
        }
        PGconn *pg = serverConnection(c, sql);
        if (PQtransactionStatus(pg) == PQTRANS_ACTIVE) {
            // The driver is still reading another result row by row; only
            // the driver may end that read (the rest of it is lost, as for
            // any statement run meanwhile).
            QSqlQuery q = c.run(sql, params);
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                names->append(rec.fieldName(i));
            while (q.next()) {
                QVector<QVariant> row(rec.count());
                for (int i = 0; i < rec.count(); ++i)
                    row[i] = q.value(i);
                rows->append(std::move(row));
            }
            return;
        }
        PGresult *result =
            PQexecParams(pg, numbered.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString why = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg));
            PQclear(result);
            throw DbError(why.trimmed().isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)) : why, sql);
        }
        const int columns = PQnfields(result);
        const int count = PQntuples(result);
        std::vector<Oid> types(columns);
        for (int i = 0; i < columns; ++i) {
            names->append(QString::fromUtf8(PQfname(result, i)));
            types[i] = PQftype(result, i);
        }
        rows->reserve(rows->size() + count);
        for (int r = 0; r < count; ++r) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = PQgetisnull(result, r, i)
                             ? nullOfServerType(types[i])
                             : fromServerText(PQgetvalue(result, r, i), PQgetlength(result, r, i), types[i]);
            rows->append(std::move(row));
        }
        PQclear(result);
    }

    // In the protocol's pipeline: every statement goes out with its values
    // (parse, bind, execute each), then one synchronisation, in one write;
    // the answers come back in order. A statement that must touch exactly
    // one row is wrapped so that the server itself fails it otherwise, and
    // a failure makes the server skip the rest up to the synchronisation,
    // so a COMMIT sent along never follows a failed or refused write.
    QVector<Received> exchange(Connection &c, const QVector<Sent> &statements) const override
    {
        const QString first = statements.isEmpty() ? QString() : statements.first().sql;
        PGconn *pg = serverConnection(c, first);
        if (PQtransactionStatus(pg) == PQTRANS_ACTIVE) {
            // The driver is still reading a result row by row: a statement
            // of its own makes it drop the rest, as any statement would.
            QSqlQuery q(c.database());
            q.exec(QStringLiteral("SELECT 1"));
        }
        if (!PQenterPipelineMode(pg))
            throw DbError(QString::fromUtf8(PQerrorMessage(pg)).trimmed(), first);
        QVector<Received> got(statements.size());
        int sent = 0;
        QString sendFailure;
        for (const Sent &statement : statements) {
            QByteArray text;
            if (statement.fail)
                text = QByteArrayLiteral("SELECT CAST('frtrade: a failure made by a test' AS integer)");
            else
                text =
                    toNumbered(statement.exactlyOne ? exactlyOne(statement.sql, statement.returnsRows) : statement.sql,
                               nullptr)
                        .toUtf8();
            std::vector<QByteArray> texts;
            std::vector<const char *> values;
            if (!statement.fail) {
                texts.reserve(statement.values.size());
                for (const QVariant &v : statement.values) {
                    texts.push_back(v.isNull() ? QByteArray() : parameterText(v));
                    values.push_back(v.isNull() ? nullptr : texts.back().constData());
                }
            }
            if (!PQsendQueryParams(pg, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr,
                                   0)) {
                sendFailure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
                break;
            }
            ++sent;
        }
        if (sendFailure.isEmpty() && !PQpipelineSync(pg))
            sendFailure = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        if (!sendFailure.isEmpty() && sent == 0) {
            PQexitPipelineMode(pg);
            throw DbError(sendFailure, first);
        }
        bool lost = !sendFailure.isEmpty();
        for (int i = 0; i < sent; ++i) {
            Received &r = got[i];
            bool any = false;
            while (PGresult *result = PQgetResult(pg)) {
                any = true;
                readAnswer(result, &r);
                PQclear(result);
            }
            if (!any)
                lost = true;
        }
        if (!lost) {
            // The synchronisation's own answer ends the exchange.
            PGresult *sync = PQgetResult(pg);
            lost = !sync || PQresultStatus(sync) != PGRES_PIPELINE_SYNC;
            PQclear(sync);
        }
        // Answers left unread (a connection that broke mid-way) are read
        // away, so the driver finds the connection as it left it.
        for (int tries = 0; !PQexitPipelineMode(pg) && tries <= statements.size() + 1; ++tries) {
            lost = true;
            while (PGresult *rest = PQgetResult(pg))
                PQclear(rest);
        }
        if (lost) {
            // Whatever failed first tells why; else the connection does.
            for (const Received &r : std::as_const(got))
                if (!r.error.isEmpty())
                    return got;
            throw DbError(sendFailure.isEmpty() ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : sendFailure, first);
        }
        return got;
    }

    // A statement the server fails unless it touches (a write) or returns
    // (a select, a write with RETURNING) exactly one row: the count is cast
    // to a number through a text that is not one otherwise, so the error
    // names it (RowsRefusedMarker). The check sits in the statement's own
    // output, which the server always computes.
    static QString exactlyOne(const QString &sql, bool returnsRows)
    {
        const QString check =
            QStringLiteral("CAST(CASE WHEN count(*) = 1 THEN '1' ELSE '%1 ' || count(*) END AS integer)")
                .arg(QLatin1String(RowsRefusedMarker));
        if (!returnsRows)
            return QStringLiteral("WITH frtrade_w AS (%1 RETURNING 1) SELECT %2 FROM frtrade_w").arg(sql, check);
        return QStringLiteral("WITH frtrade_w AS (%1), frtrade_n AS (SELECT %2 AS one FROM frtrade_w) "
                              "SELECT frtrade_w.* FROM frtrade_n LEFT JOIN frtrade_w ON frtrade_n.one = 1")
            .arg(sql, check);
    }
    static constexpr const char *RowsRefusedMarker = "frtrade: rows touched";

    static void readAnswer(PGresult *result, Received *r)
    {
        switch (PQresultStatus(result)) {
        case PGRES_PIPELINE_ABORTED:
            return; // not run: an earlier statement failed
        // The first statement after one the driver read row by row may come
        // a row at a time as well (the connection's single-row mode stays
        // set for it), then ends with an empty result of its whole count.
        case PGRES_SINGLE_TUPLE:
        case PGRES_COMMAND_OK:
        case PGRES_TUPLES_OK: {
            r->ran = true;
            r->affected = QByteArray(PQcmdTuples(result)).toInt();
            const int columns = PQnfields(result);
            const int count = PQntuples(result);
            const bool named = !r->names.isEmpty();
            std::vector<Oid> types(columns);
            for (int i = 0; i < columns; ++i) {
                if (!named)
                    r->names.append(QString::fromUtf8(PQfname(result, i)));
                types[i] = PQftype(result, i);
            }
            r->rows.reserve(count);
            for (int row = 0; row < count; ++row) {
                QVector<QVariant> values(columns);
                for (int i = 0; i < columns; ++i)
                    values[i] = PQgetisnull(result, row, i)
                                    ? QVariant(QMetaType(qtType(types[i])))
                                    : fromServerText(PQgetvalue(result, row, i), PQgetlength(result, row, i), types[i]);
                r->rows.append(std::move(values));
            }
            return;
        }
        default: {
            r->ran = true;
            r->error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            if (r->error.isEmpty())
                r->error = QStringLiteral("The server answered %1")
                               .arg(QString::fromLatin1(PQresStatus(PQresultStatus(result))));
            r->notOne = r->error.contains(QLatin1String(RowsRefusedMarker));
            return;
        }
        }
    }

    bool readsWholeNow(Connection &c) const override
    {
        return PQtransactionStatus(serverConnection(c, QString())) != PQTRANS_ACTIVE;
    }

    bool hasColumn(Connection &c, const QString &table, const QString &column) const override
    {
        Params p;
        p.set(QStringLiteral("T"), table.trimmed().toLower());
        p.set(QStringLiteral("C"), column.trimmed().toLower());
        return catalogHas(c,
                          QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                                         "current_schema() AND table_name = :T AND column_name = :C"),
                          p);
    }

    void addColumnIfMissing(Connection &c, const QString &table, const QString &column,
                            const QString &type) const override
    {
        if (!hasColumn(c, table, column))
            c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3")
                          .arg(identifier(table), identifier(column), schemaStatement(type)));
    }

    // Before every update of a row, whoever writes it, the version becomes
    // the stored one plus one (public.row_version_next of the server
    // functions; made here for a server database older than it).
    QStringList rowVersionTrigger(const QString &table) const override
    {
        return {QStringLiteral("DO $$ BEGIN IF to_regprocedure('public.row_version_next()') IS NULL THEN "
                               "CREATE FUNCTION public.row_version_next() RETURNS trigger LANGUAGE plpgsql AS "
                               "'BEGIN NEW.rowversion := OLD.rowversion + 1; RETURN NEW; END'; END IF; END $$"),
                QStringLiteral("CREATE OR REPLACE TRIGGER %1_rowversion BEFORE UPDATE ON %1 FOR EACH ROW "
                               "EXECUTE FUNCTION public.row_version_next()")
                    .arg(identifier(table).toLower())};
    }

    bool hasTrigger(Connection &c, const QString &table, const QString &trigger) const override
    {
        Params p;
        p.set(QStringLiteral("T"), table.trimmed().toLower());
        p.set(QStringLiteral("N"), trigger.trimmed().toLower());
        return catalogHas(c,
                          QStringLiteral("SELECT count(*) FROM pg_trigger t JOIN pg_class r ON r.oid = t.tgrelid "
                                         "JOIN pg_namespace n ON n.oid = r.relnamespace WHERE n.nspname = "
                                         "current_schema() AND r.relname = :T AND t.tgname = :N"),
                          p);
    }

    // Rows read for update wait for another desk's transaction that wrote or
    // locked them, then are read as that desk left them.
    QString lockingSelect(const QString &select) const override { return select + QStringLiteral(" FOR UPDATE"); }

    // deadlock_detected (40P01) and serialization_failure (40001).
    bool isWorthRetrying(const QString &text) const override
    {
        return text.contains(QLatin1String("deadlock detected")) ||
               text.contains(QLatin1String("could not serialize access"));
    }

    // A contains index is a GIN index of trigrams (pg_trgm) on the column.
    // Its operators are those of plain text: the condition compares the
    // column as text, without regard to case (ILIKE), as citext does.
    bool hasContainsIndex(Connection &c, const QString &table, const QString &column) const override
    {
        Params p;
        p.set(QStringLiteral("N"), containsIndexName(table, column));
        return catalogHas(
            c, QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = :N"),
            p);
    }

    void createContainsIndex(Connection &c, const QString &table, const QString &column) const override
    {
        c.run(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3 public.gin_trgm_ops)")
                  .arg(containsIndexName(table, column), identifier(table), identifier(column)));
    }

    QString indexedContains(Connection &, const QString &, const QString &column, const QString &, const QString &param,
                            Params &) const override
    {
        return QStringLiteral("CAST(%1 AS text) ILIKE :%2 ESCAPE '\\'").arg(column, param);
    }

    void callProcedure(Connection &c, const QString &procedure, Params &params) const override
    {
        runEmbeddedProcedure(c, procedure, params);
    }

    // Dates travel as text without a time zone: the columns hold the desk's
    // wall-clock time, as on the embedded engine.
    QVariant toEngine(const QVariant &v) const override { return dateAsEngineText(v); }

    QString serverWording(const QString &text) const override
    {
        static const QRegularExpression notNull(
            QStringLiteral("null value in column \"(\\w+)\"(?: of relation \"(\\w+)\")? violates not-null"));
        static const QRegularExpression unique(
            QStringLiteral("duplicate key value violates unique constraint \"([^\"]+)\"(?:.*DETAIL:\\s*(.*))?"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression referenced(
            QStringLiteral("update or delete on table \"(\\w+)\" violates foreign key constraint \"([^\"]+)\" on "
                           "table \"(\\w+)\""));
        static const QRegularExpression foreignKey(
            QStringLiteral("insert or update on table \"(\\w+)\" violates foreign key constraint \"([^\"]+)\""));
        auto m = notNull.match(text);
        if (m.hasMatch())
            return QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not "
                                  "allow nulls. INSERT fails.")
                .arg(m.captured(1), m.captured(2));
        m = unique.match(text);
        if (m.hasMatch())
            return QStringLiteral("Cannot insert duplicate key row (%1). %2")
                .arg(m.captured(1), firstLine(m.captured(2)))
                .trimmed();
        m = referenced.match(text);
        if (m.hasMatch())
            return QStringLiteral("DELETE statement conflicted with COLUMN REFERENCE constraint '%1'. The conflict "
                                  "occurred in table '%2'.")
                .arg(m.captured(2), m.captured(3));
        m = foreignKey.match(text);
        if (m.hasMatch())
            return QStringLiteral("INSERT statement conflicted with COLUMN FOREIGN KEY constraint '%1' (table '%2').")
                .arg(m.captured(2), m.captured(1));
        for (const char *lost : {"server closed the connection", "no connection to the server",
                                 "could not connect to server", "connection to server", "terminating connection",
                                 "could not receive data from server", "could not send data to server"})
            if (text.contains(QLatin1String(lost), Qt::CaseInsensitive))
                return QStringLiteral("Possible network error: %1").arg(firstLine(text));
        // A lock another desk holds longer than the lock wait: another user
        // is saving, as the embedded engine's busy wait reports it.
        if (text.contains(QLatin1String("lock timeout")))
            return QStringLiteral("Lock request time out period exceeded. (%1)").arg(firstLine(text));
        if (text.contains(QLatin1String("statement timeout")))
            return QStringLiteral("SQL Server connection timed out (%1)").arg(firstLine(text));
        if (isWorthRetrying(text))
            return QStringLiteral("Transaction was deadlocked on lock resources with another process and has been "
                                  "chosen as the deadlock victim. Rerun the transaction. (%1)")
                .arg(firstLine(text));
        return firstLine(text);
    }
};

} // namespace

QVariant fromServerText(const char *text, int length, unsigned int type)
{
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (qtType(type)) {
    case QMetaType::Bool:
        return text[0] == 't';
    case QMetaType::QByteArray: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray value(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return value;
    }
    case QMetaType::LongLong:
        return bytes.toLongLong();
    case QMetaType::Int:
        return bytes.toInt();
    case QMetaType::Double:
        return bytes.toDouble();
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(bytes), Qt::ISODateWithMs);
    case QMetaType::QDateTime: {
        const QString t = QString::fromLatin1(bytes);
        if (type == TimestampType)
            return readStoredDate(t);
        // With a zone ("+07"): the same moment in the desk's time.
        QString iso = t;
        iso.replace(QLatin1Char(' '), QLatin1Char('T'));
        if (iso.size() >= 3 && (iso[iso.size() - 3] == QLatin1Char('+') || iso[iso.size() - 3] == QLatin1Char('-')))
            iso += QStringLiteral(":00");
        return QDateTime::fromString(iso, Qt::ISODateWithMs).toLocalTime();
    }
    default:
        return QString::fromUtf8(bytes);
    }
}

QVariant nullOfServerType(unsigned int type)
{
    return QVariant(QMetaType(qtType(type)));
}

std::unique_ptr<Dialect> makePostgresDialect()
{
    return std::make_unique<PostgresDialect>();
}

} // namespace data
