#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "DialectSupport.h"
#include "EmbeddedProcedures.h"
#include "MissingDatabase.h"
#include "StoredDate.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <mutex>
#include <sqlite3.h>

namespace data {

namespace {

QHash<QString, EmbeddedProcedure> &procedures()
{
    // Keys are upper-cased names; registration and lookup both upper-case, and lookup also trims.
    static QHash<QString, EmbeddedProcedure> map;
    return map;
}

// The dates of the embedded engine are text "yyyy-MM-dd HH:mm:ss".
QVariant parseDate(const QVariant &v)
{
    // Values that are not text, such as numbers or values already converted, pass through
    // unchanged.
    if (v.isNull() || v.typeId() != QMetaType::QString)
        return v;
    QString s = v.toString().trimmed();
    // Blank text becomes a null QDateTime, so the column still reads as a date type.
    if (s.isEmpty())
        return QVariant(QMetaType(QMetaType::QDateTime));
    // readStoredDate is tried first; the fixed formats below get a turn only when it gives no
    // valid date.
    const QDateTime fixed = readStoredDate(s);
    if (fixed.isValid())
        return fixed;
    // A T between date and time becomes a space, so the same formats read both spellings.
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    // The formats run from the most detailed to the least; the first that parses wins, and text
    // that none of them reads is returned as it came.
    for (const char *fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (dt.isValid())
            return dt;
    }
    return v;
}

// A missing file, in words that say what to do about it.
const char *const FileNotFound =
    "ไม่พบแฟ้มฐานข้อมูล %1 กรุณาเริ่มโปรแกรมจากเมนู frtrade-menu ซึ่งสร้างฐานข้อมูลตัวอย่างหรือบริษัทใหม่ให้ได้ "
    "หรือแก้บรรทัดแรกของแฟ้ม Server.Dat ให้ชี้ไปยังโฟลเดอร์ของฐานข้อมูล";

QString containsIndexName(const QString &table, const QString &column)
{
    // Names the FTS table and, through it, its triggers: table Items with column Name gives
    // Items_Name_contains.
    return QStringLiteral("%1_%2_contains").arg(table.trimmed(), column.trimmed());
}

// Every Dialect call for the embedded engine; instances are made only through makeSqliteDialect.
class SqliteDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("sqlite"); }

    void open(Connection &c) const override
    {
        const ConnectionSettings &s = c.settings();
        const QString path = s.filePath;
        const QFileInfo info(path);
        // A missing file throws MissingDatabase rather than DbError, so callers can tell it apart
        // from the other failures below.
        if (!info.exists())
            throw MissingDatabase(QString::fromUtf8(FileNotFound).arg(path));
        if (!info.isReadable())
            throw DbError(QStringLiteral("อ่านแฟ้มฐานข้อมูล %1 ไม่ได้ กรุณาให้ผู้ดูแลระบบให้สิทธิ์อ่านแฟ้มนี้แก่ผู้ใช้").arg(path));
        // An empty file would silently become an empty database.
        if (s.existingDatabase && info.size() == 0)
            throw DbError(
                QStringLiteral("แฟ้มฐานข้อมูล %1 ว่างเปล่า ไม่มีข้อมูล กรุณานำแฟ้มสำรองกลับมาใช้ หรือให้ผู้ดูแลระบบตรวจสอบ").arg(path));
        // Opened read-only, the database would fail only at the first save, and
        // keep failing after the permission is mended; the folder must take the
        // engine's log files as well.
        if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
            throw DbError(QStringLiteral("แฟ้มฐานข้อมูล %1 เป็นแบบอ่านอย่างเดียว บันทึกข้อมูลไม่ได้ กรุณาตรวจสอบสิทธิ์ของแฟ้มและโฟลเดอร์")
                              .arg(path));

        // The Qt connection is registered under the connection's own name, the same name
        // SchemaUpgrades keys its per-connection record by.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.qtConnectionName());
        db.setDatabaseName(path);
        // Several copies of the program write the same files: wait a few
        // seconds for a lock another desk holds, then say so.
        db.setConnectOptions(connectOptions(Connection::BusyTimeoutMs));
        if (!db.open())
            throw DbError(QStringLiteral("เปิดฐานข้อมูล %1 ไม่ได้: %2").arg(path, engineErrorText(db.lastError())));

        // A file that is not a database only fails on its first read.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QString why = engineErrorText(probe.lastError());
            // The query is finished and the database closed before the throw.
            probe.finish();
            db.close();
            throw DbError(QStringLiteral("เปิดฐานข้อมูล %1 ไม่ได้: %2").arg(path, why));
        }
        probe.finish();
        configureConnection(db);

