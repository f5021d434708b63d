#include "SchemaUpgrades.h"

#include "Connection.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace data {

const char *const SchemaUpgrades::Column = "SchemaUpgrades";

namespace {

using Levels = QHash<QString, int>;

// What each open connection knows of its database's record, by the
// connection's own name (unique for every connection opened).
struct Known {
    bool read = false;
    Levels levels;
};

QHash<QString, Known> &known()
{
    static QHash<QString, Known> byConnection;
    return byConnection;
}

QString key(const QString &name)
{
    return name.trimmed().toUpper();
}

Levels parse(const QString &record)
{
    Levels levels;
    for (const QString &entry : record.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = entry.indexOf(QLatin1Char('='));
        bool ok = false;
        const int level = eq > 0 ? entry.mid(eq + 1).trimmed().toInt(&ok) : 0;
        if (ok)
            levels.insert(key(entry.left(eq)), level);
    }
    return levels;
}

QString format(const Levels &levels)
{
    QStringList entries;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it)
        entries.append(it.key() + QLatin1Char('=') + QString::number(it.value()));
    std::sort(entries.begin(), entries.end());
    return entries.join(QLatin1Char(';'));
}

QString selectRecord()
{
    return QStringLiteral("SELECT %1 FROM Config ORDER BY Id").arg(QLatin1String(SchemaUpgrades::Column));
}

// The record of the database now (the column may not be there yet).
Levels readRecord(Connection &c)
{
    const QString column = QLatin1String(SchemaUpgrades::Column);
    if (!c.dialect().hasColumn(c, QStringLiteral("Config"), column))
        return {};
    return parse(c.scalar(selectRecord()).toString());
}

Known &knownOf(Connection &c)
{
    Known &k = known()[c.qtConnectionName()];
    if (!k.read) {
        k.levels = readRecord(c);
        k.read = true;
    }
    return k;
}

// Adds name at level to the record, merged with what other desks recorded
// meanwhile. A failure is left unsaid: the upgrade runs again next time.
void record(Connection &c, Known &k, const QString &name, int level)
{
    k.levels.insert(key(name), level);
    try {
        c.dialect().addColumnIfMissing(c, QStringLiteral("Config"), QLatin1String(SchemaUpgrades::Column),
                                       QStringLiteral("TEXT"));
        Levels merged = readRecord(c);
        for (auto it = k.levels.cbegin(); it != k.levels.cend(); ++it)
            merged.insert(it.key(), std::max(it.value(), merged.value(it.key())));
        Params p;
        p.set(QStringLiteral("R"), format(merged));
        c.execute(QStringLiteral("UPDATE Config SET %1 = :R").arg(QLatin1String(SchemaUpgrades::Column)), p);
        k.levels = merged;
    } catch (...) {
    }
}

} // namespace

void SchemaUpgrades::remember(Connection &c, const QString &record)
{
    Known &k = known()[c.qtConnectionName()];
    k.levels = parse(record);
    k.read = true;
}

bool SchemaUpgrades::applied(Connection &c, const QString &name, int level)
{
    if (c.inTransaction() && !known().value(c.qtConnectionName()).read)
        return false;
    return knownOf(c).levels.value(key(name), 0) >= level;
}

void SchemaUpgrades::run(Connection &c, const QString &name, int level, const std::function<void()> &upgrade)
{
    if (c.inTransaction()) {
        upgrade();
        return;
    }
    if (knownOf(c).levels.value(key(name), 0) >= level)
        return;
    upgrade();
    record(c, knownOf(c), name, level); // looked up again: the upgrade may have opened connections
}

void SchemaUpgrades::forget(const Connection &c)
{
    known().remove(c.qtConnectionName());
}

} // namespace data
