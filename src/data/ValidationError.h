#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// A document that may not be saved as it stands: one Thai message naming
// the field, and the field (as named in the document's data set) so the
// window can put the focus on the control that edits it. Thrown before the
// save transaction starts; nothing has been written.
class ValidationError : public std::runtime_error {
public:
    ValidationError(const QString &field, const QString &message)
        : std::runtime_error(message.toStdString()), m_field(field), m_message(message)
    {}
    QString field() const { return m_field; }
    QString message() const { return m_message; }

private:
    QString m_field;
    QString m_message;
};

} // namespace data
