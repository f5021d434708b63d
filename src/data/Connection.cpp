/*
 * Keeps the open database sessions in a process-wide table keyed by alias and runs the program's
 * statements through them. Each Connection owns one Qt database under a unique name and a Dialect
 * chosen by engine; ":Name" placeholders are rewritten to positional markers, prepared once per
 * SQL text and cached, and values pass through the dialect's toEngine and fromEngine. Where the
 * dialect implements OneExchangeReads, selects are read whole in one exchange and, inside a
 * transaction, deferred statements queue until the next statement that needs an answer, or the
 * COMMIT, carries them to the engine. A global observer sees each statement with its values, and
 * an injected Fault makes a later statement throw its text.
 */
#include "Connection.h"

#include "DbError.h"
#include "OneExchangeReads.h"
#include "WholeResult.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace data {

namespace {
// Aliases map to raw pointers the table owns; several aliases may share one Connection, so
// deletion goes through close and closeAll.
QHash<QString, Connection *> &registry()
{
    static QHash<QString, Connection *> connections;
    return connections;
}

// Empty unless set; every path tests it before building the values it shows, so an unobserved
// statement pays nothing.
Connection::StatementObserver &statementObserver()
{
    static Connection::StatementObserver observer;
    return observer;
}

QString key(const QString &alias)
{
    // " qlm_config " and "QLM_CONFIG" name the same entry.
    return alias.trimmed().toUpper();
}

} // namespace

QVariant withoutNul(const QVariant &v)
{
    // Only string values are scanned; "A\0B" goes to the engine as "AB", and a string without NUL
    // is returned unchanged.
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString text = v.toString();
    if (!text.contains(QChar(0)))
        return v;
    return QString(text).remove(QChar(0));
}

namespace {

// Shows a statement read whole through the dialect to the statement
// observer, with "?" markers and the values as they go to the engine.
void observeWhole(const QString &sql, const Params &params, const Dialect &dialect)
{
    if (!statementObserver())
        return;
    QStringList names;
    const QString positional = toPositional(sql, &names);
    QVariantList values;
    for (const QString &name : names)
        values.append(dialect.toEngine(withoutNul(params.value(name))));
    statementObserver()(positional, values);
}

} // namespace

QString engineErrorText(const QSqlError &e)
{
    // Prefers the engine's own text, then the combined text, then the driver's.
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    if (t.isEmpty())
        t = e.driverText();
    return t;
}

std::unique_ptr<Dialect> makeDialect(ConnectionSettings::Engine engine)
{
    switch (engine) {
    case ConnectionSettings::Sqlite:
        return makeSqliteDialect();
    case ConnectionSettings::Postgres:
        return makePostgresDialect();
    default:
        // Any engine other than SQLite and PostgreSQL throws this Thai message in the constructor,
        // before any Qt database is added.
        throw DbError(QStringLiteral("โปรแกรมนี้ไม่มีส่วนเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลชนิดนี้ กรุณาแก้บรรทัดแรกของแฟ้ม Server.Dat "
                                     "เป็น sqlite:<โฟลเดอร์ข้อมูล> หรือ postgres://<ผู้ใช้>@<เครื่องแม่ข่าย>/<ฐานข้อมูล>"));
    }
}