        // A settings file, when one is named, is attached as the schema QLM_CONFIG, which
        // configTable puts before table names.
        if (!s.attachConfigFile.isEmpty()) {
            const QFileInfo cfg(s.attachConfigFile);
            if (!cfg.exists())
                throw MissingDatabase(QString::fromUtf8(FileNotFound).arg(s.attachConfigFile));
            Params p;
            p.set(QStringLiteral("File"), cfg.absoluteFilePath());
            // The path goes in as a bound parameter, so quotes in it need no escaping.
            c.run(QStringLiteral("ATTACH DATABASE :File AS QLM_CONFIG"), p);
        }
    }

    // A new database is a new, empty file (with no journal files left of an
    // earlier one).
    void createEmpty(const ConnectionSettings &s) const override
    {
        // The main file and each journal file are removed; a file that exists but cannot be
        // removed stops creation before the folder or the new file is touched.
        for (const QString &suffix :
             {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            const QString file = s.filePath + suffix;
            if (QFileInfo::exists(file) && !QFile::remove(file))
                throw DbError(QStringLiteral("ลบแฟ้มฐานข้อมูลเดิม %1 ไม่ได้ กรุณาปิดโปรแกรมที่ใช้แฟ้มนี้อยู่ แล้วลองใหม่").arg(file));
        }
        if (!makePrivateFolder(QFileInfo(s.filePath).absolutePath()))
            throw DbError(QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(QFileInfo(s.filePath).absolutePath()));
        QFile f(s.filePath);
        // The file is created with owner read and write permission only and left empty; SQLite
        // treats an empty file as a new database.
        if (!f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DbError(QStringLiteral("สร้างแฟ้มฐานข้อมูล %1 ไม่ได้: %2").arg(s.filePath, f.errorString()));
    }

    // For example, parts a and b give a || b, SQLite's text join.
    QString concat(const QStringList &parts) const override { return parts.join(QStringLiteral(" || ")); }

    QString selectTop(int n, const QString &selectRest) const override
    {
        // For example, selectTop(10, "* FROM T") gives SELECT * FROM T LIMIT 10.
        return QStringLiteral("SELECT %1 LIMIT %2").arg(selectRest).arg(n);
    }

    // Gives the rowid of the last insert on this connection, under the column name New_Id.
    QString lastIdentitySql() const override { return QStringLiteral("SELECT last_insert_rowid() AS New_Id"); }

    // Tables of the attached settings file are reached through the QLM_CONFIG schema named at
    // open.
    QString configTable(const QString &table) const override { return QStringLiteral("QLM_CONFIG.") + table; }

    void beginTransaction(Connection &c) const override
    {
        // Take the write lock at once, so two writers queue instead of
        // failing on a lock upgrade half way through a save.
        c.execute(QStringLiteral("BEGIN IMMEDIATE"));
    }

    QString connectOptions(int busyTimeoutMs) const override
    {
        // In milliseconds; the Qt SQLite driver waits this long on a lock held elsewhere before
        // reporting the database busy.
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    }

    void configureConnection(QSqlDatabase &db) const override
    {
        // WAL lets readers go on while one program writes; synchronous=FULL
        // syncs the log at every commit, so a committed document (and the
        // number it drew) is still there after a power cut.
        for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=FULL"}) {
            QSqlQuery q(db);
            q.exec(QString::fromLatin1(pragma));
        }
        registerSqliteFunctions(db);
        // A damaged file is refused when it is opened, not half way through
        // a save; quick_check reads every page once.
        QSqlQuery check(db);
        // The check passes only when the first row reads exactly ok; a failed statement, no row,
        // or any other text refuses the file.
        if (!check.exec(QStringLiteral("PRAGMA quick_check(1)")) || !check.next() ||
            check.value(0).toString() != QLatin1String("ok")) {
            // Uses the engine's error text when the statement failed, and otherwise the first
            // problem quick_check reported.
            const QString why = check.lastError().isValid() ? check.lastError().text() : check.value(0).toString();
            check.finish();
            throw DbError(
                QStringLiteral("แฟ้มฐานข้อมูล %1 เสียหาย ใช้งานไม่ได้ กรุณาติดต่อผู้ดูแลระบบ (%2)").arg(db.databaseName(), why));
        }
    }

    void setReadOnly(Connection &c, bool readOnly) const override
    {
        // With query_only on, reads still work and the engine refuses writes on this connection.
        c.run(readOnly ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
    }

    bool hasColumn(Connection &c, const QString &table, const QString &column) const override
    {
        Params p;
        p.set(QStringLiteral("T"), table);
        p.set(QStringLiteral("C"), column);
        // The name test ignores case, as SQLite identifiers do; table and column go in as
        // parameters, so they need no quoting.
        return catalogHas(
            c, QStringLiteral("SELECT count(*) FROM pragma_table_info(:T) WHERE name = :C COLLATE NOCASE"), p);
    }

    void addColumnIfMissing(Connection &c, const QString &table, const QString &column,
                            const QString &type) const override
    {
        // table, column and type go into the statement text as given; a default in type, such as
        // INTEGER NOT NULL DEFAULT 0, fills the rows already there.
        if (!hasColumn(c, table, column))
            c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type));
    }

    // A trigger cannot change the row it fires on before it is written:
    // after an update that left the version as it was (a trigger's write,
    // another program's statement), a second update adds one. The modify of
    // a data set counts the version itself, so it runs no second update.
    QStringList rowVersionTrigger(const QString &table) const override
    {
        // IS rather than = lets two NULL versions count as equal and still trigger the increment;
        // the trigger's own update changes the version, so its WHEN no longer holds for that
        // write.
        return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_RowVersion AFTER UPDATE ON %1 FOR EACH ROW "
                               "WHEN NEW.RowVersion IS OLD.RowVersion BEGIN "
                               "UPDATE %1 SET RowVersion = OLD.RowVersion + 1 WHERE Id = NEW.Id; END")
                    .arg(table)};
    }

    bool hasTrigger(Connection &c, const QString &table, const QString &trigger) const override
    {
        Params p;
        p.set(QStringLiteral("T"), table);
        p.set(QStringLiteral("N"), trigger);
        // Both the table name and the trigger name match without regard to case.
        return catalogHas(c,
                          QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                         "tbl_name = :T COLLATE NOCASE AND name = :N COLLATE NOCASE"),
                          p);
    }

    // A contains index is an FTS5 table of trigrams over the column, reading
    // its text from the table itself (external content), kept in step by
    // triggers.
    bool hasContainsIndex(Connection &c, const QString &table, const QString &column) const override
    {
        Params p;
        p.set(QStringLiteral("N"), containsIndexName(table, column));
        return catalogHas(
            c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :N COLLATE NOCASE"),
            p);
    }

    void createContainsIndex(Connection &c, const QString &table, const QString &column) const override
    {
        const QString index = containsIndexName(table, column);
        // Joins an open transaction; otherwise the table, its three triggers and the first fill
        // commit or roll back together.
        const bool own = !c.inTransaction();
        if (own)
            c.startTransaction();
        try {
            // The virtual table reads its text from table by Id. The insert, delete and update
            // triggers keep it in step, the delete form passing FTS5's 'delete' command with the
            // old text. rebuild then indexes the rows already there.
            for (const QString &statement : {
                     QStringLiteral(
                         "CREATE VIRTUAL TABLE {index} USING fts5({column}, content='{table}', content_rowid='Id', "
                         "tokenize='trigram')"),
                     QStringLiteral("CREATE TRIGGER {index}_insert AFTER INSERT ON {table} BEGIN "
                                    "INSERT INTO {index} (rowid, {column}) VALUES (NEW.Id, NEW.{column}); END"),
                     QStringLiteral(
                         "CREATE TRIGGER {index}_delete AFTER DELETE ON {table} BEGIN "
                         "INSERT INTO {index} ({index}, rowid, {column}) VALUES ('delete', OLD.Id, OLD.{column}); END"),
                     QStringLiteral(
                         "CREATE TRIGGER {index}_update AFTER UPDATE OF Id, {column} ON {table} BEGIN "
                         "INSERT INTO {index} ({index}, rowid, {column}) VALUES ('delete', OLD.Id, OLD.{column}); "
                         "INSERT INTO {index} (rowid, {column}) VALUES (NEW.Id, NEW.{column}); END"),
                     QStringLiteral("INSERT INTO {index} ({index}) VALUES ('rebuild')"),
                 })
                c.run(QString(statement)
                          .replace(QLatin1String("{index}"), index)
                          .replace(QLatin1String("{table}"), table)
                          .replace(QLatin1String("{column}"), column));
            if (own)
                c.commit();
        } catch (...) {
            if (own)
                c.rollback();
            throw;
        }
    }

    // The trigrams find the candidate rows fast when they are few; when
    // the text is common (ContainsProbeRows matches or more), reading the
    // table in the order asked for finds a page of them sooner than
    // sorting every match. The LIKE condition decides in both cases.
    QString indexedContains(Connection &c, const QString &table, const QString &column, const QString &typed,
                            const QString &param, Params &params) const override
    {
        // This LIKE, on the caller's parameter, stays in the returned condition in both cases, so
        // it alone decides which rows match.
        const QString plain = QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(column, param);
        const QString index = containsIndexName(table, column);
        QString phrase = typed;
        // typed becomes one FTS5 phrase: inner double quotes are doubled and the whole is quoted,
        // so ab"c becomes "ab""c".
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        phrase = QLatin1Char('"') + phrase + QLatin1Char('"');
        Params probe;
        probe.set(QStringLiteral("Phrase"), phrase);
        // The inner LIMIT stops the count at ContainsProbeRows, so common text costs at most 5000
        // index hits to probe.
        const int matches = c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH :Phrase "
                                                    "LIMIT %2)")
                                         .arg(index)
                                         .arg(ContainsProbeRows),
                                     probe)
                                .toInt();
        // At 5000 matches or more, the index is left out and the plain LIKE is returned alone.
        if (matches >= ContainsProbeRows)
            return plain;
        // The phrase is added to params under param plus Match, the name the returned condition
        // binds.
        params.set(param + QStringLiteral("Match"), phrase);
        return QStringLiteral("(%1 AND %2.Id IN (SELECT rowid FROM %3 WHERE %3 MATCH :%4Match))")
            .arg(plain, table, index, param);
    }
    static constexpr int ContainsProbeRows = 5000;

    void callProcedure(Connection &c, const QString &procedure, Params &params) const override
    {
        runEmbeddedProcedure(c, procedure, params);
    }

    QVariant toEngine(const QVariant &v) const override { return dateAsEngineText(v); }

    QList<bool> dateColumns(const QSqlQuery &q) const override
    {
        QList<bool> flags;
        // The statement handle gives the raw sqlite3_stmt; without it no flags are returned, and
        // no column counts as a date.
        const QVariant h = q.result() ? q.result()->handle() : QVariant();
        auto *stmt = h.isValid() ? *static_cast<sqlite3_stmt *const *>(h.data()) : nullptr;
        if (!stmt)
            return flags;
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            const char *decl = sqlite3_column_decltype(stmt, i);
            // A column with no declared type, such as an expression, reads as not a date.
            const QByteArray t = QByteArray(decl ? decl : "").toUpper();
            // Any declared type containing DATE or TIME marks a date column, so DATE, DATETIME and
            // TIMESTAMP all count.
            flags.append(t.contains("DATE") || t.contains("TIME"));
        }
        return flags;
    }

    // Only columns that dateColumns flagged have their text parsed; other values pass as the
    // engine gave them.
    QVariant fromEngine(const QVariant &v, bool dateColumn) const override { return dateColumn ? parseDate(v) : v; }

    QString serverWording(const QString &text) const override
    {
        // Each rewrite keeps the engine's text or the names it captured: NOT NULL constraint
        // failed: Items.Code gives column 'Code', table 'Items'.
        static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: (\\w+)\\.(\\w+)"));
        static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: ([\\w., ]+)"));
        auto m = notNull.match(text);
        if (m.hasMatch())
            return QStringLiteral("Cannot insert the value NULL into column '%2', table '%1'; column does not "
                                  "allow nulls. INSERT fails.")
                .arg(m.captured(1), m.captured(2));
        m = unique.match(text);
        if (m.hasMatch())
            return QStringLiteral("Cannot insert duplicate key row (%1).").arg(m.captured(1).trimmed());
        if (text.contains(QLatin1String("FOREIGN KEY constraint failed")))
            return QStringLiteral("DELETE statement conflicted with COLUMN REFERENCE constraint. %1").arg(text);
        // Another program holds the write lock longer than the busy wait.
        if (text.contains(QLatin1String("database is locked")) ||
            text.contains(QLatin1String("database table is locked")))
            return QStringLiteral("Lock request time out period exceeded. (%1)").arg(text);
        if (text.contains(QLatin1String("database or disk is full")))
            return QStringLiteral("Could not allocate space for object in database because the filegroup is full. "
                                  "(%1)")
                .arg(text);
        if (text.contains(QLatin1String("readonly database")))
            return QStringLiteral("Failed to update database because the database is read-only. (%1)").arg(text);
        if (text.contains(QLatin1String("database disk image is malformed")) ||
            text.contains(QLatin1String("file is not a database")))
            return QStringLiteral("SQL Server detected a logical consistency-based I/O error. (%1)").arg(text);
        // Text that matches none of the patterns is returned unchanged.
        return text;
    }
};

