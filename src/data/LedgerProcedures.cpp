// Ledger procedures: each posts one saved document as a balanced voucher
// (GLHd with its GLDt lines), inside the caller's transaction. Accounts come
// from the posting set-up GLPostingAccount (document code, role), or from the
// account code of the bank, petty-cash fund, expense or withholding-tax row
// when that row names one. Posting a document again replaces its voucher; a
// cancelled document keeps no voucher.
#include "Connection.h"
#include "DbError.h"
#include "EmbeddedProcedures.h"
#include "Money.h"

#include <QDateTime>
#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <vector>

namespace data {

namespace {

// Baht to satang through the one checked conversion: a figure beyond the
// amount limits stops the posting instead of wrapping around.
qint64 cents(double amount)
{
    return Money::toCents(amount);
}

qint64 cents(const QVariant &v)
{
    return Money::toCents(v);
}

double rateOr(const QVariant &rate, double fallback)
{
    const double r = rate.isNull() ? 0.0 : rate.toDouble();
    return r > 0 ? r : fallback;
}

bool isYes(const QVariant &v)
{
    return v.toString().trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
}

// One row of a select as name -> value (names compared without case).
class Row {
public:
    explicit Row(const QSqlQuery &q) : m_record(q.record()) {}
    Row(const QStringList &names, const QVector<QVariant> &values)
    {
        for (int i = 0; i < names.size(); ++i) {
            m_record.append(QSqlField(names[i]));
            m_record.setValue(i, values[i]);
        }
    }
    QVariant operator[](const char *field) const { return m_record.value(QString::fromLatin1(field)); }

private:
    QSqlRecord m_record;
};

// The rows of a select, read to the end.
// The first row of a select, through the connection's prepared statements
// (a document's header is read at every posting); none when there is none.
std::vector<Row> readOne(Connection &c, const QString &sql, const Params &params)
{
    QStringList names;
    QVector<QVariant> values;
    std::vector<Row> rows;
    if (c.readRow(sql, params, &names, &values))
        rows.emplace_back(names, values);
    return rows;
}

// Every row of a select, in one exchange with the engine.
std::vector<Row> readAll(Connection &c, const QString &sql, const Params &params)
{
    QStringList names;
    QVector<QVector<QVariant>> values;
    c.readAll(sql, params, &names, &values);
    std::vector<Row> rows;
    rows.reserve(values.size());
    for (const QVector<QVariant> &row : std::as_const(values))
        rows.emplace_back(names, row);
    return rows;
}

struct VoucherLine {
    QString role;
    QString accountOverride;
    QString description;
    qint64 amount = 0; // positive = debit, negative = credit
    QVariant department;
    QVariant project;
};

// Collects the lines of one document's voucher and writes it.
class Voucher {
public:
    Voucher(Connection &c, QString docCode, int docId) : m_c(c), m_docCode(std::move(docCode)), m_docId(docId) {}

    QString docNo;
    QVariant docDate;
    QString description;
    QVariant project;

    void add(const QString &role, qint64 amount, const QString &description, const QString &account = {},
             const QVariant &department = {})
    {
        if (amount != 0)
            m_lines.push_back({role, account.trimmed(), description, amount, department, project});
    }

    // The remainder that keeps debits equal to credits goes to this role.
    void balanceWith(const QString &role, const QString &lineDescription)
    {
        qint64 sum = 0;
        for (const VoucherLine &l : m_lines)
            sum = Money::add(sum, l.amount);
        add(role, -sum, lineDescription);
    }

    // Removes the document's earlier vouchers.
    void clear()
    {
        Params p;
        p.set(QStringLiteral("Id"), m_docId);
        p.set(QStringLiteral("Code"), m_docCode);
        m_c.defer(QStringLiteral("DELETE FROM GLDt WHERE GLHd IN (SELECT Id FROM GLHd "
                                 "WHERE GLFromDocId = :Id AND GLFromDocCode = :Code)"),
                  p);
        m_c.defer(QStringLiteral("DELETE FROM GLHd WHERE GLFromDocId = :Id AND GLFromDocCode = :Code"), p);
    }

