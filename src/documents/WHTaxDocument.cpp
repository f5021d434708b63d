/*
 * Keeps one withholding-tax certificate as a single row of HoldingTAX in a data set. It loads the
 * row by Code, fills the withholding party from the company and the withheld party from a vendor,
 * and keeps each income line's tax and the two totals in step with edits. prepare() fixes the
 * column list once, before the first load, leaving out any added column the schema upgrade could
 * not create. Edits reach cellsChanged through the data set's dataChanged signal. Writes the class
 * makes itself run with m_quiet set, so they neither mark the certificate dirty nor trigger
 * another recomputation. Static helpers let the payment side find or cancel the certificates
 * issued for a payment.
 */
#include "WHTaxDocument.h"

#include "CertificateColumns.h"
#include "Connection.h"
#include "DataSet.h"
#include "DecimalRounding.h"
#include "DocumentTransaction.h"
#include "IncomeLines.h"
#include "Money.h"
#include "SaveChecks.h"
#include "SchemaUpgrades.h"
#include "TableUpgrade.h"
#include "TaxNumber.h"

#include <QLocale>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace whtax {

namespace {

// The tax-number columns with the party they belong to, as messages name them.
struct TaxNumberColumn {
    // field is a HoldingTAX column; party is UTF-8 text joined into the messages about that
    // column.
    const char *field;
    const char *party;
};
// validate() refuses these columns when they have the wrong length, warnings() flags a wrong check
// digit, and beforeWrite stores them as bare digits.
const TaxNumberColumn TaxNumberColumns[] = {
    {"TaxNO", "ผู้มีหน้าที่หักภาษี ณ ที่จ่าย"},
    {"OTaxNO", "ผู้กระทำการแทน"},
    {"VTaxNO", "ผู้ถูกหักภาษี ณ ที่จ่าย"},
};

// The certificate's columns as the table holds them: an added column the
// upgrade could not add is left out, so the window still works without it.
// A database that records the upgrade has them all.
QStringList presentColumns(data::Connection &c)
{
    QStringList columns = certificateColumns();
    const bool upgraded = data::SchemaUpgrades::applied(c, data::CertificateColumns::upgradeName(),
                                                        data::CertificateColumns::upgradeLevel());
    for (const data::CertificateColumns::Added &added : data::CertificateColumns::added())
        if (upgraded || c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QString::fromLatin1(added.name)))
            columns.append(QString::fromLatin1(added.name));
    // The version column is always appended last, whatever the upgrade state.
    columns.append(QString::fromLatin1(data::UpdateSql::VersionColumn));
    return columns;
}

QString selectSql(const QStringList &columns, const QString &key)
{
    // For columns {Id, Code} and key "Code" this gives "Select Id, Code From HoldingTAX Where Code
    // = :Code".
    return QStringLiteral("Select %1 From HoldingTAX Where %2 = :%2").arg(columns.join(QStringLiteral(", ")), key);
}

bool hasValue(const QVariant &v)
{
    // A blank or whitespace-only string counts as no value, so an amount cleared in the editor is
    // treated like null. A zero is a value.
    return v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QVariant emptyNumber()
{
    // A typed null double, so a cleared amount column stays numeric but empty.
    return QVariant(QMetaType(QMetaType::Double));
}

double toSatang(double value)
{
    // Rounds half up to the satang (two decimals), for example 0.125 to 0.13.
    return data::roundHalfUp(15, 2, value);
}

// Values the certificate sets itself while saving are not the user's edits.
class QuietWrites {
public:
    // Saves the current flag and sets it. The destructor restores the saved value, so nested uses
    // keep the outer state, and the flag is restored even when an exception unwinds.
    explicit QuietWrites(bool &quiet) : m_quiet(quiet), m_was(quiet) { m_quiet = true; }
    ~QuietWrites() { m_quiet = m_was; }

private:
    bool &m_quiet;
    bool m_was;
};

QString joinNonEmpty(const QStringList &parts)
{
    // Blank parts are dropped and the rest trimmed, so {"A", " ", "B "} gives "A B".
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept.append(p.trimmed());
    return kept.join(QLatin1Char(' '));
}

} // namespace

