/*
 * Checks how the ordered table numbers, inserts, renumbers, retries, copies and deletes the lines
 * of an owner row. A typical test stores lines with chosen sequence numbers through AddLines,
 * opens a table linked to the shared headers table through Lines, runs one operation and compares
 * sequence numbers and titles in table order. The current row of headers decides whose lines a
 * linked table shows, so headers has to stand on the owner before the link is refreshed. Owners
 * keep their lines apart, which lets one test run several independent scenarios in the same table.
 */
#include "mxTableTestSupport.h"

#include "components/data/mxOrderedTable.h"
#include "platform/db/Errors.h"

namespace mxtabletest {
namespace {

vdb::TableDef HeadersTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Headers.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields =
        velFields::Join({{{QStringLiteral("Transaction Number"), FieldType::Integer}}, velFields::AuditFields()});
    def.primaryKey = {QStringLiteral("Transaction Number")};
    return def;
}

// Lines keyed by owner and sequence number, or (Lines3.DB) by owner, sequence number and
// transaction number, where two lines may share a sequence number.
vdb::TableDef LinesTable(const QString& fileName, bool keyedByNumber)
{
    vdb::TableDef def;
    def.fileName = fileName;
    def.subsystem = QStringLiteral("tests");
    def.fields = velFields::Join({{{QStringLiteral("Transaction Number"), FieldType::Integer},
                                   {QStringLiteral("Owner Transaction Number"), FieldType::Integer},
                                   {QStringLiteral("Sequence Number"), FieldType::Integer},
                                   {QStringLiteral("Title"), FieldType::String, 20},
                                   {QStringLiteral("Note"), FieldType::Memo}},
                                  velFields::AuditFields()});
    // With this two-part key, two lines of one owner cannot hold the same sequence number; posting
    // a taken number raises a KeyViolation, which the retry tests depend on.
    def.primaryKey = {QStringLiteral("Owner Transaction Number"), QStringLiteral("Sequence Number")};
    // The third key part lets an owner have, say, two lines at 3,000,000, told apart by their
    // transaction numbers.
    if (keyedByNumber)
        def.primaryKey << QStringLiteral("Transaction Number");
    return def;
}

// Lines without a Sequence Number field, for checking what the insert calls do when there is
// nothing to number.
vdb::TableDef UnnumberedLinesTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Unnumbered.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer},
                  {QStringLiteral("Owner Transaction Number"), FieldType::Integer},
                  {QStringLiteral("Title"), FieldType::String, 20}};
    def.primaryKey = {QStringLiteral("Owner Transaction Number"), QStringLiteral("Transaction Number")};
    return def;
}

class moxOrderedTableTest : public TableTest {
protected:
    // AddLines derives transaction numbers from these: 500 gives 50001 onwards and 600 gives 60001
    // onwards, so the two owners' lines do not share numbers while each has fewer than 100.
    static constexpr int Owner = 500;
    static constexpr int OtherOwner = 600;

    std::vector<vdb::TableDef> Fixtures() const override
    {
        return {HeadersTable(), LinesTable(QStringLiteral("Lines.DB"), false),
                LinesTable(QStringLiteral("Lines3.DB"), true), UnnumberedLinesTable()};
    }

    void SetUp() override
    {
        TableTest::SetUp();
        for (int number : {Owner, OtherOwner})
            AddRow(QStringLiteral("Headers.DB"), {{QStringLiteral("Transaction Number"), number}});
        // Counter values well away from the line numbers of the tests.
        AddRow(QStringLiteral("Counters.DB"),
               {{QStringLiteral("Name"), "Transaction Number"}, {QStringLiteral("Value"), 9000}});
        // Opened after the two owner rows are stored. A test that adds another header afterwards
        // has to refresh this table before Lines can locate it.
        headers = OpenTable(QStringLiteral("Headers.DB"));
    }

    // Stored lines of an owner: (sequence number, title) in order, without transaction numbers.
    void AddLines(const std::vector<std::pair<int, QString>>& lines, int owner = Owner,
                  const QString& table = QStringLiteral("Lines.DB"))
    {
        // Incremented before use, so the first line of owner 500 gets 50001. The count starts over
        // on each call, so a second call for the same owner repeats the numbers.
        int number = owner * 100;
        for (const auto& [sequence, title] : lines) {
            AddRow(table, {{QStringLiteral("Owner Transaction Number"), owner},
                           {QStringLiteral("Sequence Number"), sequence},
                           {QStringLiteral("Title"), title},
                           {QStringLiteral("Transaction Number"), ++number}});
        }
    }

