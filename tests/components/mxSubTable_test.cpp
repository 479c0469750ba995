/*
 * Checks how moxSubTable narrows a detail table to the rows that belong to the current row of an
 * owner table. The fixture fills both tables, keeps the owner cursor open, and hands out detail
 * tables linked to it through the owner's "Key". The tests then scroll, edit, delete, close or
 * destroy the owner and look at what the detail shows, which callbacks fire and what is left on
 * disk. Row counts in the expectations refer to the six detail rows written before each test.
 */
#include "mxTableTestSupport.h"

#include "components/data/mxSubTable.h"
#include "platform/db/Errors.h"

namespace mxtabletest {
namespace {

// The primary key is "Key", not "Transaction Number". The two hold different values for a row (7
// and 70), so a link made through the wrong field finds no detail rows.
vdb::TableDef OwnersTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Owners.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer},
                  {QStringLiteral("Key"), FieldType::Integer},
                  {QStringLiteral("Name"), FieldType::String, 10}};
    def.primaryKey = {QStringLiteral("Key")};
    return def;
}

// The owner's key leads the primary key and both indexes, which lets a range on that first field
// pick out one owner's rows whichever index is active. The first flag of an index makes it
// descending.
vdb::TableDef DetailsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Details.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer},
                  {QStringLiteral("Owner Key"), FieldType::Integer},
                  {QStringLiteral("Seq"), FieldType::SmallInt},
                  {QStringLiteral("Name"), FieldType::String, 10}};
    def.primaryKey = {QStringLiteral("Owner Key"), QStringLiteral("Seq")};
    def.indexes = {
        {QStringLiteral("by Owner Desc"), {QStringLiteral("Owner Key"), QStringLiteral("Seq")}, true, false, false},
        {QStringLiteral("by Owner & Name"),
         {QStringLiteral("Owner Key"), QStringLiteral("Name")},
         false,
         false,
         false}};
    return def;
}

class moxSubTableTest : public TableTest {
protected:
    std::vector<vdb::TableDef> Fixtures() const override { return {OwnersTable(), DetailsTable()}; }

    void SetUp() override
    {
        TableTest::SetUp();
        // Owner 6 gets one detail row, owner 7 four and owner 8 one. The totals 6, 5, 4 and 1 in
        // the tests follow from this.
        for (int key : {6, 7, 8})
            AddRow(QStringLiteral("Owners.DB"),
                   {{QStringLiteral("Key"), key}, {QStringLiteral("Transaction Number"), key * 10}});
        AddDetail(6, 1, "six");
        // -32768 and 32767 are the limits of a SmallInt, so a range that stopped short of either
        // end would lose a row. The names sort differently from the numbers, which shows which
        // index is in use.
        AddDetail(7, -32768, "min");
        AddDetail(7, -200, "zzz");
        AddDetail(7, 300, "");
        AddDetail(7, 32767, "max");
        AddDetail(8, 1, "eight");
        owners = OpenTable(QStringLiteral("Owners.DB"));
    }

    void AddDetail(int owner, int seq, const char* name)
    {
        AddRow(QStringLiteral("Details.DB"),
               {{QStringLiteral("Owner Key"), owner}, {QStringLiteral("Seq"), seq}, {QStringLiteral("Name"), name}});
    }

    // The link is complete before Open. An empty index name leaves the table in primary key order,
    // that is by "Seq" within an owner.
    std::unique_ptr<moxSubTable> Linked(const QString& index = QString())
    {
        auto details = std::make_unique<moxSubTable>(Db(), QStringLiteral("Details.DB"));
        details->SetIndexName(index);
        details->SetLinkOwnerFields(QStringLiteral("Key"));
        details->SetLinkOwner(owners.get());
        details->Open();
        return details;
    }

    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    void GoToOwner(int key) { ASSERT_TRUE(owners->Locate(QStringLiteral("Key"), key)); }

    // Outlives the detail tables, which are locals of the tests, except where a test resets it on
    // purpose.
    std::unique_ptr<moxTable> owners;
};

TEST_F(moxSubTableTest, RangeFollowsTheOwnersKeyIncludingTheOpenEnds)
{
    auto details = Linked();
    GoToOwner(7);
    EXPECT_EQ(Column(*details, QStringLiteral("Seq")), (QStringList{"-32768", "-200", "300", "32767"}));
    GoToOwner(8);
    EXPECT_EQ(Column(*details, QStringLiteral("Name")), (QStringList{"eight"}));
}

TEST_F(moxSubTableTest, OpenEndsSwapOnADescendingIndexAndCoverBlankText)
{
    auto descending = Linked(QStringLiteral("by Owner Desc"));
    GoToOwner(7);
    EXPECT_EQ(Column(*descending, QStringLiteral("Seq")), (QStringList{"32767", "300", "-200", "-32768"}));

    auto byName = Linked(QStringLiteral("by Owner & Name"));
    // The owner already stands on 7 and does not scroll after this second link, so the range is
    // applied by an explicit call. The blank name must come first and not fall outside the range.
    byName->Relink();
    EXPECT_EQ(Column(*byName, QStringLiteral("Name")), (QStringList{"", "max", "min", "zzz"}));
}

