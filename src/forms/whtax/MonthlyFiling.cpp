/*
 * Builds the monthly e-filing file for one filing form from a month's withholding-tax
 * certificates. The constructor selects the certificates whose issue date or any income line's
 * date falls in the month, checks each one and collects problem messages in m_problems. It turns
 * each income line paid in that month into a numbered FilingRow that carries the payee's address
 * parts from the vendor master. lines() renders the rows through the layout. encoded() refuses
 * while any problem is held, otherwise joins the lines in UTF-8 or TIS-620, and write() saves
 * those bytes.
 */
#include "MonthlyFiling.h"

#include "Connection.h"
#include "DataSet.h"
#include "Dialect.h"
#include "IncomeLines.h"
#include "StoredDate.h"
#include "TaxNumber.h"
#include "WHTaxDocument.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace whtax {

namespace {

// A date-time or date value is used as it is; anything else is read as a stored-date string, and
// an unreadable one gives an invalid QDate, which the constructor treats as an undated line.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return data::readStoredDate(v.toString()).date();
}

bool hasAmount(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) &&
           v.toDouble() != 0;
}

// The keys are lower case because the constructor lower-cases every column name; only Pay1 to Pay3
// are checked.
bool payerChosen(const QVariantMap &certificate)
{
    for (int n = 1; n <= 3; ++n)
        if (certificate.value(QStringLiteral("pay%1").arg(n)).toString() == QLatin1String("Y"))
            return true;
    return false;
}

// UTF-8 to TIS-620 with iconv, one conversion for the whole file.
class TisConverter {
public:
    // A missing converter throws here, so encoded() stops before writing any byte.
    TisConverter() : m_cd(iconv_open("TIS-620", "UTF-8"))
    {
        if (m_cd == iconv_t(-1))
            throw std::runtime_error("TIS-620 conversion is not available");
    }
    ~TisConverter() { iconv_close(m_cd); }
    TisConverter(const TisConverter &) = delete;
    TisConverter &operator=(const TisConverter &) = delete;

    QByteArray operator()(const QString &text) const
    {
        const QByteArray in = text.toUtf8();
        // TIS-620 is one byte per character and UTF-8 uses at least one, so the output never
        // outgrows the input; the extra 16 bytes are headroom.
        QByteArray out(in.size() + 16, '\0');
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = size_t(in.size());
        char *dst = out.data();
        size_t dstLeft = size_t(out.size());
        // Resets the shift state, so each call converts independently of the one before.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Any character with no TIS-620 code fails the whole conversion, and the message quotes
        // the full text.
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
            throw std::runtime_error(QStringLiteral("ข้อความ \"%1\" ไม่มีรหัส TIS-620").arg(text).toStdString());
        // dstLeft is the unused tail: 10 input bytes give a 26-byte buffer, and 4 bytes written
        // leave 22, so 4 are kept.
        out.truncate(out.size() - int(dstLeft));
        return out;
    }

private:
    iconv_t m_cd;
};

// The payees' addresses in parts, from the vendor master, by the 13 digits
// of the vendor's tax number and of its personal id number. The certificate
// keeps the address as one line; its parts are the vendor's.
class VendorAddresses {
public:
    // Loads every vendor once per filing; ordering by Code decides which vendor counts as first
    // for a shared number.
    explicit VendorAddresses(data::Connection &c)
    {
        data::DataSet q(c, QStringLiteral("Select V.TaxNumber, V.ThaiIdNo, V.Address1, V.Address2, V.Address3, "
                                          "M.Description ProvinceName, V.ZipCode From Vendor V "
                                          "Left Join Misc M On M.Id = V.Province Order By V.Code"));
        q.open();
        for (int r = 0; r < q.recordCount(); ++r) {
            const PayeeAddress a{
                q.value(r, "Address1").toString().simplified(), q.value(r, "Address2").toString().simplified(),
                q.value(r, "Address3").toString().simplified(), q.value(r, "ProvinceName").toString().simplified(),
                q.value(r, "ZipCode").toString().simplified()};
            // Each vendor is indexed under both numbers, so a certificate's number finds it by
            // either one.
            for (const char *column : {"TaxNumber", "ThaiIdNo"}) {
                const TaxNumber n(q.value(r, QString::fromLatin1(column)).toString());
                // The first vendor of a number is kept, unless a later one has an address and it has none.
                if (n.state() != TaxNumber::Empty &&
                    (!m_byNumber.contains(n.digits()) || m_byNumber.value(n.digits()).street.isEmpty()))
                    m_byNumber.insert(n.digits(), a);
            }
        }
    }
    // With no matching vendor, the result is a default PayeeAddress with empty parts.
    PayeeAddress find(const QString &taxNumber) const { return m_byNumber.value(TaxNumber(taxNumber).digits()); }

private:
    QHash<QString, PayeeAddress> m_byNumber;
};

} // namespace