namespace {

// Rewrites ":Name" placeholders outside quoted text and comments with the
// marker of their place (counted from 1).
template <typename Marker> QString replaceNames(const QString &sql, QStringList *names, Marker marker)
{
    QString out;
    int count = 0;
    out.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quotes every character is copied; a doubled quote such as 'it''s' closes and
        // reopens the quote, so the text stays whole.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // Comments pass through untouched: a quote or colon in them is prose.
        if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unterminated block comment runs to the end of the text.
            const int stop = end < 0 ? int(sql.size()) : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            // The line comment stops before the newline, which the next pass copies.
            const int stop = end < 0 ? int(sql.size()) : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char(':')) {
            // "::" is copied as it stands, so a PostgreSQL cast such as x::int is not read as a
            // placeholder.
            if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
                out += QStringLiteral("::");
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // At least one name character must follow, and a colon right after a letter or digit,
            // as in a time 12:30, stays text. A repeated name is listed at each place: ":UserId
            // ... :UserId" gives two markers and two entries.
            if (j > i + 1 && !(i > 0 && (sql[i - 1].isLetterOrNumber()))) {
                if (names)
                    names->append(sql.mid(i + 1, j - i - 1));
                out += marker(++count);
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString toPositional(const QString &sql, QStringList *names)
{
    // "A = :A AND B = ':x'" becomes "A = ? AND B = ':x'" with names ["A"].
    return replaceNames(sql, names, [](int) { return QStringLiteral("?"); });
}

QString toNumbered(const QString &sql, QStringList *names)
{
    // Numbered markers $1, $2 ... in order of appearance, as PostgreSQL expects.
    return replaceNames(sql, names, [](int n) { return QLatin1Char('$') + QString::number(n); });
}

Connection::Connection(const QString &alias, const ConnectionSettings &settings)
    : m_alias(alias), m_settings(settings),
      m_qtName(alias + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_dialect = makeDialect(settings.engine);
    try {
        // A failed open leaves no Qt database behind; the handle's scope ends before
        // removeDatabase, since Qt warns when a connection still in use is removed.
        m_dialect->open(*this);
    } catch (...) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_qtName);
        throw;
    }
}

struct Connection::Prepared {
    QSqlQuery query;
    QStringList names;
    QString positional;
    // Set for statements without parameters, which execute their positional text each time instead
    // of a prepared query.
    bool direct = false;
    // Which columns of its rows hold dates, asked of the engine once: the
    // columns of a prepared statement stay as they are while it is kept
    // (checked again when their count changes).
    QList<bool> dates;
    bool described = false;
};

Connection::~Connection()
{
    // Queued statements are dropped unsent.
    m_deferred.clear();
    m_prepared.clear(); // statements go before their database

    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

namespace {

// The same database through the same login: one session serves both.
bool sameDatabase(const ConnectionSettings &a, const ConnectionSettings &b)
{
    return a.engine == b.engine && a.databaseName.compare(b.databaseName, Qt::CaseInsensitive) == 0 &&
           a.filePath == b.filePath && a.host == b.host && a.port == b.port && a.user == b.user &&
           a.password == b.password && a.serverDatabase == b.serverDatabase && a.passFile == b.passFile &&
           a.attachConfigFile == b.attachConfigFile && a.existingDatabase == b.existingDatabase;
}

} // namespace

Connection &Connection::open(const QString &alias, const ConnectionSettings &settings)
{
    auto &reg = registry();
    if (Connection *c = reg.value(key(alias)))
        return *c;
    // A desk far from the server signs in once for every alias of the same
    // database (the configuration read through the company's session).
    for (Connection *c : std::as_const(reg)) {
        // The first alias's settings win: a second alias with equal settings shares its session,
        // and a known alias ignores the settings given.
        if (sameDatabase(c->settings(), settings)) {
            reg.insert(key(alias), c);
            return *c;
        }
    }
    auto *c = new Connection(alias, settings);
    reg.insert(key(alias), c);
    return *c;
}

Connection &Connection::byAlias(const QString &alias)
{
    Connection *c = registry().value(key(alias));
    // The only error of this class in English.
    if (!c)
        throw DbError(QStringLiteral("Database alias %1 is not open").arg(alias));
    return *c;
}

bool Connection::isOpen(const QString &alias)
{
    return registry().contains(key(alias));
}

void Connection::close(const QString &alias)
{
    // Closing an unknown alias takes nothing and deletes nullptr.
    Connection *c = registry().take(key(alias));
    // A session another alias still reaches stays open.
    for (Connection *other : std::as_const(registry()))
        if (other == c)
            return;
    delete c;
}

void Connection::closeAll()
{
    auto &reg = registry();
    // Distinct pointers are gathered first so a session under several aliases is deleted once,
    // after the table is emptied.
    const QList<Connection *> open = uniqueConnections();
    reg.clear();
    qDeleteAll(open);
}

QList<Connection *> Connection::uniqueConnections()
{
    QList<Connection *> open;
    for (Connection *c : std::as_const(registry()))
        if (!open.contains(c))
            open.append(c);
    return open;
}

bool Connection::reopenLost()
{
    bool lost = false;
    // Probes each distinct session with SELECT 1 and reopens those that fail to answer; reopen may
    // throw from the dialect's open.
    for (Connection *c : uniqueConnections()) {
        if (c->answers())
            continue;
        lost = true;
        c->reopen();
    }
    return lost;
}

bool Connection::answers()
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral("SELECT 1")) && q.next();
    q.finish();
    return ok;
}

