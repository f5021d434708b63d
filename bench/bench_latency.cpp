// A desk far from the server: the program on PostgreSQL through a proxy on
// loopback that holds back every chunk of bytes each way for half a round
// trip, at several round-trip times. For each it reports the time and the
// round trips counted at the proxy of
//  - opening each document window the launcher opens (sign-on, rights,
//    company connection, the window shown), as a desk starting the program;
//  - loading a receipt of 50 lines (header, lines, every line's description);
//  - saving a deposit, a receipt of 50 lines, a miscellaneous payment of 30
//    lines and a withholding-tax certificate;
//  - the first page of a search (the first of the session, which opens the
//    reading connection, and one again).
//
//   scripts/pg-test-server.sh start /tmp/pg     # prints the two variables
//   FRTRADE_TEST_SERVER=... PGPASSFILE=... QT_QPA_PLATFORM=offscreen
//   build/bench/bench_latency [round trips in ms=0,10,40] [repeats=1]
//
// Every window is opened once without delay first, so the measured opens
// find the schema as a desk finds it after the first start of the day.

#include "Connection.h"
#include "DataSet.h"
#include "DelayProxy.h"
#include "DemoDesk.h"
#include "DepositDocument.h"
#include "DepositFill.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FrForm.h"
#include "FrSimpleSearch.h"
#include "FrameworkSetup.h"
#include "IncomeLines.h"
#include "LaunchForms.h"
#include "MiscPayDocument.h"
#include "Prompter.h"
#include "ReceiptFill.h"
#include "SettlementDocument.h"
#include "TestDatabases.h"
#include "WHTaxDocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int ReceiptLines = 50;
constexpr int PaymentLines = 30;

// What one measured step took: wall milliseconds and round trips.
struct Figure {
    double ms = 0;
    long roundTrips = 0;
};

testsupport::DelayProxy *g_proxy = nullptr;

template <typename F> Figure measure(F f)
{
    g_proxy->resetCount();
    QElapsedTimer t;
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, g_proxy->roundTrips()};
}

data::Connection &company()
{
    return app::TDM::instance().CompanyConnection();
}

void signOff()
{
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    data::Connection::closeAll();
}

// Export invoices BL0000000001 ... of customer 1, 100 USD each, open.
void seedInvoices(int count)
{
    data::Params p;
    p.set("N", count);
    data::Connection &db = company();
    db.startTransaction();
    db.execute("INSERT INTO EXIVHD (IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, Total, DelFlag, "
               "BeginBalance) SELECT 'BL' || lpad(i::text, 10, '0'), current_date, 1, 'seed', 1, 35, 100, 'N', 'N' "
               "FROM generate_series(1, :N) AS i",
               p);
    db.commit();
}

QString invoiceNo(int n)
{
    return seededInvoiceNo("BL", n);
}

// A receipt of customer 1 settling invoices first .. first + 49 in full.
void fillReceipt(receipts::SettlementDocument &doc, int first)
{
    ::fillReceipt(doc, "BL", first, ReceiptLines, "latency");
}

// 29 expense lines of 100.00 and one withholding line of -87.00, in cash.
void fillPayment(miscpay::MiscPayDocument &doc)
{
    doc.load(QString(), "EP");
    data::DataSet &dt = doc.QDt();
    for (int i = 0; i < PaymentLines; ++i) {
        const int row = i == 0 ? 0 : dt.append();
        const bool tax = i == PaymentLines - 1;
        doc.setLineType(row, tax ? "T" : "E");
        doc.setLineCode(row, tax ? "W3" : (i % 2 ? "FRT" : "CUS"));
        dt.setValue(row, "PaidAmount", tax ? -87.0 : 100.0);
    }
    doc.QHd().setValue("CashAmount", (PaymentLines - 1) * 100.0 - 87.0);
    doc.QHd().setValue("PrettyCash", 1);
    doc.recalc();
}

// A certificate of 1,000 with 3 % withheld on the second income line.
void fillCertificate(whtax::WHTaxDocument &doc)
{
    whtax::WHTaxDocument::upgradeSchema(company());
    doc.readNumbering();
    doc.load(QString());
    doc.QWHTax().setValue(QString::fromLatin1(whtax::incomeLines()[1].amountField), 1000.0);
    doc.amountEntered(1);
    doc.applyPercent(1, 3);
}

