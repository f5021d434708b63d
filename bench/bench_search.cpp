// Time to the first visible page of a search over a large table, and the
// memory the open search holds.
//   build/bench/bench_search [rows]        (default 1000000)
// Makes a company database (embedded, or on the PostgreSQL server that
// FRTRADE_TEST_SERVER names, as the tests do), fills its expense table with
// generated rows (its contains index kept in step as they go in), then runs
// the simple search dialog over it through the lazily fetching grid model
// for several typed texts (each five times: median and best wall time, and
// the CPU time of the program, which on a busy machine tells apart the
// program's work from its waits for a core; on PostgreSQL the server's work
// is not in it) and a title-click order, and finally reads every row to
// show what an eager model would hold.
#include "Connection.h"
#include "DbGrid.h"
#include "FrSimpleSearch.h"
#include "TestDatabases.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// CPU time of this process: on a machine shared with other work the wall
// time also counts the waits for a core.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void report(const char *what, double ms, int rows, long kb)
{
    std::printf("%-46s %9.1f ms  rows in memory %8d  RSS %7ld KB\n", what, ms, rows, kb);
}

// A step run five times: median and best wall time, median CPU time.
void reportRuns(const char *what, QList<double> wall, QList<double> cpu, int rows, long kb)
{
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-46s %7.1f ms (best %6.1f, cpu %6.1f)  rows in memory %7d  RSS %7ld KB\n", what,
                wall[wall.size() / 2], wall.first(), cpu[cpu.size() / 2], rows, kb);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    testsupport::createDatabases(folder, QStringLiteral("BENCH"), false);
    data::Connection &c =
        data::Connection::open(QStringLiteral("DMDATA"), testsupport::companySettings(folder, "BENCH"));
    std::printf("engine: %s\n", qPrintable(testsupport::engineName()));

    QElapsedTimer t;
    t.start();
    data::Params p;
    p.set(QStringLiteral("N"), rows);
    c.startTransaction();
    c.execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < :N) "
                             "insert into Expense (Code, Description, Blocked) select 'P' || (10000000 + i), "
                             "'Party ' || (10000000 + (CAST(i AS BIGINT) * 7919) % :N) || ' ' || "
                             "substr('ABCDEFGHIJ', i % 10 + 1, 1), case when i % 50 = 0 then 'Y' else 'N' end from n"),
              p);
    c.commit();
    c.execute(QStringLiteral("ANALYZE Expense"));
    std::printf("generated %d rows in %.1f s; RSS %ld KB\n\n", rows, t.elapsed() / 1000.0, rssKb());

    framework::TFrSimpleSearch dialog;
    dialog.SearchCaption = QStringLiteral("bench");
    dialog.SearchTable = QStringLiteral("Expense");
    dialog.ExtraCondition = QStringLiteral("Blocked<>'Y'");
    dialog.show();
    QCoreApplication::processEvents();

    const auto search = [&](const char *what, const QString &typed) {
        dialog.Code->setText(typed);
        QList<double> wall, cpu;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            const double cpuStart = cpuMs();
            timer.start();
            dialog.BtSearchClick();
            // The first page is painted once the grid has laid out its rows.
            dialog.DgSearch->viewport()->repaint();
            wall << timer.nsecsElapsed() / 1e6;
            cpu << cpuMs() - cpuStart;
        }
        reportRuns(what, wall, cpu, dialog.QSearch->rowCount(), rssKb());
    };
    search("blank filter, ordered by description", QString());
    search("contains \"1234\"", QStringLiteral("1234"));
    search("contains a rare text (\"10999999\")", QStringLiteral("10999999"));
    search("contains a common text (\"arty 10\")", QStringLiteral("arty 10"));
    search("contains 2 characters (\"99\")", QStringLiteral("99"));
    search("no match", QStringLiteral("no such party"));

    // A title click orders by the code column (result position 3), indexed;
    // it reruns the last search's parameters.
    search("blank filter again", QString());
    QElapsedTimer timer;
    timer.start();
    dialog.DgSearchTitleBtnClick(2);
    dialog.DgSearch->viewport()->repaint();
    report("title click: order by code", timer.nsecsElapsed() / 1e6, dialog.QSearch->rowCount(), rssKb());
    timer.restart();
    dialog.DgSearchTitleBtnClick(2);
    dialog.DgSearch->viewport()->repaint();
    report("title click again: order by code descending", timer.nsecsElapsed() / 1e6, dialog.QSearch->rowCount(),
           rssKb());

    // Scrolling to the end reads every row, as an eager model would at once.
    timer.restart();
    dialog.QSearch->fetchAll();
    report("every row read (what an eager model holds)", timer.nsecsElapsed() / 1e6, dialog.QSearch->rowCount(),
           rssKb());
    dialog.hide();
    dialog.QSearch->close();
    data::Connection::closeAll();
    testsupport::dropDatabases(folder);
    return 0;
}
