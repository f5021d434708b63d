#pragma once

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace whtax {

// A report of a month to a spreadsheet file (CSV or XLSX by the file's
// extension, through framework::TableExporter): the attachment of PND 3 or
// PND 53 (print codes "PND3", "PND53") or the purchase-tax report
// ("PURCTAX"), the same rows the printed report shows, prepared by the same
// procedure, under the printed columns' titles.
class MonthlyReportExport {
public:
    // Returns the number of rows written; throws what the procedure or the
    // file throws (a month that cannot be filed, an empty month, a file that
    // cannot be written).
    static int write(data::Connection &c, const QString &printCode, const QDate &month, const QString &path);
};

} // namespace whtax
