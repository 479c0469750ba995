/*
 * Checks the one-line text that describes the owner of a note, for records that exist, that are
 * new and that are missing. Rows are written straight into table files, then the text is asked for
 * through a form table, or read from the notes table's "Attached To" field. Two parameterized
 * suites run the same steps over tables of cases. Separate tests cover related records, date
 * formats, the table's position and its users' scroll events, and descriptions that fail. Expected
 * dates depend on the shared date format, which is set before each test and put back afterwards.
 */
#include "core/engine/velMainDatabase.h"

#include "components/data/mxDateEditText.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "components/data/FieldNames.h"

#include <QObject>
#include <utility>
#include <vector>

namespace {

using vbase::EncodeDate;
using vbase::Variant;
using vtest::MainDatabaseTest;
using M = TMainDatabase;
using Fields = std::vector<std::pair<const char*, Variant>>;

using vfields::TransactionNumber;
// Put into the text before each request, so that an answer equal to it shows that nothing was
// written over it.
const QString CallersText = QStringLiteral("caller's text");
// The transaction number of the record being described. It also shows up in fallback texts, as in
// "Transaction #501", and Owner + 1 gives 502 there.
constexpr int Owner = 501;

// Gives a date as a Variant so it can stand in a Fields list beside numbers and strings.
Variant Date(int year, int month, int day)
{
    return Variant::FromDateTime(EncodeDate(year, month, day));
}

// Holds the shared steps of all the tests here: fixed date formats, writing rows, asking for a
// description and reading a note's "Attached To" text.
class NoteDescriptionsTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // The formats are shared beyond this object, so the present ones are kept for TearDown
        // before they are replaced.
        m_savedDates = vbase::Regional().dates;
        // The expected texts are written in this format, such as 6/1/2024. Without this line they
        // would depend on the formats in force when the test starts.
        vbase::SetDateTimeFormats(vbase::DateTimeFormats{}); // M/d/yyyy
    }

    void TearDown() override
    {
        // Put back first, before the base fixture is torn down, in the reverse order of SetUp.
        vbase::SetDateTimeFormats(m_savedDates);
        MainDatabaseTest::TearDown();
    }

    // A row written past the rules.
    void StoreRow(const QString& tableFileName, int transactionNumber, const Fields& values)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        rows.Append();
        rows.FieldByName(TransactionNumber).SetAsInteger(transactionNumber);
        // The names come as plain char literals so the case tables stay short. A field listed
        // twice would end with its later value.
        for (const auto& [name, value] : values)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
    }

    // As the note editor asks it: through a form's table that names the central one as monitor.
    QString Describe(moxTable& central, int tNo)
    {
        // The text is passed by reference and starts as CallersText, so a request that writes
        // nothing returns that value unchanged.
        QString text = CallersText;
        FormTable(central)->GetNoteDescription(tNo, text);
        return text;
    }

    // Adds a note that points to its owner by table file name and transaction number. The table
    // name is a Variant so that a test can store a note with no owner table at all. Notes are
    // opened through the module's dbReports(), not through Db() as in StoreRow.
    void StoreNote(int transactionNumber, const Variant& ownerTable, int ownerTransactionNumber)
    {
        vdb::Table notes(Module().dbReports(), QStringLiteral("StickOnNotes.DB"));
        notes.Open();
        notes.Append();
        notes.FieldByName(TransactionNumber).SetAsInteger(transactionNumber);
        notes.FieldByName(QStringLiteral("Owner Table")).SetAsVariant(ownerTable);
        notes.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(ownerTransactionNumber);
        notes.FieldByName(QStringLiteral("Subject")).SetAsString(QStringLiteral("Call back"));
        notes.Post();
    }

    QString AttachedTo(int noteTransactionNumber)
    {
        moxTable& notes = Module().tblNotes;
        // Moves the central notes table, since "Attached To" is read from its current record. A
        // note that can't be found fails the test here, but the read below still runs.
        EXPECT_TRUE(notes.Locate(TransactionNumber, noteTransactionNumber));
        return notes.FieldByName(QStringLiteral("Attached To")).AsString();
    }

    // The formats in force before SetUp, kept for TearDown.
    vbase::DateTimeFormats m_savedDates;
};

