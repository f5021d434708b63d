#include "ServerLocation.h"

#include "DemoDatabases.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace app {

namespace {
const char *const FixedUser = "qlm";
const char *const FixedPassword = "quarzite";
} // namespace

ServerLocation ServerLocation::parse(const QString &serverName, const QString &workingFolder)
{
    ServerLocation l;
    const QDir work(workingFolder);
    const QString name = serverName.trimmed();
    if (name.isEmpty() || name == QLatin1String(DefaultServerName)) {
        l.folder = work.filePath(QStringLiteral("data"));
        return l;
    }
    if (name.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        l.folder = QDir::cleanPath(work.filePath(name.mid(7).trimmed()));
        return l;
    }
    l.user = QString::fromLatin1(FixedUser);
    if (name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)) {
        // No password is built in for this engine: the name may carry one,
        // else the server's password file answers (passfile=, PGPASSFILE or
        // ~/.pgpass of the desk's user).
        const QUrl url(name);
        const QUrlQuery query(url);
        l.engine = data::ConnectionSettings::Postgres;
        l.host = url.host();
        l.port = url.port(5432);
        if (!url.userName().isEmpty())
            l.user = url.userName();
        l.password = url.password();
        const QString database = url.path().mid(1).trimmed();
        l.serverDatabase = database.isEmpty() ? QString::fromLatin1(DefaultServerDatabase) : database;
        if (query.hasQueryItem(QStringLiteral("passfile")))
            l.passFile =
                QDir::cleanPath(work.filePath(query.queryItemValue(QStringLiteral("passfile"), QUrl::FullyDecoded)));
        if (query.hasQueryItem(QStringLiteral("connect_timeout")))
            l.connectTimeout = qBound(1, query.queryItemValue(QStringLiteral("connect_timeout")).toInt(), 300);
        return l;
    }
    l.password = QString::fromLatin1(FixedPassword);
    l.engine = data::ConnectionSettings::SqlServer;
    l.host = serverName; // the name as it stands, as the suite's launcher wrote it
    return l;
}

data::ConnectionSettings ServerLocation::settingsFor(const QString &databaseName, bool isCompanyDatabase) const
{
    if (engine == data::ConnectionSettings::Sqlite)
        return isCompanyDatabase ? data::embeddedCompanySettings(folder, databaseName)
                                 : data::embeddedConfigSettings(folder);
    data::ConnectionSettings s;
    s.engine = engine;
    s.databaseName = databaseName;
    s.host = host;
    s.port = port;
    s.user = user;
    s.password = password;
    s.serverDatabase = serverDatabase;
    s.passFile = passFile;
    s.connectTimeout = connectTimeout;
    return s;
}

} // namespace app