WHTaxDocument::WHTaxDocument(QObject *parent, documents::DocumentContext context)
    : QObject(parent),
      Document(
          std::move(context),
          documents::DocumentTable{
              QStringLiteral("HoldingTAX"), QStringLiteral("Code"), QStringLiteral("WHTAXDate"), {}, {}, {}, {}, {}}),
      m_data(std::make_unique<data::DataSet>(connection(), QString())), m_rights(this->context().rights)
{
    m_data->setObjectName(QStringLiteral("QWHTax"));
    // This connection is how user edits are noticed, both for the dirty flag and for the totals.
    connect(m_data.get(), &QAbstractItemModel::dataChanged, this, &WHTaxDocument::cellsChanged);
}

WHTaxDocument::~WHTaxDocument() = default;

bool WHTaxDocument::upgradeSchema(data::Connection &c, const std::function<void(const QString &)> &errorLog)
{
    // A failure is only logged and reported as false, so the window can still open with fewer
    // columns.
    return documents::upgradeTables(
        c, data::CertificateColumns::upgradeName(), data::CertificateColumns::upgradeLevel(),
        [&c] {
            // Unlike CertificateColumns::ensure, a missing table is
            // an error here: the window needs it.
            for (const data::CertificateColumns::Added &column : data::CertificateColumns::added())
                c.dialect().addColumnIfMissing(c, QStringLiteral("HoldingTAX"), QString::fromLatin1(column.name),
                                               QString::fromLatin1(column.type));
        },
        errorLog);
}

documents::DocumentNumbering WHTaxDocument::readNumbering()
{
    const documents::DocumentNumbering numbering = context().readNumbering(QString::fromLatin1(DocCode));
    // load, validate and numberOfNew read m_autoRun, so the numbering must be read before them to
    // take effect.
    m_autoRun = numbering.autoRun;
    return numbering;
}

void WHTaxDocument::prepare()
{
    // Runs only once, since the list always holds at least the version column afterwards.
    if (!m_columns.isEmpty())
        return;
    m_columns = presentColumns(m_data->connection());
    m_data->setSql(selectSql(m_columns, QStringLiteral("Code")));
    m_data->setUpdateSql(data::UpdateSql::forTable(QStringLiteral("HoldingTAX"), m_columns));
}

bool WHTaxDocument::hasColumn(const QString &column) const
{
    return m_columns.contains(column, Qt::CaseInsensitive);
}

