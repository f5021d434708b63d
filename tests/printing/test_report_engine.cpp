/*
 * Tests the report engine: XML templates are loaded, given variables, prepared into pages of
 * positioned items, and exported to PDF or painted. prepareList fills the fixture database with
 * lines and prepares the shared list template. prepareError turns a ReportError into its message,
 * and returns an empty string when the template is accepted. init opens the fixture company in a
 * temporary directory and cleanup closes all connections, so each test gets its own database.
 * Checks read PreparedReport pages, items, texts and overflows, the text extracted from the
 * exported PDF, painted pixels, ExpressionEvaluator output and FormatFloat results.
 */
#include "ExpressionEvaluator.h"
#include "FloatFormat.h"
#include "PrintFixture.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportPainter.h"
#include "ReportTemplate.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

using namespace printing;

namespace {

const char *kListTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report title="Lines" page="A4" marginLeft="15" marginTop="10" marginRight="10" marginBottom="10" font="Loma" fontSize="10">
  <dataset name="H">select DocNo, DocDate, CustName, Amount from Doc where DocNo = :DocNo</dataset>
  <dataset name="L">select LineNo, Grp, Descr, Amount from DocLine where DocNo = :DocNo order by LineNo</dataset>
  <band type="pageHeader" height="8">
    <text x="0" y="0" width="100" height="6">Header [H.DocNo] by [UserCode]</text>
  </band>
  <band type="title" height="20">
    <text x="0" y="0" width="180" height="6" align="center" fontSize="14" bold="true">Receipt [h.docno]</text>
    <text x="0" y="7" width="60" height="6" dateFormat="dd/MM/yyyy">Date [H.DocDate]</text>
    <text x="0" y="13" width="180" height="6">[tell_real_thai(H.Amount, 2)]</text>
    <text x="100" y="7" width="60" height="6" visible="H.Amount &gt; 1000000">Huge amount</text>
  </band>
  <band type="header" dataset="L" height="7" repeat="true">
    <text x="0" y="0" width="20" height="6" frame="all">No</text>
    <text x="20" y="0" width="100" height="6" frame="all">Description</text>
  </band>
  <band type="groupHeader" dataset="L" condition="L.Grp" height="6">
    <text x="0" y="0" width="100" height="6">Group [L.Grp]</text>
  </band>
  <band type="masterData" dataset="L" height="6">
    <text x="0" y="0" width="20" height="6">[Line].</text>
    <text x="20" y="0" width="100" height="6">[L.Descr]</text>
    <text x="120" y="0" width="40" height="6" align="right" format="#,##0.00">[L.Amount]</text>
  </band>
  <band type="groupFooter" dataset="L" condition="L.Grp" height="6">
    <text x="0" y="0" width="100" height="6">End of [L.Grp]</text>
  </band>
  <band type="footer" dataset="L" height="8">
    <text x="0" y="0" width="100" height="6">Lines [COUNT("L")] total [FORMATNUMBER(SUM("L", "Amount"), "#,##0.00")]</text>
  </band>
  <band type="summary" height="10">
    <text x="0" y="0" width="100" height="6">End of report</text>
  </band>
  <band type="pageFooter" height="8">
    <text x="0" y="0" width="180" height="6" align="right">Page [Page] of [TotalPages]</text>
  </band>
</report>
)XML";

} // namespace

// Templates read, laid out into pages and exported to PDF; bad templates
// refused with the file and the place named.
class TestReportEngine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Points at the connection the fixture opens in init; it is not deleted here, since cleanup
    // closes all connections instead.
    data::Connection *m_db = nullptr;

    // Adds the requested number of lines to document R0001 before preparing. With 5 lines the
    // footer total is 153.75, as the PDF test expects.
    PreparedReport prepareList(int lines)
    {
        printfixture::addLines(*m_db, "R0001", lines);
        Report report;
        report.loadFromFile(printfixture::writeFile(m_dir, "LIST.frf", kListTemplate));
        report.setVariable("DocNo", "R0001");
        report.setVariable("UserCode", "ADMIN");
        return report.prepare();
    }

    // Returns the ReportError message from loading or preparing, or an empty string when the
    // template is accepted, so rows can require certain words in it.
    QString prepareError(const QString &xml, const QString &fileName = "BAD.frf")
    {
        try {
            Report report;
            report.loadFromFile(printfixture::writeFile(m_dir, fileName, xml));
            report.setVariable("DocNo", "R0001");
            report.prepare();
        } catch (const ReportError &e) {
            return e.message();
        }
        return {};
    }

