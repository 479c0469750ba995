/*
 * Checks how mailing lists are numbered, defined, filled and deleted, with a small set of clients
 * whose quotes and orders are known beforehand. The fixture stores the clients and register rows,
 * then builds one MailingLists object over the module, and the tests drive its code list,
 * definitions and members. Criteria travel as LimitRecord values: Define writes them into a
 * definition as byte streams, Rebuild selects clients by them, and the members are then read back
 * from the database. Several tests make a table event throw halfway, to see that members,
 * definition and code text stay as they were.
 */
#include "clients/engine/MailingLists.h"

#include "clients/engine/MailingListCriteria.h"
#include "components/data/FieldNames.h"
#include "core/engine/velCodeLists.h"
#include "platform/db/Field.h"
#include "reporting/engine/velReportLimitsStream.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/clients/engine/MailingListMembers.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Apart from the other files of the folder, which are compiled together.
namespace mailing_lists_test {
namespace {

using vbase::Variant;
using vsel::LimitRecord;
using Limits = std::vector<LimitRecord>;

const QString Entries = QStringLiteral("MailingListEntries.DB");
const QString Quotes = QStringLiteral("QuoteHeadersRegister.DB");
const QString Orders = QStringLiteral("OrderHeadersRegister.DB");

// A limit carries the type of its field next to the values. It has to agree with the table's own
// field type, since stored criteria drop a limit whose type differs, as the round-trip test at the
// end shows.
constexpr quint8 StringType = 1;
constexpr quint8 SmallIntType = 2;
constexpr quint8 IntegerType = 3;

// Builds a string range. A null bound becomes an empty LimitValue, which leaves that side open:
// from null to "b" takes everything up to and including "b".
LimitRecord Text(const char* field, const char* from, const char* thru)
{
    return {QString::fromLatin1(field), rkString, StringType,
            from ? vsel::LimitValue{QString::fromLatin1(from)} : vsel::LimitValue{},
            thru ? vsel::LimitValue{QString::fromLatin1(thru)} : vsel::LimitValue{}};
}

// Builds a coded limit, in which the position of a flag is the code it stands for: {false, true,
// false, true} asks for codes 1 and 3. The second bound stays empty because the flags say
// everything.
LimitRecord Codes(const char* field, std::vector<bool> flags, quint8 type = IntegerType)
{
    return {QString::fromLatin1(field), rkCoded, type, vsel::LimitValue{std::move(flags)}, {}};
}

// Entries 0 .. texts.size() - 1 of the mailing-list code list, saved.
void SetListTexts(moxCodeList& lists, const std::vector<QString>& texts)
{
    // Runs over the whole code list and not just the given texts, so that entries left from an
    // earlier call or from the fixture are blanked and count as free.
    for (int code = 0; code < lists.MaxEntries(); ++code) {
        CodeListEntry entry;
        entry.code = code;
        entry.description = code < int(texts.size()) ? texts[std::size_t(code)] : QString();
        lists.SetEntry(code, entry);
    }
    lists.Save();
}

std::vector<QString> ListTexts(moxCodeList& lists, int count)
{
    // Reloads first, so the tests compare what was saved and not what the list object still holds
    // in memory.
    lists.Reload();
    std::vector<QString> texts;
    for (int code = 0; code < count; ++code)
        texts.push_back(lists.GetDescription(code));
    return texts;
}

// Clients whose names say what they have: quotes and orders in the register states 0 to 3 (the
// first, a voided or converted row, counts like any other), one with "No Mail", one without any.
class MailingListsTest : public vtest::ClientsTest {
protected:
    // The clients must exist before the register rows, because each row looks up its customer
    // number in m_numbers by client name.
    void SetUp() override
    {
        vtest::ClientsTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be asked
        // for here before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        moxTable& clients = ClientTable();
        for (const char* name : {"a", "B", "C", "Cb", "D quote0", "E quote3", "F order2", "G both", "H nomail"}) {
            AddClient(clients, QString::fromLatin1(name));
            m_numbers[QString::fromLatin1(name)] = clients.FieldByName(vfields::CustomerNumber).AsInteger();
        }
        // The cursor still stands on the client added last, "H nomail", so this edit marks that
        // client alone. Appending a name to the list above would move the mark to another client.
        clients.Edit();
        clients.FieldByName(QStringLiteral("No Mail")).SetAsBoolean(true);
        clients.Post();
        AddRegisterRow(Quotes, "D quote0", 0);
        AddRegisterRow(Quotes, "E quote3", 3);
        // This client has a quote in state 1, so when a rebuild by quotes leaves it out, No Mail
        // is the reason and not a missing quote.
        AddRegisterRow(Quotes, "H nomail", 1);
        AddRegisterRow(Orders, "F order2", 2);
        AddRegisterRow(Quotes, "G both", 1);
        AddRegisterRow(Orders, "G both", 3);
        m_lists = std::make_unique<vclients::MailingLists>(Module());
        SetListTexts(Lists(), {QStringLiteral("Everyone"), QStringLiteral("Letters")});
    }

