#pragma once

#include "Dialect.h"
#include "OneExchangeReads.h"
#include "Params.h"
#include "RowCursor.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace data {

class OneExchangeReads;

// Where a database lives. The embedded engine keeps one SQLite file per
// database; a server engine names host, database and login.
struct ConnectionSettings {
    // SqlServer names the suite's Microsoft SQL Server, which this build has
    // no dialect for: makeDialect refuses it with a Thai message.
    enum Engine { Sqlite, Postgres, SqlServer };
    Engine engine = Sqlite;
    QString databaseName; // logical name, e.g. "QLM_CONFIG" or the company database
    QString filePath;     // embedded: the database file
    QString host;         // server engines
    int port = 0;
    QString user;
    QString password; // empty: the engine's own password file, never one built in
    // PostgreSQL: the server database that holds the configuration database
    // and the company databases, each as a schema named after it.
    QString serverDatabase;
    QString passFile;       // PostgreSQL: password file, instead of PGPASSFILE or ~/.pgpass
    int connectTimeout = 5; // server engines: seconds before an unreachable server is reported
    // Embedded company connection: configuration file attached as "QLM_CONFIG".
    QString attachConfigFile;
    // Embedded: the file must already be a database; a file of 0 bytes is
    // refused instead of being opened as a new, empty database.
    bool existingDatabase = false;
};

// One open database, reached by its alias ("DmCfg", "DMDATA"). Owns its
// dialect and the explicit transaction state.
class Connection {
public:
    // How long a statement waits for a lock another program holds.
    static constexpr int BusyTimeoutMs = 5000;

    Connection(const QString &alias, const ConnectionSettings &settings);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (or returns the already open) connection of that alias. An open
    // connection to the same database through the same login serves the new
    // alias too (one session, one sign-in); it closes with its last alias.
    static Connection &open(const QString &alias, const ConnectionSettings &settings);
    // The open connection of that alias; throws DbError when there is none.
    static Connection &byAlias(const QString &alias);
    static bool isOpen(const QString &alias);
    static void close(const QString &alias);
    static void closeAll();
    // Every open connection whose database no longer answers (a server that
    // restarted, a network that broke) is opened again in place, so that
    // the data sets and windows holding it go on with it. Returns whether
    // one was lost; throws DbError when one cannot be opened again yet.
    static bool reopenLost();

    // Whether the database still answers a statement.
    bool answers();
    // Opens the database again with the same settings: statements prepared,
    // the transaction and the cursor connection of the lost session are
    // dropped (the engine rolled that transaction back).
    void reopen();

    QString alias() const { return m_alias; }
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase database() const;
    const Dialect &dialect() const { return *m_dialect; }
    // The name of the Qt connection behind it (for the dialect that opens it).
    QString qtConnectionName() const { return m_qtName; }

    // Benchmarks: sees every statement just before it runs, with "?" markers
    // and the values as they go to the engine. None by default.
    using StatementObserver = std::function<void(const QString &positional, const QVariantList &values)>;
    static void setStatementObserver(StatementObserver observer);

    // Runs one statement with named parameters; returns the rows affected.
    // execute(), scalar() and readRow() prepare each statement text once per
    // connection and reuse it: a save runs the same few statements again
    // and again.
    int execute(const QString &sql, const Params &params = {});
    // First column of the first row, or an invalid variant.
    QVariant scalar(const QString &sql, const Params &params = {});
    // The first row of a select as names and values (dates as dates);
    // false when there is none.
    bool readRow(const QString &sql, const Params &params, QStringList *names, QVector<QVariant> *values);
    // The ":Name" parameters of a statement in the order of their places (a
    // name used twice is listed twice).
    const QStringList &parameterNames(const QString &sql);
    // execute() with the values given in the order of parameterNames(sql):
    // a data set writing many rows resolves the names once, not per row.
    int executeValues(const QString &sql, const QVector<QVariant> &values);
    // A statement that returns rows (a select, or a write with RETURNING),
    // values as for executeValues(): reads every row it returns, gives the
    // first as names and values (dates as dates) and returns the count.
    int readRows(const QString &sql, const QVector<QVariant> &values, QStringList *names, QVector<QVariant> *first);
    // Every row of a select (dates as dates), with its column names; reads
    // the whole result at once.
    void readAll(const QString &sql, const Params &params, QStringList *names, QVector<QVector<QVariant>> *rows);

