/*
 * Checks password matching against stored values computed elsewhere, and encoding by feeding fresh
 * results back into the match. A stored value has a fixed size: a leading byte of 1, the iteration
 * count in bytes 1 to 4, the salt in bytes 5 to 20 and the derived key from byte 21 on. Because
 * the salt and count travel with the key, a match can repeat the same derivation.
 */
#include "components/data/mxPassword.h"

#include <gtest/gtest.h>

namespace {

// Made independently (Python's hashlib.pbkdf2_hmac), salt bytes 0..15, few iterations so checks
// against them are quick.
const QByteArray SecretTwice = QByteArray::fromHex(
    "0100000002000102030405060708090a0b0c0d0e0f8f7f69946075123489c12e89c1b07be715d79113b2203b7884a0a0");
const QByteArray FortyCharsThrice = QByteArray::fromHex(
    "0100000003000102030405060708090a0b0c0d0e0f622ad5600067b1b358399730893eb438d7e647150cb16fe07d04ba");
const QByteArray EcoleTwice = QByteArray::fromHex(
    "0100000002000102030405060708090a0b0c0d0e0f76e0a8c64a7d155daa4c55abc169691d16a51689d743abef06bf7f");

TEST(SamePassword, IsStandardPbkdf2OfTheUpperCasedPassword)
{
    // Upper-casing comes before the derivation, so the three spellings give one key. école shows
    // that this covers accented letters, and the trailing space shows that nothing is trimmed.
    EXPECT_TRUE(SamePassword("SECRET", SecretTwice));
    EXPECT_TRUE(SamePassword("secret", SecretTwice));
    EXPECT_TRUE(SamePassword("SeCrEt", SecretTwice));
    EXPECT_TRUE(SamePassword(QString::fromUtf8("école"), EcoleTwice));
    EXPECT_FALSE(SamePassword("SECRET ", SecretTwice));
    EXPECT_FALSE(SamePassword("SECRE", SecretTwice));
    EXPECT_FALSE(SamePassword("", SecretTwice));
}

TEST(SamePassword, OnlyTheFirstFortyCharactersCount)
{
    // 26 letters, 10 digits and 4 more letters make exactly 40. The 39-character prefix fails,
    // which fixes the cut at 40.
    const QString forty = "abcdefghijklmnopqrstuvwxyz0123456789abcd";
    EXPECT_TRUE(SamePassword(forty, FortyCharsThrice));
    EXPECT_TRUE(SamePassword(forty + "anything after", FortyCharsThrice));
    EXPECT_FALSE(SamePassword(forty.left(39), FortyCharsThrice));
}

TEST(SamePassword, ADamagedValueNeverMatches)
{
    // The offsets hit the leading byte, the end of the iteration count, both ends of the salt and
    // both ends of the key.
    for (int at : {0, 4, 5, 20, 21, 47}) {
        QByteArray damaged = SecretTwice;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        EXPECT_FALSE(SamePassword("SECRET", damaged)) << "byte " << at;
    }
    EXPECT_FALSE(SamePassword("SECRET", SecretTwice.left(47)));
    EXPECT_FALSE(SamePassword("SECRET", SecretTwice + '\0'));

    // Rest of the value intact, count zero: PBKDF2 needs at least one iteration, so this must be
    // refused.
    QByteArray noIterations = SecretTwice;
    noIterations.replace(1, 4, QByteArray(4, 0));
    EXPECT_FALSE(SamePassword("SECRET", noIterations));
}

TEST(SamePassword, NoPasswordMatchesOnlyAnEmptyOne)
{
    for (const QByteArray& none : {QByteArray(), QByteArray(moxStoredPasswordSize, 0)}) {
        EXPECT_TRUE(SamePassword("", none));
        EXPECT_FALSE(SamePassword("x", none));
    }
}

TEST(EncodePassword, AnEmptyPasswordIsNoPassword)
{
    // The empty result is one of the forms that SamePassword takes as no password.
    EXPECT_TRUE(EncodePassword("").isEmpty());
}

TEST(EncodePassword, SaltsEveryValueAfresh)
{
    // Longer than 40 characters on purpose, so the lower-cased first 40 plus "!" still match
    // below: the "!" is character 41 and falls away.
    const QString password = "Correct horse battery staple, and then some more";
    const QByteArray first = EncodePassword(password);
    const QByteArray second = EncodePassword(password);
    // An assertion, because the byte access that follows needs a value of full length.
    ASSERT_EQ(first.size(), moxStoredPasswordSize);
    EXPECT_EQ(first.at(0), 1);
    EXPECT_EQ(first.mid(0, 5), second.mid(0, 5));
    EXPECT_NE(first.mid(5, 16), second.mid(5, 16));
    EXPECT_NE(first.mid(21), second.mid(21));

    EXPECT_TRUE(SamePassword(password, first));
    EXPECT_TRUE(SamePassword(password.toLower().left(40) + "!", second));
    EXPECT_FALSE(SamePassword("Correct horse battery staple", first));
}

} // namespace
