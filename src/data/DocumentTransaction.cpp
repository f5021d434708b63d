#include "DocumentTransaction.h"

#include "Connection.h"

namespace data {

DocumentTransaction::DocumentTransaction(Connection &connection, std::initializer_list<DataSet *> dataSets)
    : m_connection(connection)
{
    for (DataSet *set : dataSets)
        m_sets.append({set, set->snapshot()});
    m_connection.startTransaction();
}

DocumentTransaction::~DocumentTransaction()
{
    if (m_done)
        return;
    m_connection.rollback();
    for (const auto &[set, snapshot] : std::as_const(m_sets))
        set->restore(snapshot);
}

void DocumentTransaction::commit()
{
    m_connection.commit();
    m_done = true;
    for (const auto &entry : std::as_const(m_sets))
        entry.first->commitUpdates();
}

} // namespace data