void WHTaxDocument::load(const QString &number)
{
    prepare();
    const QString trimmed = number.trimmed();
    // The flag is set by hand here rather than with QuietWrites; the catch below clears it and
    // rethrows.
    m_quiet = true;
    try {
        m_data->setParam(QStringLiteral("Code"), trimmed);
        m_data->reopen();
        // A number with no stored row makes the document new, and the row is then filled with
        // defaults.
        m_isNew = m_data->isEmpty();
        m_data->edit();
        if (m_isNew) {
            fillFromCompany();
            m_data->setValue(QStringLiteral("WHTAXDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
            // With automatic numbering the typed number is dropped, because save draws one.
            // Otherwise the typed number becomes the new code, or null when it is blank.
            m_data->setValue(QStringLiteral("Code"), m_autoRun || trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
            m_data->setValue(QStringLiteral("Total"), 0.0);
            m_data->setValue(QStringLiteral("HoldingTotal"), 0.0);
            if (hasColumn(QStringLiteral("MiscPdId")))
                m_data->setValue(QStringLiteral("MiscPdId"),
                                 PaymentId > 0 ? QVariant(PaymentId) : QVariant(QMetaType(QMetaType::Int)));
            if (hasColumn(QStringLiteral("Delflag")))
                m_data->setValue(QStringLiteral("Delflag"), QStringLiteral("N"));
        }
    } catch (...) {
        m_quiet = false;
        throw;
    }
    m_quiet = false;
    // Defaults were written quietly, so a freshly loaded document is not dirty. totalsChanged lets
    // the screen show the loaded totals.
    m_loadedNumber = m_isNew ? QString() : trimmed;
    m_dirty = false;
    emit totalsChanged();
}

int WHTaxDocument::certificateId() const
{
    if (m_isNew || m_data->currentRow() < 0)
        return -1;
    // The stored Id is read with oldValue, not the edited value. It is -1 for a new certificate or
    // when there is no row.
    return m_data->oldValue(QStringLiteral("Id")).toInt();
}

void WHTaxDocument::fillFromCompany()
{
    const data::DataSet *company = context().company;
    // Without a company data set or a current company row, nothing is filled.
    if (!company || company->currentRow() < 0)
        return;
    const auto field = [company](const char *name) {
        return company->value(QString::fromLatin1(name)).toString().trimmed();
    };
    QString province;
    // PROVINCE holds a Misc Id, and its Description becomes part of the address.
    if (hasValue(company->value(QStringLiteral("PROVINCE")))) {
        data::Params p;
        p.set(QStringLiteral("Id"), company->value(QStringLiteral("PROVINCE")));
        province =
            m_data->connection().scalar(QStringLiteral("Select Description From Misc Where Id = :Id"), p).toString();
    }
    m_data->setValue(QStringLiteral("Name"), field("NAMETHAI"));
    m_data->setValue(QStringLiteral("TaxNO"), field("TAXNO"));
    m_data->setValue(QStringLiteral("Address"),
                     joinNonEmpty({field("ADDRESS1"), field("ADDRESS2"), field("ADDRESS3"), province, field("ZIP")}));
}

bool WHTaxDocument::fillFromVendor(const QString &vendorCode)
{
    // The Left Join still returns the vendor when its province has no CITY row; the province part
    // is then empty.
    data::DataSet vendor(m_data->connection(),
                         QStringLiteral("Select V.Code, V.Name, V.TaxNumber, V.Address1, V.Address2, V.Address3, "
                                        "M.Description Province, V.ZipCode, V.ThaiIdNo From Vendor V "
                                        "Left Join Misc M On M.Id = V.Province And M.GroupCode = 'CITY' "
                                        "Where V.Code = :VendorCode"));
    vendor.setParam(QStringLiteral("VendorCode"), vendorCode.trimmed());
    vendor.open();
    // An unknown vendor returns false and leaves the certificate untouched.
    if (vendor.isEmpty())
        return false;
    const auto field = [&vendor](const char *name) {
        return vendor.value(QString::fromLatin1(name)).toString().trimmed();
    };
    m_data->edit();
    m_data->setValue(QStringLiteral("VName"), field("Name"));
    m_data->setValue(QStringLiteral("VAddress"), joinNonEmpty({field("Address1"), field("Address2"), field("Address3"),
                                                               field("Province"), field("ZipCode")}));
    m_data->setValue(QStringLiteral("VIDCard"), field("ThaiIdNo"));
    // When the vendor has no TaxNumber, its ThaiIdNo is stored as the tax number.
    m_data->setValue(QStringLiteral("VTaxNO"), field("TaxNumber").isEmpty() ? field("ThaiIdNo") : field("TaxNumber"));
    return true;
}

void WHTaxDocument::emptyColumns(const QStringList &columns)
{
    for (const QString &c : columns)
        m_data->setValue(c, QVariant());
}

void WHTaxDocument::setPay(int n, bool checked)
{
    // Only options 1 to 4 exist; any other n is ignored.
    if (n < 1 || n > 4)
        return;
    m_data->edit();
    // Checking one option sets it to "Y" and the other three to "N", and clears PayDetail.
    // Unchecking writes "N" to that option only, and clears PayDetail only for option 4.
    if (checked) {
        for (int i = 1; i <= 4; ++i)
            m_data->setValue(QStringLiteral("Pay%1").arg(i), i == n ? QStringLiteral("Y") : QStringLiteral("N"));
        m_data->setValue(QStringLiteral("PayDetail"), QVariant());
    } else {
        m_data->setValue(QStringLiteral("Pay%1").arg(n), QStringLiteral("N"));
        if (n == 4)
            m_data->setValue(QStringLiteral("PayDetail"), QVariant());
    }
}

void WHTaxDocument::setOrder(int n, bool checked)
{
    if (n < 1 || n > 7)
        return;
    m_data->edit();
    // Checking n empties the other six options (null, not "N") before n gets "Y". Unchecking
    // writes "N" to n and leaves the others as they are.
    if (checked)
        for (int i = 1; i <= 7; ++i)
            if (i != n)
                m_data->setValue(QStringLiteral("OrderValue%1").arg(i), QVariant());
    m_data->setValue(QStringLiteral("OrderValue%1").arg(n), checked ? QStringLiteral("Y") : QStringLiteral("N"));
}

void WHTaxDocument::setRateRow(int row, bool checked)
{
    if (row < 0 || row >= RateRowCount)
        return;
    m_data->edit();
    // A rate row's columns are its date, amount and tax, plus its text column when the IncomeLine
    // has one.
    const auto rowColumns = [](int r) {
        const IncomeLine &line = incomeLines()[FirstRateRow + r];
        QStringList columns = {QString::fromLatin1(line.dateField), QString::fromLatin1(line.amountField),
                               QString::fromLatin1(line.taxField)};
        if (line.textField)
            columns.append(QString::fromLatin1(line.textField));
        return columns;
    };
    const IncomeLine &line = incomeLines()[FirstRateRow + row];
    // Unchecking a row writes "N" and empties its values.
    if (!checked) {
        m_data->setValue(QString::fromLatin1(line.rateFlag), QStringLiteral("N"));
        emptyColumns(rowColumns(row));
        return;
    }
    m_data->setValue(QString::fromLatin1(line.rateFlag), QStringLiteral("Y"));
    // Checking any row empties every other rate row and sets its flag to "N", so at most one rate
    // row keeps values. The checked row keeps its own values, except row 0.
    if (row == 0) // the 30 percent row starts empty when it is chosen
        emptyColumns(rowColumns(0));
    for (int other = 0; other < RateRowCount; ++other) {
        if (other == row)
            continue;
        m_data->setValue(QString::fromLatin1(incomeLines()[FirstRateRow + other].rateFlag), QStringLiteral("N"));
        emptyColumns(rowColumns(other));
    }
}

bool WHTaxDocument::isRateRowUsed(int row) const
{
    // Out-of-range rows, or a document without a row, count as unused.
    if (row < 0 || row >= RateRowCount || m_data->currentRow() < 0)
        return false;
    return m_data->value(QString::fromLatin1(incomeLines()[FirstRateRow + row].rateFlag)).toString() ==
           QLatin1String("Y");
}

void WHTaxDocument::applyPercent(int line, int percent)
{
    if (line < 0 || line >= IncomeLineCount)
        return;
    m_data->edit();
    const IncomeLine &l = incomeLines()[line];
    const QVariant amount = m_data->value(QString::fromLatin1(l.amountField));
    // For example, an amount of 1,234.00 at 5 percent gives a tax of 61.70. An empty amount gives
    // an empty tax.
    m_data->setValue(QString::fromLatin1(l.taxField),
                     hasValue(amount) ? QVariant(toSatang(amount.toDouble() * percent / 100.0)) : emptyNumber());
}

void WHTaxDocument::amountEntered(int line)
{
    m_data->edit();
    if (line >= 0 && line < IncomeLineCount) {
        const IncomeLine &l = incomeLines()[line];
        const QString dateField = QString::fromLatin1(l.dateField);
        // The line's date is taken from WHTAXDate only when the line has an amount and no date
        // yet, so validate's date rule is met without extra typing.
        if (hasValue(m_data->value(QString::fromLatin1(l.amountField))) && !hasValue(m_data->value(dateField)))
            m_data->setValue(dateField, m_data->value(QStringLiteral("WHTAXDate")));
    }
    // PresetRate is multiplied in as it stands, not divided by 100 as applyPercent's percent is.
    // It rewrites every line's tax, including taxes typed by hand.
    if (PresetRate != 0) {
        for (const IncomeLine &l : incomeLines()) {
            const QVariant amount = m_data->value(QString::fromLatin1(l.amountField));
            m_data->setValue(QString::fromLatin1(l.taxField),
                             hasValue(amount) ? QVariant(toSatang(amount.toDouble() * PresetRate)) : emptyNumber());
        }
    }
    // The totals are recomputed even when line is out of range.
    recomputeTotals();
}

void WHTaxDocument::recomputeTotals()
{
    if (m_data->currentRow() < 0)
        return;
    // Added in satang, so the totals are exactly the sums of the rounded lines.
    qint64 amounts = 0, taxes = 0;
    for (const IncomeLine &l : incomeLines()) {
        // Null values read as 0. Summing whole satang keeps 0.10 plus 0.20 at exactly 30 satang,
        // so Total is 0.30 rather than a float just above it.
        amounts += std::llround(toSatang(m_data->value(QString::fromLatin1(l.amountField)).toDouble()) * 100);
        taxes += std::llround(toSatang(m_data->value(QString::fromLatin1(l.taxField)).toDouble()) * 100);
    }
    // The earlier flag is restored instead of being set to false, so a call made during a quiet
    // write stays quiet. Writing the totals never re-enters this method through cellsChanged.
    const bool quiet = m_quiet;
    m_quiet = true;
    m_data->setValue(QStringLiteral("Total"), double(amounts) / 100.0);
    m_data->setValue(QStringLiteral("HoldingTotal"), double(taxes) / 100.0);
    m_quiet = quiet;
    emit totalsChanged();
}

void WHTaxDocument::cellsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Writes made while quiet neither mark the certificate dirty nor recompute the totals.
    if (m_quiet)
        return;
    m_dirty = true;
    // Built once per process, in lower case, so field names match regardless of case.
    static const QSet<QString> lineColumns = [] {
        QSet<QString> s;
        for (const IncomeLine &l : incomeLines()) {
            s.insert(QString::fromLatin1(l.amountField).toLower());
            s.insert(QString::fromLatin1(l.taxField).toLower());
        }
        return s;
    }();
    const QStringList fields = m_data->fieldNames();
    // The column range is clamped to the known fields. Any amount or tax column in the range
    // causes one recomputation; other columns only mark the certificate dirty.
    for (int c = topLeft.column(); c <= bottomRight.column() && c < fields.size(); ++c)
        if (lineColumns.contains(fields[c].toLower())) {
            recomputeTotals();
            return;
        }
}

QString WHTaxDocument::certificateOfPayment(data::Connection &c, int paymentId)
{
    // Returns empty for a non-positive id, or when either linking column is missing from the
    // database.
    if (paymentId <= 0 || !c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("MiscPdId")) ||
        !c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("Delflag")))
        return {};
    data::Params p;
    p.set(QStringLiteral("Id"), paymentId);
    QStringList names;
    QVector<QVariant> row;
    // Only the first row is used: the live certificate with the highest Id. No row gives empty.
    if (!c.readRow(QStringLiteral("SELECT Code FROM HoldingTAX WHERE MiscPdId = :Id AND COALESCE(Delflag, 'N') <> 'Y' "
                                  "ORDER BY Id DESC"),
                   p, &names, &row))
        return {};
    return row.value(0).toString().trimmed();
}

