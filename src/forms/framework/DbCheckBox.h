#pragma once

#include "FieldBinding.h"

#include <QCheckBox>

namespace framework {

// A check box on a one-character flag of the current row: checked when the
// field holds "Y"; a click writes "Y" or "N". An empty field shows
// unchecked. Owners add their rules to clickedByUser, which comes after the
// box wrote its own value.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);

    void bind(data::DataSet *dataSet, const QString &field);
    FieldBinding &binding() { return m_binding; }

signals:
    void clickedByUser(bool checked);

private:
    void showValue();
    FieldBinding m_binding;
};

} // namespace framework
