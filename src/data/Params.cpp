#include "Params.h"

namespace data {

QString Params::normalise(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':')) || n.startsWith(QLatin1Char('@')))
        n.remove(0, 1);
    return n.toUpper();
}

namespace {

// The name without blanks around it and without its leading ':' or '@'.
QStringView bare(QStringView name)
{
    if (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace()))
        name = name.trimmed();
    if (name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1Char('@')))
        name = name.mid(1);
    return name;
}

} // namespace

int Params::indexOf(const QString &name) const
{
    // Compared in place, without building upper-case copies: a data set
    // binds every column of every row it writes, each by its name.
    const QStringView key = bare(name);
    for (int i = 0; i < m_entries.size(); ++i) {
        const QStringView entry = bare(m_entries[i].name);
        if (entry.size() == key.size() && entry.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Params::set(const QString &name, const QVariant &value, Direction direction)
{
    const int i = indexOf(name);
    if (i >= 0) {
        Entry &e = m_entries[i];
        e.value = value;
        if (direction != In)
            e.direction = direction;
        return;
    }
    m_entries.append({name, value, direction});
}

QVariant Params::value(const QString &name) const
{
    const QVariant *v = find(name);
    return v ? *v : QVariant();
}

const QVariant *Params::find(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? &m_entries[i].value : nullptr;
}

} // namespace data