void WHTaxDocument::cancelForPayment(data::Connection &c, int paymentId)
{
    // Without the linking columns nothing is changed. Otherwise every live certificate of the
    // payment gets Delflag "Y".
    if (!c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("MiscPdId")) ||
        !c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("Delflag")))
        return;
    data::Params p;
    p.set(QStringLiteral("Id"), paymentId);
    c.execute(QStringLiteral("UPDATE HoldingTAX SET Delflag = 'Y' WHERE MiscPdId = :Id AND COALESCE(Delflag, 'N') <> "
                             "'Y'"),
              p);
}

bool WHTaxDocument::isCancelled() const
{
    // The stored flag (oldValue) decides, so an unsaved edit of Delflag does not count.
    return hasColumn(QStringLiteral("Delflag")) && m_data->currentRow() >= 0 &&
           m_data->oldValue(QStringLiteral("Delflag")).toString().trimmed().toUpper() == QLatin1String("Y");
}

QString WHTaxDocument::paymentMismatch() const
{
    const data::DataSet &q = *m_data;
    // Empty means there is nothing to report: no link column, no row, or a certificate not linked
    // to a payment.
    if (!hasColumn(QStringLiteral("MiscPdId")) || q.currentRow() < 0 || q.value(QStringLiteral("MiscPdId")).isNull())
        return {};
    data::Params p;
    p.set(QStringLiteral("Id"), q.value(QStringLiteral("MiscPdId")));
    QStringList names;
    QVector<QVariant> row;
    // The withholding lines of the payment: their tax (stored negative),
    // and the rate of the first, as the payment opens the certificate.
    m_data->connection().readRow(
        QStringLiteral("SELECT H.PdNo, (SELECT COALESCE(SUM(D.PaidAmount), 0) FROM FrMiscPdDt D WHERE D.FrMiscPdHd = "
                       "H.Id AND upper(D.PdDocType) = 'T'), (SELECT MIN(W.Rate) FROM FrMiscPdDt D JOIN "
                       "WithHoldingTax W ON W.Id = D.PdDocId WHERE D.FrMiscPdHd = H.Id AND upper(D.PdDocType) = 'T' "
                       "AND D.RecNo = (SELECT MIN(F.RecNo) FROM FrMiscPdDt F WHERE F.FrMiscPdHd = H.Id AND "
                       "upper(F.PdDocType) = 'T')) FROM FrMiscPdHd H WHERE H.Id = :Id"),
        p, &names, &row);
    // A payment that cannot be read gives no message.
    if (row.isEmpty())
        return {};
    const QString paymentNo = row.value(0).toString().trimmed();
    // The payment stores its tax as a negative amount, so it is negated here. All amounts are
    // compared in cents.
    const qint64 paymentTax = -data::Money::toCents(row.value(1).toDouble());
    // The rate is stored as a percent, so 3 becomes 0.03. With no withholding lines it reads as 0.
    const double rate = row.value(2).toDouble() / 100.0;
    const qint64 tax = data::Money::toCents(q.value(QStringLiteral("HoldingTotal")).toDouble());
    const qint64 income = data::Money::toCents(q.value(QStringLiteral("Total")).toDouble());
    // Each income line's tax is rounded to the satang on its own.
    int linesUsed = 0;
    // Counts the income lines with an amount. Each such line's tax was rounded on its own, so each
    // may add a satang of difference.
    for (const IncomeLine &l : incomeLines())
        if (hasValue(q.value(QString::fromLatin1(l.amountField))))
            ++linesUsed;
    const qint64 taxOfIncome = std::llround(double(income) * rate);
    const QLocale english(QLocale::English);
    // The English locale gives the same decimal point and grouping in the messages on any system.
    const auto text = [&english](qint64 cents) { return english.toString(double(cents) / 100.0, 'f', 2); };
    // The total tax must equal the payment's tax to the cent. This is tested before the rate.
    if (tax != paymentTax)
        return QStringLiteral("ภาษีที่หักในหนังสือรับรอง %1 ไม่เท่ากับภาษีหัก ณ ที่จ่ายของใบสำคัญจ่าย %2 ซึ่งเป็น %3\r"
                              "ต้องการบันทึกหรือไม่")
            .arg(text(tax), paymentNo, text(paymentTax));
    // Example: an income of 1,000.00 at 3 percent expects 3,000 cents. A payment tax of 30.02 is 2
    // cents off, which gives the message when one line is used and passes when two lines are used.
    if (rate > 0 && std::llabs(taxOfIncome - paymentTax) > std::max(1, linesUsed))
        return QStringLiteral("จำนวนเงินที่จ่ายในหนังสือรับรอง %1 ไม่ตรงกับภาษีหัก ณ ที่จ่าย %2 ของใบสำคัญจ่าย %3 ในอัตรา "
                              "%4%\rต้องการบันทึกหรือไม่")
            .arg(text(income), text(paymentTax), paymentNo, english.toString(rate * 100.0, 'g', 10));
    return {};
}

