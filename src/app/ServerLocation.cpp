#include "ServerLocation.h"

#include "DemoDatabases.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace app {

namespace {
const char *const FixedUser = "qlm";

// A PostgreSQL server name after "postgres://", in its parts. The options
// begin at the first "?passfile=" or "?connect_timeout=", and the login ends
// at the last "@" before them: a password may hold "/", ":", "@" or "?" as
// typed (or percent-encoded), which a general address reader would take for
// the start of the host, path or options, and then show in a message.
struct PostgresName {
    QString user;
    QString password;
    QString place; // host[:port][/database]
    QString query; // the options after "?"
};

PostgresName splitPostgresName(const QString &rest)
{
    static const QRegularExpression options(QStringLiteral("\\?(?:passfile|connect_timeout)="));
    const QRegularExpressionMatch m = options.match(rest);
    const int end = m.hasMatch() ? int(m.capturedStart()) : int(rest.size());
    PostgresName parts;
    const QString beforeOptions = rest.left(end);
    parts.query = end < rest.size() ? rest.mid(end + 1) : QString();
    const int at = int(beforeOptions.lastIndexOf(QLatin1Char('@')));
    parts.place = beforeOptions.mid(at + 1);
    if (at >= 0) {
        const QString login = beforeOptions.left(at);
        const int colon = int(login.indexOf(QLatin1Char(':')));
        const QString user = colon < 0 ? login : login.left(colon);
        parts.user = QUrl::fromPercentEncoding(user.toUtf8());
        if (colon >= 0)
            parts.password = QUrl::fromPercentEncoding(login.mid(colon + 1).toUtf8());
    }
    return parts;
}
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
        l.engine = data::ConnectionSettings::Postgres;
        const PostgresName parts = splitPostgresName(name.mid(name.indexOf(QLatin1String("://")) + 3));
        const QUrl url(QStringLiteral("postgres://") + parts.place);
        const QUrlQuery query(parts.query);
        l.host = url.host();
        l.port = url.port(5432);
        if (!parts.user.isEmpty())
            l.user = parts.user;
        l.password = parts.password;
        const QString database = url.path().mid(1).trimmed();
        l.serverDatabase = database.isEmpty() ? QString::fromLatin1(DefaultServerDatabase) : database;
        if (query.hasQueryItem(QStringLiteral("passfile")))
            l.passFile =
                QDir::cleanPath(work.filePath(query.queryItemValue(QStringLiteral("passfile"), QUrl::FullyDecoded)));
        if (query.hasQueryItem(QStringLiteral("connect_timeout")))
            l.connectTimeout = qBound(1, query.queryItemValue(QStringLiteral("connect_timeout")).toInt(), 300);
        return l;
    }
    // Any other name is one of the suite's Microsoft SQL Server names. This
    // build has no dialect for that engine: opening a connection to it ends
    // with a Thai message saying how to write Server.Dat instead.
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
