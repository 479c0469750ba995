/*
 * Drives the room booking editor against seeded tables and checks what it shows, what it writes to
 * its booking record and what a save leaves behind. The fixture stores rooms, a seating style,
 * clients, a room book cell and the counter that new bookings draw their number from. Tests then
 * open the form by launch id: the negated number of a room book cell starts a new booking, a
 * positive transaction number opens a stored one. Values go through an editor into the booking's
 * fields, and PostBooking either saves the record or refuses and leaves it open. The suite runs
 * once for each storage that vtest::Storages() supplies.
 */
#include "rooms/windows/velRoomBookingForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/rooms/RoomFormsTestFixture.h"

#include <QLineEdit>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vbase::Currency;
using vtest::At;

// The start is the client time less the minutes, the end is the client time plus them, both
// brought back into one day. 8:00 less 600 minutes is -120, which becomes 1320 or 22:00; 23:00
// plus 120 is 1500, which becomes 60 or 1:00. The end wraps only above 1440, so exactly 1440 is
// kept and does not turn into 0.
TEST(RoomBookingTimes, SetupAndTearDownWrapAroundMidnight)
{
    struct Case {
        int clientTime, minutes, start, end;
    };
    const Case cases[] = {
        {8 * 60, 600, 22 * 60, 8 * 60 + 600}, // setup back into the day before
        {23 * 60, 120, 23 * 60 - 120, 60},    // tear-down into the next day
        {23 * 60, 60, 22 * 60, 1440},         // 24:00 stays on the day
        {10 * 60, 0, 10 * 60, 10 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientTime);
        EXPECT_EQ(vrooms::StartMinutes(c.clientTime, c.minutes), c.start);
        EXPECT_EQ(vrooms::EndMinutes(c.clientTime, c.minutes), c.end);
    }
}

