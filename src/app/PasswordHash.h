#pragma once

#include <QString>

namespace app {

// A user's password as the configuration database keeps it: never the
// password itself but a salted, stretched hash,
//   pbkdf2-sha256$<rounds>$<salt, base64>$<hash, base64>
// so that two users with the same password have different stored values and
// a stolen table gives no password away without a costly search per user.
class PasswordHash {
public:
    static constexpr int Rounds = 60000;

    // A new stored value for the password, with a fresh random salt.
    static QString make(const QString &password);
    // Whether the password is the one a stored value (made by make()) was
    // made from; false for any value not made by make().
    static bool matches(const QString &stored, const QString &password);
    // Whether a stored value has the form make() writes (anything else in
    // the column is a password of the suite kept as clear text).
    static bool isHash(const QString &stored);
};

} // namespace app
