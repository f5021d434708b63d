#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DemoDesk.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "DocumentAudit.h"
#include "ErrorHandler.h"
#include "IncomeLines.h"
#include "MiscPayDocument.h"
#include "Prompter.h"
#include "SettlementDocument.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "ValidationError.h"
#include "WHTaxDocument.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

// Two desks (two programs) hold the same document on screen and press at
// the same instant: save against save, save against cancel, save against
// delete, for every document kind. Some rounds force the crossing order the
// server allows: a third connection holds the ledger tables or the user log
// (on the embedded engine the write lock) for a moment while desk B starts
// first and desk A a little later, so both are inside their transactions at
// once. Every round must end with each desk told the truth: a desk told
// "saved" finds its document stored as it saw it, a refused desk left
// nothing behind, and a cancel or delete never loses or revives the other
// desk's save.

namespace {

const char *const DeskVariable = "FRTRADE_AT_ONCE_DESK";
const int Rounds = 20;
const int LockMs = 150; // how long the third connection holds its lock

enum Kind { Deposit, Receipt, Payment, MiscPayment, Certificate };
const QStringList KindNames{"deposit", "receipt", "payment", "miscpayment", "certificate"};

data::Connection &db()
{
    return app::TDM::instance().CompanyConnection();
}

double cents(double amount)
{
    return std::round(amount * 100) / 100;
}

// ---- the documents, as a desk's window fills them ------------------------

void fillDeposit(deposits::DepositDocument &doc, const deposits::DepositKind &kind, double amount,
                 const QString &remark)
{
    data::DataSet &q = doc.QPRE();
    q.setValue(QStringLiteral("PreDate"), QDateTime(QDate::currentDate(), QTime()));
    q.setValue(kind.partyColumn, 1);
    q.setValue(QStringLiteral("Currency"), 1);
    q.setValue(QStringLiteral("PreAmount"), amount);
    q.setValue(QStringLiteral("PreExchange"), 35.25);
    q.setValue(QStringLiteral("CompanyBank"), 1);
    q.setValue(QStringLiteral("PreCharge"), 10);
    q.setValue(QStringLiteral("Remark"), remark);
    doc.computeBahtAmount();
    doc.computeBankTotal();
}

receipts::SettlementKind settlementKind(Kind kind)
{
    receipts::SettlementKind k;
    receipts::SettlementKind::forDocKind(kind == Receipt ? QStringLiteral("R") : QStringLiteral("P"), &k);
    app::TDM::instance().GetDocumentLength(k.docCode);
    return k;
}

// The header amount the lines come to, with the bank figures.
void balance(receipts::SettlementDocument &doc)
{
    const receipts::SettlementKind &k = doc.kind();
    data::DataSet &h = doc.QHD();
    double sum = 0;
    for (int r = 0; r < doc.QDT().recordCount(); ++r)
        sum += doc.QDT().value(r, k.lineSettled).toDouble();
    h.setValue(k.amount, cents(sum));
    h.setValue(k.charge, 0.0);
    doc.computeBahtAmount();
}

// A new receipt (payment) settling 2.00 of each of two open invoices
// (import documents) seeded for the test.
QString newSettlement(Kind kind, int round)
{
    const receipts::SettlementKind k = settlementKind(kind);
    receipts::SettlementDocument doc(k);
    doc.load(QString());
    doc.edit();
    data::DataSet &h = doc.QHD();
    h.setValue(k.date, QDateTime(QDate::currentDate(), QTime()));
    h.setValue(k.party, 1);
    h.setValue(QStringLiteral("Currency"), 1);
    h.setValue(k.exchange, 35.25);
    h.setValue(QStringLiteral("CompanyBank"), 1);
    h.setValue(QStringLiteral("Discount"), 0.0);
    h.setValue(QStringLiteral("OverAmount"), 0.0);
    data::DataSet &d = doc.QDT();
    for (int line = 0; line < 2; ++line) {
        const QString number = QStringLiteral("ONCE-%1").arg((round * 2 + line) % 10 + 1, 3, 10, QLatin1Char('0'));
        const int row = line == 0 && d.recordCount() == 1 ? 0 : d.append();
        d.setValue(row, k.lineType, k.invoiceType);
        d.setValue(row, QStringLiteral("DocNo"), number);
        if (doc.takeLineDocument(row, number) != receipts::SettlementDocument::LineTake::Taken)
            throw std::runtime_error(qPrintable(number + QStringLiteral(" cannot be settled")));
        d.setValue(row, k.lineSettled, 2.0);
    }
    balance(doc);
    return doc.save().trimmed();
}

QString newMiscPayment()
{
    miscpay::MiscPayDocument doc;
    doc.setRights({true, true, true});
    doc.load(QString(), QStringLiteral("EP"));
    data::DataSet &hd = doc.QHd();
    hd.setValue(QStringLiteral("Department"), 22);
    hd.setValue(QStringLiteral("Reference"), QStringLiteral("base"));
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
    return doc.save();
}

QString newCertificate()
{
    whtax::WHTaxDocument doc;
    doc.setRights({true, true, true});
    doc.readNumbering();
    doc.load(QString());
    doc.QWHTax().setValue(QStringLiteral("VName"), QStringLiteral("base"));
    doc.QWHTax().setValue(QString::fromLatin1(whtax::incomeLines()[1].amountField), 1000);
    doc.amountEntered(1);
    doc.applyPercent(1, 3);
    return doc.save();
}

QString newDocument(Kind kind, int round)
{
    switch (kind) {
    case Deposit: {
        deposits::DepositKind k;
        deposits::DepositKind::forDocKind(QStringLiteral("R"), &k);
        deposits::DepositDocument doc(k);
        doc.load(QString());
        doc.edit();
        fillDeposit(doc, k, 100, QStringLiteral("base"));
        return doc.save().trimmed();
    }
    case Receipt:
    case Payment:
        return newSettlement(kind, round);
    case MiscPayment:
        return newMiscPayment();
    case Certificate:
        return newCertificate();
    }
    return {};
}

// ---- one desk: a program that loads a document, edits it, and acts on "go" --

// What a desk does to the document on its screen. "save" changes its
// remark (reference, payee name) to the desk's mark and, where the kind
// has lines, lowers the first line (a receipt line 2.00 -> 1.50 or 1.00);
// "cancel" cancels it (a certificate is deleted); "delete" removes a line
// and saves (a deposit, which has none, is cancelled; a certificate is
// deleted).
class Desk {
public:
    explicit Desk(const QString &name) : m_name(name) {}