// One stored record and the text it must give. The name becomes part of the test's name.
struct FoundCase {
    const char* name;
    // A pointer to member, because the cases are built before a fixture and its module exist. The
    // test applies it to its own module.
    moxTable TMainDatabase::*table;
    // The file the record is written to. It need not be the table's own: the SalesCredits and
    // SalesCreditsHistory cases both store their record in the register file.
    const char* storedIn;
    // A field left out is part of the case. With Bar Number 3 and no State the bar is "Open",
    // while State 1 gives "Closed" and 2 gives "Voided".
    Fields fields;
    const char* expected;
};

class FoundTest : public NoteDescriptionsTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(FoundTest, DescribesTheStoredRecord)
{
    const FoundCase& c = GetParam();
    // The central table isn't refreshed or moved after this, so the description has to find the
    // new row by its transaction number.
    StoreRow(QString::fromLatin1(c.storedIn), Owner, c.fields);
    EXPECT_EQ(Describe(Module().*c.table, Owner), QString::fromUtf8(c.expected));
}

// Shared by the order table, its register and later tests, since they must give the same text. The
// company name is Smith\John, which is shown turned round as "John Smith"; a name with no
// backslash, like Acme Ltd, is shown as it is.
const Fields Order{
    {"Order Number", 1001}, {"Function Date", Date(2024, 6, 1)}, {"Customer Company Name", "Smith\\John"}};
const Fields Quote{
    {"Quote Number", 2002}, {"Function Date", Date(2024, 12, 24)}, {"Customer Company Name", "Acme Ltd"}};
const Fields Group{{"Group Number", 7}, {"Customer Company Name", "Doe\\Jane"}};