void Connection::reopen()
{
    // The prepared queries, the queue, the cursor session and the transaction all belonged to the
    // lost session; the dialect then opens again under the same Qt name.
    m_prepared.clear();
    m_deferred.clear();
    m_cursorConnection.reset();
    m_inTransaction = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
    m_dialect->open(*this);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_qtName, false);
}

void Connection::setStatementObserver(StatementObserver observer)
{
    statementObserver() = std::move(observer);
}

void Connection::injectFault(const Fault &fault)
{
    m_fault = fault;
    m_statementsRun = 0;
}

void Connection::throwFault(const QString &sql)
{
    const QString text = m_fault.text;
    m_fault = Fault();
    throw DbError(text, sql);
}

namespace {

// A select (not a write, whose rows affected the caller may ask for).
bool isSelect(const QString &sql)
{
    // Only text starting with SELECT or WITH counts; a leading comment or parenthesis makes it a
    // write here.
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

} // namespace

QSqlQuery Connection::runWhole(const OneExchangeReads &whole, const QString &sql, const Params &params)
{
    countStatement(sql);
    observeWhole(sql, params, *m_dialect);
    QStringList names;
    QVector<QVector<QVariant>> rows;
    whole.readAll(*this, sql, params, &names, &rows);
    // The rows are wrapped in a QSqlQuery so callers of run get the same type either way.
    return wholeResultQuery(database().driver(), names, std::move(rows));
}

QSqlQuery Connection::run(const QString &sql, const Params &params)
{
    // The driver's own statements go after whatever waits to be sent.
    sendDeferred();
    // A select with values in one exchange where the engine reads it whole,
    // instead of the driver's prepare, execute and release.
    if (const auto *whole = dynamic_cast<const OneExchangeReads *>(m_dialect.get());
        whole && sql.contains(QLatin1Char(':')) && isSelect(sql) && whole->readsWholeNow(*this))
        return runWhole(*whole, sql, params);
    countStatement(sql);
    QStringList names;
    const QString positional = toPositional(sql, &names);
    // A fresh query each call, not the cache of prepared statements.
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (names.isEmpty()) {
        if (statementObserver())
            statementObserver()(positional, {});
        if (!q.exec(positional))
            throw DbError(engineErrorText(q.lastError()), sql);
        return q;
    }
    if (!q.prepare(positional))
        throw DbError(engineErrorText(q.lastError()), sql);
    for (int i = 0; i < names.size(); ++i) {
        // A missing parameter throws before anything is executed.
        if (!params.contains(names[i]))
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(names[i]), sql);
        q.bindValue(i, m_dialect->toEngine(withoutNul(params.value(names[i]))));
    }
    if (statementObserver())
        statementObserver()(positional, q.boundValues());
    if (!q.exec())
        throw DbError(engineErrorText(q.lastError()), sql);
    return q;
}

Connection::Prepared &Connection::prepared(const QString &sql)
{
    // Keyed by the exact SQL text; the Prepared object sits behind a shared pointer, so the
    // returned reference outlives growth of the map.
    std::shared_ptr<Prepared> &entry = m_prepared[sql];
    if (!entry) {
        auto fresh = std::make_shared<Prepared>();
        fresh->query = QSqlQuery(database());
        fresh->query.setForwardOnly(true);
        fresh->positional = toPositional(sql, &fresh->names);
        // A statement without parameters (transaction control, schema
        // changes, which some engines cannot prepare) runs as it stands.
        fresh->direct = fresh->names.isEmpty();
        if (!fresh->direct && !fresh->query.prepare(fresh->positional)) {
            const QString why = engineErrorText(fresh->query.lastError());
            // The entry operator[] added is removed again, so a later call retries the prepare
            // instead of finding an empty entry.
            m_prepared.remove(sql);
            throw DbError(why, sql);
        }
        entry = fresh;
    }
    return *entry;
}