    void load(Kind kind, const QString &number, const QString &action)
    {
        m_kind = kind;
        m_number = number;
        m_action = action;
        m_deposit.reset();
        m_settlement.reset();
        m_misc.reset();
        m_certificate.reset();
        const QString mark = m_name + QStringLiteral("-") + number;
        switch (kind) {
        case Deposit: {
            deposits::DepositKind::forDocKind(QStringLiteral("R"), &m_depositKind);
            m_deposit = std::make_unique<deposits::DepositDocument>(m_depositKind);
            m_deposit->load(number);
            m_deposit->edit();
            if (action == QLatin1String("save"))
                fillDeposit(*m_deposit, m_depositKind, m_name == QLatin1String("A") ? 101 : 102, mark);
            break;
        }
        case Receipt:
        case Payment: {
            m_settlement = std::make_unique<receipts::SettlementDocument>(settlementKind(kind));
            m_settlement->load(number);
            m_settlement->edit();
            const receipts::SettlementKind &k = m_settlement->kind();
            if (action == QLatin1String("save")) {
                m_settlement->QHD().setValue(QStringLiteral("Remark"), mark);
                m_settlement->QDT().setValue(0, k.lineSettled, m_name == QLatin1String("A") ? 1.5 : 1.0);
                balance(*m_settlement);
            } else if (action == QLatin1String("delete")) {
                m_settlement->QDT().setCurrentRow(1);
                m_settlement->QDT().deleteCurrent();
                balance(*m_settlement);
            }
            break;
        }
        case MiscPayment: {
            m_misc = std::make_unique<miscpay::MiscPayDocument>();
            m_misc->setRights({true, true, true});
            m_misc->load(number);
            if (action == QLatin1String("save")) {
                m_misc->QHd().setValue(QStringLiteral("Reference"), mark);
            } else if (action == QLatin1String("delete")) {
                m_misc->deleteLine(1); // the withholding line; cash pays the whole expense
                m_misc->QHd().setValue(QStringLiteral("CashAmount"), 10000);
            }
            break;
        }
        case Certificate: {
            m_certificate = std::make_unique<whtax::WHTaxDocument>();
            m_certificate->setRights({true, true, true});
            m_certificate->readNumbering();
            m_certificate->load(number);
            if (action == QLatin1String("save"))
                m_certificate->QWHTax().setValue(QStringLiteral("VName"), mark);
            break;
        }
        }
    }

