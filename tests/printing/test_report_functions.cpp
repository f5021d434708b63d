/*
 * Tests the seven report functions by calling them by name through ReportFunctions, against the
 * company database that printfixture opens in m_dir, whose ProductUnits and Config rows supply the
 * unit names and sizes. A data-driven table checks words and quantities, with names in mixed
 * letter case. Further slots change Config, check the error raised while a Report is prepared,
 * check names the class does not own, and check templates that call the functions. init opens the
 * company before each slot and cleanup closes every connection after it.
 */
#include "PrintFixture.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportFunctions.h"

#include <QtTest>

using namespace printing;

// The seven report functions: words through the text helpers, quantities in
// large and small units read from ProductUnits and Config. Unit 2 is a BOX of
// 12 PCS (also the stock unit), unit 1 the PCS itself, unit 4 a SACK of 50 KG
// whose product has no stock unit.
class TestReportFunctions : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by each init, so it is only valid between init and cleanup.
    data::Connection *m_db = nullptr;
    ReportFunctions m_functions;

    // value() assumes the name is one of the seven, so otherNamesAreNotOurs checks has_value() on
    // the raw call instead.
    QString call(const QString &name, const QVariantList &args) { return m_functions.call(name, args).value(); }

private slots:
    void init() { m_db = &printfixture::openCompany(m_dir); }
    void cleanup() { data::Connection::closeAll(); }

    // Each row gives the exact text expected, doubled spaces included, so spacing is part of what
    // is tested.
    void functions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thai baht") << "TELL_REAL_THAI" << QVariantList{21.01, 2} << "ยี่สิบเอ็ดบาทหนึ่งสตางค์";
        QTest::newRow("thai baht lower case") << "tell_real_thai" << QVariantList{100, 2} << "หนึ่งร้อยบาทถ้วน";
        QTest::newRow("thai number") << "TELL_REAL_THAI2" << QVariantList{0.75, 2} << "จุดเจ็ดสิบห้า";
        QTest::newRow("english baht") << "Tell_Real_Eng" << QVariantList{100, 2} << "ONE  HUNDRED  BAHT  ONLY";
        QTest::newRow("english number") << "TELL_REAL_ENG2" << QVariantList{100, 2} << "ONE  HUNDRED   ONLY";
        // Quantities are in pieces: 30 pieces of unit 2 (12 a BOX) gives 30 / 12 = 2 boxes with 6
        // left, hence "2 BOX 6 PCS". Likewise 1250 gives 104 boxes with 2 left.
        QTest::newRow("onhand boxes and pieces") << "ONHANDQUANTITY" << QVariantList{30, 2} << "2 BOX 6 PCS";
        QTest::newRow("onhand whole boxes") << "OnHandQuantity" << QVariantList{12, 2} << "1 BOX";
        QTest::newRow("onhand zero") << "ONHANDQUANTITY" << QVariantList{0, 2} << "0 BOX";
        // The sign is printed once, as "- ", before the whole quantity, not on each part.
        QTest::newRow("onhand negative") << "ONHANDQUANTITY" << QVariantList{-30, 2} << "- 2 BOX 6 PCS";
        QTest::newRow("onhand fraction 1") << "ONHANDQUANTITY" << QVariantList{7.5, 1} << "7.5 PCS";
        QTest::newRow("onhand large only in pieces") << "ONHANDQUANTITY" << QVariantList{1250, 2} << "104 BOX 2 PCS";
        // An unknown unit shows the quantity without its sign, followed by ERROR.
        QTest::newRow("onhand unknown unit") << "ONHANDQUANTITY" << QVariantList{-30, 99} << "30 ERROR";
        // The third argument picks the part: 1 the large, 2 the small with a leading space, and
        // any other value gives IDERROR.
        QTest::newRow("large part") << "ONHANDQUANTITYLSUNIT" << QVariantList{30, 2, 1} << "2 BOX";
        QTest::newRow("small part") << "ONHANDQUANTITYLSUNIT" << QVariantList{30, 2, 2} << " 6 PCS";
        QTest::newRow("negative large part") << "ONHANDQUANTITYLSUNIT" << QVariantList{-30, 2, 1} << "- 2 BOX";
        QTest::newRow("bad part") << "ONHANDQUANTITYLSUNIT" << QVariantList{30, 2, 3} << "30 IDERROR";
        QTest::newRow("part of fraction 1") << "ONHANDQUANTITYLSUNIT" << QVariantList{5, 1, 2} << "5 PCS";
        QTest::newRow("part unknown unit") << "ONHANDQUANTITYLSUNIT" << QVariantList{5, 99, 1} << "5 ERROR";
        // Quantities are rounded before splitting, so values just under 36 give 3 whole boxes and
        // not a tiny fraction of a piece.
        QTest::newRow("onhand binary residue") << "ONHANDQUANTITY" << QVariantList{35.9999999995, 2} << "3 BOX";
        QTest::newRow("onhand product residue") << "ONHANDQUANTITY" << QVariantList{0.1 * 3 * 120, 2} << "3 BOX";
        // After that rounding the small part of 36 pieces is nothing, so the small-part call gives
        // an empty string.
        QTest::newRow("parts of a residue") << "ONHANDQUANTITYLSUNIT" << QVariantList{35.9999999995, 2, 2} << "";
        QTest::newRow("stock unknown unit") << "FRACSMALLBYSTOCK" << QVariantList{-1.5, 99} << "1.5 ERROR";
        // The quantity is turned into the stock unit and written as whole part, ";", then a
        // fraction. For example, 8 pieces in row "pieces to boxes" are 8 / 12, reduced to 2/3 BOX.
        // A whole number of boxes drops the fraction and one space.
        QTest::newRow("half") << "FRACSMALLBYSTOCK" << QVariantList{2.5, 2} << "2;1/2  BOX";
        QTest::newRow("quarter") << "FRACSMALLBYSTOCK" << QVariantList{0.25, 2} << ";1/4  BOX";
        QTest::newRow("nothing") << "FRACSMALLBYSTOCK" << QVariantList{0, 2} << ";0  BOX";
        QTest::newRow("pieces to boxes") << "FRACSMALLBYSTOCK" << QVariantList{8, 1} << ";2/3  BOX";
        QTest::newRow("whole boxes") << "FRACSMALLBYSTOCK" << QVariantList{3, 2} << "3;BOX";
        QTest::newRow("negative keeps its sign") << "FRACSMALLBYSTOCK" << QVariantList{-2.5, 2} << "- 2;1/2  BOX";
        // Zero needs no stock unit, so unit 4 gives ";0" here, while a quantity of 1 raises the
        // error tested below.
        QTest::newRow("nothing without a stock unit") << "FRACSMALLBYSTOCK" << QVariantList{0, 4} << ";0";
    }
    void functions()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(call(name, args), expected);
    }

    void configBracketsAndDecimals()
    {
        // OnhandDecimal gives the small part two decimals and UnitLeft/UnitRight wrap each unit
        // name. In the last check, 30.004 pieces still shows as 6.00 PCS.
        m_db->execute("update Config set OnhandDecimal = 2, UnitLeft = '(', UnitRight = ')'");
        QCOMPARE(call("ONHANDQUANTITY", {30, 2}), QStringLiteral("2 (BOX) 6.00 (PCS)"));
        QCOMPARE(call("ONHANDQUANTITY", {0, 2}), QStringLiteral("0 (BOX)"));
        QCOMPARE(call("ONHANDQUANTITY", {35.9999999995, 2}), QStringLiteral("3 (BOX)"));
        QCOMPARE(call("ONHANDQUANTITY", {30.004, 2}), QStringLiteral("2 (BOX) 6.00 (PCS)"));
        // The split parts use neither brackets nor the Config decimals.
        QCOMPARE(call("ONHANDQUANTITYLSUNIT", {30, 2, 2}), QStringLiteral(" 6 PCS"));
    }

    // Without a stock unit to divide by, the run ends with one message
    // that names the function once.
    void stockQuantityWithoutStockUnitFails()
    {
        // A direct call throws; the report below shows how prepare() reports the same call from a
        // template.
        QVERIFY_THROWS_EXCEPTION(ReportError, call("FRACSMALLBYSTOCK", {1, 4}));
        Report report;
        report.loadFromFile(printfixture::writeFile(
            m_dir, "S.frf",
            "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"90\" height=\"5\">"
            "[FRACSMALLBYSTOCK(1, 4)]</text></band></report>"));
        try {
            report.prepare();
            QFAIL("a quantity without a stock unit was printed");
        } catch (const ReportError &e) {
            QCOMPARE(e.message().count("FRACSMALLBYSTOCK"), 2); // the expression and the function's message
            QVERIFY2(e.message().contains("FRACSMALLBYSTOCK: the product of unit 4"), qPrintable(e.message()));
        }
    }

    void otherNamesAreNotOurs()
    {
        // A name that is not one of the seven returns an empty result rather than throwing.
        QVERIFY(!m_functions.call("SUM", {1}).has_value());
        QVERIFY(ReportFunctions::isReportFunction("fracSmallByStock"));
    }

    void templatesCallThemInAnyCase()
    {
        Report report;
        report.loadFromFile(printfixture::writeFile(
            m_dir, "F.frf",
            "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"90\" height=\"5\">"
            "[onhandquantity(30, 2)]|[Tell_Real_Eng2(21.01, 2)]|[FracSmallByStock(2.5, 2)]</text></band></report>"));
        // The three calls in one text object are replaced in place, keeping the "|" between them.
        QCOMPARE(report.prepare().texts(), QStringList{"2 BOX 6 PCS|TWENTY ONE   POINT ONE  |2;1/2  BOX"});
    }
};

QTEST_MAIN(TestReportFunctions)
#include "test_report_functions.moc"
