/*
 * Checks Money's conversions against fixed cases. Amounts become whole hundredths, with half-way
 * values rounded away from zero. Values past twelve integer digits, and values that are not
 * finite, are refused with DbError. Sums of cents that would pass the qint64 limit throw instead
 * of wrapping. Rates count only above zero, below 100000 and with at most seven decimals. Each
 * data function feeds rows to the slot of the same name, which runs once per row.
 */
#include "DbError.h"
#include "Money.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace data;

// The one checked conversion of amounts for the ledger, and its limits:
// 12 integer digits for amounts, rates above 0 up to 99,999.9999999 with 7 decimals.
class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void cents_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("minus zero") << -0.0 << qint64(0);
        // As a double, 2.675 sits slightly below 2.675, yet the expected 268 shows it is rounded
        // as a half-way case away from zero; the negative row mirrors it to -268.
        QTest::newRow("half a satang up") << 2.675 << qint64(268);
        QTest::newRow("half a satang down, negative") << -2.675 << qint64(-268);
        // Twelve integer digits is the top of the accepted range; 99999999999999 cents is far
        // inside qint64.
        QTest::newRow("largest amount") << 999999999999.99 << qint64(99999999999999);
        QTest::newRow("most negative amount") << -999999999999.99 << qint64(-99999999999999);
    }
    void cents()
    {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QCOMPARE(Money::toCents(amount), cents);
        // fromCents is expected to be plain division by 100, e.g. 268 gives 2.68.
        QCOMPARE(Money::fromCents(cents), double(cents) / 100.0);
    }

    void notAmounts_data()
    {
        QTest::addColumn<double>("amount");
        // 1e12 has thirteen integer digits, just past the largest amount row, so it is already
        // refused.
        QTest::newRow("1e12") << 1e12;
        QTest::newRow("1e17") << 1e17;
        QTest::newRow("1e20") << 1e20;
        QTest::newRow("-1e20") << -1e20;
        QTest::newRow("1e308") << 1e308;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }
    void notAmounts()
    {
        QFETCH(double, amount);
        QVERIFY(!Money::isAmount(amount));
        // isAmount and toCents must agree: each value isAmount refuses also makes toCents throw.
        QVERIFY_THROWS_EXCEPTION(DbError, Money::toCents(amount));
    }

    void textThatIsNoNumberIsRefused()
    {
        // Four hundred nines and "abc" are both refused as text, while a null QVariant counts as
        // zero cents.
        QVERIFY_THROWS_EXCEPTION(DbError, Money::toCents(QVariant(QString(400, QChar('9')))));
        QVERIFY_THROWS_EXCEPTION(DbError, Money::toCents(QVariant(QString("abc"))));
        QCOMPARE(Money::toCents(QVariant()), qint64(0));
    }

    void sumsNeverWrap()
    {
        // big + 5 lands exactly on the qint64 maximum and is allowed; big + 6 would pass it. -big
        // - 2 is the minimum plus 4, so adding -6 would fall below it.
        const qint64 big = std::numeric_limits<qint64>::max() - 5;
        QCOMPARE(Money::add(big, 5), std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(DbError, Money::add(big, 6));
        QVERIFY_THROWS_EXCEPTION(DbError, Money::add(-big - 2, -6));
    }

    void rates_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("valid");
        // 0.0000001 is the smallest positive rate with seven decimals; 35.12345678 is refused for
        // its eighth decimal, and 100000 is the first value too large.
        QTest::newRow("usual") << 35.1234567 << true;
        QTest::newRow("smallest") << 0.0000001 << true;
        QTest::newRow("largest") << 99999.9999999 << true;
        QTest::newRow("eight decimals") << 35.12345678 << false;
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -35.0 << false;
        QTest::newRow("100000") << 100000.0 << false;
        QTest::newRow("1e20") << 1e20 << false;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void rates()
    {
        QFETCH(double, rate);
        QFETCH(bool, valid);
        QCOMPARE(Money::isRate(rate), valid);
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "test_money.moc"
