/*
 * Checks how limits set on a report selector pick records from a table of six rows. The applier
 * turns a limit into a range of the current index where the index allows it and tests the others
 * in a record filter. The tests switch the index and compare the "Number" values that come out, so
 * they cover which records are chosen as well as their order. A limit's InIndex mark and the
 * applier's FilterLimitCount tell which of the two ways was used. The selector, the applier and
 * the table are shared by the helpers and keep their state between calls within a test.
 */
#include "tests/reporting/SelectorFixture.h"

#include "platform/base/DateTime.h"
#include "reporting/engine/velRepSelection.h"

namespace {

using vtest::SelectorTest;

struct Row {
    QString name;
    int small;
    int category;
    int number;
    vbase::TDateTime day;
};

class SelectionTest : public SelectorTest {
protected:
    void SetUp() override
    {
        SelectorTest::SetUp();
        if (IsSkipped())
            return;
        // Number identifies a row in the expectations. By Small the order is 10, 20, 25, 15, 30,
        // 12, running from the lowest to the highest 16-bit value, so a range that stops short of
        // an extreme loses a row.
        const Row rows[] = {
            {"ABC", -32768, 1, 10, vbase::EncodeDate(2024, 1, 1)},
            {"abd", 4, 1, 25, vbase::EncodeDate(2024, 6, 1)},
            {"Baker", 5, 2, 15, vbase::MaxDateTime()},
            {"~~~~", 200, 2, 30, vbase::EncodeDate(1900, 1, 1)},
            {"zz\u00e9", 32767, 3, 12, vbase::EncodeDate(9999, 12, 31)},
            {"", 0, 1, 20, 0}, // empty name and day
        };
        for (const Row& row : rows) {
            m_table->Append();
            if (!row.name.isEmpty())
                m_table->FieldByName("Name").SetAsString(row.name);
            m_table->FieldByName("Small").SetAsInteger(row.small);
            m_table->FieldByName("Category").SetAsInteger(row.category);
            m_table->FieldByName("Number").SetAsInteger(row.number);
            if (row.day != 0)
                m_table->FieldByName("Day").SetAsDateTime(row.day);
            m_table->Post();
        }
        m_selector = NewSelector();
        m_applier = std::make_unique<vsel::SelectionApplier>(*m_selector);
    }

    // Applies the limits under the index and returns the "Number" of every record selected, in order.
    std::vector<int> Selected(const QString& index, vdb::Table::FilterRecordEvent extra = {})
    {
        // The index comes first, because the marks and the split between range and filter depend
        // on it.
        m_table->SetIndexName(index);
        m_applier->MarkIndexFields(*m_table);
        m_applier->Apply(*m_table, std::move(extra));
        std::vector<int> numbers;
        for (m_table->First(); !m_table->Eof(); m_table->Next())
            numbers.push_back(m_table->FieldByName("Number").AsInteger());
        return numbers;
    }

    void SetLimit(const char* field, vsel::LimitValue from, vsel::LimitValue thru = {})
    {
        velRangeDescriptor& limit = DescriptorOf(*m_selector, field);
        // An empty value is an open end. With both ends empty, as in SetLimit(field, {}), the
        // limit is gone.
        limit.From = std::move(from);
        limit.Thru = std::move(thru);
        m_selector->RefreshLine(&limit);
    }
    velRangeDescriptor& Limit(const char* field) { return DescriptorOf(*m_selector, field); }

