#include "platform/db/Collation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct CollationCase {
    const char* before;
    const char* after;
    bool caseInsensitive;
};

class TextOrder : public ::testing::TestWithParam<CollationCase> {};

TEST_P(TextOrder, SortsBefore)
{
    const CollationCase& c = GetParam();
    const QString a = QString::fromUtf8(c.before);
    const QString b = QString::fromUtf8(c.after);
    EXPECT_LT(vdb::CompareText(a, b, c.caseInsensitive), 0) << c.before << " < " << c.after;
    EXPECT_GT(vdb::CompareText(b, a, c.caseInsensitive), 0) << c.after << " > " << c.before;
    // The storage's collation compares the UTF-8 bytes.
    const auto bytes = [&](const char* x, const char* y) {
        return vdb::CompareText(x, int(std::strlen(x)), y, int(std::strlen(y)), c.caseInsensitive);
    };
    EXPECT_LT(bytes(c.before, c.after), 0) << c.before << " < " << c.after;
    EXPECT_GT(bytes(c.after, c.before), 0) << c.after << " > " << c.before;
}

INSTANTIATE_TEST_SUITE_P(Collation, TextOrder,
                         ::testing::Values(
                             // accented letters sort with their base letters
                             CollationCase{"Cote", "Côté", false}, CollationCase{"Côté", "Coter", false},
                             CollationCase{"Émile", "Eric", true}, CollationCase{"Zoë", "Zoey", true},
                             CollationCase{"Ångström", "Anh", false},
                             // alike up to within a character: "ë" and "é" share their first UTF-8
                             // byte, U+1D400 and U+1D401 their first UTF-16 unit
                             CollationCase{"ëa", "éb", false}, CollationCase{"x\U0001D400", "x\U0001D401", false},
                             // "~" after every letter, accented or not, and after the end of shorter texts
                             CollationCase{"ABCzzz", "ABC~", false}, CollationCase{"ABCÿ", "ABC~", false},
                             CollationCase{"ABC", "ABC~~~", true}, CollationCase{"ABCÉ", "ABC~~~", true},
                             CollationCase{"ABC~~~", "ABD", true},
                             // letter case: case-sensitive order breaks ties, upper before lower
                             CollationCase{"apple", "Banana", false}, CollationCase{"Apple", "apple", false},
                             // digits and blanks before letters
                             CollationCase{"1 Main", "Abbey", true}, CollationCase{"A B", "AB", true}));

TEST(Collation, CaseInsensitiveEqualityIgnoresCaseButNotAccents)
{
    EXPECT_EQ(vdb::CompareText(QStringLiteral("MÜLLER"), QStringLiteral("müller"), true), 0);
    EXPECT_NE(vdb::CompareText(QStringLiteral("Muller"), QStringLiteral("Müller"), true), 0);
    EXPECT_NE(vdb::CompareText(QStringLiteral("Muller"), QStringLiteral("muller"), false), 0);
    EXPECT_EQ(vdb::CompareText(QStringLiteral("Müller"), QStringLiteral("Müller"), false), 0);
}

} // namespace