// Tables that keep two kinds of record have a case for each. A deposit's Order Number carries the
// kind in its sign: 55 gives "Deposit For Order 55" and -12 gives "Deposit For Group 12". Booking
// is the exception for names, as it shows Smith\John unturned. The last argument makes the test
// names, which must be unique in the suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryOwnerTable, FoundTest,
    ::testing::Values(
        FoundCase{"Clients",
                  &M::Clients,
                  "ClientList.DB",
                  {{"Customer Number", 42}, {"Company Name", "Smith\\John"}},
                  "Customer #42, John Smith"},
        FoundCase{"Catalog", &M::Catalog, "Catalog.DB", {{"Catalog Short Name", "SOUP"}}, "Catalog Item SOUP"},
        FoundCase{"Templates",
                  &M::Templates,
                  "TemplateHeaders.db",
                  {{"Template Short Name", "BUF"}, {"Title", "Buffet"}},
                  "Template BUF - Buffet"},
        FoundCase{"Groups", &M::Groups, "GroupHeaders.DB", Group, "Group #7, Jane Doe"},
        FoundCase{"Orders", &M::Orders, "OrderHeaders.DB", Order, "Order #1001 6/1/2024, John Smith"},
        FoundCase{"Quotes", &M::Quotes, "QuoteHeaders.DB", Quote, "Quote #2002 12/24/2024, Acme Ltd"},
        FoundCase{"Rooms",
                  &M::Rooms,
                  "RoomList.DB",
                  {{"Room Short Name", "HALL"}, {"Name", "Great Hall"}},
                  "Room HALL - Great Hall"},
        FoundCase{"TaxDefs",
                  &M::TaxDefs,
                  "TaxDefinitions.db",
                  {{"Effective Date", Date(2024, 1, 1)}},
                  "Tax Def Effective 1/1/2024"},
        FoundCase{"OrderDeposit", &M::Deposits, "DepositRegister.db", {{"Order Number", 55}}, "Deposit For Order 55"},
        FoundCase{"GroupDeposit", &M::Deposits, "DepositRegister.db", {{"Order Number", -12}}, "Deposit For Group 12"},
        FoundCase{"Bookings",
                  &M::Bookings,
                  "RoomBook.DB",
                  {{"Booking Number", 9}, {"Function Date", Date(2024, 6, 1)}, {"Company Name", "Smith\\John"}},
                  "Booking #9 6/1/2024 Smith\\John"},
        FoundCase{"WaitListEntries",
                  &M::WaitListEntries,
                  "RoomBookWaitList.DB",
                  {{"Date", Date(2024, 3, 5)}, {"Customer Number", 42}, {"Company Name", "Smith\\John"}},
                  "Wait Listed 3/5/2024 Client #42 John Smith"},
        FoundCase{"GuestLists",
                  &M::GuestLists,
                  "GuestLists.db",
                  {{"Order Number", 1001}, {"Function Date", Date(2024, 6, 1)}},
                  "Guest List for Order #1001 on 6/1/2024"},
        FoundCase{"Guests", &M::Guests, "GuestListGuests.DB", {{"Owner Transaction Number", 1}}, "Guest on Guest List"},
        FoundCase{"UnitsOfMeasure",
                  &M::UnitsOfMeasure,
                  "UnitsOfMeasure.db",
                  {{"Unit Name", "Quart"}},
                  "Unit Of Measure Quart"},
        FoundCase{"Suppliers",
                  &M::Suppliers,
                  "Suppliers.db",
                  {{"Company Name", "Farms\\Green"}, {"Supplier Short Name", "GF"}},
                  "Supplier Green Farms (GF)"},
        FoundCase{"Ingredients",
                  &M::Ingredients,
                  "Ingredients.DB",
                  {{"Name", "Flour"}, {"Ingredient Short Name", "FLR"}},
                  "Ingredient Flour (FLR)"},
        FoundCase{"Recipes",
                  &M::Recipes,
                  "RecipeHeaders.DB",
                  {{"Title", "Bread"}, {"Recipe Short Name", "BRD"}},
                  "Recipe Bread (BRD)"},
        FoundCase{"EventBars",
                  &M::EventBars,
                  "EventBarHeaders.db",
                  {{"Bar Number", 3}, {"Function Date", Date(2024, 6, 1)}},
                  "Event Bar #3 on 6/1/2024"},
        FoundCase{"RoomBookRegister",
                  &M::RoomBookRegister,
                  "RoomBookRegister.DB",
                  {{"Booking Number", 9}},
                  "Room Book Registry Entry, Booking #9"},
        FoundCase{"OrderRegister", &M::OrderRegister, "OrderHeadersRegister.DB", Order,
                  "Order #1001 6/1/2024, John Smith"},
        FoundCase{"QuoteRegister", &M::QuoteRegister, "QuoteHeadersRegister.DB", Quote,
                  "Quote #2002 12/24/2024, Acme Ltd"},
        FoundCase{
            "OpenBar", &M::EventBarsRegister, "EventBarHeadersRegister.DB", {{"Bar Number", 3}}, "Open Event Bar #3"},
        FoundCase{"ClosedBar",
                  &M::EventBarsRegister,
                  "EventBarHeadersRegister.DB",
                  {{"Bar Number", 3}, {"State", 1}},
                  "Closed Event Bar #3"},
        FoundCase{"VoidedBar",
                  &M::EventBarsRegister,
                  "EventBarHeadersRegister.DB",
                  {{"Bar Number", 3}, {"State", 2}},
                  "Voided Event Bar #3"},
        FoundCase{"GroupsHistory", &M::GroupsHistory, "GroupHeadersHistory.DB", Group, "Group #7, Jane Doe"},
        FoundCase{"GroupRegister", &M::GroupRegister, "GroupHeadersRegister.DB", Group, "Group #7, Jane Doe"},
        // Every sales credit is found in the register, whichever table owns the note.
        FoundCase{"SalesCredits",
                  &M::SalesCredits,
                  "SalesCreditHeadersRegister.db",
                  {{"Credit Number", 14}},
                  "Sales Credit #14"},
        FoundCase{"SalesCreditsRegister",
                  &M::SalesCreditsRegister,
                  "SalesCreditHeadersRegister.db",
                  {{"Credit Number", 14}},
                  "Sales Credit #14"},
        FoundCase{"SalesCreditsHistory",
                  &M::SalesCreditsHistory,
                  "SalesCreditHeadersRegister.db",
                  {{"Credit Number", 14}},
                  "Sales Credit #14"},
        FoundCase{"EventBarHistory",
                  &M::EventBarHistory,
                  "EventBarHeadersHistory.DB",
                  {{"Bar Number", 3}, {"Function Date", Date(2024, 6, 1)}},
                  "Posted Event Bar #3 on 6/1/2024"},
        FoundCase{"NamedSpecialEvent",
                  &M::SpecialEvents,
                  "SpecialEvents.db",
                  {{"Event Number", 5}, {"Event Name", "Gala"}},
                  "Special Event 5 Gala"},
        FoundCase{
            "UnnamedSpecialEvent", &M::SpecialEvents, "SpecialEvents.db", {{"Event Number", 5}}, "Special Event 5"},
        FoundCase{"PackageFormulas",
                  &M::PackageFormulas,
                  "PackagePriceAllocationFormulas.db",
                  {{"Name", "Standard"}},
                  "Package Allocation Formula Standard"},
        FoundCase{"UnnamedPackageFormula",
                  &M::PackageFormulas,
                  "PackagePriceAllocationFormulas.db",
                  {},
                  "Unknown Package Formula #501"},
        // No handler of its own: the table base's text.
        FoundCase{"PhoneNumbers", &M::PhoneNumbers, "PhoneNumbers.DB", {}, "Transaction #501"}),
    [](const ::testing::TestParamInfo<FoundCase>& tested) { return std::string(tested.param.name); });

