#include "MonthlyFiling.h"

#include "Connection.h"
#include "DataSet.h"
#include "IncomeLines.h"
#include "TaxNumber.h"
#include "Utility.h"
#include "WHTaxDocument.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace whtax {

namespace {

// What the file says a line's income is, by line of the certificate;
// lines 5, 6 and 7 say what the certificate itself names.
const char *const IncomeTexts[IncomeLineCount] = {
    "เงินเดือน ค่าจ้าง เบี้ยเลี้ยง โบนัส ตามมาตรา 40 (1)",
    "ค่าธรรมเนียม ค่านายหน้า ตามมาตรา 40 (2)",
    "ค่าแห่งลิขสิทธิ์ ตามมาตรา 40 (3)",
    "ค่าดอกเบี้ย ตามมาตรา 40 (4) ก",
    "เงินปันผล จากกิจการที่เสียภาษีร้อยละ 30",
    "เงินปันผล จากกิจการที่เสียภาษีร้อยละ 25",
    "เงินปันผล จากกิจการที่เสียภาษีร้อยละ 20",
    "เงินปันผล จากกิจการที่เสียภาษีอัตราอื่น",
    "เงินปันผล จากกิจการที่ได้รับยกเว้นภาษี",
    "เงินปันผล จากกำไรส่วนที่ได้รับยกเว้นภาษี",
    "เงินได้ตามคำสั่งกรมสรรพากรตามมาตรา 3 เตรส",
    "เงินได้อื่นๆ",
    "เงินได้อื่นๆ",
};

// Titles a person's name may start with, longer ones first.
const char *const Titles[] = {"นางสาว", "นาง", "นาย", "น.ส.", "ด.ช.", "ด.ญ.", "Miss", "Mrs.", "Mr.", "Ms."};

QString field(const FilingRow &row, const char *column)
{
    return row.certificate.value(QString::fromLatin1(column).toLower()).toString();
}

QVariant value(const FilingRow &row, const char *column)
{
    return row.certificate.value(QString::fromLatin1(column).toLower());
}

// A text as one field: the separator and line breaks become blanks.
QString clean(QString text)
{
    static const QRegularExpression breaks(QStringLiteral("[|\\r\\n\\t]"));
    text.replace(breaks, QStringLiteral(" "));
    return text.simplified();
}

QString money(double v)
{
    return QString::number(app::RoundHalfUp(15, 2, v), 'f', 2);
}

QString branchOf(const FilingRow &row)
{
    const QString b = field(row, "VBranch").trimmed();
    return b.isEmpty() ? QStringLiteral("00000") : b.rightJustified(5, QLatin1Char('0'));
}

int payerCondition(const QVariantMap &certificate)
{
    for (int n = 1; n <= 3; ++n)
        if (certificate.value(QStringLiteral("pay%1").arg(n)).toString() == QLatin1String("Y"))
            return n;
    return 0;
}

bool hasAmount(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) &&
           v.toDouble() != 0;
}

QByteArray toTis620(const QString &text)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("TIS-620", "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("TIS-620 conversion is not available");
    QByteArray out(in.size() + 16, '\0');
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const int error = errno;
    iconv_close(cd);
    if (r == size_t(-1)) {
        Q_UNUSED(error);
        throw std::runtime_error(QStringLiteral("ข้อความ \"%1\" ไม่มีรหัส TIS-620").arg(text).toStdString());
    }
    out.truncate(out.size() - int(dstLeft));
    return out;
}

} // namespace

SplitName splitName(const QString &name, FilingForm form)
{
    const QString whole = clean(name);
    if (form == FilingForm::Pnd53)
        return {QString(), whole, QString()};
    SplitName split;
    QString rest = whole;
    for (const char *t : Titles) {
        const QString title = QString::fromUtf8(t);
        if (rest.startsWith(title, Qt::CaseInsensitive)) {
            split.title = title;
            rest = rest.mid(title.size()).trimmed();
            break;
        }
    }
    const int blank = int(rest.indexOf(QLatin1Char(' ')));
    split.firstName = blank < 0 ? rest : rest.left(blank);
    split.lastName = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    return split;
}

const std::vector<FilingField> &filingLayout()
{
    static const std::vector<FilingField> layout = {
        {"sequence", [](const FilingRow &r) { return QString::number(r.sequence); }},
        {"tax number", [](const FilingRow &r) { return TaxNumber(field(r, "VTaxNO")).digits(); }},
        {"branch", [](const FilingRow &r) { return branchOf(r); }},
        {"title", [](const FilingRow &r) { return splitName(field(r, "VName"), r.form).title; }},
        {"first name", [](const FilingRow &r) { return splitName(field(r, "VName"), r.form).firstName; }},
        {"last name", [](const FilingRow &r) { return splitName(field(r, "VName"), r.form).lastName; }},
        {"address", [](const FilingRow &r) { return clean(field(r, "VAddress")); }},
        {"date paid",
         [](const FilingRow &r) {
             const QDate d = value(r, r.line->dateField).toDate();
             return QStringLiteral("%1/%2/%3")
                 .arg(d.day(), 2, 10, QLatin1Char('0'))
                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                 .arg(d.year() + 543);
         }},
        {"income",
         [](const FilingRow &r) {
             const QString own =
                 r.line->textField && !r.line->rateFlag ? clean(field(r, r.line->textField)) : QString();
             return own.isEmpty() ? QString::fromUtf8(IncomeTexts[r.lineIndex]) : own;
         }},
        {"rate",
         [](const FilingRow &r) {
             const double amount = value(r, r.line->amountField).toDouble();
             const double tax = value(r, r.line->taxField).toDouble();
             return money(amount == 0 ? 0 : tax * 100.0 / amount);
         }},
        {"amount", [](const FilingRow &r) { return money(value(r, r.line->amountField).toDouble()); }},
        {"tax", [](const FilingRow &r) { return money(value(r, r.line->taxField).toDouble()); }},
        {"condition", [](const FilingRow &r) { return QString::number(payerCondition(r.certificate)); }},
    };
    return layout;
}