    // Opens a line table linked to headers and moves headers to the given owner. The link is set
    // before Open, and Relink comes after Locate because it has to pick up the row headers has
    // just moved to. The result keeps using headers, so it must not outlive the fixture, and a
    // later call for another owner moves headers away from the first one.
    std::unique_ptr<moxOrderedTable> Lines(int owner = Owner, const QString& table = QStringLiteral("Lines.DB"))
    {
        auto lines = std::make_unique<moxOrderedTable>(Db(), table);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->SetLinkOwner(headers.get());
        lines->Open();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(headers->Locate(QStringLiteral("Transaction Number"), owner));
        lines->Relink();
        return lines;
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on with the table on
    // whatever row it had.
    static void GoToTitle(moxOrderedTable& lines, const QString& title)
    {
        ASSERT_TRUE(lines.Locate(QStringLiteral("Title"), title));
    }

    // Sequence number of the current row, which after an insert is the new line.
    static int Number(const moxOrderedTable& lines)
    {
        return lines.FieldByName(QStringLiteral("Sequence Number")).AsInteger();
    }

    // Owner table shared by the line tables that Lines() returns.
    std::unique_ptr<moxTable> headers;
};

TEST_F(moxOrderedTableTest, FirstLineOfAnEmptyOwnerIsOneMillionWhicheverInsertIsUsed)
{
    // Each pass uses its own owner, so the second insert meets an empty set of lines too, although
    // the first pass has left a row in the table.
    for (const bool before : {true, false}) {
        auto lines = Lines(before ? Owner : OtherOwner);
        before ? lines->InsertBefore() : lines->InsertAfter();
        // Browse shows that the insert has already posted the line; the caller has nothing left to
        // post.
        EXPECT_EQ(lines->State(), vdb::DataSetState::Browse);
        EXPECT_EQ(Number(*lines), 1'000'000);
        EXPECT_EQ(lines->RecordCount(), 1);
        EXPECT_EQ(lines->FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(),
                  before ? Owner : OtherOwner);
    }
}

TEST_F(moxOrderedTableTest, NewLineTakesTheMidpointOfItsNeighbours)
{
    struct Case {
        std::vector<std::pair<int, QString>> stored;
        QString current;
        bool before;
        int expected;
    };
    const std::vector<Case> cases{
        {{{1'000'000, "a"}, {2'000'000, "b"}}, "a", true, 500'000},
        {{{1'000'000, "a"}, {3'000'000, "b"}}, "b", false, 4'000'000},
        {{{2'000'000, "a"}, {3'000'000, "b"}}, "b", true, 2'500'000},
        {{{2'000'000, "a"}, {3'000'000, "b"}}, "a", false, 2'500'000},
        {{{10, "a"}, {13, "b"}}, "b", true, 11},
        {{{10, "a"}, {13, "b"}}, "a", false, 12},
    };
    int owner = 1000;
    for (const Case& c : cases) {
        // A fresh owner for each case, 1001 to 1006, keeps the stored pairs from mixing and makes
        // the expected count of 3 hold.
        ++owner;
        AddRow(QStringLiteral("Headers.DB"), {{QStringLiteral("Transaction Number"), owner}});
        // headers was opened before this row was added, so it is reread for Locate in Lines to
        // find the owner.
        headers->Refresh();
        AddLines(c.stored, owner);
        auto lines = Lines(owner);
        GoToTitle(*lines, c.current);
        c.before ? lines->InsertBefore() : lines->InsertAfter();
        EXPECT_EQ(Number(*lines), c.expected) << c.current.toStdString() << (c.before ? " before" : " after");
        EXPECT_EQ(lines->RecordCount(), 3);
        EXPECT_TRUE(lines->FieldByName(QStringLiteral("Title")).IsNull());
    }
}

TEST_F(moxOrderedTableTest, InsertedLineIsStoredWithANewNumberAndSeenByTheControls)
{
    AddLines({{1'000'000, "a"}});
    auto lines = Lines();
    int posts = 0;
    QObject grid;
    lines->RegisterUser(&grid, {}, {}, [&](moxTable&, bool&) { ++posts; }, {}, {}, {});
    // Sets a field with no Edit or Post of its own, so it works only when InsertAfter calls it
    // between starting the new row and posting it.
    lines->AssignDefaults = [](moxTable& line) { line.FieldByName(QStringLiteral("Title")).SetAsString("new"); };
    lines->InsertAfter();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(lines->UpdateCount(), 0);
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("new"));
    // SetUp seeds the counter with 9000, so a number drawn from it lies above that.
    EXPECT_GT(lines->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 9000);
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Created By")).AsString(), QStringLiteral("tester"));
    EXPECT_EQ(CountRows(QStringLiteral("Lines.DB")), 2);
}

TEST_F(moxOrderedTableTest, NoRoomBetweenNeighboursRenumbersThenPlacesHalfWay)
{
    AddLines({{5, "a"}, {6, "b"}, {40, "c"}});
    auto lines = Lines();
    GoToTitle(*lines, QStringLiteral("b"));
    // Nothing fits between 5 and 6, so the three lines first become 2,000,000, 3,000,000 and
    // 4,000,000. The new line then goes half way between "a" and "b", at 2,500,000.
    lines->InsertBefore();
    EXPECT_EQ(Number(*lines), 2'500'000);
    EXPECT_EQ(Column(*lines, QStringLiteral("Title")), (QStringList{"a", "", "b", "c"}));
    EXPECT_EQ(Column(*lines, QStringLiteral("Sequence Number")),
              (QStringList{"2000000", "2500000", "3000000", "4000000"}));

    // This table is opened before its lines are stored, hence the Refresh below. The call also
    // moves headers to the other owner, so the first table is not read again from here on.
    auto after = Lines(OtherOwner);
    AddLines({{7, "x"}, {8, "y"}}, OtherOwner);
    after->Refresh();
    GoToTitle(*after, QStringLiteral("x"));
    after->InsertAfter();
    EXPECT_EQ(Number(*after), 2'500'000);
    EXPECT_EQ(Column(*after, QStringLiteral("Title")), (QStringList{"x", "", "y"}));
}

TEST_F(moxOrderedTableTest, RenumberEndsAtLinesPlusOneMillionOrTenMillionPastTheLast)
{
    std::vector<std::pair<int, QString>> nine;
    // Eight lines at 100 to 800 and a ninth at 7,000,000. Nine lines plus one make the end
    // 10,000,000, which is past the last stored number, so the numbers run from 2,000,000 to
    // 10,000,000.
    for (int i = 1; i <= 9; ++i)
        nine.push_back({i == 9 ? 7'000'000 : i * 100, QString::number(i)});
    AddLines(nine);
    auto lines = Lines();
    lines->Renumber();
    lines->First();
    EXPECT_EQ(Number(*lines), 2'000'000);
    lines->Last();
    EXPECT_EQ(Number(*lines), 10'000'000);

    AddLines({{1'000'000, "a"}, {5'000'000, "b"}, {9'000'000, "c"}}, OtherOwner);
    auto other = Lines(OtherOwner);
    // Three lines would end at 4,000,000, which is not past the stored 9,000,000. The end is
    // therefore 9,000,000 plus 10,000,000, and counting back by a million gives 19, 18 and 17
    // million.
    other->Renumber();
    EXPECT_EQ(Column(*other, QStringLiteral("Sequence Number")), (QStringList{"17000000", "18000000", "19000000"}));
}

TEST_F(moxOrderedTableTest, RenumberKeepsTheOrderWhenNewNumbersMeetOldOnes)
{
    // Walking back from the last line, "b" would take 3,000,000 from "a" and be moved below it.
    AddLines({{3'000'000, "a"}, {3'000'001, "b"}, {3'000'002, "c"}});
    auto lines = Lines();
    GoToTitle(*lines, QStringLiteral("b"));
    lines->Renumber();
    EXPECT_EQ(Column(*lines, QStringLiteral("Title")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Column(*lines, QStringLiteral("Sequence Number")), (QStringList{"2000000", "3000000", "4000000"}));

    // Where lines may share a number, the same walk would reorder them silently.
    AddLines({{2'000'000, "p"}, {3'000'000, "q"}, {3'000'000, "r"}, {3'000'000, "s"}}, OtherOwner,
             QStringLiteral("Lines3.DB"));
    auto shared = Lines(OtherOwner, QStringLiteral("Lines3.DB"));
    // "q", "r" and "s" share 3,000,000 and are ordered by transaction number alone. The order is
    // read before renumbering and has to come out unchanged.
    const QStringList order = Column(*shared, QStringLiteral("Title"));
    shared->Renumber();
    EXPECT_EQ(Column(*shared, QStringLiteral("Title")), order);
    EXPECT_EQ(Column(*shared, QStringLiteral("Sequence Number")),
              (QStringList{"2000000", "3000000", "4000000", "5000000"}));
}

TEST_F(moxOrderedTableTest, RenumberReturnsToTheRememberedRow)
{
    AddLines({{1, "a"}, {2, "b"}, {3, "c"}});
    auto lines = Lines();
    GoToTitle(*lines, QStringLiteral("b"));
    // The number of "b" changes from 2 to 3,000,000, so its old key no longer leads back to it.
    lines->Renumber();
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("b"));
}

TEST_F(moxOrderedTableTest, PostWithRetryMovesTheLineByItsStepAndGivesUpAfterFourShifts)
{
    AddLines({{5'000'000, "a"}, {4'999'999, "b"}});
    auto lines = Lines();
    lines->Insert();
    lines->FieldByName(QStringLiteral("Sequence Number")).SetAsInteger(5'000'000);
    // 5,000,000 and 4,999,999 are both taken, so two steps of -1 bring the line to 4,999,998.
    lines->PostWithRetry(-1);
    EXPECT_EQ(Number(*lines), 4'999'998);

    AddLines({{7, "a"}, {8, "b"}, {9, "c"}, {10, "d"}, {11, "e"}}, OtherOwner);
    auto blocked = Lines(OtherOwner);
    int attempts = 0;
    blocked->BeforePost = [&](vdb::Table&) { ++attempts; };
    blocked->Insert();
    blocked->FieldByName(QStringLiteral("Sequence Number")).SetAsInteger(7);
    // The numbers 7 to 11 are all taken: the first try and four shifts of +1 use them up. A fifth
    // shift would reach 12, which is free, so the exception shows where the shifting stops.
    EXPECT_THROW(blocked->PostWithRetry(+1), vdb::KeyViolation);
    // Five posts at each of the five numbers.
    EXPECT_EQ(attempts, 25);
    // The failed line is abandoned before the exception reaches the caller, so no half-made row
    // stays in the table.
    EXPECT_EQ(blocked->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(blocked->RecordCount(), 5);
}

// A line whose posts keep failing is moved by one towards its neighbour only while it stays
// short of it: in a gap of four or less the shifts would otherwise carry it past.
TEST_F(moxOrderedTableTest, ANewLineThatCannotBePostedNeverPassesItsNeighbour)
{
    for (const bool before : {true, false}) {
        const int owner = before ? Owner : OtherOwner;
        AddLines({{10, "a"}, {13, "b"}}, owner);
        auto lines = Lines(owner);
        GoToTitle(*lines, before ? QStringLiteral("b") : QStringLiteral("a"));
        // Before "b" the line starts at 11 and is shifted down; after "a" it starts at 12 and is
        // shifted up. The hook lets 9 and 14 through, so a shift that ran past the neighbour would
        // succeed there and show up as a third line.
        lines->BeforePost = [](vdb::Table& line) {
            // Every free number between the two fails; the neighbours' own are taken anyway.
            const int number = line.FieldByName(QStringLiteral("Sequence Number")).AsInteger();
            if (number > 10 && number < 13)
                throw vdb::KeyViolation();
        };
        EXPECT_THROW(before ? lines->InsertBefore() : lines->InsertAfter(), vdb::KeyViolation) << before;
        lines->BeforePost = nullptr;
        // Rereads the rows so that the comparison is made with what is stored.
        lines->Refresh();
        EXPECT_EQ(Column(*lines, QStringLiteral("Title")), (QStringList{"a", "b"})) << before;
    }
}

TEST_F(moxOrderedTableTest, AppendedLinesFollowTheLastLineInTheSourcesOrder)
{
    AddLines({{1'000'000, "one"}, {4'000'000, "four"}});
    AddLines({{20, "x"}, {30, "y"}, {40, "z"}}, OtherOwner);
    auto target = Lines();
    auto source = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("Lines.DB"));
    // The source needs an owner table of its own: headers stands on the target's owner and cannot
    // be on two rows at once.
    auto sourceHeaders = OpenTable(QStringLiteral("Headers.DB"));
    source->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    source->SetLinkOwner(sourceHeaders.get());
    source->Open();
    ASSERT_TRUE(sourceHeaders->Locate(QStringLiteral("Transaction Number"), OtherOwner));
    // Starting on the middle line makes it visible below whether copying leaves the source on the
    // row where it was.
    GoToTitle(*source, QStringLiteral("y"));
    {
        vdb::Table stored(Db(), QStringLiteral("Lines.DB"));
        stored.Open();
        ASSERT_TRUE(stored.Locate(QStringLiteral("Title"), "x"));
        stored.Edit();
        stored.FieldByName(QStringLiteral("Note")).SetAsString(QStringLiteral("kept byte for byte"));
        // A creator other than "tester" shows whether the copy takes over this field or gets it
        // set anew.
        stored.FieldByName(QStringLiteral("Created By")).SetAsString(QStringLiteral("someone"));
        stored.Post();
    }
    // The source was opened before the edit made through the other table, so it rereads its rows.
    source->Refresh();

    // The last target line is at 4,000,000 and each copy adds 1,000,000. The source's 20, 30 and
    // 40 decide the order of the copies but are not carried over.
    target->AppendLinesFrom(*source);
    EXPECT_EQ(Column(*target, QStringLiteral("Title")), (QStringList{"one", "four", "x", "y", "z"}));
    EXPECT_EQ(Column(*target, QStringLiteral("Sequence Number")),
              (QStringList{"1000000", "4000000", "5000000", "6000000", "7000000"}));
    GoToTitle(*target, QStringLiteral("x"));
    EXPECT_EQ(target->FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(), Owner);
    EXPECT_EQ(target->FieldByName(QStringLiteral("Note")).AsString(), QStringLiteral("kept byte for byte"));
    EXPECT_EQ(target->FieldByName(QStringLiteral("Created By")).AsString(), QStringLiteral("tester"));
    const int number = target->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    // The source line has 60001, so a value in this range comes from the counter and is not a
    // copy.
    EXPECT_TRUE(number > 9000 && number < 10000) << number;
    EXPECT_EQ(source->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("y"));
    EXPECT_EQ(source->RecordCount(), 3);
    EXPECT_EQ(source->UpdateCount(), 0);
    EXPECT_EQ(target->UpdateCount(), 0);
}

TEST_F(moxOrderedTableTest, DeletingTheOwnerDeletesItsLines)
{
    AddLines({{1'000'000, "a"}, {2'000'000, "b"}});
    AddLines({{1'000'000, "x"}}, OtherOwner);
    auto lines = Lines();
    // Nothing in the set-up turns this on, so the check also pins it as the default.
    ASSERT_TRUE(lines->DeleteWhenOwnerDeleted());
    // Lines() left headers on Owner, so that row goes; the one line remaining belongs to the other
    // owner.
    headers->Delete();
    EXPECT_EQ(CountRows(QStringLiteral("Lines.DB")), 1);
}

TEST_F(moxOrderedTableTest, WithoutSequenceNumbersTheInsertsOnlyPostAPendingEdit)
{
    // Stored directly because AddLines writes a Sequence Number, which this table does not have.
    AddRow(QStringLiteral("Unnumbered.DB"), {{QStringLiteral("Owner Transaction Number"), Owner},
                                             {QStringLiteral("Transaction Number"), 1},
                                             {QStringLiteral("Title"), "a"}});
    auto lines = Lines(Owner, QStringLiteral("Unnumbered.DB"));
    lines->Edit();
    lines->FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("edited"));
    // Posts the edited title and adds no row. The InsertAfter that follows finds no edit pending
    // and changes nothing.
    lines->InsertBefore();
    lines->InsertAfter();
    EXPECT_EQ(lines->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(Column(*lines, QStringLiteral("Title")), (QStringList{"edited"}));
}

} // namespace
} // namespace mxtabletest
