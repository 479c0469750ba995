/*
 * Checks what an order header takes over from a client, how a detail line is copied to another
 * document and how the customer to be billed is found. The fixture links a phone table to one open
 * order and adds clients and phones as stored rows, so form tables that are already open may need
 * a refresh before they are used. Header and line copies are left in edit state for the caller,
 * while phone numbers are posted at once and have to come back unharmed after a failure.
 */
#include "orders/engine/velHeaderDetailSupport.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTypSupUser.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using vtest::Money;

// Keeps one order, the phone table linked to it and the client added last. Only the client table
// is owned here.
class HeaderDetailSupportTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The full name is the last fallback for the salesperson, so it needs a known value.
        SetCurrentUserFullName(QStringLiteral("Ann Smith"));
        order = OrderForm();
        auto phones = std::make_unique<moxSubTable>(Db(), QStringLiteral("PhoneNumbers.DB"));
        phones->SetMonitor(&Module().PhoneNumbers);
        phones->SetIndexName(QStringLiteral("by Owner"));
        // The link joins the order's Transaction Number to the phones indexed by owner. It is set
        // up before Open, and Relink then brings the table to the order's own phones.
        phones->SetLinkOwner(order);
        phones->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        phones->Open();
        phones->Relink();
        // The raw pointer is taken before the move; afterwards the local unique_ptr is empty and
        // m_forms owns the table.
        headerPhones = phones.get();
        m_forms.push_back(std::move(phones));
    }

    void TearDown() override
    {
        // Released before the base TearDown, as the table was opened through the fixture.
        client.reset();
        OrdersTest::TearDown();
    }

    // Inserts the row with its customer number alone, then reopens the table at that row and posts
    // the remaining fields. The member client always stands on the client added last, so a test
    // that starts from a certain client has to add that one last. A reference returned earlier
    // dies with the next call.
    vdb::Table& AddClient(int customerNumber, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        const int number = InsertRow("ClientList.DB", {{"Customer Number", customerNumber}});
        client = Open("ClientList.DB");
        client->Locate("Transaction Number", number);
        client->Edit();
        Set(*client, fields);
        client->Post();
        return *client;
    }

    // The owner may be an order or a client, as both kinds of phones are stored in the same table
    // and told apart by owner number.
    void AddPhone(int owner, const char* number)
    {
        InsertRow("PhoneNumbers.DB",
                  {{"Owner Transaction Number", owner}, {"Phone Type", 1}, {"Phone Number", number}, {"Note", "desk"}});
    }

    // Reads the stored rows through a table of its own, so the result does not depend on the state
    // or position of headerPhones.
    QStringList HeaderPhoneNumbers()
    {
        auto rows = Open("PhoneNumbers.DB");
        const int owner = order->FieldByName("Transaction Number").AsInteger();
        QStringList numbers;
        for (rows->First(); !rows->Eof(); rows->Next())
            if (rows->FieldByName("Owner Transaction Number").AsInteger() == owner)
                numbers << rows->FieldByName("Phone Number").AsString();
        return numbers;
    }

    // Phones belong to the client's Transaction Number, which is not the customer number passed to
    // AddClient.
    int ClientNumber() const { return client->FieldByName("Transaction Number").AsInteger(); }

    moxTable* order = nullptr;
    moxSubTable* headerPhones = nullptr;
    std::unique_ptr<vdb::Table> client;
};

TEST_P(HeaderDetailSupportTest, TheHeaderTakesTheClientsDefaults)
{
    TDiscountSet discounts;
    discounts.flatAmount = Money("25.00");
    AddClient(4711, {{"Company Name", "Smith\\John\\Mr"},
                     {"Primary Contact", "John"},
                     {"Primary Contact Sal", "Dear John"},
                     {"Default Purchase Order No", "PO-9"},
                     {"Tax 1 Exemption", "EX1"},
                     {"Billing Account Number", "ACC-1"},
                     {"Default Price List", 3},
                     {"Salesperson", "Bob"},
                     {"Default Discount", discounts.ToBytes()}});
    // A null phone table is allowed and leaves the phones out, so this test sees the header fields
    // alone.
    ApplyClientDefaults(*order, *client, nullptr);
    EXPECT_EQ(order->State(), vdb::DataSetState::Edit);
    // The backslashes in the company name are carried over untouched.
    EXPECT_EQ(order->FieldByName("Customer Company Name").AsString(), "Smith\\John\\Mr");
    EXPECT_EQ(order->FieldByName("Customer Number").AsInteger(), 4711);
    EXPECT_EQ(order->FieldByName("Customer Contact").AsString(), "John");
    EXPECT_EQ(order->FieldByName("Customer Contact Sal").AsString(), "Dear John");
    EXPECT_EQ(order->FieldByName("Purchase Order Number").AsString(), "PO-9");
    EXPECT_EQ(order->FieldByName("Tax 1 Exemption").AsString(), "EX1");
    // The client has no second exemption, and the header field is then null.
    EXPECT_TRUE(order->FieldByName("Tax 2 Exemption").IsNull());
    EXPECT_EQ(order->FieldByName("Bill To Account").AsString(), "ACC-1");
    EXPECT_EQ(order->FieldByName("Price List").AsInteger(), 3);
    EXPECT_EQ(order->FieldByName("Salesperson").AsString(), "Bob");
    // Discounts travel as bytes; decoding them shows that the set survived the copy.
    EXPECT_EQ(TDiscountSet::FromBytes(order->FieldByName("Discounts").AsBytes()).flatAmount, Money("25.00"));
    order->Cancel();
}