    void TearDown() override
    {
        // The lists object was built on the module, so it has to go before the base class takes
        // the module down. After a skipped SetUp the pointer is null and the reset does nothing.
        m_lists.reset();
        vtest::ClientsTest::TearDown();
    }

    void AddRegisterRow(const QString& file, const char* client, int state)
    {
        // The braces are evaluated from left to right, so m_rows is raised before the date reads
        // it: the third row gets transaction number 3 and 3 June 2024. The counter doubles as a
        // day of June, which allows at most 30 rows in a test.
        StoreRow(file, {{"Transaction Number", ++m_rows},
                        {"Customer Number", Number(client)},
                        {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2024, 6, m_rows))},
                        {"State", state}});
    }

    int Number(const char* client) const { return m_numbers.at(QString::fromLatin1(client)); }

    moxCodeList& Lists() { return Module().CodeLists().clMailingLists; }

    // Writes the definition of a list, replacing the one it may have. Each group of limits is
    // stored whether or not its Use flag is set, and Last Updated is left alone, so a change of
    // that date comes from elsewhere.
    void Define(int list, bool useClients, const Limits& clients, bool useQuotes, const Limits& quotes, bool useOrders,
                const Limits& orders)
    {
        moxTable& definitions = m_lists->Definitions;
        // Refreshed before the search, so that a definition written or removed through another
        // table object is seen and the choice between Edit and Insert is right.
        definitions.Refresh();
        if (definitions.Locate(QStringLiteral("List Number"), list))
            definitions.Edit();
        else
            definitions.Insert();
        definitions.FieldByName(QStringLiteral("List Number")).SetAsInteger(list);
        definitions.FieldByName(QStringLiteral("List Name")).SetAsString(QStringLiteral("Letters"));
        definitions.FieldByName(QStringLiteral("Use Client Limits")).SetAsBoolean(useClients);
        definitions.FieldByName(QStringLiteral("Use Quote Limits")).SetAsBoolean(useQuotes);
        definitions.FieldByName(QStringLiteral("Use Order Limits")).SetAsBoolean(useOrders);
        definitions.FieldByName(QStringLiteral("Client Limits")).SetAsBytes(vsel::WriteLimitsStream(clients));
        definitions.FieldByName(QStringLiteral("Quote Limits")).SetAsBytes(vsel::WriteLimitsStream(quotes));
        definitions.FieldByName(QStringLiteral("Order Limits")).SetAsBytes(vsel::WriteLimitsStream(orders));
        definitions.Post();
    }

    QStringList Members(int list) { return vtest::MailingListMembers(Db(), list); }

    // Gives a null Variant when the list has no definition, which the tests use to tell that the
    // definition row is gone.
    Variant LastUpdated(int list)
    {
        m_lists->Definitions.Refresh();
        if (!m_lists->Definitions.Locate(QStringLiteral("List Number"), list))
            return {};
        return m_lists->Definitions.FieldByName(QStringLiteral("Last Updated")).AsVariant();
    }

    // Customer numbers by client name, filled in SetUp. Its size, 9, is also the expected size of
    // list 0, which holds every client, including the one with No Mail.
    std::map<QString, int> m_numbers;
    int m_rows = 0;
    std::unique_ptr<vclients::MailingLists> m_lists;
};

// An entry is free when it is empty or reads "<deleted>". Here code 2 comes before the empty code
// 4, so it is reserved first and gets the text "List #2", which keeps it from being handed out
// again before the user names it.
TEST_P(MailingListsTest, InsertTakesTheFirstFreeCodeAndNamesItUntilRenamed)
{
    SetListTexts(Lists(), {QStringLiteral("Everyone"), QStringLiteral("One"), QStringLiteral("<deleted>"),
                           QStringLiteral("Three")});
    EXPECT_EQ(m_lists->Codes.Reserve(), 2);
    EXPECT_EQ(ListTexts(Lists(), 4)[2], QStringLiteral("List #2"));
    EXPECT_EQ(vclients::NewListName(2, QStringLiteral("List #2")), QStringLiteral("List #2"));
    EXPECT_EQ(vclients::NewListName(2, QStringLiteral("<deleted>")), QStringLiteral("List #2"));
    // Once renamed, code 2 counts as taken like codes 0, 1 and 3, so the next Reserve has to go on
    // to 4.
    m_lists->Codes.Rename(2, QStringLiteral("Caterers"));
    EXPECT_EQ(ListTexts(Lists(), 3)[2], QStringLiteral("Caterers"));
    // Past the last used entry the entries are empty.
    EXPECT_EQ(m_lists->Codes.Reserve(), 4);
}

