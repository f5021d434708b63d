#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace data {
class Connection;
}

namespace whtax {

struct IncomeLine;

// The filing forms a month is exported for, by the number of their box on
// the certificate (OrderValue4 is PND 3, OrderValue7 PND 53).
enum class FilingForm { Pnd3 = 4, Pnd53 = 7 };

// One text line of the export: one income line of one certificate.
struct FilingRow {
    int sequence = 0;
    FilingForm form = FilingForm::Pnd53;
    QVariantMap certificate; // the HoldingTAX row, column names in lower case
    const IncomeLine *line = nullptr;
    int lineIndex = 0;
};

// One field of the export line, in order: its name and how its text comes
// from the certificate. This table is the whole layout, so a field can be
// corrected from the Revenue Department's published file format in one place.
struct FilingField {
    const char *name;
    QString (*value)(const FilingRow &row);
};
const std::vector<FilingField> &filingLayout();

// Splits a payee's name into title, first name and last name: a person's
// name loses a known title ("นาย", "นางสาว" ...) and is split at its first
// blank; a juristic person's whole name stays in the first name.
struct SplitName {
    QString title, firstName, lastName;
};
SplitName splitName(const QString &name, FilingForm form);

// The certificates of one month and one filing form as the text file the
// Revenue Department's filing program imports: one line per income line
// with an amount, fields separated by "|", CRLF line ends, in UTF-8 or
// TIS-620. A month with certificates that cannot be filed is refused and
// they are listed.
class MonthlyFiling {
public:
    enum Encoding { Utf8, Tis620 };

    MonthlyFiling(data::Connection &c, int year, int month, FilingForm form);

    // "<number>: <reason>" for every certificate of the month that cannot
    // be filed; empty when the month can be filed.
    QStringList problems() const { return m_problems; }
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
    std::vector<FilingRow> m_rows;
    QStringList m_problems;
};

} // namespace whtax
