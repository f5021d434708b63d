#include "DemoDesk.h"
// Saving deposits from several programs at once on PostgreSQL: the
// program's own save (data set with cached updates, numbering, user log and
// ledger posting in one transaction) next to the very same statements sent
// straight through libpq in one transaction each, at 1, 2, 4 and 8
// processes.
//
//   scripts/pg-test-server.sh start /tmp/pg     # or any server; prints the two variables
//   FRTRADE_TEST_SERVER=... PGPASSFILE=... build/bench/bench_desks [saves per process=200] [counts=1,2,4,8]
//
// The statements of one save are captured in the program (with their values)
// and replayed by the raw workers, each replay with a deposit number of its
// own and the identities the replay itself was given.

#include "Connection.h"
#include "DataSet.h"
#include "DepositFill.h"
#include "Dm.h"
#include "DmConfig.h"
#include "Prompter.h"
#include "TestDatabases.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <libpq-fe.h>

namespace {

// "?" markers to "$1", "$2" ... outside quoted text.
QByteArray dollarMarkers(const QString &sql)
{
    QString out;
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// The program's save, timed inside the worker: total nanoseconds.
qint64 programWorker(int saves)
{
    testsupport::signOnDemoDesk();
    deposits::DepositDocument doc(receivedKind());
    qint64 ns = 0;
    for (int i = 0; i < saves; ++i) {
        fillDeposit(doc); // entering the values is the user's time, not the save's
        QElapsedTimer t;
        t.start();
        doc.save();
        ns += t.nsecsElapsed();
    }
    return ns;
}

// The captured statements through libpq, one transaction per deposit.
qint64 rawWorker(int saves, const QString &captureFile, int worker)
{
    QFile f(captureFile);
    f.open(QIODevice::ReadOnly);
    const QJsonObject capture = QJsonDocument::fromJson(f.readAll()).object();
    const QString capturedNo = capture["number"].toString();
    const QJsonArray statements = capture["statements"].toArray();

    const QUrl url(qEnvironmentVariable("BENCH_DATABASE"));
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                    .arg(url.host())
                                    .arg(url.port(5432))
                                    .arg(url.userName(), url.path().mid(1))
                                    .toUtf8();
    PGconn *pg = PQconnectdb(conninfo.constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        std::fprintf(stderr, "raw worker: %s\n", PQerrorMessage(pg));
        std::exit(1);
    }
    PQclear(PQexec(pg, "SET search_path TO demo, qlm_config, public"));

    qint64 ns = 0;
    for (int i = 0; i < saves; ++i) {
        // Unique across the runs at each process count of one database.
        const QString number =
            QStringLiteral("RAW%1-%2-%3").arg(qEnvironmentVariableIntValue("BENCH_RUN")).arg(worker).arg(i);
        QHash<QString, QString> identities; // captured identity -> this replay's
        QElapsedTimer t;
        t.start();
        for (const QJsonValue &v : statements) {
            const QJsonObject s = v.toObject();
            const QByteArray sql = dollarMarkers(s["sql"].toString());
            const QJsonArray values = s["values"].toArray();
            std::vector<QByteArray> texts;
            std::vector<const char *> ptrs;
            texts.reserve(values.size());
            for (const QJsonValue &value : values) {
                if (value.isNull()) {
                    texts.emplace_back();
                    ptrs.push_back(nullptr);
                    continue;
                }
                QString text = value.toString();
                if (text == capturedNo)
                    text = number;
                else if (identities.contains(text))
                    text = identities.value(text);
                texts.push_back(text.toUtf8());
                ptrs.push_back(texts.back().constData());
            }
            PGresult *r =
                PQexecParams(pg, sql.constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr, nullptr, 0);
            const ExecStatusType st = PQresultStatus(r);
            if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "raw worker: %s\n%s\n", PQresultErrorMessage(r), sql.constData());
                std::exit(1);
            }
            if (s.contains("identity") && PQntuples(r) > 0)
                identities.insert(s["identity"].toString(), QString::fromUtf8(PQgetvalue(r, 0, 0)));
            PQclear(r);
        }
        ns += t.nsecsElapsed();
    }
    PQfinish(pg);
    return ns;
}

