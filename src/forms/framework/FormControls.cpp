/*
 * Builds controls for document windows: a named CalcEdit set up with format, decimals and
 * read-only state, and a QLabel caption with its alignment, each owned by the given parent.
 */
#include "FormControls.h"

#include "DataWidgets.h"

#include <QLabel>

namespace framework {

CalcEdit *amountEdit(const char *name, const QString &format, int decimals, bool readOnly, QWidget *parent)
{
    auto *e = new CalcEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(format);
    e->setDecimals(decimals);
    e->setReadOnly(readOnly);
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLabel *captionLabel(const QString &text, QWidget *parent, Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

} // namespace framework
