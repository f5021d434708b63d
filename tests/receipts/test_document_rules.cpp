/*
 * Tests how one document constrains another on the demo data: party and currency of settled lines,
 * a deposit that is partly used, locked account periods, a withholding certificate tied to its
 * miscellaneous payment, input tax, clearing a document in full, and the discount and excess
 * tolerance. Each slot builds its own testsupport::TestEnvironment first, and the static helpers
 * fill documents the way the windows do: newSettlement writes a receipt or payment header, addLine
 * takes a line document by its typed number, and newPayment builds a two-line payment. refusalOf
 * turns a data::ValidationError from save into a Refusal. value, count and accountBalance then
 * read the database back to show what was written and what was not.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "DepositDocument.h"
#include "Dm.h"
#include "DmConfig.h"
#include "IncomeLines.h"
#include "MiscPayDocument.h"
#include "SaveChecks.h"
#include "SettlementDocument.h"
#include "TestEnvironment.h"
#include "ValidationError.h"
#include "WHTaxDocument.h"

#include <QtTest>
#include <cmath>
#include <functional>
#include <tuple>

using namespace receipts;

// The rules that tie one document to another, through the documents on the
// demo data: what a receipt or payment may settle, a deposit in use, a
// locked account period, a certificate and its payment, the input tax, a
// document cleared in full and the tolerance of discount and excess.
class TestDocumentRules : public QObject {
    Q_OBJECT

    static data::Connection &db() { return app::TDM::instance().CompanyConnection(); }

    // Runs a scalar query with the single parameter A bound, whether or not the SQL names :A.
    // count binds nothing, while the HoldingTAX lookups use :A for the certificate number.
    static QVariant value(const QString &sql, const QVariant &arg = {})
    {
        data::Params p;
        p.set("A", arg);
        return db().scalar(sql, p);
    }
    // The table name is pasted into the SQL, so callers pass only fixed table names.
    static int count(const QString &table) { return value("select count(*) from " + table).toInt(); }

    // The current year modulo 100, padded to two digits: a year ending in 7 gives "07".
    static QString year2() { return QString("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')); }
    // Demo numbers are the prefix, year2(), a dash and a seven-digit serial: invoice(1) is "EX" +
    // year2() + "-0000001".
    static QString invoice(int n) { return QString("EX%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString import(int n) { return QString("IM%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString received(int n) { return QString("PR%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }
    static QString paid(int n) { return QString("PP%1-%2").arg(year2()).arg(n, 7, 10, QLatin1Char('0')); }

    // forDocKind fills k through the pointer and its return is not looked at, so callers pass only
    // "R" or "P".
    static SettlementKind kindOf(const QString &docKind)
    {
        SettlementKind k;
        SettlementKind::forDocKind(docKind, &k);
        return k;
    }

    // A new receipt ("R") or payment ("P") of that party and currency, dated
    // today at 35, ready for lines.
    static void newSettlement(SettlementDocument &doc, int party, int currency, double amount,
                              const QDate &date = QDate::currentDate())
    {
        // Called for the kind's document code before load. An empty number then starts a new
        // document, and edit opens it for input.
        app::TDM::instance().GetDocumentLength(doc.kind().docCode);
        doc.load(QString());
        doc.edit();
        data::DataSet &h = doc.QHD();
        const SettlementKind &k = doc.kind();
        // Column names come from the kind, so one helper fills either a receipt or a payment.
        // Currency, CompanyBank, Discount and OverAmount have the same names in both. The rate is
        // fixed at 35, with no charge, discount or excess.
        h.setValue(k.date, QDateTime(date, QTime(0, 0)));
        h.setValue(k.party, party);
        h.setValue(k.amount, amount);
        h.setValue("Currency", currency);
        h.setValue(k.exchange, 35.0);
        h.setValue(k.charge, 0.0);
        h.setValue("CompanyBank", 1);
        h.setValue("Discount", 0.0);
        h.setValue("OverAmount", 0.0);
    }

    // A line as the window fills it from a typed number (for the header's party).
    static void addLine(SettlementDocument &doc, const QString &type, const QString &number, double amount)
    {
        data::DataSet &d = doc.QDT();
        // A new document may start with one line whose type is still null; that line is reused,
        // otherwise a line is appended. With one filled line, a second call appends row 1.
        const int row = d.recordCount() == 1 && d.value(0, doc.kind().lineType).isNull() ? 0 : d.append();
        d.setValue(row, doc.kind().lineType, type);
        d.setValue(row, "DocNo", number);
        // The number must resolve for the header's party and fill the line's document id. Only
        // then is the settled amount written over what the take put in the line.
        QVERIFY2(doc.takeLineDocument(row, number) == receipts::SettlementDocument::LineTake::Taken,
                 qPrintable(number));
        QVERIFY2(!d.value(row, doc.kind().lineDocId).isNull(), qPrintable(number + " not found"));
        d.setValue(row, doc.kind().lineSettled, amount);
    }

    // refused stays false when save returned normally; field and message come from the
    // ValidationError.
    struct Refusal {
        bool refused = false;
        QString field, message;
    };
    // Only data::ValidationError counts as a refusal. Any other exception leaves the slot and
    // fails the test.
    static Refusal refusalOf(const std::function<void()> &save)
    {
        try {
            save();
        } catch (const data::ValidationError &e) {
            return {true, e.field(), e.message()};
        }
        return {};
    }

    // Locks (or opens) the account period of that day's month.
    static void lockMonth(const QDate &day, bool locked = true)
    {
        // Writes the column Lock1 to Lock12 picked by the day's month on the AccountPeriod rows of
        // that year: a day in March sets Lock3.
        data::Params p;
        p.set("Y", day.year());
        p.set("L", QString(locked ? "Y" : "N"));
        db().execute(QString("update AccountPeriod set Lock%1 = :L where AccountYear = :Y").arg(day.month()), p);
    }

    // Customer 1, currency 1. The header amount is given apart from the lines, so callers add up
    // the net themselves: 1,000 on the invoice less 300 of deposit is 700.
    static QString saveReceipt(double amount, const QList<std::tuple<QString, QString, double>> &lines)
    {
        SettlementDocument doc(kindOf("R"));
        newSettlement(doc, 1, 1, amount);
        for (const auto &[type, number, settled] : lines)
            addLine(doc, type, number, settled);
        return doc.save();
    }

    // Debits less credits on an account over the vouchers of one document code.
    static double accountBalance(const QString &docCode, const QString &account)
    {
        // Sums Debit less Credit of the account's lines over every voucher whose GLFromDocCode is
        // the code, rounded to 2 places, and 0 when there are none. -34,500 on FRRC and 1130 means
        // the receipts credited that much net.
        data::Params p;
        p.set("C", docCode);
        p.set("A", account);
        return db()
            .scalar("select round(coalesce(sum(d.Debit - d.Credit), 0), 2) from GLDt d join GLHd h on h.Id = "
                    "d.GLHd where h.GLFromDocCode = :C and d.AccountCode = :A",
                    p)
            .toDouble();
    }

    static deposits::DepositKind depositKind(const QString &docKind)
    {
        deposits::DepositKind k;
        deposits::DepositKind::forDocKind(docKind, &k);
        return k;
    }

    // A new miscellaneous payment of sub type EP dated day: freight 10,000
    // less 1 % withheld (100), paid in cash.
    static void newPayment(miscpay::MiscPayDocument &doc, const QDate &day = QDate::currentDate())
    {
        doc.setRights({true, true, true});
        doc.load(QString(), "EP");
        data::DataSet &hd = doc.QHd();
        hd.setValue("PdDate", QDateTime(day, QTime(0, 0)));
        hd.setValue("Department", 22);
        hd.setValue("Reference", "RULES");
        // 9,900 in cash is the 10,000 expense line less the 100 withheld line.
        // discountAndExcessWithinTheTolerance shifts this figure by the difference.
        hd.setValue("CashAmount", 9900);
        hd.setValue("PrettyCash", 1);
        data::DataSet &dt = doc.QDt();
        // Reuses the first line if load left one. The type is set before the code, and
        // amountEntered follows each PaidAmount, as the window calls it on input.
        const int expense = dt.recordCount() > 0 ? 0 : dt.append();
        doc.setLineType(expense, "E");
        QVERIFY(doc.setLineCode(expense, "FRT"));
        dt.setValue(expense, "PaidAmount", 10000);
        doc.amountEntered(expense);
        // A second line of type T with code W1 holds the 100 withheld, 1 % of the 10,000 freight.
        const int withheld = dt.append();
        doc.setLineType(withheld, "T");
        QVERIFY(doc.setLineCode(withheld, "W1"));
        dt.setValue(withheld, "PaidAmount", 100);
        doc.amountEntered(withheld);
    }

private slots:
    // A receipt or payment settles documents of its own party and currency
    // only: a party or currency changed after the lines were taken, or a
    // line of another currency, is refused naming the line, and nothing is
    // written.
    void settledDocumentsOfAnotherPartyOrCurrencyAreRefused()
    {
        // refusedLine is zero-based, while the message counts from 1. named is the document number
        // the message must contain.
        struct Case {
            const char *why;
            QString docKind;
            int party, currency;
            QList<std::tuple<QString, QString, double>> lines;
            std::function<void(SettlementDocument &)> after; // what the user did after the lines
            int refusedLine;                                 // -1: saved
            QString named;                                   // the document the message names
        };
        // The saved case is last, so the zero totals checked after each refused case are still
        // untouched by a successful save. The second case changes currency over two lines and
        // expects the first line, invoice(2), to be named.
        const QList<Case> cases = {
            {"the customer changed after the lines",
             "R",
             1,
             1,
             {{"I", invoice(1), 1000.0}},
             [](SettlementDocument &d) { d.QHD().setValue("FrCustomer", 2); },
             0,
             invoice(1)},
            {"the currency changed after the lines",
             "R",
             1,
             1,
             {{"I", invoice(2), 500.0}, {"I", invoice(1), 500.0}},
             [](SettlementDocument &d) { d.QHD().setValue("Currency", 2); },
             0,
             invoice(2)},
            {"a receipt in EUR settling dollar documents",
             "R",
             1,
             2,
             {{"I", invoice(1), 1000.0}, {"P", received(1), -300.0}},
             {},
             0,
             invoice(1)},
            {"the vendor changed after the lines",
             "P",
             2,
             2,
             {{"M", import(2), 700.0}},
             [](SettlementDocument &d) { d.QHD().setValue("FrVendor", 3); },
             0,
             import(2)},
            {"a payment in dollars settling yen documents",
             "P",
             1,
             1,
             {{"M", import(1), 1000.0}, {"D", paid(1), -100.0}},
             {},
             0,
             import(1)},
            {"party and currency as the documents': saved",
             "R",
             1,
             1,
             {{"I", invoice(1), 1000.0}, {"P", received(1), -300.0}},
             {},
             -1,
             {}},
        };
        testsupport::TestEnvironment env(1, 105);
        for (const Case &c : cases) {
            SettlementDocument doc(kindOf(c.docKind));
            // The header amount is the sum of the lines (1,000 - 300 = 700), so any refusal comes
            // from party or currency, not from totals that disagree.
            double amount = 0;
            for (const auto &line : c.lines)
                amount += std::get<2>(line);
            newSettlement(doc, c.party, c.currency, amount);
            for (const auto &[type, number, settled] : c.lines)
                addLine(doc, type, number, settled);
            if (c.after)
                c.after(doc);
            // Header rows are counted before the save, so a refusal can be shown to have added no
            // document.
            const int before = count(doc.kind().headerTable);
            const Refusal r = refusalOf([&] { doc.save(); });
            if (c.refusedLine < 0) {
                QVERIFY2(!r.refused, qPrintable(QString(c.why) + ": " + r.message));
                continue;
            }
            QVERIFY2(r.refused, c.why);
            // The refusal is on the line's DocNo field. refusedLine must point at the zero-based
            // row, and the message must hold the 1-based line number after the word for line item.
            QCOMPARE(r.field, QString("DocNo"));
            QVERIFY2(doc.refusedLine() == c.refusedLine, c.why);
            QVERIFY2(r.message.contains(QString("รายการที่ %1").arg(c.refusedLine + 1)) && r.message.contains(c.named),
                     qPrintable(QString(c.why) + ": " + r.message));
            QVERIFY2(count(doc.kind().headerTable) == before, c.why);
            // No invoice has a received amount and no import a paid amount: a refused save settled
            // nothing, not even partly.
            QVERIFY2(value("select count(*) from EXIVHD where RcptAmount <> 0").toInt() == 0, c.why);
            QVERIFY2(value("select count(*) from IMHD where PaidAmount <> 0").toInt() == 0, c.why);
        }
    }

    // A deposit a receipt used for 300 keeps its customer and currency and
    // can not go below 300; the same holds in the database for any writer.
    void aUsedDepositKeepsWhatWasUsed()
    {
        struct Case {
            const char *why;
            QString field;
            QVariant value;
            bool saved;
        };
        // Cases run in order on the same deposit. The refused ones leave it as it was, and the two
        // saves take PreAmount to 300 and then to 450.
        const QList<Case> cases = {
            {"lowered below what is used", "PreAmount", 100.0, false},
            {"another customer", "FrCustomer", 2, false},
            {"another currency", "Currency", 2, false},
            {"down to exactly what is used", "PreAmount", 300.0, true},
            {"raised", "PreAmount", 450.0, true},
        };
        testsupport::TestEnvironment env(1, 101);
        // Settles invoice 1 for 1,000 and uses 300 of deposit 1, which records RcPtAmount -300 on
        // the deposit.
        saveReceipt(700.0, {{"I", invoice(1), 1000.0}, {"P", received(1), -300.0}});
        QCOMPARE(value("select RcPtAmount from FrPreRcpt where Id = 1").toDouble(), -300.0);
        // The deposit is loaded fresh for each case, so a refused edit from the previous case does
        // not carry over.
        for (const Case &c : cases) {
            deposits::DepositDocument doc(depositKind("R"));
            doc.load(received(1));
            doc.edit();
            doc.QPRE().setValue(c.field, c.value);
            const Refusal r = refusalOf([&] { doc.save(); });
            // A case fails if refused while expected to save, or saved while expected to be
            // refused.
            QVERIFY2(r.refused != c.saved, qPrintable(QString(c.why) + ": " + r.message));
            if (!c.saved) {
                QVERIFY2(r.field == c.field, qPrintable(QString(c.why) + ": " + r.field));
                // The refusal names the changed field and quotes the 300.00 in use.
                QVERIFY2(r.message.contains("300.00"), qPrintable(r.message));
            }
            QCOMPARE(value("select RcPtAmount from FrPreRcpt where Id = 1").toDouble(), -300.0);
        }
        // After the cases PreAmount is 450. Only 300 of it is used, so the deposit is not cleared.
        QCOMPARE(value("select PreAmount from FrPreRcpt where Id = 1").toDouble(), 450.0);
        QCOMPARE(value("select Clear from FrPreRcpt where Id = 1").toString(), QString("N"));

        // Written past the document (another program, a desk that read the
        // deposit before the receipt was saved): the engine refuses it.
        for (const QString &sql : {QString("update FrPreRcpt set PreAmount = 100 where Id = 1"),
                                   QString("update FrPreRcpt set FrCustomer = 2 where Id = 1"),
                                   QString("update FrPreRcpt set Delflag = 'Y' where Id = 1")}) {
            // Each statement runs in its own transaction, and any std::exception counts as
            // refused. The rollback closes the transaction whether or not it threw.
            bool refused = false;
            db().startTransaction();
            try {
                db().execute(sql);
            } catch (const std::exception &) {
                refused = true;
            }
            db().rollback();
            QVERIFY2(refused, qPrintable(sql));
        }
        QCOMPARE(value("select PreAmount from FrPreRcpt where Id = 1").toDouble(), 450.0);
        // A deposit no live line uses is free again.
        db().execute("update FrRCHD set Delflag = 'Y'");
        db().execute("update FrPreRcpt set PreAmount = 100 where Id = 1");
        QCOMPARE(value("select PreAmount from FrPreRcpt where Id = 1").toDouble(), 100.0);
    }

    // No document of any kind is saved, modified or cancelled in a locked
    // month, with the message of the miscellaneous payment; nothing is
    // written, no number drawn, no voucher.
    void nothingChangesInALockedPeriod()
    {
        const QDate lockedDay(QDate::currentDate().year() - 1, 12, 15); // locked in the demo data
        const QDate today = QDate::currentDate();
        // Each kind: a save dated day, returning the number (also to modify
        // it), a modify and a cancel of a saved one.
        struct Kind {
            const char *name;
            QString table;
            std::function<QString(const QDate &)> save;
            std::function<void(const QString &)> modify, cancel;
        };
        // Each kind saves with the fields its window requires. modify only changes Remark, so a
        // refusal can come only from the period.
        const QList<Kind> kinds = {
            {"deposit received", "FrPreRcpt",
             [](const QDate &day) {
                 deposits::DepositDocument doc(depositKind("R"));
                 doc.load(QString());
                 doc.edit();
                 data::DataSet &q = doc.QPRE();
                 q.setValue("PreDate", QDateTime(day, QTime()));
                 q.setValue("FrCustomer", 1);
                 q.setValue("Currency", 1);
                 q.setValue("PreAmount", 100);
                 q.setValue("PreExchange", 35);
                 q.setValue("CompanyBank", 1);
                 return doc.save();
             },
             [](const QString &no) {
                 deposits::DepositDocument doc(depositKind("R"));
                 doc.load(no);
                 doc.edit();
                 doc.QPRE().setValue("Remark", "modified");
                 doc.save();
             },
             [](const QString &no) { deposits::DepositDocument(depositKind("R")).cancel(no); }},
            {"deposit paid", "FrPrePaid",
             [](const QDate &day) {
                 deposits::DepositDocument doc(depositKind("P"));
                 doc.load(QString());
                 doc.edit();
                 data::DataSet &q = doc.QPRE();
                 q.setValue("PreDate", QDateTime(day, QTime()));
                 q.setValue("FrVendor", 1);
                 q.setValue("Currency", 3);
                 q.setValue("PreAmount", 1000);
                 q.setValue("PreExchange", 0.25);
                 q.setValue("CompanyBank", 1);
                 return doc.save();
             },
             [](const QString &no) {
                 deposits::DepositDocument doc(depositKind("P"));
                 doc.load(no);
                 doc.edit();
                 doc.QPRE().setValue("Remark", "modified");
                 doc.save();
             },
             [](const QString &no) { deposits::DepositDocument(depositKind("P")).cancel(no); }},
            {"receipt", "FrRCHD",
             [](const QDate &day) {
                 SettlementDocument doc(kindOf("R"));
                 newSettlement(doc, 1, 1, 100.0, day);
                 addLine(doc, "I", invoice(2), 100.0);
                 return doc.save();
             },
             [](const QString &no) {
                 SettlementDocument doc(kindOf("R"));
                 doc.load(no);
                 doc.edit();
                 doc.QHD().setValue("Remark", "modified");
                 doc.save();
             },
             [](const QString &no) {
                 SettlementDocument doc(kindOf("R"));
                 doc.load(no);
                 doc.cancel();
             }},
            {"payment", "FrPDHD",
             [](const QDate &day) {
                 SettlementDocument doc(kindOf("P"));
                 newSettlement(doc, 3, 1, 100.0, day);
                 addLine(doc, "M", import(3), 100.0);
                 return doc.save();
             },
             [](const QString &no) {
                 SettlementDocument doc(kindOf("P"));
                 doc.load(no);
                 doc.edit();
                 doc.QHD().setValue("Remark", "modified");
                 doc.save();
             },
             [](const QString &no) {
                 SettlementDocument doc(kindOf("P"));
                 doc.load(no);
                 doc.cancel();
             }},
            {"miscellaneous payment", "FrMiscPdHd",
             [](const QDate &day) {
                 miscpay::MiscPayDocument doc;
                 newPayment(doc, day);
                 return doc.save();
             },
             [](const QString &no) {
                 miscpay::MiscPayDocument doc;
                 doc.setRights({true, true, true});
                 doc.load(no);
                 doc.QHd().setValue("Remark", "modified");
                 doc.save();
             },
             [](const QString &no) {
                 miscpay::MiscPayDocument doc;
                 doc.setRights({true, true, true});
                 doc.load(no);
                 doc.cancel();
             }},
        };
        testsupport::TestEnvironment env(1, 101);
        const QString locked = QString::fromUtf8(data::SaveChecks::PeriodLockedText);
        for (const Kind &k : kinds) {
            // Header rows, UserLog rows, GLHd rows and the sum of DocumentNo.LastNo, as one
            // string. A refused act must leave all four unchanged: no row, log entry, voucher or
            // drawn number.
            const auto written = [&] {
                return QString("%1 %2 %3 %4")
                    .arg(count(k.table))
                    .arg(count("UserLog"))
                    .arg(count("GLHd"))
                    .arg(value("select coalesce(sum(LastNo), 0) from DocumentNo").toInt());
            };
            const auto refusedWithNothingWritten = [&](const char *what, const std::function<void()> &act) {
                const QString before = written();
                const Refusal r = refusalOf(act);
                // The message must equal SaveChecks::PeriodLockedText exactly, the same text for
                // every kind.
                QVERIFY2(r.refused && r.message == locked,
                         qPrintable(QString("%1, %2: %3").arg(k.name, what, r.message)));
                QVERIFY2(written() == before, qPrintable(QString("%1, %2: written").arg(k.name, what)));
            };
            // Order matters. A new document is refused in the locked month, one is saved today
            // while open, and today's month is locked for modify and cancel. It is unlocked again
            // before the next kind, which saves today.
            refusedWithNothingWritten("new in a locked month", [&] { k.save(lockedDay); });
            const QString number = k.save(today);
            lockMonth(today);
            refusedWithNothingWritten("modified", [&] { k.modify(number); });
            refusedWithNothingWritten("cancelled", [&] { k.cancel(number); });
            lockMonth(today, false);
            k.modify(number); // open again: both go through
            k.cancel(number);
        }
    }

    // A certificate issued from a payment records it; its tax is the
    // payment's withholding or the save asks; it can not be deleted while the
    // payment is live; cancelling the payment cancels it, and a cancelled
    // certificate is never saved as live again.
    void aCertificateFollowsItsPayment()
    {
        testsupport::TestEnvironment env(1, 107);
        // Must succeed before any certificate is read or saved.
        QVERIFY(whtax::WHTaxDocument::upgradeSchema(db()));
        miscpay::MiscPayDocument payment;
        newPayment(payment);
        payment.save();
        const int paymentId = payment.savedId();
        // The payment has just been saved, so no certificate refers to it yet.
        QVERIFY(whtax::WHTaxDocument::certificateOfPayment(db(), paymentId).isEmpty());

        whtax::WHTaxDocument certificate;
        certificate.setRights({true, true, true});
        certificate.readNumbering();
        // PaymentId is set before the empty load, so the new certificate belongs to the payment.
        // Numbering is read before that.
        certificate.PaymentId = paymentId;
        certificate.load(QString());
        data::DataSet &q = certificate.QWHTax();
        q.setValue("VName", "Global Freight LLC");
        const QString amount = QString::fromLatin1(whtax::incomeLines()[1].amountField);
        struct Figures {
            double amount;
            int percent;
            bool asks;
        };
        // The payment withheld 100 on 10,000, and only 10,000 at 1 % leaves paymentMismatch empty.
        // 5,000 at 2 % also comes to 100 yet still asks, so more than the tax is compared. The
        // last figures set are the ones saved.
        for (const Figures &f :
             {Figures{10000, 2, true}, Figures{5000, 2, true}, Figures{12000, 1, true}, Figures{10000, 1, false}}) {
            q.setValue(amount, f.amount);
            certificate.amountEntered(1);
            certificate.applyPercent(1, f.percent);
            QVERIFY2(
                certificate.paymentMismatch().isEmpty() != f.asks,
                qPrintable(QString("%1 at %2 %: %3").arg(f.amount).arg(f.percent).arg(certificate.paymentMismatch())));
        }
        // The save records the payment in MiscPdId, which certificateOfPayment looks up.
        const QString number = certificate.save();
        QCOMPARE(value("select MiscPdId from HoldingTAX where Code = :A", number).toInt(), paymentId);
        QCOMPARE(whtax::WHTaxDocument::certificateOfPayment(db(), paymentId), number);

        // The live payment keeps its certificate.
        certificate.load(number);
        // Removal is refused while the payment is live, and the message names the payment's
        // trimmed PdNo. The row stays.
        const Refusal r = refusalOf([&] { certificate.remove(); });
        QVERIFY2(r.refused && r.message.contains(payment.QHd().value("PdNo").toString().trimmed()),
                 qPrintable(r.message));
        QCOMPARE(value("select count(*) from HoldingTAX where Code = :A", number).toInt(), 1);

        // Cancelled with its payment, in the payment's transaction.
        miscpay::MiscPayDocument again;
        again.setRights({true, true, true});
        again.load(payment.QHd().value("PdNo").toString());
        // Cancelling the payment marks its certificate deleted (Delflag Y), and the certificate is
        // no longer found for the payment.
        again.cancel();
        QCOMPARE(value("select Delflag from HoldingTAX where Code = :A", number).toString(), QString("Y"));
        QVERIFY(whtax::WHTaxDocument::certificateOfPayment(db(), paymentId).isEmpty());
        certificate.load(number);
        QVERIFY(certificate.isCancelled());
        // A cancelled certificate refuses a save, and its Delflag stays Y.
        QVERIFY(refusalOf([&] { certificate.save(); }).refused);
        QCOMPARE(value("select Delflag from HoldingTAX where Code = :A", number).toString(), QString("Y"));
        // Its payment cancelled, it may go.
        certificate.remove();
        QCOMPARE(value("select count(*) from HoldingTAX where Code = :A", number).toInt(), 0);
    }

    // Input tax is posted only for a reclaimable line reported in the
    // purchase-tax report; otherwise the tax stays in the expense.
    void inputTaxOnlyForReportedLines_data()
    {
        // 1,000 plus 70 tax, paid 1,070. Only a line both reclaimable and reported puts 70 on 1170
        // and 1,000 on 5110. Otherwise the whole 1,070 goes to 5110.
        QTest::addColumn<QString>("reclaimable");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<double>("inputTax");
        QTest::addColumn<double>("expense");
        QTest::newRow("reclaimable, reported") << "Y"
                                               << "Y" << 70.0 << 1000.0;
        QTest::newRow("reclaimable, not reported") << "Y"
                                                   << "N" << 0.0 << 1070.0;
        QTest::newRow("not reclaimable, reported") << "N"
                                                   << "Y" << 0.0 << 1070.0;
    }
    void inputTaxOnlyForReportedLines()
    {
        QFETCH(QString, reclaimable);
        QFETCH(QString, reported);
        QFETCH(double, inputTax);
        QFETCH(double, expense);
        testsupport::TestEnvironment env(1, 107);
        miscpay::MiscPayDocument doc;
        doc.setRights({true, true, true});
        doc.load(QString(), "EP");
        data::DataSet &hd = doc.QHd();
        hd.setValue("Department", 22);
        hd.setValue("CashAmount", 1070);
        hd.setValue("PrettyCash", 1);
        data::DataSet &dt = doc.QDt();
        // Reuses the single line load may leave, otherwise appends one, before the tax fields of
        // the line are filled.
        const int row = dt.recordCount() > 0 ? 0 : dt.append();
        doc.setLineType(row, "E");
        QVERIFY(doc.setLineCode(row, "FRT"));
        dt.setValue(row, "PaidAmount", 1070);
        doc.amountEntered(row);
        dt.setValue(row, "TaxNo", "IV-1");
        dt.setValue(row, "TaxDate", QDateTime(QDate::currentDate(), QTime()));
        dt.setValue(row, "TaxPrintDate", QDateTime(QDate::currentDate(), QTime()));
        dt.setValue(row, "Amount", 1000);
        dt.setValue(row, "TaxAmount", 70);
        dt.setValue(row, "CanUseTax", reclaimable);
        dt.setValue(row, "UseTax", reported);
        doc.save();
        QCOMPARE(accountBalance("FRMISCPAID", "1170"), inputTax);
        QCOMPARE(accountBalance("FRMISCPAID", "5110"), expense);
    }

    // Invoice 1 (1,000 dollars booked at 34.5: 34,500.00 baht) and deposit
    // 1 (300 dollars, 10,275.00 baht) settled in full in parts by separate
    // receipts: the debtor and the deposit are cleared to the satang.
    void aDocumentClearedInFullClearsItsBookedBaht_data()
    {
        // The deposit parts sum to -300 and the invoice parts to 1,000. Receipt k carries invoice
        // part k plus deposit part k: 299.97, 199.97 and 200.06.
        QTest::addColumn<QList<double>>("invoiceParts");
        QTest::addColumn<QList<double>>("depositParts");
        QTest::newRow("at once") << QList<double>{1000} << QList<double>{};
        QTest::newRow("333.33 + 666.67") << QList<double>{333.33, 666.67} << QList<double>{};
        QTest::newRow("333.33 + 333.33 + 333.34") << QList<double>{333.33, 333.33, 333.34} << QList<double>{};
        QTest::newRow("deposit in three") << QList<double>{400, 300, 300} << QList<double>{-100.03, -100.03, -99.94};
    }
    void aDocumentClearedInFullClearsItsBookedBaht()
    {
        QFETCH(QList<double>, invoiceParts);
        QFETCH(QList<double>, depositParts);
        testsupport::TestEnvironment env(1, 105);
        for (int i = 0; i < invoiceParts.size(); ++i) {
            QList<std::tuple<QString, QString, double>> lines{{"I", invoice(1), invoiceParts[i]}};
            double amount = invoiceParts[i];
            if (i < depositParts.size()) {
                lines.append({"P", received(1), depositParts[i]});
                amount += depositParts[i];
            }
            // Rounded to the satang because the double sum drifts: 400 + -100.03 is not exactly
            // 299.97.
            saveReceipt(std::round(amount * 100) / 100, lines);
        }
        QCOMPARE(value("select Clear from EXIVHD where Id = 1").toString(), QString("Y"));
        // Although every part is received at 35, the debtor is credited exactly the 34,500.00
        // booked, and the deposit is debited its 10,275.00.
        QCOMPARE(accountBalance("FRRC", "1130"), -34500.0);
        if (!depositParts.isEmpty()) {
            QCOMPARE(value("select Clear from FrPreRcpt where Id = 1").toString(), QString("Y"));
            QCOMPARE(accountBalance("FRRC", "2130"), 10275.0);
        }
    }

    // Discount and excess settle satang differences: up to the company's
    // tolerance (1.00 unless set), on receipts, payments and miscellaneous
    // payments, refused naming the field beyond it.
    void discountAndExcessWithinTheTolerance_data()
    {
        // With no tolerance set, the default of 1.00 applies: 1.00 and 0.99 save, 1.01 and 1.50
        // are refused. The 5.00 row raises the tolerance so 5 saves.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("difference");
        QTest::addColumn<QVariant>("tolerance");
        QTest::addColumn<bool>("saved");
        QTest::newRow("receipt discount 1.00") << "R"
                                               << "Discount" << 1.0 << QVariant() << true;
        QTest::newRow("receipt discount 1.01") << "R"
                                               << "Discount" << 1.01 << QVariant() << false;
        QTest::newRow("receipt discount 500") << "R"
                                              << "Discount" << 500.0 << QVariant() << false;
        QTest::newRow("receipt excess 1.50") << "R"
                                             << "OverAmount" << 1.5 << QVariant() << false;
        QTest::newRow("payment excess 0.99") << "P"
                                             << "OverAmount" << 0.99 << QVariant() << true;
        QTest::newRow("receipt discount 5 of 5.00") << "R"
                                                    << "Discount" << 5.0 << QVariant(5.0) << true;
        QTest::newRow("misc payment discount 1.50") << "M"
                                                    << "Discount" << 1.5 << QVariant() << false;
        QTest::newRow("misc payment excess 1.00") << "M"
                                                  << "OverAmount" << 1.0 << QVariant() << true;
    }
    void discountAndExcessWithinTheTolerance()
    {
        QFETCH(QString, document);
        QFETCH(QString, field);
        QFETCH(double, difference);
        QFETCH(QVariant, tolerance);
        QFETCH(bool, saved);
        testsupport::TestEnvironment env(1, 105);
        // Config is only changed for rows that give a tolerance.
        if (tolerance.isValid()) {
            data::Params p;
            p.set("T", tolerance);
            db().execute("update Config set DiffTolerance = :T", p);
        }
        const bool discount = field == "Discount";
        Refusal r;
        QString table;
        if (document == "M") {
            miscpay::MiscPayDocument doc;
            newPayment(doc);
            // Cash less a discount (or plus an excess) still pays the lines.
            doc.QHd().setValue("CashAmount", 9900 + (discount ? -difference : difference));
            doc.QHd().setValue(field, difference);
            table = "FrMiscPdHd";
            r = refusalOf([&] { doc.save(); });
        } else {
            SettlementDocument doc(kindOf(document));
            const bool receipt = document == "R";
            // A line of 1,500 (600 of the import document), less the discount
            // or plus the excess.
            const double line = receipt ? 1500.0 : 600.0;
            newSettlement(doc, receipt ? 1 : 3, 1, line + (discount ? -difference : difference));
            addLine(doc, receipt ? "I" : "M", receipt ? invoice(2) : import(3), line);
            doc.QHD().setValue(field, difference);
            table = doc.kind().headerTable;
            r = refusalOf([&] { doc.save(); });
        }
        QVERIFY2(r.refused != saved, qPrintable(r.message));
        // The table starts empty here, so 1 means this save was written and 0 means nothing was.
        QCOMPARE(count(table), saved ? 1 : 0);
        if (!saved) {
            QCOMPARE(r.field, field);
            // The message uses the discount or the excess word and quotes the 1.00 tolerance. Only
            // default-tolerance rows are refused, so 1.00 is always the figure quoted.
            QVERIFY2(r.message.contains(discount ? "ส่วนลด" : "เงินเกิน") && r.message.contains("1.00"),
                     qPrintable(r.message));
        }
    }
};

// Builds the application and runs every private slot in order, with each _data slot feeding its
// test.
QTEST_MAIN(TestDocumentRules)
#include "test_document_rules.moc"