private slots:
    void init() { m_db = &printfixture::openCompany(m_dir); }
    void cleanup() { data::Connection::closeAll(); }

    void pdfHoldsFieldsWordsFormatsAndPageNumbers()
    {
        const PreparedReport report = prepareList(5);
        // Five lines fit on one A4 page, so every band, page numbers included, is on page 1.
        QCOMPARE(report.pageCount(), 1);
        const QString pdf = m_dir.filePath("list.pdf");
        ReportPainter::exportPdf(report, pdf);
        const QString text = printfixture::pdfText(pdf);
        QVERIFY2(text.contains("Header R0001 by ADMIN"), qPrintable(text));
        QVERIFY(text.contains("Receipt R0001"));
        QVERIFY(text.contains("Date 01/03/2026"));
        // Both sides go through thaiBase, so the amount in words is compared only on the
        // characters that function keeps.
        QVERIFY2(printfixture::thaiBase(text).contains(printfixture::thaiBase("หนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบสตางค์")),
                 qPrintable(text));
        // H.Amount does not exceed 1000000, so the visible expression hides this text.
        QVERIFY(!text.contains("Huge amount"));
        QVERIFY(text.contains("Group G1"));
        QVERIFY(text.contains("End of G2"));
        QVERIFY(text.contains("Item 5"));
        QVERIFY(text.contains("51.25"));
        QVERIFY(text.contains("Lines 5 total 153.75"));
        QVERIFY(text.contains("End of report"));
        QVERIFY(text.contains("Page 1 of 1"));
    }

    void longListsBreakIntoNumberedPages()
    {
        // With 120 lines the list needs at least three pages.
        const PreparedReport report = prepareList(120);
        QVERIFY(report.pageCount() >= 3);
        const QString pdf = m_dir.filePath("long.pdf");
        ReportPainter::exportPdf(report, pdf);
        // The extracted PDF text separates pages with form feeds, so each part is one page.
        const QStringList pages = printfixture::pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), report.pageCount());
        const QString last = QStringLiteral("Page %1 of %1").arg(report.pageCount());
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(report.pageCount())),
                     qPrintable(pages[i]));
            QVERIFY(pages[i].contains("Header R0001"));
            QVERIFY2(pages[i].contains("Description"), "the list header repeats on every page");
        }
        QVERIFY(pages.last().contains(last));
        QVERIFY(pages.last().contains("Item 120"));
        QVERIFY(pages.last().contains("End of report"));
        // Every row exactly once, in order.
        const QStringList texts = report.texts();
        QCOMPARE(texts.filter(QRegularExpression("^Item \\d+$")).size(), 120);
        QVERIFY(texts.indexOf("Item 119") < texts.indexOf("Item 120"));
    }

    void wrappedTextStretchesItsBand()
    {
        // A 30 mm wide box, 5 mm high, that wraps and stretches. The twelve words need several
        // lines, so its height must grow past 9 mm.
        const QString xml = R"(<report><band type="title" height="5">
            <text x="0" y="0" width="30" height="5" wrap="true" stretch="true">one two three four five six seven eight nine ten eleven twelve</text>
            </band><band type="summary" height="5"><text x="0" y="0" width="30" height="5">after</text></band></report>)";
        Report report;
        report.loadFromFile(printfixture::writeFile(m_dir, "WRAP.frf", xml));
        const PreparedReport prepared = report.prepare();
        const auto &items = prepared.pages.first().items;
        QCOMPARE(items.size(), 2);
        QVERIFY(items[0].rect.height() > 9);
        // The 0.01 mm tolerance allows for rounding when the summary band is placed directly after
        // the stretched title.
        QVERIFY2(items[1].rect.top() >= items[0].rect.bottom() - 0.01, "the next band starts below the stretched text");
    }

    // Each row gives a bad template and the pieces its message must contain: the file, and where
    // possible the line, the element's name and the faulty text.
    void badTemplatesNameFileAndPlace_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("not xml") << "<report><band type=\"title\" height=\"5\">" << QStringList{"BAD.frf", "line"};
        QTest::newRow("unknown attribute")
            << "<report>\n<band type=\"title\" heigth=\"5\"/></report>" << QStringList{"BAD.frf", "line 2", "heigth"};
        QTest::newRow("unknown band") << "<report><band type=\"middle\"/></report>" << QStringList{"middle"};
        QTest::newRow("expression syntax")
            << "<report><band type=\"title\" height=\"5\">\n<text name=\"Total\" x=\"0\" y=\"0\" width=\"9\" "
               "height=\"5\">[1 +* 2]</text></band></report>"
            << QStringList{"BAD.frf", "\"Total\"", "line 2", "1 +* 2"};
        QTest::newRow("unknown field")
            << "<report><dataset name=\"H\">select DocNo from Doc where DocNo = :DocNo</dataset>"
               "<band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\">[H.Nothing]"
               "</text></band></report>"
            << QStringList{"BAD.frf", "H.Nothing", "no field Nothing"};
        QTest::newRow("failing statement")
            << "<report><dataset name=\"H\">select * from NoSuchTable where DocNo = :DocNo</dataset></report>"
            << QStringList{"BAD.frf", "dataset \"H\"", "NoSuchTable"};
        QTest::newRow("parameter not a variable")
            << "<report><dataset name=\"H\">select * from Doc where DocNo = :Other</dataset></report>"
            << QStringList{"BAD.frf", "dataset \"H\"", ":Other"};
        QTest::newRow("unclosed bracket")
            << "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\">[DocNo"
               "</text></band></report>"
            << QStringList{"BAD.frf", "not closed"};
        QTest::newRow("failing function")
            << "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\">"
               "[TELL_REAL_ENG(5e15, 2)]</text></band></report>"
            << QStringList{"BAD.frf", "TELL_REAL_ENG", "999,999,999,999,999.99"};
        for (const char *height : {"nan", "inf", "-5", "-inf"})
            QTest::newRow(qPrintable(QStringLiteral("band height %1").arg(height)))
                << QStringLiteral("<report>\n<band type=\"masterData\" dataset=\"H\" height=\"%1\"/></report>")
                       .arg(height)
                << QStringList{"BAD.frf", "line 2", "height", height};
        QTest::newRow("negative width")
            << "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"-9\" height=\"5\">x"
               "</text></band></report>"
            << QStringList{"BAD.frf", "width"};
        // 150 mm top plus 150 mm bottom is 300 mm, more than the 297 mm page height this engine
        // uses by default.
        QTest::newRow("margins larger than the page")
            << "<report marginTop=\"150\" marginBottom=\"150\"/>" << QStringList{"BAD.frf", "margins"};
        QTest::newRow("page header filling the page")
            << "<report><band type=\"pageHeader\" height=\"290\"/></report>" << QStringList{"BAD.frf", "no room"};
        QTest::newRow("missing picture")
            << "<report><band type=\"title\" height=\"5\"><image x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
               "file=\"nowhere.png\"/></band></report>"
            << QStringList{"BAD.frf", "nowhere.png"};
    }
    void badTemplatesNameFileAndPlace()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, mentions);
        const QString message = prepareError(xml);
        QVERIFY2(!message.isEmpty(), "the template was accepted");
        for (const QString &m : mentions)
            QVERIFY2(message.contains(m), qPrintable(message + " lacks " + m));
    }

    // A remark far taller than a page (6,690 characters) is divided across
    // pages: every word printed once, nothing below the page footer's top,
    // the row's neighbours and the bands after it still there.
    void rowsTallerThanAPageContinueOnTheNextPages()
    {
        // Appends "word0 ", "word1 ", … until the text reaches 6690 characters, then drops the
        // trailing space so it can be compared with the printed words.
        QString remark;
        for (int i = 0; remark.size() < 6690; ++i)
            remark += QStringLiteral("word%1 ").arg(i);
        remark = remark.trimmed();
        data::Params p;
        p.set("Descr", remark);
        // Row 1 carries the tall remark with amount 5; row 2 is a short neighbour with amount 7
        // that must follow it.
        m_db->execute("insert into DocLine (DocNo, LineNo, Grp, Descr, Amount) values ('R0001', 1, 'G', :Descr, 5)", p);
        m_db->execute("insert into DocLine (DocNo, LineNo, Grp, Descr, Amount) values ('R0001', 2, 'G', 'short', 7)");
        const QString xml = R"(<report marginTop="10" marginBottom="10">
            <dataset name="L">select LineNo, Descr, Amount from DocLine where DocNo = :DocNo order by LineNo</dataset>
            <band type="masterData" dataset="L" height="6">
              <text x="0" y="0" width="20" height="6" frame="lrb">[L.LineNo]</text>
              <text x="20" y="0" width="60" height="6" frame="rb" wrap="true" stretch="true">[L.Descr]</text>
              <text x="80" y="0" width="30" height="6" frame="rb" align="right">[L.Amount]</text>
            </band>
            <band type="summary" height="6"><text x="0" y="0" width="60" height="6">after the rows</text></band>
            <band type="pageFooter" height="10"><text x="0" y="2" width="60" height="6">page [Page]</text></band>
            </report>)";
        Report report;
        report.loadFromFile(printfixture::writeFile(m_dir, "TALL.frf", xml));
        report.setVariable("DocNo", "R0001");
        const PreparedReport prepared = report.prepare();
        QVERIFY2(prepared.pageCount() >= 3, qPrintable(QString::number(prepared.pageCount())));
        QStringList words;
        // 297 mm page, minus the 10 mm bottom margin, minus the 10 mm page footer: 277 mm is where
        // the footer begins.
        const qreal footerTop = 297 - 10 - 10;
        for (int page = 0; page < prepared.pageCount(); ++page) {
            for (const PageItem &item : prepared.pages[page].items) {
                // Page footer items are skipped, since they sit below footerTop by design.
                if (item.text.startsWith("page "))
                    continue;
                QVERIFY2(item.rect.bottom() <= footerTop + 0.01, qPrintable(QStringLiteral("page %1: %2 ends at %3 mm")
                                                                                .arg(page + 1)
                                                                                .arg(item.text.left(20))
                                                                                .arg(item.rect.bottom())));
                if (item.text.contains("word"))
                    words += item.text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            }
        }
        // Joining the printed pieces gives back the whole remark, so every word was printed once
        // and in order across the pages.
        QCOMPARE(words.join(' '), remark);
        const QStringList texts = prepared.texts();
        // The row's amount is printed once, not again on each page the remark continues onto.
        QCOMPARE(texts.count("5"), 1);
        QVERIFY(texts.contains("short") && texts.contains("after the rows"));
        QVERIFY(texts.indexOf("short") > texts.indexOf("5"));
        QVERIFY(prepared.overflows.isEmpty());
    }

    // A text that does not fit its box is made a little smaller; one too
    // long for its line wraps when the box is tall enough; one far too long
    // is reported with its place and printed cut at its box, covering
    // nothing beside it.
    void textsTooLargeForTheirBoxAreShrunkWrappedOrReported()
    {
        // Four boxes: "Slightly" is a little too wide, "Far" much too wide for one line, "Fits"
        // wide enough, and "Tall" too wide but tall enough to wrap.
        const QString xml = R"(<report><band type="title" height="40">
            <text name="Slightly" x="0" y="0" width="20" height="6">Bank transfer</text>
            <text name="Far" x="0" y="7" width="20" height="6">A bank name much too long for this box</text>
            <text name="Fits" x="0" y="14" width="60" height="6">Bank transfer</text>
            <text name="Tall" x="0" y="21" width="40" height="14" valign="top">A bank name too long for one line of this box</text>
            </band></report>)";
        Report report;
        report.loadFromFile(printfixture::writeFile(m_dir, "FIT.frf", xml));
        const PreparedReport prepared = report.prepare();
        const auto &items = prepared.pages.first().items;
        // A slight overflow is met by shrinking the font below the 10 pt default, but not below
        // 7.5 pt.
        QVERIFY2(items[0].font.pointSizeF() < 10 && items[0].font.pointSizeF() >= 7.5,
                 qPrintable(QString::number(items[0].font.pointSizeF())));
        QCOMPARE(items[2].font.pointSizeF(), 10.0);
        // Only the text that cannot be made to fit is listed, with its file, its name and its
        // text.
        QCOMPARE(prepared.overflows.size(), 1);
        QVERIFY2(prepared.overflows[0].contains("FIT.frf") && prepared.overflows[0].contains("\"Far\"") &&
                     prepared.overflows[0].contains("much too long"),
                 qPrintable(prepared.overflows[0]));
        // Only "Far" is clipped; the shrunk and the wrapped texts are drawn whole.
        QVERIFY(items[1].clip && !items[0].clip && !items[3].clip);
        QVERIFY(items[3].flags & Qt::TextWordWrap);
        QVERIFY(!(items[2].flags & Qt::TextWordWrap));

        // On paper the cut text keeps to its box: nothing is drawn right of
        // it (paper at 10 dots a millimetre; the band starts at the 10 mm
        // margin).
        QImage paper(2100, 2970, QImage::Format_RGB32);
        paper.fill(Qt::white);
        // 10000 dots per metre is 10 per millimetre, so the 2100 × 2970 image is an A4 page.
        paper.setDotsPerMeterX(10000);
        paper.setDotsPerMeterY(10000);
        {
            QPainter painter(&paper);
            ReportPainter::paintPage(painter, prepared.pages.first());
        }
        int inkBeside = 0, inkInside = 0;
        // "Far" is at y 7 mm in a band that starts at 10 mm, 6 mm high, so rows 171–228 lie inside
        // its height. Columns 110–299 are inside its 20 mm width, and 306–699 lie just right of
        // its 30 mm edge.
        for (int y = 171; y < 229; ++y) {
            for (int x = 110; x < 300; ++x)
                inkInside += qGray(paper.pixel(x, y)) < 128;
            for (int x = 306; x < 700; ++x)
                inkBeside += qGray(paper.pixel(x, y)) < 128;
        }
        QVERIFY(inkInside > 0);
        // No dark pixel right of the clipped box, while some lie inside it.
        QCOMPARE(inkBeside, 0);
    }

    // Fields, variables and literals are read without the script engine:
    // what they print must be what the script engine prints, for every kind
    // of value a dataset or a variable holds, in every format, and a name
    // the script cannot read must still fail with its message.
    void simpleExpressionsPrintAsTheScriptEngine()
    {
        // Row 0 holds ordinary values of each kind; row 1 holds an empty string, a negative amount
        // near zero, a date string for a day that does not exist, invalid and null values, and a
        // number padded with spaces; row 2 is almost all null, including a null typed as double.
        DatasetRows lines;
        lines.name = "L";
        lines.fields = {"Descr", "Amount", "Qty", "Big", "PaidDate", "Moment", "UtcMoment", "Flag", "Day", "Code"};
        const QDateTime local(QDate(2026, 3, 1), QTime(13, 45, 7), Qt::LocalTime);
        const QDateTime utc(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC);
        lines.rows << QVariantList{QStringLiteral("ค่าขนส่ง ทางเรือ ก่อนหักภาษี"),
                                   1234567.891,
                                   3,
                                   qlonglong(999999999999),
                                   QStringLiteral("2026-03-01 00:00:00"),
                                   local,
                                   utc,
                                   true,
                                   QDate(2026, 3, 1),
                                   QStringLiteral("0105540000012")};
        lines.rows << QVariantList{QString(),
                                   -0.005,
                                   0,
                                   qlonglong(-2147483649),
                                   QStringLiteral("2026-02-29 00:00:00"),
                                   QDateTime(),
                                   QVariant(),
                                   false,
                                   QVariant(),
                                   QStringLiteral("  12.5 ")};
        lines.rows << QVariantList{QVariant(), QVariant(QMetaType::fromType<double>()),
                                   QVariant(), QVariant(),
                                   QVariant(), QVariant(),
                                   QVariant(), QVariant(),
                                   QVariant(), QStringLiteral("1e3")};
        QHash<QString, DatasetRows> datasets{{"L", lines}};
        const ReportFunctions functions;
        // Two evaluators over the same data; turning off the simple read in the second one makes
        // it send every expression to the script engine.
        ExpressionEvaluator fast(functions, datasets), script(functions, datasets);
        script.setSimpleExpressionsRead(false);
        const QList<std::pair<QString, QVariant>> variables{{"DocNo", QStringLiteral("PR26-0000005")},
                                                            {"Page", 7},
                                                            {"Rate", 0.03},
                                                            {"Empty", QVariant()},
                                                            {"NoAmount", QVariant(QMetaType::fromType<double>())},
                                                            {"Thai", QStringLiteral("บริษัท ชิปปิ้ง จำกัด")}};
        for (const auto &[name, value] : variables) {
            fast.setVariable(name, value);
            script.setVariable(name, value);
        }
        // Covers case and spacing in names, every field and variable, numeric and string literals,
        // null, Date, and one real arithmetic expression.
        const QStringList expressions{"L.Descr",    "l.descr",  "L.AMOUNT",    " L . Amount ", "L.Qty",    "L.Big",
                                      "L.PaidDate", "L.Moment", "L.UtcMoment", "L.Flag",       "L.Day",    "L.Code",
                                      "DocNo",      "Page",     "Rate",        "Empty",        "NoAmount", "Thai",
                                      "0",          "-12.50",   "1e3",         "\"ภาษี 3%\"",   "'x'",      "\"\"",
                                      "null",       "Date",     "L.Amount * 2"};
        // Each pair is a number format and a date format; the empty pair prints with neither.
        const QList<std::pair<QString, QString>> formats{
            {{}, {}}, {"#,##0.00", {}}, {"0.##", {}}, {{}, "dd/MM/bbbb"}, {"#,##0.00", "dd/MM/yyyy hh:mm"}};
        const ReportBand band;
        const QString file = "SIMPLE.frf";
        const TemplatePlace where(file, band);
        // Rows run from -1 to one past the last row, so positions before and after the data are
        // compared too.
        for (int row = -1; row <= lines.rows.size(); ++row) {
            fast.setRow("L", row);
            script.setRow("L", row);
            for (const QString &e : expressions)
                for (const auto &[number, date] : formats)
                    QVERIFY2(fast.text(e, where, number, date) == script.text(e, where, number, date),
                             qPrintable(QStringLiteral("row %1, [%2], format \"%3\", date \"%4\": \"%5\" printed, "
                                                       "the script prints \"%6\"")
                                            .arg(row)
                                            .arg(e, number, date, fast.text(e, where, number, date),
                                                 script.text(e, where, number, date))));
        }
        // Spot checks of what an accountant reads, so that both ways cannot
        // be wrong together.
        fast.setRow("L", 0);
        QCOMPARE(fast.text("L.Amount", where, "#,##0.00", {}), QStringLiteral("1,234,567.89"));
        // The bbbb format prints the Buddhist-era year, 543 more than the Gregorian year stored.
        QCOMPARE(fast.text("L.PaidDate", where, {}, "dd/MM/bbbb"), QStringLiteral("01/03/2569"));
        // A 64-bit integer beyond 32 bits keeps every digit under a two-decimal format.
        QCOMPARE(fast.text("L.Big", where, "#,##0.00", {}), QStringLiteral("999,999,999,999.00"));
        // A numeric-looking code keeps its leading zero; it is not turned into a number.
        QCOMPARE(fast.text("L.Code", where, {}, {}), QStringLiteral("0105540000012"));
        fast.setRow("L", 2);
        // The null typed as double in row 2 prints as an empty string even under a number format.
        QCOMPARE(fast.text("L.Amount", where, "#,##0.00", {}), QString());

        // A field or variable the script cannot read fails the same way.
        for (const QString &e : {QStringLiteral("L.NoSuchField"), QStringLiteral("NoSuchName")}) {
            // Each evaluator's message is captured separately, so the two can be compared word for
            // word.
            QString fastError, scriptError;
            try {
                fast.text(e, where, {}, {});
            } catch (const ReportError &error) {
                fastError = error.message();
            }
            try {
                script.text(e, where, {}, {});
            } catch (const ReportError &error) {
                scriptError = error.message();
            }
            QVERIFY2(fastError.contains("SIMPLE.frf") && fastError.contains(e), qPrintable(fastError));
            QCOMPARE(fastError, scriptError);
        }
    }

    // Each row is a statement that writes, including a delete reached through a WITH clause.
    void datasetsOnlyRead_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("update") << "update Config set AutoGenGL = 'X'";
        QTest::newRow("delete") << "delete from Config";
        QTest::newRow("with delete") << "with X as (select 1) delete from Config";
        QTest::newRow("insert") << "insert into Config (Id, AutoGenGL) values (2, 'X')";
    }
    void datasetsOnlyRead()
    {
        QFETCH(QString, statement);
        // The statement is HTML-escaped so it stays valid XML text inside the dataset element.
        const QString message = prepareError(
            QStringLiteral("<report><dataset name=\"H\">%1</dataset></report>").arg(statement.toHtmlEscaped()));
        QVERIFY2(message.contains("BAD.frf") && message.contains("dataset \"H\""), qPrintable(message));
        // Config still has its single row with AutoGenGL 'N', so none of the statements changed
        // anything.
        QCOMPARE(m_db->scalar("select count(*) from Config where AutoGenGL = 'N'").toInt(), 1);
        QCOMPARE(m_db->scalar("select count(*) from Config").toInt(), 1);
        // The program itself may write again afterwards.
        m_db->execute("update Config set OnhandDecimal = 3");
        QCOMPARE(m_db->scalar("select OnhandDecimal from Config").toInt(), 3);
    }

    void endlessExpressionsAreStopped()
    {
        Report report;
        // The expression is a script function that never returns.
        report.loadFromFile(printfixture::writeFile(
            m_dir, "LOOP.frf",
            "<report><band type=\"title\" height=\"5\"><text name=\"Spin\" x=\"0\" y=\"0\" width=\"9\" "
            "height=\"5\">[(function () { for (;;) {} })()]</text></band></report>"));
        // A 300 ms limit; the 10 s bound below only guards against the limit being ignored.
        report.setTimeLimit(300);
        QElapsedTimer timer;
        timer.start();
        try {
            report.prepare();
            QFAIL("an endless loop finished");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains("LOOP.frf") && e.message().contains("stopped") &&
                         e.message().contains("\"Spin\""),
                     qPrintable(e.message()));
        }
        QVERIFY(timer.elapsed() < 10000);
    }

    // "Date" prints the moment of the run, and the script's own Date still
    // builds dates.
    void dateIsTheRunDateAndTheScriptDate()
    {
        // Date prints the run date as dd/MM/yyyy. The script's own Date constructor counts months
        // from 0, so month 0 with day 31 gives getDate() 31.
        Report report;
        report.loadFromFile(printfixture::writeFile(
            m_dir, "DATE.frf",
            R"(<report><band type="title" height="5"><text x="0" y="0" width="190" height="5">[Date]|[FORMATDATE(Date, "yyyy")]|[new Date(2026, 0, 31).getDate()]|[FORMATDATE(new Date(2026, 0, 31), "dd/MM/yyyy")]|[THAIDATE(Date) != ""]</text></band></report>)"));
        const QDate today = QDate::currentDate();
        QCOMPARE(report.prepare().texts(),
                 QStringList{
                     QStringLiteral("%1|%2|31|31/01/2026|true").arg(today.toString("dd/MM/yyyy")).arg(today.year())});
    }

    // The page count used in an expression: the report is laid out again
    // once the count is known.
    void pageCountInExpressions()
    {
        // 120 lines give several pages, so Page and TotalPages differ on every page except the
        // last.
        printfixture::addLines(*m_db, "R0001", 120);
        const QString xml = R"(<report>
            <dataset name="L">select Descr from DocLine where DocNo = :DocNo order by LineNo</dataset>
            <band type="masterData" dataset="L" height="6"><text x="0" y="0" width="60" height="6">[L.Descr]</text></band>
            <band type="pageFooter" height="8">
              <text x="0" y="0" width="90" height="6" visible="Page == TotalPages">last page</text>
              <text x="100" y="0" width="90" height="6">[Page] / [TotalPages] ([TotalPages - Page] to go)</text>
            </band></report>)";
        Report report;
        report.loadFromFile(printfixture::writeFile(m_dir, "COUNT.frf", xml));
        report.setVariable("DocNo", "R0001");
        const PreparedReport prepared = report.prepare();
        const int pages = prepared.pageCount();
        QVERIFY(pages >= 3);
        // The visible expression holds only on the last page, so "last page" appears exactly once.
        QCOMPARE(prepared.texts().count("last page"), 1);
        // The last page's counter text must say 0 to go, whether or not it is that page's last
        // item.
        QVERIFY(prepared.pages.last().items.last().text == QStringLiteral("%1 / %1 (0 to go)").arg(pages) ||
                prepared.texts().contains(QStringLiteral("%1 / %1 (0 to go)").arg(pages)));
        QVERIFY(prepared.texts().contains(QStringLiteral("1 / %1 (%2 to go)").arg(pages).arg(pages - 1)));
    }

    void missingTemplateIsNamed()
    {
        Report report;
        const QString path = m_dir.filePath("NOWHERE.frf");
        // The first call proves a ReportError is thrown; the second catches it again to read its
        // message.
        QVERIFY_THROWS_EXCEPTION(ReportError, report.loadFromFile(path));
        try {
            report.loadFromFile(path);
        } catch (const ReportError &e) {
            QVERIFY(e.message().contains(path));
        }
    }

    void userTextReachesStatementsAsBoundParameters()
    {
        Report report;
        report.loadFromFile(printfixture::writeFile(
            m_dir, "INJ.frf",
            "<report><dataset name=\"H\">select count(*) N from Doc where DocNo = :DocNo</dataset>"
            "<band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"90\" height=\"5\">rows [H.N]</text>"
            "</band></report>"));
        // The value contains quotes and an always-true condition. Bound as a parameter, it matches
        // no DocNo, so the count is 0 and the Doc table still has its one row.
        report.setVariable("DocNo", "x' or '1'='1");
        QCOMPARE(report.prepare().texts(), QStringList{"rows 0"});
        QCOMPARE(m_db->scalar("select count(*) from Doc").toInt(), 1);
    }

    void formatFloat_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // 1234567.891 rounded to two places and grouped by thousands gives 1,234,567.89.
        QTest::newRow("grouping") << "#,##0.00" << 1234567.891 << "1,234,567.89";
        QTest::newRow("required zero") << "#,##0.00" << 0.0 << "0.00";
        // Optional decimals drop when zero: 6 prints as 6, while spaces outside the digits are
        // kept.
        QTest::newRow("optional decimals") << " #,###,###.###### " << 6.0 << " 6 ";
        QTest::newRow("optional decimals kept") << " #,###,###.###### " << 6.125 << " 6.125 ";
        // With no required digit, zero prints as an empty string, and 0.5 prints as .5 without a
        // leading zero.
        QTest::newRow("zero without required digit") << "#,###.##" << 0.0 << "";
        QTest::newRow("fraction only") << "#,###.##" << 0.5 << ".5";
        // The part after ';' formats negatives without a minus sign, so -1234.5 gives (1,234.5).
        QTest::newRow("negative section") << "#,###.##;(#,###.##)" << -1234.5 << "(1,234.5)";
        QTest::newRow("minus without section") << "#,##0.00" << -5.0 << "-5.00";
        // -0.001 rounds to zero at two places and prints 0.00 without a minus sign.
        QTest::newRow("rounds to zero") << "#,##0.00" << -0.001 << "0.00";
        QTest::newRow("whole units") << "###,###,##0 " << 2.0 << "2 ";
        QTest::newRow("fixed decimals") << " #,###,##0.000 " << 6.5 << " 6.500 ";
    }
    void formatFloat()
    {
        QFETCH(QString, picture);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // FormatFloat takes the picture first and the value second.
        QCOMPARE(FormatFloat(picture, value), expected);
    }
};

QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
