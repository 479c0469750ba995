/*
 * Checks what voiding a client does to its row and to the rows that hang on it in other tables.
 * The fixture stores two clients with the same set of dependent rows; a test voids the current
 * one, through VoidClient or through the table's own Delete, and counts what is left of both.
 * Answers to the message boxes are scripted beforehand, and the texts shown are compared
 * afterwards. Refusals and failures must leave the full set of rows, and the tests that check the
 * linked sub-tables expect them closed again after success, refusal and failure alike.
 */
#include "clients/engine/velClientSupport.h"

#include "clients/engine/velClientSupportFiles.h"
#include "platform/base/Abort.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/support/ScriptedFeedback.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vbase::Variant;
using ModalResult = vbase::Answer;

const QString Phones = QStringLiteral("PhoneNumbers.DB");
const QString Contacts = QStringLiteral("ClientContacts.DB");
const QString YtdSales = QStringLiteral("ClientYTDSales.DB");
const QString Entries = QStringLiteral("MailingListEntries.DB");
const QString History = QStringLiteral("OrderHeadersHistory.DB");
const QString Credits = QStringLiteral("SalesCreditHeaders.DB");
const QString Lines = QStringLiteral("DetailLines.DB");
const QString Clients = QStringLiteral("ClientList.DB");

Variant Date(int year, int month, int day)
{
    return Variant::FromDateTime(vbase::EncodeDate(year, month, day));
}

// Holds two clients with equal sets of dependent rows, so a test can show that one set goes while
// the other stays. The clients table is left on m_number, which matters because VoidClient and
// Delete act on the current row.
class ClientVoidTest : public vtest::ClientsTest {
protected:
    void SetUp() override
    {
        vtest::ClientsTest::SetUp();
        // The base SetUp can skip the test. Returning here keeps the rest from working on tables
        // that may not have been set up.
        if (IsSkipped())
            return;
        m_clients = &ClientTable();
        // The bases 500 and 100 keep the transaction numbers of the two sets apart: 501 to 504 for
        // this client, 101 to 104 for the next. The order counts too, since the client added last
        // stays current.
        m_other = AddOwnRows(AddClient(*m_clients, QStringLiteral("Other Co")), 500);
        m_number = AddOwnRows(AddClient(*m_clients, QStringLiteral("Smith\\Jane")), 100);
    }

    // Phone, contact, sales of a year, a historical order and an open credit, each with two lines;
    // the central rule has put the client on mailing list 0. The table stays on the client.
    int AddOwnRows(moxTable& client, int base)
    {
        const int number = client.FieldByName(QStringLiteral("Customer Number")).AsInteger();
        // Two different keys are in play: phones point to the client's transaction number, while
        // the other tables filled here point to its customer number or to a header.
        const int owner = client.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        StoreRow(Phones,
                 {{"Transaction Number", base + 1}, {"Owner Transaction Number", owner}, {"Phone Number", "555"}});
        StoreRow(Contacts, {{"Transaction Number", base + 2}, {"Customer Number", number}, {"Subject", "Call"}});
        StoreRow(YtdSales, {{"Customer Number", number}, {"Year", 2023}});
        StoreRow(History, {{"Transaction Number", base + 3}, {"Order Number", base + 3}, {"Customer Number", number}});
        StoreRow(Credits, {{"Transaction Number", base + 4}, {"Credit Number", base + 4}, {"Customer Number", number}});
        // Detail lines belong to the header's transaction number, not to the client, so they can
        // only be removed by way of the order and the credit.
        for (const int header : {base + 3, base + 4})
            for (int line = 1; line <= 2; ++line)
                StoreRow(Lines, {{"Owner Transaction Number", header}, {"Sequence Number", line}});
        return number;
    }

    struct OwnRows {
        int phones, contacts, sales, entries, history, credits, lines;
        bool operator==(const OwnRows&) const = default;
    };

    // Phones are looked up by their own number, base + 1, because the client row that would give
    // the owner number may already be gone. The lines of both headers are added into one count.
    OwnRows RowsOf(int number, int base)
    {
        return {RowCount(Phones, "Transaction Number", base + 1),
                RowCount(Contacts, "Customer Number", number),
                RowCount(YtdSales, "Customer Number", number),
                RowCount(Entries, "Customer Number", number),
                RowCount(History, "Customer Number", number),
                RowCount(Credits, "Customer Number", number),
                RowCount(Lines, "Owner Transaction Number", base + 3) +
                    RowCount(Lines, "Owner Transaction Number", base + 4)};
    }

