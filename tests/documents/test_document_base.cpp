/*
 * Saves, cancels and removes documents of four kinds (deposits, receipts, miscellaneous payments
 * and withholding certificates) on a company database built under a temporary directory. Before
 * each test, init rebuilds the DEMO databases there and opens a connection under a new name;
 * cleanup releases it. Each test builds its DocumentContext through context(), with user 7, a menu
 * id of its own and all three rights flags set. It then drives the document and reads back what
 * was stored through scalar, logRows and vouchers, which all run on that same connection.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DepositDocument.h"
#include "DocumentContext.h"
#include "IncomeLines.h"
#include "MiscPayDocument.h"
#include "SettlementDocument.h"
#include "TestDatabases.h"
#include "WHTaxDocument.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <memory>

// Each document family saved and cancelled on a company database of its
// own, with a context built by hand: no signed-on session, no company
// connection of the program. What the books hold afterwards is what the
// accountant would find: the document, its user-log rows under the desk's
// user and menu entry, its vouchers while it is live, none once cancelled.
class TestDocumentBase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The one connection under test: every context, scalar query and upgradeSchema call goes
    // through it, and it is replaced in init and released in cleanup.
    std::unique_ptr<data::Connection> m_db;

    // The user id 7 set here is the same one logRows filters on, so the two must change together;
    // each test passes its own menu id, so its log rows are counted apart from the others.
    documents::DocumentContext context(int menuId) const
    {
        documents::DocumentContext c(*m_db);
        c.userId = 7;
        c.menuId = menuId;
        c.rights = {true, true, true};
        return c;
    }

    // Both :A and :B are always bound, as null variants when not given, so a query may use either,
    // both or neither of them.
    QVariant scalar(const QString &sql, const QVariant &a = {}, const QVariant &b = {}) const
    {
        data::Params p;
        p.set("A", a);
        p.set("B", b);
        return m_db->scalar(sql, p);
    }

    // function is one of the documents log codes, such as LogAdded or LogDeleted, matched against
    // FunctionListId.
    int logRows(int menuId, int function) const
    {
        return scalar("select count(*) from UserLog where UserId = 7 and MenuId = :A and FunctionListId = :B", menuId,
                      function)
            .toInt();
    }

    // A voucher is matched by the document's id and its number together; the stored number is
    // trimmed in SQL and the given one by trimmed(), so padding on either side still matches.
    int vouchers(int id, const QString &number) const
    {
        return scalar("select count(*) from GLHd where GLFromDocId = :A and ltrim(rtrim(GLFromDocNo)) = :B", id,
                      number.trimmed())
            .toInt();
    }

    // A new payment of sub type EP: freight 10,000 less 1 % withheld, paid
    // 9,900 in cash.
    static void fillPayment(miscpay::MiscPayDocument &doc)
    {
        // An empty number with sub type EP starts a new payment.
        doc.load(QString(), "EP");
        data::DataSet &hd = doc.QHd();
        hd.setValue("Department", 22);
        hd.setValue("CashAmount", 9900);
        hd.setValue("PrettyCash", 1);
        data::DataSet &dt = doc.QDt();
        doc.setLineType(0, "E");
        QVERIFY(doc.setLineCode(0, "FRT"));
        dt.setValue(0, "PaidAmount", 10000);
        doc.amountEntered(0);
        const int row = dt.append();
        doc.setLineType(row, "T");
        QVERIFY(doc.setLineCode(row, "W1"));
        dt.setValue(row, "PaidAmount", 100);
        doc.amountEntered(row);
    }

    static const whtax::IncomeLine &line(int n) { return whtax::incomeLines()[n]; }

    // For example, 2025 % 100 gives 25, so "25", and 2005 gives 5, padded by rightJustified to
    // "05", so numbers can be expected as "PR25…".
    static QString year2() { return QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0'); }

private slots:
    void init()
    {
        testsupport::createDatabases(m_dir.path(), "DEMO", true);
        // The name is "D-" plus a new UUID, so each test's connection gets a name no earlier one
        // used, since Qt keys its database connections by name.
        m_db = std::make_unique<data::Connection>("D-" + QUuid::createUuid().toString(),
                                                  testsupport::companySettings(m_dir.path(), "DEMO"));
    }
    void cleanup() { m_db.reset(); }

    void noSessionMeansNoImplicitContext()
    {
        // Nothing here signed on: a document must be given its context.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, documents::DocumentContext::session());
    }

    void depositSavedPostedAndCancelled()
    {
        deposits::DepositKind kind;
        QVERIFY(deposits::DepositKind::forDocKind("R", &kind));
        deposits::DepositDocument doc(kind, context(201));
        doc.load(QString());
        doc.edit();
        data::DataSet &q = doc.QPRE();
        q.setValue("PreDate", QDateTime(QDate::currentDate(), QTime(15, 45)));
        q.setValue("FrCustomer", 1);
        q.setValue("Currency", 1);
        q.setValue("PreAmount", 100);
        q.setValue("PreExchange", 35.5);
        q.setValue("CompanyBank", 1);
        q.setValue("TaxCode", 1);
        q.setValue("PreCharge", 50);
        const QString number = doc.save();
        QVERIFY(number.startsWith("PR" + year2()));
        const int id = doc.documentId(number);
        QVERIFY(id > 0);
        // Derived at the save, whatever was typed: 100 x 35.5 less the charge.
        QCOMPARE(scalar("select PreBankTotal from FrPreRcpt where Id = :A", id).toDouble(), 3500.0);
        // The 15:45 given to PreDate is not kept: the stored value carries midnight.
        QCOMPARE(scalar("select PreDate from FrPreRcpt where Id = :A", id).toDateTime().time(), QTime(0, 0));
        QCOMPARE(logRows(201, documents::LogAdded), 1);
        QCOMPARE(vouchers(id, number), 1); // the demo posts (AutoGenGL "Y")

        // Cancelling keeps the row and marks Delflag "Y", both in the table and in the open data
        // set, and takes the voucher away.
        doc.cancel(number);
        QCOMPARE(scalar("select Delflag from FrPreRcpt where Id = :A", id).toString(), QString("Y"));
        QCOMPARE(doc.QPRE().value("Delflag").toString(), QString("Y"));
        QCOMPARE(logRows(201, documents::LogDeleted), 1);
        QCOMPARE(vouchers(id, number), 0);
    }

    void receiptSettlesAndItsCancelOpensTheInvoiceAgain()
    {
        receipts::SettlementKind kind;
        QVERIFY(receipts::SettlementKind::forDocKind("R", &kind));
        receipts::SettlementDocument doc(kind, context(202));
        doc.invoiceLength = m_db->scalar("select DocumentLength from DocumentNo where Code = 'EXIV-T'").toInt();
        doc.load(QString());
        doc.edit();
        data::DataSet &h = doc.QHD();
        h.setValue("RcDate", QDateTime(QDate::currentDate(), QTime(0, 0)));
        h.setValue("FrCustomer", 1);
        h.setValue("RcAmount", 1000.0);
        h.setValue("Currency", 1);
        h.setValue("RcExchange", 35.0);
        h.setValue("RcCharge", 0.0);
        h.setValue("CompanyBank", 1);
        h.setValue("Discount", 0.0);
        h.setValue("OverAmount", 0.0);
        // The invoice number is EX, the two-digit year, a dash and 1 padded to seven digits, such
        // as "EX25-0000001"; it is the invoice whose row Id 1 has its RcptAmount checked below.
        const QString invoice = QString("EX%1-%2").arg(year2()).arg(1, 7, 10, QLatin1Char('0'));
        data::DataSet &d = doc.QDT();
        d.setValue(0, kind.lineType, "I");
        d.setValue(0, "DocNo", invoice);
        // Only a Taken answer ties the line to the invoice; the 1,000 settled on it then shows in
        // the invoice's RcptAmount after the save and returns to 0 after the cancel.
        QCOMPARE(doc.takeLineDocument(0, invoice), receipts::SettlementDocument::LineTake::Taken);
        d.setValue(0, kind.lineSettled, 1000.0);
        const QString number = doc.save();
        const int id = doc.documentId();
        QVERIFY(id > 0);
        QCOMPARE(scalar("select RcNo from FrRCHD where Id = :A", id).toString(), number);
        QCOMPARE(scalar("select RcptAmount from EXIVHD where Id = 1").toDouble(), 1000.0);
        QCOMPARE(logRows(202, documents::LogAdded), 1);
        QCOMPARE(vouchers(id, number), 1);

        doc.cancel();
        QCOMPARE(scalar("select Delflag from FrRCHD where Id = :A", id).toString(), QString("Y"));
        QCOMPARE(scalar("select RcptAmount from EXIVHD where Id = 1").toDouble(), 0.0);
        QCOMPARE(vouchers(id, number), 0);
        QCOMPARE(logRows(202, documents::LogDeleted), 1);
    }

    void paymentCancelledReadsCancelledAndTakesItsCertificate()
    {
        miscpay::MiscPayDocument doc(nullptr, context(203));
        fillPayment(doc);
        const QString number = doc.save();
        QVERIFY(doc.savedWithWithholding());
        const int id = doc.savedId();
        QCOMPARE(doc.documentId(), id);
        QCOMPARE(vouchers(id, number), 1);
        QCOMPARE(logRows(203, documents::LogAdded), 1);

        // Each test that builds a certificate calls upgradeSchema on the connection first.
        whtax::WHTaxDocument::upgradeSchema(*m_db);
        whtax::WHTaxDocument certificate(nullptr, context(204));
        // The certificate is tied to the payment by its id; cancelling that payment then marks the
        // certificate's HoldingTAX row Delflag "Y" too.
        certificate.PaymentId = id;
        certificate.load(QString());
        certificate.QWHTax().setValue("Code", "WHT-" + number.trimmed());
        certificate.QWHTax().setValue(line(0).amountField, 10000.0);
        certificate.QWHTax().setValue(line(0).taxField, 100.0);
        certificate.QWHTax().setValue(line(0).dateField, QDateTime(QDate::currentDate(), QTime(0, 0)));
        const QString code = certificate.save();
        QCOMPARE(logRows(204, documents::LogAdded), 1);
        // The log of a new certificate names it.
        QCOMPARE(scalar("select DocumentId from UserLog where MenuId = 204").toInt(), certificate.certificateId());

        doc.cancel();
        QVERIFY(doc.isCancelled()); // as stored: a second cancel or save is refused
        QCOMPARE(scalar("select DelFlag from FrMiscPdHd where Id = :A", id).toString(), QString("Y"));
        QCOMPARE(scalar("select Delflag from HoldingTAX where Code = :A", code).toString(), QString("Y"));
        QCOMPARE(vouchers(id, number), 0);
        QCOMPARE(logRows(203, documents::LogDeleted), 1);
        // A cancelled payment refuses a second cancel with PaymentRefused.
        QVERIFY_THROWS_EXCEPTION(miscpay::PaymentRefused, doc.cancel());
    }

    void paymentChangedByAnotherDeskIsTheSameConcurrencyError()
    {
        // Two desks hold one payment; the first saves a change, the second's
        // cancel finds the row changed and writes nothing.
        miscpay::MiscPayDocument first(nullptr, context(203)), second(nullptr, context(203));
        fillPayment(first);
        // The number is trimmed once here and used as it is for both loads and for the PdNo
        // lookup.
        const QString number = first.save().trimmed();
        // Both desks load the same stored payment; the first then saves a change, so the row the
        // second holds no longer matches, and its cancel throws ConcurrencyError with DelFlag left
        // "N".
        first.load(number);
        second.load(number);
        first.QHd().setValue("Remark", "first desk");
        first.save();
        QVERIFY_THROWS_EXCEPTION(data::ConcurrencyError, second.cancel());
        QCOMPARE(scalar("select DelFlag from FrMiscPdHd where PdNo = :A", number).toString().trimmed(), QString("N"));
        QVERIFY(!second.isCancelled());
    }

    void certificateSavedAndRemoved()
    {
        whtax::WHTaxDocument::upgradeSchema(*m_db);
        whtax::WHTaxDocument doc(nullptr, context(205));
        // Numbering is read before the load; when it does not number certificates by itself, the
        // code is set by hand, and either way save returns the code under which the row is found.
        doc.readNumbering();
        doc.load(QString());
        if (!doc.autoRunDocNo())
            doc.QWHTax().setValue("Code", "WHT-TEST-1");
        doc.QWHTax().setValue(line(0).amountField, 2000.0);
        doc.QWHTax().setValue(line(0).taxField, 60.0);
        doc.QWHTax().setValue(line(0).dateField, QDateTime(QDate::currentDate(), QTime(0, 0)));
        const QString number = doc.save();
        QVERIFY(!number.isEmpty());
        QCOMPARE(scalar("select HoldingTotal from HoldingTAX where Code = :A", number).toDouble(), 60.0);
        // Unlike cancel, remove deletes the row outright, and the deletion is still logged.
        doc.remove();
        QCOMPARE(scalar("select count(*) from HoldingTAX where Code = :A", number).toInt(), 0);
        QCOMPARE(logRows(205, documents::LogDeleted), 1);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDocumentBase)
#include "test_document_base.moc"
