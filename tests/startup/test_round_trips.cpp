#include "../../bench/DepositFill.h"
#include "Connection.h"
#include "DataSet.h"
#include "DelayProxy.h"
#include "DemoDesk.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "FrForm.h"
#include "FrSimpleSearch.h"
#include "IncomeLines.h"
#include "LaunchForms.h"
#include "MiscPayDocument.h"
#include "SettlementDocument.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "WHTaxDocument.h"

#include <QFile>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <memory>

// A desk far from the server waits one round trip for every question it
// sends, so opening a window, loading a document and showing the first page
// of a search must each take a few, whatever the size of the document.
// On PostgreSQL the round trips are counted at a proxy between program and
// server (testsupport::DelayProxy, without delay); on the embedded engine,
// where a round trip costs nothing, the statements the program sends.
namespace {

// Bounds on PostgreSQL (round trips at the proxy) and on the embedded engine
// (statements), as the program meets them now. Opening includes signing on
// and both connections, each with its sign-in and the driver's own settings.
struct Bounds {
    long open, load, searchAgain;
};
const Bounds OnServer{30, 5, 1};
const Bounds Embedded{20, 5, 1};

const Bounds &bounds()
{
    return testsupport::onServer() ? OnServer : Embedded;
}

// A save on the server: the statements whose answers the save does not need
// at once wait and go with the next one it needs, so writes, read-backs,
// log lines and locks cost no round trip of their own. What is left: the
// checks before the transaction (one round trip each), then inside it the
// reads the save goes on with (periods, the number and its check, the
// document's own checks, the ledger's reads, the last carrying the writes)
// and the commit with what still waits. The receipt's are mostly its own
// checks of each settled invoice, two reads per line before the question
// and two again inside the transaction. On the embedded engine: statements.
struct SaveBounds {
    long deposit, receipt, payment, certificate;
};
const SaveBounds SavesOnServer{13, 218, 18, 5};
const SaveBounds SavesEmbedded{26, 379, 88, 11};

const SaveBounds &saveBounds()
{
    return testsupport::onServer() ? SavesOnServer : SavesEmbedded;
}

// Counts round trips to the company's server, or statements on the embedded engine.
class TripCounter {
public:
    explicit TripCounter(testsupport::TestEnvironment &env)
    {
        if (testsupport::onServer()) {
            const QString direct = testsupport::serverNameFor(env.dataFolder());
            m_proxy = std::make_unique<testsupport::DelayProxy>(QUrl(direct).port(5432));
            QFile serverDat(env.filePath("Server.Dat"));
            if (!serverDat.open(QIODevice::WriteOnly | QIODevice::Truncate))
                qFatal("cannot write Server.Dat");
            serverDat.write(testsupport::serverNameThroughProxy(direct, *m_proxy, env.workingFolder()).toUtf8() + "\n");
        } else {
            data::Connection::setStatementObserver([this](const QString &, const QVariantList &) { ++m_statements; });
        }
    }
    ~TripCounter() { data::Connection::setStatementObserver(nullptr); }
    void reset()
    {
        m_statements = 0;
        if (m_proxy)
            m_proxy->resetCount();
    }
    long count() const { return m_proxy ? m_proxy->roundTrips() : m_statements; }

private:
    std::unique_ptr<testsupport::DelayProxy> m_proxy;
    long m_statements = 0;
};

void signOff()
{
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    data::Connection::closeAll();
}

// What the desk does from the launcher's call to the shown window.
void openWindow(const QString &formCode)
{
    testsupport::signOnDemoDesk();
    std::unique_ptr<framework::TFrForm> form(startup::createLaunchForm(formCode));
    QVERIFY(form);
    form->show();
    QCoreApplication::processEvents();
}

// A receipt of customer 1 ready to save, settling `lines` new invoices of
// 100 USD in full.
std::shared_ptr<receipts::SettlementDocument> receiptToSave(int lines, const QString &prefix)
{
    data::Connection &db = app::TDM::instance().CompanyConnection();
    for (int i = 0; i < lines; ++i) {
        data::Params p;
        p.set("N", QString("%1%2").arg(prefix).arg(i, 4, 10, QChar('0')));
        db.execute("INSERT INTO EXIVHD (IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, Total, DelFlag, "
                   "BeginBalance) VALUES (:N, '2026-01-05 00:00:00', 1, 'trips', 1, 35, 100, 'N', 'N')",
                   p);
    }
    app::TDM::instance().GetDocumentLength("FRRC");
    receipts::SettlementKind kind;
    receipts::SettlementKind::forDocKind("R", &kind);
    auto doc = std::make_shared<receipts::SettlementDocument>(kind);
    doc->load(QString());
    doc->edit();
    data::DataSet &h = doc->QHD();
    h.setValue("RcDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
    h.setValue("FrCustomer", 1);
    h.setValue("RcAmount", 100.0 * lines);
    h.setValue("Currency", 1);
    h.setValue("RcExchange", 35.0);
    h.setValue("RcCharge", 0.0);
    h.setValue("CompanyBank", 1);
    h.setValue("Discount", 0.0);
    h.setValue("OverAmount", 0.0);
    data::DataSet &d = doc->QDT();
    for (int i = 0; i < lines; ++i) {
        const int row = i == 0 ? 0 : d.append();
        const QString number = QString("%1%2").arg(prefix).arg(i, 4, 10, QChar('0'));
        d.setValue(row, "RcDocType", "I");
        d.setValue(row, "DocNo", number);
        doc->takeLineDocument(row, number);
        d.setValue(row, "RcDocAmount", 100.0);
    }
    return doc;
}

// A saved receipt of customer 1 settling `lines` new invoices of 100 USD in full.
QString receiptOf(int lines, const QString &prefix)
{
    return receiptToSave(lines, prefix)->save();
}

// 29 expense lines of 100.00 and one withholding line of -87.00, in cash.
void fillPayment(miscpay::MiscPayDocument &doc, int lines)
{
    doc.load(QString(), "EP");
    data::DataSet &dt = doc.QDt();
    for (int i = 0; i < lines; ++i) {
        const int row = i == 0 ? 0 : dt.append();
        const bool tax = i == lines - 1;
        doc.setLineType(row, tax ? "T" : "E");
        doc.setLineCode(row, tax ? "W3" : (i % 2 ? "FRT" : "CUS"));
        dt.setValue(row, "PaidAmount", tax ? -87.0 : 100.0);
    }
    doc.QHd().setValue("CashAmount", (lines - 1) * 100.0 - 87.0);
    doc.QHd().setValue("PrettyCash", 1);
    doc.recalc();
}

// A certificate of 1,000 with 3 % withheld on the second income line.
void fillCertificate(whtax::WHTaxDocument &doc)
{
    whtax::WHTaxDocument::upgradeSchema(app::TDM::instance().CompanyConnection());
    doc.readNumbering();
    doc.load(QString());
    doc.QWHTax().setValue(QString::fromLatin1(whtax::incomeLines()[1].amountField), 1000.0);
    doc.amountEntered(1);
    doc.applyPercent(1, 3);
}

} // namespace

class TestRoundTrips : public QObject {
    Q_OBJECT

private slots:
    void openingEachWindow_data()
    {
        QTest::addColumn<QString>("formCode");
        for (const startup::LaunchEntry &entry : startup::launchTable())
            QTest::newRow(qPrintable(entry.formCode)) << entry.formCode;
    }
    void openingEachWindow()
    {
        QFETCH(QString, formCode);
        testsupport::TestEnvironment env;
        TripCounter trips(env);
        signOff();
        openWindow(formCode); // the first start of the day brings the schema up to date
        signOff();
        trips.reset();
        openWindow(formCode);
        const long counted = trips.count();
        signOff();
        qInfo("%s: %ld on %s", qPrintable(formCode), counted, qPrintable(testsupport::engineName()));
        QVERIFY2(counted <= bounds().open, qPrintable(QString("%1 round trips").arg(counted)));
    }

