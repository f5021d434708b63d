/*
 * Checks PasswordHash end to end. make salts each call, so the same password gives different
 * stored values that contain none of its text. matches accepts only the exact password. isHash and
 * matches both reject stored values altered from one that make produced.
 */
#include "PasswordHash.h"

#include <QtTest>

using app::PasswordHash;

// The stored form of a password: salted (the same password is stored
// differently each time), never the password itself, and nothing but a value
// made for that password lets it in.
class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void samePasswordStoredDifferently()
    {
        const QString a = PasswordHash::make("รหัสลับ 123");
        const QString b = PasswordHash::make("รหัสลับ 123");
        QVERIFY(a != b);
        QVERIFY(!a.contains("รหัสลับ") && !a.contains("123"));
        QVERIFY(PasswordHash::isHash(a));
        QVERIFY(PasswordHash::matches(a, "รหัสลับ 123"));
        QVERIFY(PasswordHash::matches(b, "รหัสลับ 123"));
        QVERIFY(!PasswordHash::matches(a, "รหัสลับ 124"));
        // A trailing space makes a different password; nothing is trimmed.
        QVERIFY(!PasswordHash::matches(a, "รหัสลับ 123 "));
        QVERIFY(!PasswordHash::matches(a, ""));
    }

    void storedValuesNotMadeByMakeNeverMatch_data()
    {
        const QString good = PasswordHash::make("pw");
        // A stored value splits on '$' into four parts, which the row names treat as scheme,
        // rounds, salt and hash; each row below breaks one of them.
        const QStringList parts = good.split('$');
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("the password in clear text") << "pw";
        QTest::newRow("another scheme") << "md5$" + parts.mid(1).join('$');
        QTest::newRow("no rounds") << parts[0] + "$$" + parts[2] + "$" + parts[3];
        QTest::newRow("zero rounds") << parts[0] + "$0$" + parts[2] + "$" + parts[3];
        QTest::newRow("absurd rounds") << parts[0] + "$2000000000$" + parts[2] + "$" + parts[3];
        QTest::newRow("salt not base64") << parts[0] + "$" + parts[1] + "$%%%$" + parts[3];
        // Dropping the last eight characters leaves a hash too short to be accepted.
        QTest::newRow("hash cut short") << good.left(good.size() - 8);
        QTest::newRow("a part missing") << parts.mid(0, 3).join('$');
    }
    void storedValuesNotMadeByMakeNeverMatch()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::isHash(stored));
        QVERIFY(!PasswordHash::matches(stored, "pw"));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "test_password_hash.moc"
