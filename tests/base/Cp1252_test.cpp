/*
 * Checks conversion between Windows-1252 bytes and QString in both directions. Decoding is
 * compared byte by byte with iconv, so the expected values do not come from the code under test.
 * Encoding is then checked by a round trip over the assigned bytes and by fixed literals. The
 * remaining tests cover what has no counterpart on the other side, and the bounded read from a raw
 * buffer.
 */
#include "platform/base/Cp1252.h"

#include <gtest/gtest.h>

#include <iconv.h>

using vbase::FromCp1252;
using vbase::ToCp1252;

namespace {

// For these five values the tests expect U+FFFD and ignore what iconv says. They leave 256 - 5 =
// 251 bytes that must survive a round trip.
bool IsUnassigned(int byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The C library's converter is an independent reference for the code page.
char32_t ReferenceDecode(unsigned char byte)
{
    // The byte order is named explicitly so that iconv writes no byte order mark, which would not
    // fit beside the character in the four-byte buffer.
    iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1252");
    // iconv_open reports failure as -1, not null. The 0 returned here makes the probe for 'A'
    // fail, which skips the comparison test.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1))
        return 0xFFFD;
    // Assembles the little-endian bytes: 0x80 converts to AC 20 00 00, giving 0x20AC. The top byte
    // is widened first because shifting it as an int could reach the sign bit.
    return out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
}

TEST(Cp1252, EveryByteDecodesAsTheReferenceDoes)
{
    // Probes with a plain ASCII letter, so a missing converter skips the test instead of failing
    // 256 comparisons.
    if (ReferenceDecode('A') != U'A')
        GTEST_SKIP() << "no WINDOWS-1252 converter in the C library";
    for (int byte = 0; byte < 256; ++byte) {
        const QString text = FromCp1252(QByteArray(1, static_cast<char>(byte)));
        // Must stop the test on failure, since at(0) below needs a character to read.
        ASSERT_EQ(text.size(), 1) << byte;
        const char32_t expected = IsUnassigned(byte) ? 0xFFFD : ReferenceDecode(static_cast<unsigned char>(byte));
        EXPECT_EQ(char32_t(text.at(0).unicode()), expected) << "byte " << byte;
    }
}

TEST(Cp1252, AllAssignedBytesRoundTrip)
{
    QByteArray assigned;
    for (int byte = 0; byte < 256; ++byte)
        if (!IsUnassigned(byte))
            assigned.append(static_cast<char>(byte));
    ASSERT_EQ(assigned.size(), 251);
    const QString text = FromCp1252(assigned);
    EXPECT_EQ(text.size(), 251);
    EXPECT_EQ(ToCp1252(text), assigned);
}

TEST(Cp1252, KnownCharacters)
{
    EXPECT_EQ(ToCp1252(QString::fromUtf8("€")), QByteArray("\x80"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("Café – “Zoë”")), QByteArray("Caf\xe9 \x96 \x93Zo\xeb\x94"));
    EXPECT_EQ(FromCp1252(QByteArray("\x80\x99\x9f\xff")), QString::fromUtf8("€™Ÿÿ"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp1252(QString::fromUtf8("Ω")), QByteArray("?"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("€ 5 Ω")), QByteArray("\x80 5 ?"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a😀b")), QByteArray("a?b")); // one "?" per character
    EXPECT_EQ(ToCp1252(QString(QChar(0x0081))), QByteArray("?"));     // C1 controls are not in it
    EXPECT_EQ(ToCp1252(QString(QChar(0xFFFD))), QByteArray("?"));
    EXPECT_EQ(ToCp1252(QString(QChar(0xD800))), QByteArray("?")); // lone surrogate
}

TEST(Cp1252, UnassignedBytesDecodeToReplacementCharacter)
{
    EXPECT_EQ(FromCp1252(QByteArray("\x81\x8d\x8f\x90\x9d")), QString(5, QChar(0xFFFD)));
}

TEST(Cp1252, BoundedReaderStopsAtNulOrLimit)
{
    // There is no terminator after 'D'. With limit 5 the read ends at the NUL in index 3; with
    // limit 2 it ends before reaching it.
    const char record[] = {'A', 'B', 'C', '\0', 'D'};
    EXPECT_EQ(FromCp1252(record, 5), QStringLiteral("ABC"));
    EXPECT_EQ(FromCp1252(record, 2), QStringLiteral("AB"));
    EXPECT_EQ(FromCp1252(record, 0), QString());
    EXPECT_EQ(FromCp1252(nullptr, 10), QString());
    // With no NUL in the array, only the limit keeps the read inside it.
    const char unterminated[] = {'\x80', 'x'};
    EXPECT_EQ(FromCp1252(unterminated, 2), QString::fromUtf8("€x"));
    // The QByteArray form keeps embedded NULs: records are decoded to their full width by the caller.
    EXPECT_EQ(FromCp1252(QByteArray(record, 5)).size(), 5);
}

} // namespace
