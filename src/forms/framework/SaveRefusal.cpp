#include "SaveRefusal.h"

#include "DataSet.h"
#include "DataWidgets.h"
#include "IdLookupEdit.h"
#include "Prompter.h"
#include "ValidationError.h"

#include <QWidget>

namespace framework {

namespace {

template <class Editor> bool boundTo(QWidget *w, const data::DataSet *dataSet, const QString &field)
{
    auto *e = qobject_cast<Editor *>(w);
    return e && e->binding().dataSet() == dataSet && e->binding().field().compare(field, Qt::CaseInsensitive) == 0;
}

} // namespace

QWidget *findBoundEditor(QWidget *root, const data::DataSet *dataSet, const QString &field)
{
    if (!root || field.isEmpty())
        return nullptr;
    QWidget *hidden = nullptr;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (boundTo<CalcEdit>(w, dataSet, field) || boundTo<DbEdit>(w, dataSet, field) ||
            boundTo<DbDateEdit>(w, dataSet, field) || boundTo<DbLookupCombo>(w, dataSet, field) ||
            boundTo<TKIdLookup>(w, dataSet, field)) {
            if (w->isVisibleTo(root))
                return w;
            if (!hidden)
                hidden = w;
        }
    }
    return hidden;
}

void showSaveRefusal(QWidget *root, const data::DataSet *dataSet, const data::ValidationError &error)
{
    app::Prompter::instance().message(error.message(), app::Prompter::Warning);
    if (QWidget *editor = findBoundEditor(root, dataSet, error.field())) {
        editor->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
    }
}

} // namespace framework