const QStringList &Connection::parameterNames(const QString &sql)
{
    auto known = m_parameterNames.constFind(sql);
    if (known == m_parameterNames.constEnd()) {
        QStringList names;
        toPositional(sql, &names);
        // Cached per SQL text so queued statements do not rescan it.
        known = m_parameterNames.insert(sql, names);
    }
    return known.value();
}

QVector<QVariant> Connection::valuesOf(const QString &sql, const Params &params)
{
    const QStringList &names = parameterNames(sql);
    QVector<QVariant> values;
    values.reserve(names.size());
    for (const QString &name : names) {
        const QVariant *value = params.find(name);
        if (!value)
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(name), sql);
        // Values in marker order, a repeated name once per marker.
        values.append(*value);
    }
    return values;
}

// ---- statements sent together ----------------------------------------------

namespace {

const OneExchangeReads *exchangerOf(const Dialect &dialect)
{
    return dynamic_cast<const OneExchangeReads *>(&dialect);
}

} // namespace

bool Connection::sendsTogether() const
{
    // Only inside a transaction and only with a dialect that sends statements together.
    return m_inTransaction && exchangerOf(*m_dialect);
}

int Connection::deferredCount() const
{
    return int(m_deferred.size());
}

void Connection::defer(const QString &sql, const Params &params)
{
    // Parameters are resolved now, so a missing one throws at defer time rather than when the
    // queue is sent.
    defer(sql, valuesOf(sql, params), Deferred());
}

void Connection::defer(const QString &sql, const Params &params, const Deferred &what)
{
    defer(sql, valuesOf(sql, params), what);
}

void Connection::defer(const QString &sql, const QVector<QVariant> &values, const Deferred &what)
{
    if (sendsTogether())
        enqueue(sql, values, what);
    else
        runDeferredNow(sql, values, what);
}