void WHTaxDocument::validate() const
{
    using data::SaveChecks;
    const data::DataSet &q = *m_data;
    // The checks run in this order, and each refusal names the field to correct; a rights refusal
    // names none.
    if (q.currentRow() < 0)
        SaveChecks::refuse(QStringLiteral("Code"), QStringLiteral("ยังไม่กำหนดเลขที่เอกสาร"));
    // A certificate cancelled with its payment is never saved (nor printed) as live again.
    if (isCancelled())
        SaveChecks::refuse(QStringLiteral("Code"), QStringLiteral("หนังสือรับรองนี้ถูกยกเลิกพร้อมใบสำคัญจ่ายแล้ว"));
    // Adding is checked for a new certificate, changing for a stored one.
    if (m_isNew ? !m_rights.canAdd : !m_rights.canModify)
        SaveChecks::refuse(QString(), m_isNew ? QStringLiteral("ท่านไม่มีสิทธิ์เพิ่ม หนังสือรับรองการหักภาษี ณ ที่จ่าย")
                                              : QStringLiteral("ท่านไม่มีสิทธิ์แก้ไข หนังสือรับรองการหักภาษี ณ ที่จ่าย"));
    if (!hasValue(q.value(QStringLiteral("WHTAXDate"))))
        SaveChecks::refuse(QStringLiteral("WHTAXDate"), QStringLiteral("ยังไม่ได้ป้อน วันเดือนปี ที่ออกภาษี"));
    // A new certificate numbered automatically needs a series for its date instead of a typed
    // code.
    if (m_isNew && m_autoRun)
        context().checkNumberSeries(QStringLiteral("WHTAXDate"), QString::fromLatin1(DocCode),
                                    q.value(QStringLiteral("WHTAXDate")).toDate());
    if (q.value(QStringLiteral("Code")).toString().trimmed().isEmpty() && !(m_isNew && m_autoRun))
        SaveChecks::refuse(QStringLiteral("Code"), QStringLiteral("ยังไม่กำหนดเลขที่เอกสาร"));

    // Only the wrong length is refused here. An empty number passes, and a wrong check digit is
    // left to warnings().
    for (const TaxNumberColumn &c : TaxNumberColumns) {
        const TaxNumber number(q.value(QString::fromLatin1(c.field)).toString());
        if (number.state() == TaxNumber::WrongLength)
            SaveChecks::refuse(QString::fromLatin1(c.field), QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร ของ") +
                                                                 QString::fromUtf8(c.party) +
                                                                 QStringLiteral(" ต้องเป็นตัวเลข 13 หลัก"));
    }

    const SaveChecks checks(q);
    for (const IncomeLine &l : incomeLines()) {
        const QString label = QString::fromUtf8(l.label);
        const QString amountField = QString::fromLatin1(l.amountField), taxField = QString::fromLatin1(l.taxField);
        const QVariant amount = q.value(amountField);
        const QVariant tax = q.value(taxField);
        // A line with either an amount or a tax needs its date.
        if ((hasValue(amount) || hasValue(tax)) && !hasValue(q.value(QString::fromLatin1(l.dateField))))
            SaveChecks::refuse(QString::fromLatin1(l.dateField),
                               QStringLiteral("รายการเงินได้ %1 ยังไม่ได้ป้อน วัน เดือน หรือปีภาษีที่จ่าย").arg(label));
        checks.amount(amountField, QStringLiteral("จำนวนเงินที่จ่าย ของรายการเงินได้ ") + label, SaveChecks::NotNegative,
                      true);
        checks.amount(taxField, QStringLiteral("ภาษีที่หัก ของรายการเงินได้ ") + label, SaveChecks::NotNegative, true);
        // An empty amount reads as 0, so a tax typed alone above 0.001 is refused. A tax of 0.001
        // or less over the amount passes.
        if (hasValue(tax) && tax.toDouble() > amount.toDouble() + 0.001)
            SaveChecks::refuse(taxField, QStringLiteral("ภาษีที่หักของรายการเงินได้ %1 มากกว่าจำนวนเงินที่จ่าย").arg(label));
    }
    checks.amount(QStringLiteral("SocialSecurity"), QStringLiteral("เงินสมทบจ่ายเข้ากองทุนประกันสังคม"),
                  SaveChecks::NotNegative, true);
    checks.amount(QStringLiteral("SaveMoney"), QStringLiteral("เงินสะสมจ่ายเข้ากองทุนสำรองเลี้ยงชีพ"), SaveChecks::NotNegative,
                  true);
}

