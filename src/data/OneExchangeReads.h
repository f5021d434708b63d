#pragma once

#include "Params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {

class Connection;

// What an engine dialect offers whose reads are cheaper sent whole than
// through the driver's prepared statements: a server far from the desk
// answers a select and its values sent together in one round trip, where
// the driver's prepare costs one of its own first. Connection::scalar and
// readRow go through it when the connection's dialect has it.
class OneExchangeReads {
public:
    virtual ~OneExchangeReads() = default;
    // Every row the statement returns, with its ":Name" parameters bound
    // from params: column names into names, rows (values as the engine's
    // driver gives them) into rows. A write without rows returns none.
    // Throws DbError with the engine's text on failure.
    virtual void readAll(Connection &c, const QString &sql, const Params &params, QStringList *names,
                         QVector<QVector<QVariant>> *rows) const = 0;

    // One statement of an exchange: the program's text (":Name" markers),
    // its values in the order of their places, already in the engine's form.
    struct Sent {
        QString sql;
        QVector<QVariant> values;
        // The engine refuses the statement unless it touches (or, with
        // returnsRows, returns) exactly one row.
        bool exactlyOne = false;
        bool returnsRows = false;
        // Made to fail by a test (Connection::injectFault).
        bool fail = false;
    };
    struct Received {
        bool ran = false;    // false: not reached, an earlier statement failed
        QString error;       // the engine's text when it failed
        bool notOne = false; // refused by its exactly-one check
        QStringList names;
        QVector<QVector<QVariant>> rows;
        int affected = 0;
    };
    // Sends every statement and a single synchronisation together, as one
    // exchange, and reads every answer. The engine runs them in order; once
    // one fails, the rest are not run. Throws DbError when the exchange
    // itself fails (a lost connection).
    virtual QVector<Received> exchange(Connection &c, const QVector<Sent> &statements) const = 0;

    // Whether a select sent now is read whole (false while the driver is
    // still reading another result row by row: readAll then goes through
    // the driver, which ends that read).
    virtual bool readsWholeNow(Connection &c) const = 0;
};

} // namespace data
