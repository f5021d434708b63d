#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace whtax {

struct IncomeLine;

// The filing forms a month is exported for, by the number of their box on
// the certificate (OrderValue4 is PND 3, OrderValue7 PND 53).
enum class FilingForm { Pnd3 = 4, Pnd53 = 7 };

// The payee's address in the parts the Revenue Department's file asks for.
struct PayeeAddress {
    QString street;   // house number, road (Vendor.Address1)
    QString street2;  // sub-district (Address2)
    QString district; // district (Address3)
    QString province; // province name (Misc of the vendor's Province)
    QString zipCode;
};

// One income line of one certificate paid in the month: a line of the
// e-filing file and of the printed attachment.
struct FilingRow {
    int sequence = 0;
    FilingForm form = FilingForm::Pnd53;
    QVariantMap certificate; // the HoldingTAX row, column names in lower case
    const IncomeLine *line = nullptr;
    int lineIndex = 0;
    PayeeAddress address;
    QDate paid; // the line's date
};

// Splits a payee's name into title, first name and last name: a person's
// name loses a known title ("นาย", "นางสาว" ...) and is split at its first
// blank; a juristic person's whole name stays in the first name.
struct SplitName {
    QString title, firstName, lastName;
};
SplitName splitName(const QString &name, FilingForm form);

// An amount of a certificate rounded half up to satang, as
// app::RoundHalfUp(15, 2, ...) rounds it. An amount already in whole satang
// (nearly all of them) is answered without the decimal text that rounding
// builds: a month's file and attachment round each of its amounts.
double money(const QVariant &value);

// The layout of the e-filing file of one form, kept as data: a JSON file
// "EFILING_PND3.json" or "EFILING_PND53.json" with the form, its version,
// the separator, the line end and the fields in order. Each field names a
// source (what it holds), may give a format (a date picture with "bbbb"
// for the Buddhist year, or a number picture) and may be required (a line
// whose value is empty cannot be filed). A company replaces the shipped file
// by putting its own in the working directory.
class FilingLayout {
public:
    struct Field {
        QString name;   // the column's name on the form, for messages
        QString source; // one of sources()
        QString format;
        bool required = false;
    };

    // The file in the working directory, else the one shipped with the program.
    static FilingLayout forForm(FilingForm form);
    // Throws std::runtime_error naming the file and what is wrong.
    static FilingLayout fromFile(const QString &path);
    static QString fileName(FilingForm form);
    // The sources a field may name.
    static const QStringList &sources();

    QString form, version, separator, lineEnd, origin;
    std::vector<Field> fields;

    QString text(const Field &field, const FilingRow &row) const;
    QString line(const FilingRow &row) const;
    // The names of the required fields the row leaves empty.
    QStringList missing(const FilingRow &row) const;
};

} // namespace whtax