    void write(int userId)
    {
        clear();
        if (m_lines.empty())
            return;
        std::vector<Account> accounts;
        qint64 debit = 0, credit = 0;
        readAccounts();
        for (const VoucherLine &l : m_lines) {
            accounts.push_back(resolve(l));
            if (l.amount > 0)
                debit = Money::add(debit, l.amount);
            else
                credit = Money::add(credit, -l.amount);
        }
        if (debit != credit || !Money::isAmount(Money::fromCents(debit)))
            throw DbError(QStringLiteral("Voucher of %1 %2 does not balance").arg(m_docCode, docNo));

        Params h;
        h.set(QStringLiteral("GLNo"), docNo.trimmed());
        h.set(QStringLiteral("GLDate"), docDate);
        h.set(QStringLiteral("DocId"), m_docId);
        h.set(QStringLiteral("DocNo"), docNo.trimmed());
        h.set(QStringLiteral("DocCode"), m_docCode);
        h.set(QStringLiteral("Description"), description);
        h.set(QStringLiteral("Total"), double(debit) / 100.0);
        h.set(QStringLiteral("UserId"), userId);
        h.set(QStringLiteral("Now"), QDateTime::currentDateTime());
        m_c.defer(QStringLiteral("INSERT INTO GLHd (GLNo, GLDate, GLFromDocId, GLFromDocNo, GLFromDocCode, "
                                 "Description, TotalDebit, TotalCredit, CreateUser, CreateDate, Posted) "
                                 "VALUES (:GLNo, :GLDate, :DocId, :DocNo, :DocCode, :Description, :Total, "
                                 ":Total, :UserId, :Now, 'N')"),
                  h);

        // Each line finds its voucher by the document (the only voucher of
        // it, the earlier ones removed above), so the lines need not wait
        // for the voucher's identity and go with it in one exchange.
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const VoucherLine &l = m_lines[i];
            Params d;
            d.set(QStringLiteral("DocId"), m_docId);
            d.set(QStringLiteral("DocCode"), m_docCode);
            d.set(QStringLiteral("RecNo"), int(i + 1));
            d.set(QStringLiteral("GLAccount"), accounts[i].id);
            d.set(QStringLiteral("AccountCode"), accounts[i].code);
            d.set(QStringLiteral("AccountName"), accounts[i].name);
            d.set(QStringLiteral("Description"), l.description);
            d.set(QStringLiteral("Debit"), l.amount > 0 ? double(l.amount) / 100.0 : 0.0);
            d.set(QStringLiteral("Credit"), l.amount < 0 ? double(-l.amount) / 100.0 : 0.0);
            d.set(QStringLiteral("Department"), l.department);
            d.set(QStringLiteral("Project"), l.project);
            m_c.defer(QStringLiteral("INSERT INTO GLDt (GLHd, RecNo, GLAccount, AccountCode, AccountName, "
                                     "Description, Debit, Credit, Department, Project) SELECT Id, :RecNo, "
                                     ":GLAccount, :AccountCode, :AccountName, :Description, :Debit, :Credit, "
                                     ":Department, :Project FROM GLHd WHERE GLFromDocId = :DocId AND "
                                     "GLFromDocCode = :DocCode"),
                      d, Connection::Deferred{true, nullptr, nullptr});
        }
    }

private:
    struct Account {
        int id = 0;
        QString code;
        QString name;
    };

    // The account of a line: its own account code, else the posting set-up of
    // its role for this document code; it must be in the chart of accounts.
    // Read once per role and account in a voucher (a receipt of 50 invoices
    // has 50 lines of one role).
    Account resolve(const VoucherLine &l)
    {
        const QString key = l.role + QLatin1Char('\x1f') + l.accountOverride;
        const auto known = m_resolved.constFind(key);
        if (known != m_resolved.constEnd())
            return known.value();
        const Account account = lookUp(l);
        m_resolved.insert(key, account);
        return account;
    }

