/*
 * Tests of the special-event helpers: numbering an event, filling it from a client, giving it a
 * transaction number, deleting it and wording the removal question. NewEvent posts an event
 * through the module's table, and the helpers then work on that table or on one the test opens.
 * Phone rows hang on the transaction number of their owner, event or client alike, and Phone and
 * Phones write and read them directly, past the helpers.
 */
#include "rooms/engine/velSpecialEventSupport.h"

#include "components/data/mxSubTable.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Variant;

class SpecialEventSupportTest : public vtest::RoomBookTestOn<> {
protected:
    void Phone(int tno, int owner, const char* number)
    {
        Store(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                  {QStringLiteral("Owner Transaction Number"), owner},
                                                  {QStringLiteral("Phone Type"), 1},
                                                  {QStringLiteral("Phone Number"), QString::fromLatin1(number)}});
    }

    // The phone numbers of the owner, in their order.
    QStringList Phones(int owner)
    {
        vdb::Table phones(Db(), QStringLiteral("PhoneNumbers.DB"));
        phones.SetIndexName(QStringLiteral("by Owner"));
        phones.Open();
        // Both ends of the range are the same owner, so only that owner's rows are walked; the
        // range goes by the index chosen above.
        phones.SetRange({owner}, {owner});
        QStringList numbers;
        for (phones.First(); !phones.Eof(); phones.Next())
            numbers << phones.FieldByName(QStringLiteral("Phone Number")).AsString();
        // Sorting keeps the comparisons apart from the order in which the rows were stored.
        numbers.sort();
        return numbers;
    }

    // Leaves the table on the posted event and hands it back, so a test can go on editing it.
    // Neither the event number nor the transaction number is set here; both must come from the
    // table's own insert or post.
    moxTable* NewEvent(const QString& name)
    {
        moxTable* events = FormTable(Module().SpecialEvents);
        events->Insert();
        events->FieldByName(QStringLiteral("Event Name")).SetAsString(name);
        events->FieldByName(QStringLiteral("Date")).SetAsDateTime(m_date);
        events->Post();
        return events;
    }
};

// The counter stands at 40 and gives that number to the first event. A second post of the same
// event keeps 40, and the next event gets 41, so the later post used up no number.
TEST_P(SpecialEventSupportTest, AnEventIsNumberedAtItsFirstPostOnly)
{
    SetCounter(QStringLiteral("Special Event Number"), 40);
    moxTable* events = NewEvent(QStringLiteral("Gala"));
    EXPECT_EQ(events->FieldByName(QStringLiteral("Event Number")).AsInteger(), 40);
    events->Edit();
    events->FieldByName(QStringLiteral("Guests")).SetAsInteger(20);
    events->Post();
    EXPECT_EQ(events->FieldByName(QStringLiteral("Event Number")).AsInteger(), 40);
    EXPECT_EQ(NewEvent(QStringLiteral("Fair"))->FieldByName(QStringLiteral("Event Number")).AsInteger(), 41);
}