// ---- server functions the statements use --------------------------------

QString argText(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    // A NULL argument reads as a null QString; text is taken as UTF-8.
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, since b is freed when this function
    // returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QDateTime argDate(sqlite3_value *v)
{
    return parseDate(argText(v)).toDateTime();
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // A NULL argument gives NULL.
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QString s = argText(a[0]);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1); // the server's LEN ignores trailing blanks
    // For example, 'ab  ' gives 2; leading blanks still count.
    sqlite3_result_int(ctx, int(s.size()));
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // A negative count is taken as 0, which gives empty text; a count past the end gives the whole
    // text.
    resultText(ctx, argText(a[0]).left(qMax(0, sqlite3_value_int(a[1]))));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).right(qMax(0, sqlite3_value_int(a[1]))));
}

template <int Part> void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // The argument is read as text through parseDate, so a value that is not a date gives NULL.
    const QDateTime d = argDate(a[0]);
    if (!d.isValid())
        return sqlite3_result_null(ctx);
    // Part picks the field at compile time: 0 is the year, 1 the month and 2 the day, matching the
    // YEAR, MONTH and DAY registrations below.
    sqlite3_result_int(ctx, Part == 0 ? d.date().year() : Part == 1 ? d.date().month() : d.date().day());
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Local time, as text in a format parseDate reads back.
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// DATEFROMPARTS(year, month, day): midnight of that day.
void fnDateFromParts(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // Any NULL part, or parts that make no real day (month 13, day 31 of a 30-day month), gives
    // NULL.
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const QDate d(sqlite3_value_int(a[0]), sqlite3_value_int(a[1]), sqlite3_value_int(a[2]));
    if (!d.isValid())
        return sqlite3_result_null(ctx);
    resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
}

