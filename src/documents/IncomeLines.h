#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace whtax {

// One of the thirteen income lines of a certificate: the categories of
// income printed on the form, each a date, an amount paid and the tax
// withheld, all columns of the certificate's HoldingTAX row.
struct IncomeLine {
    const char *label;       // how messages name the line ("4. (ข) (1.1)")
    const char *caption;     // the caption on the income page
    const char *dateField;   // date or tax year of payment
    const char *amountField; // amount paid
    const char *taxField;    // tax withheld and remitted
    const char *dateEdit;    // editors on the income page (objectName)
    const char *amountEdit;
    const char *taxEdit;
    const char *popupMenu; // the percentage menu of the tax edit
    const char *rateFlag;  // rate rows 4(b)(1.1)-(1.4): "Y" when the row is used
    const char *rateBox;   // the rate row's check box
    const char *textField; // line 4(b)(1.4) rate text, 5 kind of payment, 6 and 7 description
    const char *textEdit;
    // The names of the six percentage items (1% ... 6%).
    QStringList menuItems() const;
};

constexpr int IncomeLineCount = 13;
// The lines in the order of the form.
const std::array<IncomeLine, IncomeLineCount> &incomeLines();
// The index of the first of the four rate rows 4(b)(1.1)-(1.4).
constexpr int FirstRateRow = 4;
constexpr int RateRowCount = 4;

// The kinds of payment offered for line 5, in this order; other text may be typed.
QStringList line5PaymentKinds();

// Every column of the certificate the window reads and writes, Id first.
QStringList certificateColumns();
// The amount columns shown as money ("#,##0.00").
QStringList moneyColumns();

} // namespace whtax
