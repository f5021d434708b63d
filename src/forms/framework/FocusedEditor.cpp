/*
 * Writes the focused widget's pending input into its bound field, picking the action by the
 * widget's type; only the first matching type in this order acts.
 */
#include "FocusedEditor.h"

#include "DataWidgets.h"
#include "DbComboEdit.h"
#include "IdLookupEdit.h"

#include <QApplication>

namespace framework {

void postFocusedEditor()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *e = qobject_cast<CalcEdit *>(w))
        e->post();
    else if (auto *d = qobject_cast<DbDateEdit *>(w))
        d->post();
    else if (auto *t = qobject_cast<DbEdit *>(w))
        t->post();
    else if (auto *code = qobject_cast<TKIdLookup *>(w))
        code->resolve();
    else if (auto *combo = w ? qobject_cast<DbComboEdit *>(w->parentWidget()) : nullptr)
        combo->post();
}

} // namespace framework