class RoomBookingFormTest : public vtest::RoomFormTest<TRoomBookingForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that function, so it
        // has to be asked for here before anything is stored on a set-up that did not complete.
        if (HasFatalFailure() || IsSkipped())
            return;
        // HALL has a rental price and SNUG has none. The saving test depends on that difference to
        // tell a rented room from one that is free of charge.
        StoreRoom(QStringLiteral("HALL"), {},
                  {{QStringLiteral("Name"), QStringLiteral("Great Hall")},
                   {QStringLiteral("Rental Price"), Currency::Parse(QStringLiteral("250"))}});
        StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Name"), QStringLiteral("Snug")}});
        // Left out of the room book, so that the room list can be checked for not offering it.
        StoreRoom(QStringLiteral("ATTIC"), {},
                  {{QStringLiteral("Name"), QStringLiteral("Attic")}, {QStringLiteral("Include In Room Book"), false}});
        // Only HALL has a row for seating style 2. Choosing that style there gives capacity 100,
        // 90 minutes of set-up and 45 of tear-down, numbers the time and guest tests count on.
        Store(QStringLiteral("RoomSeatingCapacities.DB"), {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                                           {QStringLiteral("Seating Style"), 2},
                                                           {QStringLiteral("Seating Capacity"), 100},
                                                           {QStringLiteral("Setup Time"), 90},
                                                           {QStringLiteral("Tear Down Time"), 45}});
        StoreClient(501, 100, "Acme Catering", false);
        StoreClient(502, 200, "Held Corp", true);
        // The room book cell that Open(-77) refers to: it supplies the room and the day of a new
        // booking.
        Store(QStringLiteral("RoomBookVectors.DB"), {{QStringLiteral("Transaction Number"), 77},
                                                     {QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                                     {QStringLiteral("Date"), vbase::Variant::FromDateTime(m_date)}});
        // The counter holds the next number to hand out, so the first new booking of a test gets
        // 40 itself and not 41.
        SetCounter(QStringLiteral("Room Booking Number"), 40);
        // What an order or quote from a booking needs: a tax definition and the rental item.
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{QStringLiteral("Transaction Number"), 801},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2000, 1, 1))}});
        Store(QStringLiteral("Catalog.DB"), {{QStringLiteral("Transaction Number"), 701},
                                             {QStringLiteral("Catalog Short Name"), QStringLiteral("~Room Rental")}});
    }

    // Clients differ in number, name and hold but share contact and purchase order. "Pat Lee" or
    // "PO-9" in a booking therefore shows that a client's defaults were copied into it.
    void StoreClient(int transaction, int customer, const char* company, bool hold)
    {
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), transaction},
                                                {QStringLiteral("Customer Number"), customer},
                                                {QStringLiteral("Company Name"), QString::fromLatin1(company)},
                                                {QStringLiteral("Primary Contact"), QStringLiteral("Pat Lee")},
                                                {QStringLiteral("Primary Contact Sal"), QStringLiteral("Dear Pat")},
                                                {QStringLiteral("Default Purchase Order No"), QStringLiteral("PO-9")},
                                                {QStringLiteral("Billing Account Number"), QStringLiteral("AC-1")},
                                                {QStringLiteral("Account Hold"), hold}});
    }

    // The value typed into the editor and written, as leaving it does.
    template <class Editor, class Value>
    static void Enter(Editor& editor, Value value)
    {
        // The time editor is tested for first because its value is a plain int too and would
        // otherwise end up in SetAsInteger. With if constexpr the branches not taken are dropped
        // for that instantiation, so an editor need not have all three setters.
        if constexpr (std::is_same_v<Editor, moxTimeEdit>)
            editor.SetAsMinutes(value);
        else if constexpr (std::is_same_v<Value, Currency>)
            editor.SetAsCurrency(value);
        else
            editor.SetAsInteger(value);
        editor.WriteToField();
    }

    // A new booking from the room book's cell of HALL, filled in for the client.
    TRoomBookingForm& NewHallBooking(bool confirmed, const char* company = "Acme Catering")
    {
        // The client's own hours are 10:00 to 14:00 on the day of cell 77. Tests that need another
        // room, day or time change it on the returned form before they post.
        TRoomBookingForm& form = Open(-77);
        Choose(*form.CompanyName, QString::fromLatin1(company));
        Enter(*form.ClientIn, 10 * 60);
        Enter(*form.ClientOut, 14 * 60);
        form.Salesperson->setText(QStringLiteral("Sam"));
        form.Salesperson->WriteToField();
        form.Confirmed->SetChecked(confirmed);
        form.Confirmed->SetModified(true);
        form.Confirmed->WriteToField();
        return form;
    }

    // The headers of the file made for the booking, with the rental lines among their lines.
    std::pair<int, int> HeadersOf(const char* file, int booking)
    {
        vdb::Table headers(Db(), QString::fromLatin1(file));
        headers.Open();
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        int count = 0, rentals = 0;
        // For each header of the booking all detail lines are read again from the first, since the
        // inner loop leaves them at the end. A line counts as a rental when its owner is the
        // header's transaction number and its catalog item is the room rental. One order with one
        // rental line gives {1, 1}; no header gives {0, 0}.
        for (headers.First(); !headers.Eof(); headers.Next()) {
            if (headers.FieldByName(QStringLiteral("Booking Number")).AsInteger() != booking)
                continue;
            ++count;
            const int owner = headers.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            for (lines.First(); !lines.Eof(); lines.Next())
                rentals += lines.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger() == owner &&
                                   lines.FieldByName(QStringLiteral("Catalog Short Name")).AsString() == "~Room Rental"
                               ? 1
                               : 0;
        }
        return {count, rentals};
    }
};