    // ---- statements sent together ------------------------------------------
    // A statement whose answer its caller does not need at once (a write
    // checked only for the rows it touched, a log line, the read-back of a
    // written row). On an engine far from the desk (sendsTogether()) and
    // while a transaction is open, it waits and goes to the engine with the
    // next statement whose answer is needed, or with the commit, all in one
    // exchange; elsewhere it runs at once. Either way its check runs, and
    // its answer is given, in the order of the statements: a deferred
    // statement that fails, or is refused by its check, fails the statement
    // that sent it along (the next read, or the commit) with its own error,
    // and nothing after it in the exchange takes effect.
    using Answer = std::function<void(const QStringList &names, const QVector<QVector<QVariant>> &rows)>;
    struct Deferred {
        // The statement must touch (a write) or return (with an answer:
        // a select, a write with RETURNING) exactly one row; the engine
        // itself checks it, so a refused one ends the transaction's work.
        // refusal then throws the caller's error.
        bool exactlyOne = false;
        std::function<void()> refusal;
        // Gets the rows the statement returned once it ran.
        Answer answer;
    };
    // Values in the order of parameterNames(sql).
    void defer(const QString &sql, const QVector<QVariant> &values, const Deferred &what);
    void defer(const QString &sql, const Params &params, const Deferred &what);
    // A write without check or answer.
    void defer(const QString &sql, const Params &params);
    // Whether deferred statements wait for the next exchange here (an
    // engine reached over the network, inside a transaction).
    bool sendsTogether() const;
    // Sends whatever deferred statements wait, and checks them.
    void sendDeferred();
    // Deferred statements waiting to be sent.
    int deferredCount() const;

    // Prepares and executes a statement with ":Name" parameters bound from params;
    // a statement without parameters (transaction control, schema changes)
    // is executed as it stands. Throws DbError with the engine's text on failure.
    QSqlQuery run(const QString &sql, const Params &params = {});

    // Runs a database procedure: a server procedure, or on the embedded
    // engine its C++ counterpart. Output parameters are written into params.
    void callProcedure(const QString &procedure, Params &params);
    // Runs a script of statements separated by lines holding only "/", one
    // by one and without a transaction of its own. Each statement takes the
    // parameters it names.
    void runScript(const QString &script, const Params &params = {});

