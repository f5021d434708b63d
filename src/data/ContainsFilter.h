#pragma once

#include "Params.h"

#include <QString>

namespace data {

class Connection;

// "Contains" filters of the searches (rows whose column holds the typed text
// anywhere). The columns searched so in tables that grow large have an
// index made for it (trigrams), which the database keeps in step with the
// table; the filter uses it when it serves, and a plain scan otherwise.
class ContainsFilter {
public:
    // The condition finding the rows of table whose column contains typed,
    // without regard to case; a typed "%", "_" or "\" finds only itself. It
    // names parameter param (and param + "Match"), set here. A blank text
    // finds every row with a value.
    static QString condition(Connection &c, const QString &table, const QString &column, const QString &typed,
                             const QString &param, Params &params);
    // The LIKE pattern (escape character "\") of a text found anywhere.
    static QString pattern(const QString &typed);
    // Whether table.column is one of the columns with a contains index.
    static bool indexed(const QString &table, const QString &column);
    // Creates the contains indexes a database lacks (new databases, and
    // databases made before a column was given one), each with an ordinary
    // index on the column, by which the search orders its list.
    static void ensureIndexes(Connection &c);
    // The trigram index cannot serve a shorter text.
    static constexpr int ShortestIndexedText = 3;
};

} // namespace data
