#pragma once

#include <QByteArray>
#include <QString>

namespace zamo::PasswordDigest {

// Iterations of a new digest. Checking takes the count stored with the digest.
constexpr int kIterations = 100000;
// A stored digest with fewer iterations than this never matches.
constexpr int kMinIterations = 1000;

// A salted, slow one-way digest of a password: "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and
// key in base 64; PBKDF2 with HMAC-SHA-256, a fresh random 16-byte salt, a 32-byte key).
QString make(const QString& password, int iterations = kIterations);

// Whether the password gives the stored digest. A digest of another form never matches; the keys
// are compared in constant time.
bool matches(const QString& digest, const QString& password);

// Constant-time comparison of two texts (their lengths may show).
bool sameText(const QString& a, const QString& b);

// PBKDF2 with HMAC-SHA-256 (RFC 8018): a key of keyBytes from the password's bytes and the salt. Each
// iteration hashes two blocks, the key's padded blocks being hashed once for all iterations: a new
// digest costs half what a general HMAC spends on it, which a first start waits for.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyBytes);

} // namespace zamo::PasswordDigest
