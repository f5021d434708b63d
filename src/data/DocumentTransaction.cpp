#include "DocumentTransaction.h"

#include "Connection.h"

#include <exception>

namespace data {

DocumentTransaction::DocumentTransaction(Connection &connection, std::initializer_list<DataSet *> dataSets)
    : m_connection(connection)
{
    for (DataSet *set : dataSets)
        m_sets.append({set, set->snapshot()});
    m_connection.startTransaction();
    if (!m_sets.isEmpty())
        m_sets.front().first->markModified();
}

bool DocumentTransaction::isWorthRetrying(Connection &connection, const DbError &error)
{
    return !dynamic_cast<const ConcurrencyError *>(&error) && !connection.inTransaction() &&
           connection.dialect().isWorthRetrying(error.message());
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
    // The document is stored. Every data set takes what was written even
    // when a view refreshing on one of them fails (a name looked up again):
    // a set left with its rows still pending would insert them again at the
    // next save. The first such failure travels on afterwards.
    std::exception_ptr failure;
    for (const auto &entry : std::as_const(m_sets)) {
        try {
            entry.first->commitUpdates();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace data
