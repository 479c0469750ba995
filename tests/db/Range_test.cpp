/*
 * Exercises key ranges, which limit a cursor to the rows between a start key and an end key of its
 * index. The fixture stores six rows under three neighbouring owners; tests set bounds with
 * SetRange or through the key buffers and compare the rows left in view, and a separate table of
 * names covers text order. Bounds are inclusive and follow index order, so on a descending index
 * the larger value belongs at the start.
 */
#include "DbFixture.h"

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <limits>

namespace vdbtest {
namespace {

// Lines.DB: detail rows keyed by owner and a trailing key of each type.
vdb::TableDef LinesTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Lines.DB");
    def.fields = {
        {QStringLiteral("Owner"), FieldType::Integer, 0, false},
        {QStringLiteral("Seq"), FieldType::SmallInt, 0, false},
        {QStringLiteral("Title"), FieldType::String, 6, false},
        {QStringLiteral("Amount"), FieldType::Currency, 0, false},
        {QStringLiteral("When"), FieldType::DateTime, 0, false},
        {QStringLiteral("Rate"), FieldType::Float, 0, false},
        {QStringLiteral("Flag"), FieldType::Boolean, 0, false},
        {QStringLiteral("Count"), FieldType::Word, 0, false},
    };
    def.primaryKey = {QStringLiteral("Owner"), QStringLiteral("Seq")};
    // Adds an ascending and a descending index over the same two fields, both case-insensitive and
    // not unique. For "Title" they are "by Title" and "by Desc Title", names the first test builds
    // again from the field name.
    const auto both = [&](const QString& trailing) {
        def.indexes.push_back(
            {QStringLiteral("by ") + trailing, {QStringLiteral("Owner"), trailing}, false, true, false});
        def.indexes.push_back(
            {QStringLiteral("by Desc ") + trailing, {QStringLiteral("Owner"), trailing}, true, true, false});
    };
    for (const char* trailing : {"Seq", "Title", "Amount", "When", "Rate", "Flag", "Count"})
        both(QString::fromLatin1(trailing));
    return def;
}

struct OpenEnds {
    const char* field;
    Variant low;
    Variant high;
};

// The open ends the detail tables use: the type's minimum and maximum.
std::vector<OpenEnds> TypedOpenEnds()
{
    // SetUp stores rows at exactly these ends, so a bound changed here needs its row changed too.
    // Rate stops at -1e19 and 1e19, well inside a double's range, so a larger rate would fall
    // outside.
    return {
        {"Seq", Variant(-32768), Variant(32767)},
        {"Title", Variant(QString()), Variant(QStringLiteral("~~~~~~"))},
        {"Amount", Variant(vbase::Currency::FromRaw(-9223372036854765808LL)),
         Variant(vbase::Currency::FromRaw(9223372036854765088LL))},
        {"When", Variant::FromDateTime(vbase::MinDateTime), Variant::FromDateTime(vbase::MaxDateTime())},
        {"Rate", Variant(-1e19), Variant(1e19)},
        {"Flag", Variant(false), Variant(true)},
        {"Count", Variant(0), Variant(65535)},
    };
}

class RangeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that method alone; without this check the code
        // below would still run for a skipped test.
        if (IsSkipped())
            return;
        Db().EnsureTables({LinesTable()});
        auto lines = OpenTable(QStringLiteral("Lines.DB"));
        // Owner 7 has extreme, ordinary and blank trailing values; owners 6 and 8 surround it.
        const auto add = [&](int owner, int seq, const Variant& title, const Variant& amount, const Variant& when,
                             const Variant& rate, const Variant& flag, const Variant& count) {
            AddRow(*lines, {{"Owner", owner},
                            {"Seq", seq},
                            {"Title", title},
                            {"Amount", amount},
                            {"When", when},
                            {"Rate", rate},
                            {"Flag", flag},
                            {"Count", count}});
        };
        vdb::Transaction transaction(Db()); // one sync for the fixture's rows
        // The trailing values of owners 6 and 8 lie inside the open ends too, so a range that
        // ignored Owner would show six rows, not four.
        add(6, 1, "Zzz", vbase::Currency::FromInt(5), Variant::FromDateTime(40000), 1.0, true, 1);
        add(7, -200, "Éclair", vbase::Currency::FromInt(-1000000), Variant::FromDateTime(vbase::MinDateTime), -5e18,
            false, 0);
        add(7, 300, "Zoë", vbase::Currency::FromInt(1000000), Variant::FromDateTime(2958465.5), 5e18, true, 65535);
        add(7, -32768, "~~~~~~", vbase::Currency::FromRaw(-9223372036854765808LL),
            Variant::FromDateTime(vbase::MinDateTime), -1e19, false, 0);
        add(7, 32767, Variant(), vbase::Currency::FromRaw(9223372036854765088LL),
            Variant::FromDateTime(vbase::MaxDateTime()), 1e19, true, 65535);
        add(8, 1, "Aaa", vbase::Currency::FromInt(1), Variant::FromDateTime(1), -1.0, false, 1);
        transaction.Commit();
    }
};

