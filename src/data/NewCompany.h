#pragma once

#include "Connection.h"

#include <QString>

namespace data {

// Sets up a new company where the settings point: the configuration database
// when there is none yet (with its menu entries and administrator), the
// company database with its schema and set-up rows (and the demo rows when
// asked), and the rows of the configuration database that name it (Company,
// CompanyConfig, DatabaseList), those in one transaction. A company database
// that DatabaseList already names is refused (DbError) and nothing changes.
// Returns whether the configuration database was made.
bool createCompany(const ConnectionSettings &config, const ConnectionSettings &company, const QString &thaiName,
                   bool withDemoData);

} // namespace data
