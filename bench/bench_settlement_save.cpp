// Saving one receipt of 50 lines into a company database that already
// holds 100,000 receipts and 200,000 export invoices: through the program's
// own save (validation, header and lines with cached updates, numbering,
// user log, each settled invoice re-read, ledger posting, one transaction)
// next to the very same statements run directly on the engine.
//
//   build/bench/bench_settlement_save [receipts=100000] [invoices=200000] [saves=20]
//
// The statements of one save are captured with the engine's statement trace
// and replayed through the bare C interface, each replay under a number of
// its own, so both sides do the same work on the same file. Each program
// save settles 50 invoices not settled before; so does each replay: the
// captured save's invoice ids are moved to the next 50 open invoices, so
// the triggers and the re-reads find as many lines per invoice on both
// sides.

#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "ReceiptFill.h"
#include "SettlementDocument.h"
#include "TestEnvironment.h"

#include "StatementTrace.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <cstdio>
#include <ctime>

namespace {

constexpr int Lines = 50;
// CPU time of this thread: on a machine shared with other work the wall
// time of either side swings with the load, its CPU time much less.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

data::Params one(const char *name, const QVariant &v)
{
    data::Params p;
    p.set(name, v);
    return p;
}

// Invoices SEEDIV00000001 ... of customer 1, 100 USD each; receipts with
// one line each on the first of them.
void seed(data::Connection &db, int receipts, int invoices)
{
    db.startTransaction();
    db.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < :N) "
               "INSERT INTO EXIVHD (IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, Total, DelFlag, "
               "BeginBalance) SELECT 'SV' || printf('%010d', i), date('now'), 1, 'seed', 1, 35, 100, 'N', 'N' FROM k",
               one("N", invoices));
    db.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < :N) "
               "INSERT INTO FrRCHD (RcNo, RcDate, FrCustomer, Remark, RcAmount, Currency, RcExchange, RcBahtAmount, "
               "RcCharge, RcBankTotal, CompanyBank, Delflag, Printed, Clear, Transfer, Discount, OverAmount) "
               "SELECT 'SR' || printf('%010d', i), date('now'), 1, 'seed', 1, 1, 35, 35, 0, 35, 1, 'N', 'N', 'N', "
               "'N', 0, 0 FROM k",
               one("N", receipts));
    db.execute("INSERT INTO FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, Description, RcDocTotal, RcDocAmount) "
               "SELECT 1, h.Id, 'I', i.Id, 'seed', 100, 1 FROM FrRCHD h JOIN EXIVHD i ON i.IvNo = 'SV' || "
               "substr(h.RcNo, 3) WHERE h.RcNo LIKE 'SR%'");
    db.commit();
}

QString invoiceNo(int n)
{
    return seededInvoiceNo("SV", n);
}

