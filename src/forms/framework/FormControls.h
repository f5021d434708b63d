#pragma once

// Small makers of the controls every document window lays out, so that a
// window's layout code says only where each control goes.

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

namespace framework {

class CalcEdit;

// An amount editor named for the window, with its display format and
// decimals; a read-only one (a figure the document works out) takes no
// focus, so Tab passes over it.
CalcEdit *amountEdit(const char *name, const QString &format, int decimals, bool readOnly, QWidget *parent);

// A caption set against the control it names: right-aligned unless told.
QLabel *captionLabel(const QString &text, QWidget *parent, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);

} // namespace framework
