#pragma once

#include <QString>

class QWidget;

namespace data {
class DataSet;
class ValidationError;
} // namespace data

namespace framework {

// The editor inside root that is bound to that field of that data set (a
// number, text, date, combo or code edit), or null.
QWidget *findBoundEditor(QWidget *root, const data::DataSet *dataSet, const QString &field);

// How a window answers a save refused before its transaction: the one
// message as a warning box, then the focus on the control of the field
// (nothing was written; every edit stays on screen).
void showSaveRefusal(QWidget *root, const data::DataSet *dataSet, const data::ValidationError &error);

} // namespace framework