struct SalespersonCase {
    const char* name;
    const char* client;
    const char* header;
    const char* expected;
};

TEST_P(HeaderDetailSupportTest, SalespersonIsTheClientsThenTheHeadersThenTheLoggedInUsers)
{
    // An empty string counts as no salesperson. Bob wins over Carl, Carl stays when the client has
    // none, and the logged-in user fills in when both are empty.
    const SalespersonCase cases[] = {
        {"ClientHasOne", "Bob", "Carl", "Bob"},
        {"HeaderKeepsItsOwn", "", "Carl", "Carl"},
        {"NeitherHasOne", "", "", "Ann Smith"},
    };
    int customer = 0;
    for (const SalespersonCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddClient(++customer, {{"Salesperson", c.client}});
        // The header value is still unposted when the defaults are applied, as it would be while a
        // user edits the form. The Cancel at the end of the round discards it for the next case.
        order->Edit();
        order->FieldByName("Salesperson").SetAsString(c.header);
        ApplyClientDefaults(*order, *client, nullptr);
        EXPECT_EQ(order->FieldByName("Salesperson").AsString(), c.expected);
        order->Cancel();
    }
}

TEST_P(HeaderDetailSupportTest, PhonesAreReplacedByTheClients)
{
    const int owner = order->FieldByName("Transaction Number").AsInteger();
    AddPhone(owner, "old 1");
    AddPhone(owner, "old 2");
    AddClient(1, {});
    AddPhone(ClientNumber(), "555-0101");
    AddPhone(ClientNumber(), "555-0102");
    // The phones were inserted behind the form table's back, so it has to read them again before
    // the old ones can be replaced.
    headerPhones->Refresh();
    ApplyClientDefaults(*order, *client, headerPhones);
    EXPECT_EQ(headerPhones->State(), vdb::DataSetState::Browse); // every copy posted
    EXPECT_EQ(HeaderPhoneNumbers(), QStringList({"555-0101", "555-0102"}));
    ASSERT_TRUE(headerPhones->Locate("Phone Number", "555-0101"));
    EXPECT_EQ(headerPhones->FieldByName("Note").AsString(), "desk");

    AddClient(2, {}); // without phones
    // The old numbers go even when there is nothing to replace them, so the two just copied must
    // not remain.
    CopyPhoneNumbers(*order, *client, headerPhones);
    EXPECT_TRUE(HeaderPhoneNumbers().isEmpty());
    // Ends the edit that ApplyClientDefaults left open on the order.
    order->Cancel();
}

TEST_P(HeaderDetailSupportTest, AFailureMidCopyLeavesTheOldPhones)
{
    const int owner = order->FieldByName("Transaction Number").AsInteger();
    AddPhone(owner, "old 1");
    AddPhone(owner, "old 2");
    AddClient(1, {});
    // Three numbers let the failure fall in the middle, with one number before it and one after
    // it.
    for (const char* number : {"new 1", "new 2", "new 3"})
        AddPhone(ClientNumber(), number);
    headerPhones->Refresh();
    // Refuses the second new number. By then the replacement has begun, so the test fails unless
    // the deletion of the old phones and the first copy are both undone.
    Module().PhoneNumbers.BeforePost = [](vdb::Table& phone) {
        if (phone.FieldByName("Phone Number").AsString() == "new 2")
            throw std::runtime_error("disk full");
    };
    EXPECT_THROW(CopyPhoneNumbers(*order, *client, headerPhones), std::runtime_error);
    EXPECT_EQ(HeaderPhoneNumbers(), QStringList({"old 1", "old 2"}));
    // The form table must agree with the stored rows and be out of edit state, or the user would
    // go on working with a half-finished copy.
    EXPECT_EQ(headerPhones->RecordCount(), 2);
    EXPECT_EQ(headerPhones->State(), vdb::DataSetState::Browse);
}