TEST_P(RoomBookingFormTest, ANewBookingFromARoomBookCellTakesItsRoomAndDayAndADrawnNumber)
{
    TRoomBookingForm& form = Open(-77);
    EXPECT_EQ(form.windowTitle(), "New Booking");
    EXPECT_EQ(form.Booking->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(form.Booking->FieldByName("Room Short Name").AsString(), "HALL");
    EXPECT_EQ(form.Booking->FieldByName("Function Date").AsDateTime(), m_date);
    EXPECT_EQ(form.Booking->FieldByName("Booking Number").AsInteger(), 40);
    EXPECT_EQ(form.Booking->FieldByName("Booking Type").AsInteger(), 1);
    EXPECT_EQ(form.Facility->text(), Module().CodeLists().clFacilities.GetDescription(0));
    // The launch result stays at -1 as long as nothing is saved; the saving test sees it become
    // positive.
    EXPECT_EQ(m_info.Result, -1);
    // Neither client nor times yet.
    EXPECT_EQ(form.CompanyName->MsgState(), S::msError);
    EXPECT_EQ(form.ClientIn->MsgState(), S::msError);
    EXPECT_FALSE(form.lAccountStatus->isVisible());
    // Rooms outside the room book are not offered.
    EXPECT_GE(form.RoomShortName->findText("Great Hall"), 0);
    EXPECT_LT(form.RoomShortName->findText("Attic"), 0);
}

TEST_P(RoomBookingFormTest, TimesFollowTheClientTimesAndTheSeatingStylesSetup)
{
    TRoomBookingForm& form = NewHallBooking(true);
    // Set-up is entered before the client's arrival, so the start must be worked out again when
    // ClientIn changes: 480 - 600 + 1440 = 1320, or 22:00 of the day before.
    Enter(*form.Setup, 600);
    Enter(*form.ClientIn, 8 * 60);
    EXPECT_EQ(form.StartTime->GetAsMinutes(), 22 * 60);
    EXPECT_EQ(MinuteOfDay(form.Booking->FieldByName("Time Start").AsDateTime()), 22 * 60);
    Enter(*form.ClientOut, 23 * 60);
    Enter(*form.TearDown, 60);
    // 24:00 is kept as the midnight that ends the day.
    EXPECT_EQ(form.Booking->FieldByName("Time End").AsDateTime(), 1.0);
    EXPECT_EQ(form.EndTime->GetAsMinutes(), 1440) << "shown, not emptied";
    Enter(*form.TearDown, 120);
    EXPECT_EQ(MinuteOfDay(form.Booking->FieldByName("Time End").AsDateTime()), 60);

    // The style's own set-up and tear-down and its capacity.
    form.SeatingStyle->SetCode(2);
    // The code is set from the program, so the test calls the change handler itself. The style's
    // 90 and 45 minutes then replace the typed 600 and 120, which moves the start to 480 - 90 =
    // 390 (6:30) and the end to 1380 + 45 = 1425 (23:45).
    form.SeatStyleChange();
    EXPECT_EQ(form.Capacity->GetAsInteger(), 100);
    EXPECT_EQ(form.Booking->FieldByName("Time Setup").AsInteger(), 90);
    EXPECT_EQ(form.Booking->FieldByName("Time Tear Down").AsInteger(), 45);
    EXPECT_EQ(MinuteOfDay(form.Booking->FieldByName("Time Start").AsDateTime()), 8 * 60 - 90);
    EXPECT_EQ(MinuteOfDay(form.Booking->FieldByName("Time End").AsDateTime()), 23 * 60 + 45);
}

TEST_P(RoomBookingFormTest, GuestsGiveTheRevenueTotalAndRefuseFewerThanGuaranteed)
{
    TRoomBookingForm& form = NewHallBooking(true);
    form.SeatingStyle->SetCode(2);
    form.SeatStyleChange();
    Enter(*form.ExpectedRevenue, Currency::Parse(QStringLiteral("25")));
    Enter(*form.ExpectedGuests, 120);
    // Revenue is entered per guest: 25 times 120 expected guests is 3000.
    EXPECT_EQ(form.Booking->FieldByName("Exp Revenue Total").AsCurrency(), Currency::Parse(QStringLiteral("3000")));
    // Capacity 100 for 120 guests only warns.
    EXPECT_EQ(form.Capacity->MsgState(), S::msWarn);
    EXPECT_TRUE(Fine(form.ExpectedGuests->MsgState()));

    // 150 guaranteed against 120 expected is an error, unlike the exceeded capacity. It marks the
    // expected guests, not the field just typed, and stops the save before a row is written.
    Enter(*form.GuaranteedGuests, 150);
    EXPECT_EQ(form.ExpectedGuests->MsgState(), S::msError);
    EXPECT_FALSE(form.PostBooking());
    EXPECT_EQ(RowCount("RoomBook.DB"), 0);

    // A negative revenue is marked as a warning only, not as an error.
    Enter(*form.ExpectedRevenue, Currency::Parse(QStringLiteral("-1")));
    EXPECT_EQ(form.ExpectedRevenue->MsgState(), S::msWarn);
}

TEST_P(RoomBookingFormTest, AClientOnAccountHoldIsShownAndCannotBeBooked)
{
    TRoomBookingForm& form = NewHallBooking(true, "Held Corp");
    EXPECT_EQ(form.CompanyName->MsgState(), S::msError);
    EXPECT_TRUE(form.lAccountStatus->isVisible());
    EXPECT_EQ(form.lAccountStatus->CaptionLines(),
              QStringList({QStringLiteral("Account On Hold"), QStringLiteral("No New Bookings Permitted")}));
    EXPECT_FALSE(form.PostBooking());
    EXPECT_EQ(RowCount("RoomBook.DB"), 0);
    // The hold is told by the field state and the status label alone; the refused save opens no
    // message box.
    EXPECT_TRUE(m_boxes.Shown().empty());

    // The same form recovers once a client without a hold is chosen: the error goes and the label
    // returns to showing the account type.
    Choose(*form.CompanyName, QStringLiteral("Acme Catering"));
    EXPECT_TRUE(Fine(form.CompanyName->MsgState()));
    EXPECT_EQ(form.lAccountStatus->CaptionLines().value(0), "Account Type");
}

// One row of the saving test: the first three members are the conditions, the last two the number
// of order and quote headers expected for the booking.
struct MadeOnSave {
    bool siteSetting;
    bool rentedRoom;
    bool confirmed;
    int orders, quotes;
};

TEST_P(RoomBookingFormTest, SavingANewBookingPlacesItAndMakesItsOrderOrQuote)
{
    // A document is made when the site setting is on or the room has a rental price, and none when
    // both are missing. Confirmed then decides its kind: an order if set, a quote if not. The
    // second row is an unconfirmed booking of the free room with the setting on, which gives a
    // quote; the last is confirmed but meets neither condition and gives nothing.
    const MadeOnSave cases[] = {
        {true, true, true, 1, 0},    {true, false, false, 0, 1}, {false, true, false, 0, 1},
        {false, false, false, 0, 0}, {false, false, true, 0, 0},
    };
    int day = 0;
    for (const MadeOnSave& c : cases) {
        SCOPED_TRACE(testing::Message() << c.siteSetting << c.rentedRoom << c.confirmed);
        VelmoraGlobals::Instance().RoomBookMakesQuotesOrders = c.siteSetting;
        TRoomBookingForm& form = NewHallBooking(c.confirmed);
        if (!c.rentedRoom)
            Choose(*form.RoomShortName, QStringLiteral("Snug"));
        // The day moves on before each save, so the bookings fall 1 to 5 days after m_date. They
        // all run from 10:00 to 14:00, and two in the same room on one day would conflict.
        form.fnDate->SetDate(m_date + ++day);
        form.fnDate->WriteToField();
        ASSERT_TRUE(form.PostBooking()) << m_boxes.LastText().toStdString();
        const int number = form.Booking->FieldByName("Booking Number").AsInteger();
        EXPECT_GT(m_info.Result, 0);
        EXPECT_EQ(form.Booking->State(), vdb::DataSetState::Browse);
        // 11:00 lies inside the booked hours, so the room's stored day must carry the new
        // booking's number at that minute.
        EXPECT_EQ(Minute(c.rentedRoom ? "HALL" : "SNUG", day, "Booking Numbers", 11 * 60), number);
        EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.LastText().toStdString();
        // A room without a price puts no rental line on its document, so the second row expects
        // one quote header with zero rentals.
        const int rentalLines = c.rentedRoom ? 1 : 0;
        EXPECT_EQ(HeadersOf("OrderHeaders.DB", number), std::make_pair(c.orders, c.orders * rentalLines));
        EXPECT_EQ(HeadersOf("QuoteHeaders.DB", number), std::make_pair(c.quotes, c.quotes * rentalLines));
        EXPECT_EQ(form.windowTitle().contains("New Booking"), false);
        // Ends this round's form so that the next one opens anew. The reference form is dangling
        // from here on, so this has to stay the last statement of the loop.
        delete m_form.data();
    }
}

TEST_P(RoomBookingFormTest, ARefusedSaveKeepsTheBookingInEditForARetry)
{
    // HALL is taken from 9:00 to 12:00 on the day that the new booking will get from its cell. Its
    // 10:00 to 14:00 overlaps by two hours.
    Add(QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)});
    TRoomBookingForm& form = NewHallBooking(true);
    ASSERT_EQ(form.Booking->FieldByName("Function Date").AsDateTime(), m_date);
    EXPECT_FALSE(form.PostBooking());
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.LastText().startsWith("Booking conflict")) << m_boxes.LastText().toStdString();
    EXPECT_EQ(form.BookingNumber->MsgState(), S::msError);
    // The record is still being inserted after the refusal, so the user's entries survive and the
    // same form can be posted again with other times.
    EXPECT_EQ(form.Booking->State(), vdb::DataSetState::Insert);

    Enter(*form.ClientIn, 13 * 60);
    Enter(*form.ClientOut, 15 * 60);
    EXPECT_TRUE(form.PostBooking());
    EXPECT_TRUE(Fine(form.BookingNumber->MsgState()));
    EXPECT_EQ(RowCount("RoomBook.DB"), 2);
}

