/*
 * Runs the select when built, notes its date columns, and finishes the query when destroyed.
 */
#include "RowCursor.h"

#include "Connection.h"

namespace data {

QueryCursor::QueryCursor(Connection &c, const QString &sql, const Params &params) : m_query(c.run(sql, params))
{
    m_dates = c.dialect().dateColumns(m_query);
}

QueryCursor::~QueryCursor()
{
    m_query.finish();
}

} // namespace data