    bool HasClient(int number) { return RowCount(Clients, "Customer Number", number) == 1; }

    // Sub-tables are opened and linked to the client during a void. Afterwards they must be
    // closed, with no owner except the historical order details, which stay linked to the
    // historical orders. The owner field names must also survive, since the next void depends on
    // them.
    void ExpectSubTablesAtRest()
    {
        for (const TcsFiles::SubTable& sub : m_files->SubTables()) {
            EXPECT_FALSE(sub.table->Active()) << sub.table->TableName().toStdString();
            const moxTable* owner = sub.table == &m_files->csHOrderDetails ? &m_files->csHOrders : nullptr;
            EXPECT_EQ(sub.table->LinkOwner(), owner) << sub.table->TableName().toStdString();
        }
        EXPECT_EQ(m_files->csPhones.LinkOwnerFields(), QStringLiteral("Transaction Number"));
        EXPECT_EQ(m_files->csOrders.LinkOwnerFields(), QStringLiteral("Customer Number"));
    }

    void GoTo(int number) { ASSERT_TRUE(m_clients->Locate(QStringLiteral("Customer Number"), number)); }

    // The 4 stands for two headers, the order and the credit, with two lines each.
    static constexpr OwnRows Full{1, 1, 1, 1, 1, 1, 4};
    static constexpr OwnRows None{0, 0, 0, 0, 0, 0, 0};

    moxTable* m_clients = nullptr;
    int m_number = 0;
    int m_other = 0;
    vtest::ScriptedFeedback m_boxes;
};

TEST_P(ClientVoidTest, OnlyYesRemovesTheClientWithEveryRowOfItsOwn)
{
    // Both refusing answers run against the same client, so the second round also shows that the
    // first one changed nothing.
    for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel}) {
        m_boxes.Answer(answer);
        EXPECT_FALSE(VoidClient(*m_clients));
        EXPECT_TRUE(HasClient(m_number));
        EXPECT_EQ(RowsOf(m_number, 100), Full);
    }
    // The stored name "Smith\Jane" is turned round to "Jane Smith" for the question.
    EXPECT_EQ(
        m_boxes.LastText(),
        QStringLiteral(
            "Void client #%1, Jane Smith?  NOTE: voiding this client will remove their contract, and other history.")
            .arg(m_number));
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_TRUE(VoidClient(*m_clients));
    // Three boxes for three calls: a void that succeeds asks its question and shows nothing more.
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
    EXPECT_FALSE(HasClient(m_number));
    EXPECT_EQ(RowsOf(m_number, 100), None);
    EXPECT_TRUE(HasClient(m_other));
    EXPECT_EQ(RowsOf(m_other, 500), Full);
    ExpectSubTablesAtRest();

    // A second void links the sub-tables afresh to the other client.
    GoTo(m_other);
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_TRUE(VoidClient(*m_clients));
    EXPECT_EQ(RowsOf(m_other, 500), None);
    EXPECT_EQ(RowCount(Clients), 0);
}

TEST_P(ClientVoidTest, TheCentralDeleteRuleRunsTheSameCheck)
{
    m_boxes.Answer(ModalResult::No);
    // A table's Delete has no result to return, so a declined question comes out as an Abort
    // exception, where VoidClient returns false.
    EXPECT_THROW(m_clients->Delete(), vbase::Abort);
    EXPECT_EQ(RowsOf(m_number, 100), Full);
    m_boxes.Answer(ModalResult::Yes);
    m_clients->Delete();
    EXPECT_FALSE(HasClient(m_number));
    EXPECT_EQ(RowsOf(m_number, 100), None);
    ExpectSubTablesAtRest();
}

TEST_P(ClientVoidTest, ABalanceRefusesBeforeAnythingIsAskedAndNullCountsAsZero)
{
    m_clients->Edit();
    m_clients->FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(vbase::Currency::FromInt(12));
    m_clients->Post();
    // No answer has been scripted at this point. The single box counted below is the refusal
    // itself, so the question never came up.
    EXPECT_FALSE(VoidClient(*m_clients));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("Client #%1 has a non-zero account balance, cannot void/remove.").arg(m_number));
    EXPECT_EQ(RowsOf(m_number, 100), Full);

    m_clients->Edit();
    // Clearing the field makes it null rather than 0.00. The void must then go through as for a
    // balance of zero.
    m_clients->FieldByName(QStringLiteral("Account Balance")).Clear();
    m_clients->Post();
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_TRUE(VoidClient(*m_clients));
    EXPECT_FALSE(HasClient(m_number));
}