TEST_F(moxSubTableTest, OwnerPostRefreshesAndOwnerScrollRebindsTheDetailControls)
{
    auto details = Linked();
    int opens = 0;
    int scrolls = 0;
    int linkChanges = 0;
    QObject control;
    details->RegisterUser(
        &control, [&](moxTable&, bool&) { ++scrolls; }, {}, {}, {}, [&](moxTable&) { ++opens; }, {});
    details->OnLinkChange = [&](moxTable&) { ++linkChanges; };

    // The detail was opened before the control registered, so the one open counted here comes from
    // the move to another owner. Controls see a new range as an open, not as a scroll.
    GoToOwner(7);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(linkChanges, 1);

    // Posting the same owner row counts as a link change, but the controls only get a scroll and
    // the four rows stay in range.
    owners->Edit();
    owners->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("renamed"));
    owners->Post();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(linkChanges, 2);
    EXPECT_EQ(details->RecordCount(), 4);

    GoToOwner(6);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(details->RecordCount(), 1);
}

TEST_F(moxSubTableTest, DeletingTheOwnerDeletesItsRowsOnlyWhenAskedTo)
{
    // Deletion does not cascade by default: owner 7 goes and its four rows stay.
    auto details = Linked();
    GoToOwner(7);
    owners->Delete();
    EXPECT_EQ(CountRows(QStringLiteral("Details.DB")), 6);

    // With the option on, owner 8 takes its single row along, so 6 becomes 5.
    details->SetDeleteWhenOwnerDeleted(true);
    GoToOwner(8);
    owners->Delete();
    EXPECT_EQ(CountRows(QStringLiteral("Details.DB")), 5);
    // A separate cursor without a link sees the whole table, while the detail would show one
    // owner's rows only.
    vdb::Table all(Db(), QStringLiteral("Details.DB"));
    all.Open();
    EXPECT_FALSE(all.Locate(QStringLiteral("Owner Key"), 8));
}

TEST_F(moxSubTableTest, PostedRowCarriesTheOwnersKey)
{
    auto details = Linked();
    GoToOwner(6);
    details->Insert();
    // The typed 99 must be replaced by the owner's 6 on posting. Sequence 2 keeps the new primary
    // key (6, 2) apart from the existing (6, 1).
    details->FieldByName(QStringLiteral("Owner Key")).SetAsInteger(99);
    details->FieldByName(QStringLiteral("Seq")).SetAsInteger(2);
    details->Post();
    EXPECT_EQ(details->FieldByName(QStringLiteral("Owner Key")).AsInteger(), 6);
    EXPECT_EQ(details->RecordCount(), 2);
}

TEST_F(moxSubTableTest, PostWithoutAnOpenOwnerRaisesAndWritesNothing)
{
    auto details = Linked();
    GoToOwner(6);
    owners->Close();
    details->Insert();
    details->FieldByName(QStringLiteral("Seq")).SetAsInteger(5);
    EXPECT_THROW(details->Post(), vdb::DatabaseError);
    // The failed post leaves the row pending, so it can be tried again or cancelled.
    EXPECT_EQ(details->State(), vdb::DataSetState::Insert);
    // Taking the owner away altogether must not turn the table into one that posts rows without a
    // key.
    details->SetLinkOwner(nullptr);
    EXPECT_THROW(details->Post(), vdb::DatabaseError);
    details->Cancel();
    EXPECT_EQ(CountRows(QStringLiteral("Details.DB")), 6);
    EXPECT_TRUE(details->LinkOwnerFields().isEmpty());
}

TEST_F(moxSubTableTest, MovingToAnotherOwnerLeavesTheFirstOne)
{
    auto details = Linked();
    details->SetDeleteWhenOwnerDeleted(true);
    auto otherOwners = OpenTable(QStringLiteral("Owners.DB"));
    details->SetLinkOwner(otherOwners.get());
    ASSERT_TRUE(otherOwners->Locate(QStringLiteral("Key"), 7));
    // The former owner no longer lists the detail as a user, so deleting its row 6 below removes
    // no detail rows although the option is on.
    EXPECT_EQ(owners->IndexOfUser(details.get()), -1);
    GoToOwner(6);
    owners->Delete();
    EXPECT_EQ(CountRows(QStringLiteral("Details.DB")), 6);
    EXPECT_EQ(details->RecordCount(), 4);
}

TEST_F(moxSubTableTest, MisspeltLinkNameGivesAnEmptyRange)
{
    auto details = Linked();
    // An unknown field name raises nothing: the table stays open in Browse state and shows no
    // rows.
    details->SetLinkOwnerFields(QStringLiteral("Kee"));
    GoToOwner(7);
    EXPECT_TRUE(details->IsEmpty());
    EXPECT_EQ(details->State(), vdb::DataSetState::Browse);
}

TEST_F(moxSubTableTest, DestroyedOwnerClosesTheDetailTable)
{
    auto details = Linked();
    GoToOwner(7);
    // The detail must drop its pointer to the owner and close, as it has no key left to follow.
    owners.reset();
    EXPECT_EQ(details->LinkOwner(), nullptr);
    EXPECT_FALSE(details->Active());
}

TEST_F(moxSubTableTest, LinkFieldsAreCutAtEverySeparator)
{
    // An empty name between two separators is kept, one after a trailing separator is not, and
    // blanks around a name are not trimmed. Empty text gives no names at all.
    const std::vector<std::pair<QString, QStringList>> cases{
        {"Transaction Number", {"Transaction Number"}},
        {"A;;B", {"A", "", "B"}},
        {"A;", {"A"}},
        {" A ;B", {" A ", "B"}},
        {"", {}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(moxSubTable::ParseLinkFields(text), names) << text.toStdString();
}

} // namespace
} // namespace mxtabletest