TEST_P(RoomBookingFormTest, AnExistingBookingOpensAsStoredWithoutTheClientsDefaults)
{
    // The stored contact is deliberately not the client's default "Pat Lee"; if opening the form
    // applied the defaults, "Kim" would be lost.
    vtest::RowValues values{{QStringLiteral("Transaction Number"), 1900},
                            {QStringLiteral("Contact"), QStringLiteral("Kim")},
                            {QStringLiteral("Seating Style"), 2},
                            {QStringLiteral("Expected Guests"), 80}};
    values += BookingValues(12, QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)}, 100, m_date);
    Store(QStringLiteral("RoomBook.DB"), values);
    TRoomBookingForm& form = Open(1900);
    EXPECT_EQ(m_info.Result, 1900);
    EXPECT_EQ(form.Booking->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(form.Contact->text(), "Kim");
    EXPECT_EQ(form.Capacity->GetAsInteger(), 100);
    EXPECT_EQ(form.CustomerNumber->GetAsInteger(), 100);
    EXPECT_TRUE(Fine(form.CompanyName->MsgState()));
    // A second showing keeps the user's contact too.
    form.hide();
    form.Show();
    EXPECT_EQ(form.Booking->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(form.Contact->text(), "Kim");

    // Choosing another client brings that client's defaults.
    StoreClient(503, 300, "Other Ltd", false);
    // The client was stored after the form had opened its client table. The refresh and the
    // renewed list source bring the new row into the combo before it is chosen.
    form.Client->Refresh();
    form.CompanyName->SetListSource(form.Client);
    Choose(*form.CompanyName, QStringLiteral("Other Ltd"));
    EXPECT_EQ(form.Booking->FieldByName("Contact").AsString(), "Pat Lee");
    EXPECT_EQ(form.Booking->FieldByName("Purchase Order Number").AsString(), "PO-9");
}

TEST_P(RoomBookingFormTest, AtRoomBookLevelOneTheEditorOnlyShows)
{
    vtest::RowValues values{{QStringLiteral("Transaction Number"), 1900}};
    values += BookingValues(12, QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)}, 100, m_date);
    Store(QStringLiteral("RoomBook.DB"), values);
    // The login comes before the form is opened, which is when the form is expected to take up its
    // read-only state.
    LogInWith({{"Room Book", 1}});
    TRoomBookingForm& form = Open(1900);
    EXPECT_TRUE(form.IsReadOnly());
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbSave));
    // The record is changed directly, past the locked editors, to show that PostBooking itself
    // refuses at this level and not just the user interface.
    form.Booking->Edit();
    form.Booking->FieldByName("Contact").SetAsString("Changed");
    EXPECT_FALSE(form.PostBooking());
    form.Booking->Cancel();
    EXPECT_TRUE(form.close());
    // A separate table reads what is really stored. The row was stored without a contact and is
    // the only one, so the first record must still have an empty one.
    vdb::Table stored(Db(), QStringLiteral("RoomBook.DB"));
    stored.Open();
    EXPECT_EQ(stored.FieldByName("Contact").AsString(), "");
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookingFormTest, vtest::Storages(), vtest::CaseName());

} // namespace
