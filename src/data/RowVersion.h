#pragma once

#include <QStringList>

namespace data {

class Connection;

// The row version of the document tables desks change at the same time
// (deposits, receipts, payments, miscellaneous payments, certificates, and
// their lines): the column RowVersion, which the engine adds one to at every
// update of the row, whoever writes it. A modify or delete names the
// version it read (UpdateSql::forTable), so the engine refuses it when
// another desk, or a trigger keeping a settled amount, wrote the row since.
namespace RowVersion {

// The tables that carry a row version.
const QStringList &tables();

// Gives every such table of the database its column (0 for rows already
// there) and its trigger when it lacks them: new databases get them from the
// schema, older ones when the company connection opens. A table the
// database does not hold is passed over.
void ensure(Connection &c);

} // namespace RowVersion

} // namespace data