    // Every account the voucher may need, in one exchange: the posting
    // set-up of the document code (each role's account code) and the chart
    // rows of those codes and of the lines' own codes. Codes compare without
    // regard to case, as the columns do.
    void readAccounts()
    {
        m_roleCodes.clear();
        m_chart.clear();
        Params p;
        p.set(QStringLiteral("DocCode"), m_docCode);
        QStringList own;
        for (const VoucherLine &l : m_lines) {
            if (l.accountOverride.isEmpty() || own.contains(l.accountOverride, Qt::CaseInsensitive))
                continue;
            own.append(l.accountOverride);
            p.set(QStringLiteral("Own%1").arg(own.size()), l.accountOverride);
        }
        m_c.defer(
            QStringLiteral("SELECT Role, AccountCode FROM GLPostingAccount WHERE DocCode = :DocCode"), p,
            Connection::Deferred{false, nullptr, [this](const QStringList &, const QVector<QVector<QVariant>> &rows) {
                                     for (const QVector<QVariant> &row : rows) {
                                         const QString role = row.value(0).toString().toCaseFolded();
                                         if (!m_roleCodes.contains(role))
                                             m_roleCodes.insert(role, row.value(1).toString().trimmed());
                                     }
                                 }});
        QString sql = QStringLiteral("SELECT Id, Code, Name FROM GLAccount WHERE Code IN (SELECT AccountCode "
                                     "FROM GLPostingAccount WHERE DocCode = :DocCode) OR Code IN (SELECT "
                                     "trim(AccountCode) FROM GLPostingAccount WHERE DocCode = :DocCode)");
        for (int i = 1; i <= own.size(); ++i)
            sql += QStringLiteral(" OR Code = :Own%1").arg(i);
        QStringList names;
        QVector<QVector<QVariant>> rows;
        m_c.readAll(sql, p, &names, &rows);
        for (const QVector<QVariant> &row : std::as_const(rows)) {
            const QString code = row.value(1).toString().toCaseFolded();
            if (!m_chart.contains(code))
                m_chart.insert(code, {row.value(0).toInt(), row.value(1).toString(), row.value(2).toString()});
        }
    }

    Account lookUp(const VoucherLine &l)
    {
        QString code = l.accountOverride;
        if (code.isEmpty()) {
            code = m_roleCodes.value(l.role.toCaseFolded());
            if (code.isEmpty())
                throw DbError(QStringLiteral("ยังไม่ได้กำหนดรหัสบัญชีสำหรับผ่านรายการ เอกสาร %1 รายการ %2 "
                                             "(posting account set-up missing: %1 %2)")
                                  .arg(m_docCode, l.role));
        }
        const auto found = m_chart.constFind(code.toCaseFolded());
        if (found == m_chart.constEnd())
            throw DbError(QStringLiteral("ไม่พบรหัสบัญชี %1 ในผังบัญชี (account %1 of %2 %3 not in the chart)")
                              .arg(code, m_docCode, l.role));
        return found.value();
    }