    // Acts, and says what the desk was told: "ok <what it sees>" or
    // "refused <message>".
    QString go()
    {
        try {
            const bool save = m_action == QLatin1String("save") ||
                              (m_action == QLatin1String("delete") &&
                               (m_kind == Receipt || m_kind == Payment || m_kind == MiscPayment));
            if (save) {
                switch (m_kind) {
                case Deposit:
                    m_deposit->save();
                    break;
                case Receipt:
                case Payment:
                    m_settlement->save();
                    break;
                case MiscPayment:
                    m_misc->save();
                    break;
                case Certificate:
                    m_certificate->save();
                    break;
                }
            } else {
                switch (m_kind) {
                case Deposit:
                    m_deposit->cancel(m_number);
                    break;
                case Receipt:
                case Payment:
                    m_settlement->cancel();
                    break;
                case MiscPayment:
                    m_misc->cancel();
                    break;
                case Certificate:
                    m_certificate->remove();
                    break;
                }
            }
            return QStringLiteral("ok");
        } catch (const data::ValidationError &e) {
            return QStringLiteral("refused ") + e.message().simplified();
        } catch (const data::DbError &e) {
            // As the error handler shows it.
            return QStringLiteral("refused ") + app::ErrorHandler::displayText(e.message()).simplified();
        } catch (const std::exception &e) {
            return QStringLiteral("failed ") + QString::fromUtf8(e.what()).simplified();
        }
    }

private:
    QString m_name;
    Kind m_kind = Deposit;
    QString m_number;
    QString m_action;
    deposits::DepositKind m_depositKind;
    std::unique_ptr<deposits::DepositDocument> m_deposit;
    std::unique_ptr<receipts::SettlementDocument> m_settlement;
    std::unique_ptr<miscpay::MiscPayDocument> m_misc;
    std::unique_ptr<whtax::WHTaxDocument> m_certificate;
};

// Reads commands from the test, one a line: "load <kind> <number> <action>"
// (answers "ready"), "go" (answers what the desk was told), "quit".
int runDesk(const QString &name)
{
    app::StderrPrompter prompter;
    app::Prompter::setInstance(&prompter);
    try {
        testsupport::signOnDemoDesk();
        Desk desk(name);
        std::printf("ready\n");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.value(0) == QLatin1String("quit"))
                break;
            QString answer;
            if (words.value(0) == QLatin1String("load")) {
                try {
                    desk.load(Kind(KindNames.indexOf(words.value(1))), words.value(2), words.value(3));
                    answer = QStringLiteral("ready");
                } catch (const std::exception &e) {
                    answer = QStringLiteral("failed ") + QString::fromUtf8(e.what()).simplified();
                }
            } else if (words.value(0) == QLatin1String("go")) {
                answer = desk.go();
            }
            std::printf("%s\n", answer.toUtf8().constData());
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "desk %s: %s\n", qPrintable(name), e.what());
        return 1;
    }
    data::Connection::closeAll();
    return 0;
}

// ---- the test's side ---------------------------------------------------

struct DeskProcess {
    QProcess process;
    QByteArray pending;

    void start(const QString &name, const QString &folder)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(DeskVariable, name);
        process.setProcessEnvironment(e);
        process.setWorkingDirectory(folder);
        process.start(QCoreApplication::applicationFilePath(), {});
    }
    // Written through at once: a line left in the buffer would reach the
    // desk only when the test next waits on it.
    void send(const QByteArray &line)
    {
        process.write(line + '\n');
        process.waitForBytesWritten(5000);
    }
    // The next line the desk writes; empty when it wrote none in time.
    QString answer(int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!pending.contains('\n') && clock.elapsed() < timeoutMs && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            pending += process.readAllStandardOutput();
        }
        pending += process.readAllStandardOutput();
        const int end = int(pending.indexOf('\n'));
        if (end < 0)
            return {};
        const QString line = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        return line;
    }
};

// The stored document, as far as the rounds change it.
struct Stored {
    bool exists = false;
    bool cancelled = false;
    QString mark;    // remark, reference or payee name
    QString figures; // the first line's amount and the number of lines, or the deposit's amount
    bool operator==(const Stored &o) const
    {
        return exists == o.exists && cancelled == o.cancelled && mark == o.mark && figures == o.figures;
    }
};

QString describe(const Stored &s)
{
    if (!s.exists)
        return QStringLiteral("(gone)");
    return QStringLiteral("%1 mark=%2 figures=%3").arg(s.cancelled ? "cancelled" : "live", s.mark, s.figures);
}

