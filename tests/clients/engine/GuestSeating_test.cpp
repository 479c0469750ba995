/*
 * Tests the seating service of a guest list, from starting a list through tables, seats, hosts and
 * names to rights and failures. A test acts through GuestSeating and then reads the stored rows
 * and counters with the fixture's readers, mostly ending with ExpectSound. Where an operation must
 * be refused, snapshots from before and after are compared to show that nothing was written. The
 * cut-off date and the quick-table figures are plain arithmetic and are tested without a site. A
 * long random run at the end checks the rules after each change.
 */
#include "clients/engine/GuestSeating.h"

#include "core/engine/VelmoraGlobals.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "tests/clients/engine/GuestListFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using vclients::GuestSeating;
using vclients::HostStatus;
using vclients::SeatCheck;
using vtest::GuestListTest;

// Adds nothing to the fixture, but gives these tests a suite of their own, which is run for each
// storage.
class GuestSeatingTest : public GuestListTest {};

TEST_P(GuestSeatingTest, ANewListTakesItsOrderAndAnOrderHasOneList)
{
    GuestSeating& seating = NewList();
    EXPECT_EQ(ListField("Order Number"), Order);
    EXPECT_EQ(ListField("Cancellation Cut Off Days"), 3);
    EXPECT_EQ(Field("GuestLists.DB", "Transaction Number", {seating.List()}, "Function Name").AsString(),
              "Spring Gala");
    // The order's date of 1 June less the 3 days a new list starts with.
    EXPECT_EQ(ListField("Cancellation Cut Off Date"), qint64(vbase::EncodeDate(2024, 5, 29)));
    // There are no tables yet, so the maximum is the order's expected guest total.
    EXPECT_EQ(ListField("Guests Maximum"), 130);
    ExpectSound();

    // A second list for the order, or one for an order not on file, is not made.
    EXPECT_EQ(GuestSeating::StartList(Module(), Order), 0);
    EXPECT_EQ(GuestSeating::StartList(Module(), 4444), 0);
    EXPECT_EQ(RowCount("GuestLists.DB"), 1);

    // Choosing: another list's order, none and one not on file leave the list as it was.
    const QStringList before = Everything();
    // Made before the second snapshot is taken, so the comparison after the loop covers the
    // refused choices alone.
    const int other = GuestSeating::StartList(Module(), OtherOrder);
    GuestSeating otherSeating(Module(), other);
    const QStringList withOther = Everything();
    for (const int order : {Order, 0, 4444})
        EXPECT_FALSE(otherSeating.ChooseOrder(order)) << order;
    EXPECT_EQ(Everything(), withOther);
    // Guards the comparison itself: if the snapshot did not show the new list, the equality above
    // would prove nothing.
    EXPECT_NE(before, withOther);
    // Choosing the order a list already has is allowed; only an order held by another list is
    // refused.
    EXPECT_TRUE(otherSeating.ChooseOrder(OtherOrder));
    // A list whose order expects no guests has maximum 0 until it has tables.
    EXPECT_TRUE(otherSeating.Violations().isEmpty());
}

// Covers the plain function behind the date, without a database.
TEST(GuestListCutOff, IsDayArithmeticOnTheFunctionDate)
{
    const double june1 = vbase::EncodeDate(2024, 6, 1);
    struct Case {
        double date;
        int days;
        double expected;
    };
    // The time of day is dropped: 1 June at 0.75 less 1 day is 31 May. Where the date less the
    // days is zero or below, the day after the function date is expected: 5 less 5 gives 6, and 0
    // less 3 gives 1. A result of 1 still stands, as 5 less 4 shows.
    for (const Case& c : {Case{june1, 3, vbase::EncodeDate(2024, 5, 29)}, Case{june1, 0, june1},
                          Case{june1 + 0.75, 1, june1 - 1}, Case{0, 3, 1}, Case{0, 0, 1}, Case{5, 5, 6}, Case{5, 4, 1}})
        EXPECT_EQ(vclients::CutOffDate(c.date, c.days), c.expected) << c.date << " " << c.days;
}

TEST_P(GuestSeatingTest, CutOffDaysMoveTheCutOffDate)
{
    GuestSeating& seating = NewList();
    seating.SetCutOffDays(0);
    EXPECT_EQ(ListField("Cancellation Cut Off Date"), qint64(FunctionDate()));
    // Counted from the function date and not from the last cut-off: 10 days before 1 June is 22
    // May.
    seating.SetCutOffDays(10);
    EXPECT_EQ(ListField("Cancellation Cut Off Date"), qint64(FunctionDate() - 10));
}

