#pragma once

#include "FilingLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace data {
class Connection;
}

namespace whtax {

// The income lines of one month and one filing form, and the text file the
// Revenue Department's filing program imports: one line per income line
// paid in the month (the line's date, whatever the certificate's date), in
// the layout of the form (FilingLayout), in UTF-8 or TIS-620. A certificate
// whose lines fall in two months is filed in each for its own lines;
// cancelled certificates are left out. A month with certificates that cannot
// be filed is refused and they are listed.
class MonthlyFiling {
public:
    enum Encoding { Utf8, Tis620 };

    MonthlyFiling(data::Connection &c, int year, int month, FilingForm form);
    MonthlyFiling(data::Connection &c, int year, int month, FilingForm form, FilingLayout layout);

    // "<number>: <reason>" for every certificate of the month that cannot
    // be filed; empty when the month can be filed.
    QStringList problems() const { return m_problems; }
    // The income lines of the month, certificates in date and number order,
    // their lines in the order of the form.
    const std::vector<FilingRow> &rows() const { return m_rows; }
    const FilingLayout &layout() const { return m_layout; }
    // The lines of the file, without line ends.
    QStringList lines() const;
    int lineCount() const { return int(m_rows.size()); }
    // The file's bytes; throws std::runtime_error when the month has problems
    // or a text has no TIS-620 form.
    QByteArray encoded(Encoding encoding) const;
    // Writes the file; throws as encoded() does, or when it cannot be written.
    void write(const QString &path, Encoding encoding) const;

    static QString formName(FilingForm form);

private:
    FilingLayout m_layout;
    std::vector<FilingRow> m_rows;
    QStringList m_problems;
};

} // namespace whtax