Stored storedDocument(Kind kind, const QString &number)
{
    data::Params p;
    p.set(QStringLiteral("No"), number);
    QStringList names;
    QVector<QVariant> v;
    Stored s;
    switch (kind) {
    case Deposit:
        s.exists = db().readRow(QStringLiteral("select Delflag, Remark, PreAmount from FrPreRcpt where PreNo = :No"), p,
                                &names, &v);
        break;
    case Receipt:
    case Payment: {
        const receipts::SettlementKind k = settlementKind(kind);
        s.exists = db().readRow(
            QStringLiteral(
                "select h.Delflag, h.Remark, (select d.%1 from %2 d where d.%3 = h.Id order by d.RecNo "
                "limit 1) || '/' || (select count(*) from %2 d where d.%3 = h.Id) from %4 h where h.%5 = :No")
                .arg(k.lineSettled, k.lineTable, k.lineHeader, k.headerTable, k.number),
            p, &names, &v);
        break;
    }
    case MiscPayment:
        s.exists = db().readRow(QStringLiteral("select h.DelFlag, h.Reference, h.CashAmount || '/' || (select "
                                               "count(*) from FrMiscPdDt d where d.FrMiscPdHd = h.Id) from FrMiscPdHd "
                                               "h where h.PdNo = :No"),
                                p, &names, &v);
        break;
    case Certificate:
        s.exists =
            db().readRow(QStringLiteral("select 'N', VName, Code from HoldingTAX where Code = :No"), p, &names, &v);
        break;
    }
    if (s.exists) {
        s.cancelled = v.value(0).toString().trimmed() == QLatin1String("Y");
        s.mark = v.value(1).toString().trimmed();
        s.figures = v.value(2).toString().trimmed();
    }
    return s;
}

} // namespace