    std::unique_ptr<velReportSelector> m_selector;
    // Built on a reference to the selector, so it is declared after it and destroyed before it.
    std::unique_ptr<vsel::SelectionApplier> m_applier;
};

TEST_P(SelectionTest, WithoutLimitsTheFilterStaysOffAndEveryRecordIsSelected)
{
    EXPECT_EQ(Selected("by Small").size(), 6u);
    EXPECT_FALSE(m_table->Filtered());
    EXPECT_EQ(m_applier->LimitsText(), "");
}

TEST_P(SelectionTest, AnOpenEndOfARangeTakesInTheExtremesOfEachType)
{
    // On a descending index the range still starts at "from" or ends at "thru" by value: from 200
    // gives 200, 5, 4, 0, -32768, which are rows 30, 15, 25, 20, 10.
    const struct {
        const char* what;
        const char* index;
        const char* field;
        vsel::LimitValue from;
        vsel::LimitValue thru;
        std::vector<int> numbers;
    } cases[] = {
        {"16-bit from 5, ascending", "by Small", "Small", qint32(5), {}, {15, 30, 12}},
        {"16-bit thru 4, ascending", "by Small", "Small", {}, qint32(4), {10, 20, 25}},
        {"16-bit from 200, descending", "by Small Desc", "Small", qint32(200), {}, {30, 15, 25, 20, 10}},
        {"16-bit thru 5, descending", "by Small Desc", "Small", {}, qint32(5), {12, 30, 15}},
        {"text from B", "by Name", "Name", QStringLiteral("B"), {}, {15, 12, 30}},
        {"date from 1 June 2024", "by Day", "Day", vsel::LimitDate{vbase::EncodeDate(2024, 6, 1)}, {}, {25, 15, 12}},
    };
    for (const auto& c : cases) {
        SetLimit(c.field, c.from, c.thru);
        EXPECT_EQ(Selected(c.index), c.numbers) << c.what;
        EXPECT_TRUE(Limit(c.field).InIndex) << c.what;
        EXPECT_EQ(m_applier->FilterLimitCount(), 0) << c.what;
        // A limit left behind would be tested by the filter in the next case and spoil its count
        // of 0.
        SetLimit(c.field, {});
    }
}

TEST_P(SelectionTest, ACompositeIndexRangesAnEqualityPrefixAndOneFieldAndFiltersTheRest)
{
    SetLimit("Category", std::vector<bool>{false, true}); // code 1 only
    SetLimit("Number", qint32(12), qint32(22));
    EXPECT_EQ(Selected("by Category and Number"), (std::vector<int>{20}));
    // Category 1 holds the numbers 10, 25 and 20, and 12 to 22 leaves 20.
    EXPECT_EQ(m_applier->FilterLimitCount(), 1); // the coded limit is tested by both

    // Categories 1 to 3 are a span; the numbers then cannot be part of the range.
    SetLimit("Category", std::vector<bool>{false, true, false, true});
    // Row 15 has a fitting number and category 2 lies inside the span 1 to 3, so it is the filter
    // that must drop it.
    EXPECT_EQ(Selected("by Category and Number"), (std::vector<int>{20, 12}));
    EXPECT_EQ(m_applier->FilterLimitCount(), 2);
    // Without a code list the coded line shows the field alone.
    EXPECT_EQ(m_applier->LimitsText(), "Category, Number: from 12 - thru 22");
}

// A limit selects the same records by the index range of one report order and by the filter of
// another.
TEST_P(SelectionTest, ALimitSelectsTheSameRecordsWhateverTheReportOrder)
{
    const vbase::TDateTime june1 = vbase::EncodeDate(2024, 6, 1);
    for (m_table->First(); !m_table->Eof(); m_table->Next()) {
        const int number = m_table->FieldByName("Number").AsInteger();
        // Row 10 is stamped at midnight, row 25 at 18:28:48 the same day and row 15 at the next
        // midnight, which a limit thru 1 June must leave out. With -1 the stamp stays empty.
        const double stamp = number == 10 ? june1 : number == 25 ? june1 + 0.77 : number == 15 ? june1 + 1 : -1;
        m_table->Edit();
        if (stamp >= 0)
            m_table->FieldByName("Stamp").SetAsDateTime(stamp);
        if (number == 20) // an empty field passes the filter but lies outside every range
            m_table->FieldByName("Name").SetAsString(QStringLiteral("Mid"));
        m_table->Post();
    }
    // By plain character codes "é" comes after "z", which would put "zzé" behind "zzz"; the
    // expected row 12 needs a comparison that sorts it with "e".
    const struct {
        const char* what;
        const char* field;
        const char* rangedBy;
        vsel::LimitValue from;
        vsel::LimitValue thru;
        std::vector<int> numbers; // in the order "by Small"
    } cases[] = {
        {"a date-time thru a day takes in the whole day",
         "Stamp",
         "by Stamp",
         vsel::LimitDate{june1},
         vsel::LimitDate{june1},
         {10, 25}},
        {"accented text between its base letters",
         "Name",
         "by Name",
         QStringLiteral("zz"),
         QStringLiteral("zzz"),
         {12}},
    };
    for (const auto& c : cases) {
        SetLimit(c.field, c.from, c.thru);
        std::vector<int> ranged = Selected(c.rangedBy);
        EXPECT_TRUE(Limit(c.field).InIndex) << c.what;
        EXPECT_EQ(Selected("by Small"), c.numbers) << c.what << ", filtered";
        // The index delivers its own order, so this comparison is of the sets alone.
        std::sort(ranged.begin(), ranged.end());
        std::vector<int> expected = c.numbers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ranged, expected) << c.what << ", by the index";
        SetLimit(c.field, {});
    }
}

TEST_P(SelectionTest, TheFilterIgnoresCaseLetsEmptyFieldsPassAndRunsTheCallersFilterFirst)
{
    SetLimit("Name", QStringLiteral("abd"), QStringLiteral("BAKER"));
    // "ABC" sorts before "abd" and is out, "Baker" equals the upper end when case is ignored, and
    // row 20 has no name.
    EXPECT_EQ(Selected("by Small"), (std::vector<int>{20, 25, 15}));
    EXPECT_EQ(m_applier->FilterLimitCount(), 1);
    EXPECT_TRUE(m_table->Filtered());

    int asked = 0;
    const auto evenOnly = [&asked](vdb::Table& dataSet, bool& accept) {
        ++asked;
        // Accepts multiples of ten: rows 10, 20 and 30 pass, 12 does not. Together with the name
        // limit just 20 is left.
        accept = dataSet.FieldByName("Number").AsInteger() % 10 == 0;
    };
    EXPECT_EQ(Selected("by Small", evenOnly), (std::vector<int>{20}));
    EXPECT_GT(asked, 0);

    SetLimit("Name", {});
    EXPECT_EQ(Selected("by Small", evenOnly), (std::vector<int>{10, 20, 30}));
    // Without limits the filter still has to be on for the caller's condition.
    EXPECT_TRUE(m_table->Filtered());
}

TEST_P(SelectionTest, ACodedKeyLimitWithoutAChosenCodeSelectsNothing)
{
    // A code list with nothing ticked is a limit that no record meets, unlike an empty value,
    // which is no limit.
    SetLimit("Category", std::vector<bool>{false, false});
    EXPECT_TRUE(Selected("by Category and Number").empty());
}

INSTANTIATE_TEST_SUITE_P(Storages, SelectionTest, vtest::Storages(), vtest::CaseName());

} // namespace