// A receipt of customer 1 settling invoices first .. first + 49 in full.
void fillReceipt(receipts::SettlementDocument &doc, int first)
{
    ::fillReceipt(doc, "SV", first, Lines, "bench");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int receipts = argc > 1 ? QString(argv[1]).toInt() : 100000;
    const int invoices = argc > 2 ? QString(argv[2]).toInt() : 200000;
    const int saves = argc > 3 ? QString(argv[3]).toInt() : 20;
    if (receipts + Lines * (2 * saves + 1) > invoices) {
        std::fprintf(stderr, "not enough invoices for the saves\n");
        return 1;
    }

    testsupport::TestEnvironment env(1, 105);
    data::Connection &db = app::TDM::instance().CompanyConnection();
    QElapsedTimer t;
    t.start();
    seed(db, receipts, invoices);
    std::printf("seeded %d receipts and %d invoices in %.1f s\n", receipts, invoices, t.elapsed() / 1000.0);
    app::TDM::instance().GetDocumentLength("FRRC");

    receipts::SettlementKind kind;
    receipts::SettlementKind::forDocKind("R", &kind);
    receipts::SettlementDocument doc(kind);

    // Invoices after the seeded receipts' ones are open.
    int nextInvoice = receipts + 1;
    sqlite3 *raw = handleOf(db);
    const auto invoiceId = [&db](int n) {
        return db.scalar("select Id from EXIVHD where IvNo = :N", one("N", invoiceNo(n))).toLongLong();
    };
    const qint64 capturedFirstInvoice = invoiceId(nextInvoice);
    fillReceipt(doc, nextInvoice);
    nextInvoice += Lines;
    sqlite3_trace_v2(raw, SQLITE_TRACE_STMT, traceStatement, nullptr);
    const QString captured = doc.save();
    sqlite3_trace_v2(raw, 0, nullptr, nullptr);
    const QStringList statements = g_trace;
    const int capturedId = db.scalar("select Id from FrRCHD where RcNo = :N", one("N", captured)).toInt();
    if (qEnvironmentVariableIsSet("BENCH_SHOW_STATEMENTS"))
        for (const QString &s : std::as_const(statements))
            std::printf("%s\n", qPrintable(s.left(200)));

    qint64 programNs = 0, programCpuNs = 0;
    for (int i = 0; i < saves; ++i) {
        fillReceipt(doc, nextInvoice); // entering the lines is the user's time, not the save's
        nextInvoice += Lines;
        QElapsedTimer s;
        const qint64 cpu = threadCpuNs();
        s.start();
        doc.save();
        programNs += s.nsecsElapsed();
        programCpuNs += threadCpuNs() - cpu;
    }

    // The replay inserts its own header: the lines and the voucher lines
    // point at the newest header and voucher instead of the captured ones.
    const QString capturedVoucher =
        db.scalar("select Id from GLHd where GLFromDocId = :Id and GLFromDocCode = 'FRRC'", one("Id", capturedId))
            .toString();
    qint64 directNs = 0, directCpuNs = 0;
    for (int i = 0; i < saves; ++i) {
        const QString number = QString("DIRECT%1").arg(i, 6, 10, QChar('0'));
        QStringList replay;
        const qint64 shift = invoiceId(nextInvoice) - capturedFirstInvoice;
        nextInvoice += Lines;
        static const QRegularExpression integer("\\b\\d+\\b");
        for (QString sql : std::as_const(statements)) {
            sql.replace("'" + captured + "'", "'" + number + "'");
            // The settled invoices' ids (numbers inside texts are not words of their own).
            QString moved;
            qsizetype at = 0;
            for (auto it = integer.globalMatch(sql); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const qint64 n = m.captured().toLongLong();
                moved += sql.mid(at, m.capturedStart() - at);
                moved += n >= capturedFirstInvoice && n < capturedFirstInvoice + Lines ? QString::number(n + shift)
                                                                                       : m.captured();
                at = m.capturedEnd();
            }
            sql = moved + sql.mid(at);
            sql.replace(QRegularExpression("\\b" + QString::number(capturedId) + "\\b"),
                        "(SELECT max(Id) FROM FrRCHD)");
            if (!capturedVoucher.isEmpty())
                sql.replace(QRegularExpression("VALUES \\(" + capturedVoucher + ","),
                            "VALUES ((SELECT max(Id) FROM GLHd),");
            replay.append(sql);
        }
        QElapsedTimer s;
        const qint64 cpu = threadCpuNs();
        s.start();
        for (const QString &sql : std::as_const(replay)) {
            char *err = nullptr;
            if (sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                std::fprintf(stderr, "replay failed: %s\n%s\n", err, qPrintable(sql.left(300)));
                sqlite3_free(err);
                return 1;
            }
        }
        directNs += s.nsecsElapsed();
        directCpuNs += threadCpuNs() - cpu;
    }

    const double programMs = programNs / 1e6 / saves;
    const double directMs = directNs / 1e6 / saves;
    std::printf("receipts in table: %d, invoices: %d, saves: %d of %d lines, statements per save: %lld\n",
                db.scalar("select count(*) from FrRCHD").toInt(), db.scalar("select count(*) from EXIVHD").toInt(),
                saves, Lines, static_cast<long long>(statements.size()));
    // Every save and every replay settled 50 invoices of its own in full.
    std::printf("invoices settled in full: %d (expected %d)\n",
                db.scalar("select count(*) from EXIVHD where Clear = 'Y'").toInt(), Lines * (2 * saves + 1));
    std::printf("program save: %.3f ms per receipt\n", programMs);
    std::printf("same statements on the engine: %.3f ms per receipt\n", directMs);
    std::printf("ratio program / engine: %.2f\n", programMs / directMs);
    std::printf("CPU time: program %.3f ms, engine %.3f ms per receipt, ratio %.2f\n", programCpuNs / 1e6 / saves,
                directCpuNs / 1e6 / saves, double(programCpuNs) / double(directCpuNs));
    return 0;
}