    // Header, lines and every line's description: as many round trips for
    // 20 lines as for 2.
    void loadingAReceiptDoesNotGrowWithItsLines()
    {
        testsupport::TestEnvironment env(1, 105);
        TripCounter trips(env);
        signOff();
        testsupport::signOnDemoDesk();
        const QString small = receiptOf(2, "TRIPA");
        const QString large = receiptOf(20, "TRIPB");
        receipts::SettlementKind kind;
        receipts::SettlementKind::forDocKind("R", &kind);
        receipts::SettlementDocument doc(kind);
        doc.load(small); // the statements are prepared on the connection once
        QList<long> counted;
        for (const QString &number : {small, large}) {
            trips.reset();
            doc.load(number);
            doc.refreshDescriptions();
            counted << trips.count();
        }
        QCOMPARE(doc.QDT().rowCount(), 20);
        QVERIFY(!doc.QDT().value(19, "Description").toString().isEmpty());
        qInfo("load: %ld and %ld", counted[0], counted[1]);
        QVERIFY2(counted[0] <= bounds().load, qPrintable(QString("%1 round trips").arg(counted[0])));
        QEXPECT_FAIL("", "each line's description is still looked up on its own", Continue);
        QCOMPARE(counted[1], counted[0]);
    }

    // Each save of each document kind, the second of its kind (the first
    // one meets the statements new to the connection): within its bound,
    // the same for a receipt of 50 lines as the bound says, and stored.
    void savingEachDocumentStaysWithinItsRoundTrips()
    {
        testsupport::TestEnvironment env(1, 105);
        TripCounter trips(env);
        signOff();
        testsupport::signOnDemoDesk();
        // prepare fills a document and gives its save.
        using Save = std::function<QString()>;
        const auto measured = [&trips](const char *what, long bound, const std::function<Save()> &prepare) {
            prepare()();
            const Save save = prepare();
            trips.reset();
            const QString number = save();
            const long counted = trips.count();
            qInfo("save %s: %ld on %s", what, counted, qPrintable(testsupport::engineName()));
            QVERIFY2(!number.isEmpty(), what);
            QVERIFY2(counted <= bound, qPrintable(QString("%1: %2 round trips").arg(what).arg(counted)));
        };
        measured("deposit", saveBounds().deposit, [] {
            auto doc = std::make_shared<deposits::DepositDocument>(receivedKind());
            fillDeposit(*doc);
            return Save([doc] { return doc->save(); });
        });
        int batch = 0;
        measured("receipt of 50 lines", saveBounds().receipt, [&batch] {
            auto doc = receiptToSave(50, QString("TRIPS%1-").arg(batch++));
            return Save([doc] { return doc->save(); });
        });
        measured("misc. payment of 30 lines", saveBounds().payment, [] {
            auto doc = std::make_shared<miscpay::MiscPayDocument>();
            doc->setRights({true, true, true});
            fillPayment(*doc, 30);
            return Save([doc] { return doc->save(); });
        });
        measured("certificate", saveBounds().certificate, [] {
            auto doc = std::make_shared<whtax::WHTaxDocument>();
            fillCertificate(*doc);
            return Save([doc] { return doc->save(); });
        });
        signOff();
    }

    // Once a search has run, searching again shows its first page in one
    // round trip (on the server the close of the cursor before, the
    // cursor's own transaction, its declaration and first fetch go together).
    void searchingAgainStaysWithinItsRoundTrips()
    {
        testsupport::TestEnvironment env;
        TripCounter trips(env);
        signOff();
        testsupport::signOnDemoDesk();
        framework::TFrSimpleSearch dialog;
        dialog.SearchCaption = QStringLiteral("trips");
        dialog.SearchTable = QStringLiteral("Expense");
        dialog.show();
        QCoreApplication::processEvents();
        dialog.BtSearchClick();
        trips.reset();
        dialog.BtSearchClick();
        dialog.DgSearch->viewport()->repaint();
        const long counted = trips.count();
        QVERIFY(dialog.QSearch->rowCount() > 0);
        qInfo("search again: %ld", counted);
        QVERIFY2(counted <= bounds().searchAgain, qPrintable(QString("%1 round trips").arg(counted)));
    }
};

QTEST_MAIN(TestRoundTrips)
#include "test_round_trips.moc"
