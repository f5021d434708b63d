// Saving one foreign miscellaneous payment of 30 lines into a company
// database that already holds 100,000 payments: through the program's own
// save (checks, data sets with cached updates, number, user log, ledger
// posting in one transaction) next to the very same statements run
// directly on the engine.
//
//   build/bench/bench_miscpay_save [payments=100000] [saves=100] [block=10]
//
// The statements of one save are captured with the engine's statement trace
// and replayed through the bare C interface, each replay with a number of
// its own and its lines tied to the header it has just inserted, so both
// sides do the same work on the same file through the same connection.
// The replay texts are made before the clock starts. sqlite3_exec prepares
// each text again, which the program does not (it keeps its prepared
// statements); a second replay therefore runs the same statements the way
// the program does, each text prepared once and its values bound, taken
// from the connection's statement observer.
//
// The two sides run in alternating blocks of `block` saves (the side that
// starts swaps from block to block), so that a change in the load of the
// machine falls on both; the figures are the totals, the median of the
// ratios of the blocks, and the CPU time (user + system) of each side.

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
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Lines = 30;

// CPU time of the process, user and system: the wall time of either side
// swings with the load of a shared machine, its CPU time much less.
qint64 processCpuNs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ns = [](const timeval &t) { return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000; };
    return ns(u.ru_utime) + ns(u.ru_stime);
}

// One statement as the program sent it: "?" markers and the values bound.
struct Sent {
    QByteArray sql;
    QVariantList values;
};

