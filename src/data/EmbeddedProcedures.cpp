/*
 * Fills the procedure registry by calling each area's registration in turn, and runs a procedure
 * looked up by name on the caller's connection, throwing DbError when no procedure matches.
 */
#include "EmbeddedProcedures.h"

#include "DbError.h"

namespace data {

// Defined with the procedures of each area.
void registerConfigProcedures();
void registerNumberingProcedures();
void registerLedgerProcedures();
void registerReportProcedures();

void registerStandardProcedures()
{
    registerConfigProcedures();
    registerNumberingProcedures();
    registerLedgerProcedures();
    registerReportProcedures();
}

void runEmbeddedProcedure(Connection &c, const QString &name, Params &params)
{
    const EmbeddedProcedure *p = findEmbeddedProcedure(name);
    if (!p)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    (*p)(c, params);
}

} // namespace data