    Connection &m_c;
    QString m_docCode;
    int m_docId;
    std::vector<VoucherLine> m_lines;
    QHash<QString, Account> m_resolved;
    QHash<QString, QString> m_roleCodes; // role (case-folded) -> account code
    QHash<QString, Account> m_chart;     // account code (case-folded) -> account
};

Params docParams(Params &p)
{
    Params q;
    q.set(QStringLiteral("Id"), p.value(QStringLiteral("@DocId")).toInt());
    return q;
}

int userOf(Params &p)
{
    return p.value(QStringLiteral("@UserId")).toInt();
}

[[noreturn]] void documentMissing(const QString &table, const Params &q)
{
    throw DbError(
        QStringLiteral("ไม่พบเอกสาร %1 Id %2 ที่จะผ่านรายการบัญชี").arg(table).arg(q.value(QStringLiteral("Id")).toInt()));
}

// Deposits received (FRPRERCPT) and paid (FRPREPAID). A deposit received:
// bank and charge against the deposit liability; paid: the deposit asset
// and the charge against the bank. Brought-forward deposits post against
// the opening-balance account.
void postDeposit(Connection &c, Params &p, bool received)
{
    const Params q = docParams(p);
    const QString table = received ? QStringLiteral("FrPreRcpt") : QStringLiteral("FrPrePaid");
    const QString party = received ? QStringLiteral("FrCustomer") : QStringLiteral("FrVendor");
    const auto rows = readOne(c,
                              QStringLiteral("SELECT D.PreNo, D.PreDate, D.PreBahtAmount, D.PreCharge, D.Delflag, "
                                             "D.BeginBalance, B.AccountCode BankAccount, P.Name PartyName "
                                             "FROM %1 D LEFT JOIN CompanyBank B ON B.Id = D.CompanyBank "
                                             "LEFT JOIN %2 P ON P.Id = D.%2 WHERE D.Id = :Id")
                                  .arg(table, party),
                              q);
    if (rows.empty())
        documentMissing(table, q);
    const Row &d = rows.front();
    Voucher v(c, received ? QStringLiteral("FRPRERCPT") : QStringLiteral("FRPREPAID"),
              q.value(QStringLiteral("Id")).toInt());
    v.docNo = d["PreNo"].toString();
    v.docDate = d["PreDate"];
    const QString what =
        (received ? QStringLiteral("รับเงินมัดจำ ") : QStringLiteral("จ่ายเงินมัดจำ ")) + d["PartyName"].toString().trimmed();
    v.description = what;
    if (isYes(d["Delflag"])) {
        v.clear();
        return;
    }
    const qint64 baht = cents(d["PreBahtAmount"]);
    const qint64 charge = isYes(d["BeginBalance"]) ? 0 : cents(d["PreCharge"]);
    const int sign = received ? 1 : -1;
    if (isYes(d["BeginBalance"])) {
        v.add(QStringLiteral("OPENING"), sign * baht, what);
        v.add(QStringLiteral("DEPOSIT"), -sign * baht, what);
    } else if (received) {
        v.add(QStringLiteral("BANK"), baht - charge, what, d["BankAccount"].toString());
        v.add(QStringLiteral("CHARGE"), charge, what);
        v.add(QStringLiteral("DEPOSIT"), -baht, what);
    } else {
        v.add(QStringLiteral("DEPOSIT"), baht, what);
        v.add(QStringLiteral("CHARGE"), charge, what);
        v.add(QStringLiteral("BANK"), -(baht + charge), what, d["BankAccount"].toString());
    }
    v.write(userOf(p));
}

// Receipts (FRRC) and payments (FRPD). Every settled document is carried at
// its own exchange rate (the invoice, import document or deposit rate; the
// header rate when it has none), and the line that clears a document in full
// takes exactly what is left of the baht booked for it; money, charge,
// discount and excess at the header rate; what remains is the exchange
// difference.
void postSettlement(Connection &c, Params &p, bool receipt)
{
    const Params q = docParams(p);
    const QString hdTable = receipt ? QStringLiteral("FrRCHD") : QStringLiteral("FrPDHD");
    const QString k = receipt ? QStringLiteral("Rc") : QStringLiteral("PD");
    const QString party = receipt ? QStringLiteral("FrCustomer") : QStringLiteral("FrVendor");
    const auto heads = readOne(c,
                               QStringLiteral("SELECT H.%1No DocNo, H.%1Date DocDate, H.%1Exchange Rate, "
                                              "H.%1BahtAmount Baht, H.%1Charge Charge, H.Discount, H.OverAmount, "
                                              "H.Delflag, B.AccountCode BankAccount, P.Name PartyName FROM %2 H "
                                              "LEFT JOIN CompanyBank B ON B.Id = H.CompanyBank "
                                              "LEFT JOIN %3 P ON P.Id = H.%3 WHERE H.Id = :Id")
                                   .arg(k, hdTable, party),
                               q);
    if (heads.empty())
        documentMissing(hdTable, q);
    const Row &h = heads.front();
    Voucher v(c, receipt ? QStringLiteral("FRRC") : QStringLiteral("FRPD"), q.value(QStringLiteral("Id")).toInt());
    v.docNo = h["DocNo"].toString();
    v.docDate = h["DocDate"];
    const QString partyName = h["PartyName"].toString().trimmed();
    v.description = (receipt ? QStringLiteral("รับชำระเงิน ") : QStringLiteral("จ่ายชำระเงิน ")) + partyName;
    if (isYes(h["Delflag"])) {
        v.clear();
        return;
    }
    const double rate = h["Rate"].toDouble();
    // Receipts credit what they settle, payments debit it.
    const int settle = receipt ? -1 : 1;

    // Each line with the settled document's figures: its total in the
    // document currency, in the sign of the lines (a deposit's lines are
    // negative), and the baht booked for it.
    const QString lines =
        receipt
            ? QStringLiteral(
                  "SELECT F.Id LineId, F.RcDoctype DocType, F.RcDocId DocId, F.RcDocAmount Amount, E.IvNo DocNo, "
                  "E.ExRate DocRate, E.Total DocTotal, NULL DocBaht FROM FrRcDt F JOIN EXIVHD E ON E.Id = F.RcDocId "
                  "WHERE F.FrRcHD = :Id AND upper(F.RcDoctype) = 'I' "
                  "UNION ALL SELECT F.Id, F.RcDoctype, F.RcDocId, F.RcDocAmount, P.PreNo, P.PreExchange, "
                  "-P.PreAmount, -P.PreBahtAmount FROM FrRcDt F JOIN FrPreRcpt P ON P.Id = F.RcDocId "
                  "WHERE F.FrRcHD = :Id AND upper(F.RcDoctype) = 'P'")
            : QStringLiteral(
                  "SELECT F.Id LineId, F.PDDoctype DocType, F.PDDocId DocId, F.PDDocAmount Amount, M.ImNo DocNo, "
                  "M.ExRate DocRate, M.Total DocTotal, NULL DocBaht FROM FrPDDT F JOIN IMHD M ON M.Id = F.PDDocId "
                  "WHERE F.FrPDHD = :Id AND upper(F.PDDoctype) = 'M' "
                  "UNION ALL SELECT F.Id, F.PDDoctype, F.PDDocId, F.PDDocAmount, P.PreNo, P.PreExchange, "
                  "-P.PreAmount, -P.PreBahtAmount FROM FrPDDT F JOIN FrPrePaid P ON P.Id = F.PDDocId "
                  "WHERE F.FrPDHD = :Id AND upper(F.PDDoctype) = 'D'");
    // Every live line (of any receipt or payment) that settles a document
    // this one settles, read at once and kept by the document's type and Id.
    const QString liveLines =
        receipt ? QStringLiteral("SELECT F.Id LineId, F.RcDocAmount Amount, upper(F.RcDoctype) DocType, F.RcDocId "
                                 "DocId FROM FrRcDt F JOIN FrRCHD H ON H.Id = F.FrRcHD WHERE F.RcDocId IN (SELECT "
                                 "RcDocId FROM FrRcDt WHERE FrRcHD = :Id) AND COALESCE(H.Delflag, 'N') <> 'Y'")
                : QStringLiteral("SELECT F.Id LineId, F.PDDocAmount Amount, upper(F.PDDoctype) DocType, F.PDDocId "
                                 "DocId FROM FrPDDT F JOIN FrPDHD H ON H.Id = F.FrPDHD WHERE F.PDDocId IN (SELECT "
                                 "PDDocId FROM FrPDDT WHERE FrPDHD = :Id) AND COALESCE(H.Delflag, 'N') <> 'Y'");
    QHash<QPair<QString, int>, std::vector<Row>> liveByDocument;
    for (Row &o : readAll(c, liveLines, q))
        liveByDocument[{o["DocType"].toString().trimmed(), o["DocId"].toInt()}].push_back(std::move(o));
    for (const Row &l : readAll(c, lines, q)) {
        const QString type = l["DocType"].toString().trimmed().toUpper();
        const bool deposit = type == QLatin1String("P") || type == QLatin1String("D");
        const QString role =
            deposit ? QStringLiteral("DEPOSIT") : (receipt ? QStringLiteral("RECEIVABLE") : QStringLiteral("PAYABLE"));
        const double docRate = rateOr(l["DocRate"], rate);
        qint64 settledBaht = cents(l["Amount"].toDouble() * docRate);
        // The live line that clears the document in full (the newest, when
        // several do together) takes what is left of the baht booked for
        // it, so the debtor or creditor is cleared to the satang; the rest
        // of the difference is exchange gain or loss.
        const std::vector<Row> &live = liveByDocument[{type, l["DocId"].toInt()}];
        qint64 liveSum = 0, othersBaht = 0;
        int newest = 0;
        for (const Row &o : live) {
            liveSum = Money::add(liveSum, cents(o["Amount"]));
            newest = std::max(newest, o["LineId"].toInt());
        }
        const int lineId = l["LineId"].toInt();
        const qint64 docTotal = cents(l["DocTotal"]);
        if (liveSum == docTotal && docTotal != 0 && newest == lineId) {
            for (const Row &o : live)
                if (o["LineId"].toInt() != lineId)
                    othersBaht = Money::add(othersBaht, cents(o["Amount"].toDouble() * docRate));
            const qint64 booked =
                l["DocBaht"].isNull() ? cents(l["DocTotal"].toDouble() * docRate) : cents(l["DocBaht"]);
            settledBaht = booked - othersBaht;
        }
        v.add(role, settle * settledBaht, l["DocNo"].toString().trimmed() + QLatin1Char(' ') + partyName);
    }
    const qint64 baht = cents(h["Baht"]);
    const qint64 charge = cents(h["Charge"]);
    const QString what = v.description;
    if (receipt)
        v.add(QStringLiteral("BANK"), baht - charge, what, h["BankAccount"].toString());
    else
        v.add(QStringLiteral("BANK"), -(baht + charge), what, h["BankAccount"].toString());
    v.add(QStringLiteral("CHARGE"), charge, what);
    v.add(QStringLiteral("DISCOUNT"), -settle * cents(h["Discount"].toDouble() * rate), what);
    v.add(QStringLiteral("OVER"), settle * cents(h["OverAmount"].toDouble() * rate), what);
    v.balanceWith(QStringLiteral("EXCHANGE"), QStringLiteral("ผลต่างจากอัตราแลกเปลี่ยน"));
    v.write(userOf(p));
}

// Foreign miscellaneous payments (FRMISCPAID): expense lines (less the
// reclaimable purchase tax of reported lines) and withholding-tax lines against cash, cheque,
// bank and accrued amounts; discount and excess settle satang differences,
// anything left is rounding.
void postMiscPayment(Connection &c, Params &p)
{
    const Params q = docParams(p);
    const auto heads = readOne(c,
                               QStringLiteral("SELECT H.PdNo, H.PdDate, H.DelFlag, H.CashAmount, H.ChqAmount, "
                                              "H.BankAmount, H.ExpenseAmount, H.Discount, H.OverAmount, H.Project, "
                                              "H.Department, H.Reference, B.AccountCode BankAccount, "
                                              "C.AccountCode CashAccount FROM FrMiscPdHd H "
                                              "LEFT JOIN CompanyBank B ON B.Id = H.CompanyBank "
                                              "LEFT JOIN PrettyCash C ON C.Id = H.PrettyCash WHERE H.Id = :Id"),
                               q);
    if (heads.empty())
        documentMissing(QStringLiteral("FrMiscPdHd"), q);
    const Row &h = heads.front();
    Voucher v(c, QStringLiteral("FRMISCPAID"), q.value(QStringLiteral("Id")).toInt());
    v.docNo = h["PdNo"].toString();
    v.docDate = h["PdDate"];
    v.project = h["Project"];
    v.description = QStringLiteral("จ่ายเงินเบ็ดเตล็ด ต่างประเทศ ") + h["Reference"].toString().trimmed();
    if (isYes(h["DelFlag"])) {
        v.clear();
        return;
    }
    const auto lines = readAll(c,
                               QStringLiteral("SELECT D.PdDocType, D.PaidAmount, D.CanUseTax, D.UseTax, D.TaxAmount, "
                                              "D.Department, M.Code, M.Description, M.AccountCode "
                                              "FROM FrMiscPdDt D JOIN Expense M ON M.Id = D.PdDocId "
                                              "WHERE D.FrMiscPdHd = :Id AND upper(D.PdDocType) = 'E' "
                                              "UNION ALL SELECT D.PdDocType, D.PaidAmount, D.CanUseTax, D.UseTax, "
                                              "D.TaxAmount, "
                                              "D.Department, M.Code, M.Description, M.AccountCode "
                                              "FROM FrMiscPdDt D JOIN WithHoldingTax M ON M.Id = D.PdDocId "
                                              "WHERE D.FrMiscPdHd = :Id AND upper(D.PdDocType) = 'T'"),
                               q);
    for (const Row &l : lines) {
        const QString what = l["Code"].toString().trimmed() + QLatin1Char(' ') + l["Description"].toString().trimmed();
        const qint64 paid = cents(l["PaidAmount"]);
        const QVariant department = l["Department"].toInt() > 0 ? l["Department"] : h["Department"];
        if (l["PdDocType"].toString().trimmed().toUpper() == QLatin1String("T")) {
            v.add(QStringLiteral("WHT"), paid, what, l["AccountCode"].toString(), department);
            continue;
        }
        // Input tax is claimed only for a line reported in the purchase-tax
        // report; an unreported line's tax stays in the expense, so the
        // input-tax account always equals the report.
        const qint64 tax = isYes(l["CanUseTax"]) && isYes(l["UseTax"]) ? cents(l["TaxAmount"]) : 0;
        v.add(QStringLiteral("INPUTVAT"), tax, what, {}, department);
        v.add(QStringLiteral("EXPENSE"), paid - tax, what, l["AccountCode"].toString(), department);
    }
    const QString what = v.description;
    v.add(QStringLiteral("CASH"), -cents(h["CashAmount"]), what, h["CashAccount"].toString());
    v.add(QStringLiteral("CHEQUE"), -cents(h["ChqAmount"]), what);
    v.add(QStringLiteral("BANK"), -cents(h["BankAmount"]), what, h["BankAccount"].toString());
    v.add(QStringLiteral("ACCRUED"), -cents(h["ExpenseAmount"]), what);
    v.add(QStringLiteral("DISCOUNT"), -cents(h["Discount"]), what);
    v.add(QStringLiteral("OVER"), cents(h["OverAmount"]), what);
    v.balanceWith(QStringLiteral("ROUNDING"), QStringLiteral("ผลต่างจากการปัดเศษ"));
    v.write(userOf(p));
}

} // namespace

void registerLedgerProcedures()
{
    registerEmbeddedProcedure(QStringLiteral("GL_FrPreRcpt"),
                              [](Connection &c, Params &p) { postDeposit(c, p, true); });
    registerEmbeddedProcedure(QStringLiteral("GL_FrPrePaid"),
                              [](Connection &c, Params &p) { postDeposit(c, p, false); });
    registerEmbeddedProcedure(QStringLiteral("GL_FrRcHd"),
                              [](Connection &c, Params &p) { postSettlement(c, p, true); });
    registerEmbeddedProcedure(QStringLiteral("GL_FrPdHd"),
                              [](Connection &c, Params &p) { postSettlement(c, p, false); });
    registerEmbeddedProcedure(QStringLiteral("GL_FrMiscPdHd"), postMiscPayment);
}

} // namespace data