// The texts for a number with no record behind it: 0, as for a record not yet saved, and 999,
// which is not stored.
struct NoRecordCase {
    const char* name;
    moxTable TMainDatabase::*table;
    const char* forNewRecord; // nullptr: the caller's text stands
    // May be nullptr too, with the same meaning: for TaxDefs, 999 leaves the caller's text alone.
    const char* forMissing;
};

class NoRecordTest : public NoteDescriptionsTest, public ::testing::WithParamInterface<NoRecordCase> {};

// Stores no rows, so neither number can be found. A table may tell the two apart, as Orders does
// with "New Order" for 0 and an unknown-number text for 999, or answer both alike, as Rooms does.
TEST_P(NoRecordTest, NewAndMissingRecordsGetTheTableTexts)
{
    const NoRecordCase& c = GetParam();
    // Turns nullptr into CallersText, the value Describe starts from, so an untouched text can be
    // compared like any other.
    const auto expected = [](const char* text) { return text ? QString::fromUtf8(text) : CallersText; };
    EXPECT_EQ(Describe(Module().*c.table, 0), expected(c.forNewRecord));
    EXPECT_EQ(Describe(Module().*c.table, 999), expected(c.forMissing));
}

// The texts are compared to the letter, so a change of wording, brackets or capitals in a
// description has to be made here as well.
INSTANTIATE_TEST_SUITE_P(
    EveryOwnerTable, NoRecordTest,
    ::testing::Values(
        NoRecordCase{"Clients", &M::Clients, "<<Unknown Transaction Number 0>>", "<<Unknown Transaction Number 999>>"},
        NoRecordCase{"ClientContacts", &M::ClientContacts, "<<Transaction Number 0>>", "<<Transaction Number 999>>"},
        NoRecordCase{"Catalog", &M::Catalog, "Unknown Catalog Item, #0", "Unknown Catalog Item, #999"},
        NoRecordCase{"Templates", &M::Templates, "New Template", "New Template"},
        NoRecordCase{"Groups", &M::Groups, "New Group", "Unknown Group"},
        NoRecordCase{"Orders", &M::Orders, "New Order", "<<Unknown Transaction Number 999>>"},
        NoRecordCase{"Quotes", &M::Quotes, "New Quote", "<<Unknown Transaction Number 999>>"},
        NoRecordCase{"Rooms", &M::Rooms, "New Room", "New Room"},
        NoRecordCase{"TaxDefs", &M::TaxDefs, "New Tax Definition", nullptr},
        NoRecordCase{"Deposits", &M::Deposits, "New Deposit", "Unknown Deposit, Transactoin # 999"},
        NoRecordCase{"Bookings", &M::Bookings, "New Booking", "New Booking"},
        NoRecordCase{"WaitListEntries", &M::WaitListEntries, "New Wait List Entry", "Unknown Wait List Entry #999"},
        NoRecordCase{"GuestLists", &M::GuestLists, "New Guest List", "New Guest List"},
        NoRecordCase{"Hosts", &M::Hosts, "New Guest List Host", "Unknown Guest List Host"},
        NoRecordCase{"Guests", &M::Guests, "Guest on Guest List", "Guest on Guest List"},
        NoRecordCase{"UnitsOfMeasure", &M::UnitsOfMeasure, "New Unit Of Measure", "Unknown unit of measure"},
        NoRecordCase{"Suppliers", &M::Suppliers, "New Supplier", "Unknown Supplier"},
        NoRecordCase{"Ingredients", &M::Ingredients, "New Ingredient", "Unknown Ingredient"},
        NoRecordCase{"Recipes", &M::Recipes, "New Recipe", "Unknown Recipe"},
        NoRecordCase{"EventBars", &M::EventBars, "New Event Bar", "<<unknown event bar>>"},
        NoRecordCase{"RoomBookRegister", &M::RoomBookRegister, "Unknown Room Book Registry Entry",
                     "Unknown Room Book Registry Entry"},
        NoRecordCase{"OrderRegister", &M::OrderRegister, "New Order", "<<Unknown Transaction Number 999>>"},
        NoRecordCase{"QuoteRegister", &M::QuoteRegister, "New Quote", "<<Unknown Transaction Number 999>>"},
        NoRecordCase{"EventBarsRegister", &M::EventBarsRegister, "Unknown Posted Bar", "Posted Event Bar Not On File"},
        NoRecordCase{"GroupsHistory", &M::GroupsHistory, "Group", "Unknown Group"},
        NoRecordCase{"GroupRegister", &M::GroupRegister, "Group", "Unknown Group"},
        NoRecordCase{"SalesCredits", &M::SalesCredits, "Unknown Sales Credit TNo #0", "Unknown Sales Credit TNo #999"},
        NoRecordCase{"SalesCreditsRegister", &M::SalesCreditsRegister, "Unknown Sales Credit TNo #0",
                     "Unknown Sales Credit TNo #999"},
        NoRecordCase{"SalesCreditsHistory", &M::SalesCreditsHistory, "Unknown Sales Credit TNo #0",
                     "Unknown Sales Credit TNo #999"},
        NoRecordCase{"EventBarHistory", &M::EventBarHistory, "New Event Bar", "<<unknown event bar>>"},
        // Number 0 is looked up like any other.
        NoRecordCase{"SpecialEvents", &M::SpecialEvents, "Special Event", "Special Event"},
        NoRecordCase{"PackageFormulas", &M::PackageFormulas, nullptr, "New Package Allocation Formula"}),
    [](const ::testing::TestParamInfo<NoRecordCase>& tested) { return std::string(tested.param.name); });