TEST_P(MailingListsTest, InsertWithEveryEntryTakenMakesNoList)
{
    std::vector<QString> texts;
    // The 100 texts have to fill the list completely. With room for more, the entries behind them
    // would be blank and Reserve would return 100 instead of -1.
    for (int code = 0; code < 100; ++code)
        texts.push_back(QStringLiteral("List %1").arg(code));
    SetListTexts(Lists(), texts);
    EXPECT_EQ(m_lists->Codes.Reserve(), -1);
    EXPECT_EQ(ListTexts(Lists(), 100), texts);
}

// The result of Release depends on what stands above the code. With a used entry above, the code
// is only marked "<deleted>" and returned; the last used code is blanked instead, along with the
// deleted ones directly below it, and the result is the last code still in use.
TEST_P(MailingListsTest, FreeingACodeMarksItOrWalksDownFromTheLastNeverTouchingListZero)
{
    const QString deleted = QStringLiteral("<deleted>");
    SetListTexts(Lists(), {QStringLiteral("Everyone"), deleted, QStringLiteral("Two"), deleted,
                           QStringLiteral("<DELETED>"), QStringLiteral("Five"), QStringLiteral("Six")});
    // Code 6 is still in use above, so 5 is marked and stays as a gap.
    EXPECT_EQ(m_lists->Codes.Release(5), 5);
    EXPECT_EQ(ListTexts(Lists(), 7)[5], deleted);
    // Now 6 is the last one. It is blanked, then 5, 4 and 3 are passed as deleted, 4 in capitals
    // showing that case does not matter, and the walk stops at "Two" with the result 2.
    EXPECT_EQ(m_lists->Codes.Release(6), 2);
    EXPECT_EQ(ListTexts(Lists(), 7),
              (std::vector<QString>{QStringLiteral("Everyone"), deleted, QStringLiteral("Two"), {}, {}, {}, {}}));
    // The walk passes the deleted code 1 and ends at list 0, which keeps its text even when it is
    // released itself. Code 1 is then the first free one.
    EXPECT_EQ(m_lists->Codes.Release(2), 0);
    EXPECT_EQ(m_lists->Codes.Release(0), 0);
    EXPECT_EQ(ListTexts(Lists(), 3), (std::vector<QString>{QStringLiteral("Everyone"), {}, {}}));
    EXPECT_EQ(m_lists->Codes.Reserve(), 1);
}

// One set of criteria and the names expected from it. A group with its flag off has no say, while
// a group with its flag on and no limits still asks for at least one row in that register.
struct RebuildCase {
    const char* name;
    bool useClients;
    Limits clients;
    bool useQuotes;
    Limits quotes;
    bool useOrders;
    Limits orders;
    QStringList members;
};

