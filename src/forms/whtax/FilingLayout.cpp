/*
 * Turns one certificate income line (FilingRow) into one line of the Revenue Department's e-filing
 * file, as a layout read from JSON directs. forForm picks the layout file and fromFile checks and
 * reads it. line() joins text() of each field, in the layout's order, with the layout's separator,
 * and missing() uses the same text() to find required fields left empty. text() reads the
 * certificate map through field() and value(), splits names with splitName, rounds amounts with
 * money() and cleans each value so that it cannot break the line.
 */
#include "FilingLayout.h"

#include "ExpressionEvaluator.h"
#include "FloatFormat.h"
#include "IncomeLines.h"
#include "TaxNumber.h"
#include "Utility.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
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

// Certificate columns are kept under lower-case keys, so the column name is lowered first; a
// column the map lacks gives an empty text.
QString field(const FilingRow &row, const char *column)
{
    return row.certificate.value(QString::fromLatin1(column).toLower()).toString();
}

// The raw value, for amounts that money() rounds; a column the map lacks gives an invalid
// QVariant, which money() reads as 0.
QVariant value(const FilingRow &row, const char *column)
{
    return row.certificate.value(QString::fromLatin1(column).toLower());
}

// A text as one field: the separator and line breaks become blanks.
QString clean(QString text)
{
    // The field separator and control characters become blanks, and simplified() then trims and
    // collapses the runs, so "A|B\r\nC" becomes "A B C".
    for (QChar &c : text)
        if (c == u'|' || c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return text.simplified();
}

QString number(double v, const QString &format)
{
    // A field with no format prints with two decimals, the picture "0.00".
    return printing::FormatFloat(format.isEmpty() ? QStringLiteral("0.00") : format, v);
}

int payerCondition(const FilingRow &row)
{
    // The first of pay1, pay2 and pay3 that holds "Y" gives 1, 2 or 3; pay4 is not read, so a
    // certificate with only pay4 set, or with none set, gives 0.
    for (int n = 1; n <= 3; ++n)
        if (row.certificate.value(QStringLiteral("pay%1").arg(n)).toString() == QLatin1String("Y"))
            return n;
    return 0;
}

QString branchOf(const FilingRow &row)
{
    const QString b = field(row, "VBranch").trimmed();
    // A blank branch means the head office, "00000"; a shorter number is padded on the left, so
    // "12" gives "00012", and a longer one is kept as it is.
    return b.isEmpty() ? QStringLiteral("00000") : b.rightJustified(5, QLatin1Char('0'));
}

} // namespace

SplitName splitName(const QString &name, FilingForm form)
{
    // The name is cleaned first, so it holds single blanks only and the first blank found below is
    // the only gap between first and last name.
    const QString whole = clean(name);
    // A juristic person's whole name goes to firstName; title and last name stay empty.
    if (form == FilingForm::Pnd53)
        return {QString(), whole, QString()};
    SplitName split;
    QString rest = whole;
    // Titles are tried in order and the first match wins, which is why "นางสาว" comes before
    // "นาง": otherwise a name starting "นางสาว" would keep "สาว" in its first name.
    for (const char *t : Titles) {
        const QString title = QString::fromUtf8(t);
        if (rest.startsWith(title, Qt::CaseInsensitive)) {
            split.title = title;
            rest = rest.mid(title.size()).trimmed();
            break;
        }
    }
    // Example: "Mr. A B C" loses "Mr." and gives first name "A" and last name "B C"; a single word
    // leaves the last name empty.
    const int blank = int(rest.indexOf(QLatin1Char(' ')));
    split.firstName = blank < 0 ? rest : rest.left(blank);
    split.lastName = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    return split;
}

const QStringList &FilingLayout::sources()
{
    // fromFile refuses any field whose source is not in this list, and text() has a branch for
    // each of these names.
    static const QStringList names{"sequence",  "certificate", "taxNumber", "branch",  "title",
                                   "firstName", "lastName",    "name",      "address", "street",
                                   "street2",   "district",    "province",  "zipCode", "datePaid",
                                   "income",    "rate",        "amount",    "tax",     "condition"};
    return names;
}