// Complements the SpecialEvents case above, where 0 gives plain "Special Event"; here -3 gives the
// text for a new one.
TEST_F(NoteDescriptionsTest, OnlyANegativeNumberIsANewSpecialEvent)
{
    EXPECT_EQ(Describe(Module().SpecialEvents, -3), QStringLiteral("New Special Event"));
}

// A contact holds only a customer number, so its text needs a second lookup among the clients.
// Contact 501 has number 42 and finds John Smith; contact 502 has 77, which no client has, and
// still gets its date and number.
TEST_F(NoteDescriptionsTest, AContactNamesItsClientOrSaysItIsNotOnFile)
{
    StoreRow(QStringLiteral("ClientList.DB"), 1, {{"Customer Number", 42}, {"Company Name", "Smith\\John"}});
    StoreRow(QStringLiteral("ClientList.DB"), 2, {{"Customer Number", 43}, {"Company Name", "Acme"}});
    StoreRow(QStringLiteral("ClientContacts.DB"), Owner, {{"Customer Number", 42}, {"Date", Date(2024, 2, 29)}});
    StoreRow(QStringLiteral("ClientContacts.DB"), Owner + 1, {{"Customer Number", 77}, {"Date", Date(2024, 3, 1)}});
    moxTable& clients = Module().Clients;
    clients.Refresh();
    // Puts the central table on client 43, which neither contact refers to, so that any move made
    // by the lookup would show. ASSERT is used because the last check means nothing if this fails.
    ASSERT_TRUE(clients.Locate(QStringLiteral("Customer Number"), 43));

    EXPECT_EQ(Describe(Module().ClientContacts, Owner),
              QStringLiteral("Contact on 2/29/2024 with Customer 42 John Smith"));
    EXPECT_EQ(Describe(Module().ClientContacts, Owner + 1),
              QStringLiteral("Contact on 3/1/2024 with Customer 77 Not On File"));
    // The lookup of 42 and the failed one of 77 must both leave the central client table where it
    // was.
    EXPECT_EQ(clients.FieldByName(QStringLiteral("Customer Number")).AsInteger(), 43);
}