// The fixture is parameterised by the storage alone; the table of cases runs inside one case.
TEST_P(MailingListsTest, RebuildSelectsTheClientsOfTheCriteria)
{
    // The cases build on one another's leftovers, as all of them rebuild list 1. Quotes and orders
    // add up, so either will do, while client limits narrow the result: from "E" on come E, F, G
    // and H, but only G has an order in state 3. In the string case "Cb" sorts after the upper
    // bound "C" and is left out, and "a" matches the bound "A".
    const std::vector<RebuildCase> cases = {
        {"nothing applied: every client but No Mail",
         false,
         {},
         false,
         {},
         false,
         {},
         {"a", "B", "C", "Cb", "D quote0", "E quote3", "F order2", "G both"}},
        {"quotes without limits: any quote in any state",
         false,
         {},
         true,
         {},
         false,
         {},
         {"D quote0", "E quote3", "G both"}},
        {"quotes or orders", false, {}, true, {}, true, {}, {"D quote0", "E quote3", "F order2", "G both"}},
        {"a string limit without case", true, {Text("Company Name", "A", "C")}, false, {}, false, {}, {"a", "B", "C"}},
        {"an open start", true, {Text("Company Name", nullptr, "b")}, false, {}, false, {}, {"a", "B"}},
        {"a State limit",
         false,
         {},
         true,
         {Codes("State", {false, true, false, true})},
         false,
         {},
         {"E quote3", "G both"}},
        {"client and order limits together",
         true,
         {Text("Company Name", "E", nullptr)},
         false,
         {},
         true,
         {Codes("State", {false, false, false, true})},
         {"G both"}},
        {"an index limit on the register's customer",
         false,
         {},
         false,
         {},
         true,
         {{QStringLiteral("Customer Number"), rkId, IntegerType, vsel::LimitValue{qint32(Number("G both"))},
           vsel::LimitValue{qint32(Number("G both"))}}},
         {"G both"}},
    };
    for (const RebuildCase& rebuild : cases) {
        SCOPED_TRACE(rebuild.name);
        Define(1, rebuild.useClients, rebuild.clients, rebuild.useQuotes, rebuild.quotes, rebuild.useOrders,
               rebuild.orders);
        // The number returned is checked against the table as well, so members left over from the
        // case before, or "G both" entered twice for its quote and its order, would show.
        EXPECT_EQ(m_lists->Rebuild(1), rebuild.members.size());
        EXPECT_EQ(Members(1), rebuild.members);
    }
    EXPECT_EQ(LastUpdated(1), Variant::FromDateTime(vbase::EncodeDate(2024, 5, 14)));
    // The Everyone list is never rebuilt, and a list without a definition has nothing to go by.
    EXPECT_THROW(m_lists->Rebuild(0), velmoraException);
    EXPECT_THROW(m_lists->Rebuild(7), velmoraException);
    EXPECT_EQ(Members(0).size(), m_numbers.size());
}

// An index range can only run from the lowest to the highest flagged code, here 1 to 3, so entries
// of list 2 fall inside it and need a filter on top. Client "B" is put on list 2 for this purpose
// and must not come back.
TEST_P(MailingListsTest, ACodedIndexLimitRangesOverTheFlaggedCodesAndFiltersTheOnesBetween)
{
    moxTable& clients = ClientTable();
    for (const int list : {1, 2, 3}) {
        ASSERT_TRUE(clients.Locate(QStringLiteral("Company Name"), QString::fromLatin1(list == 2 ? "B" : "a")));
        ASSERT_TRUE(vclients::AddToMailingList(m_lists->Members, clients, list));
    }
    vdb::Table entries(Db(), Entries);
    entries.SetIndexName(QStringLiteral("by Company Name"));
    entries.Open();
    const std::set<int> customers = vclients::QualifyingCustomers(
        entries, vsel::WriteLimitsStream({Codes("Mailing List", {false, true, false, true})}), QStringLiteral("Lists"));
    // Client "a" is on both lists 1 and 3 but appears once, as the result is a set of customer
    // numbers.
    EXPECT_EQ(customers, std::set<int>{Number("a")});
    // The filter is needed only during the search. Left on, it would hide rows from whoever uses
    // the table next.
    EXPECT_FALSE(entries.Filtered());
}

TEST_P(MailingListsTest, ARebuildFailingHalfwayLeavesTheOldMembersAndDate)
{
    Define(1, true, {Text("Company Name", "A", "B")}, false, {}, false, {});
    ASSERT_EQ(m_lists->Rebuild(1), 2);
    const Variant updated = LastUpdated(1);
    // The second definition applies no limits and so selects eight clients, which makes sure that
    // a third post takes place and the handler gets to throw.
    Define(1, false, {}, false, {}, false, {});
    // The clock is moved on from the first rebuild, so a date written by the failed one would
    // differ from the date kept in updated.
    vbase::FixedClock later(vbase::EncodeDate(2024, 6, 1));
    int posts = 0;
    m_lists->Members.BeforePost = [&posts](vdb::Table&) {
        if (++posts == 3)
            throw std::runtime_error("disk full");
    };
    EXPECT_THROW(m_lists->Rebuild(1), std::runtime_error);
    // The handler refers to the local counter posts, so it must be removed before the test ends,
    // and before anything else posts to Members.
    m_lists->Members.BeforePost = nullptr;
    EXPECT_EQ(Members(1), (QStringList{"a", "B"}));
    EXPECT_EQ(LastUpdated(1), updated);
    EXPECT_FALSE(m_lists->Members.Editing());
}

