/*
 * Keeps an editable drop-down in step with a text field. The binding's change signal rewrites the
 * shown text. Picking an entry, pressing Enter in the edit, or moving focus to another control
 * writes the text back through post().
 */
#include "DbComboEdit.h"

#include "DataWidgets.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace framework {

DbComboEdit::DbComboEdit(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(&m_binding, &FieldBinding::valueChanged, this, &DbComboEdit::showValue);
    connect(this, &QComboBox::activated, this, [this] { post(); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, &DbComboEdit::post);
}

void DbComboEdit::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

void DbComboEdit::showValue()
{
    const QSignalBlocker block(this);
    // The index is cleared first, so a field value that matches no list entry is still shown as
    // typed text and selects no entry.
    setCurrentIndex(-1);
    setEditText(m_binding.value().toString());
}

void DbComboEdit::post()
{
    if (!m_binding.isBound())
        return;
    const QVariant old = m_binding.value();
    const QString text = currentText();
    // Nothing is written when the text is unchanged: an empty text over a null field counts as
    // unchanged, and an empty text that replaces a value is stored as null.
    if (old.toString() == text || (old.isNull() && text.isEmpty()))
        return;
    m_binding.setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

void DbComboEdit::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (leavesControl(event))
        post();
}

} // namespace framework
