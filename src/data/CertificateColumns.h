#pragma once

#include <QList>
#include <QString>

namespace data {

class Connection;

// The columns the certificate table (HoldingTAX) gained after the first
// company databases were made. New databases have them from the schema;
// older ones get them when the company connection opens, so that printing
// a certificate (its template reads the payee's branch) and the monthly
// filing find them even where the certificate window was never opened.
namespace CertificateColumns {

struct Added {
    const char *name;
    const char *type;
};

// The added columns with their types, in the order they were added.
const QList<Added> &added();

// The name the upgrade is recorded under, and its level: the count of the
// added columns, so that a column added to the list runs it again on every
// database.
QString upgradeName();
int upgradeLevel();

// Adds the columns the table lacks; a database without the table is passed over.
void ensure(Connection &c);

} // namespace CertificateColumns

} // namespace data
