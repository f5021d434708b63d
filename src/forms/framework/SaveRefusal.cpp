#include "SaveRefusal.h"

#include "DataSet.h"
#include "DataWidgets.h"
#include "IdLookupEdit.h"
#include "LookupFrames.h"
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
    QWidget *editor = findBoundEditor(root, dataSet, error.field());
    QString message = error.message();
    // A code field refused as empty while a code that matches no row is
    // typed in it: say that the code was not found, not that none was given.
    if (auto *code = qobject_cast<TKIdLookup *>(editor);
        code && !code->text().trimmed().isEmpty() && !code->isValid()) {
        QWidget *w = code->parentWidget();
        while (w && !qobject_cast<TFaIdLookupFrame *>(w))
            w = w->parentWidget();
        message = w ? static_cast<TFaIdLookupFrame *>(w)->notFoundText()
                    : QStringLiteral("ไม่พบรหัส \"%1\"").arg(code->text().trimmed());
    }
    app::Prompter::instance().message(message, app::Prompter::Warning);
    if (editor) {
        editor->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
    }
}

} // namespace framework
