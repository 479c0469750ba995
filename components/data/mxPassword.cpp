/*
 * Turns a password into a salted, iterated hash packed into one fixed-size value, and checks a
 * typed password against such a value. Encoding and checking share the same preparation and key
 * derivation, so equal input with equal salt and iteration count gives equal bytes. The derivation
 * drives a small HMAC class whose two hash objects are reused from call to call. The encoder
 * writes the count and salt into the value and the checker reads them back, so changing the
 * offsets or the preparation makes values already stored stop matching.
 */
#include "components/data/mxPassword.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char FormatVersion = 1;
constexpr std::uint32_t Iterations = 100000;
// Bounds the time a check of a damaged value can take; raising Iterations stays well below it.
constexpr std::uint32_t MaxIterations = 10000000;
constexpr qsizetype MaxPasswordLength = 40;
constexpr qsizetype IterationsAt = 1;
constexpr qsizetype SaltAt = 5;
constexpr qsizetype SaltSize = 16;
constexpr qsizetype HashAt = SaltAt + SaltSize;
// With 48 bytes in all and the hash starting at 5 + 16 = 21, 27 bytes remain for it, so one
// 32-byte digest block is enough.
constexpr qsizetype HashSize = moxStoredPasswordSize - HashAt;
constexpr qsizetype BlockSize = 64;
constexpr qsizetype DigestSize = 32;

static_assert(HashSize >= 16, "the stored hash must keep at least 128 bits");

QByteArray PreparedBytes(const QString& password)
{
    // Upper-casing comes before the cut because it can lengthen the text: a German sharp s becomes
    // SS and counts as two of the 40.
    return password.toUpper().left(MaxPasswordLength).toUtf8();
}

// HMAC-SHA256 with the key's pads computed once, since PBKDF2 calls it once per iteration.
class HmacSha256 final {
public:
    explicit HmacSha256(const QByteArray& key) : m_innerPad(BlockSize, 0x36), m_outerPad(BlockSize, 0x5c)
    {
        // HMAC replaces a key longer than one block by its hash; a shorter key leaves the
        // remaining pad bytes as they are, which equals padding it with zeros.
        const QByteArray block =
            key.size() > BlockSize ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
        for (qsizetype i = 0; i < block.size(); ++i) {
            m_innerPad[i] = static_cast<char>(m_innerPad[i] ^ block[i]);
            m_outerPad[i] = static_cast<char>(m_outerPad[i] ^ block[i]);
        }
    }

    // The returned view points into m_outer and holds only until the next call, so a caller that
    // keeps the result must copy it.
    QByteArrayView Digest(QByteArrayView first, QByteArrayView second = {})
    {
        m_inner.reset();
        m_inner.addData(m_innerPad);
        m_inner.addData(first);
        m_inner.addData(second);
        m_outer.reset();
        m_outer.addData(m_outerPad);
        m_outer.addData(m_inner.resultView());
        return m_outer.resultView();
    }

private:
    QByteArray m_innerPad;
    QByteArray m_outerPad;
    QCryptographicHash m_inner{QCryptographicHash::Sha256};
    QCryptographicHash m_outer{QCryptographicHash::Sha256};
};

// PBKDF2 (RFC 8018) with HMAC-SHA256; the same key as QPasswordDigestor::deriveKeyPbkdf2 gives.
QByteArray DeriveKey(const QByteArray& password, QByteArrayView salt, std::uint32_t iterations, qsizetype size)
{
    HmacSha256 hmac(password);
    QByteArray key;
    for (std::uint32_t block = 1; key.size() < size; ++block) {
        char index[4];
        qToBigEndian(block, index);
        QByteArray u = hmac.Digest(salt, QByteArrayView(index, 4)).toByteArray();
        QByteArray sum = u;
        // The first digest is already in sum, so iterations - 1 rounds follow, each hashing the
        // previous digest and folding the result in by XOR.
        for (std::uint32_t i = 1; i < iterations; ++i) {
            const QByteArrayView next = hmac.Digest(u);
            for (qsizetype j = 0; j < DigestSize; ++j) {
                u[j] = next[j];
                sum[j] = static_cast<char>(sum[j] ^ next[j]);
            }
        }
        key += sum;
    }
    key.truncate(size);
    return key;
}

// Takes as long for a hash that differs in its first byte as for one that differs in its last.
bool ConstantTimeEqual(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool IsNoPassword(const QByteArray& storedValue)
{
    return std::all_of(storedValue.cbegin(), storedValue.cend(), [](char byte) { return byte == 0; });
}

} // namespace

QByteArray EncodePassword(const QString& password)
{
    const QByteArray prepared = PreparedBytes(password);
    if (prepared.isEmpty())
        return {};
    QByteArray stored(moxStoredPasswordSize, 0);
    stored[0] = FormatVersion;
    qToBigEndian(Iterations, stored.data() + IterationsAt);
    std::array<quint32, SaltSize / 4> salt;
    QRandomGenerator::system()->fillRange(salt.data(), salt.size());
    std::memcpy(stored.data() + SaltAt, salt.data(), SaltSize);
    const QByteArray hash = DeriveKey(prepared, QByteArrayView(stored).sliced(SaltAt, SaltSize), Iterations, HashSize);
    std::copy(hash.cbegin(), hash.cend(), stored.begin() + HashAt);
    return stored;
}

bool SamePassword(const QString& typedPassword, const QByteArray& storedValue)
{
    const QByteArray prepared = PreparedBytes(typedPassword);
    // Tested ahead of the size check, which would refuse an empty value.
    if (IsNoPassword(storedValue))
        return prepared.isEmpty();
    if (storedValue.size() != moxStoredPasswordSize || storedValue[0] != FormatVersion)
        return false;
    // The count comes from the value itself, so values made under a different Iterations can still
    // be checked.
    const std::uint32_t iterations = qFromBigEndian<std::uint32_t>(storedValue.constData() + IterationsAt);
    if (iterations == 0 || iterations > MaxIterations)
        return false;
    const QByteArrayView stored(storedValue);
    return ConstantTimeEqual(DeriveKey(prepared, stored.sliced(SaltAt, SaltSize), iterations, HashSize),
                             stored.sliced(HashAt));
}
