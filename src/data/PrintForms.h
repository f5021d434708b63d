#pragma once

#include <QString>

namespace data {

class Connection;

// The print forms (SystemForm rows) of print codes added after the first
// company databases were made: the attachments of the PND 3 and PND 53
// returns and the purchase-tax report. New databases have them from the
// set-up script; older ones get them when the company connection opens.
namespace PrintForms {

// The name the upgrade is recorded under, and its level: the count of the
// added forms, so that a form added to the list runs it again.
QString upgradeName();
int upgradeLevel();

// Inserts each added form whose print code the table does not hold yet; a
// print code the company already set up (any form of it) is left as it is.
void ensure(Connection &c);

} // namespace PrintForms

} // namespace data
