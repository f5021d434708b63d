/*
 * A line edit for a code that stands for a row id. Typing changes only the text; when focus
 * leaves, resolve looks the code up in the configured table, writes the found id, or a null int,
 * to the bound field and shows the description. In the other direction, a change of the bound
 * value runs showId, which reads the code and description for that id. m_resolvedText holds the
 * text last resolved or shown, so isValid and focusOutEvent can tell whether the text was edited
 * since then.
 */
#include "IdLookupEdit.h"

#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"

#include <QFocusEvent>
#include <QSqlQuery>

namespace framework {

TKIdLookup::TKIdLookup(QWidget *parent) : QLineEdit(parent)
{
    connect(&m_binding, &FieldBinding::valueChanged, this, &TKIdLookup::showValue);
    // textEdited fires for user edits only. It clears the red mark, and when upper-casing it
    // restores the cursor position that setText would otherwise move.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        markInvalid(false);
        if (upperCase && text != text.toUpper()) {
            const int pos = cursorPosition();
            setText(text.toUpper());
            setCursorPosition(pos);
        }
    });
}

void TKIdLookup::bind(data::DataSet *dataSet, const QString &field)
{
    m_binding.bind(dataSet, field);
    showValue();
}

QVariant TKIdLookup::idValue() const
{
    return m_binding.dataSet() ? m_binding.value() : m_id;
}

bool TKIdLookup::isValid() const
{
    // Empty text is valid only when K_AllowNull is set.
    if (text().trimmed().isEmpty())
        return K_AllowNull;
    // Text edited since the last lookup counts as invalid until it is resolved again.
    if (text() != m_resolvedText)
        return false;
    return m_found;
}

void TKIdLookup::setDescription(const QString &text)
{
    if (K_DescriptionLabel)
        K_DescriptionLabel->setText(text.isEmpty() ? QStringLiteral("-") : text);
}

void TKIdLookup::markInvalid(bool invalid)
{
    QPalette p = palette();
    // Invalid text turns red; otherwise the default palette's text colour is restored.
    p.setColor(QPalette::Text, invalid ? QColor(Qt::red) : QPalette().color(QPalette::Text));
    setPalette(p);
}

void TKIdLookup::writeId(const QVariant &id)
{
    m_id = id;
    if (m_binding.isBound()) {
        const QVariant old = m_binding.value();
        // The id is written only when it differs, compared as long long, or when the old value is
        // invalid. For example, old 5 and new 5 cause no write, while old null and new 5 cause
        // one.
        if (old.isNull() != id.isNull() || (!id.isNull() && old.toLongLong() != id.toLongLong()) || !old.isValid())
            m_binding.setValue(id);
    }
}

bool TKIdLookup::resolve()
{
    const QString code = text().trimmed();
    m_resolvedText = text();
    // A null of type Int, so the field receives a typed numeric null rather than an invalid
    // variant.
    const QVariant nullId{QMetaType(QMetaType::Int)};
    if (code.isEmpty()) {
        m_found = false;
        writeId(nullId);
        setDescription(QString());
        markInvalid(false);
        emit resolved(K_AllowNull);
        return K_AllowNull;
    }
    // For example, ID, NAME, VENDOR and CODE give "SELECT ID, NAME FROM VENDOR WHERE (CODE =
    // :Code)", and a filter adds " AND (Blocked='N')".
    QString sql =
        QStringLiteral("SELECT %1%2 FROM %3 WHERE (%4 = :Code)")
            .arg(K_LookupIDField, K_DescriptionField.isEmpty() ? QString() : QStringLiteral(", ") + K_DescriptionField,
                 K_LookupTableName, K_LookupEditField);
    if (!K_Filter.trimmed().isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(K_Filter);
    data::Params p;
    p.set(QStringLiteral("Code"), code);
    QSqlQuery q = data::Connection::byAlias(K_LookupDataBase).run(sql, p);
    // Only the first matching row is used.
    m_found = q.next();
    if (m_found) {
        const QVariant id = q.value(0);
        const QString description = K_DescriptionField.isEmpty() ? QString() : q.value(1).toString();
        // The query is finished before writeId, because the binding write can reach showValue and
        // showId, which run their own query, through the valueChanged connection.
        q.finish();
        writeId(id);
        setDescription(description);
    } else {
        q.finish();
        writeId(nullId);
        setDescription(QString());
    }
    markInvalid(!m_found);
    emit resolved(m_found);
    return m_found;
}

void TKIdLookup::showId(const QVariant &id)
{
    m_id = id;
    markInvalid(false);
    // With no id, no table or no open connection, the control is blanked without running a query.
    if (!id.isValid() || id.isNull() || K_LookupTableName.isEmpty() || !data::Connection::isOpen(K_LookupDataBase)) {
        setText(QString());
        setDescription(QString());
        m_found = false;
        m_resolvedText = text();
        return;
    }
    const QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE (%4 = :Id)")
                            .arg(K_LookupEditField,
                                 K_DescriptionField.isEmpty() ? QString() : QStringLiteral(", ") + K_DescriptionField,
                                 K_LookupTableName, K_LookupIDField);
    data::Params p;
    p.set(QStringLiteral("Id"), id);
    QSqlQuery q = data::Connection::byAlias(K_LookupDataBase).run(sql, p);
    m_found = q.next();
    setText(m_found ? q.value(0).toString() : QString());
    setDescription(m_found && !K_DescriptionField.isEmpty() ? q.value(1).toString() : QString());
    q.finish();
    // Text shown from the record counts as resolved, so isValid holds for a loaded value as long
    // as it was found.
    m_resolvedText = text();
}

void TKIdLookup::showValue()
{
    if (m_binding.dataSet())
        showId(m_binding.value());
}

void TKIdLookup::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // This runs only when focus really leaves the control and the control is editable. The lookup
    // is skipped only for unchanged text that is bound to a non-null id.
    if (leavesControl(event) && !isReadOnly()) {
        if (text() != m_resolvedText || !m_binding.isBound() || idValue().isNull())
            resolve();
        emit exited();
    }
}

} // namespace framework