// Owner is 7 at both ends and the trailing field gets the open ends. For Count the four rows hold
// 0, 65535, 0 and 65535, all on a bound, so an exclusive comparison at either end would lose two
// of them.
TEST_P(RangeTest, TypedOpenEndsShowExactlyTheOwnersRowsOnAscendingAndDescendingIndexes)
{
    for (const OpenEnds& ends : TypedOpenEnds()) {
        for (const bool descending : {false, true}) {
            const QString field = QString::fromLatin1(ends.field);
            const QString index = (descending ? QStringLiteral("by Desc ") : QStringLiteral("by ")) + field;
            auto lines = OpenTable(QStringLiteral("Lines.DB"), index);
            // A descending index swaps the open ends, as the detail tables do.
            const Variant& low = descending ? ends.high : ends.low;
            const Variant& high = descending ? ends.low : ends.high;
            // Values assigned after SetRangeStart go into the start key and those after
            // SetRangeEnd into the end key, not into a row. The range takes effect at ApplyRange.
            lines->SetRangeStart();
            lines->FieldByName(QStringLiteral("Owner")).SetAsInteger(7);
            lines->FieldByName(field).SetAsVariant(low);
            lines->SetRangeEnd();
            lines->FieldByName(QStringLiteral("Owner")).SetAsInteger(7);
            lines->FieldByName(field).SetAsVariant(high);
            lines->ApplyRange();
            EXPECT_EQ(lines->RecordCount(), 4) << index.toStdString();
            QStringList owners = Column(*lines, QStringLiteral("Owner"));
            owners.removeDuplicates();
            EXPECT_EQ(owners, QStringList{QStringLiteral("7")}) << index.toStdString();
        }
    }
}

TEST_P(RangeTest, StartAndEndMayHaveDifferentNumbersOfFields)
{
    auto lines = OpenTable(QStringLiteral("Lines.DB"), QStringLiteral("by Seq"));
    // The start cuts owner 7 at Seq 0, dropping -32768 and -200, while the one-field end takes in
    // owner 7 to its last row.
    lines->SetRange({7, 0}, {7});
    EXPECT_EQ(Column(*lines, QStringLiteral("Seq")), (QStringList{"300", "32767"}));
    lines->SetRange({6}, {7, 0});
    EXPECT_EQ(Column(*lines, QStringLiteral("Seq")), (QStringList{"1", "-32768", "-200"}));
    lines->SetRange({7}, {8});
    EXPECT_EQ(lines->RecordCount(), 5);
    EXPECT_EQ(lines->RecNo(), 1);
    lines->CancelRange();
    EXPECT_EQ(lines->RecordCount(), 6);
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Owner")).AsInteger(), 7) << "cancelling keeps the record";

    lines->SetIndexName(QStringLiteral("by Desc Seq"));
    // The same bounds now give the other half: in descending order the rows from Seq 0 onward are
    // the smaller ones.
    lines->SetRange({7, 0}, {7});
    EXPECT_EQ(Column(*lines, QStringLiteral("Seq")), (QStringList{"-200", "-32768"}));
}