// The format is read each time a text is made. One stored date is described three times, and only
// the format changes: a two-digit year in the format stays two digits, so 2024 becomes 24 under
// en_US and de_DE.
TEST_F(NoteDescriptionsTest, DatesAreWrittenInTheShortDateFormatAsItIsWithoutAForcedCentury)
{
    struct Case {
        const char* name;
        vbase::DateTimeFormats dates;
        const char* shown;
    };
    const Case cases[] = {
        {"program defaults", vbase::DateTimeFormats{}, "Tax Def Effective 1/1/2024"},
        {"en_US", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
         "Tax Def Effective 1/1/24"},
        {"de_DE", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany)),
         "Tax Def Effective 01.01.24"},
    };
    StoreRow(QStringLiteral("TaxDefinitions.db"), Owner, {{"Effective Date", Date(2024, 1, 1)}});
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, as the loop would otherwise not show which
        // format failed.
        SCOPED_TRACE(c.name);
        vbase::SetDateTimeFormats(c.dates);
        EXPECT_EQ(Describe(Module().TaxDefs, Owner), QString::fromLatin1(c.shown));
    }
}

// The text takes two steps: host 501 points to guest list 300, and that list gives order 1001.
// Host 502 does exist, but its list 301 doesn't, and it gets the same text as a missing host.
TEST_F(NoteDescriptionsTest, AHostNamesTheOrderOfItsGuestList)
{
    StoreRow(QStringLiteral("GuestLists.db"), 300, {{"Order Number", 1001}});
    StoreRow(QStringLiteral("GuestListHosts.DB"), Owner, {{"Owner Transaction Number", 300}, {"Host Name", "Smiths"}});
    StoreRow(QStringLiteral("GuestListHosts.DB"), Owner + 1,
             {{"Owner Transaction Number", 301}, {"Host Name", "Lost"}});

    EXPECT_EQ(Describe(Module().Hosts, Owner), QStringLiteral("Guest List, Order #1001, Host Smiths"));
    EXPECT_EQ(Describe(Module().Hosts, Owner + 1), QStringLiteral("Unknown Guest List Host"));
}

