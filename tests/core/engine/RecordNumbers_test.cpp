/*
 * Checks which numbers rows of the main database receive when they are posted, and what a refused
 * post leaves behind. The numbering tests set a named counter or store rows past the rules, post a
 * row through a form table on the module, and compare its number with what the counter gives next.
 * Reading the counter is itself a draw, so the order of checks matters: a check on the next draw
 * moves the counter for whatever follows. Two tests at the end look at starting values of a
 * central special event and at the copied title of catalog items.
 */
#include "core/engine/velMainDatabase.h"

#include "components/data/mxSeqNo.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <chrono>

namespace {

using vtest::MainDatabaseTest;

class RecordNumbersTest : public MainDatabaseTest {
protected:
    // Rows that carry these numbers, written past the rules.
    void StoreNumbers(const QString& tableFileName, const QString& fieldName, int first, int last)
    {
        vdb::Transaction transaction(Db());
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        // Both ends are included: 100 to 104 stores five rows, and 7 to 7 stores one.
        for (int number = first; number <= last; ++number) {
            rows.Append();
            // The offset gives the stored rows distinct transaction numbers, so number 7 gets
            // 100007.
            rows.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(100000 + number);
            rows.FieldByName(fieldName).SetAsInteger(number);
            rows.Post();
        }
        transaction.Commit();
    }

