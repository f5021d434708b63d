/*
 * Checks the utility functions: amounts spelled out in Thai and English, both as baht with satang
 * and as plain numbers, half-up rounding to a number of decimals, range checks on amounts, left
 * padding, and the year and month of a date. The word tests are data-driven. Each row gives an
 * amount, the expected baht text and the expected number text at two decimals. The English rows
 * write each blank as an underscore, which blanks turns back into a space before comparing.
 */
#include "Utility.h"

#include <QtTest>

using namespace app;

// Amount-in-words, rounding on decimal digits and padding.
class TestUtility : public QObject {
    Q_OBJECT

    // The English tables write each blank as a visible mark.
    static QString blanks(QString text) { return text.replace(u'_', u' '); }

private slots:
    void thaiWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("baht");
        QTest::addColumn<QString>("number");
        QTest::newRow("1234.50") << 1234.50 << "หนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบสตางค์"
                                 << "หนึ่งพันสองร้อยสามสิบสี่จุดห้าสิบ";
        QTest::newRow("21.01") << 21.01 << "ยี่สิบเอ็ดบาทหนึ่งสตางค์"
                               << "ยี่สิบเอ็ดจุดหนึ่ง";
        QTest::newRow("100") << 100.0 << "หนึ่งร้อยบาทถ้วน"
                             << "หนึ่งร้อย";
        QTest::newRow("101") << 101.0 << "หนึ่งร้อยหนึ่งบาทถ้วน"
                             << "หนึ่งร้อยหนึ่ง";
        QTest::newRow("111") << 111.0 << "หนึ่งร้อยสิบเอ็ดบาทถ้วน"
                             << "หนึ่งร้อยสิบเอ็ด";
        QTest::newRow("1000001") << 1000001.0 << "หนึ่งล้านหนึ่งบาทถ้วน"
                                 << "หนึ่งล้านหนึ่ง";
        QTest::newRow("12345678.90") << 12345678.90 << "สิบสองล้านสามแสนสี่หมื่นห้าพันหกร้อยเจ็ดสิบแปดบาทเก้าสิบสตางค์"
                                     << "สิบสองล้านสามแสนสี่หมื่นห้าพันหกร้อยเจ็ดสิบแปดจุดเก้าสิบ";
        // With no whole part the words start straight at the baht or point word, so 0.75 gives
        // only the satang words.
        QTest::newRow("0.75") << 0.75 << "บาทเจ็ดสิบห้าสตางค์"
                              << "จุดเจ็ดสิบห้า";
        // Zero gives an empty string in both forms, not a word for zero.
        QTest::newRow("0") << 0.0 << ""
                           << "";
        QTest::newRow("11 million") << 11000021.0 << "สิบเอ็ดล้านยี่สิบเอ็ดบาทถ้วน"
                                    << "สิบเอ็ดล้านยี่สิบเอ็ด";
        // Values past the 32-bit int limit are spelled the same way, so the whole part is not
        // limited to the int range.
        QTest::newRow("int max") << 2147483647.0 << "สองพันหนึ่งร้อยสี่สิบเจ็ดล้านสี่แสนแปดหมื่นสามพันหกร้อยสี่สิบเจ็ดบาทถ้วน"
                                 << "สองพันหนึ่งร้อยสี่สิบเจ็ดล้านสี่แสนแปดหมื่นสามพันหกร้อยสี่สิบเจ็ด";
        // The range a document holds, to twelve integer digits.
        QTest::newRow("one satang") << 0.01 << "บาทหนึ่งสตางค์"
                                    << "จุดหนึ่ง";
        QTest::newRow("fifty satang") << 0.50 << "บาทห้าสิบสตางค์"
                                      << "จุดห้าสิบ";
        QTest::newRow("int max + 1") << 2147483648.0 << "สองพันหนึ่งร้อยสี่สิบเจ็ดล้านสี่แสนแปดหมื่นสามพันหกร้อยสี่สิบแปดบาทถ้วน"
                                     << "สองพันหนึ่งร้อยสี่สิบเจ็ดล้านสี่แสนแปดหมื่นสามพันหกร้อยสี่สิบแปด";
        QTest::newRow("money limit")
            << 999999999999.99 << "เก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้าล้านเก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้าบาทเก้าสิบเก้าสตางค์"
            << "เก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้าล้านเก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้าจุดเก้าสิบเก้า";
        // Above a million millions the million word repeats: 1000000000001 reads as one million
        // million and one.
        QTest::newRow("million millions") << 1000000000001.0 << "หนึ่งล้านล้านหนึ่งบาทถ้วน"
                                          << "หนึ่งล้านล้านหนึ่ง";
        QTest::newRow("eleven thousand millions") << 11000000000.0 << "หนึ่งหมื่นหนึ่งพันล้านบาทถ้วน"
                                                  << "หนึ่งหมื่นหนึ่งพันล้าน";
        // 9.999 rounds to 10.00 at two decimals, so the satang carry into the whole part and the
        // text takes the whole-amount ending.
        QTest::newRow("satang carry") << 9.999 << "สิบบาทถ้วน"
                                      << "สิบ";
        // A negative amount gets a minus word in front of the text for its absolute value.
        QTest::newRow("negative") << -21.01 << "ลบยี่สิบเอ็ดบาทหนึ่งสตางค์"
                                  << "ลบยี่สิบเอ็ดจุดหนึ่ง";
    }
    void thaiWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, baht);
        QFETCH(QString, number);
        QCOMPARE(ThaiBahtText(2, amount), baht);
        QCOMPARE(ThaiNumberText(2, amount), number);
    }

    void englishWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("baht");
        QTest::addColumn<QString>("number");
        // In English, each scale word is followed by two blanks. The baht form ends in BAHT ONLY
        // or in BAHT AND followed by the SATANG words. The number form uses POINT and ends with
        // two blanks after the fraction.
        QTest::newRow("1234.50") << 1234.50 << "ONE__THOUSAND_TWO__HUNDRED_THIRTY_FOUR__BAHT__AND_FIFTY__SATANG"
                                 << "ONE__THOUSAND_TWO__HUNDRED_THIRTY_FOUR___POINT_FIFTY__";
        QTest::newRow("21.01") << 21.01 << "TWENTY_ONE__BAHT__AND_ONE__SATANG"
                               << "TWENTY_ONE___POINT_ONE__";
        QTest::newRow("100") << 100.0 << "ONE__HUNDRED__BAHT__ONLY"
                             << "ONE__HUNDRED___ONLY";
        QTest::newRow("15000") << 15000.0 << "FIFTEEN__THOUSAND__BAHT__ONLY"
                               << "FIFTEEN__THOUSAND___ONLY";
        QTest::newRow("2000000") << 2000000.0 << "TWO__MILLION__BAHT__ONLY"
                                 << "TWO__MILLION___ONLY";
        // With no whole part, the English text starts with a single blank before BAHT.
        QTest::newRow("0.75") << 0.75 << "_BAHT__AND_SEVENTY_FIVE__SATANG"
                              << "__POINT_SEVENTY_FIVE__";
        QTest::newRow("40040") << 40040.0 << "FOURTY__THOUSAND_FOURTY__BAHT__ONLY"
                               << "FOURTY__THOUSAND_FOURTY___ONLY";
        QTest::newRow("123456789") << 123456789.0
                                   << "ONE__HUNDRED_TWENTY_THREE__MILLION_FOUR__HUNDRED_FIFTY_SIX__THOUSAND_SEVEN__"
                                      "HUNDRED_EIGHTY_NINE__BAHT__ONLY"
                                   << "ONE__HUNDRED_TWENTY_THREE__MILLION_FOUR__HUNDRED_FIFTY_SIX__THOUSAND_SEVEN__"
                                      "HUNDRED_EIGHTY_NINE___ONLY";
        QTest::newRow("101") << 101.0 << "ONE__HUNDRED_ONE__BAHT__ONLY"
                             << "ONE__HUNDRED_ONE___ONLY";
        QTest::newRow("one satang") << 0.01 << "_BAHT__AND_ONE__SATANG"
                                    << "__POINT_ONE__";
        QTest::newRow("fifty satang") << 0.50 << "_BAHT__AND_FIFTY__SATANG"
                                      << "__POINT_FIFTY__";
        // English switches to BILLION above a thousand million and to TRILLION at a million
        // million.
        QTest::newRow("int max + 1") << 2147483648.0
                                     << "TWO__BILLION_ONE__HUNDRED_FOURTY_SEVEN__MILLION_FOUR__HUNDRED_EIGHTY_THREE__"
                                        "THOUSAND_SIX__HUNDRED_FOURTY_EIGHT__BAHT__ONLY"
                                     << "TWO__BILLION_ONE__HUNDRED_FOURTY_SEVEN__MILLION_FOUR__HUNDRED_EIGHTY_THREE__"
                                        "THOUSAND_SIX__HUNDRED_FOURTY_EIGHT___ONLY";
        QTest::newRow("money limit")
            << 999999999999.99
            << "NINE__HUNDRED_NINETY_NINE__BILLION_NINE__HUNDRED_NINETY_NINE__MILLION_NINE__HUNDRED_NINETY_NINE__"
               "THOUSAND_NINE__HUNDRED_NINETY_NINE__BAHT__AND_NINETY_NINE__SATANG"
            << "NINE__HUNDRED_NINETY_NINE__BILLION_NINE__HUNDRED_NINETY_NINE__MILLION_NINE__HUNDRED_NINETY_NINE__"
               "THOUSAND_NINE__HUNDRED_NINETY_NINE___POINT_NINETY_NINE__";
        QTest::newRow("a trillion and one") << 1000000000001.0 << "ONE__TRILLION_ONE__BAHT__ONLY"
                                            << "ONE__TRILLION_ONE___ONLY";
        // Negative amounts get MINUS and one blank in front.
        QTest::newRow("negative") << -100.0 << "MINUS_ONE__HUNDRED__BAHT__ONLY"
                                  << "MINUS_ONE__HUNDRED___ONLY";
        QTest::newRow("0") << 0.0 << ""
                           << "";
    }
    void englishWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, baht);
        QFETCH(QString, number);
        QCOMPARE(EnglishBahtText(2, amount), blanks(baht));
        QCOMPARE(EnglishNumberText(2, amount), blanks(number));
    }

    void zeroDecimalsSpellTheRoundedWhole()
    {
        // Zero decimals round to whole baht first: 1234.5 becomes 1235 and 21.4 becomes 21, each
        // ending in the whole-amount word.
        QCOMPARE(ThaiBahtText(0, 1234.5), QStringLiteral("หนึ่งพันสองร้อยสามสิบห้าบาทถ้วน"));
        QCOMPARE(EnglishBahtText(0, 21.4), QStringLiteral("TWENTY ONE  BAHT  ONLY"));
    }

    void amountsBeyondFifteenDigitsThrow_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        // Each row must make all four word functions throw AmountOutOfRange. 1e15 has sixteen
        // integer digits, -3e15 checks size regardless of sign, 1.5 at sixteen decimals also needs
        // more than fifteen digits, and NaN is rejected as well.
        QTest::newRow("just above") << 1e15 << 2;
        QTest::newRow("negative") << -3e15 << 2;
        QTest::newRow("huge") << 1e30 << 2;
        QTest::newRow("fraction digits") << 1.5 << 16;
        QTest::newRow("not a number") << std::nan("") << 2;
    }
    void amountsBeyondFifteenDigitsThrow()
    {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QVERIFY_THROWS_EXCEPTION(AmountOutOfRange, ThaiBahtText(decimals, amount));
        QVERIFY_THROWS_EXCEPTION(AmountOutOfRange, ThaiNumberText(decimals, amount));
        QVERIFY_THROWS_EXCEPTION(AmountOutOfRange, EnglishBahtText(decimals, amount));
        QVERIFY_THROWS_EXCEPTION(AmountOutOfRange, EnglishNumberText(decimals, amount));
    }

    void roundHalfUp_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // 2.675 has no exact double and is stored slightly below, so naive rounding would give
        // 2.67; the function must round the decimal value and give 2.68. The 1.005 row checks the
        // same case.
        QTest::newRow("2.675 up") << 15 << 2 << 2.675 << 2.68;
        QTest::newRow("2.674 down") << 15 << 2 << 2.674 << 2.67;
        // Halves of negative values round away from zero.
        QTest::newRow("negative away from zero") << 15 << 2 << -1.235 << -1.24;
        QTest::newRow("whole unchanged") << 15 << 2 << 5.0 << 5.0;
        QTest::newRow("carry into integer") << 15 << 2 << 9.995 << 10.0;
        QTest::newRow("1.005 up") << 15 << 2 << 1.005 << 1.01;
        QTest::newRow("large") << 15 << 2 << 1234567.125 << 1234567.13;
        // A precision of 18 gives the same half-up result on a half that a double holds exactly.
        QTest::newRow("precision 18") << 18 << 2 << 0.125 << 0.13;
        // At zero decimals 2.5 goes to 3, not to the even 2.
        QTest::newRow("zero decimals") << 15 << 0 << 2.5 << 3.0;
        // A value below half a unit of the last decimal rounds to zero.
        QTest::newRow("tiny") << 15 << 2 << 0.004 << 0.0;
    }
    void roundHalfUp()
    {
        QFETCH(int, precision);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundHalfUp(precision, decimals, value), expected);
    }

    void padLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QChar>("pad");
        QTest::addColumn<QString>("expected");
        // PadLeft trims the text first. It then pads on the left with the given character up to
        // the length, or keeps only the first length characters when the text is longer. For
        // example, '  AB  ' trims to 'AB' and pads to '  AB'.
        QTest::newRow("month") << "7" << 2 << QChar(u'0') << "07";
        QTest::newRow("document number") << "AB12" << 8 << QChar(u' ') << "    AB12";
        QTest::newRow("cut") << "ABCDEFGHIJ" << 8 << QChar(u' ') << "ABCDEFGH";
        QTest::newRow("trimmed first") << "  AB  " << 4 << QChar(u' ') << "  AB";
        QTest::newRow("exact") << "ABCD" << 4 << QChar(u' ') << "ABCD";
    }
    void padLeft()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QChar, pad);
        QFETCH(QString, expected);
        QCOMPARE(PadLeft(text, length, pad), expected);
    }

    void yearAndMonth()
    {
        // YearOf and MonthOf are checked on the last day of a year and the first day of the next,
        // where the month wraps from twelve to one.
        QCOMPARE(YearOf(QDate(2026, 12, 31)), 2026);
        QCOMPARE(MonthOf(QDate(2026, 12, 31)), 12);
        QCOMPARE(MonthOf(QDate(2027, 1, 1)), 1);
    }
};

QTEST_GUILESS_MAIN(TestUtility)
#include "test_utility.moc"
