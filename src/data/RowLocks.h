#pragma once

#include "Params.h"

#include <QString>

namespace data {

class Connection;

// Locks, inside the caller's transaction and until it ends, the rows of
// table that condition selects (parameters from params), taken in the order
// of their Id. Documents that refer to each other (a receipt and the
// deposits and invoices it settles) lock what they share in one order, so a
// cancel and a save of them queue instead of crossing. Nothing runs on an
// engine whose transactions already exclude each other.
void lockRows(Connection &c, const QString &table, const QString &condition, const Params &params = {});

} // namespace data