    // Takes a value from the counter instead of peeking at it, so two calls in a row return
    // different numbers.
    int NextDraw(const QString& counterName) { return NextSequenceValue(Db(), counterName); }
};

struct SearchedCase {
    // A pointer to member can be listed before a module exists. The test body applies it to the
    // fixture's module.
    moxTable TMainDatabase::*table;
    const char* fileName;
    const char* field;
    // Kept apart from the field because the names can differ: Booking Number is fed by the counter
    // Room Booking Number.
    const char* counter;
};

class SearchedDrawTest : public RecordNumbersTest, public ::testing::WithParamInterface<SearchedCase> {};

TEST_P(SearchedDrawTest, TakesTheFirstDrawnNumberNoRowHolds)
{
    const SearchedCase& c = GetParam();
    SetCounter(c.counter, 100);
    // The counter stands at 100 and 100 to 104 are taken, so the post has to draw and reject five
    // values before it keeps 105.
    StoreNumbers(c.fileName, c.field, 100, 104);
    auto form = FormTable(Module().*c.table);
    form->Insert();
    form->Post();
    EXPECT_EQ(form->FieldByName(c.field).AsInteger(), 105);
    // 106 shows that the post stopped drawing at the first free number.
    EXPECT_EQ(NextDraw(c.counter), 106);

    // A number of its own is kept, without a draw.
    form->Edit();
    form->Post();
    EXPECT_EQ(form->FieldByName(c.field).AsInteger(), 105);
    // The check above used up 106 itself, so 107 means that the second post drew nothing.
    EXPECT_EQ(NextDraw(c.counter), 107);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SearchedDrawTest,
    ::testing::Values(
        SearchedCase{&TMainDatabase::Clients, "ClientList.DB", "Customer Number", "Customer Number"},
        SearchedCase{&TMainDatabase::Orders, "OrderHeaders.DB", "Order Number", "Order Number"},
        SearchedCase{&TMainDatabase::OrderHistory, "OrderHeadersHistory.DB", "Order Number", "Order Number"},
        SearchedCase{&TMainDatabase::Quotes, "QuoteHeaders.DB", "Quote Number", "Quote Number"},
        SearchedCase{&TMainDatabase::Bookings, "RoomBook.DB", "Booking Number", "Room Booking Number"},
        SearchedCase{&TMainDatabase::Groups, "GroupHeaders.DB", "Group Number", "Group Number"},
        SearchedCase{&TMainDatabase::SalesCredits, "SalesCreditHeaders.db", "Credit Number", "Sales Credit Number"}));

TEST_F(RecordNumbersTest, AHistoryRowIsNumberedAgainstTheHistoryOnly)
{
    SetCounter(QStringLiteral("Order Number"), 7);
    // The live orders hold 7 while the history is empty. Both tables use the same counter, but the
    // search looks at the table being posted, so 7 is still free for the history row.
    StoreNumbers(QStringLiteral("OrderHeaders.DB"), QStringLiteral("Order Number"), 7, 7);
    auto history = FormTable(Module().OrderHistory);
    history->Insert();
    history->Post();
    EXPECT_EQ(history->FieldByName(QStringLiteral("Order Number")).AsInteger(), 7);
}

TEST_F(RecordNumbersTest, ThreeHundredNumbersInUseRefuseThePost)
{
    SetCounter(QStringLiteral("Quote Number"), 1);
    // Numbers 1 to 300 are all taken, so 300 draws in a row fail and the post gives up.
    StoreNumbers(QStringLiteral("QuoteHeaders.DB"), QStringLiteral("Quote Number"), 1, 300);
    auto form = FormTable(Module().Quotes);
    form->Insert();
    form->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Gala"));
    try {
        form->Post();
        // FAIL records the failure and returns. It does not throw by default, so the handler below
        // does not hide it.
        FAIL() << "the post went through";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to allocate Quote Number"));
    }
    EXPECT_EQ(form->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(RowCount(QStringLiteral("QuoteHeaders.DB")), 300);
    // The refused post used up 1 to 300, and those draws are not given back.
    EXPECT_EQ(NextDraw(QStringLiteral("Quote Number")), 301);
}

TEST_F(RecordNumbersTest, AFailedDrawRefusesThePostWithItsText)
{
    SetCounter(QStringLiteral("Customer Number"), 1);
    // Another program holds the counter row.
    vdb::Database other(m_dir.path(), QStringLiteral("Other"));
    vdb::Table counters(other, QStringLiteral("Counters.DB"));
    counters.Open();
    ASSERT_TRUE(counters.Locate(QStringLiteral("Name"), QStringLiteral("Customer Number")));
    // The row stays held while this second connection is in edit state, until the Cancel at the
    // end.
    counters.Edit();
    // Replaces the wait between attempts with nothing, so the test does not sleep while the row is
    // held.
    SetSequenceWait([](std::chrono::milliseconds) {});

    auto form = FormTable(Module().Clients);
    form->Insert();
    try {
        form->Post();
        FAIL() << "the post went through";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to allocate sequence number."));
    }
    // The hook is not part of the fixture, so it is cleared here to keep it from reaching later
    // tests.
    SetSequenceWait({});
    EXPECT_EQ(form->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
    counters.Cancel();
}

TEST_F(RecordNumbersTest, ACopiedNumberIsKeptEvenWhenAnotherRowHoldsIt)
{
    StoreNumbers(QStringLiteral("OrderHeaders.DB"), QStringLiteral("Order Number"), 42, 42);
    auto form = FormTable(Module().Orders);
    form->Insert();
    // A number set before the post is neither replaced nor checked for duplicates, so two rows end
    // up with 42.
    form->FieldByName(QStringLiteral("Order Number")).SetAsInteger(42);
    form->Post();
    EXPECT_EQ(form->FieldByName(QStringLiteral("Order Number")).AsInteger(), 42);
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeaders.DB")), 2);
}

TEST_F(RecordNumbersTest, EventBarsAndSpecialEventsTakeOneDrawWhenTheyHaveNoNumber)
{
    SetCounter(QStringLiteral("Event Bar Number"), 9);
    SetCounter(QStringLiteral("Special Event Number"), 3);
    StoreNumbers(QStringLiteral("EventBarHeaders.db"), QStringLiteral("Bar Number"), 9, 9);

    auto bars = FormTable(Module().EventBars);
    bars->Insert();
    bars->Post();
    EXPECT_EQ(bars->FieldByName(QStringLiteral("Bar Number")).AsInteger(), 9); // no search
    bars->Insert();
    bars->FieldByName(QStringLiteral("Bar Number")).SetAsInteger(5);
    bars->Post();
    EXPECT_EQ(bars->FieldByName(QStringLiteral("Bar Number")).AsInteger(), 5);
    bars->Insert();
    // A negative number counts as none. The draw gives 10, which also shows that the row with 5
    // took nothing from the counter.
    bars->FieldByName(QStringLiteral("Bar Number")).SetAsInteger(-2);
    bars->Post();
    EXPECT_EQ(bars->FieldByName(QStringLiteral("Bar Number")).AsInteger(), 10);

    auto events = FormTable(Module().SpecialEvents);
    events->Insert();
    // A null number also counts as none.
    events->FieldByName(QStringLiteral("Event Number")).Clear();
    events->Post();
    EXPECT_EQ(events->FieldByName(QStringLiteral("Event Number")).AsInteger(), 3);
}

TEST_F(RecordNumbersTest, ACentralSpecialEventStartsFromItsStartingValues)
{
    SetCounter(QStringLiteral("Special Event Number"), 11);
    Module().SpecialEvents.Insert();
    // Zero means not numbered yet: the draw happens at the post, not at the insert.
    EXPECT_EQ(Module().SpecialEvents.FieldByName(QStringLiteral("Event Number")).AsInteger(), 0);
    EXPECT_TRUE(Module().SpecialEvents.FieldByName(QStringLiteral("Company Name")).IsNull());
    Module().SpecialEvents.Post();
    EXPECT_EQ(Module().SpecialEvents.FieldByName(QStringLiteral("Event Number")).AsInteger(), 11);
}

TEST_F(RecordNumbersTest, EveryPostOfACatalogItemCopiesItsTitle)
{
    auto form = FormTable(Module().Catalog);
    form->Insert();
    form->FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Cheese Board"));
    form->Post();
    EXPECT_EQ(form->FieldByName(QStringLiteral("TitleString")).AsString(), QStringLiteral("Cheese Board"));
    // The second round goes through an edit, so a copy made at insert alone would still read
    // Cheese Board.
    form->Edit();
    form->FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Fruit Platter"));
    form->Post();
    EXPECT_EQ(form->FieldByName(QStringLiteral("TitleString")).AsString(), QStringLiteral("Fruit Platter"));
}

} // namespace
