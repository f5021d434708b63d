#pragma once

#include "Params.h"
#include "RowCursor.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {

class Connection;
struct ConnectionSettings;

// Everything that differs between database engines. Statement texts stay as
// written wherever the engine accepts them; a dialect supplies only the
// piece that differs.
class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString name() const = 0;

    // Opens the database the connection's settings name, on the Qt
    // connection c.qtConnectionName(); throws DbError naming the place.
    virtual void open(Connection &c) const = 0;
    // Makes the place of a new, empty database of these settings, replacing
    // a database of the same name.
    virtual void createEmpty(const ConnectionSettings &settings) const = 0;
    // One statement of the schema scripts (written for the embedded engine)
    // as this engine reads it: column types, identities.
    virtual QString schemaStatement(const QString &statement) const { return statement; }
    // Runs after the schema scripts of a new database, before any row is added.
    virtual void finishSchema(Connection &) const {}
    // Expression joining two text expressions.
    virtual QString concat(const QStringList &parts) const = 0;
    // A select of the first n rows: wraps "SELECT <rest>" as the engine wants.
    virtual QString selectTop(int n, const QString &selectRest) const = 0;
    // Statement returning the identity value inserted last on the connection,
    // as one column named New_Id.
    virtual QString lastIdentitySql() const = 0;
    // A table of the configuration database seen from the company connection.
    virtual QString configTable(const QString &table) const = 0;

    virtual void beginTransaction(Connection &c) const = 0;
    // Whether a result read in part stays readable while other statements
    // run on the same connection (the PostgreSQL driver fetches row by row
    // and drops the rest when another statement runs).
    virtual bool keepsHalfReadResults() const { return true; }
    // Whether a company database's session reads the configuration
    // database's tables by their plain names too (one schema search of the
    // server), so that the configuration is read without a session of its own.
    virtual bool companySessionReadsConfig() const { return false; }
    // A select the caller reads a few rows at a time (batchRows at once),
    // on connection c. By default a forward-only query the engine steps
    // through as it is read.
    virtual std::unique_ptr<RowCursor> openCursor(Connection &c, const QString &sql, const Params &params,
                                                  int batchRows) const;
    // While on, the connection refuses every statement that would change
    // data (report datasets run so).
    virtual void setReadOnly(Connection &c, bool readOnly) const = 0;

    // Driver options of a new connection; how long a statement waits for a
    // row or file another program holds locked before it fails.
    virtual QString connectOptions(int busyTimeoutMs) const
    {
        Q_UNUSED(busyTimeoutMs);
        return {};
    }
    // Settings run once on a newly opened connection. Every connection is
    // made durable here: a commit that returned survives a power cut.
    virtual void configureConnection(QSqlDatabase &db) const { Q_UNUSED(db); }

    // The row version of a document table (RowVersion.h): the statements
    // that make the engine add one to the column RowVersion at every update
    // of a row, whoever writes it (the program's modify, a trigger keeping
    // a settled amount, another program), in a trigger named
    // "<table>_RowVersion"; and whether a trigger of that name exists.
    virtual QStringList rowVersionTrigger(const QString &table) const = 0;
    virtual bool hasTrigger(Connection &c, const QString &table, const QString &trigger) const = 0;
    // A select that also locks the rows it reads until the transaction
    // ends, so that desks writing the same rows queue in the order of the
    // select; empty when the engine's transactions already exclude each
    // other (nothing to run).
    virtual QString lockingSelect(const QString &select) const
    {
        Q_UNUSED(select);
        return {};
    }
    // Whether a failed statement's text says the engine gave up the
    // transaction to let another one go on (a deadlock victim, a
    // serialisation failure): the same work may succeed when run again.
    virtual bool isWorthRetrying(const QString &engineText) const
    {
        Q_UNUSED(engineText);
        return false;
    }

    // Adds a column to a table unless it is already there.
    virtual void addColumnIfMissing(Connection &c, const QString &table, const QString &column,
                                    const QString &type) const = 0;
    virtual bool hasColumn(Connection &c, const QString &table, const QString &column) const = 0;

    // Contains indexes (see ContainsFilter), named "<table>_<column>_contains":
    // whether table.column has one; making one, kept in step with the table
    // by the database; and the condition that finds through it the rows whose
    // column contains typed (at least 3 characters), where parameter param
    // already holds its LIKE pattern (escape character "\").
    virtual bool hasContainsIndex(Connection &c, const QString &table, const QString &column) const = 0;
    virtual void createContainsIndex(Connection &c, const QString &table, const QString &column) const = 0;
    virtual QString indexedContains(Connection &c, const QString &table, const QString &column, const QString &typed,
                                    const QString &param, Params &params) const = 0;

    // Runs a database procedure; output parameters are written back into params.
    virtual void callProcedure(Connection &c, const QString &procedure, Params &params) const = 0;

    // Values going to and coming from the engine.
    virtual QVariant toEngine(const QVariant &v) const { return v; }
    // After a select ran: which of its columns hold dates the engine keeps as text.
    virtual QList<bool> dateColumns(const QSqlQuery &) const { return {}; }
    virtual QVariant fromEngine(const QVariant &v, bool dateColumn) const
    {
        Q_UNUSED(dateColumn);
        return v;
    }

    // Turns an engine error text into the wording of the suite's server, so
    // that the error handler's translation table matches on every engine.
    virtual QString serverWording(const QString &engineText) const { return engineText; }
};

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makePostgresDialect();
// Installs the server functions the statements use (LEN, LEFT, YEAR ...).
void registerSqliteFunctions(QSqlDatabase &db);

} // namespace data