// Follows one list through its whole life, so each step depends on the tables and seats left by
// the one before.
TEST_P(GuestSeatingTest, TablesAreAddedResizedAndRemovedWithTheirGuests)
{
    GuestSeating& seating = NewList();
    EXPECT_EQ(seating.AddTable(), 1);
    EXPECT_EQ(Table(1, "Description").AsString(), "Head Table");
    EXPECT_EQ(Table(1, "Total Seats").AsInteger(), 8);
    EXPECT_EQ(ListField("Guests Maximum"), 8); // the seats from the first table on
    seating.ResizeTable(1, 10);
    // The new table comes with 10 seats, like the resized first table, and not with the 8 the
    // first one started with.
    EXPECT_EQ(seating.AddTable(), 2);
    EXPECT_EQ(Table(2, "Description").AsString(), "Table #2");
    EXPECT_EQ(Table(2, "Total Seats").AsInteger(), 10);
    EXPECT_EQ(ListField("Total Tables"), 2);
    EXPECT_EQ(ListField("Total Seats"), 20);
    EXPECT_EQ(ListField("Guests Maximum"), 20);

    const int host = seating.AddHost(HostStatus::Attending, 300, 6);
    const std::vector<int> guests = GuestsOf(host);
    ASSERT_EQ(guests.size(), 6u);
    // Given one member, the service seats the whole party, so all 6 guests count as seated.
    EXPECT_EQ(seating.SeatParty(guests[0], 2), SeatCheck::Free);
    EXPECT_EQ(Table(2, "Assigned Seats").AsInteger(), 6);
    EXPECT_EQ(ListField("Total Seats Assigned"), 6);

    // Raising keeps them; 6 seats keep them too; fewer than the guests unseats all of them.
    seating.ResizeTable(2, 12);
    EXPECT_EQ(ListField("Total Seats Assigned"), 6);
    seating.ResizeTable(2, 6);
    EXPECT_EQ(ListField("Total Seats Assigned"), 6);
    // Five seats cannot hold the six guests, and all six lose their places, not just the last one.
    seating.ResizeTable(2, 5);
    EXPECT_EQ(Table(2, "Assigned Seats").AsInteger(), 0);
    EXPECT_EQ(ListField("Total Seats Assigned"), 0);
    for (const int guest : guests)
        EXPECT_EQ(Guest(guest, "Table Number").AsInteger(), 0);
    ExpectSound();

    // Guests on seats the smaller table no longer has lose them, the others keep theirs.
    seating.ResizeTable(2, 10);
    EXPECT_EQ(seating.Seat(guests[0], 2, 9), SeatCheck::Free);
    EXPECT_EQ(seating.Seat(guests[1], 2, 2), SeatCheck::Free);
    // Two guests fit into four seats, so here the seat number decides: seat 9 is gone, seat 2
    // remains.
    seating.ResizeTable(2, 4);
    EXPECT_EQ(Guest(guests[0], "Table Number").AsInteger(), 0);
    EXPECT_EQ(Guest(guests[1], "Seat Number").AsInteger(), 2);
    ExpectSound();

    seating.RemoveTable(2);
    EXPECT_EQ(Guest(guests[1], "Table Number").AsInteger(), 0);
    EXPECT_EQ(ListField("Total Tables"), 1);
    // Only the first table's 10 seats are left. The guest who sat at the second table keeps its
    // row but loses the place.
    EXPECT_EQ(ListField("Total Seats"), 10);
    EXPECT_EQ(ListField("Total Seats Assigned"), 0);
    seating.RemoveTable(1);
    EXPECT_EQ(ListField("Guests Maximum"), 130); // the order's again without tables
    ExpectSound();
    EXPECT_THROW(seating.ResizeTable(1, -1), velmoraException);
}

// Asks CheckSeat and Seat the same question each time, since the two must agree.
TEST_P(GuestSeatingTest, TheSeatCheckRefusesTakenMissingAndNonexistentSeats)
{
    GuestSeating& seating = NewList();
    seating.AddTable(); // 8 seats
    seating.AddTable(); // 8 seats
    // Cut to two seats so that two guests are enough to fill the table.
    seating.ResizeTable(2, 2);
    const int host = seating.AddHost(HostStatus::Attending, 302, 4);
    const std::vector<int> g = GuestsOf(host);
    ASSERT_EQ(seating.Seat(g[0], 1, 3), SeatCheck::Free);
    // Seat 0 asks for the first free seat at the table, so this guest gets seat 1 and the next one
    // seat 2.
    ASSERT_EQ(seating.Seat(g[1], 2, 0), SeatCheck::Free);
    ASSERT_EQ(seating.Seat(g[2], 2, 0), SeatCheck::Free);
    EXPECT_EQ(Guest(g[2], "Seat Number").AsInteger(), 2); // the first free seat
    struct Case {
        const char* what;
        int guest;
        int table;
        int seat;
        SeatCheck expected;
    };
    // The cases build on each other: the free seat really is taken by g[3], who then sits at table
    // 1, seat 4 during the refusals that follow. At the full table, seat 0 is answered with
    // TableFull, but a numbered seat with Taken.
    for (const Case& c :
         {Case{"own seat", g[0], 1, 3, SeatCheck::OwnSeat}, Case{"free seat", g[3], 1, 4, SeatCheck::Free},
          Case{"taken seat", g[3], 1, 3, SeatCheck::Taken}, Case{"full table", g[3], 2, 0, SeatCheck::TableFull},
          Case{"a seat of a full table", g[3], 2, 1, SeatCheck::Taken},
          Case{"above the table's seats", g[3], 1, 9, SeatCheck::AboveTotal},
          Case{"no such table", g[3], 7, 1, SeatCheck::NoTable}, Case{"no table", g[3], 0, 0, SeatCheck::NoTable}}) {
        const QStringList before = Everything();
        // Asked before Seat, because afterwards the same seat would be the guest's own and the
        // answer would differ.
        EXPECT_EQ(seating.CheckSeat(c.guest, c.table, c.seat), c.expected) << c.what;
        const SeatCheck seated = seating.Seat(c.guest, c.table, c.seat);
        EXPECT_EQ(seated, c.expected) << c.what;
        if (!vclients::SeatAllowed(c.expected)) {
            EXPECT_EQ(Everything(), before) << c.what << ": a refused seat changes nothing";
        }
        ExpectSound();
    }
    // Moving a seated guest frees its old seat.
    EXPECT_EQ(seating.Seat(g[0], 1, 5), SeatCheck::Free);
    // Guest g[0] has moved from seat 3 to seat 5, so seat 3 can be given again.
    EXPECT_EQ(seating.CheckSeat(g[3], 1, 3), SeatCheck::Free);
    seating.Unseat(g[0]);
    // Of the two guests at the table only g[3] is left.
    EXPECT_EQ(Table(1, "Assigned Seats").AsInteger(), 1);
    ExpectSound();
}

