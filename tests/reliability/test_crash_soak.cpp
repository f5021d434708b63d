#include "Connection.h"
#include "DataSet.h"
#include "DemoDesk.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentAudit.h"
#include "IncomeLines.h"
#include "MiscPayDocument.h"
#include "Prompter.h"
#include "SettlementDocument.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "WHTaxDocument.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <stdexcept>

// A program saving and cancelling documents of every kind is killed
// (SIGKILL) at random moments; after each kill the database must be whole:
// it passes the engine's integrity check, no document is half written,
// every committed document has its log row and balanced voucher, each
// number series holds every number once without gaps, and every invoice,
// import document and deposit has settled what its live receipt and
// payment lines say, never more than its total.
//
// FRTRADE_SOAK_KILLS sets the number of kills (40 by default) and
// FRTRADE_SOAK_SEED the seed (fixed seeds without it; a failure prints its
// seed); scripts/crash-soak.sh runs long soaks on both engines, each with a
// random seed. The worker makes only documents the rules accept: a refusal
// ends it and fails the run.

namespace {

const char *const WorkerVariable = "FRTRADE_SOAK_WORKER";
// The document kinds the worker saves in turn.
const int Kinds = 8;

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

double cents(double amount)
{
    return std::round(amount * 100) / 100;
}

// A document a receipt or payment line may settle: its number and what is
// left open of it.
struct OpenDocument {
    QString number;
    double open = 0;
};

// One of the open dollar documents of party 1 of that line type, the
// index-th (modulo their number); none when every one is settled.
OpenDocument openDocument(const QString &type, int index)
{
    static const QHash<QString, QString> sql{
        {"I", "select IvNo, Total - RcptAmount from EXIVHD where FrCustomer = 1 and Currency = 1 and DelFlag = 'N' "
              "and Clear = 'N' and Total > RcptAmount order by Id"},
        {"P", "select PreNo, PreAmount + RcPtAmount from FrPreRcpt where FrCustomer = 1 and Currency = 1 and "
              "Delflag = 'N' and Clear = 'N' and PreAmount + RcPtAmount > 0 order by Id"},
        {"M", "select ImNo, Total - PaidAmount from IMHD where FrVendor = 1 and Currency = 1 and DelFlag = 'N' and "
              "Clear = 'N' and Total > PaidAmount order by Id"},
        {"D", "select PreNo, PreAmount + PaidAmount from FrPrePaid where FrVendor = 1 and Currency = 1 and "
              "Delflag = 'N' and Clear = 'N' and PreAmount + PaidAmount > 0 order by Id"},
    };
    QSqlQuery q = db().run(sql.value(type));
    QList<OpenDocument> open;
    while (q.next())
        open.append({q.value(0).toString(), cents(q.value(1).toDouble())});
    return open.isEmpty() ? OpenDocument() : open.at(index % open.size());
}

// A line settling part of that document, as the window fills it.
void addSettlementLine(receipts::SettlementDocument &doc, const QString &type, const OpenDocument &settled,
                       double amount)
{
    data::DataSet &d = doc.QDT();
    const int row = d.recordCount() == 1 && d.value(0, doc.kind().lineType).isNull() ? 0 : d.append();
    d.setValue(row, doc.kind().lineType, type);
    d.setValue(row, QStringLiteral("DocNo"), settled.number);
    if (doc.takeLineDocument(row, settled.number) != receipts::SettlementDocument::LineTake::Taken ||
        d.value(row, doc.kind().lineDocId).isNull())
        throw std::runtime_error(qPrintable(settled.number + QStringLiteral(" cannot be settled")));
    d.setValue(row, doc.kind().lineSettled, amount);
}

// The bank charge of a receipt or payment of that amount at 35.25: 10 baht
// when the amount is worth more than 20 baht, else none, so that a receipt's
// charge never exceeds its baht amount.
double chargeFor(double amount)
{
    return amount * 35.25 > 20 ? 10.0 : 0.0;
}

// A receipt of customer 1 (payment to vendor 1) in dollars settling part of
// an open invoice (import document), now and then less part of a deposit.
void saveSettlement(const QString &docKind, int round)
{
    receipts::SettlementKind kind;
    receipts::SettlementKind::forDocKind(docKind, &kind);
    app::TDM::instance().GetDocumentLength(kind.docCode);
    receipts::SettlementDocument doc(kind);
    doc.load(QString());
    doc.edit();
    data::DataSet &h = doc.QHD();
    h.setValue(kind.date, QDateTime(QDate::currentDate(), QTime()));
    h.setValue(kind.party, 1);
    h.setValue(QStringLiteral("Currency"), 1);
    h.setValue(kind.exchange, 35.25);
    h.setValue(QStringLiteral("CompanyBank"), 1);
    h.setValue(QStringLiteral("Discount"), 0.0);
    h.setValue(QStringLiteral("OverAmount"), 0.0);
    const OpenDocument invoice = openDocument(kind.invoiceType, round);
    if (invoice.number.isEmpty())
        throw std::runtime_error("no open document left to settle");
    const double settled = std::min(invoice.open, cents(5 + (round * 37 % 4000) / 100.0));
    addSettlementLine(doc, kind.invoiceType, invoice, settled);
    double amount = settled;
    if (round % 5 == 3) {
        const OpenDocument deposit = openDocument(kind.depositType, 0); // the oldest first
        const double taken = std::min(deposit.open, cents(settled / 2));
        if (!deposit.number.isEmpty() && taken > 0) {
            addSettlementLine(doc, kind.depositType, deposit, -taken);
            amount = cents(settled - taken);
        }
    }
    h.setValue(kind.amount, amount);
    h.setValue(kind.charge, chargeFor(amount));
    const QString number = doc.save().trimmed();
    std::printf("saved %s\n", qPrintable(number));
    if (round % 4 == 1 && amount > 0.5) { // the invoice line lowered by 0.50
        doc.load(number);
        doc.edit();
        doc.QDT().setValue(0, kind.lineSettled, cents(settled - 0.5));
        h.setValue(kind.amount, cents(amount - 0.5));
        // The charge of the lowered amount: the charge of the first save may
        // exceed what the lowered amount is worth in baht, which a receipt
        // refuses.
        h.setValue(kind.charge, chargeFor(cents(amount - 0.5)));
        h.setValue(QStringLiteral("Remark"), QStringLiteral("modified %1").arg(round));
        doc.save();
    }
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
        testsupport::signOnDemoDesk();
        std::printf("ready\n");
        std::fflush(stdout);
        for (int round = first;; ++round) {
            switch (round % Kinds) {
            case 0:
                saveDeposit(QStringLiteral("R"), round / Kinds);
                break;
            case 1:
                saveDeposit(QStringLiteral("P"), round / Kinds);
                break;
            case 2:
                saveCertificate(round / Kinds);
                break;
            case 3:
                saveSettlement(QStringLiteral("R"), round / Kinds);
                break;
            case 4:
                saveDeposit(QStringLiteral("BR"), round / Kinds);
                break;
            case 5:
                savePayment(round / Kinds);
                break;
            case 6:
                saveDeposit(QStringLiteral("BP"), round / Kinds);
                break;
            default:
                saveSettlement(QStringLiteral("P"), round / Kinds);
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
        {"FrRCHD", "RcNo", "Delflag", "FRRC"},
        {"FrPDHD", "PDNo", "Delflag", "FRPD"},
    };
    return s;
}

// The receipt or payment kind of a header table; none for other tables.
using Settlement = receipts::SettlementKind;
const Settlement *settlementOf(const QString &table)
{
    static const QHash<QString, Settlement> kinds = [] {
        QHash<QString, Settlement> k;
        for (const QString &docKind : {QStringLiteral("R"), QStringLiteral("P")}) {
            Settlement kind;
            Settlement::forDocKind(docKind, &kind);
            k.insert(kind.headerTable, kind);
        }
        return k;
    }();
    const auto it = kinds.constFind(table);
    return it == kinds.cend() ? nullptr : &*it;
}

// How often each row occurs, its values trimmed and joined by "|".
QHash<QString, int> countsOf(const QString &sql, const QString &name = QString(), const QVariant &value = QVariant())
{
    data::Params p;
    if (!name.isEmpty())
        p.set(name, value);
    QSqlQuery q = db().run(sql, p);
    QHash<QString, int> counts;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString().trimmed();
        ++counts[row.join('|')];
    }
    return counts;
}

int scalarInt(const QString &sql, const data::Params &p = {})
{
    return db().scalar(sql, p).toInt();
}

// The letters a number starts with ("RC" of "RC26-0000012"): its series.
QString seriesOf(const QString &number)
{
    static const QRegularExpression letters(QStringLiteral("^\\s*([A-Za-z]*)"));
    return letters.match(number).captured(1);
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

// Open dollar invoices of customer 1 and import documents of vendor 1 for
// the receipts and payments of the run to settle: small ones that are
// settled in full during a run, and one that never runs out.
void seedOpenDocuments()
{
    data::Params p;
    p.set(QStringLiteral("Today"), QDateTime(QDate::currentDate(), QTime()));
    for (int n = 1; n <= 11; ++n) {
        p.set(QStringLiteral("No"), QStringLiteral("SOAK-%1").arg(n, 3, 10, QLatin1Char('0')));
        p.set(QStringLiteral("Total"), n <= 10 ? 100.0 : 10000000.0);
        db().execute(QStringLiteral("insert into EXIVHD (IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, "
                                    "Total, DelFlag, BeginBalance) values (:No, :Today, 1, 'soak', 1, 35, :Total, "
                                    "'N', 'N')"),
                     p);
        db().execute(QStringLiteral("insert into IMHD (ImNo, ImDate, FrVendor, Reference, Currency, ExRate, Total, "
                                    "DelFlag, BeginBalance) values (:No, :Today, 1, 'soak', 1, 35, :Total, 'N', "
                                    "'N')"),
                     p);
    }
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

        // What the checks compare with, each read once: the log rows of the
        // run's saves and cancels, and the vouchers by document.
        const QHash<QString, int> savesLogged = countsOf("select Remark from UserLog where Id > :L and "
                                                         "FunctionListId = 1",
                                                         "L", b.lastLog);
        const QHash<QString, int> cancelsLogged = countsOf("select Remark from UserLog where Id > :L and "
                                                           "FunctionListId = 3",
                                                           "L", b.lastLog);
        const QHash<QString, int> vouchersOf = countsOf("select GLFromDocId, GLFromDocNo from GLHd");
        const QHash<QString, int> paymentLines =
            countsOf("select FrMiscPdHd from FrMiscPdDt where FrMiscPdHd > :I", "I", b.lastId["FrMiscPdHd"]);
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
            // A receipt or payment is whole when it has lines and they add up
            // to its amount.
            QHash<QString, int> whole;
            if (const Settlement *k = settlementOf(s.table))
                whole =
                    countsOf(QString("select h.Id from %1 h where h.Id > :I and exists (select 1 from %2 where %3 = "
                                     "h.Id) and round(%4 - (select sum(%5) from %2 where %3 = h.Id) + Discount - "
                                     "OverAmount, 2) = 0")
                                 .arg(k->headerTable, k->lineTable, k->lineHeader, k->amount, k->lineSettled),
                             "I", b.lastId[s.table]);
            QList<int> counters;
            for (const auto &[id, number, cancelled] : std::as_const(documents)) {
                everyNumber.insert(number);
                counters << trailingNumber(number);
                QVERIFY2(savesLogged.value(number) == 1, qPrintable(number + ": no log row of its save" + after));
                if (cancelled)
                    QVERIFY2(cancelsLogged.contains(number),
                             qPrintable(number + ": cancelled without its log row" + after));
                if (s.table == "FrMiscPdHd")
                    QVERIFY2(paymentLines.value(QString::number(id)) == 2,
                             qPrintable(number + ": a payment without both its lines" + after));
                if (settlementOf(s.table))
                    QVERIFY2(whole.contains(QString::number(id)),
                             qPrintable(number + ": its lines are missing or do not add up to it" + after));
                const int vouchers = vouchersOf.value(QString::number(id) + '|' + number);
                QVERIFY2(vouchers == (s.voucher && !cancelled ? 1 : 0),
                         qPrintable(QString("%1: %2 vouchers").arg(number).arg(vouchers) + after));
            }
            // Certificates deleted after their save are numbers of the series too.
            if (s.table == "HoldingTAX")
                for (auto n = cancelsLogged.keyBegin(); n != cancelsLogged.keyEnd(); ++n)
                    if (!everyNumber.contains(*n) && n->startsWith("WT"))
                        counters << trailingNumber(*n);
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
        // No receipt or payment line without its header, nor one naming a
        // document that is not there.
        for (const QString &kind : {QString("R"), QString("P")}) {
            const Settlement &k = *settlementOf(kind == "R" ? "FrRCHD" : "FrPDHD");
            QCOMPARE(scalarInt(QString("select count(*) from %1 d where not exists (select 1 from %2 h where h.Id = "
                                       "d.%3)")
                                   .arg(k.lineTable, k.headerTable, k.lineHeader)),
                     0);
            QCOMPARE(scalarInt(QString("select count(*) from %1 d where not exists (select 1 from %2 where Id = "
                                       "d.%3) and not exists (select 1 from %4 where Id = d.%3)")
                                   .arg(k.lineTable, kind == "R" ? "EXIVHD" : "IMHD", k.lineDocId,
                                        kind == "R" ? "FrPreRcpt" : "FrPrePaid")),
                     0);
        }
        const QStringList settled = testsupport::settledAmountProblems(db());
        QVERIFY2(settled.isEmpty(), qPrintable(settled.join("; ") + after));
        // A number printed as saved was committed: it is there, or it was
        // deleted afterwards.
        for (const QString &n : printedSaved)
            QVERIFY2(everyNumber.contains(n) || cancelsLogged.contains(n),
                     qPrintable(n + " saved but missing" + after));
        // Every log row of a save names a document of the run.
        {
            data::Params p;
            p.set("L", b.lastLog);
            QSqlQuery q = db().run("select Remark from UserLog where Id > :L and FunctionListId = 1", p);
            while (q.next()) {
                const QString n = q.value(0).toString().trimmed();
                QVERIFY2(everyNumber.contains(n) || cancelsLogged.contains(n),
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
    // The seeds of a run: FRTRADE_SOAK_SEED when set (scripts/crash-soak.sh
    // draws one at random per run), else the fixed seeds below, so that the
    // test command never varies from one run to the next. A seed that once
    // failed joins the list.
    // The worker's documents are ones the rules accept, also where a run
    // once failed: a receipt lowered by 0.50 after a deposit took half of
    // it, whose first charge exceeded the lowered amount in baht.
    void workerDocumentsAreAccepted()
    {
        testsupport::TestEnvironment env;
        data::Params p;
        p.set(QStringLiteral("Today"), QDateTime(QDate::currentDate(), QTime()));
        db().execute(QStringLiteral("update EXIVHD set DelFlag = 'Y' where FrCustomer = 1"));
        db().execute(QStringLiteral("insert into EXIVHD (IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, Total, "
                                    "DelFlag, BeginBalance) values ('SOAK-SMALL', :Today, 1, 'soak', 1, 35, 1.30, "
                                    "'N', 'N')"),
                     p);
        const int round = 13; // modified (13 % 4 == 1) and half paid from a deposit (13 % 5 == 3)
        try {
            saveSettlement(QStringLiteral("R"), round);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(db().scalar("select RcptAmount from EXIVHD where IvNo = 'SOAK-SMALL'").toDouble(), 0.80);
        QCOMPARE(db().scalar("select RcCharge from FrRCHD where Remark = 'modified 13'").toDouble(), 0.0);
    }

    void killedAtRandomMomentsLeavesEveryDocumentWhole_data()
    {
        QTest::addColumn<quint32>("seed");
        if (qEnvironmentVariableIsSet("FRTRADE_SOAK_SEED")) {
            const quint32 seed = qEnvironmentVariable("FRTRADE_SOAK_SEED").toUInt();
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
            return;
        }
        for (const quint32 seed : {20261213u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void killedAtRandomMomentsLeavesEveryDocumentWhole()
    {
        QFETCH(quint32, seed);
        const int kills =
            qEnvironmentVariableIsSet("FRTRADE_SOAK_KILLS") ? qEnvironmentVariableIntValue("FRTRADE_SOAK_KILLS") : 40;
        // Whatever stops the run, a failure names its seed, to repeat it
        // with FRTRADE_SOAK_SEED.
        struct SeedOnFailure {
            quint32 seed;
            ~SeedOnFailure()
            {
                if (QTest::currentTestFailed())
                    std::fprintf(stderr, "crash soak failed with seed %u (FRTRADE_SOAK_SEED=%u repeats it)\n", seed,
                                 seed);
            }
        } seedOnFailure{seed};
        QRandomGenerator random(seed);
        testsupport::TestEnvironment env;
        seedOpenDocuments();
        const Baseline baseline = takeBaseline();
        QStringList printedSaved;
        int saved = 0, cancelled = 0;
        QMap<QString, QPair<int, int>> bySeries; // number prefix -> saved, cancelled or deleted
        QElapsedTimer clock;
        clock.start();
        for (int kill = 1; kill <= kills; ++kill) {
            env.dm().reset();
            data::Connection::closeAll();
            QProcess worker;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            // The first round at random: the first document of a worker may be
            // one that is modified or cancelled.
            e.insert(WorkerVariable, QString::number(random.bounded(Kinds * 600)));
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
                    ++bySeries[seriesOf(line.mid(6))].first;
                } else if (line.startsWith("cancelled ") || line.startsWith("deleted ")) {
                    ++cancelled;
                    ++bySeries[seriesOf(line.section(' ', 1))].second;
                }
            }
            checkWhole(baseline, printedSaved, kill);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("crash soak on the %s engine: %d kills survived, %d documents saved and %d cancelled or deleted "
              "between them, %.1f s (seed %u)",
              qPrintable(testsupport::engineName()), kills, saved, cancelled, clock.elapsed() / 1000.0, seed);
        QStringList series;
        for (auto it = bySeries.cbegin(); it != bySeries.cend(); ++it)
            series << QString("%1 %2/%3").arg(it.key()).arg(it->first).arg(it->second);
        qInfo("saved/cancelled by number prefix: %s", qPrintable(series.join(", ")));
        const QHash<QString, int> lines =
            countsOf("select RcDoctype from FrRcDt union all select PDDoctype from FrPDDT");
        qInfo("settlement lines by type: I %d, P %d, M %d, D %d; settled in full: %d invoices and import documents, %d "
              "deposits",
              lines.value("I"), lines.value("P"), lines.value("M"), lines.value("D"),
              scalarInt("select (select count(*) from EXIVHD where Clear = 'Y') + (select count(*) from IMHD where "
                        "Clear = 'Y')"),
              scalarInt("select (select count(*) from FrPreRcpt where Clear = 'Y') + (select count(*) from FrPrePaid "
                        "where Clear = 'Y')"));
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
