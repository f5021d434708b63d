#pragma once

#include "Params.h"

#include <QString>
#include <functional>

namespace data {

class Connection;

// The database procedures are C++ functions run on the caller's connection
// and inside the caller's transaction, on every engine: one text of each
// rule, in portable SQL, whatever holds the data. They read their
// inputs from params and write their outputs back into it; a failure throws
// DbError, exactly as a server procedure raises an error.
using EmbeddedProcedure = std::function<void(Connection &, Params &)>;

void registerEmbeddedProcedure(const QString &name, EmbeddedProcedure procedure);
// Null when no procedure of that name (any case) exists.
const EmbeddedProcedure *findEmbeddedProcedure(const QString &name);

// Runs the procedure of that name on the connection; throws DbError in the
// server's wording when there is none.
void runEmbeddedProcedure(Connection &c, const QString &name, Params &params);

// The DocumentNo row NewDocumentNo draws the numbers of a code in a year
// from (through DocNoConvert when the code borrows another series); 0 when
// there is none. Defined with the numbering procedures.
int numberSeriesOf(Connection &c, const QString &code, int year);

// Installs the procedures of both databases; defined with the procedures.
void registerStandardProcedures();

} // namespace data
