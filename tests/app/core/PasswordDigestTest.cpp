// The password digest's key derivation: PBKDF2 with HMAC-SHA-256 as the standard gives it, the same
// bytes as Qt's general implementation for any password, salt, count and length, so that every
// digest stored before still matches.
#include "core/PasswordDigest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <string>
#include <vector>

namespace {

QByteArray bytesOf(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

} // namespace

// The standard's own examples (RFC 7914, section 11).
TEST(PasswordDigest, pbkdf2_givesTheStandardsExamples)
{
    EXPECT_EQ(zamo::PasswordDigest::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(zamo::PasswordDigest::pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

// Any password (also one longer than the hash's block, which is hashed first), salt, count and key
// length (also over one hash's length) gives the bytes of Qt's general implementation.
RC_GTEST_PROP(PasswordDigest, pbkdf2_isQtsGeneralOne, ())
{
    const auto password =
        *rc::gen::container<std::vector<unsigned char>>(*rc::gen::inRange(0, 150), rc::gen::arbitrary<unsigned char>());
    const auto salt =
        *rc::gen::container<std::vector<unsigned char>>(*rc::gen::inRange(0, 70), rc::gen::arbitrary<unsigned char>());
    const int iterations = *rc::gen::inRange(1, 40);
    const int keyBytes = *rc::gen::inRange(1, 100);
    RC_ASSERT(zamo::PasswordDigest::pbkdf2Sha256(bytesOf(password), bytesOf(salt), iterations, keyBytes) ==
              QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, bytesOf(password), bytesOf(salt),
                                                 iterations, quint64(keyBytes)));
}

// A digest stored before (made by another implementation of the same derivation) still matches its
// password, and no other.
TEST(PasswordDigest, aDigestStoredBefore_stillMatches)
{
    const QString stored = QStringLiteral("pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$"
                                          "KAqzDNy45CbqO04ds+17E8k9svR9Y/GxtOMghGNfBV8=");
    EXPECT_TRUE(zamo::PasswordDigest::matches(stored, QStringLiteral("TORVY00000000")));
    EXPECT_FALSE(zamo::PasswordDigest::matches(stored, QStringLiteral("TORVY0000000")));
    const QString made = zamo::PasswordDigest::make(QStringLiteral("KWELDY0000000"), 1000);
    EXPECT_TRUE(zamo::PasswordDigest::matches(made, QStringLiteral("KWELDY0000000")));
    EXPECT_FALSE(zamo::PasswordDigest::matches(made, QStringLiteral("KWELDY")));
}