// Captures the statements of one save, from its BEGIN to its COMMIT.
QJsonObject capture()
{
    testsupport::signOnDemoDesk();
    data::Connection &db = app::TDM::instance().CompanyConnection();
    // Identities far from every small constant of the statements, so that
    // the replay can tell them apart.
    for (const char *table : {"frprercpt", "glhd", "gldt", "userlog"})
        db.run(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), 1000000)").arg(table));
    deposits::DepositDocument doc(receivedKind());
    fillDeposit(doc);
    QJsonArray statements;
    QString lastIdentitySql = db.dialect().lastIdentitySql();
    bool inSave = false;
    data::Connection::setStatementObserver([&](const QString &sql, const QVariantList &values) {
        if (sql == QLatin1String("BEGIN"))
            inSave = true;
        if (!inSave)
            return;
        QJsonObject s;
        s["sql"] = sql;
        QJsonArray vs;
        for (const QVariant &v : values)
            vs.append(v.isNull() ? QJsonValue() : QJsonValue(v.toString()));
        s["values"] = vs;
        statements.append(s);
        if (sql == QLatin1String("COMMIT"))
            inSave = false;
    });
    const QString number = doc.save();
    data::Connection::setStatementObserver(nullptr);
    // Mark the identity reads with the value they gave in the capture.
    QJsonArray marked;
    QStringList identities;
    for (const QString &table : {QStringLiteral("FrPreRcpt"), QStringLiteral("GLHd")}) {
        QSqlQuery q = db.run(QStringLiteral("SELECT Id FROM %1 ORDER BY Id").arg(table));
        while (q.next())
            if (q.value(0).toLongLong() > 1000000)
                identities << q.value(0).toString();
    }
    int next = 0;
    for (const QJsonValue &v : statements) {
        QJsonObject s = v.toObject();
        if (s["sql"].toString() == lastIdentitySql && next < identities.size())
            s["identity"] = identities.value(next++);
        marked.append(s);
    }
    QJsonObject out;
    out["number"] = number.trimmed();
    out["statements"] = marked;
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    data::Connection::closeAll();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const QString role = qEnvironmentVariable("BENCH_WORKER");
    if (!role.isEmpty()) {
        QCoreApplication app(argc, argv);
        app::StderrPrompter prompter;
        app::Prompter::setInstance(&prompter);
        const int saves = qEnvironmentVariableIntValue("BENCH_SAVES");
        const qint64 ns = role == "program" ? programWorker(saves)
                                            : rawWorker(saves, qEnvironmentVariable("BENCH_CAPTURE"),
                                                        qEnvironmentVariableIntValue("BENCH_INDEX"));
        std::printf("%lld\n", static_cast<long long>(ns));
        app::Prompter::setInstance(nullptr);
        return 0;
    }

    QApplication app(argc, argv);
    if (!testsupport::onServer()) {
        std::fprintf(stderr, "bench_desks runs on PostgreSQL: set FRTRADE_TEST_SERVER and PGPASSFILE "
                             "(scripts/pg-test-server.sh start <folder> prints them)\n");
        return 2;
    }
    const int saves = argc > 1 ? QString(argv[1]).toInt() : 200;
    QList<int> counts{1, 2, 4, 8};
    if (argc > 2) {
        counts.clear();
        for (const QString &c : QString(argv[2]).split(','))
            counts << c.toInt();
    }

    QTemporaryDir work;
    const QString data = work.filePath("data");
    testsupport::createDatabases(data, "DEMO", true);
    const QString serverName = testsupport::serverNameFor(data);
    QFile serverDat(work.filePath("Server.Dat"));
    serverDat.open(QIODevice::WriteOnly);
    serverDat.write(serverName.toUtf8() + "\n");
    serverDat.close();
    QDir::setCurrent(work.path());

    app::StderrPrompter prompter;
    app::Prompter::setInstance(&prompter);
    const QJsonObject captured = capture();
    const QString captureFile = work.filePath("capture.json");
    QFile cf(captureFile);
    cf.open(QIODevice::WriteOnly);
    cf.write(QJsonDocument(captured).toJson());
    cf.close();
    std::printf("statements per save: %lld, saves per process: %d\n",
                static_cast<long long>(captured["statements"].toArray().size()), saves);

    const auto run = [&](const QString &role, int processes) {
        std::vector<std::unique_ptr<QProcess>> workers;
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < processes; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("BENCH_WORKER", role);
            e.insert("BENCH_SAVES", QString::number(saves));
            e.insert("BENCH_CAPTURE", captureFile);
            e.insert("BENCH_INDEX", QString::number(i));
            e.insert("BENCH_RUN", QString::number(processes));
            e.insert("BENCH_DATABASE", serverName);
            e.insert("QT_QPA_PLATFORM", "offscreen");
            p->setProcessEnvironment(e);
            p->setWorkingDirectory(work.path());
            p->start(QCoreApplication::applicationFilePath(), {});
            workers.push_back(std::move(p));
        }
        qint64 ns = 0;
        for (auto &p : workers) {
            p->waitForFinished(-1);
            if (p->exitCode() != 0) {
                std::fprintf(stderr, "%s worker failed: %s\n", qPrintable(role), p->readAllStandardError().constData());
                std::exit(1);
            }
            ns += p->readAllStandardOutput().trimmed().toLongLong();
        }
        const double wallS = wall.elapsed() / 1000.0;
        return std::pair<double, double>(ns / 1e6 / (processes * saves), processes * saves / wallS);
    };

    std::printf("%-10s %-24s %-24s %s\n", "processes", "program ms/save (saves/s)", "raw ms/save (saves/s)", "ratio");
    for (int n : counts) {
        const auto program = run("program", n);
        const auto raw = run("raw", n);
        std::printf("%-10d %8.3f (%7.0f)         %8.3f (%7.0f)         %.2f\n", n, program.first, program.second,
                    raw.first, raw.second, program.first / raw.first);
        std::fflush(stdout);
    }
    app::Prompter::setInstance(nullptr);
    return 0;
}
