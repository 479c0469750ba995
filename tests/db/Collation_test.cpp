#include "platform/db/Collation.h"

#include <gtest/gtest.h>

namespace {

struct OrderCase {
    const char* before;
    const char* after;
    bool caseInsensitive;
};

class TextOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TextOrder, SortsBefore)
{
    const OrderCase& c = GetParam();
    const QString a = QString::fromUtf8(c.before);
    const QString b = QString::fromUtf8(c.after);
    EXPECT_LT(vdb::CompareText(a, b, c.caseInsensitive), 0) << c.before << " < " << c.after;
    EXPECT_GT(vdb::CompareText(b, a, c.caseInsensitive), 0) << c.after << " > " << c.before;
}

INSTANTIATE_TEST_SUITE_P(Collation, TextOrder,
                         ::testing::Values(
                             // accented letters sort with their base letters
                             OrderCase{"Cote", "Côté", false}, OrderCase{"Côté", "Coter", false},
                             OrderCase{"Émile", "Eric", true}, OrderCase{"Zoë", "Zoey", true},
                             OrderCase{"Ångström", "Anh", false},
                             // "~" after every letter, accented or not, and after the end of shorter texts
                             OrderCase{"ABCzzz", "ABC~", false}, OrderCase{"ABCÿ", "ABC~", false},
                             OrderCase{"ABC", "ABC~~~", true}, OrderCase{"ABCÉ", "ABC~~~", true},
                             OrderCase{"ABC~~~", "ABD", true},
                             // letter case: case-sensitive order breaks ties, upper before lower
                             OrderCase{"apple", "Banana", false}, OrderCase{"Apple", "apple", false},
                             // digits and blanks before letters
                             OrderCase{"1 Main", "Abbey", true}, OrderCase{"A B", "AB", true}));

TEST(Collation, CaseInsensitiveEqualityIgnoresCaseButNotAccents)
{
    EXPECT_EQ(vdb::CompareText(QStringLiteral("MÜLLER"), QStringLiteral("müller"), true), 0);
    EXPECT_NE(vdb::CompareText(QStringLiteral("Muller"), QStringLiteral("Müller"), true), 0);
    EXPECT_NE(vdb::CompareText(QStringLiteral("Muller"), QStringLiteral("muller"), false), 0);
    EXPECT_EQ(vdb::CompareText(QStringLiteral("Müller"), QStringLiteral("Müller"), false), 0);
}

} // namespace