// Six seats, three of them taken by another party, leave three for a party of four.
TEST_P(GuestSeatingTest, APartySitsTogetherWhileSeatsRemain)
{
    GuestSeating& seating = NewList();
    seating.AddTable();
    seating.ResizeTable(1, 6);
    const int early = seating.AddHost(HostStatus::Attending, 302, 3);
    const int party = seating.AddHost(HostStatus::Attending, 300, 4);
    seating.SeatParty(GuestsOf(early)[0], 1); // 3 of 6 seats taken
    const std::vector<int> members = GuestsOf(party);
    EXPECT_EQ(seating.SeatParty(members[1], 1), SeatCheck::Free);
    // The member named in the call must be among those seated, even though it is not the first of
    // its party.
    EXPECT_EQ(Guest(members[1], "Table Number").AsInteger(), 1);
    int seated = 0;
    for (const int member : members)
        seated += Guest(member, "Table Number").AsInteger() == 1 ? 1 : 0;
    EXPECT_EQ(seated, 3);
    EXPECT_EQ(Table(1, "Assigned Seats").AsInteger(), 6);
    // The table is full: the last member stays unseated, without an error.
    int last = 0;
    for (const int member : members)
        last = Guest(member, "Table Number").AsInteger() == 0 ? member : last;
    // A 0 here would mean that nobody was left over, and the check below would ask about no guest
    // at all.
    ASSERT_GT(last, 0);
    EXPECT_EQ(seating.SeatParty(last, 1), SeatCheck::TableFull);
    EXPECT_EQ(Guest(last, "Table Number").AsInteger(), 0);
    ExpectSound();
}

// The host's party size, the list's total and the seat count all have to follow a deleted guest.
TEST_P(GuestSeatingTest, DeletingAGuestFreesItsSeatAndShrinksTheParty)
{
    GuestSeating& seating = NewList();
    seating.AddTable();
    const int host = seating.AddHost(HostStatus::Attending, 302, 2);
    const std::vector<int> guests = GuestsOf(host);
    // Seats both guests, so deleting one must bring the assigned seats from 2 to 1.
    seating.SeatParty(guests[0], 1);
    seating.DeleteGuest(guests[0]);
    EXPECT_EQ(Host(host, "Party Size").AsInteger(), 1);
    EXPECT_EQ(ListField("Guests Total"), 1);
    EXPECT_EQ(ListField("Total Seats Assigned"), 1);
    seating.DeleteGuest(guests[1]);
    EXPECT_EQ(Host(host, "Party Size").AsInteger(), 0);
    EXPECT_EQ(ListField("Guests Total"), 0);
    ExpectSound();
}