// The desk starting the program on that window: sign-on as the launcher
// does it, the company connection, the window created and shown.
void openWindow(const QString &formCode)
{
    testsupport::signOnDemoDesk();
    framework::TFrForm *form = startup::createLaunchForm(formCode);
    if (!form) {
        std::fprintf(stderr, "unknown form code %s\n", qPrintable(formCode));
        std::exit(1);
    }
    form->show();
    QCoreApplication::processEvents();
    delete form;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!testsupport::onServer()) {
        std::fprintf(stderr, "bench_latency runs on PostgreSQL: set FRTRADE_TEST_SERVER and PGPASSFILE "
                             "(scripts/pg-test-server.sh start <folder> prints them)\n");
        return 2;
    }
    QList<int> roundTripMs{0, 10, 40};
    if (argc > 1) {
        roundTripMs.clear();
        for (const QString &ms : QString(argv[1]).split(','))
            roundTripMs << ms.toInt();
    }
    const int repeats = std::max(1, argc > 2 ? QString(argv[2]).toInt() : 1);

    QTemporaryDir work;
    const QString data = work.filePath("data");
    testsupport::createDatabases(data, "DEMO", true);
    const QString direct = testsupport::serverNameFor(data);
    testsupport::DelayProxy proxy(QUrl(direct).port(5432));
    g_proxy = &proxy;
    QFile serverDat(work.filePath("Server.Dat"));
    serverDat.open(QIODevice::WriteOnly);
    serverDat.write(testsupport::serverNameThroughProxy(direct, proxy, work.path()).toUtf8() + "\n");
    serverDat.close();
    QDir::setCurrent(work.path());

    app::ScriptedPrompter prompter;
    app::Prompter::setInstance(&prompter);
    framework::install();

    const QStringList windows{"FRPRERCPT", "BEGIN_PRERCPT", "FRPREPAID",  "BEGIN_PREPAID",
                              "FRRC",      "FRPD",          "FRMISCPAID", "FRWHTAX"};
    for (const QString &code : windows) {
        openWindow(code); // schema upgrades, if any, run here
        signOff();
    }
    testsupport::signOnDemoDesk();
    const int invoicesNeeded = ReceiptLines * (1 + int(roundTripMs.size()) * repeats);
    seedInvoices(invoicesNeeded);
    app::TDM::instance().GetDocumentLength("FRRC");
    int nextInvoice = 1;
    QString loadNumber;
    {
        receipts::SettlementKind kind;
        receipts::SettlementKind::forDocKind("R", &kind);
        receipts::SettlementDocument doc(kind);
        fillReceipt(doc, nextInvoice);
        nextInvoice += ReceiptLines;
        loadNumber = doc.save();
    }
    signOff();

    // Rows: what was measured; columns: the round-trip times.
    std::vector<QString> order;
    std::map<QString, std::map<int, std::vector<Figure>>> figures;
    const auto record = [&](const QString &what, int ms, Figure f) {
        if (std::find(order.begin(), order.end(), what) == order.end())
            order.push_back(what);
        figures[what][ms].push_back(f);
    };

    for (int ms : roundTripMs) {
        proxy.setDelay(ms / 2);
        for (int r = 0; r < repeats; ++r) {
            for (const QString &code : windows) {
                record("open " + code, ms, measure([&] { openWindow(code); }));
                signOff();
            }
            testsupport::signOnDemoDesk();
            app::TDM::instance().GetDocumentLength("FRRC");
            receipts::SettlementKind kind;
            receipts::SettlementKind::forDocKind("R", &kind);
            {
                receipts::SettlementDocument doc(kind);
                record(QString("load receipt of %1 lines").arg(ReceiptLines), ms, measure([&] {
                           doc.load(loadNumber);
                           doc.refreshDescriptions();
                       }));
                if (doc.QDT().rowCount() != ReceiptLines) {
                    std::fprintf(stderr, "the receipt loaded %d lines\n", doc.QDT().rowCount());
                    return 1;
                }
            }
            {
                deposits::DepositDocument doc(receivedKind());
                fillDeposit(doc);
                record("save deposit", ms, measure([&] { doc.save(); }));
            }
            {
                receipts::SettlementDocument doc(kind);
                fillReceipt(doc, nextInvoice);
                nextInvoice += ReceiptLines;
                record(QString("save receipt of %1 lines").arg(ReceiptLines), ms, measure([&] { doc.save(); }));
            }
            {
                miscpay::MiscPayDocument doc;
                doc.setRights({true, true, true});
                fillPayment(doc);
                record(QString("save misc. payment of %1 lines").arg(PaymentLines), ms, measure([&] { doc.save(); }));
            }
            {
                whtax::WHTaxDocument doc;
                fillCertificate(doc);
                record("save certificate", ms, measure([&] { doc.save(); }));
            }
            {
                framework::TFrSimpleSearch dialog;
                dialog.SearchCaption = QStringLiteral("latency");
                dialog.SearchTable = QStringLiteral("Expense");
                dialog.show();
                QCoreApplication::processEvents();
                const auto firstPage = [&] {
                    dialog.BtSearchClick();
                    dialog.DgSearch->viewport()->repaint();
                };
                record("search first page (first of session)", ms, measure(firstPage));
                record("search first page (again)", ms, measure(firstPage));
                if (dialog.QSearch->rowCount() == 0) {
                    std::fprintf(stderr, "the search found nothing\n");
                    return 1;
                }
            }
            signOff();
        }
    }

    std::printf("round trip (ms)                        ");
    for (int ms : roundTripMs)
        std::printf("  %6d: ms (trips)", ms);
    std::printf("\n");
    for (const QString &what : order) {
        std::printf("%-39s", qPrintable(what));
        for (int ms : roundTripMs) {
            std::vector<Figure> runs = figures[what][ms];
            std::sort(runs.begin(), runs.end(), [](const Figure &a, const Figure &b) { return a.ms < b.ms; });
            const Figure &median = runs[runs.size() / 2];
            std::printf("  %9.1f (%5ld)", median.ms, median.roundTrips);
        }
        std::printf("\n");
    }
    app::Prompter::setInstance(nullptr);
    return 0;
}
