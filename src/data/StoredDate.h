#pragma once

#include <QDateTime>
#include <QStringView>

namespace data {

// Reads a date in the form the databases store it: "yyyy-MM-dd",
// "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss.z" with
// one to three digits of the second's fraction, also with 'T' for the blank.
// By hand, without the general format parser: every date column of every
// row read back, and every date cell of a report, goes through here. An
// invalid QDateTime for any other text (local time otherwise).
QDateTime readStoredDate(QStringView text);

} // namespace data