// Binds a value as the engine driver binds it.
int bind(sqlite3_stmt *stmt, int place, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, place);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, place, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, place, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, place, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(stmt, place, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

struct Clock {
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
};

// Times f, adding to the clock; returns the wall time it took.
template <typename F> qint64 timed(Clock &clock, F f)
{
    const qint64 cpu = processCpuNs();
    QElapsedTimer s;
    s.start();
    f();
    const qint64 wall = s.nsecsElapsed();
    clock.wallNs += wall;
    clock.cpuNs += processCpuNs() - cpu;
    return wall;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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
    const int block = std::max(1, argc > 3 ? QString(argv[3]).toInt() : 10);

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
    std::vector<Sent> sent;
    data::Connection::setStatementObserver([&](const QString &sql, const QVariantList &values) {
        sent.push_back({sql.toUtf8(), values});
    });
    sqlite3_trace_v2(raw, SQLITE_TRACE_STMT, traceStatement, nullptr);
    const QString captured = doc.save();
    sqlite3_trace_v2(raw, 0, nullptr, nullptr);
    data::Connection::setStatementObserver(nullptr);
    const QStringList statements = g_trace;
    const QString capturedId = QString::number(doc.savedId());
    if (sent.size() != std::size_t(statements.size())) {
        std::fprintf(stderr, "the observer saw %zu statements, the engine %lld\n", sent.size(),
                     static_cast<long long>(statements.size()));
        return 1;
    }

    if (qEnvironmentVariableIsSet("BENCH_SHOW_STATEMENTS"))
        for (const QString &s : std::as_const(statements))
            std::printf("%s\n", qPrintable(s.left(160)));

    // The replayed lines, the posting's reads and deletes and the voucher
    // point at the header the replay itself has just inserted, and the
    // voucher lines at its voucher, not at the captured ones (else each
    // replay would delete the voucher of the one before).
    const QString voucherId = db.scalar("select Id from GLHd where GLFromDocNo = '" + captured + "'").toString();
    const QRegularExpression capturedHeader("\\b" + capturedId + "\\b");
    const QString voucherLineOfCaptured = "INSERT INTO GLDt (GLHd, RecNo, GLAccount, AccountCode, AccountName, "
                                          "Description, Debit, Credit, Department, Project) VALUES (" +
                                          voucherId + ",";
    const QString voucherLineOfReplay = "INSERT INTO GLDt (GLHd, RecNo, GLAccount, AccountCode, AccountName, "
                                        "Description, Debit, Credit, Department, Project) VALUES ((SELECT max(Id) "
                                        "FROM GLHd),";
    const auto replayOf = [&](int i) {
        const QString number = QString("DIRECT%1").arg(i, 6, 10, QChar('0'));
        std::vector<QByteArray> texts;
        for (QString sql : std::as_const(statements)) {
            sql.replace("'" + captured + "'", "'" + number + "'");
            sql.replace(voucherLineOfCaptured, voucherLineOfReplay);
            sql.replace(capturedHeader, "(SELECT max(Id) FROM FrMiscPdHd)");
            texts.push_back(sql.toUtf8());
        }
        return texts;
    };

    // The prepared replay: the number and the identities of the captured
    // save give way to the replay's own (the header's and the voucher's,
    // taken after their inserts).
    const qint64 headerOfCapture = doc.savedId();
    std::map<QByteArray, sqlite3_stmt *> preparedReplay;
    int preparedReplays = 0;
    const auto replayPrepared = [&](const QString &number) {
        qint64 header = headerOfCapture, voucher = 0;
        for (const Sent &st : sent) {
            sqlite3_stmt *&stmt = preparedReplay[st.sql];
            if (!stmt && sqlite3_prepare_v2(raw, st.sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
                return false;
            const bool voucherLine = st.sql.startsWith("INSERT INTO GLDt");
            for (int i = 0; i < st.values.size(); ++i) {
                QVariant v = st.values[i];
                if (v.typeId() == QMetaType::QString && v.toString() == captured)
                    v = number;
                else if (voucherLine && i == 0)
                    v = voucher;
                else if ((v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) &&
                         v.toLongLong() == headerOfCapture)
                    v = header;
                if (bind(stmt, i + 1, v) != SQLITE_OK)
                    return false;
            }
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "prepared replay failed: %s\n%s\n", sqlite3_errmsg(raw), st.sql.constData());
                return false;
            }
            if (st.sql.startsWith("insert into FrMiscPdHd"))
                header = sqlite3_last_insert_rowid(raw);
            else if (st.sql.startsWith("INSERT INTO GLHd"))
                voucher = sqlite3_last_insert_rowid(raw);
        }
        return true;
    };

    Clock program, engine, prepared;
    std::vector<double> blockRatios, blockCpuRatios, preparedRatios;
    int replays = 0;
    bool failed = false;
    for (int done = 0, b = 0; done < saves && !failed; done += block, ++b) {
        const int n = std::min(block, saves - done);
        Clock p, e, r;
        const auto programBlock = [&] {
            for (int i = 0; i < n; ++i) {
                fillPayment(doc); // entering the lines is the user's time, not the save's
                timed(p, [&] { doc.save(); });
            }
        };
        const auto engineBlock = [&] {
            for (int i = 0; i < n && !failed; ++i) {
                const std::vector<QByteArray> texts = replayOf(replays++);
                timed(e, [&] {
                    for (const QByteArray &sql : texts) {
                        char *err = nullptr;
                        if (sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                            std::fprintf(stderr, "replay failed: %s\n%s\n", err, sql.left(300).constData());
                            sqlite3_free(err);
                            failed = true;
                            return;
                        }
                    }
                });
            }
        };
        const auto preparedBlock = [&] {
            for (int i = 0; i < n && !failed; ++i) {
                const QString number = QString("PREP%1").arg(preparedReplays++, 6, 10, QChar('0'));
                timed(r, [&] { failed = !replayPrepared(number); });
            }
        };
        // Each side starts a block in turn.
        const std::function<void()> sides[] = {programBlock, engineBlock, preparedBlock};
        for (int k = 0; k < 3; ++k)
            sides[(b + k) % 3]();
        program.wallNs += p.wallNs;
        program.cpuNs += p.cpuNs;
        engine.wallNs += e.wallNs;
        engine.cpuNs += e.cpuNs;
        prepared.wallNs += r.wallNs;
        prepared.cpuNs += r.cpuNs;
        preparedRatios.push_back(double(p.wallNs) / double(r.wallNs));
        blockRatios.push_back(double(p.wallNs) / double(e.wallNs));
        blockCpuRatios.push_back(double(p.cpuNs) / double(std::max<qint64>(e.cpuNs, 1)));
    }
    for (auto &entry : preparedReplay)
        sqlite3_finalize(entry.second);
    if (failed)
        return 1;

    const double programMs = program.wallNs / 1e6 / saves;
    const double directMs = engine.wallNs / 1e6 / saves;
    std::printf("durability on both sides: journal_mode=%s synchronous=%s (2 = FULL)\n",
                qPrintable(db.scalar("PRAGMA journal_mode").toString()),
                qPrintable(db.scalar("PRAGMA synchronous").toString()));
    std::printf("payments in table: %d, lines per payment: %d, saves: %d in blocks of %d, statements per save: %lld\n",
                db.scalar("select count(*) from FrMiscPdHd").toInt(), Lines, saves, block,
                static_cast<long long>(statements.size()));
    // Every side stored its payments in full: header, 30 lines, a voucher of 31 lines.
    for (const char *side : {"MEP", "DIRECT", "PREP"}) {
        const QString like = QString::fromLatin1(side) + "%";
        std::printf(
            "stored by %-6s: %d payments, %d lines, %d vouchers, %d voucher lines\n", side,
            db.scalar("select count(*) from FrMiscPdHd where PdNo like '" + like + "'").toInt(),
            db.scalar("select count(*) from FrMiscPdDt where FrMiscPdHd in (select Id from FrMiscPdHd where "
                      "PdNo like '" +
                      like + "')")
                .toInt(),
            db.scalar("select count(*) from GLHd where GLNo like '" + like + "'").toInt(),
            db.scalar("select count(*) from GLDt where GLHd in (select Id from GLHd where GLNo like '" + like + "')")
                .toInt());
    }
    std::printf("program save: %.3f ms per payment (CPU %.3f ms)\n", programMs, program.cpuNs / 1e6 / saves);
    std::printf("same statements on the engine: %.3f ms per payment (CPU %.3f ms)\n", directMs,
                engine.cpuNs / 1e6 / saves);
    std::printf("ratio program / engine: %.2f total, %.2f median of %zu blocks (%.2f to %.2f)\n", programMs / directMs,
                median(blockRatios), blockRatios.size(), *std::min_element(blockRatios.begin(), blockRatios.end()),
                *std::max_element(blockRatios.begin(), blockRatios.end()));
    std::printf("CPU ratio program / engine: %.2f total, %.2f median of the blocks\n",
                double(program.cpuNs) / double(std::max<qint64>(engine.cpuNs, 1)), median(blockCpuRatios));
    const double preparedMs = prepared.wallNs / 1e6 / saves;
    std::printf("same statements prepared once, values bound: %.3f ms per payment (CPU %.3f ms)\n", preparedMs,
                prepared.cpuNs / 1e6 / saves);
    std::printf("ratio program / prepared replay: %.2f total, %.2f median of the blocks; CPU %.2f\n",
                programMs / preparedMs, median(preparedRatios),
                double(program.cpuNs) / double(std::max<qint64>(prepared.cpuNs, 1)));
    return 0;
}
