/*
 * Default cursor: batchRows is ignored and a QueryCursor runs the select on the connection.
 */
#include "Dialect.h"

namespace data {

std::unique_ptr<RowCursor> Dialect::openCursor(Connection &c, const QString &sql, const Params &params,
                                               int batchRows) const
{
    Q_UNUSED(batchRows);
    return std::make_unique<QueryCursor>(c, sql, params);
}

} // namespace data
