#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

// Splits one fuzz input into parts at NUL bytes, so that a target taking
// several texts (an expression and its formats) reads them from one input.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size)) {}

    QByteArray bytes() const { return m_bytes; }
    QString part(int index) const { return QString::fromUtf8(m_bytes.split('\0').value(index)); }

private:
    QByteArray m_bytes;
};