QList<SaveWarning> WHTaxDocument::warnings() const
{
    QList<SaveWarning> found;
    if (m_data->currentRow() < 0)
        return found;
    // Each tax-number column whose check digit is wrong gives one warning that names the column.
    for (const TaxNumberColumn &c : TaxNumberColumns)
        if (TaxNumber(m_data->value(QString::fromLatin1(c.field)).toString()).state() == TaxNumber::WrongCheckDigit)
            found.append({QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร ของ") + QString::fromUtf8(c.party) +
                              QStringLiteral(" หลักตรวจสอบไม่ถูกต้อง กรุณาตรวจสอบ"),
                          QString::fromLatin1(c.field)});
    return found;
}

QString WHTaxDocument::save()
{
    // m_quiet is restored both when saveDocument returns and when it throws, so the rounding done
    // while saving never marks the certificate dirty.
    const QuietWrites quiet(m_quiet); // outlives the transaction, which puts the entries back on failure
    return saveDocument();
}

// The tax numbers as 13 digits, every amount rounded to the satang, and the
// totals from the rounded lines.
void WHTaxDocument::beforeWrite(int storedId)
{
    Q_UNUSED(storedId);
    data::DataSet &q = *m_data;
    const auto set = [&q](const QString &field, const QVariant &v) { q.setValue(field, v); };
    // A WrongLength number keeps its trimmed text, an empty one becomes null, and every other
    // number is stored as thirteen digits, so "0-1055-51234-56-7" becomes "0105551234567".
    for (const TaxNumberColumn &c : TaxNumberColumns) {
        const TaxNumber tax(q.value(QString::fromLatin1(c.field)).toString());
        set(QString::fromLatin1(c.field), tax.state() == TaxNumber::Empty ? QVariant() : QVariant(tax.digits()));
    }
    for (const IncomeLine &l : incomeLines())
        for (const char *f : {l.amountField, l.taxField}) {
            const QVariant v = q.value(QString::fromLatin1(f));
            set(QString::fromLatin1(f), hasValue(v) ? QVariant(toSatang(v.toDouble())) : emptyNumber());
        }
    for (const char *f : {"SocialSecurity", "SaveMoney"}) {
        const QVariant v = q.value(QString::fromLatin1(f));
        // These two amounts are rounded only when present; empty ones are left as they are.
        if (hasValue(v))
            set(QString::fromLatin1(f), toSatang(v.toDouble()));
    }
    // Runs after the rounding, so the stored Total and HoldingTotal equal the sums of the stored
    // lines.
    recomputeTotals();
}

