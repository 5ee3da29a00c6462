/*
 * Turns a password into a text of four parts joined by "$" and checks a typed password against
 * such a text. make draws a salt, derives a key and joins the parts; matches splits them, derives
 * again with the stored salt and count, and compares the keys. Both reach pbkdf2Sha256 through
 * derive, which keys one Hmac and runs it repeatedly over the SHA-256 class. The hash objects live
 * only as long as one call.
 */
#include "PasswordDigest.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>

namespace zamo::PasswordDigest {

namespace {

// Written by make and demanded by matches, so a changed name would stop the digests already stored
// from matching.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Must stay a multiple of 4, because make fills the salt as 32-bit words.
constexpr int kSaltBytes = 16;
// This is one whole PBKDF2 block, so a derivation here goes through the outer loop once. matches
// also demands this length of a stored key.
constexpr int kKeyBytes = 32;

// The big-endian word of four bytes, as SHA-256 reads its input and PBKDF2 its blocks.
quint32 bigEndianWord(const quint8* bytes)
{
    // The bytes 01 02 03 04 give 0x01020304. Each byte is widened to unsigned first, since
    // shifting a promoted int by 24 could reach its sign bit.
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

// SHA-256 (FIPS 180-4), for PBKDF2 with HMAC-SHA-256 below.
class Sha256 {
public:
    using State = std::array<quint32, 8>;
    static constexpr State kInitial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

    Sha256() = default;
    // Carries on from a state reached after `hashed` bytes (whole blocks).
    Sha256(const State& state, quint64 hashed) : m_state(state), m_length(hashed) {}

    void add(const char* data, qsizetype size)
    {
        m_length += quint64(size);
        while (size > 0) {
            // Takes no more than the block still has room for. With 60 bytes waiting, an input of
            // 10 fills the block with 4, compresses it, and leaves 6 waiting.
            const qsizetype take = std::min<qsizetype>(size, 64 - m_used);
            std::memcpy(m_block.data() + m_used, data, size_t(take));
            m_used += take;
            data += take;
            size -= take;
            if (m_used == 64) {
                compress(m_state, m_block.data());
                m_used = 0;
            }
        }
    }
    void add(const QByteArray& data) { add(data.constData(), data.size()); }

    // The digest's 32 bytes; the hash is spent.
    std::array<quint8, 32> finish()
    {
        // The length must be taken before the padding goes in, because add counts the padding
        // bytes too.
        const quint64 bits = m_length * 8;
        const char one = char(0x80);
        add(&one, 1);
        // Zeros up to byte 56 leave eight bytes for the length. After a 60-byte message the marker
        // is byte 61, so the loop first completes and compresses that block, then fills 56 bytes
        // of a new one.
        const char zero = 0;
        while (m_used != 56) add(&zero, 1);
        // The length goes in big-endian, its lowest byte at index 63. It bypasses add, so the last
        // block is compressed by hand.
        for (int i = 7; i >= 0; --i) m_block[size_t(63 - i)] = quint8(bits >> (8 * i));
        compress(m_state, m_block.data());
        std::array<quint8, 32> out{};
        for (size_t i = 0; i < 8; ++i)
            for (size_t b = 0; b < 4; ++b) out[i * 4 + b] = quint8(m_state[i] >> (24 - 8 * b));
        return out;
    }

    static void compress(State& state, const quint8* block)
    {
        std::array<quint32, 16> w{};
        for (size_t i = 0; i < 16; ++i) w[i] = bigEndianWord(block + i * 4);
        compressWords(state, w);
    }

    // One block given as its sixteen big-endian words.
    static void compressWords(State& state, const std::array<quint32, 16>& words)
    {
        static constexpr std::array<quint32, 64> k = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        // n must lie between 1 and 31: a shift by 32 is undefined for a 32-bit value.
        const auto rotr = [](quint32 x, int n) { return (x >> n) | (x << (32 - n)); };
        std::array<quint32, 64> w{};
        std::copy(words.begin(), words.end(), w.begin());
        // Stretches the sixteen input words to 64, each from four earlier ones, so the loop must
        // run upwards.
        for (size_t i = 16; i < 64; ++i) {
            const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        quint32 a = state[0], b = state[1], c = state[2], d = state[3];
        quint32 e = state[4], f = state[5], g = state[6], h = state[7];
        for (size_t i = 0; i < 64; ++i) {
            const quint32 t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The values move along from h to a, each being read before it is overwritten; e takes
            // the old d before d takes c.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding to the state instead of replacing it chains the blocks: the result depends on
        // everything hashed before.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }

private:
    State m_state = kInitial;
    // Includes the bytes behind a state that was carried on, so that the padding states the length
    // of the whole message.
    quint64 m_length = 0;
    std::array<quint8, 64> m_block{};
    // Bytes waiting in m_block, 0 to 63 between calls of add.
    qsizetype m_used = 0;
};

// HMAC-SHA-256 with one key: the states after its inner and outer padded blocks are kept.
class Hmac {
public:
    explicit Hmac(const QByteArray& key)
    {
        std::array<quint8, 64> padded{};
        // A key longer than a block is replaced by its 32-byte digest; a shorter one keeps its
        // bytes and is followed by zeros.
        if (key.size() > 64) {
            Sha256 shortened;
            shortened.add(key);
            const auto digest = shortened.finish();
            std::copy(digest.begin(), digest.end(), padded.begin());
        } else {
            std::memcpy(padded.data(), key.constData(), size_t(key.size()));
        }
        std::array<quint8, 64> block{};
        for (size_t i = 0; i < 64; ++i) block[i] = padded[i] ^ 0x36;
        Sha256::compress(m_inner, block.data());
        for (size_t i = 0; i < 64; ++i) block[i] = padded[i] ^ 0x5c;
        Sha256::compress(m_outer, block.data());
    }

    std::array<quint8, 32> of(const QByteArray& message) const
    {
        // Works on copies of the kept states, so one Hmac serves many messages. The 64 counts the
        // padded key block already hashed.
        Sha256 inner(m_inner, 64);
        inner.add(message);
        const auto innerDigest = inner.finish();
        Sha256 outer(m_outer, 64);
        outer.add(reinterpret_cast<const char*>(innerDigest.data()), qsizetype(innerDigest.size()));
        return outer.finish();
    }

    // The HMAC of a 32-byte message given as eight words, as eight words: two blocks hashed.
    void ofWords(std::array<quint32, 8>& words) const
    {
        // A 32-byte message after the 64-byte padded key: one block each, 96 bytes long in all.
        constexpr quint32 kBits = (64 + 32) * 8;
        std::array<quint32, 16> block{};
        std::copy(words.begin(), words.end(), block.begin());
        // The padding that finish would add, written directly: the marker bit right after the
        // eight message words, zeros, and 96 * 8 = 768 bits in the last word.
        block[8] = 0x80000000u;
        block[15] = kBits;
        Sha256::State state = m_inner;
        Sha256::compressWords(state, block);
        // The inner digest is again 32 bytes, so it replaces just the first eight words and the
        // padding after them serves the outer hash too.
        std::copy(state.begin(), state.end(), block.begin());
        state = m_outer;
        Sha256::compressWords(state, block);
        std::copy(state.begin(), state.end(), words.begin());
    }

private:
    Sha256::State m_inner = Sha256::kInitial;
    Sha256::State m_outer = Sha256::kInitial;
};

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // make and matches must turn the text into the same bytes, which is why both come through
    // here.
    return pbkdf2Sha256(password.toUtf8(), salt, iterations, kKeyBytes);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    // Differences are gathered over the full length, so the time taken does not tell where the
    // first one lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

} // namespace

QString make(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray key = derive(password, salt, iterations);
    // "$" occurs neither in base 64 nor in the scheme's name, so splitting at it gives back
    // exactly these four parts.
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool matches(const QString& digest, const QString& password)
{
    const QStringList parts = digest.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Checked before the derivation, so a malformed or too small count costs no hashing.
    if (!ok || iterations < kMinIterations) return false;
    // With this option a stray character makes the decoding fail instead of being skipped.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes) return false;
    return sameBytes(derive(password, salt.decoded, iterations), key.decoded);
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyBytes)
{
    QByteArray key;
    if (iterations < 1 || keyBytes < 1) return key;
    const Hmac hmac(password);
    // Each round adds 32 bytes, and its number, counted from 1, makes its block differ from the
    // others. For 40 bytes two rounds give 64, cut to 40 at the end.
    for (quint32 index = 1; key.size() < keyBytes; ++index) {
        QByteArray first = salt;
        for (int shift = 24; shift >= 0; shift -= 8) first.append(char(quint8(index >> shift)));
        const std::array<quint8, 32> u1 = hmac.of(first);
        std::array<quint32, 8> u{};
        for (size_t i = 0; i < 8; ++i) u[i] = bigEndianWord(u1.data() + i * 4);
        std::array<quint32, 8> block = u;
        // u1 was the first iteration, so the loop starts at 1. Each HMAC takes the previous one as
        // its message, and all of them are combined by XOR.
        for (int j = 1; j < iterations; ++j) {
            hmac.ofWords(u);
            for (size_t i = 0; i < 8; ++i) block[i] ^= u[i];
        }
        for (const quint32 word : block)
            for (int shift = 24; shift >= 0; shift -= 8) key.append(char(quint8(word >> shift)));
    }
    key.truncate(keyBytes);
    return key;
}

bool sameText(const QString& a, const QString& b)
{
    return sameBytes(a.toUtf8(), b.toUtf8());
}

} // namespace zamo::PasswordDigest
