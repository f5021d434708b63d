#pragma once

#include <QVariant>

namespace data {

// A value of a result of the engine's client library in text form, as the
// driver would give it (type: the column's server type, pg_type.oid).
QVariant fromServerText(const char *text, int length, unsigned int type);
// The value of a column of that server type that is null, typed as the driver types it.
QVariant nullOfServerType(unsigned int type);

} // namespace data