TEST_P(GuestSeatingTest, HostsMoveBetweenStatusesWithTheirGuests)
{
    GuestSeating& seating = NewList();
    seating.AddTable();
    // 29 May 2024, from the 3 cut-off days a new list starts with.
    const double cutOff = FunctionDate() - 3;
    struct Case {
        const char* what;
        HostStatus from;
        std::function<void(int host)> move;
        HostStatus to;
    };
    // The void is judged by whole days: noon on the cut-off day already counts as a no show, the
    // day before as cancelled. The other cases name the new status directly.
    const std::vector<Case> cases{
        {"void on the cut-off date", HostStatus::Attending, [&](int h) { seating.VoidHost(h, cutOff + 0.5); },
         HostStatus::NoShow},
        {"void after the cut-off date", HostStatus::Attending, [&](int h) { seating.VoidHost(h, cutOff + 2); },
         HostStatus::NoShow},
        {"void the day before", HostStatus::Attending, [&](int h) { seating.VoidHost(h, cutOff - 1); },
         HostStatus::Cancelled},
        {"cancelled to the wait list", HostStatus::Cancelled,
         [&](int h) { seating.ChangeHostStatus(h, HostStatus::WaitListed); }, HostStatus::WaitListed},
        {"wait list to attending", HostStatus::WaitListed,
         [&](int h) { seating.ChangeHostStatus(h, HostStatus::Attending); }, HostStatus::Attending},
        {"no show to cancelled", HostStatus::NoShow, [&](int h) { seating.ChangeHostStatus(h, HostStatus::Cancelled); },
         HostStatus::Cancelled},
    };
    // Indexed by the number of the host status, so the order must match the values of HostStatus.
    const char* const totals[] = {"Guests Total", "Guests Wait Listed", "Guests Cancelled", "Guests No Shows"};
    for (const Case& c : cases) {
        const int host = seating.AddHost(c.from, 300, 4);
        // Attending parties are seated first, so that the move has seats to free.
        if (c.from == HostStatus::Attending)
            seating.SeatParty(GuestsOf(host)[0], 1);
        // Hosts of earlier cases stay on the list, so the counters are compared with their values
        // just before the move and not with fixed numbers.
        qint64 before[4];
        for (int s = 0; s < 4; ++s)
            before[s] = ListField(totals[s]);
        c.move(host);
        EXPECT_EQ(Host(host, "Status").AsInteger(), int(c.to)) << c.what;
        // A host that arrives on the wait list gets priority 99; any other status sets it to 0.
        EXPECT_EQ(Host(host, "Wait List Priority").AsInteger(), c.to == HostStatus::WaitListed ? 99 : 0) << c.what;
        for (const int guest : GuestsOf(host)) {
            EXPECT_EQ(Guest(guest, "Status").AsInteger(), int(c.to)) << c.what;
            // Also holds for a host moved to attending: its guests are not given seats by the
            // move.
            EXPECT_EQ(Guest(guest, "Table Number").AsInteger(), 0) << c.what;
        }
        // The four guests leave one counter and enter the other, so the sum of the two stays the
        // same.
        EXPECT_EQ(ListField(totals[int(c.from)]), before[int(c.from)] - 4) << c.what;
        EXPECT_EQ(ListField(totals[int(c.to)]), before[int(c.to)] + 4) << c.what;
        ExpectSound();
    }
}

TEST_P(GuestSeatingTest, AWaitListedHostIsRemovedWithItsGuests)
{
    GuestSeating& seating = NewList();
    // A second waiting host, there to show that the removal takes only the rows of the host it is
    // given. Together they have 1 + 3 = 4 guests.
    const int stays = seating.AddHost(HostStatus::WaitListed, 302, 1);
    const int host = seating.AddHost(HostStatus::WaitListed, 300, 3);
    EXPECT_EQ(ListField("Guests Wait Listed"), 4);
    const int attending = seating.AddHost(HostStatus::Attending, 301, 2);
    // Removal is only for waiting hosts; an attending one is refused and keeps its 2 guests.
    EXPECT_THROW(seating.RemoveWaitListed(attending), velmoraException);
    seating.RemoveWaitListed(host);
    // A null status means that the host's row was not found.
    EXPECT_TRUE(Host(host, "Status").IsNull());
    EXPECT_TRUE(GuestsOf(host).empty());
    EXPECT_EQ(GuestsOf(stays).size(), 1u);
    EXPECT_EQ(ListField("Guests Wait Listed"), 1);
    EXPECT_EQ(ListField("Guests Total"), 2);
    ExpectSound();
}

// Setting the count adds or deletes guest rows, and the host's party size and the list's totals
// follow.
TEST_P(GuestSeatingTest, TheGuestCountGivesTheHostItsRows)
{
    GuestSeating& seating = NewList();
    const int attending = seating.AddHost(HostStatus::Attending, 300, 5);
    const int waiting = seating.AddHost(HostStatus::WaitListed, 302, 5);
    const std::vector<int> kept = GuestsOf(attending);
    seating.SetGuestCount(attending, 3);
    EXPECT_EQ(GuestsOf(attending), std::vector<int>(kept.begin(), kept.begin() + 3)); // the last rows go
    EXPECT_EQ(Host(attending, "Party Size").AsInteger(), 3);
    seating.SetGuestCount(waiting, 3);
    EXPECT_EQ(GuestsOf(waiting).size(), 5u); // a wait-listed host keeps its rows
    EXPECT_EQ(ListField("Guests Total"), 3);
    EXPECT_EQ(ListField("Guests Wait Listed"), 5);
    // Going from 3 to 4 adds one row at the end, named as a companion because the host's own row
    // is still there.
    seating.SetGuestCount(attending, 4);
    EXPECT_EQ(NamesOf(attending).last(), "Guest of Mr John Smith");
    seating.SetGuestCount(attending, -1); // ignored
    EXPECT_EQ(Host(attending, "Party Size").AsInteger(), 4);
    seating.SetGuestCount(attending, 0);
    EXPECT_TRUE(GuestsOf(attending).empty());
    // With no rows left, the first new one carries the client's own name again and only the second
    // is a companion.
    seating.SetGuestCount(attending, 2);
    EXPECT_EQ(NamesOf(attending), (QStringList{"Mr John Smith", "Guest of Mr John Smith"}));
    // Returns the number of the new guest, and the party grows from 2 to 3.
    EXPECT_EQ(seating.AddGuestOf(attending) > 0, true);
    EXPECT_EQ(Host(attending, "Party Size").AsInteger(), 3);
    EXPECT_EQ(ListField("Guests Total"), 3);
    ExpectSound();
}