QString MonthlyFiling::formName(FilingForm form)
{
    return form == FilingForm::Pnd3 ? QStringLiteral("ภ.ง.ด. 3") : QStringLiteral("ภ.ง.ด. 53");
}

MonthlyFiling::MonthlyFiling(data::Connection &c, int year, int month, FilingForm form)
{
    WHTaxDocument::upgradeSchema(c);
    data::DataSet q(c, QStringLiteral("Select * From HoldingTAX Where WHTAXDate >= :FromDate And WHTAXDate < :ToDate "
                                      "Order By WHTAXDate, Code"));
    const QDate first(year, month, 1);
    q.setParam(QStringLiteral("FromDate"), QDateTime(first, QTime(0, 0)));
    q.setParam(QStringLiteral("ToDate"), QDateTime(first.addMonths(1), QTime(0, 0)));
    q.open();
    const QString formColumn = QStringLiteral("orderValue%1").arg(int(form)).toLower();
    int sequence = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        QVariantMap certificate;
        for (const QString &f : q.fieldNames())
            certificate.insert(f.toLower(), q.value(r, f));
        const QString number = certificate.value(QStringLiteral("code")).toString().trimmed();
        const auto refuse = [&](const QString &why) { m_problems.append(number + QStringLiteral(": ") + why); };

        bool anyForm = false;
        for (int n = 1; n <= 7; ++n)
            anyForm =
                anyForm || certificate.value(QStringLiteral("ordervalue%1").arg(n)).toString() == QLatin1String("Y");
        if (!anyForm) {
            refuse(QStringLiteral("ไม่ได้เลือกแบบที่ยื่น (ในแบบ)"));
            continue;
        }
        if (certificate.value(formColumn).toString() != QLatin1String("Y"))
            continue; // filed on another form

        const TaxNumber taxNumber(certificate.value(QStringLiteral("vtaxno")).toString());
        if (taxNumber.state() == TaxNumber::Empty || taxNumber.state() == TaxNumber::WrongLength)
            refuse(QStringLiteral("ไม่มีเลขประจำตัวผู้เสียภาษีอากร 13 หลัก ของผู้ถูกหักภาษี ณ ที่จ่าย"));
        else if (taxNumber.state() == TaxNumber::WrongCheckDigit)
            refuse(QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร ของผู้ถูกหักภาษี ณ ที่จ่าย หลักตรวจสอบไม่ถูกต้อง"));
        static const QRegularExpression branchDigits(QStringLiteral("^[0-9]{0,5}$"));
        if (!branchDigits.match(certificate.value(QStringLiteral("vbranch")).toString().trimmed()).hasMatch())
            refuse(QStringLiteral("เลขที่สาขาต้องเป็นตัวเลขไม่เกิน 5 หลัก"));
        if (payerCondition(certificate) == 0)
            refuse(QStringLiteral("ไม่ได้ระบุผู้จ่ายเงิน (หักภาษี ณ ที่จ่าย, ออกภาษีให้ตลอดไป หรือออกภาษีให้ครั้งเดียว)"));

        std::vector<FilingRow> rows;
        for (int i = 0; i < IncomeLineCount; ++i) {
            const IncomeLine &line = incomeLines()[i];
            const QVariant amount = certificate.value(QString::fromLatin1(line.amountField).toLower());
            if (!hasAmount(amount))
                continue;
            const QVariant date = certificate.value(QString::fromLatin1(line.dateField).toLower());
            if (!date.toDate().isValid())
                refuse(QStringLiteral("รายการเงินได้ %1 ไม่มีวันที่จ่าย").arg(QString::fromUtf8(line.label)));
            rows.push_back({0, form, certificate, &line, i});
        }
        if (rows.empty())
            refuse(QStringLiteral("ไม่มีรายการเงินได้ที่จ่าย"));
        for (FilingRow &row : rows) {
            row.sequence = ++sequence;
            m_rows.push_back(row);
        }
    }
}

QStringList MonthlyFiling::lines() const
{
    QStringList lines;
    for (const FilingRow &row : m_rows) {
        QStringList fields;
        for (const FilingField &f : filingLayout())
            fields.append(f.value(row));
        lines.append(fields.join(QLatin1Char('|')));
    }
    return lines;
}

QByteArray MonthlyFiling::encoded(Encoding encoding) const
{
    if (!m_problems.isEmpty())
        throw std::runtime_error(m_problems.join(QLatin1Char('\n')).toStdString());
    QByteArray bytes;
    for (const QString &line : lines()) {
        bytes += encoding == Tis620 ? toTis620(line) : line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void MonthlyFiling::write(const QString &path, Encoding encoding) const
{
    const QByteArray bytes = encoded(encoding);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: %2").arg(path, file.errorString()).toStdString());
}

} // namespace whtax