// Checks what a description does to the central table itself: its current record, the scroll
// events its users get and its count of suspended updates.
class PositionTest : public NoteDescriptionsTest {
protected:
    // Two records of the table's file, the table on the first; its users' scrolls are counted.
    void TwoRecords(moxTable& table, const QString& fileName, const Fields& first, const Fields& second)
    {
        StoreRow(fileName, Owner, first);
        StoreRow(fileName, Owner + 1, second);
        // The rows were written through other table objects, so the table is refreshed before it
        // is placed on the first one.
        table.Refresh();
        ASSERT_TRUE(table.Locate(TransactionNumber, Owner));
        // Registered last, so the scrolls of the refresh and of Locate aren't counted and
        // m_scrolls starts from 0 for the description.
        table.RegisterUser(&m_control, [this](moxTable&, bool&) { ++m_scrolls; }, {}, {}, {}, {}, {});
    }

    int CurrentNumber(const moxTable& table) { return table.FieldByName(TransactionNumber).AsInteger(); }

    // Still on the first record, its users told nothing and their updates no longer suspended.
    void ExpectLeftAsItWas(const moxTable& table)
    {
        EXPECT_EQ(CurrentNumber(table), Owner);
        EXPECT_EQ(m_scrolls, 0);
        // A count above 0 would mean that a suspension of updates was begun and not ended.
        EXPECT_EQ(table.UpdateCount(), 0);
    }

    // The object TwoRecords registers as the table's user.
    QObject m_control;
    int m_scrolls = 0;
};

TEST_F(PositionTest, AnOrderIsDescribedWithoutMovingTheTableOrTellingItsUsers)
{
    moxTable& orders = Module().Orders;
    TwoRecords(orders, QStringLiteral("OrderHeaders.DB"), Order,
               {{"Order Number", 1002}, {"Function Date", Date(2024, 6, 2)}, {"Customer Company Name", "Acme"}});

    // Asks for record 502 while the table stands on 501, so a description that used the current
    // record would give order 1001 instead.
    EXPECT_EQ(Describe(orders, Owner + 1), QStringLiteral("Order #1002 6/2/2024, Acme"));
    ExpectLeftAsItWas(orders);
}

TEST_F(PositionTest, AFailedDescriptionStillRestoresThePositionAndEndsTheSuspension)
{
    moxTable& orders = Module().Orders;
    // No company name: the description fails and the table base's text stands.
    TwoRecords(orders, QStringLiteral("OrderHeaders.DB"), Order,
               {{"Order Number", 1002}, {"Function Date", Date(2024, 6, 2)}});

    // The number in the fallback is that of the record asked for, Owner + 1 = 502, not that of the
    // current one.
    EXPECT_EQ(Describe(orders, Owner + 1), QStringLiteral("Transaction #502"));
    ExpectLeftAsItWas(orders);
}

// Bookings differ from orders: describing one moves the central table to it and its users are
// told.
TEST_F(PositionTest, ABookingIsDescribedFromItsOwnRecord)
{
    moxTable& bookings = Module().Bookings;
    TwoRecords(bookings, QStringLiteral("RoomBook.DB"),
               {{"Booking Number", 1}, {"Function Date", Date(2024, 6, 1)}, {"Company Name", "One"}},
               {{"Booking Number", 2}, {"Function Date", Date(2024, 6, 2)}, {"Company Name", "Two"}});

    EXPECT_EQ(Describe(bookings, Owner + 1), QStringLiteral("Booking #2 6/2/2024 Two"));
    // The table stays on the record described, and the single move gives exactly one scroll.
    EXPECT_EQ(CurrentNumber(bookings), Owner + 1);
    EXPECT_EQ(m_scrolls, 1);
}