QString MonthlyFiling::formName(FilingForm form)
{
    return form == FilingForm::Pnd3 ? QStringLiteral("ภ.ง.ด. 3") : QStringLiteral("ภ.ง.ด. 53");
}

MonthlyFiling::MonthlyFiling(data::Connection &c, int year, int month, FilingForm form)
    : MonthlyFiling(c, year, month, form, FilingLayout::forForm(form))
{}

// The layout decides how each row is rendered and which address parts a payee must have.
MonthlyFiling::MonthlyFiling(data::Connection &c, int year, int month, FilingForm form, FilingLayout layout)
    : m_layout(std::move(layout))
{
    WHTaxDocument::upgradeSchema(c);
    // A certificate belongs to the month of any of its lines' dates, or of
    // its date of issue (so that an undated line is reported in that month).
    QStringList inMonth{QStringLiteral("(WHTAXDate >= :FromDate And WHTAXDate < :ToDate)")};
    for (const IncomeLine &line : incomeLines())
        inMonth.append(QStringLiteral("(%1 >= :FromDate And %1 < :ToDate)").arg(QString::fromLatin1(line.dateField)));
    // Only the columns the file and the checks read (a month may hold many
    // certificates).
    QStringList columns{QStringLiteral("Code"),     QStringLiteral("WHTAXDate"), QStringLiteral("VName"),
                        QStringLiteral("VAddress"), QStringLiteral("VTaxNO"),    QStringLiteral("TypeTax"),
                        QStringLiteral("Pay1"),     QStringLiteral("Pay2"),      QStringLiteral("Pay3")};
    for (int n = 1; n <= 7; ++n)
        columns.append(QStringLiteral("OrderValue%1").arg(n));
    // Adds each line's columns once, skipping the null entries of lines that have no text field or
    // rate flag.
    for (const IncomeLine &line : incomeLines()) {
        for (const char *column : {line.dateField, line.amountField, line.taxField, line.textField, line.rateFlag})
            if (column && !columns.contains(QString::fromLatin1(column)))
                columns.append(QString::fromLatin1(column));
    }
    // Without the column, "vbranch" is absent, reads as an empty string and passes the branch
    // check.
    if (c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("VBranch")))
        columns.append(QStringLiteral("VBranch"));
    QString sql = QStringLiteral("Select %1 From HoldingTAX Where (%2)")
                      .arg(columns.join(QStringLiteral(", ")), inMonth.join(QStringLiteral(" Or ")));
    if (c.dialect().hasColumn(c, QStringLiteral("HoldingTAX"), QStringLiteral("Delflag")))
        sql += QStringLiteral(" And Coalesce(Delflag, 'N') <> 'Y'"); // cancelled certificates are never filed
    data::DataSet q(c, sql + QStringLiteral(" Order By WHTAXDate, Code"));
    // The range is half-open: for month 2, FromDate is the first of month 2 at midnight and ToDate
    // the first of month 3.
    const QDate first(year, month, 1), next = first.addMonths(1);
    q.setParam(QStringLiteral("FromDate"), QDateTime(first, QTime(0, 0)));
    q.setParam(QStringLiteral("ToDate"), QDateTime(next, QTime(0, 0)));
    q.open();
    const VendorAddresses addresses(c);
    // Lower-casing makes lookups independent of the case in which the driver reports column names.
    QStringList keys; // the map's keys: the column names in lower case
    for (const QString &f : q.fieldNames())
        keys.append(f.toLower());
    // The form's enum value picks the OrderValue column whose "Y" places a certificate on this
    // form.
    const QString formColumn = QStringLiteral("ordervalue%1").arg(int(form));
    int sequence = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        QVariantMap certificate;
        for (int f = 0; f < keys.size(); ++f)
            certificate.insert(keys[f], q.index(r, f).data());
        const QString number = certificate.value(QStringLiteral("code")).toString().trimmed();
        // Each problem is prefixed with the certificate number; refusing does not skip the
        // certificate unless a continue follows.
        const auto refuse = [&](const QString &why) { m_problems.append(number + QStringLiteral(": ") + why); };
        const QDate issued = dateOf(certificate.value(QStringLiteral("whtaxdate")));
        // A certificate can be selected only through a line date, so the per-certificate date
        // checks below run only in its month of issue and are reported once.
        const bool issuedInMonth = issued >= first && issued < next;

        bool anyForm = false;
        for (int n = 1; n <= 7; ++n)
            anyForm =
                anyForm || certificate.value(QStringLiteral("ordervalue%1").arg(n)).toString() == QLatin1String("Y");
        // A certificate with no form chosen is refused on every form's filing.
        if (!anyForm) {
            refuse(QStringLiteral("ไม่ได้เลือกแบบที่ยื่น (ในแบบ)"));
            continue;
        }
        if (certificate.value(formColumn).toString() != QLatin1String("Y"))
            continue; // filed on another form

        const TaxNumber taxNumber(certificate.value(QStringLiteral("vtaxno")).toString());
        // Number problems are recorded, but the rows are still built, so the other problems of the
        // certificate are reported too.
        if (taxNumber.state() == TaxNumber::Empty || taxNumber.state() == TaxNumber::WrongLength)
            refuse(QStringLiteral("ไม่มีเลขประจำตัวผู้เสียภาษีอากร 13 หลัก ของผู้ถูกหักภาษี ณ ที่จ่าย"));
        else if (taxNumber.state() == TaxNumber::WrongCheckDigit)
            refuse(QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร ของผู้ถูกหักภาษี ณ ที่จ่าย หลักตรวจสอบไม่ถูกต้อง"));
        // Empty or up to five digits after trimming.
        static const QRegularExpression branchDigits(QStringLiteral("^[0-9]{0,5}$"));
        if (!branchDigits.match(certificate.value(QStringLiteral("vbranch")).toString().trimmed()).hasMatch())
            refuse(QStringLiteral("เลขที่สาขาต้องเป็นตัวเลขไม่เกิน 5 หลัก"));
        if (!payerChosen(certificate))
            refuse(QStringLiteral("ไม่ได้ระบุผู้จ่ายเงิน (หักภาษี ณ ที่จ่าย, ออกภาษีให้ตลอดไป หรือออกภาษีให้ครั้งเดียว)"));

        const PayeeAddress address = addresses.find(taxNumber.digits());
        std::vector<FilingRow> rows;
        bool anyAmount = false;
        for (int i = 0; i < IncomeLineCount; ++i) {
            const IncomeLine &line = incomeLines()[i];
            if (!hasAmount(certificate.value(QString::fromLatin1(line.amountField).toLower())))
                continue;
            anyAmount = true;
            const QDate paid = dateOf(certificate.value(QString::fromLatin1(line.dateField).toLower()));
            // An undated line is reported only in the month of issue and is otherwise dropped
            // without a row.
            if (!paid.isValid()) {
                if (issuedInMonth)
                    refuse(QStringLiteral("รายการเงินได้ %1 ไม่มีวันที่จ่าย").arg(QString::fromUtf8(line.label)));
                continue;
            }
            if (paid < first || paid >= next)
                continue; // filed in the month it was paid
            // The sequence stays 0 until the certificate's rows are appended below.
            rows.push_back({0, form, certificate, &line, i, address, paid});
        }
        if (!anyAmount && issuedInMonth)
            refuse(QStringLiteral("ไม่มีรายการเงินได้ที่จ่าย"));
        // All rows of a certificate share one payee and address, so the first row is enough; with
        // a number that is not valid, the lookup is meaningless and that number has already been
        // refused.
        if (!rows.empty() && taxNumber.state() == TaxNumber::Valid) {
            const QStringList missing = m_layout.missing(rows.front());
            if (!missing.isEmpty())
                refuse(QStringLiteral("ผู้ถูกหักภาษี ณ ที่จ่าย \"%1\" ไม่มี %2 ในทะเบียนผู้ขาย")
                           .arg(certificate.value(QStringLiteral("vname")).toString().simplified(),
                                missing.join(QStringLiteral(", "))));
        }
        // Sequences run from 1 across all certificates in query order, by date and then number.
        for (FilingRow &row : rows) {
            row.sequence = ++sequence;
            m_rows.push_back(std::move(row));
        }
    }
}

QStringList MonthlyFiling::lines() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_rows.size()));
    for (const FilingRow &row : m_rows)
        lines.append(m_layout.line(row));
    return lines;
}

QByteArray MonthlyFiling::encoded(Encoding encoding) const
{
    // A single problem blocks the whole file, and the exception lists every problem, one per line.
    if (!m_problems.isEmpty())
        throw std::runtime_error(m_problems.join(QLatin1Char('\n')).toStdString());
    QByteArray bytes;
    const QByteArray end = m_layout.lineEnd.toLatin1();
    // The converter is only opened for TIS-620, so UTF-8 output never depends on iconv.
    const std::unique_ptr<TisConverter> tis620(encoding == Tis620 ? new TisConverter : nullptr);
    for (const QString &line : lines()) {
        // Every line, including the last, is followed by the layout's line end.
        bytes += tis620 ? (*tis620)(line) : line.toUtf8();
        bytes += end;
    }
    return bytes;
}

void MonthlyFiling::write(const QString &path, Encoding encoding) const
{
    const QByteArray bytes = encoded(encoding);
    QFile file(path);
    // A short write counts as a failure too; by then the file may already be truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: %2").arg(path, file.errorString()).toStdString());
}

} // namespace whtax