// One table that can block a void, the row to store in it, and the phrase the warning uses for it.
struct BlockCase {
    const char* fileName;
    vtest::ClientsTest::Values values; // the client's "Customer Number" is added
    const char* refusal;
};

TEST_P(ClientVoidTest, LiveBusinessBlocksTheVoidAndKeepsEveryRow)
{
    // The booking on 14 May 2024 blocks the void, while the one on 13 May in the next test does
    // not, so the limit lies between these two days.
    const BlockCase cases[] = {
        {"OrderHeaders.DB", {{"Transaction Number", 900}, {"Order Number", 900}}, "Pending Orders (Contracts)"},
        {"QuoteHeaders.DB", {{"Transaction Number", 901}, {"Quote Number", 901}}, "Open Quotes"},
        {"GroupHeaders.DB", {{"Transaction Number", 902}}, "Groups"},
        {"RoomBook.DB", {{"Booking Number", 903}, {"Function Date", Date(2024, 5, 14)}}, "Future Room Bookings"},
        {"AccountsReceivableJournal.DB", {{"Transaction Number", 904}}, "A/R History"},
        {"AccountsReceivableBatch.DB", {{"Transaction Number", 905}}, "Pending A/R Entries"},
    };
    for (const BlockCase& c : cases) {
        const QString fileName = QString::fromLatin1(c.fileName);
        StoreRow(fileName, c.values);
        vdb::Table rows(Db(), fileName);
        rows.Open();
        ASSERT_EQ(rows.RecordCount(), 1);
        rows.Edit();
        // The case table cannot know the client's number when it is written, so the stored row is
        // completed here.
        rows.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(m_number);
        rows.Post();
        // With Yes scripted, the refusal cannot come from a declined question; it has to come from
        // the blocking row.
        m_boxes.Answer(ModalResult::Yes);
        EXPECT_FALSE(VoidClient(*m_clients)) << c.fileName;
        EXPECT_EQ(m_boxes.LastText(),
                  QStringLiteral("Warning: Client has %1. You cannot remove them.").arg(QLatin1String(c.refusal)));
        EXPECT_TRUE(HasClient(m_number));
        EXPECT_EQ(RowsOf(m_number, 100), Full) << c.fileName;
        ExpectSubTablesAtRest();
        // The blocking row goes before the next case, otherwise the next warning would list two
        // reasons instead of one.
        rows.First();
        rows.Delete();
    }
    // The group is stored before the order, yet the warning names the orders first. The text
    // follows a fixed order of checks, joined with commas.
    StoreRow(QStringLiteral("GroupHeaders.DB"), {{"Transaction Number", 906}, {"Customer Number", m_number}});
    StoreRow(QStringLiteral("OrderHeaders.DB"),
             {{"Transaction Number", 907}, {"Order Number", 907}, {"Customer Number", m_number}});
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_FALSE(VoidClient(*m_clients));
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("Warning: Client has Pending Orders (Contracts), Groups. You cannot remove them."));
    EXPECT_EQ(RowsOf(m_number, 100), Full);
}

TEST_P(ClientVoidTest, APastBookingDoesNotHoldTheClient)
{
    StoreRow(QStringLiteral("RoomBook.DB"),
             {{"Booking Number", 903}, {"Customer Number", m_number}, {"Function Date", Date(2024, 5, 13)}});
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_TRUE(VoidClient(*m_clients));
    EXPECT_FALSE(HasClient(m_number));
}

TEST_P(ClientVoidTest, AFailureMidCascadeLeavesEverything)
{
    // The hook throws when the cascade reaches the contact, so work done up to then has to be
    // undone. It stays set for the rest of the test and makes the direct Delete below fail as
    // well.
    Module().ClientContacts.BeforeDelete = [](vdb::Table&) { throw std::runtime_error("disk full"); };
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_FALSE(VoidClient(*m_clients));
    // VoidClient turns the exception into a message box and returns false, whereas the direct
    // Delete below lets it through to the caller.
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("disk full"));
    EXPECT_TRUE(HasClient(m_number));
    EXPECT_EQ(RowsOf(m_number, 100), Full);
    ExpectSubTablesAtRest();

    // Through the central rule alone the cascade is one transaction too.
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_THROW(m_clients->Delete(), std::runtime_error);
    EXPECT_TRUE(HasClient(m_number));
    EXPECT_EQ(RowsOf(m_number, 100), Full);
    ExpectSubTablesAtRest();
}

INSTANTIATE_TEST_SUITE_P(Storages, ClientVoidTest, vtest::Storages(), vtest::CaseName());

} // namespace
