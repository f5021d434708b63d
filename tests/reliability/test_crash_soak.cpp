#include "Connection.h"
#include "DataSet.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "IncomeLines.h"
#include "MiscPayDocument.h"
#include "Prompter.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "WHTaxDocument.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <cstdio>

// A program saving and cancelling documents of every kind is killed
// (SIGKILL) at random moments; after each kill the database must be whole:
// it passes the engine's integrity check, no document is half written,
// every committed document has its log row and balanced voucher, and each
// number series holds every number once without gaps.
//
// FRTRADE_SOAK_KILLS sets the number of kills (40 by default) and
// FRTRADE_SOAK_SEED the random seed (printed, to repeat a run);
// scripts/crash-soak.sh runs a long soak on both engines.

namespace {

const char *const WorkerVariable = "FRTRADE_SOAK_WORKER";

data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

// ---- the program that is killed ------------------------------------------

void saveDeposit(const QString &docKind, int round)
{
    deposits::DepositKind kind;
    deposits::DepositKind::forDocKind(docKind, &kind);
    deposits::DepositDocument doc(kind);
    doc.load(QString());
    doc.edit();
    data::DataSet &q = doc.QPRE();
    q.setValue(QStringLiteral("PreDate"), QDateTime(QDate::currentDate(), QTime()));
    q.setValue(kind.partyColumn, 1);
    q.setValue(QStringLiteral("Currency"), 1);
    q.setValue(QStringLiteral("PreAmount"), 100 + round % 50);
    q.setValue(QStringLiteral("PreExchange"), 35.25);
    q.setValue(QStringLiteral("CompanyBank"), 1);
    q.setValue(QStringLiteral("PreCharge"), 10);
    const QString number = doc.save();
    std::printf("saved %s\n", qPrintable(number.trimmed()));
    if (round % 4 == 1) { // modified once
        doc.load(number);
        doc.edit();
        q.setValue(QStringLiteral("Remark"), QStringLiteral("modified %1").arg(round));
        doc.save();
    }
    if (round % 3 == 2) {
        doc.cancel(number);
        std::printf("cancelled %s\n", qPrintable(number.trimmed()));
    }
}

void saveCertificate(int round)
{
    whtax::WHTaxDocument doc;
    doc.setRights({true, true, true});
    doc.readNumbering();
    doc.load(QString());
    data::DataSet &q = doc.QWHTax();
    q.setValue(QStringLiteral("VName"), QStringLiteral("ผู้รับเงิน %1").arg(round));
    const QString amount = QString::fromLatin1(whtax::incomeLines()[1].amountField);
    q.setValue(amount, 1000 + round);
    doc.amountEntered(1);
    doc.applyPercent(1, 3);
    const QString number = doc.save();
    std::printf("saved %s\n", qPrintable(number));
    if (round % 3 == 2) {
        doc.load(number);
        doc.remove();
        std::printf("deleted %s\n", qPrintable(number));
    }
}

void savePayment(int round)
{
    miscpay::MiscPayDocument doc;
    doc.setRights({true, true, true});
    doc.load(QString(), QStringLiteral("EP"));
    data::DataSet &hd = doc.QHd();
    hd.setValue(QStringLiteral("Department"), 22);
    hd.setValue(QStringLiteral("Reference"), QStringLiteral("SOAK-%1").arg(round));
    hd.setValue(QStringLiteral("CashAmount"), 9900);
    hd.setValue(QStringLiteral("PrettyCash"), 1);
    data::DataSet &dt = doc.QDt();
    const int expense = dt.recordCount() > 0 ? 0 : dt.append();
    doc.setLineType(expense, QStringLiteral("E"));
    doc.setLineCode(expense, QStringLiteral("FRT"));
    dt.setValue(expense, QStringLiteral("PaidAmount"), 10000);
    doc.amountEntered(expense);
    const int withheld = dt.append();
    doc.setLineType(withheld, QStringLiteral("T"));
    doc.setLineCode(withheld, QStringLiteral("W1"));
    dt.setValue(withheld, QStringLiteral("PaidAmount"), 100);
    doc.amountEntered(withheld);
    const QString number = doc.save();
    std::printf("saved %s\n", qPrintable(number));
    if (round % 3 == 2) {
        doc.load(number);
        doc.cancel();
        std::printf("cancelled %s\n", qPrintable(number));
    }
}

// Saves documents of every kind in turn until it is killed.
int runWorker(int first)
{
    app::StderrPrompter prompter;
    app::Prompter::setInstance(&prompter);
    try {
        app::TDMConfig &s = app::TDMConfig::instance();
        s.MenuId = 101;
        s.UserId = 1;
        s.WorkDate = QDateTime(QDate::currentDate(), QTime());
        s.GetCompanyConfig(QStringLiteral("DEMO"));
        s.CheckRight(101, 1);
        db();
        std::printf("ready\n");
        std::fflush(stdout);
        for (int round = first;; ++round) {
            switch (round % 6) {
            case 0:
                saveDeposit(QStringLiteral("R"), round / 6);
                break;
            case 1:
                saveDeposit(QStringLiteral("P"), round / 6);
                break;
            case 2:
                saveCertificate(round / 6);
                break;
            case 3:
                saveDeposit(QStringLiteral("BR"), round / 6);
                break;
            case 4:
                savePayment(round / 6);
                break;
            default:
                saveDeposit(QStringLiteral("BP"), round / 6);
                break;
            }
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "worker: %s\n", e.what());
        return 1;
    }
}

// ---- what must hold after each kill ----------------------------------------

// One numbered document kind of the run: its table, number column,
// cancelled flag (none for certificates, which are deleted) and series.
struct Series {
    QString table, numberColumn, flagColumn, code;
    bool voucher = true;
};

const QList<Series> &allSeries()
{
    static const QList<Series> s{
        {"FrPreRcpt", "PreNo", "Delflag", "FRPRERCPT"},
        {"FrPrePaid", "PreNo", "Delflag", "FRPREPAID"},
        {"HoldingTAX", "Code", QString(), "HOLDINGTAX", false},
        {"FrMiscPdHd", "PdNo", "DelFlag", "FRMISCPAID-EP"},
    };
    return s;
}

int scalarInt(const QString &sql, const data::Params &p = {})
{
    return db().scalar(sql, p).toInt();
}

int trailingNumber(const QString &number)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)\\s*$"));
    return digits.match(number).captured(1).toInt();
}