void Connection::runDeferredNow(const QString &sql, const QVector<QVariant> &values, const Deferred &what)
{
    Prepared &entry = runPrepared(sql, values);
    QSqlQuery &q = entry.query;
    QStringList names;
    QVector<QVector<QVariant>> rows;
    int touched = 0;
    if (q.isSelect()) {
        const QSqlRecord rec = q.record();
        const QList<bool> &dates = dateColumns(entry, rec.count());
        for (int i = 0; i < rec.count(); ++i)
            names.append(rec.fieldName(i));
        while (q.next()) {
            QVector<QVariant> row(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row[i] = m_dialect->fromEngine(q.value(i), dates.value(i));
            rows.append(std::move(row));
        }
        // For a select the rows read count as touched; for a write the engine's affected count.
        touched = int(rows.size());
    } else {
        touched = q.numRowsAffected();
    }
    q.finish();
    if (what.exactlyOne && touched != 1) {
        // refusal runs before the throw, so the caller can note the refusal before the error
        // unwinds.
        if (what.refusal)
            what.refusal();
        throw DbError(QStringLiteral("%1 rows where exactly one was expected").arg(touched), sql);
    }
    if (what.answer)
        what.answer(names, rows);
}

void Connection::enqueue(const QString &sql, const QVector<QVariant> &values, const Deferred &what)
{
    // The count check that runPrepared makes is made here, since the statement is not prepared
    // before it is sent.
    if (values.size() != parameterNames(sql).size())
        throw DbError(QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(parameterNames(sql).size()),
                      sql);
    Queued item;
    item.sent.sql = sql;
    item.sent.values.reserve(values.size());
    for (const QVariant &v : values)
        item.sent.values.append(m_dialect->toEngine(withoutNul(v)));
    item.sent.exactlyOne = what.exactlyOne;
    item.sent.returnsRows = bool(what.answer);
    item.what = what;
    // An injected fault that falls on this statement is kept with it and thrown when the batch is
    // answered, in its place in the order.
    if (countDeferred()) {
        item.sent.fail = true;
        item.faultText = m_fault.text;
        m_fault = Fault();
    }
    if (statementObserver())
        statementObserver()(toPositional(sql, nullptr), QVariantList(item.sent.values.begin(), item.sent.values.end()));
    m_deferred.push_back(std::move(item));
}

void Connection::sendDeferred()
{
    if (!m_deferred.empty())
        exchange(QString(), {}, nullptr, nullptr, nullptr);
}

void Connection::exchange(const QString &sql, const QVector<QVariant> &values, QStringList *names,
                          QVector<QVector<QVariant>> *rows, int *affected)
{
    std::vector<Queued> batch;
    // The queue is emptied before sending, so a failed exchange never sends these statements
    // again.
    batch.swap(m_deferred);
    QVector<OneExchangeReads::Sent> sent;
    sent.reserve(int(batch.size()) + 1);
    for (const Queued &item : batch)
        sent.append(item.sent);
    // An empty sql sends only the queue.
    const bool last = !sql.isEmpty();
    if (last) {
        OneExchangeReads::Sent now;
        now.sql = sql;
        now.values.reserve(values.size());
        for (const QVariant &v : values)
            now.values.append(m_dialect->toEngine(withoutNul(v)));
        sent.append(now);
    }
    // One answer per statement sent, in the same order, the caller's own statement last.
    const QVector<OneExchangeReads::Received> got = exchangerOf(*m_dialect)->exchange(*this, sent);
    // Answers in the order the statements were written: the first failure
    // is the one the program reports, as if each had run on its own.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const Queued &item = batch[i];
        const OneExchangeReads::Received &r = got[int(i)];
        if (item.sent.fail)
            throw DbError(item.faultText, item.sent.sql);
        if (!r.error.isEmpty() || !r.ran) {
            if (r.notOne && item.what.refusal)
                item.what.refusal();
            throw DbError(r.error.isEmpty() ? QStringLiteral("The statement was not run") : r.error, item.sent.sql);
        }
        // Rows are counted only for queued reads with an answer callback; for a write the engine
        // reports notOne.
        if (item.what.exactlyOne && item.sent.returnsRows && r.rows.size() != 1) {
            if (item.what.refusal)
                item.what.refusal();
            throw DbError(QStringLiteral("%1 rows where exactly one was expected").arg(r.rows.size()), item.sent.sql);
        }
        if (item.what.answer)
            item.what.answer(r.names, r.rows);
    }
    // Any failure in the queue has already thrown, so the caller's statement's results are read
    // only after the whole queue succeeded.
    if (!last)
        return;
    const OneExchangeReads::Received &r = got.last();
    if (!r.error.isEmpty() || !r.ran)
        throw DbError(r.error.isEmpty() ? QStringLiteral("The statement was not run") : r.error, sql);
    if (names)
        *names += r.names;
    if (rows)
        *rows += r.rows;
    if (affected)
        *affected = r.affected;
}

Connection::Prepared &Connection::execPrepared(Prepared &entry, const QString &sql)
{
    QSqlQuery &q = entry.query;
    if (statementObserver())
        statementObserver()(entry.positional, q.boundValues());
    if (entry.direct ? !q.exec(entry.positional) : !q.exec()) {
        const QString why = engineErrorText(q.lastError());
        // finish resets the query, so the cached statement can run again.
        q.finish();
        throw DbError(why, sql);
    }
    return entry;
}

Connection::Prepared &Connection::runPrepared(const QString &sql, const Params &params)
{
    countStatement(sql);
    Prepared &entry = prepared(sql);
    QSqlQuery &q = entry.query;
    for (int i = 0; i < entry.names.size(); ++i) {
        const QVariant *value = params.find(entry.names[i]);
        if (!value)
            throw DbError(QStringLiteral("Parameter %1 has no value").arg(entry.names[i]), sql);
        // Bound by position, a repeated name once per marker.
        q.bindValue(i, m_dialect->toEngine(withoutNul(*value)));
    }
    return execPrepared(entry, sql);
}

Connection::Prepared &Connection::runPrepared(const QString &sql, const QVector<QVariant> &values)
{
    countStatement(sql);
    Prepared &entry = prepared(sql);
    // Positional values must match the markers one to one.
    if (values.size() != entry.names.size())
        throw DbError(QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(entry.names.size()), sql);
    QSqlQuery &q = entry.query;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, m_dialect->toEngine(withoutNul(values[i])));
    return execPrepared(entry, sql);
}