class TestDesksAtOnce : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> m_env;
    DeskProcess m_desks[2]; // A, B

    void seedOpenDocuments()
    {
        data::Params p;
        p.set(QStringLiteral("Today"), QDateTime(QDate::currentDate(), QTime()));
        for (int n = 1; n <= 10; ++n) {
            p.set(QStringLiteral("No"), QStringLiteral("ONCE-%1").arg(n, 3, 10, QLatin1Char('0')));
            db().execute(QStringLiteral("insert into EXIVHD (IvNo, IvDate, FrCustomer, Reference, Currency, ExRate, "
                                        "Total, DelFlag, BeginBalance) values (:No, :Today, 1, 'once', 1, 35, 10000, "
                                        "'N', 'N')"),
                         p);
            db().execute(QStringLiteral("insert into IMHD (ImNo, ImDate, FrVendor, Reference, Currency, ExRate, "
                                        "Total, DelFlag, BeginBalance) values (:No, :Today, 1, 'once', 1, 35, 10000, "
                                        "'N', 'N')"),
                         p);
        }
    }

    // The third connection's lock of that round: none, the ledger tables or
    // the user log (on the embedded engine the whole write lock).
    enum Hold { Nothing, Ledger, UserLog };
    static Hold holdOf(int round) { return round % 5 == 1 ? Ledger : round % 5 == 3 ? UserLog : Nothing; }

    void takeHold(Hold hold)
    {
        data::Connection &c = db();
        c.startTransaction();
        if (testsupport::onServer())
            c.execute(hold == Ledger ? QStringLiteral("LOCK TABLE GLHd, GLDt IN SHARE MODE")
                                     : QStringLiteral("LOCK TABLE UserLog IN SHARE MODE"));
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<testsupport::TestEnvironment>();
        seedOpenDocuments();
        for (int d = 0; d < 2; ++d) {
            m_desks[d].start(d == 0 ? QStringLiteral("A") : QStringLiteral("B"), m_env->workingFolder());
            QVERIFY(m_desks[d].process.waitForStarted());
        }
        for (DeskProcess &d : m_desks) {
            const QString hello = d.answer();
            QVERIFY2(hello == QLatin1String("ready"), d.process.readAllStandardError().constData());
        }
    }

    void cleanupTestCase()
    {
        for (DeskProcess &d : m_desks) {
            d.send("quit");
            if (!d.process.waitForFinished(10000))
                d.process.kill();
        }
        m_env.reset();
    }

    void sameDocumentAtOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("other"); // what desk B does while desk A saves
        for (int kind = Deposit; kind <= Certificate; ++kind)
            for (const char *other : {"save", "cancel", "delete"})
                QTest::addRow("%s: save against %s", qPrintable(KindNames[kind]), other) << kind << QString(other);
    }
    void sameDocumentAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, other);
        const Kind k = Kind(kind);
        // A certificate has no cancel: it is deleted.
        const bool removes =
            other != QLatin1String("save") && (k == Certificate || other == QLatin1String("cancel") || k == Deposit);
        int wonA = 0, wonB = 0, both = 0;
        for (int round = 0; round < Rounds; ++round) {
            const QString number = newDocument(k, round);
            const Stored base = storedDocument(k, number);
            QVERIFY2(base.exists && !base.cancelled, qPrintable(number));
            const QString what = QStringLiteral("%1 %2 round %3").arg(KindNames[k], number).arg(round);

            m_desks[0].send(QStringLiteral("load %1 %2 save").arg(KindNames[k], number).toUtf8());
            m_desks[1].send(QStringLiteral("load %1 %2 %3").arg(KindNames[k], number, other).toUtf8());
            for (DeskProcess &d : m_desks) {
                const QString ready = d.answer();
                QVERIFY2(ready == QLatin1String("ready"), qPrintable(what + ": " + ready));
            }
            // Desk A saved alone, desk B alone: what each would leave.
            const Hold hold = holdOf(round);
            QElapsedTimer clock;
            if (hold != Nothing) {
                takeHold(hold);
                clock.start();
                m_desks[1].send("go");
                QTest::qSleep(50);
                m_desks[0].send("go");
                QTest::qSleep(qMax(0, LockMs - int(clock.elapsed())));
                db().commit();
            } else {
                m_desks[1].send("go");
                m_desks[0].send("go");
            }
            const QString toldA = m_desks[0].answer();
            const QString toldB = m_desks[1].answer();
            const QString told = QStringLiteral("%1: A told '%2', B told '%3'").arg(what, toldA, toldB);
            QVERIFY2(!toldA.isEmpty() && !toldB.isEmpty(), qPrintable(told));
            QVERIFY2(!toldA.startsWith("failed") && !toldB.startsWith("failed"), qPrintable(told));
            const bool okA = toldA == QLatin1String("ok");
            const bool okB = toldB == QLatin1String("ok");
            // A refusal says why in Thai: another desk changed or cancelled
            // the document, or it is cancelled or gone.
            static const QRegularExpression thai(QStringLiteral("[\\x{0E00}-\\x{0E7F}]"));
            for (const QString &t : {toldA, toldB})
                if (t.startsWith("refused"))
                    QVERIFY2(t.contains(thai), qPrintable(told));

            if (qEnvironmentVariableIsSet("FRTRADE_AT_ONCE_VERBOSE"))
                qInfo("%s", qPrintable(told));
            const Stored now = storedDocument(k, number);
            const QString seen =
                told + QStringLiteral("; stored ") + describe(now) + QStringLiteral(", base ") + describe(base);
            const QString markA = QStringLiteral("A-") + number;
            const QString markB = QStringLiteral("B-") + number;
            if (okA && okB) {
                // Only one order lets both be right: A's save committed
                // first, then B cancelled or deleted the saved document.
                ++both;
                QVERIFY2(removes, qPrintable(seen));
                QVERIFY2(!now.exists || (now.cancelled && now.mark == markA), qPrintable(seen));
            } else if (okA) {
                ++wonA;
                QVERIFY2(now.exists && !now.cancelled && now.mark == markA, qPrintable(seen));
            } else if (okB) {
                ++wonB;
                if (removes)
                    QVERIFY2(!now.exists || (now.cancelled && now.mark == base.mark), qPrintable(seen));
                else if (other == QLatin1String("save"))
                    QVERIFY2(now.exists && !now.cancelled && now.mark == markB, qPrintable(seen));
                else // a line deleted
                    QVERIFY2(now.exists && !now.cancelled && now.mark == base.mark && now.figures != base.figures,
                             qPrintable(seen));
            } else {
                QVERIFY2(now == base, qPrintable(seen));
            }
            if (k == Receipt || k == Payment) {
                const QStringList problems = testsupport::settledAmountProblems(db());
                QVERIFY2(problems.isEmpty(), qPrintable(seen + "; " + problems.join("; ")));
            }
        }
        qInfo("%s, %s: A alone %d, B alone %d, both %d of %d rounds", qPrintable(testsupport::engineName()),
              QTest::currentDataTag(), wonA, wonB, both, Rounds);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(DeskVariable)) {
        QApplication app(argc, argv);
        return runDesk(qEnvironmentVariable(DeskVariable));
    }
    QApplication app(argc, argv);
    TestDesksAtOnce test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desks_at_once.moc"