// EOMONTH(date): midnight of the last day of that date's month.
void fnEndOfMonth(sqlite3_context *ctx, int, sqlite3_value **a)
{
    const QDateTime d = argDate(a[0]);
    if (!d.isValid())
        return sqlite3_result_null(ctx);
    // daysInMonth keeps leap years right: February of a leap year ends on the 29th.
    const QDate day(d.date().year(), d.date().month(), d.date().daysInMonth());
    resultText(ctx, day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
}

void fnIsNull(sqlite3_context *ctx, int, sqlite3_value **a)
{
    // One argument is handed back unchanged, keeping its type: the second only when the first is
    // NULL.
    sqlite3_result_value(ctx, sqlite3_value_type(a[0]) == SQLITE_NULL ? a[1] : a[0]);
}

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

void registerSqliteFunctions(QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    // Without a driver handle there is no engine connection to register on, and nothing is done.
    auto *handle = h.isValid() ? *static_cast<sqlite3 *const *>(h.data()) : nullptr;
    if (!handle)
        return;
    struct Fn {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // Deterministic functions may be used by the engine in index expressions and reused within a
    // statement; GETDATE is not marked, as its value changes.
    static const Fn fns[] = {
        {"LEN", 1, fnLen, true},
        {"LEFT", 2, fnLeft, true},
        {"RIGHT", 2, fnRight, true},
        {"YEAR", 1, fnDatePart<0>, true},
        {"MONTH", 1, fnDatePart<1>, true},
        {"DAY", 1, fnDatePart<2>, true},
        {"GETDATE", 0, fnGetDate, false},
        {"ISNULL", 2, fnIsNull, true},
        {"DATEFROMPARTS", 3, fnDateFromParts, true},
        {"EOMONTH", 1, fnEndOfMonth, true},
    };
    for (const Fn &f : fns)
        sqlite3_create_function_v2(handle, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
}

void registerEmbeddedProcedure(const QString &name, EmbeddedProcedure procedure)
{
    // A second registration under the same name, in any case, replaces the first.
    procedures().insert(name.toUpper(), std::move(procedure));
}

const EmbeddedProcedure *findEmbeddedProcedure(const QString &name)
{
    static std::once_flag once;
    // The standard procedures are registered once, on the first lookup from any thread, before the
    // map is read.
    std::call_once(once, [] { registerStandardProcedures(); });
    auto &map = procedures();
    auto it = map.constFind(name.trimmed().toUpper());
    // The pointer refers into the map, so it stays meaningful only until the map is changed.
    return it == map.constEnd() ? nullptr : &it.value();
}

} // namespace data
