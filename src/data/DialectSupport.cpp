/*
 * Helpers both engine dialects share: date values as engine text, catalogue checks and the
 * embedded engine's private folder.
 */
#include "DialectSupport.h"

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace data {

QVariant dateAsEngineText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        // A null date becomes a null string, so the value's type matches the non-null case.
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return v;
    }
}

bool catalogHas(Connection &c, const QString &countSql, const Params &params)
{
    // A null or non-numeric result converts to 0, reading as absent.
    return c.scalar(countSql, params).toInt() > 0;
}

bool makePrivateFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(path).isDir())
        return true;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Parents are made with the default mode first; the isDir check keeps a folder that appeared
    // between the two steps a success.
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(path).isDir();
}

} // namespace data