TEST_P(GuestSeatingTest, GuestsAreNamedAfterTheClientAndRenamedWithIt)
{
    GuestSeating& seating = NewList();
    const int host = seating.AddHost(HostStatus::Attending, 300, 3);
    EXPECT_EQ(Host(host, "Host Name").AsString(), "Smith\\John\\Mr");
    EXPECT_EQ(NamesOf(host), (QStringList{"Mr John Smith", "Guest of Mr John Smith", "Guest of Mr John Smith"}));
    EXPECT_EQ(ListField("Guests Total"), 3);

    // A member renamed by hand keeps the name; the rows made from the client follow it.
    const std::vector<int> guests = GuestsOf(host);
    // Stored directly, without the service. The number 990 has to sort after the three guests made
    // above, since the expected names put this one last.
    StoreRow(QStringLiteral("GuestListGuests.DB"), {{"Transaction Number", 990},
                                                    {"Owner Transaction Number", seating.List()},
                                                    {"Host Transaction Number", host},
                                                    {"Host Name", "Smith\\John\\Mr"},
                                                    {"Guest Name", "Ada Lovelace"},
                                                    {"Status", 0}});
    seating.SetClient(host, 301);
    EXPECT_EQ(Host(host, "Host Name").AsString(), "Jones");
    // The first guest is named after the contact Jones\Mary, turned into Mary Jones, while the
    // companions go by the company name. The name typed by hand is kept, but its host name changes
    // like the others'.
    EXPECT_EQ(NamesOf(host), (QStringList{"Mary Jones", "Guest of Jones", "Guest of Jones", "Ada Lovelace"}));
    for (const int guest : GuestsOf(host))
        EXPECT_EQ(Guest(guest, "Host Name").AsString(), "Jones");
    seating.SetClient(host, 302);
    // This client has no contact, so the first guest simply takes the company name.
    EXPECT_EQ(NamesOf(host), (QStringList{"Brown", "Guest of Brown", "Guest of Brown", "Ada Lovelace"}));
    EXPECT_THROW(seating.SetClient(host, 0), velmoraException);
    ExpectSound();
}

// Stands in for the dialog that asks for a reason. An empty answer acts as a cancel, and a test
// fills it in to let the void go ahead.
class AnsweredReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> answer;
    std::optional<vrooms::VoidReason> AskVoidReason() override { return answer; }
};

// Goes through the refusals first, from missing rights to a deposit and a cancelled reason,
// checking that the order survives them before the void that succeeds.
TEST_P(GuestSeatingTest, TheHostsOwnOrderIsVoidedBeforeItsClientGoes)
{
    GuestSeating& seating = NewList();
    TRoomBookSupportTables support(Module());
    const int host = seating.AddHost(HostStatus::Attending, 300, 2);
    // The order has two numbers. SetHostOrder takes the transaction number 6001, and that is also
    // what the host's Order Number field holds, not 2001.
    StoreRow(QStringLiteral("OrderHeaders.DB"),
             {{"Transaction Number", 6001}, {"Order Number", 2001}, {"Customer Number", 300}});
    const auto hostOrder = [&] { return Host(host, "Order Number").AsInteger(); };
    vtest::LogInWithRights(Module(), {{"Guest Lists", 2}, {"Contracts", 1}});
    // Level 1 for contracts is not enough to link an order, even with the right to change guest
    // lists; level 2 is.
    EXPECT_THROW(seating.SetHostOrder(host, 6001), velmoraException);
    vtest::LogInWithRights(Module(), {{"Guest Lists", 2}, {"Contracts", 2}});
    seating.SetHostOrder(host, 6001);
    EXPECT_EQ(hostOrder(), 6001);

    AnsweredReasons reasons;
    const auto orderOnFile = [&] {
        return RowCount(QStringLiteral("OrderHeaders.DB"), "Transaction Number", 6001) == 1;
    };
    // Without the right to void, or with a deposit, the order stays and the host keeps it.
    EXPECT_THROW(seating.VoidHostOrder(host, reasons), velmoraException);
    // Voiding needs contracts level 3, so from here on the right no longer stands in the way.
    vtest::LogInWithRights(Module(), {{"Guest Lists", 2}, {"Contracts", 3}});
    {
        // Kept in a block of its own, so this cursor is gone before the order is voided.
        vdb::Table orders(Db(), QStringLiteral("OrderHeaders.DB"));
        orders.Open();
        ASSERT_TRUE(orders.Locate(QStringLiteral("Transaction Number"), 6001));
        orders.Edit();
        orders.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(vbase::Currency::Parse("50.00"));
        orders.Post();
        // The row is posted and no longer in edit, so the refusal comes from the deposit of 50.00
        // and not from a held record.
        EXPECT_THROW(seating.VoidHostOrder(host, reasons), velmoraException);
        orders.Edit();
        orders.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(vbase::Currency());
        orders.Post();
    }
    EXPECT_TRUE(orderOnFile());
    // No reason given: nothing is voided.
    EXPECT_FALSE(seating.VoidHostOrder(host, reasons));
    EXPECT_TRUE(orderOnFile());
    EXPECT_EQ(hostOrder(), 6001);

    reasons.answer = vrooms::VoidReason{3, QStringLiteral("host left")};
    EXPECT_TRUE(seating.VoidHostOrder(host, reasons));
    EXPECT_FALSE(orderOnFile());
    // The order leaves the current file, but its register row stays and is marked with state 1.
    EXPECT_EQ(Field("OrderHeadersRegister.DB", "Transaction Number", {6001}, "State").AsInteger(), 1);
    EXPECT_EQ(hostOrder(), 0);
    // With no order to void the call answers true, so a caller can go on as after a real void.
    EXPECT_TRUE(seating.VoidHostOrder(host, reasons)); // no order left
    ExpectSound();
}