const QList<bool> &Connection::dateColumns(Prepared &entry, int columns)
{
    // Asked of the engine once per prepared statement and again if the column count changes.
    if (!entry.described || entry.dates.size() != columns) {
        entry.dates = m_dialect->dateColumns(entry.query);
        entry.described = true;
    }
    return entry.dates;
}

void Connection::readFirst(Prepared &entry, QStringList *names, QVector<QVariant> *values)
{
    QSqlQuery &q = entry.query;
    const QSqlRecord rec = q.record();
    const QList<bool> &dates = dateColumns(entry, rec.count());
    // Appends to the caller's lists rather than replacing them.
    names->reserve(names->size() + rec.count());
    values->reserve(values->size() + rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        names->append(rec.fieldName(i));
        values->append(m_dialect->fromEngine(q.value(i), dates.value(i)));
    }
}

int Connection::execute(const QString &sql, const Params &params)
{
    if (sendsTogether()) {
        countStatement(sql);
        const QVector<QVariant> values = valuesOf(sql, params);
        observeWhole(sql, params, *m_dialect);
        int affected = 0;
        // The queue and this statement go in one exchange; the affected count comes from the
        // engine's answer to this one.
        exchange(sql, values, nullptr, nullptr, &affected);
        return affected;
    }
    QSqlQuery &q = runPrepared(sql, params).query;
    const int affected = q.numRowsAffected();
    // finish releases the result so the cached statement can be reused.
    q.finish();
    return affected;
}

int Connection::executeValues(const QString &sql, const QVector<QVariant> &values)
{
    if (sendsTogether()) {
        int affected = 0;
        countStatement(sql);
        if (statementObserver())
            statementObserver()(toPositional(sql, nullptr), QVariantList(values.begin(), values.end()));
        exchange(sql, values, nullptr, nullptr, &affected);
        return affected;
    }
    QSqlQuery &q = runPrepared(sql, values).query;
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    if (const auto *whole = dynamic_cast<const OneExchangeReads *>(m_dialect.get())) {
        QStringList names;
        QVector<QVector<QVariant>> rows;
        readWhole(*whole, sql, params, &names, &rows);
        // A null value when no row or no column comes back.
        return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
    }
    Prepared &entry = runPrepared(sql, params);
    QSqlQuery &q = entry.query;
    QVariant value;
    if (q.next())
        value = m_dialect->fromEngine(q.value(0), dateColumns(entry, q.record().count()).value(0));
    q.finish();
    return value;
}

bool Connection::readRow(const QString &sql, const Params &params, QStringList *names, QVector<QVariant> *values)
{
    if (const auto *whole = dynamic_cast<const OneExchangeReads *>(m_dialect.get())) {
        QStringList columns;
        QVector<QVector<QVariant>> rows;
        readWhole(*whole, sql, params, &columns, &rows);
        // No row gives false and leaves the lists untouched; only the first row is appended.
        if (rows.isEmpty())
            return false;
        *names += columns;
        *values += rows.first();
        return true;
    }
    Prepared &entry = runPrepared(sql, params);
    QSqlQuery &q = entry.query;
    const bool found = q.next();
    if (found)
        readFirst(entry, names, values);
    q.finish();
    return found;
}

void Connection::readWhole(const OneExchangeReads &whole, const QString &sql, const Params &params, QStringList *names,
                           QVector<QVector<QVariant>> *rows)
{
    countStatement(sql);
    observeWhole(sql, params, *m_dialect);
    // Inside a together transaction the read goes through exchange so queued writes precede it.
    if (sendsTogether())
        exchange(sql, valuesOf(sql, params), names, rows, nullptr);
    else
        whole.readAll(*this, sql, params, names, rows);
}

void Connection::readAll(const QString &sql, const Params &params, QStringList *names, QVector<QVector<QVariant>> *rows)
{
    if (const auto *whole = exchangerOf(*m_dialect)) {
        readWhole(*whole, sql, params, names, rows);
        return;
    }
    Prepared &entry = runPrepared(sql, params);
    QSqlQuery &q = entry.query;
    const QSqlRecord rec = q.record();
    const QList<bool> &dates = dateColumns(entry, rec.count());
    for (int i = 0; i < rec.count(); ++i)
        names->append(rec.fieldName(i));
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = m_dialect->fromEngine(q.value(i), dates.value(i));
        rows->append(std::move(row));
    }
    q.finish();
}