struct Baseline {
    QHash<QString, int> lastId; // table -> highest Id before the run
    QHash<QString, int> lastNo; // series -> LastNo before the run
    int lastLog = 0;
    int lastVoucher = 0;
};

int lastNoOf(const QString &code)
{
    data::Params p;
    p.set(QStringLiteral("C"), code);
    p.set(QStringLiteral("Y"), QDate::currentDate().year());
    return scalarInt(QStringLiteral("select LastNo from DocumentNo where Code = :C and DocYear = :Y"), p);
}

Baseline takeBaseline()
{
    Baseline b;
    for (const Series &s : allSeries()) {
        b.lastId[s.table] = scalarInt(QStringLiteral("select coalesce(max(Id), 0) from %1").arg(s.table));
        b.lastNo[s.code] = lastNoOf(s.code);
    }
    b.lastLog = scalarInt(QStringLiteral("select coalesce(max(Id), 0) from UserLog"));
    b.lastVoucher = scalarInt(QStringLiteral("select coalesce(max(Id), 0) from GLHd"));
    return b;
}

} // namespace

class TestCrashSoak : public QObject {
    Q_OBJECT

    // Every rule after a kill; a failure names the rule and the document.
    static void checkWhole(const Baseline &b, const QStringList &printedSaved, int kill)
    {
        const QString after = QString(" (after kill %1)").arg(kill);
        QVERIFY2(testsupport::waitForKilledSessions(db()), qPrintable("the killed program's session stays" + after));
        const QStringList problems = testsupport::integrityProblems(db());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ") + after));

        QStringList deletedLogged;
        {
            data::Params p;
            p.set("L", b.lastLog);
            QSqlQuery q = db().run("select Remark from UserLog where Id > :L and FunctionListId = 3", p);
            while (q.next())
                deletedLogged << q.value(0).toString().trimmed();
        }
        QSet<QString> everyNumber;
        for (const Series &s : allSeries()) {
            data::Params p;
            p.set("I", b.lastId[s.table]);
            QSqlQuery q = db().run(QString("select Id, %1, %2 from %3 where Id > :I")
                                       .arg(s.numberColumn, s.flagColumn.isEmpty() ? "'N'" : s.flagColumn, s.table),
                                   p);
            // Read to the end before the next statement: a server connection
            // drops the rest of a half-read result when another one runs.
            struct Document {
                int id;
                QString number;
                bool cancelled;
            };
            QList<Document> documents;
            while (q.next())
                documents.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString() == "Y"});
            QList<int> counters;
            for (const auto &[id, number, cancelled] : std::as_const(documents)) {
                everyNumber.insert(number);
                counters << trailingNumber(number);
                data::Params d;
                d.set("Id", id);
                d.set("No", number);
                d.set("L", b.lastLog);
                QVERIFY2(scalarInt("select count(*) from UserLog where Id > :L and FunctionListId = 1 and "
                                   "trim(Remark) = :No",
                                   d) == 1,
                         qPrintable(number + ": no log row of its save" + after));
                if (cancelled)
                    QVERIFY2(deletedLogged.contains(number),
                             qPrintable(number + ": cancelled without its log row" + after));
                if (s.table == "FrMiscPdHd")
                    QVERIFY2(scalarInt("select count(*) from FrMiscPdDt where FrMiscPdHd = :Id", d) == 2,
                             qPrintable(number + ": a payment without both its lines" + after));
                const int vouchers = scalarInt("select count(*) from GLHd where GLFromDocId = :Id and "
                                               "trim(GLFromDocNo) = :No",
                                               d);
                QVERIFY2(vouchers == (s.voucher && !cancelled ? 1 : 0),
                         qPrintable(QString("%1: %2 vouchers").arg(number).arg(vouchers) + after));
            }
            // Certificates deleted after their save are numbers of the series too.
            if (s.table == "HoldingTAX")
                for (const QString &n : deletedLogged)
                    if (!everyNumber.contains(n) && n.startsWith("WT"))
                        counters << trailingNumber(n);
            std::sort(counters.begin(), counters.end());
            QList<int> expected;
            for (int n = b.lastNo[s.code] + 1; n <= lastNoOf(s.code); ++n)
                expected << n;
            if (counters != expected) {
                QStringList seen;
                for (int n : std::as_const(counters))
                    seen << QString::number(n);
                QFAIL(qPrintable(QString("%1: numbers %2 where the series gave %3 to %4")
                                     .arg(s.code, seen.join(','))
                                     .arg(b.lastNo[s.code] + 1)
                                     .arg(lastNoOf(s.code)) +
                                 after));
            }
        }
        // A number printed as saved was committed: it is there, or it was
        // deleted afterwards.
        for (const QString &n : printedSaved)
            QVERIFY2(everyNumber.contains(n) || deletedLogged.contains(n),
                     qPrintable(n + " saved but missing" + after));
        // Every log row of a save names a document of the run.
        {
            data::Params p;
            p.set("L", b.lastLog);
            QSqlQuery q = db().run("select Remark from UserLog where Id > :L and FunctionListId = 1", p);
            while (q.next()) {
                const QString n = q.value(0).toString().trimmed();
                QVERIFY2(everyNumber.contains(n) || deletedLogged.contains(n),
                         qPrintable(n + ": log row without its document" + after));
            }
        }
        // Every voucher of the run balances and belongs to a live document.
        data::Params v;
        v.set("V", b.lastVoucher);
        QCOMPARE(scalarInt("select count(*) from GLHd h where Id > :V and (select round(sum(Debit) - sum(Credit), 2) "
                           "from GLDt where GLHd = h.Id) <> 0",
                           v),
                 0);
        QCOMPARE(scalarInt("select count(*) from GLHd h where Id > :V and not exists (select 1 from GLDt where "
                           "GLHd = h.Id)",
                           v),
                 0);
        QCOMPARE(scalarInt("select count(*) from GLDt d where not exists (select 1 from GLHd where Id = d.GLHd)"), 0);
    }

