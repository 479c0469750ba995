/*
 * Pins down how a fixed-width member file is turned into values: bytes are decoded, the text is
 * split into numbered lines, and columns are cut from each line to give a header, a name record or
 * a misc record. Most tests walk a table of inputs and expected results, with the input in the
 * failure message. The records are built by column with the shared line helpers, so the columns
 * used there and those the readers cut must agree.
 */
#include "clients/engine/velMemberFile.h"

#include "tests/clients/velMemberFileLines.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::MemberLine;
using vtest::MiscLine;
using vtest::MiscValues;
using vtest::NameLine;

TEST(MemberFileTest, LinesEndAtAnyLineEndAndEmptyOnesAreDropped)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int, QString>> lines;
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n", {{1, "one"}, {2, "two"}}},
        {"one\ntwo", {{1, "one"}, {2, "two"}}},
        {"one\rtwo\r", {{1, "one"}, {2, "two"}}},
        {"one\r\n\r\n\nfour\n\rsix", {{1, "one"}, {4, "four"}, {6, "six"}}},
        {"\n\r\n", {}},
        {"", {}},
        {"  \n", {{1, "  "}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, QString>> lines;
        for (const TMemberFileLine& line : MemberFileLines(QString::fromLatin1(c.text)))
            lines.emplace_back(line.number, line.text);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(MemberFileTest, FilesAreReadAsUtf8OrElseWindows1252)
{
    // The second input is not valid UTF-8, because a blank follows the lead byte E9, so all of it
    // is read as Windows-1252. Byte 80 shows that it is not Latin-1, where it would be a control
    // character instead of the euro sign.
    EXPECT_EQ(DecodeMemberFile(QByteArray("Ren\xc3\xa9")), QStringLiteral("Ren\u00e9"));
    EXPECT_EQ(DecodeMemberFile(QByteArray("Ren\xe9 \x80")), QStringLiteral("Ren\u00e9 \u20ac"));
}

TEST(MemberFileTest, ColumnsPastAShortLineReadEmpty)
{
    // Nine characters long, with the x in column 8. Both column bounds are inclusive and count
    // from 1, so 6 to 12 yields the four characters that exist. MemberColumns keeps the blanks
    // around the text; MemberField trims them.
    const QString line = QStringLiteral("RE01A  x ");
    EXPECT_EQ(MemberColumns(line, 1, 4), QStringLiteral("RE01"));
    EXPECT_EQ(MemberColumns(line, 6, 12), QStringLiteral("  x "));
    EXPECT_EQ(MemberField(line, 6, 12), QStringLiteral("x"));
    EXPECT_EQ(MemberField(line, 13, 26), QString());
    EXPECT_EQ(MemberColumns(line, 200, 210), QString());
}

TEST(MemberFileTest, RecordHeaderIsUpperCasedAndTheIdNormalised)
{
    // Type in columns 1-4, revision in 5, id in 13-26 and action in 27. The raw id keeps its
    // leading zeros for callers that need the text as it came, and a lower-case "d" still counts
    // as a removal.
    const TMemberRecordHeader header = ReadMemberRecordHeader(QStringLiteral("re02b       00000000012345d"));
    EXPECT_EQ(header.recordType, QStringLiteral("RE02"));
    EXPECT_EQ(header.revisionLevel, QStringLiteral("B"));
    EXPECT_EQ(header.rawId, QStringLiteral("00000000012345"));
    EXPECT_EQ(header.memberId, QStringLiteral("12345"));
    EXPECT_TRUE(header.remove);
    EXPECT_FALSE(
        ReadMemberRecordHeader(MemberLine(QStringLiteral("RE01"), QStringLiteral("7"), QStringLiteral("A"))).remove);
    // The line ends before the action column, which then reads empty and must not be taken for a
    // removal.
    EXPECT_FALSE(ReadMemberRecordHeader(QStringLiteral("RE01A")).remove);
}

TEST(MemberFileTest, MemberIdsAsStoredAndAsCustomerNumbers)
{
    struct Case {
        const char* rawId;
        const char* normalised;
        int customerNumber;
    };
    // Whole numbers lose blanks and leading zeros, other ids are only trimmed, and an empty id
    // becomes "0". A customer number must lie between 1 and 2147483647, the largest 32-bit int;
    // for anything else the result is 0, though the normalised id is still given.
    const Case cases[] = {
        {"00000000012345", "12345", 12345},
        {"  42", "42", 42},
        {"2147483647", "2147483647", 2147483647},
        {"2147483648", "2147483648", 0}, // a whole number too large for a customer number
        {"99999999999999", "99999999999999", 0},
        {"0", "0", 0},
        {"-15", "-15", 0},
        {"12A45", "12A45", 0},
        {" AB-7 ", "AB-7", 0},
        {"", "0", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalisedMemberId(QString::fromLatin1(c.rawId)), QString::fromLatin1(c.normalised)) << c.rawId;
        EXPECT_EQ(MemberIdCustomerNumber(QString::fromLatin1(c.rawId)), c.customerNumber) << c.rawId;
    }
}

TEST(MemberFileTest, NamesContactsAndSalutationsFromTheNameRecord)
{
    struct Case {
        const char* memberName;
        int givenOffset;
        int surnameOffset;
        const char* code;
        const char* companyName;
        const char* contact;
    };
    // Offsets count from 1. In "Smith John" with 7 and 1 the surname runs from column 1 up to the
    // given names at column 7 and is trimmed to "Smith". The company name joins surname, given
    // names and salutation with single backslashes, leaving out empty parts. Code F marks a firm,
    // which gets no salutation. An empty name is replaced by a fixed text, and the salutation is
    // still added to it.
    const Case cases[] = {
        {"Smith John", 7, 1, "R", "Smith\\John\\Mr", "Mr Smith"},
        {"John Smith", 1, 6, "D", "Smith\\John\\Dr", "Dr Smith"},
        {"Jones Mary Ann", 7, 1, "I", "Jones\\Mary Ann\\Miss", "Miss Jones"},
        {"Brown Alice", 7, 1, "S", "Brown\\Alice\\Mrs", "Mrs Brown"},
        {"Green Pat", 7, 1, "Z", "Green\\Pat\\Ms", "Ms Green"},
        // A firm: the given-names part is the contact.
        {"Acme Catering Ltd", 0, 0, "F", "Acme Catering Ltd", ""},
        {"Acme Catering  Jo Bloggs", 16, 1, "F", "Acme Catering\\Jo Bloggs", "Jo Bloggs"},
        // Blank or unknown codes: no salutation, so the contact starts with a blank.
        {"Smith John", 7, 1, "", "Smith\\John", " Smith"},
        {"Smith John", 7, 1, "X", "Smith\\John", " Smith"},
        // Offsets that place no surname leave the whole name.
        {"Smith John", 0, 0, "R", "Smith John\\Mr", "Mr Smith John"},
        {"Smith John", 0, 30, "R", "Smith John\\Mr", "Mr Smith John"},
        {"Smith John", 3, 3, "R", "Smith John\\Mr", "Mr Smith John"},
        // A given-names offset above 29 does not end the surname.
        {"Smith John", 30, 1, "R", "Smith John\\Mr", "Mr Smith John"},
        {"", 0, 0, "R", "INVALID MEMBER NAME\\Mr", "Mr INVALID MEMBER NAME"},
    };
    for (const Case& c : cases) {
        const TMemberNameRecord record =
            ReadMemberNameRecord(NameLine(QStringLiteral("1"), QString::fromLatin1(c.memberName), c.givenOffset,
                                          c.surnameOffset, QString::fromLatin1(c.code)));
        EXPECT_EQ(record.companyName, QString::fromLatin1(c.companyName)) << c.memberName << " " << c.code;
        EXPECT_EQ(record.contact, QString::fromLatin1(c.contact)) << c.memberName << " " << c.code;
    }
}

TEST(MemberFileTest, OffsetsLeftBlankCountAsNone)
{
    // Built by hand because NameLine writes "00" for a missing offset. Here columns 215 to 218
    // stay blank and must have the same effect as zeros: the whole name becomes the surname.
    MemberLine line(QStringLiteral("RE01"), QStringLiteral("1"));
    line.Put(37, QStringLiteral("Smith John")).Put(220, QStringLiteral("R"));
    const TMemberNameRecord record = ReadMemberNameRecord(line);
    EXPECT_EQ(record.surname, QStringLiteral("Smith John"));
    EXPECT_EQ(record.givenNames, QString());
}

TEST(MemberFileTest, AddressJoinsTheLinesThatHoldTextThenCityAndPostalCode)
{
    struct Case {
        std::array<const char*, 4> lines;
        const char* city;
        const char* postalCode;
        const char* address;
    };
    // Empty lines leave no blank row behind. City and postal code share the last row, four blanks
    // apart; when one is missing the other stands alone without the gap, and when both are missing
    // there is no trailing line end.
    const Case cases[] = {
        {{"1 Main St", "Suite 2", "", ""}, "Springfield", "K1A 0B1", "1 Main St\r\nSuite 2\r\nSpringfield    K1A 0B1"},
        {{"", "PO Box 9", "", "Rural Route 3"}, "Hope", "", "PO Box 9\r\nRural Route 3\r\nHope"},
        {{"", "", "", ""}, "", "90210", "90210"},
        {{"1 Main St", "", "", ""}, "", "", "1 Main St"},
        {{"", "", "", ""}, "", "", ""},
    };
    for (const Case& c : cases) {
        MemberLine line = NameLine(QStringLiteral("1"), QStringLiteral("Smith"), 0, 0, QStringLiteral("R"));
        // The four lines start at columns 67, 97, 127 and 157, each 30 wide, so the last ends at
        // 186, right before the city at 187.
        for (int i = 0; i < 4; ++i)
            line.Put(67 + 30 * i, QString::fromLatin1(c.lines[std::size_t(i)]));
        line.Put(187, QString::fromLatin1(c.city)).Put(206, QString::fromLatin1(c.postalCode));
        EXPECT_EQ(ReadMemberNameRecord(line).address, QString::fromLatin1(c.address)) << c.address;
    }
}

// Surrounding blanks are trimmed before the digits are counted. Any other length, such as the
// eight digits here, is passed through unformatted rather than guessed at.
TEST(MemberFileTest, PhoneNumbersOfTenAndSevenDigitsAreWrittenOut)
{
    EXPECT_EQ(FormattedMemberPhone(QStringLiteral("4165551234")), QStringLiteral("(416) 555-1234"));
    EXPECT_EQ(FormattedMemberPhone(QStringLiteral("  5551234 ")), QStringLiteral("555-1234"));
    EXPECT_EQ(FormattedMemberPhone(QStringLiteral("41655512")), QStringLiteral("41655512"));
    EXPECT_EQ(FormattedMemberPhone(QString()), QString());
}

TEST(MemberFileTest, MiscRecordValues)
{
    // The ten-digit e-mail value would be rewritten if the fifth slot were formatted like the four
    // phone slots before it.
    const TMemberMiscRecord record =
        ReadMemberMiscRecord(MiscLine(QStringLiteral("1"), {.home = QStringLiteral("4165551234"),
                                                            .fax = QStringLiteral("5551234"),
                                                            .office = QStringLiteral("41655512"),
                                                            .home2 = QString(),
                                                            .eMail = QStringLiteral("4165551234"),
                                                            .userKey = QStringLiteral(" K 2"),
                                                            .memberClass = QStringLiteral("07"),
                                                            .flag = QStringLiteral("y"),
                                                            .creditLimit = QStringLiteral("100"),
                                                            .balance = QStringLiteral("150")}));
    EXPECT_EQ(record.phones[0], QStringLiteral("(416) 555-1234"));
    EXPECT_EQ(record.phones[1], QStringLiteral("555-1234"));
    EXPECT_EQ(record.phones[2], QStringLiteral("41655512"));
    EXPECT_EQ(record.phones[3], QString());
    EXPECT_EQ(record.phones[4], QStringLiteral("4165551234")) << "an e-mail address is not a phone number";
    // The key is its five columns with blanks kept, followed by the flag in upper case: " K 2"
    // fills four, the fifth is blank, then "Y".
    EXPECT_EQ(record.userKey, QStringLiteral(" K 2 Y"));
    EXPECT_EQ(record.memberClass, 7);
    EXPECT_EQ(record.creditLimit, Currency::FromInt(100));
    EXPECT_EQ(record.balance, Currency::FromInt(150));
    // The balance of 150 is over the limit of 100.
    EXPECT_TRUE(record.AccountHold());
}

// The e-mail starts at column 80 and the key at 105, which leaves 25 columns for the address. The
// unused ones are blanks and must be trimmed, and no character of the key may end up in the
// address.
TEST(MemberFileTest, TheEMailAddressEndsWhereTheUserKeyBegins)
{
    const TMemberMiscRecord record =
        ReadMemberMiscRecord(MiscLine(QStringLiteral("1"), {.eMail = QStringLiteral("pat@example.com"),
                                                            .userKey = QStringLiteral("KEY01"),
                                                            .memberClass = QStringLiteral("3"),
                                                            .flag = QStringLiteral("N"),
                                                            .creditLimit = QStringLiteral("500"),
                                                            .balance = QStringLiteral("20")}));
    EXPECT_EQ(record.phones[4], QStringLiteral("pat@example.com"));
    EXPECT_EQ(record.userKey, QStringLiteral("KEY01N"));
}

TEST(MemberFileTest, NumbersThatAreBlankOrNotNumbersReadAsZero)
{
    struct Case {
        const char* memberClass;
        const char* flag;
        const char* creditLimit;
        const char* balance;
        int wantClass;
        const char* wantFlag;
        int wantCredit;
        int wantBalance;
        bool hold;
    };
    // A negative class reads as 0, but a negative balance is kept. A flag that is blank or unknown
    // reads as "N"; "1O0" holds a letter O and so is no number. The hold needs a balance strictly
    // over the limit: 100 against 100 is no hold, while 1 against a limit of 0 is, so zero does
    // not mean unlimited.
    const Case cases[] = {
        {"", "", "", "", 0, "N", 0, 0, false},
        {"x1", "Q", "1O0", "abc", 0, "N", 0, 0, false},
        {"-1", "Y", "100", "100", 0, "Y", 100, 100, false},
        {"99", "N", "100", "-25", 99, "N", 100, -25, false},
        {"12", "N", "0", "1", 12, "N", 0, 1, true},
    };
    for (const Case& c : cases) {
        const TMemberMiscRecord record =
            ReadMemberMiscRecord(MiscLine(QStringLiteral("1"), {.userKey = QStringLiteral("ABCDE"),
                                                                .memberClass = QString::fromLatin1(c.memberClass),
                                                                .flag = QString::fromLatin1(c.flag),
                                                                .creditLimit = QString::fromLatin1(c.creditLimit),
                                                                .balance = QString::fromLatin1(c.balance)}));
        EXPECT_EQ(record.memberClass, c.wantClass) << c.memberClass;
        EXPECT_EQ(record.userKey, QStringLiteral("ABCDE") + QString::fromLatin1(c.wantFlag)) << c.flag;
        EXPECT_EQ(record.creditLimit, Currency::FromInt(c.wantCredit)) << c.creditLimit;
        EXPECT_EQ(record.balance, Currency::FromInt(c.wantBalance)) << c.balance;
        EXPECT_EQ(record.AccountHold(), c.hold) << c.balance << " over " << c.creditLimit;
    }
}

TEST(MemberFileTest, AShortMiscRecordKeepsTheUserKeyItHas)
{
    // The line ends at column 106, after two of the key's five columns. Columns that do not exist
    // are not filled with blanks, so the key is "AB" plus the default "N", and the balance past
    // the end reads as zero.
    MemberLine line(QStringLiteral("RE02"), QStringLiteral("1"));
    line.Put(40, QStringLiteral("5551234")).Put(105, QStringLiteral("AB"));
    const TMemberMiscRecord record = ReadMemberMiscRecord(line);
    EXPECT_EQ(record.phones[0], QStringLiteral("555-1234"));
    EXPECT_EQ(record.userKey, QStringLiteral("ABN"));
    EXPECT_EQ(record.balance, Currency());
}

} // namespace
