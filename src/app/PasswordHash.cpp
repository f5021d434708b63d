/*
 * Creates and checks stored password values of the form scheme$rounds$salt$hash. make derives a
 * 32-byte PBKDF2-SHA256 key from a fresh 16-byte salt. matches parses a stored value and derives
 * again with the rounds and salt that value holds, so values written with another round count
 * still verify. isHash uses the same parse to tell these values apart from clear text.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace app {

namespace {

const char *const Scheme = "pbkdf2-sha256";
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, HashBytes);
}

// Compares all bytes whatever the first difference, so the time taken says
// nothing of how much of a guess was right.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are OR-ed into one byte, which stays zero only when every pair of bytes is
    // equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct Parsed {
    int rounds = 0;
    QByteArray salt;
    QByteArray hash;
    bool ok = false;
};

Parsed parse(const QString &stored)
{
    Parsed p;
    // Splitting on '$' must give exactly four parts, as in "pbkdf2-sha256$60000$salt$hash"; any
    // other count, or another scheme, leaves ok false.
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(Scheme))
        return p;
    bool isNumber = false;
    p.rounds = parts[1].toInt(&isNumber);
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    p.salt = *salt;
    p.hash = *hash;
    // The round count must be from 1 to 10,000,000, both base64 parts must decode, the salt must
    // be non-empty and the hash must be exactly 32 bytes.
    p.ok = isNumber && p.rounds > 0 && p.rounds <= 10'000'000 && salt && hash && !p.salt.isEmpty() &&
           p.hash.size() == HashBytes;
    return p;
}

} // namespace

QString PasswordHash::make(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(Scheme))
        .arg(Rounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, Rounds).toBase64()));
}

bool PasswordHash::matches(const QString &stored, const QString &password)
{
    const Parsed p = parse(stored);
    return p.ok && sameBytes(derive(password, p.salt, p.rounds), p.hash);
}

bool PasswordHash::isHash(const QString &stored)
{
    return parse(stored).ok;
}

} // namespace app