TEST(GuestQuickTables, FiguresFollowHeadSeatsCountAndCapacity)
{
    struct Case {
        const char* what;
        vclients::QuickTableFigures figures;
        int count;
        int capacity;
    };
    using namespace vclients;
    // Seats for guests are rounded up, a typed capacity down. For 125 guests, 115 beyond the head
    // table make 14.4 tables, so 15 tables and 10 + 15 * 8 = 130 seats. A capacity of 100 leaves
    // 90, so 11 tables and 98 seats. Without a positive number of seats per table only the head
    // table counts.
    for (const Case& c : {Case{"130 guests", QuickTablesForGuests(10, 8, 130), 15, 130},
                          Case{"125 guests", QuickTablesForGuests(10, 8, 125), 15, 130},
                          Case{"fewer guests than the head table", QuickTablesForGuests(10, 8, 6), 0, 10},
                          Case{"exactly the head table", QuickTablesForGuests(10, 8, 10), 0, 10},
                          Case{"capacity 100 typed", QuickTablesForCapacity(10, 8, 100), 11, 98},
                          Case{"capacity below the head table", QuickTablesForCapacity(10, 8, 3), 0, 10},
                          Case{"count 3 typed", QuickTablesForCount(12, 8, 3), 3, 36},
                          Case{"no seats per table", QuickTablesForGuests(10, 0, 130), 0, 10},
                          Case{"negative seats per table", QuickTablesForCapacity(10, -2, 130), 0, 10}}) {
        EXPECT_EQ(c.figures.count, c.count) << c.what;
        EXPECT_EQ(c.figures.capacity, c.capacity) << c.what;
    }
}

TEST_P(GuestSeatingTest, TheQuickListAddsTablesAfterTheOthersOrInTheirPlace)
{
    GuestSeating& seating = NewList();
    // Four tables of 8 seats make 32, the base for the sums below.
    for (int i = 0; i < 4; ++i)
        seating.AddTable();
    const int host = seating.AddHost(HostStatus::Attending, 300, 3);
    seating.SeatParty(GuestsOf(host)[0], 2);
    // A head of 0 makes no head table. The three new ones continue the numbering at 5 and bring
    // the seats to 32 + 24 = 56.
    seating.GenerateTables({.head = 0, .seats = 8, .count = 3});
    EXPECT_EQ(Table(5, "Description").AsString(), "Table 5");
    EXPECT_EQ(Table(7, "Description").AsString(), "Table 7");
    EXPECT_EQ(ListField("Total Tables"), 7);
    EXPECT_EQ(ListField("Total Seats"), 56);
    EXPECT_EQ(ListField("Guests Maximum"), 56);
    EXPECT_EQ(ListField("Total Seats Assigned"), 3);
    ExpectSound();

    const QStringList before = Everything();
    // The request also asks to remove the old tables, so the snapshot shows that a refusal does
    // not leave them half removed.
    EXPECT_THROW(seating.GenerateTables({.head = 12, .seats = 0, .count = 2, .removeExisting = true}),
                 velmoraException);
    EXPECT_THROW(seating.GenerateTables({.head = 12, .seats = -1}), velmoraException);
    EXPECT_EQ(Everything(), before);

    // With a count of 0 only the head table is made, in place of the seven that were there.
    seating.GenerateTables({.head = 12, .seats = 8, .count = 0, .removeExisting = true});
    EXPECT_EQ(Table(1, "Description").AsString(), "Head Table");
    EXPECT_EQ(Table(1, "Total Seats").AsInteger(), 12);
    // A null value means that there is no second table any more.
    EXPECT_TRUE(Table(2, "Total Seats").IsNull());
    EXPECT_EQ(ListField("Total Tables"), 1);
    EXPECT_EQ(ListField("Total Seats"), 12);
    EXPECT_EQ(ListField("Total Seats Assigned"), 0);
    EXPECT_EQ(ListField("Guests Maximum"), 12);
    // The size of the head table is written to the order as well, which is why making tables needs
    // the order's row.
    EXPECT_EQ(Field("OrderHeaders.DB", "Order Number", {Order}, "Expected Guest HeadTbl").AsInteger(), 12);
    for (const int guest : GuestsOf(host))
        EXPECT_EQ(Guest(guest, "Table Number").AsInteger(), 0);
    ExpectSound();
}

