#pragma once

#include "DataSet.h"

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
//   data::DocumentTransaction t(db, {&QHd, &QDt});
//   ... set flags, draw the number, applyUpdates(), post ...
//   t.commit();
class DocumentTransaction {
public:
    DocumentTransaction(Connection &connection, std::initializer_list<DataSet *> dataSets);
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
