#pragma once

// What the engine dialects do alike, written once for both.

#include <QString>
#include <QVariant>

namespace data {

class Connection;
class Params;

// A date or date-time as the text both engines keep in their date columns:
// "yyyy-MM-dd HH:mm:ss", the desk's wall-clock time without a time zone; a
// null one as a null text. Any other value passes unchanged.
QVariant dateAsEngineText(const QVariant &v);

// Whether a count(*) statement on the engine's catalogue counts any row:
// whether the column, table or index it asks for is there.
bool catalogHas(Connection &c, const QString &countSql, const Params &params);

// The embedded engine's folder: made, when it is not there yet, readable
// by its owner only (0700; parents as usual). False when it cannot be made.
// Its database files are made 0600 (the engine gives its journal files the
// database file's mode): the books are not for every user of the computer.
bool makePrivateFolder(const QString &folder);

} // namespace data
