#pragma once

#include "DataSet.h"
#include "DbError.h"

#include <QList>
#include <initializer_list>
#include <utility>

namespace data {

class Connection;

// The transaction around one document save or cancel. Creating it records
// every row and cached change of the document's data sets and starts the
// transaction. commit() commits and then lets the data sets take what was
// written (commitUpdates). When it ends without commit() (an exception left
// the save), the transaction is rolled back and the data sets are put back
// as they were when it started: every value the user entered is still
// there, and whatever the save itself set (flags, a drawn number) is gone.
//
// The first data set is the document's header: its current row, when it is
// stored already, is written by every save and cancel even when no value of
// it changed, so the engine checks the header's version whatever else the
// save writes (lines edited while another desk cancelled the document are
// refused with the header).
//
//   data::DocumentTransaction t(db, {&QHd, &QDt});
//   ... set flags, draw the number, applyUpdates(), post ...
//   t.commit();
class DocumentTransaction {
public:
    DocumentTransaction(Connection &connection, std::initializer_list<DataSet *> dataSets);

    // Runs a whole save or cancel (a function that opens its own
    // DocumentTransaction), and once more when the engine chose it as the
    // victim of a deadlock or could not serialise it: the first attempt was
    // rolled back and its data sets put back, so the second starts from what
    // the user entered. A second such failure travels on.
    template <typename Save> static auto retrying(Connection &connection, Save &&save) -> decltype(save())
    {
        try {
            return save();
        } catch (const DbError &error) {
            if (!isWorthRetrying(connection, error))
                throw;
        }
        return save();
    }
    static bool isWorthRetrying(Connection &connection, const DbError &error);
    ~DocumentTransaction();
    DocumentTransaction(const DocumentTransaction &) = delete;
    DocumentTransaction &operator=(const DocumentTransaction &) = delete;

    // Commits, then lets every data set take what was written. A failure
    // of a view refreshing on a set after the commit still leaves every set
    // as stored (a second save modifies) and then travels on.
    void commit();

private:
    Connection &m_connection;
    QList<std::pair<DataSet *, DataSet::Snapshot>> m_sets;
    bool m_done = false;
};

} // namespace data