// Since the head count goes to the order, an order held in edit must stop the whole operation and
// leave the list as it was too.
TEST_P(GuestSeatingTest, TheQuickListLeavesAnOrderOpenElsewhereAlone)
{
    GuestSeating& seating = NewList();
    // A cursor of its own, which plays the part of another place where the order is being edited.
    moxTable orders(Db(), Module().Orders.TableName());
    orders.Open();
    ASSERT_TRUE(orders.Locate(QStringLiteral("Order Number"), Order));
    orders.Edit();
    const QStringList before = Everything();
    // Caught by hand and not with EXPECT_THROW, because the message matters: it must be the record
    // lock that stopped the change.
    try {
        seating.GenerateTables({.head = 10, .seats = 8, .count = 2});
        ADD_FAILURE() << "made the tables while the order was being edited";
    } catch (const vdb::DatabaseError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Record locked by "))) << error.what();
    }
    orders.Cancel();
    EXPECT_EQ(Everything(), before);
}

// Each operation below is broken off partway and must take back the rows it has already written.
TEST_P(GuestSeatingTest, AFailureMidwayLeavesEveryRowAsItWas)
{
    GuestSeating& seating = NewList();
    seating.AddTable();
    seating.AddTable();
    const int host = seating.AddHost(HostStatus::Attending, 300, 4);
    const int waiting = seating.AddHost(HostStatus::WaitListed, 302, 2);
    seating.SeatParty(GuestsOf(host)[0], 1);
    // With this hook throwing, each operation below fails although its request is a valid one.
    seating.BeforeRecount = [] { throw velmoraException(QStringLiteral("the disk is full")); };
    // The guests are looked up when an operation runs and not when this table is built.
    const std::vector<std::pair<const char*, std::function<void()>>> operations{
        {"seat", [&] { seating.Seat(GuestsOf(host)[0], 2, 3); }},
        {"party", [&] { seating.SeatParty(GuestsOf(host)[1], 2); }},
        {"unseat", [&] { seating.Unseat(GuestsOf(host)[0]); }},
        {"add table", [&] { seating.AddTable(); }},
        {"resize", [&] { seating.ResizeTable(1, 1); }},
        {"remove table", [&] { seating.RemoveTable(1); }},
        {"move host", [&] { seating.ChangeHostStatus(host, HostStatus::Cancelled); }},
        {"remove wait-listed", [&] { seating.RemoveWaitListed(waiting); }},
        {"guest count", [&] { seating.SetGuestCount(host, 1); }},
        {"client", [&] { seating.SetClient(host, 301); }},
        {"delete guest", [&] { seating.DeleteGuest(GuestsOf(host)[2]); }},
        {"quick list", [&] { seating.GenerateTables({.head = 6, .seats = 8, .count = 2, .removeExisting = true}); }},
    };
    const QStringList before = Everything();
    // One snapshot serves for all of them, because each operation must leave the rows as it found
    // them. A failure in one can therefore show up again in those after it.
    for (const auto& [what, operation] : operations) {
        EXPECT_THROW(operation(), velmoraException) << what;
        EXPECT_EQ(Everything(), before) << what;
    }
    // Cleared so that nothing later on this service runs into the exception.
    seating.BeforeRecount = nullptr;
    ExpectSound();
}

// Each case gives the lowest level that is enough. It must be refused one level below, without
// changing a row, and go through at the level itself.
TEST_P(GuestSeatingTest, EveryChangeNeedsItsRight)
{
    GuestSeating& seating = NewList();
    seating.AddTable();
    const int host = seating.AddHost(HostStatus::Attending, 300, 2);
    const int waiting = seating.AddHost(HostStatus::WaitListed, 302, 1);
    const int guest = GuestsOf(host)[0];
    struct Case {
        const char* what;
        int level;
        std::function<void()> run;
    };
    // Looking needs level 1, changing level 2 and removing level 3. The cases run in order and
    // their changes remain. Table 9 and guest 0 do not exist: asking for them is harmless with the
    // right, but is still refused without it.
    const std::vector<Case> cases{
        {"check a seat", 1, [&] { seating.CheckSeat(guest, 1, 1); }},
        {"start a list", 2, [&] { GuestSeating::StartList(Module(), OtherOrder); }},
        {"choose the order", 2, [&] { seating.ChooseOrder(Order); }},
        {"cut-off days", 2, [&] { seating.SetCutOffDays(2); }},
        {"add a table", 2, [&] { seating.AddTable(); }},
        {"resize a table", 2, [&] { seating.ResizeTable(1, 9); }},
        {"seat", 2, [&] { seating.Seat(guest, 1, 1); }},
        {"seat the party", 2, [&] { seating.SeatParty(guest, 1); }},
        {"unseat", 2, [&] { seating.Unseat(guest); }},
        {"add a host", 2, [&] { seating.AddHost(HostStatus::Attending, 301, 1); }},
        {"move a host", 2, [&] { seating.ChangeHostStatus(host, HostStatus::Attending); }},
        {"guest count", 2, [&] { seating.SetGuestCount(host, 2); }},
        {"client", 2, [&] { seating.SetClient(host, 300); }},
        {"quick list", 2, [&] { seating.GenerateTables({.seats = 8, .count = 1}); }},
        {"remove a table", 3, [&] { seating.RemoveTable(9); }},
        {"delete a guest", 3, [&] { seating.DeleteGuest(0); }},
        {"remove a wait-listed host", 3, [&] { seating.RemoveWaitListed(waiting); }},
    };
    for (const Case& c : cases) {
        vtest::LogInWithRights(Module(), {{"Guest Lists", c.level - 1}});
        // The snapshot reads the files directly and does not go through the service, so the low
        // level does not hinder it.
        const QStringList before = Everything();
        EXPECT_THROW(c.run(), velmoraException) << c.what;
        EXPECT_EQ(Everything(), before) << c.what;
        vtest::LogInWithRights(Module(), {{"Guest Lists", c.level}});
        EXPECT_NO_THROW(c.run()) << c.what;
    }
}