// Deletion covers three places: the members, the definition and the text in the code list. The
// first attempt is stopped at the definition, and the checks after it show that none of the three
// has changed.
TEST_P(MailingListsTest, DeletingAListRemovesItsMembersAndDefinitionOrNothing)
{
    // "Labels" keeps code 2 in use, so deleting list 1 leaves "<deleted>" behind. Without it, code
    // 1 would be the last one and would be blanked.
    SetListTexts(Lists(), {QStringLiteral("Everyone"), QStringLiteral("Letters"), QStringLiteral("Labels")});
    Define(1, true, {Text("Company Name", "A", "C")}, false, {}, false, {});
    ASSERT_EQ(m_lists->Rebuild(1), 3);
    m_lists->Definitions.BeforeDelete = [](vdb::Table&) { throw std::runtime_error("refused"); };
    EXPECT_THROW(m_lists->Delete(1), std::runtime_error);
    m_lists->Definitions.BeforeDelete = nullptr;
    EXPECT_EQ(Members(1).size(), 3);
    EXPECT_TRUE(LastUpdated(1).IsNull() == false);
    EXPECT_EQ(ListTexts(Lists(), 2)[1], QStringLiteral("Letters"));

    EXPECT_EQ(m_lists->Delete(1), 1);
    EXPECT_TRUE(Members(1).isEmpty());
    EXPECT_TRUE(LastUpdated(1).IsNull());
    EXPECT_EQ(ListTexts(Lists(), 3)[1], QStringLiteral("<deleted>"));
    // Neither list 0 nor a free code is deleted.
    EXPECT_EQ(m_lists->Delete(0), 0);
    EXPECT_EQ(m_lists->Delete(1), 1);
    EXPECT_EQ(Members(0).size(), m_numbers.size());
}

// No Mail only keeps a client out of a rebuild; adding by hand ignores it. The result false means
// that the client was on the list already, which holds for list 0 from the start.
TEST_P(MailingListsTest, AClientAlreadyOnTheListIsNotAddedAgainThoughNoMailMayBeAddedByHand)
{
    moxTable& clients = ClientTable();
    ASSERT_TRUE(clients.Locate(QStringLiteral("Company Name"), QStringLiteral("H nomail")));
    EXPECT_TRUE(vclients::AddToMailingList(m_lists->Members, clients, 1));
    EXPECT_FALSE(vclients::AddToMailingList(m_lists->Members, clients, 1));
    EXPECT_FALSE(vclients::AddToMailingList(m_lists->Members, clients, 0));
    EXPECT_EQ(Members(1), (QStringList{"H nomail"}));
    EXPECT_EQ(m_lists->MemberCount(1), 1);
}

TEST_P(MailingListsTest, CriteriaRoundTripThroughTheDefinitionAndDropLimitsOfChangedFields)
{
    // The third limit gives Customer Number a string type on purpose, and the first two match the
    // table. The stream itself returns all three unchanged; it is StoredLimits, which knows the
    // table, that drops the third.
    const Limits limits = {Text("Company Name", "A", "C"),
                           Codes("Customer Category", {true, false, true}, SmallIntType),
                           {QStringLiteral("Customer Number"), rkId, StringType, vsel::LimitValue{qint32(4)}, {}}};
    Define(1, true, limits, false, {}, false, {});
    m_lists->Definitions.Refresh();
    ASSERT_TRUE(m_lists->Definitions.Locate(QStringLiteral("List Number"), 1));
    const QByteArray stored = m_lists->Definitions.FieldByName(QStringLiteral("Client Limits")).AsBytes();
    EXPECT_EQ(vsel::ReadLimitsStream(stored), std::optional<Limits>(limits));
    vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    // "Customer Number" is stored with another type than the table's: its limit goes.
    const vclients::StoredLimits read(clients, stored, QStringLiteral("Client Selection Criteria"));
    ASSERT_EQ(read.LineCount(), 2);
    EXPECT_EQ(read.LineText(1), QStringLiteral(" - Customer Category"));
    // Seven bytes are not a whole stream. Such criteria raise an error instead of passing for an
    // empty set of limits, which would select far more clients.
    EXPECT_THROW(vclients::StoredLimits(clients, stored.left(7), QStringLiteral("Client Selection Criteria")),
                 velmoraException);
}

// Runs each test of the fixture once for every storage that vtest::Storages() supplies.
INSTANTIATE_TEST_SUITE_P(Storages, MailingListsTest, vtest::Storages(), vtest::CaseName());

} // namespace
} // namespace mailing_lists_test