QString WHTaxDocument::numberOfNew(const QDate &date)
{
    // Either source is trimmed and upper-cased, so a typed " wt-001 " is saved as "WT-001".
    return (m_autoRun ? context().nextNumber(QString::fromLatin1(DocCode), date) : numberOfStored())
        .trimmed()
        .toUpper();
}

QString WHTaxDocument::numberOfStored() const
{
    return m_data->value(QStringLiteral("Code")).toString().trimmed().toUpper();
}

void WHTaxDocument::saved(int headerId, const QString &number)
{
    Q_UNUSED(headerId);
    // After a successful save, the saved number is the loaded one and no edits remain.
    m_loadedNumber = number;
    m_dirty = false;
}

// Read inside the delete's transaction: the payment that issued the
// certificate, when it is not cancelled, keeps it.
void WHTaxDocument::refuseWhileIssuedByLivePayment(int id) const
{
    // A database without the link column never blocks a delete.
    if (!hasColumn(QStringLiteral("MiscPdId")))
        return;
    data::Params p;
    p.set(QStringLiteral("Id"), id);
    // The result is null when the certificate has no payment or its payment is cancelled.
    const QVariant payment = m_data->connection().scalar(
        QStringLiteral("SELECT H.PdNo FROM HoldingTAX T JOIN FrMiscPdHd H ON H.Id = T.MiscPdId WHERE T.Id = :Id AND "
                       "COALESCE(H.DelFlag, 'N') <> 'Y'"),
        p);
    if (!payment.isNull())
        data::SaveChecks::refuse(QStringLiteral("Code"),
                                 QStringLiteral("ลบไม่ได้ หนังสือรับรองนี้ออกให้ใบสำคัญจ่ายเลขที่ %1 ซึ่งยังไม่ได้ยกเลิก\r"
                                                "ต้องยกเลิกใบสำคัญจ่ายก่อน")
                                     .arg(payment.toString().trimmed()));
}

