#include "Params.h"

namespace data {

QString Params::normalise(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':')) || n.startsWith(QLatin1Char('@')))
        n.remove(0, 1);
    return n.toUpper();
}

// A save binds some forty values by name, each looked up here: the names
// are compared as normalised once, when they were set.
int Params::indexOf(const QString &name) const
{
    return indexOfKey(normalise(name));
}

int Params::indexOfKey(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key == key)
            return i;
    return -1;
}

void Params::set(const QString &name, const QVariant &value, Direction direction)
{
    QString key = normalise(name);
    const int i = indexOfKey(key);
    if (i >= 0) {
        m_entries[i].value = value;
        if (direction != In)
            m_entries[i].direction = direction;
        return;
    }
    m_entries.append({name, value, direction, std::move(key)});
}

QVariant Params::value(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_entries[i].value : QVariant();
}

} // namespace data
