#pragma once

#include "FilingLayout.h"

#include <QDate>
#include <QString>
#include <vector>

namespace data {
class Connection;
}

namespace whtax {

class MonthlyFiling;

// The printed attachment of a month's return (ใบแนบ ภ.ง.ด.3 / ภ.ง.ด.53):
// the income lines of MonthlyFiling grouped by payee (the payee's number on
// the attachment), a fixed number of lines to a page with each page's
// totals, and the return's summary figures. The procedure
// "SP_PrintWHTaxAttachment" writes it into the work table RptWHTaxAttach
// that the attachment templates read.
class FilingAttachment {
public:
    static constexpr int LinesPerPage = 20;

    struct Line {
        int recNo = 0, payeeNo = 0, pageNo = 0;
        const FilingRow *row = nullptr;
        double amount = 0, tax = 0, rate = 0;
        qint64 amountSatang = 0, taxSatang = 0;
    };

    explicit FilingAttachment(const MonthlyFiling &filing);

    const std::vector<Line> &lines() const { return m_lines; }
    int payeeCount() const { return m_payees; }
    double amount() const { return m_amountSatang / 100.0; }
    double tax() const { return m_taxSatang / 100.0; }

    // The document number the print dialog passes for a month: "MM/yyyy".
    static QString monthNumber(const QDate &month);
    // Reads "MM/yyyy"; an invalid date for anything else.
    static QDate monthOf(const QString &number);
    // The print code of the attachment of a form ("PND3", "PND53"), which is
    // also the DocCode of its SystemForm row.
    static QString printCode(FilingForm form);

    // Replaces the work-table rows of (form, month) with these lines.
    void store(data::Connection &c, const QString &docCode, const QString &docNo) const;

private:
    void write(data::Connection &c, const QString &docCode, const QString &docNo) const;

    std::vector<Line> m_lines;
    int m_payees = 0;
    qint64 m_amountSatang = 0, m_taxSatang = 0;
};

// Registers "SP_PrintWHTaxAttachment" @No (the month, "MM/yyyy"), @DocYear,
// @DocCode ("PND3" or "PND53") -> @NewDocNo; a month that cannot be filed is
// refused with the certificates' problems. Safe to call more than once.
void registerFilingProcedures();

} // namespace whtax
