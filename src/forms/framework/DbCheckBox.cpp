/*
 * Binds a check box to a one-character flag field. The binding's change signal redraws the box
 * from the field. A user click first writes "Y" or "N", then tells the owner through
 * clickedByUser, then reads the field back so that any later change by the owner is shown.
 */
#include "DbCheckBox.h"

namespace framework {

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    connect(&m_binding, &FieldBinding::valueChanged, this, &DbCheckBox::showValue);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_binding.isBound())
            m_binding.setValue(checked ? QStringLiteral("Y") : QStringLiteral("N"));
        emit clickedByUser(checked);
        showValue(); // the owner's rules may have changed the field again
    });
}

void DbCheckBox::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

void DbCheckBox::showValue()
{
    // Blocks the box's own signals while the state is set from the field, so that redrawing raises
    // no toggled or stateChanged handlers.
    const QSignalBlocker block(this);
    setChecked(m_binding.value().toString().trimmed() == QLatin1String("Y"));
}

} // namespace framework