// Follows the path from a note's owner table name to the table that describes it. A text is shown
// only if that table has a description and it succeeds; otherwise the note shows "**Unknown**".
TEST_F(NoteDescriptionsTest, AttachedToDescribesEachNoteByItsOwnerTable)
{
    StoreRow(QStringLiteral("OrderHeaders.DB"), Owner, Order);
    StoreRow(QStringLiteral("OrderHeaders.DB"), Owner + 1, {{"Order Number", 1002}}); // fails: no date
    StoreRow(QStringLiteral("PhoneNumbers.DB"), Owner + 2, {});
    // Lower case on purpose: the owner table's file name must match whatever its case.
    StoreNote(1, QStringLiteral("orderheaders.db"), Owner);
    StoreNote(2, QStringLiteral("OrderHeaders.DB"), Owner + 1);
    StoreNote(3, QStringLiteral("Nowhere.DB"), Owner);
    // An empty Variant, for a note that names no owner table.
    StoreNote(4, Variant(), Owner);
    StoreNote(5, QStringLiteral("PhoneNumbers.DB"), Owner + 2); // a file without a description
    // The table is known but the record isn't there.
    StoreNote(6, QStringLiteral("OrderHeaders.DB"), 999);
    moxTable& notes = Module().tblNotes;
    notes.Refresh();

    EXPECT_EQ(AttachedTo(1), QStringLiteral("Order #1001 6/1/2024, John Smith"));
    // Asked directly, a failed description falls back to a "Transaction #" text. Here the failure
    // shows as "**Unknown**", and so does a table with no description of its own, as in note 5.
    EXPECT_EQ(AttachedTo(2), QStringLiteral("**Unknown**"));
    EXPECT_EQ(AttachedTo(3), QStringLiteral("**Unknown**"));
    EXPECT_EQ(AttachedTo(4), QStringLiteral("**Unknown**"));
    EXPECT_EQ(AttachedTo(5), QStringLiteral("**Unknown**"));
    // A missing record is not a failure: the order table's own text for it is passed on.
    EXPECT_EQ(AttachedTo(6), QStringLiteral("<<Unknown Transaction Number 999>>"));
    // Back on a note described before: its own text again, not the last one's.
    EXPECT_EQ(AttachedTo(1), QStringLiteral("Order #1001 6/1/2024, John Smith"));
    // The field is worked out from the owner, so it must not be open to editing.
    EXPECT_TRUE(notes.FieldByName(QStringLiteral("Attached To")).ReadOnly());
}

// No Locate or other move comes between opening the table and reading the field, so the text must
// be made for the record the table opens on and not only after a later scroll.
TEST_F(NoteDescriptionsTest, TheFirstNoteIsDescribedAsSoonAsTheNotesTableOpens)
{
    StoreRow(QStringLiteral("OrderHeaders.DB"), Owner, Order);
    StoreNote(1, QStringLiteral("OrderHeaders.DB"), Owner);
    moxTable& notes = Module().tblNotes;
    // The note was stored through another table object, so the table is closed and opened again to
    // start on it.
    notes.Close();
    notes.Open();
    EXPECT_EQ(notes.FieldByName(QStringLiteral("Attached To")).AsString(),
              QStringLiteral("Order #1001 6/1/2024, John Smith"));
}

// The handler writes part of a text and then throws. The exception must not reach the reader of
// the field, and "half written" must not be shown.
TEST_F(NoteDescriptionsTest, AHandlerThatRaisesLeavesTheNoteUnknown)
{
    StoreNote(1, QStringLiteral("Catalog.DB"), Owner);
    // Replaces the catalog's own handler, so no catalog row is needed: the call fails before any
    // record matters.
    Module().Catalog.OnGetNoteDescription = [](int, QString& text) {
        text = QStringLiteral("half written");
        throw std::runtime_error("lost connection");
    };
    Module().tblNotes.Refresh();
    EXPECT_EQ(AttachedTo(1), QStringLiteral("**Unknown**"));
}

} // namespace