// Random sequences of every change, the rules checked after each one.
TEST_P(GuestSeatingTest, RandomChangesKeepEveryRuleAndCounter)
{
    GuestSeating& seating = NewList();
    // A fixed seed repeats the same run, so the step number in a failure can be reached again. The
    // sequence may differ between standard libraries, because the distribution is not laid down
    // exactly.
    std::mt19937 random(67);
    // Gives 0 to below - 1, so below must be at least 1. That is why the callers look for an empty
    // list first.
    const auto pick = [&random](int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(random)); };
    std::vector<int> hosts;
    // Gives 0 when there are no guests, which the callers take as a reason to skip the step.
    const auto anyGuest = [&]() {
        std::vector<int> all;
        for (const int host : hosts)
            for (const int guest : GuestsOf(host))
                all.push_back(guest);
        return all.empty() ? 0 : all[std::size_t(pick(int(all.size())))];
    };
    const int steps = GetParam() == vtest::Storage::Sqlite ? 2000 : 600;
    for (int step = 0; step < steps; ++step) {
        // One more than the number of tables, so that some steps ask for one too many: with 3
        // tables, 1 + pick(4) gives 1 to 4.
        const int maxTable = int(ListField("Total Tables")) + 1;
        // Twelve numbers have a case of their own; 12 and 13 both fall to the default, so single
        // seatings come up twice as often.
        const int choice = pick(14);
        try {
            switch (choice) {
            case 0: seating.AddTable(); break;
            case 1: seating.RemoveTable(1 + pick(maxTable)); break;
            // Sizes run from 0 to 9, so tables are shrunk below their guests and also emptied.
            case 2: seating.ResizeTable(1 + pick(maxTable), pick(10)); break;
            case 3:
                // At most 8 hosts at a time, which keeps the guests few enough to read after every
                // step.
                if (hosts.size() < 8)
                    hosts.push_back(seating.AddHost(HostStatus(pick(4)), 300 + pick(3), pick(6)));
                break;
            case 4:
                if (!hosts.empty())
                    seating.ChangeHostStatus(hosts[std::size_t(pick(int(hosts.size())))], HostStatus(pick(4)));
                break;
            case 5:
                if (!hosts.empty())
                    seating.SetGuestCount(hosts[std::size_t(pick(int(hosts.size())))], pick(7));
                break;
            case 6:
                if (const int guest = anyGuest())
                    seating.DeleteGuest(guest);
                break;
            case 7:
                if (!hosts.empty())
                    seating.SetClient(hosts[std::size_t(pick(int(hosts.size())))], 300 + pick(3));
                break;
            case 8:
                // Tables are made in small numbers, with or without a head table, and in about one
                // case in three they replace the existing ones.
                seating.GenerateTables(
                    {.head = pick(5), .seats = 1 + pick(4), .count = pick(3), .removeExisting = pick(3) == 0});
                break;
            case 9:
                if (const int guest = anyGuest())
                    seating.Unseat(guest);
                break;
            case 10:
                if (!hosts.empty() && pick(3) == 0) {
                    const std::size_t at = std::size_t(pick(int(hosts.size())));
                    // Other hosts are passed over, because the service refuses to remove them.
                    if (Host(hosts[at], "Status").AsInteger() == int(HostStatus::WaitListed)) {
                        seating.RemoveWaitListed(hosts[at]);
                        // Taken out only after the service has removed the host, so a refusal
                        // leaves it in the list.
                        hosts.erase(hosts.begin() + std::ptrdiff_t(at));
                    }
                }
                break;
            case 11:
                if (const int guest = anyGuest())
                    seating.SeatParty(guest, 1 + pick(maxTable));
                break;
            default:
                // Table 0 and seat 0 are drawn as well, so the run covers both a missing table and
                // the first free seat.
                if (const int guest = anyGuest())
                    seating.Seat(guest, pick(maxTable + 1), pick(10));
                break;
            }
        } catch (const velmoraException&) {
            // A refusal (a guest of a host not attending) changes nothing; the rules still hold.
        }
        const QStringList faults = seating.Violations();
        // Stops at the first broken rule, since the steps after it would only repeat the damage.
        // The step and the kind of change are printed to find the cause.
        ASSERT_TRUE(faults.isEmpty()) << "step " << step << " (change " << choice
                                      << "): " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, GuestSeatingTest, vtest::Storages(), vtest::CaseName());

} // namespace