TEST_P(RangeTest, TildeEndCoversAccentedNamesWithTheSamePrefix)
{
    vdb::TableDef names;
    names.fileName = QStringLiteral("Names.DB");
    names.fields = {{QStringLiteral("Name"), FieldType::String, 12, false}};
    names.indexes = {{QStringLiteral("by Name"), {QStringLiteral("Name")}, false, true, false}};
    Db().EnsureTables({names});
    auto table = OpenTable(QStringLiteral("Names.DB"), QStringLiteral("by Name"));
    // By plain character codes ÿ comes after ~, and Cotÿ would miss the end key; the index must
    // order it with the letters, before the tilde. It also has to place ô with o, so that Côte is
    // in, while Coste sorts before Cot, and Coû and Cpt after the end.
    for (const char* name : {"Côte", "Cote d'Or", "COTÉ", "Cotton", "Cot", "Coste", "Cpt", "Cotÿ", "Coû"})
        AddRow(*table, {{"Name", QString::fromUtf8(name)}});
    table->SetRange({QStringLiteral("Cot")}, {QStringLiteral("Cot~~~~~~~~~")});
    EXPECT_EQ(Column(*table, QStringLiteral("Name")),
              (QStringList{"Cot", "COTÉ", "Côte", "Cote d'Or", "Cotton", "Cotÿ"}));
}

TEST_P(RangeTest, BlankSortsBeforeEveryValueSoOnlyANullStartIncludesBlanks)
{
    auto lines = OpenTable(QStringLiteral("Lines.DB"));
    AddRow(*lines, {{"Owner", 7}, {"Seq", 5}}); // blank date
    lines->SetIndexName(QStringLiteral("by When"));
    // A blank sorts below even MinDateTime, so this start leaves the new row out and the count
    // stays at the fixture's four.
    lines->SetRange({7, Variant::FromDateTime(vbase::MinDateTime)}, {7, Variant::FromDateTime(vbase::MaxDateTime())});
    EXPECT_EQ(lines->RecordCount(), 4);
    lines->SetRange({7, Variant()}, {7, Variant::FromDateTime(vbase::MaxDateTime())});
    EXPECT_EQ(lines->RecordCount(), 5);
    EXPECT_TRUE(lines->FieldByName(QStringLiteral("When")).IsNull()) << "blank comes first";
    lines->SetIndexName(QStringLiteral("by Desc When"));
    // One-value bounds do not restrict When, so the blank row is in range and Last can reach it.
    lines->SetRange({7}, {7});
    lines->Last();
    EXPECT_TRUE(lines->FieldByName(QStringLiteral("When")).IsNull()) << "and last when descending";
}

TEST_P(RangeTest, KeyEntryThroughTheRangeBuffersCanBeEditedAndCancelled)
{
    auto lines = OpenTable(QStringLiteral("Lines.DB"), QStringLiteral("by Seq"));
    lines->SetRangeStart();
    lines->FieldByName(QStringLiteral("Owner")).SetAsInteger(7);
    lines->SetRangeEnd();
    lines->FieldByName(QStringLiteral("Owner")).SetAsInteger(7);
    lines->ApplyRange();
    EXPECT_EQ(lines->RecordCount(), 4);
    // EditRangeEnd brings back the end key with its earlier value, 7. Cancel must discard the 8
    // typed over it, so the next ApplyRange still gives four rows.
    lines->EditRangeEnd();
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Owner")).AsInteger(), 7);
    lines->FieldByName(QStringLiteral("Owner")).SetAsInteger(8);
    lines->Cancel();
    lines->ApplyRange();
    EXPECT_EQ(lines->RecordCount(), 4);
    lines->EditRangeEnd();
    lines->FieldByName(QStringLiteral("Owner")).SetAsInteger(8);
    // With no Cancel the end is now 8: owner 7's four rows and owner 8's one make five.
    lines->ApplyRange();
    EXPECT_EQ(lines->RecordCount(), 5);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, RangeTest, Storages(), CaseName());

} // namespace vdbtest