QString FilingLayout::fileName(FilingForm form)
{
    return form == FilingForm::Pnd3 ? QStringLiteral("EFILING_PND3.json") : QStringLiteral("EFILING_PND53.json");
}

FilingLayout FilingLayout::forForm(FilingForm form)
{
    // A file of that name in the current directory overrides the one in the program's resources,
    // so which file is used depends on the directory the program runs in.
    const QString own = QDir::current().filePath(fileName(form));
    return fromFile(QFile::exists(own) ? own : QStringLiteral(":/templates/") + fileName(form));
}

FilingLayout FilingLayout::fromFile(const QString &path)
{
    // Every refusal throws, so the caller gets no partly read layout; the message names the path
    // and the reason.
    const auto refuse = [&](const QString &why) {
        throw std::runtime_error(QStringLiteral("รูปแบบแฟ้มยื่นแบบ %1: %2").arg(path, why).toStdString());
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("เปิดแฟ้มไม่ได้"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        refuse(error.errorString());
    const QJsonObject o = doc.object();
    FilingLayout layout;
    layout.origin = path;
    layout.form = o.value(QStringLiteral("form")).toString();
    layout.version = o.value(QStringLiteral("version")).toString();
    // Missing keys take defaults, separator "|" and line end CRLF; version has no default and must
    // be present.
    layout.separator = o.value(QStringLiteral("separator")).toString(QStringLiteral("|"));
    const QString lineEnd = o.value(QStringLiteral("lineEnd")).toString(QStringLiteral("CRLF"));
    if (lineEnd != QLatin1String("CRLF") && lineEnd != QLatin1String("LF"))
        refuse(QStringLiteral("lineEnd ต้องเป็น CRLF หรือ LF"));
    // Only the names CRLF and LF are accepted, and they are stored as the characters themselves,
    // "\r\n" or "\n".
    layout.lineEnd = lineEnd == QLatin1String("CRLF") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (layout.version.isEmpty())
        refuse(QStringLiteral("ไม่มี version"));
    if (layout.separator.isEmpty())
        refuse(QStringLiteral("ไม่มีตัวคั่น (separator)"));
    const QJsonArray fields = o.value(QStringLiteral("fields")).toArray();
    if (fields.isEmpty())
        refuse(QStringLiteral("ไม่มีช่องข้อมูล (fields)"));
    for (const QJsonValue &v : fields) {
        const QJsonObject f = v.toObject();
        // A field with no "required" key is not required, and its format stays empty unless one is
        // given.
        Field fieldOf{f.value(QStringLiteral("name")).toString(), f.value(QStringLiteral("source")).toString(),
                      f.value(QStringLiteral("format")).toString(), f.value(QStringLiteral("required")).toBool()};
        // This check runs before the name default below, so the message can show an empty name.
        if (!sources().contains(fieldOf.source))
            refuse(QStringLiteral("ไม่รู้จักที่มาของช่อง \"%1\": \"%2\"").arg(fieldOf.name, fieldOf.source));
        // An unnamed field is named after its source, which is the name that missing() reports.
        if (fieldOf.name.isEmpty())
            fieldOf.name = fieldOf.source;
        layout.fields.push_back(fieldOf);
    }
    return layout;
}

QString FilingLayout::text(const Field &f, const FilingRow &r) const
{
    const QString &s = f.source;
    QString t;
    // Each source maps to one certificate column, to a part of the row's split address or to a
    // value computed here; a source with no branch leaves t empty, though fromFile admits only the
    // names in sources().
    if (s == QLatin1String("sequence"))
        t = QString::number(r.sequence);
    else if (s == QLatin1String("certificate"))
        t = field(r, "Code").trimmed();
    else if (s == QLatin1String("taxNumber"))
        t = TaxNumber(field(r, "VTaxNO")).digits();
    else if (s == QLatin1String("branch"))
        t = branchOf(r);
    else if (s == QLatin1String("title"))
        t = splitName(field(r, "VName"), r.form).title;
    else if (s == QLatin1String("firstName"))
        t = splitName(field(r, "VName"), r.form).firstName;
    else if (s == QLatin1String("lastName"))
        t = splitName(field(r, "VName"), r.form).lastName;
    else if (s == QLatin1String("name"))
        t = field(r, "VName");
    else if (s == QLatin1String("address"))
        t = field(r, "VAddress");
    else if (s == QLatin1String("street"))
        t = r.address.street;
    else if (s == QLatin1String("street2"))
        t = r.address.street2;
    else if (s == QLatin1String("district"))
        t = r.address.district;
    else if (s == QLatin1String("province"))
        t = r.address.province;
    else if (s == QLatin1String("zipCode"))
        t = r.address.zipCode;
    else if (s == QLatin1String("datePaid"))
        t = printing::formatDate(r.paid.startOfDay(), f.format.isEmpty() ? QStringLiteral("dd/MM/bbbb") : f.format);
    else if (s == QLatin1String("income")) {
        // Lines with a rate flag, or with no text column, use the fixed text of IncomeTexts; so
        // does a line whose own text is blank after cleaning.
        t = r.line->textField && !r.line->rateFlag ? field(r, r.line->textField) : QString();
        if (clean(t).isEmpty())
            t = QString::fromUtf8(IncomeTexts[r.lineIndex]);
    } else if (s == QLatin1String("rate")) {
        // The rate is derived from the rounded amounts, not stored: amount 1,000.00 and tax 30.00
        // give 30 * 100 / 1000 = 3.00, and a zero amount gives 0 rather than dividing by zero.
        const double amount = money(value(r, r.line->amountField));
        const double tax = money(value(r, r.line->taxField));
        t = number(amount == 0 ? 0 : app::RoundHalfUp(15, 2, tax * 100.0 / amount), f.format);
    } else if (s == QLatin1String("amount"))
        t = number(money(value(r, r.line->amountField)), f.format);
    else if (s == QLatin1String("tax"))
        t = number(money(value(r, r.line->taxField)), f.format);
    else if (s == QLatin1String("condition"))
        t = QString::number(payerCondition(r));
    // The cleaning covers every source here, fixed texts and formatted numbers included.
    t = clean(t);
    // clean() already turned "|" into blanks; any other separator is blanked here, so with
    // separator ";" the value "A;B" becomes "A B".
    if (!separator.isEmpty() && separator != QLatin1String("|"))
        t.replace(separator, QStringLiteral(" "));
    return t;
}

double money(const QVariant &value)
{
    // A value that is not numeric reads as 0.
    const double v = value.toDouble();
    const double satang = v * 100.0;
    // nearbyint rounds exact halves to even in the default rounding mode, unlike half up: 0.125
    // gives 12.5 satang, whole 12 and a gap of 0.5, which sends it to RoundHalfUp and gives 0.13.
    const double whole = std::nearbyint(satang);
    // Far from a half satang, rounding half up and rounding to nearest agree;
    // whole / 100 is the double nearest the decimal amount, as the decimal
    // text read back is.
    if (std::isfinite(satang) && std::fabs(v) < 1e12 && std::fabs(satang - whole) < 1e-6)
        return whole / 100.0;
    // This slower path takes amounts of a trillion or more, values that are not finite, and values
    // more than a millionth of a satang away from a whole satang.
    return app::RoundHalfUp(15, 2, v);
}

QString FilingLayout::line(const FilingRow &row) const
{
    // One text per field, in the layout's order; the separator goes only between them, so n fields
    // give n - 1 separators, and no line end is added here.
    QStringList texts;
    texts.reserve(qsizetype(fields.size()));
    for (const Field &f : fields)
        texts.append(text(f, row));
    return texts.join(separator);
}

QStringList FilingLayout::missing(const FilingRow &row) const
{
    // A required field counts as missing when its cleaned text is empty, so a value made only of
    // blanks is missing too.
    QStringList names;
    for (const Field &f : fields)
        if (f.required && text(f, row).isEmpty())
            names.append(f.name);
    return names;
}

} // namespace whtax
