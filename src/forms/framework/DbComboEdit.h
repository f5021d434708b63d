#pragma once

#include "FieldBinding.h"

#include <QComboBox>

namespace framework {

// An editable drop-down on a text field: the list offers usual texts, any
// other text may be typed, and the text itself is stored when an entry is
// picked or the edit is left.
class DbComboEdit : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboEdit(QWidget *parent = nullptr);

    void bind(data::DataSet *dataSet, const QString &field);
    FieldBinding &binding() { return m_binding; }
    // Writes the text shown into the field now.
    void post();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();
    FieldBinding m_binding;
};

} // namespace framework
