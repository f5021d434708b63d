/*
 * The executable is both the test and the desks it starts: main checks two environment variables
 * and, when one is set, runs a desk loop in its own process instead of the tests. Each test closes
 * its own connections, starts copies of this same program in the test environment's working
 * folder, waits up to four minutes for each, and reads their standard output line by line. It then
 * checks the company database directly: deposit numbers, settled amounts and vouchers, or that a
 * shared deposit stays covered.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DemoDesk.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "Prompter.h"
#include "SettlementDocument.h"
#include "TestEnvironment.h"
#include "ValidationError.h"

#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <tuple>

using namespace deposits;

namespace {

// With 4 desks of 12 documents, 48 deposit numbers and 48 receipts are expected; the checks
// further down derive their counts from these two constants.
constexpr int Desks = 4;
constexpr int DocumentsPerDesk = 12;
// Its presence makes main run runDesk with the value as the desk index instead of the tests.
const char *const DeskVariable = "FRTRADE_TEST_DESK";

// One desk: a separate program signed on in the working folder (its
// Server.Dat or data folder), saving pre-receipts of the FRPRERCPT series
// through the deposit document, cancelling every third one, and settling
// export invoice 1 by one unit per document with a receipt line, cancelling
// every fourth receipt. Prints "saved <number>", "cancelled <number>".
int runDesk(int desk)
{
    // Installed before sign-on so that any message reaches stderr, which the parent shows when the
    // desk exits with a nonzero code.
    app::StderrPrompter prompter; // nothing to answer; whatever is said goes to stderr
    app::Prompter::setInstance(&prompter);
    try {
        testsupport::signOnDemoDesk();
        data::Connection &db = app::TDM::instance().CompanyConnection();

        DepositKind kind;
        // The same document object serves every round; load with an empty number is called at the
        // top of each one.
        DepositKind::forDocKind(QStringLiteral("R"), &kind);
        DepositDocument doc(kind);
        for (int i = 0; i < DocumentsPerDesk; ++i) {
            doc.load(QString());
            doc.edit();
            data::DataSet &q = doc.QPRE();
            q.setValue(QStringLiteral("PreDate"), QDateTime(QDate::currentDate(), QTime()));
            q.setValue(QStringLiteral("FrCustomer"), 1);
            q.setValue(QStringLiteral("Currency"), 1);
            q.setValue(QStringLiteral("PreAmount"), 100 + desk);
            q.setValue(QStringLiteral("PreExchange"), 35.25);
            q.setValue(QStringLiteral("CompanyBank"), 1);
            q.setValue(QStringLiteral("TaxCode"), 1);
            // Called only after amount and exchange are set; computeBankTotal likewise comes after
            // PreCharge.
            doc.computeBahtAmount();
            q.setValue(QStringLiteral("PreCharge"), 10);
            doc.computeBankTotal();
            const QString number = doc.save();
            // The parent strips the "saved " prefix with mid(6) and compares what remains with
            // numbers it builds itself, so the number is trimmed here.
            std::printf("saved %s\n", qPrintable(number.trimmed()));
            // Rounds 2, 5, 8 and 11 cancel, four per desk; the parent compares the count of rows
            // with Delflag 'Y' against these lines.
            if (i % 3 == 2) {
                doc.cancel(number);
                std::printf("cancelled %s\n", qPrintable(number.trimmed()));
            }

            // A receipt settling one dollar of invoice 1, as another desk may
            // be doing at the same moment.
            data::Params r;
            // The number carries desk and round, such as "D2-5", so it differs across desks and
            // the cancel by RcNo below touches only this receipt.
            r.set(QStringLiteral("No"), QStringLiteral("D%1-%2").arg(desk).arg(i));
            // Header and line go in one transaction: the line needs the header's identity, read on
            // this connection before the commit.
            db.startTransaction();
            try {
                db.execute(QStringLiteral("INSERT INTO FrRCHD (RcNo, RcDate, FrCustomer, RcAmount, Currency, "
                                          "RcExchange, RcBahtAmount, Delflag) VALUES (:No, '2026-05-01 00:00:00', 1, "
                                          "1, 1, 35, 35, 'N')"),
                           r);
                // The same Params now holds both No and Hd; No is still needed for the cancel.
                r.set(QStringLiteral("Hd"), db.scalar(db.dialect().lastIdentitySql()).toInt());
                db.execute(QStringLiteral("INSERT INTO FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, RcDocAmount) "
                                          "VALUES (1, :Hd, 'I', 1, 1)"),
                           r);
                db.commit();
            } catch (...) {
                // Undo the half-written receipt, then let the outer catch report the error and end
                // the desk with code 1.
                db.rollback();
                throw;
            }
            // Rounds 3, 7 and 11 cancel their receipt, three per desk, which removes them from the
            // invoice's live total.
            if (i % 4 == 3) {
                db.startTransaction();
                db.execute(QStringLiteral("UPDATE FrRCHD SET Delflag = 'Y' WHERE RcNo = :No"), r);
                db.commit();
            }
            // Flushed each round, so the lines printed so far stay in order on the pipe.
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "desk %d: %s\n", desk, e.what());
        return 1;
    }
    return 0;
}

// Two desks on one deposit (deposit received 1, raised to 1000 dollars
// first): "use" saves receipts that take 10 of it against 10 of invoice 2,
// "lower" brings its amount down to 10 above what it read as used. Each
// prints "saved" or "refused" per round; anything else ends it.
const char *const DepositDeskVariable = "FRTRADE_TEST_DEPOSIT_DESK";
// Each of the two desks runs this many rounds, so at most 80 outcome lines are read.
constexpr int DepositRounds = 40;

int runDepositDesk(const QString &role)
{
    app::StderrPrompter prompter;
    app::Prompter::setInstance(&prompter);
    try {
        testsupport::signOnDemoDesk();
        data::Connection &db = app::TDM::instance().CompanyConnection();
        // Numbers are read by row identity because the document lines below take documents by
        // number.
        const QString deposit = db.scalar(QStringLiteral("SELECT PreNo FROM FrPreRcpt WHERE Id = 1")).toString();
        const QString invoice = db.scalar(QStringLiteral("SELECT IvNo FROM EXIVHD WHERE Id = 2")).toString();
        // Both desks start their rounds at the same moment, signed on.
        const qint64 start = qEnvironmentVariable("FRTRADE_TEST_DESK_START").toLongLong();
        // Polls every 5 ms until the moment the parent chose, so both roles begin their first save
        // together.
        while (QDateTime::currentMSecsSinceEpoch() < start)
            QThread::msleep(5);
        for (int i = 0; i < DepositRounds; ++i) {
            try {
                if (role == QLatin1String("use")) {
                    receipts::SettlementKind kind;
                    receipts::SettlementKind::forDocKind(QStringLiteral("R"), &kind);
                    app::TDM::instance().GetDocumentLength(kind.docCode);
                    receipts::SettlementDocument doc(kind);
                    doc.load(QString());
                    doc.edit();
                    data::DataSet &h = doc.QHD();
                    h.setValue(kind.date, QDateTime(QDate::currentDate(), QTime()));
                    h.setValue(kind.party, 1);
                    h.setValue(QStringLiteral("Currency"), 1);
                    h.setValue(kind.amount, 0.0);
                    h.setValue(kind.exchange, 35.0);
                    h.setValue(QStringLiteral("Discount"), 0.0);
                    h.setValue(QStringLiteral("OverAmount"), 0.0);
                    data::DataSet &d = doc.QDT();
                    // A detail set with exactly one row reuses it for the invoice line; otherwise
                    // a row is appended. After the first pass row is -1, so the deposit line
                    // always gets a new row.
                    int row = d.recordCount() == 1 ? 0 : d.append();
                    for (const auto &[type, number, amount] :
                         {std::tuple<QString, QString, double>{QStringLiteral("I"), invoice, 10.0},
                          std::tuple<QString, QString, double>{QStringLiteral("P"), deposit, -10.0}}) {
                        if (row < 0)
                            row = d.append();
                        d.setValue(row, kind.lineType, type);
                        d.setValue(row, QStringLiteral("DocNo"), number);
                        doc.takeLineDocument(row, number);
                        // The invoice takes +10 and the deposit -10, so a deposit's use is
                        // recorded as a negative amount.
                        d.setValue(row, kind.lineSettled, amount);
                        row = -1;
                    }
                    doc.save();
                } else {
                    DepositKind kind;
                    DepositKind::forDocKind(QStringLiteral("R"), &kind);
                    DepositDocument doc(kind);
                    doc.load(deposit);
                    doc.edit();
                    // Example: RcPtAmount -30 gives used 30 and a new PreAmount of 40, leaving
                    // room for one more receipt of 10 unless the other desk saves one first.
                    const double used = -doc.QPRE().value(QStringLiteral("RcPtAmount")).toDouble();
                    doc.QPRE().setValue(QStringLiteral("PreAmount"), used + 10);
                    doc.save();
                }
                std::printf("saved\n");
            } catch (const data::ValidationError &) {
                std::printf("refused\n"); // the rules said no: nothing was written
            } catch (const data::DbError &e) {
                std::printf("refused by the database: %s\n", e.what());
            }
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "desk %s: %s\n", qPrintable(role), e.what());
        return 1;
    }
    return 0;
}

} // namespace

// Several programs save deposits of one number series and settle one
// invoice at the same moment, on the engine of the test run.
class TestConcurrentDesks : public QObject {
    Q_OBJECT

private slots:
    // A desk lowering a used deposit and a desk saving receipts against it
    // at the same instant: whoever is second is refused, and the deposit
    // never ends below what live receipts use of it.
    void aUsedDepositNeverGoesBelowWhatIsUsed()
    {
        testsupport::TestEnvironment env;
        // Raising the deposit to 1000 leaves room for many receipts of 10 before the lowering desk
        // has to be refused.
        env.company().execute("update FrPreRcpt set PreAmount = 1000 where Id = 1");
        env.dm().reset();
        // The parent's connections are closed before the desks sign on, and the database is read
        // again only after they finish.
        data::Connection::closeAll();
        std::vector<std::unique_ptr<QProcess>> desks;
        // Three seconds after launch, set the same for both so neither starts its rounds before
        // the other has signed on.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 3000; // after both signed on
        for (const char *role : {"use", "lower"}) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(DepositDeskVariable, QString::fromLatin1(role));
            e.insert("FRTRADE_TEST_DESK_START", QString::number(start));
            p->setProcessEnvironment(e);
            p->setWorkingDirectory(env.workingFolder());
            p->start(QCoreApplication::applicationFilePath(), {});
            desks.push_back(std::move(p));
        }
        QMap<QString, int> outcomes;
        for (auto &p : desks) {
            QVERIFY(p->waitForFinished(240000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QString &line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
                ++outcomes[line.section(':', 0, 0)];
        }
        data::Connection &c = env.company();
        // Live use is the negated sum of deposit lines of uncancelled receipts; upper() counts a
        // type written in either case.
        const double live = -c.scalar("select coalesce(sum(d.RcDocAmount), 0) from FrRcDt d join FrRCHD h on h.Id = "
                                      "d.FrRcHD where d.RcDocId = 1 and upper(d.RcDoctype) = 'P' and h.Delflag <> 'Y'")
                                 .toDouble();
        const double amount = c.scalar("select PreAmount from FrPreRcpt where Id = 1").toDouble();
        QVERIFY2(amount >= live, qPrintable(QString("deposit %1 below the %2 used").arg(amount).arg(live)));
        // The stored used amount must equal the live sum, with its sign turned back.
        QCOMPARE(-c.scalar("select RcPtAmount from FrPreRcpt where Id = 1").toDouble(), live);
        // At least two saves and some use show the race really ran; on failure the outcome keys
        // are shown.
        QVERIFY2(live > 0 && outcomes.value("saved") >= 2, qPrintable(QStringList(outcomes.keys()).join(",")));
        qInfo("deposit %.2f, used %.2f; outcomes: saved %d, refused %d, refused by the database %d", amount, live,
              outcomes.value("saved"), outcomes.value("refused"), outcomes.value("refused by the database"));
    }

    void desksShareOneSeries()
    {
        testsupport::TestEnvironment env;
        data::Connection &db = env.company();
        const int year = QDate::currentDate().year();
        data::Params y;
        y.set("Year", year);
        // Read before the desks start, so the expected numbers begin right after it.
        const int lastBefore =
            db.scalar("select LastNo from DocumentNo where Code = 'FRPRERCPT' and DocYear = :Year", y).toInt();
        env.dm().reset();
        data::Connection::closeAll();

        std::vector<std::unique_ptr<QProcess>> desks;
        for (int d = 0; d < Desks; ++d) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(DeskVariable, QString::number(d));
            p->setProcessEnvironment(e);
            p->setWorkingDirectory(env.workingFolder());
            p->start(QCoreApplication::applicationFilePath(), {});
            desks.push_back(std::move(p));
        }
        QStringList saved, cancelled;
        for (int d = 0; d < Desks; ++d) {
            QProcess &p = *desks[d];
            QVERIFY(p.waitForFinished(240000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitCode() == 0, qPrintable(err));
            for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                if (line.startsWith("saved "))
                    saved << line.mid(6);
                else if (line.startsWith("cancelled "))
                    cancelled << line.mid(10);
            }
        }
        // Every round of every desk must have printed one saved number: 48.
        QCOMPARE(saved.size(), Desks * DocumentsPerDesk);

        data::Connection &c = env.company();
        // Every number once, none skipped: the saved numbers are exactly the
        // counters after the demo's, and the series stands at the last one.
        const QString prefix = "PR" + QString::number(year % 100).rightJustified(2, '0') + "-";
        QStringList expected;
        for (int n = lastBefore + 1; n <= lastBefore + Desks * DocumentsPerDesk; ++n)
            expected << prefix + QString::number(n).rightJustified(7, '0');
        // Desks finish in any order; zero padding makes the sorted list match the ascending
        // expected one.
        saved.sort();
        QCOMPARE(saved, expected);
        QCOMPARE(c.scalar("select LastNo from DocumentNo where Code = 'FRPRERCPT' and DocYear = :Year", y).toInt(),
                 lastBefore + Desks * DocumentsPerDesk);
        for (const QString &n : saved) {
            data::Params p;
            p.set("No", n);
            // Each number must exist exactly once, so no two desks got the same counter.
            QCOMPARE(c.scalar("select count(*) from FrPreRcpt where PreNo = :No", p).toInt(), 1);
        }
        QCOMPARE(c.scalar("select count(*) from FrPreRcpt where Delflag = 'Y'").toInt(), cancelled.size());

        // The invoice's settled amount is the sum of the live receipt lines.
        const double live = c.scalar("select sum(d.RcDocAmount) from FrRcDt d join FrRCHD h on h.Id = d.FrRcHD "
                                     "where d.RcDocId = 1 and d.RcDoctype = 'I' and h.Delflag <> 'Y'")
                                .toDouble();
        // 48 receipts of one unit less the 12 cancelled ones gives 36.
        QCOMPARE(live, double(Desks * DocumentsPerDesk - Desks * (DocumentsPerDesk / 4)));
        QCOMPARE(c.scalar("select RcptAmount from EXIVHD where Id = 1").toDouble(), live);

        // Every live deposit has one voucher, a cancelled one none; all balance.
        int cancelledWithVoucher = 0;
        for (const QString &n : saved) {
            data::Params p;
            p.set("No", n);
            // Vouchers are found through the source document code and identity, joined to the
            // deposit by number.
            const int vouchers = c.scalar("select count(*) from GLHd h join FrPreRcpt d on d.Id = h.GLFromDocId "
                                          "where h.GLFromDocCode = 'FRPRERCPT' and d.PreNo = :No",
                                          p)
                                     .toInt();
            if (cancelled.contains(n))
                cancelledWithVoucher += vouchers;
            else
                QCOMPARE(vouchers, 1);
        }
        // A voucher on a cancelled deposit is summed rather than failing at once, and the total
        // must be zero.
        QCOMPARE(cancelledWithVoucher, 0);
        // Counts series vouchers whose debits and credits, rounded to two places, do not cancel
        // out; none may.
        QCOMPARE(c.scalar("select count(*) from GLHd h where h.GLFromDocCode = 'FRPRERCPT' and (select "
                          "round(sum(Debit) - sum(Credit), 2) from GLDt where GLHd = h.Id) <> 0")
                     .toInt(),
                 0);
    }
};

int main(int argc, char **argv)
{
    // A child started by aUsedDepositNeverGoesBelowWhatIsUsed runs its role and exits with that
    // role's code instead of running the tests.
    if (qEnvironmentVariableIsSet(DepositDeskVariable)) {
        QCoreApplication app(argc, argv);
        const int code = runDepositDesk(qEnvironmentVariable(DepositDeskVariable));
        data::Connection::closeAll();
        return code;
    }
    if (qEnvironmentVariableIsSet(DeskVariable)) {
        QCoreApplication app(argc, argv);
        const int code = runDesk(qEnvironmentVariableIntValue(DeskVariable));
        data::Connection::closeAll(); // as the program closes its databases on the way out
        return code;
    }
    // Without either variable this is the test run itself.
    QApplication app(argc, argv);
    TestConcurrentDesks test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_concurrent_desks.moc"