int Connection::readRows(const QString &sql, const QVector<QVariant> &values, QStringList *names,
                         QVector<QVariant> *first)
{
    if (sendsTogether()) {
        countStatement(sql);
        if (statementObserver())
            statementObserver()(toPositional(sql, nullptr), QVariantList(values.begin(), values.end()));
        QStringList columns;
        QVector<QVector<QVariant>> rows;
        exchange(sql, values, &columns, &rows, nullptr);
        if (!rows.isEmpty()) {
            *names += columns;
            *first += rows.first();
        }
        // Returns the count of rows, but only the first row's names and values are appended.
        return int(rows.size());
    }
    Prepared &entry = runPrepared(sql, values);
    QSqlQuery &q = entry.query;
    int count = 0;
    while (q.next()) {
        if (count++ == 0)
            readFirst(entry, names, first);
    }
    q.finish();
    return count;
}

void Connection::callProcedure(const QString &procedure, Params &params)
{
    // The dialect runs the procedure and writes out values back into params.
    m_dialect->callProcedure(*this, procedure, params);
}

void Connection::runScript(const QString &script, const Params &params)
{
    // Every statement gets the same params; a failure throws after the earlier statements have
    // run.
    for (const QString &statement : splitScript(script))
        run(statement, params);
}

QStringList splitScript(const QString &script)
{
    QStringList statements;
    QStringList current;
    const auto flush = [&] {
        const QString s = current.join(QLatin1Char('\n')).trimmed();
        if (!s.isEmpty())
            statements.append(s);
        current.clear();
    };
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        // A line of only "/" ends a statement: "A\n/\nB" gives ["A", "B"], and empty pieces are
        // dropped.
        if (line.trimmed() == QLatin1String("/"))
            flush();
        else
            current.append(line);
    }
    flush();
    return statements;
}

std::unique_ptr<RowCursor> Connection::openCursor(const QString &sql, const Params &params, int batchRows)
{
    Connection &reader = cursorConnection();
    return reader.dialect().openCursor(reader, sql, params, batchRows);
}

Connection &Connection::cursorConnection()
{
    // A dialect that cannot keep a half-read result beside other statements gets a second session,
    // made lazily with this connection's settings under the alias plus "-cursor" and kept out of
    // the alias table.
    if (m_dialect->keepsHalfReadResults())
        return *this;
    if (!m_cursorConnection)
        m_cursorConnection = std::make_unique<Connection>(m_alias + QStringLiteral("-cursor"), m_settings);
    return *m_cursorConnection;
}

void Connection::startTransaction()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("A transaction is already active on %1").arg(m_alias));
    // Open from here on: where statements are sent together, the BEGIN
    // itself waits for the transaction's first exchange.
    m_inTransaction = true;
    try {
        m_dialect->beginTransaction(*this);
    } catch (...) {
        m_inTransaction = false;
        m_deferred.clear();
        throw;
    }
}

void Connection::commit()
{
    if (m_fault.failCommit) {
        // An injected commit failure throws before anything is sent, with the transaction still
        // open.
        m_fault.failCommit = false;
        throw DbError(m_fault.text, QStringLiteral("COMMIT"));
    }
    // Where statements are sent together, the ones still waiting go with
    // the COMMIT: the engine runs none of what follows a failed one, the
    // COMMIT included, and the transaction is rolled back by the caller.
    execute(QStringLiteral("COMMIT"));
    // Cleared only after the COMMIT succeeds; on a throw the flag stays set and the caller rolls
    // back.
    m_inTransaction = false;
}

void Connection::rollback()
{
    m_deferred.clear(); // never sent: nothing of them reached the engine
    if (!m_inTransaction)
        return;
    // The flag is cleared before the ROLLBACK is sent, so the connection counts as outside a
    // transaction whatever the engine answers.
    m_inTransaction = false;
    QSqlQuery q(database());
    q.exec(QStringLiteral("ROLLBACK"));
}

} // namespace data
