// Saving one foreign miscellaneous payment of 30 lines into a company
// database that already holds 100,000 payments: through the program's own
// save (checks, data sets with cached updates, number, user log, ledger
// posting in one transaction) next to the very same statements run
// directly on the engine.
//
//   build/bench/bench_miscpay_save [payments=100000] [saves=100]
//
// The statements of one save are captured with the engine's statement trace
// and replayed through the bare C interface, each replay with a number of
// its own and its lines tied to the header it has just inserted, so both
// sides do the same work on the same file through the same connection.

#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "MiscPayDocument.h"
#include "TestEnvironment.h"

#include "StatementTrace.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <cstdio>

namespace {

constexpr int Lines = 30;

// 29 expense lines of 100.00 and one withholding line of -87.00, paid in cash.
void fillPayment(miscpay::MiscPayDocument &doc)
{
    doc.load(QString(), "EP");
    data::DataSet &dt = doc.QDt();
    for (int i = 0; i < Lines; ++i) {
        const int row = i == 0 ? 0 : dt.append();
        const bool tax = i == Lines - 1;
        doc.setLineType(row, tax ? "T" : "E");
        doc.setLineCode(row, tax ? "W3" : (i % 2 ? "FRT" : "CUS"));
        dt.setValue(row, "PaidAmount", tax ? -87.0 : 100.0);
    }
    doc.QHd().setValue("CashAmount", 29 * 100.0 - 87.0);
    doc.QHd().setValue("PrettyCash", 1);
    doc.recalc();
}

// Adds n live payments of two lines each, in one transaction.
void seed(data::Connection &db, int n)
{
    data::Params p;
    p.set("N", n);
    db.startTransaction();
    db.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < :N) "
               "INSERT INTO FrMiscPdHd (PdNo, PdDate, CashAmount, PrettyCash, DelFlag, Posted, Printed, Transfer, "
               "Total, SubType) SELECT 'SEED' || printf('%08d', i), date('now'), 100, 1, 'N', 'N', 'N', 'N', 100, "
               "'EP' FROM k",
               p);
    db.execute("INSERT INTO FrMiscPdDt (FrMiscPdHd, RecNo, PdDocType, PdDocId, PaidAmount) "
               "SELECT Id, 1, 'E', 1, 100 FROM FrMiscPdHd WHERE PdNo LIKE 'SEED%'");
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int payments = argc > 1 ? QString(argv[1]).toInt() : 100000;
    const int saves = argc > 2 ? QString(argv[2]).toInt() : 100;

    testsupport::TestEnvironment env(1, 107);
    data::Connection &db = app::TDM::instance().CompanyConnection();
    QElapsedTimer t;
    t.start();
    seed(db, payments);
    std::printf("seeded %d payments in %.1f s\n", payments, t.elapsed() / 1000.0);

    miscpay::MiscPayDocument doc;
    doc.setRights({true, true, true});

    sqlite3 *raw = handleOf(db);
    fillPayment(doc);
    sqlite3_trace_v2(raw, SQLITE_TRACE_STMT, traceStatement, nullptr);
    const QString captured = doc.save();
    sqlite3_trace_v2(raw, 0, nullptr, nullptr);
    const QStringList statements = g_trace;
    const QString capturedId = QString::number(doc.savedId());

    if (qEnvironmentVariableIsSet("BENCH_SHOW_STATEMENTS"))
        for (const QString &s : std::as_const(statements))
            std::printf("%s\n", qPrintable(s.left(160)));
    qint64 programNs = 0;
    for (int i = 0; i < saves; ++i) {
        fillPayment(doc); // entering the lines is the user's time, not the save's
        QElapsedTimer s;
        s.start();
        doc.save();
        programNs += s.nsecsElapsed();
    }

    // The replayed lines and voucher lines point at the header and voucher
    // the replay itself has just inserted, not at the captured ones.
    const QString voucherId = db.scalar("select Id from GLHd where GLFromDocNo = '" + captured + "'").toString();
    const QRegularExpression lineOfCaptured("(insert into FrMiscPdDt \\([^)]*\\) values \\()" + capturedId + ",",
                                            QRegularExpression::CaseInsensitiveOption);
    const QString voucherLineOfCaptured = "INSERT INTO GLDt (GLHd, RecNo, GLAccount, AccountCode, AccountName, "
                                          "Description, Debit, Credit, Department, Project) VALUES (" +
                                          voucherId + ",";
    const QString voucherLineOfReplay = "INSERT INTO GLDt (GLHd, RecNo, GLAccount, AccountCode, AccountName, "
                                        "Description, Debit, Credit, Department, Project) VALUES ((SELECT max(Id) "
                                        "FROM GLHd),";
    qint64 directNs = 0;
    for (int i = 0; i < saves; ++i) {
        const QString number = QString("DIRECT%1").arg(i, 6, 10, QChar('0'));
        QElapsedTimer s;
        s.start();
        for (QString sql : std::as_const(statements)) {
            sql.replace("'" + captured + "'", "'" + number + "'");
            sql.replace(lineOfCaptured, "\\1(SELECT max(Id) FROM FrMiscPdHd),");
            sql.replace(voucherLineOfCaptured, voucherLineOfReplay);
            char *err = nullptr;
            if (sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                std::fprintf(stderr, "replay failed: %s\n%s\n", err, qPrintable(sql));
                sqlite3_free(err);
                return 1;
            }
        }
        directNs += s.nsecsElapsed();
    }

    const double programMs = programNs / 1e6 / saves;
    const double directMs = directNs / 1e6 / saves;
    std::printf("durability on both sides: journal_mode=%s synchronous=%s (2 = FULL)\n",
                qPrintable(db.scalar("PRAGMA journal_mode").toString()),
                qPrintable(db.scalar("PRAGMA synchronous").toString()));
    std::printf("payments in table: %d, lines per payment: %d, saves: %d, statements per save: %lld\n",
                db.scalar("select count(*) from FrMiscPdHd").toInt(), Lines, saves,
                static_cast<long long>(statements.size()));
    std::printf("program save: %.3f ms per payment\n", programMs);
    std::printf("same statements on the engine: %.3f ms per payment\n", directMs);
    std::printf("ratio program / engine: %.2f\n", programMs / directMs);
    return 0;
}