void WHTaxDocument::remove()
{
    data::DocumentTransaction::retrying(m_data->connection(), [this] { removeOnce(); });
}

void WHTaxDocument::removeOnce()
{
    // A new certificate, or no row, has nothing to delete.
    if (m_isNew || m_data->currentRow() < 0)
        return;
    if (!m_rights.canDelete)
        data::SaveChecks::refuse(QString(), QStringLiteral("ท่านไม่มีสิทธิ์ลบ หนังสือรับรองการหักภาษี ณ ที่จ่าย"));
    // The Id and number are read before the row is deleted, for the user log.
    const int id = certificateId();
    const QString number = m_data->oldValue(QStringLiteral("Code")).toString().trimmed();
    {
        // Keeps the delete's changes from marking the certificate dirty.
        const QuietWrites quiet(m_quiet);
        data::DocumentTransaction transaction(m_data->connection(), {m_data.get()});
        refuseWhileIssuedByLivePayment(id);
        m_data->deleteCurrent();
        m_data->applyUpdates(); // the row must still be as it was read
        // The log entry is written before the commit, inside the same transaction as the delete.
        context().addUserLog(documents::LogDeleted, id, number);
        transaction.commit();
    }
    // After the delete, the certificate counts as new, with no loaded number.
    m_isNew = true;
    m_loadedNumber.clear();
    m_dirty = false;
}

} // namespace whtax
