#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace data {
class Connection;
class DataSet;
} // namespace data

// Views of the database and of a window that tests compare before and after
// a save that was made to fail.
namespace testsupport {

// The tables a save or cancel of any document kind may write: headers,
// lines, numbering, the user log, the ledger, and the documents whose
// settled amounts receipts and payments change.
QStringList documentTables();

// Every row of each table, in key order, reduced to one line per table
// ("FrPreRcpt 3 rows 9f2c..."): two lists are equal exactly when nothing
// in those tables changed, and a difference names the table.
QStringList tableDigests(data::Connection &db, const QStringList &tables = documentTables());

// Each row of the data set with its state and every value, as text (an
// empty text written as no value); rows without any value are left out.
QStringList dataSetRows(const data::DataSet &set);

// Every export invoice, import document and deposit whose settled amount
// is not the sum of the live receipt or payment lines that settle it, goes
// past its total (or the wrong way), or whose Clear flag does not say
// whether it is settled in full: one text per document, naming it.
QStringList settledAmountProblems(data::Connection &db);

// What the window shows the user: the text of every line edit (the number
// of an amount edit, whatever its display format), spin box and combo box
// and the state of every check box, in widget order.
QStringList screenContents(const QWidget *window);

} // namespace testsupport