TEST_P(SpecialEventSupportTest, TheClientBringsItsContactCompanyAndPhones)
{
    Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 500},
                                            {QStringLiteral("Customer Number"), 12},
                                            {QStringLiteral("Company Name"), QStringLiteral("Acme")},
                                            {QStringLiteral("Primary Contact"), QStringLiteral("Smith\\Jane")},
                                            {QStringLiteral("Primary Contact Sal"), QStringLiteral("Jane")}});
    Phone(501, 500, "555-0101");
    Phone(502, 500, "555-0102");
    moxTable* events = NewEvent(QStringLiteral("Gala"));
    const int owner = events->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    // A phone the event had before; taking over the client must remove it, since the expected list
    // holds just the client's two.
    Phone(601, owner, "old");

    vdb::Table client(Db(), QStringLiteral("ClientList.DB"));
    client.Open();
    ASSERT_TRUE(client.Locate(QStringLiteral("Customer Number"), 12));
    // The event's own phone rows, as its editor keeps them.
    moxSubTable eventPhones(Db(), QStringLiteral("PhoneNumbers.DB"));
    eventPhones.SetIndexName(QStringLiteral("by Owner"));
    eventPhones.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    eventPhones.SetLinkOwner(events);
    eventPhones.Open();
    eventPhones.Relink();
    moxSubTable* phones = &eventPhones;
    // The helper writes into the event's fields and leaves posting to its caller, so the event is
    // put into edit state first.
    events->Edit();
    vrooms::ApplyClientToSpecialEvent(*events, client, *phones);
    events->Post();

    EXPECT_EQ(events->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 12);
    EXPECT_EQ(events->FieldByName(QStringLiteral("Company Name")).AsString(), "Acme");
    EXPECT_EQ(events->FieldByName(QStringLiteral("Contact Name")).AsString(), "Smith\\Jane");
    EXPECT_EQ(events->FieldByName(QStringLiteral("Contact Salutation")).AsString(), "Jane");
    EXPECT_EQ(Phones(owner), (QStringList{"555-0101", "555-0102"}));
    // The client keeps its own rows: they are copied to the event, not moved.
    EXPECT_EQ(Phones(500), (QStringList{"555-0101", "555-0102"}));

    // A client without a company name leaves the event's.
    client.Edit();
    client.FieldByName(QStringLiteral("Company Name")).Clear();
    client.Post();
    events->Edit();
    vrooms::ApplyClientToSpecialEvent(*events, client, *phones);
    EXPECT_EQ(events->FieldByName(QStringLiteral("Company Name")).AsString(), "Acme");
    events->Cancel();
}

// The row is stored with transaction number 0, which cannot tell its phones from those of another
// such event. The first call draws 900 from the counter and leaves the event in edit state for the
// caller to post; the second finds the number and starts no edit.
TEST_P(SpecialEventSupportTest, AnEventWithoutANumberGetsOneBeforeItsFirstPhone)
{
    Store(QStringLiteral("SpecialEvents.db"),
          {{QStringLiteral("Transaction Number"), 0}, {QStringLiteral("Event Name"), QStringLiteral("Old")}});
    SetCounter(QStringLiteral("Transaction Number"), 900);
    moxTable* events = FormTable(Module().SpecialEvents);
    ASSERT_TRUE(events->Locate(QStringLiteral("Event Name"), QStringLiteral("Old")));
    EXPECT_EQ(vrooms::EnsureSpecialEventTransactionNumber(*events), 900);
    EXPECT_TRUE(events->Editing());
    events->Post();
    EXPECT_EQ(vrooms::EnsureSpecialEventTransactionNumber(*events), 900);
    EXPECT_FALSE(events->Editing());
}

TEST_P(SpecialEventSupportTest, DeletingAnEventDeletesItsPhonesOnly)
{
    moxTable* events = NewEvent(QStringLiteral("Gala"));
    const int owner = events->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    Phone(601, owner, "555-0601");
    Phone(602, owner, "555-0602");
    // A phone of owner 777, which is not the event's number, shows that the deletion goes by
    // owner.
    Phone(603, 777, "555-0603");
    vrooms::DeleteSpecialEvent(*events);
    EXPECT_EQ(RowCount(QStringLiteral("SpecialEvents.db")), 0);
    EXPECT_TRUE(Phones(owner).isEmpty());
    EXPECT_EQ(Phones(777), QStringList{"555-0603"});
}

TEST_P(SpecialEventSupportTest, TheRemovalQuestionNamesTheEventAndItsClient)
{
    Store(QStringLiteral("SpecialEvents.db"), {{QStringLiteral("Transaction Number"), 5},
                                               {QStringLiteral("Event Number"), 7},
                                               {QStringLiteral("Event Name"), QStringLiteral("Gala")},
                                               {QStringLiteral("Customer Number"), 12},
                                               {QStringLiteral("Company Name"), QStringLiteral("Acme")}});
    vdb::Table events(Db(), QStringLiteral("SpecialEvents.db"));
    events.Open();
    EXPECT_EQ(vrooms::RemoveSpecialEventQuestion(events), "Remove event 7 Gala, Client 12, Acme");
}

INSTANTIATE_TEST_SUITE_P(Storages, SpecialEventSupportTest, vtest::Storages(), vtest::CaseName());

} // namespace