    // The connection a long read runs on (a search grid fetching its rows as
    // it scrolls): this one, or, for an engine that drops the rest of a
    // half-read result when another statement runs, a second connection to
    // the same database (it sees committed rows only).
    Connection &cursorConnection();
    // Opens a select on cursorConnection() that the caller reads a few rows
    // at a time (batchRows: how many it reads at once), never the whole
    // result at once.
    std::unique_ptr<RowCursor> openCursor(const QString &sql, const Params &params, int batchRows);

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Tests only: a failure made on purpose, to prove that a save or cancel
    // failing at any point leaves nothing behind. Every statement of this
    // connection counts (BEGIN and COMMIT too, rollbacks never); the
    // statement numbered failStatement (1-based, counted from
    // injectFault()) throws DbError(text) instead of reaching the engine,
    // and with failCommit the next commit() throws instead of committing.
    // A fault fires once and then is gone. No switch, argument or variable
    // of the program reaches it.
    struct Fault {
        int failStatement = 0; // 0: no statement fails
        bool failCommit = false;
        QString text; // the engine's text of the failure
    };
    void injectFault(const Fault &fault);
    // Statements run since the last injectFault().
    int statementsRun() const { return m_statementsRun; }

private:
    // Counts the statement and throws the injected fault when it is its turn.
    void countStatement(const QString &sql)
    {
        if (++m_statementsRun == m_fault.failStatement)
            throwFault(sql);
    }
    // Counts a statement that goes to the engine later: true when the
    // injected fault is its turn (the fault is then used up; the statement
    // fails where the engine would have answered it).
    bool countDeferred()
    {
        if (++m_statementsRun != m_fault.failStatement)
            return false;
        m_fault.failStatement = 0;
        return true;
    }
    // A statement waiting for the next exchange. Complete here: the vector
    // below holds it by value, and a vector of an incomplete type is not
    // accepted by every compiler.
    struct Queued {
        OneExchangeReads::Sent sent;
        Deferred what;
        QString faultText; // the injected fault, when sent.fail
    };
    // Runs a statement at once with the checks and answer of a deferred one.
    void runDeferredNow(const QString &sql, const QVector<QVariant> &values, const Deferred &what);
    // Queues a statement for the next exchange (values as bound).
    void enqueue(const QString &sql, const QVector<QVariant> &values, const Deferred &what);
    // Sends the waiting statements and then `last` (whose answer the caller
    // needs) in one exchange; fills names, rows and the rows affected of last.
    void exchange(const QString &sql, const QVector<QVariant> &values, QStringList *names,
                  QVector<QVector<QVariant>> *rows, int *affected);
    // A select read whole through the dialect, with what waits to be sent.
    void readWhole(const OneExchangeReads &whole, const QString &sql, const Params &params, QStringList *names,
                   QVector<QVector<QVariant>> *rows);
    // The values of a statement's ":Name" parameters in the order of their places.
    QVector<QVariant> valuesOf(const QString &sql, const Params &params);
    [[noreturn]] void throwFault(const QString &sql);
    // Every open connection once, whatever number of aliases reach it.
    static QList<Connection *> uniqueConnections();
    // run() of a select read whole in one exchange.
    QSqlQuery runWhole(const OneExchangeReads &whole, const QString &sql, const Params &params);
    struct Prepared;
    // The prepared statement of that text, prepared on first use.
    Prepared &prepared(const QString &sql);
    // The prepared statement of that text, bound and executed; the caller
    // reads its query at once and finish()es it.
    Prepared &runPrepared(const QString &sql, const Params &params);
    Prepared &runPrepared(const QString &sql, const QVector<QVariant> &values);
    Prepared &execPrepared(Prepared &entry, const QString &sql);
    // Which of the columns of an executed prepared statement hold dates.
    const QList<bool> &dateColumns(Prepared &entry, int columns);
    // The first row of an executed prepared statement, dates as dates.
    void readFirst(Prepared &entry, QStringList *names, QVector<QVariant> *values);
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
    QHash<QString, QStringList> m_parameterNames;
    std::vector<Queued> m_deferred;
    QString m_alias;
    ConnectionSettings m_settings;
    QString m_qtName;
    std::unique_ptr<Dialect> m_dialect;
    bool m_inTransaction = false;
    std::unique_ptr<Connection> m_cursorConnection;
    Fault m_fault;
    int m_statementsRun = 0;
};

// The dialect of an engine; the one place that chooses by engine.
std::unique_ptr<Dialect> makeDialect(ConnectionSettings::Engine engine);

// A value as it is bound for the engine: a text without its NUL characters,
// which no engine keeps in text (one refuses the statement, another cuts
// the text at the first when it is sent or read back); anything else as it
// is. Every statement and cursor binds through it.
QVariant withoutNul(const QVariant &v);

// The engine's own text of a failed statement or connection.
QString engineErrorText(const QSqlError &error);

// Rewrites ":Name" placeholders to positional '?' markers, outside quoted
// text, and returns the names in order of appearance. "::" is left alone.
QStringList splitScript(const QString &script);

QString toPositional(const QString &sql, QStringList *names);
// The same with numbered markers "$1", "$2" ... (one per place, in order).
QString toNumbered(const QString &sql, QStringList *names);

} // namespace data