TEST_P(HeaderDetailSupportTest, CopyDetailLineFollowsItsCopyTable)
{
    moxOrderedTable* source = LinesOf(*order);
    source->InsertAfter();
    source->Edit();
    // The values are chosen to show three kinds of fields: texts whose prefixes are rewritten,
    // values copied as they are, and values that belong to the source line alone.
    Set(*source, {{"Title", "<Orders.Title> and <Quotes.Title>"},
                  {"Description", "<Catalog.X>"},
                  {"Work Order Note", "<Orders.Note>"},
                  {"Quantity", Money("2.5")},
                  {"Unit Price", Money("4.00")},
                  {"Extended Price", Money("10.00")},
                  {"Template Transaction No", 77},
                  {"Return By", 45000.0},
                  {"Catalog Short Name", "WINE"},
                  {"Use Formula", true},
                  {"Sales Distribution", "a=1"}});
    source->Post();
    const int sourceSequence = source->FieldByName("Sequence Number").AsInteger();

    moxTable* quote = FormTable(Module().Quotes);
    quote->Insert();
    quote->Post();
    moxOrderedTable* destination = LinesOf(*quote);
    destination->InsertAfter();
    // The second insert puts the destination on another line position than the source's only line.
    // With equal sequence numbers the checks for false and true below could not be told apart.
    destination->InsertAfter();
    destination->Edit();
    const int ownSequence = destination->FieldByName("Sequence Number").AsInteger();
    CopyDetailLine(*source, *destination, false, "Quotes");
    EXPECT_EQ(destination->FieldByName("Title").AsString(), "<Quotes.Title> and <Quotes.Title>");
    EXPECT_EQ(destination->FieldByName("Description").AsString(), "<Quotes.X>");
    // Only Title and Description get the new prefix; the work order note keeps Orders although the
    // alias is Quotes.
    EXPECT_EQ(destination->FieldByName("Work Order Note").AsString(), "<Orders.Note>");
    EXPECT_EQ(destination->FieldByName("Quantity").AsCurrency(), Money("2.5"));
    EXPECT_EQ(destination->FieldByName("Extended Price").AsCurrency(), Money("10.00"));
    EXPECT_EQ(destination->FieldByName("Catalog Short Name").AsString(), "WINE");
    EXPECT_TRUE(destination->FieldByName("Use Formula").AsBoolean());
    EXPECT_EQ(destination->FieldByName("Sales Distribution").AsString(), "a=1");
    // The template number 77 and the return date 45000.0 are not copied and read as zero on the
    // new line.
    EXPECT_EQ(destination->FieldByName("Template Transaction No").AsInteger(), 0);
    EXPECT_EQ(destination->FieldByName("Return By").AsFloat(), 0.0);
    EXPECT_EQ(destination->FieldByName("Sequence Number").AsInteger(), ownSequence);
    // The copied line has to stay with the quote. Taking over the source's owner would move it to
    // the order.
    EXPECT_NE(destination->FieldByName("Owner Transaction Number").AsInteger(),
              source->FieldByName("Owner Transaction Number").AsInteger());
    // With true the line also takes the source's sequence number, in place of the one it had.
    CopyDetailLine(*source, *destination, true, "Quotes");
    EXPECT_EQ(destination->FieldByName("Sequence Number").AsInteger(), sourceSequence);
    destination->Cancel();
}

TEST_P(HeaderDetailSupportTest, TheBillingCustomerIsTheTopOfTheChain)
{
    AddClient(30, {{"Company Name", "Top"}});
    AddClient(20, {{"Company Name", "Middle"}, {"Invoice Parent", true}, {"Parent Customer", 30}});
    // The leaf is added last because the climb starts from client. It goes from customer 10 to 20
    // and on to 30, which names no parent and so is the answer.
    AddClient(10, {{"Company Name", "Leaf"}, {"Invoice Parent", true}, {"Parent Customer", 20}});
    moxTable* billing = FormTable(Module().Clients);
    EXPECT_TRUE(FindBillingCustomer(*client, *billing));
    EXPECT_EQ(billing->FieldByName("Company Name").AsString(), "Top");

    AddClient(40, {{"Company Name", "Alone"}});
    // Puts the billing table on a known row, so that the unchanged position after a false result
    // can be proved.
    billing->First();
    const QString before = billing->FieldByName("Company Name").AsString();
    EXPECT_FALSE(FindBillingCustomer(*client, *billing));
    EXPECT_EQ(billing->FieldByName("Company Name").AsString(), before);
}

TEST_P(HeaderDetailSupportTest, TheBillingClimbEndsBeforeARepeat)
{
    AddClient(2, {{"Company Name", "B"}, {"Invoice Parent", true}, {"Parent Customer", 3}});
    AddClient(3, {{"Company Name", "C"}, {"Invoice Parent", true}, {"Parent Customer", 2}});
    // The climb from A goes to B, then to C. C points back to B, so it ends there with C as the
    // result.
    AddClient(1, {{"Company Name", "A"}, {"Invoice Parent", true}, {"Parent Customer", 2}});
    moxTable* billing = FormTable(Module().Clients);
    EXPECT_TRUE(FindBillingCustomer(*client, *billing));
    EXPECT_EQ(billing->FieldByName("Company Name").AsString(), "C"); // C's parent B was met already

    AddClient(5, {{"Company Name", "Self"}, {"Invoice Parent", true}, {"Parent Customer", 5}});
    billing->First();
    const QString before = billing->FieldByName("Company Name").AsString();
    // A client that is its own parent gives true, but there is no step to take, so the billing
    // table stays where it was.
    EXPECT_TRUE(FindBillingCustomer(*client, *billing));
    EXPECT_EQ(billing->FieldByName("Company Name").AsString(), before);
}

INSTANTIATE_TEST_SUITE_P(Storages, HeaderDetailSupportTest, vtest::Storages(), vtest::CaseName());

} // namespace