private slots:
    void killedAtRandomMomentsLeavesEveryDocumentWhole()
    {
        const int kills =
            qEnvironmentVariableIsSet("FRTRADE_SOAK_KILLS") ? qEnvironmentVariableIntValue("FRTRADE_SOAK_KILLS") : 40;
        const quint32 seed = qEnvironmentVariableIsSet("FRTRADE_SOAK_SEED")
                                 ? qEnvironmentVariable("FRTRADE_SOAK_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        testsupport::TestEnvironment env;
        const Baseline baseline = takeBaseline();
        QStringList printedSaved;
        int saved = 0, cancelled = 0;
        QElapsedTimer clock;
        clock.start();
        for (int kill = 1; kill <= kills; ++kill) {
            env.dm().reset();
            data::Connection::closeAll();
            QProcess worker;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(WorkerVariable, QString::number(random.bounded(6)));
            worker.setProcessEnvironment(e);
            worker.setWorkingDirectory(env.workingFolder());
            worker.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(worker.waitForStarted());
            QByteArray out;
            while (!out.contains("ready\n") && worker.state() == QProcess::Running) {
                worker.waitForReadyRead(5000);
                out += worker.readAllStandardOutput();
            }
            QVERIFY2(out.contains("ready\n"), worker.readAllStandardError().constData());
            QTest::qSleep(int(random.bounded(20, 600)));
            QVERIFY2(worker.state() == QProcess::Running, worker.readAllStandardError().constData());
            worker.kill(); // SIGKILL
            QVERIFY(worker.waitForFinished(10000));
            out += worker.readAllStandardOutput();
            const QString err = QString::fromUtf8(worker.readAllStandardError());
            QVERIFY2(!err.contains("worker:"), qPrintable(err));
            // Whole lines only: the last one may have been cut by the kill.
            out.truncate(out.lastIndexOf('\n') + 1);
            for (const QString &line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts)) {
                if (line.startsWith("saved ")) {
                    printedSaved << line.mid(6);
                    ++saved;
                } else if (line.startsWith("cancelled ") || line.startsWith("deleted ")) {
                    ++cancelled;
                }
            }
            checkWhole(baseline, printedSaved, kill);
            if (QTest::currentTestFailed()) {
                qInfo("seed %u", seed);
                return;
            }
        }
        qInfo("crash soak on the %s engine: %d kills survived, %d documents saved and %d cancelled or deleted "
              "between them, %.1f s (seed %u)",
              qPrintable(testsupport::engineName()), kills, saved, cancelled, clock.elapsed() / 1000.0, seed);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(WorkerVariable)) {
        QApplication app(argc, argv);
        return runWorker(qEnvironmentVariableIntValue(WorkerVariable));
    }
    QApplication app(argc, argv);
    TestCrashSoak test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_soak.moc"
