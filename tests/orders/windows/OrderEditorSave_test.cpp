/*
 * Checks what saving an order editor does to the stored header, the room book and the locks on the
 * room's days. A typical test stores a header with AddFunction, opens and edits it, then calls
 * either PostContract, which runs the booking step and leaves the post to the test, or
 * ToolBarSave, which goes through to the post. The outcome is read back through StoredHeader,
 * StoredBooking and Stored. These share one table, m_stored, so a reference from one of them dies
 * at the next call, and its values have to be read before that.
 */
#include "clients/windows/HeaderClientSection.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/base/RegionalSettings.h"
#include "orders/engine/OrderEditorTimes.h"
#include "rooms/windows/velRoomBookingPicker.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/EventLoop.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vorders::OrderEditor;
using vtest::At;

class OrderSaving : public vtest::OrderSavingTest {
protected:
    // The booking the Hall's vector of the day holds at the minute; 0 without a row.
    int HallMinute(vbase::TDateTime day, int minute)
    {
        // A vector is one row per day and room, with a little-endian 32-bit booking number for
        // each minute. Minute 1439, the last of a day, is read at byte 5756 and needs 5760 bytes;
        // a shorter vector counts as free and gives 0, as a missing row does.
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        if (!vectors.Locate(QStringLiteral("Date;Room Short Name"),
                            {vbase::Variant::FromDateTime(day), QStringLiteral("Hall")}))
            return 0;
        const QByteArray bytes = vectors.FieldByName(QStringLiteral("Booking Numbers")).AsBytes();
        return bytes.size() >= 4 * (minute + 1) ? qFromLittleEndian<qint32>(bytes.constData() + 4 * minute) : 0;
    }

    // The lock key of the Hall on a day: 12 June 2024 gives 20240612HALL, the room in capitals.
    static QString HallKey(vbase::TDateTime day)
    {
        return vbase::ToQDate(day).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("HALL");
    }
};

// PostContract does the booking and takes the locks, but the header is still in edit afterwards.
// The locks have to outlast it, because the booking number reaches the stored header only with the
// post, which then frees them.
TEST_P(OrderSaving, ANewWindowGetsAConfirmedBookingAndTheLocksLastUntilThePost)
{
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    ASSERT_TRUE(editor.PostContract());
    const int booking = editor.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger();
    ASSERT_GT(booking, 0);
    EXPECT_TRUE(LockKeys().contains(QStringLiteral("20240612HALL"))) << LockKeys().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(editor.Header->Editing());
    editor.Header->Post();
    EXPECT_TRUE(LockKeys().isEmpty());

    vdb::Table& stored = StoredBooking(booking);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Customer Number")).AsInteger(), 1);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Reference")).AsString(), QStringLiteral("Gala Dinner"));
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Booking Type")).AsInteger(), 1);
    EXPECT_TRUE(stored.FieldByName(QStringLiteral("Confirmed")).AsBoolean());
    // The booking's setup is the time from its start to the client's arrival: 17:00 to 18:00 gives
    // 60.
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Time Setup")).AsInteger(), 60);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Facility")).AsInteger(), 2);
    // This call replaces the table that "stored" refers to, so it comes after the last use of that
    // reference.
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Booking Number")).AsInteger(), booking);
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.LastText().toStdString();
}

TEST_P(OrderSaving, SaveHandsTheNumberBackAndAPendingLineIsPostedFirst)
{
    const int id = AddFunction(12);
    AddLines(id, {"Soup"});
    OrderEditor& editor = OpenEdited(id);
    // The line was added straight to the storage, so the details are reread before the first one
    // is edited. It is left in edit on purpose: the save has to post it along with the header.
    editor.Details->Refresh();
    editor.Details->First();
    editor.Details->Edit();
    editor.Details->FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Broth"));
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_FALSE(editor.Details->Editing());
    // The save hands the transaction number to the caller through the open information, not the
    // document number 12.
    EXPECT_EQ(m_info.Result, id);
    EXPECT_TRUE(editor.ToolBar->EnabledButtons().Contains(T::tbbDesktop));
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
    EXPECT_EQ(Stored(QStringLiteral("DetailLines.DB"), "Owner Transaction Number", id)
                  .FieldByName(QStringLiteral("Title"))
                  .AsString(),
              QStringLiteral("Broth"));
}

// Every way the booking step refuses: the user is told why, the header keeps the edits in edit,
// the number editor carries the mark (Save stays usable for another try) and no lock is left.
TEST_P(OrderSaving, EveryRefusalOfTheBookingStepSaysWhyAndHoldsNothing)
{
    struct Case {
        const char* name;
        int otherClient;   // a booking of this client holds the window (0: none)
        int bookingNumber; // the header's own booking number
        QString expected;
    };
    const QString conflict = QString::fromLatin1(Kind().bookingConflictText);
    for (const Case& c :
         {Case{"another client's booking", 3, 0, conflict},
          Case{"a booking no longer on file", 0, 999, QStringLiteral("Unable to locate booking #999")}}) {
        SCOPED_TRACE(c.name);
        QString expected = c.expected;
        if (c.otherClient) {
            // The refusal names the booking that holds the window, its client and its times.
            const auto time = [](double t) {
                return vbase::ToQTime(t).toString(vbase::Regional().dates.shortTimeFormat);
            };
            // PlaceBooking runs while the text is put together, so the booking is on file before
            // the editor opens, and its number is already in the expected message. The times
            // follow the short time format of the regional settings in force, as the message does.
            expected += QStringLiteral("\nBooking #%1 of client #%2 holds Hall on 12-Jun-2024 from %3 to %4.")
                            .arg(PlaceBooking(c.otherClient))
                            .arg(c.otherClient)
                            .arg(time(At(17)), time(At(23, 30)));
        }
        // Gives the headers different numbers, 12 and 1011, since the first one stays on file. The
        // first case's booking stays too and still holds the Hall, so the second case also shows
        // that a booking number not on file is reported ahead of the conflict.
        const int id = AddFunction(12 + c.bookingNumber, "Hall", 1, At(17), At(23, 30), c.bookingNumber);
        OrderEditor& editor = OpenEdited(id);
        // Counted before the save, so that the check is for exactly one new message, whatever was
        // shown earlier.
        const int shown = int(m_boxes.Shown().size());
        editor.ToolBarSave();
        ASSERT_EQ(int(m_boxes.Shown().size()), shown + 1);
        EXPECT_EQ(m_boxes.LastText(), expected);
        EXPECT_TRUE(editor.Header->Editing());
        EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Function Name")).AsString(),
                  QStringLiteral("Gala Dinner"));
        EXPECT_EQ(editor.OrderNumber->MsgState(), S::msError);
        EXPECT_TRUE(editor.MayChange);
        // Queued events run first, so the button is seen as it stands once they are handled.
        QApplication::processEvents();
        EXPECT_TRUE(editor.ToolBar->ButtonAction(T::tbbSave)->isEnabled());
        EXPECT_TRUE(LockKeys().isEmpty()) << LockKeys().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(editor.Bookings->Editing());
        // The edits live on in the editor alone; the stored name is still the one AddFunction
        // wrote.
        EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala"));
        editor.ToolBarCancel();
    }
}

// The same editor and the same edit are saved twice, with the obstacle removed in between, so
// nothing but the second save can have cleared the mark.
TEST_P(OrderSaving, ASuccessfulSaveClearsTheMarkOfAnEarlierRefusal)
{
    const int blocking = PlaceBooking(3);
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    editor.ToolBarSave();
    ASSERT_EQ(editor.OrderNumber->MsgState(), S::msError);
    // The other client's booking goes; the next try books the window.
    vdb::Table& other = StoredBooking(blocking);
    RemoveRoomBooking(other, vrooms::Allowed::Yes);
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_NE(editor.OrderNumber->MsgState(), S::msError);
    EXPECT_GT(StoredHeader(id).FieldByName(QStringLiteral("Booking Number")).AsInteger(), 0);
}

// A booking by customer 1 covers the very window of the header, which has no booking number of its
// own. The save takes that booking's number over, and the room book still has a single row.
TEST_P(OrderSaving, TheClientsOwnBookingHoldingTheWindowIsJoined)
{
    const int booking = PlaceBooking(1);
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Booking Number")).AsInteger(), booking);
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 1);
}

// Header 11 keeps the full window from 17:00 to 23:30 throughout, so the booking may never shrink
// below it, whatever the second header asks for. The second case starts from the booking as the
// first one left it, and widens it to 16:00 while the end stays at 23:30 although the header ends
// at 23:15.
TEST_P(OrderSaving, ABookingSharedByTwoHeadersOnlyWidens)
{
    const int booking = PlaceBooking(1, At(17), At(23, 30));
    AddFunction(11, "Hall", 1, At(17), At(23, 30), booking);
    struct Case {
        const char* name;
        double start, end;
        double bookedStart, bookedEnd;
    };
    // A narrower header leaves the booking; an earlier start moves only the booking's start.
    for (const Case& c : {Case{"narrower", At(17, 30), At(23, 15), At(17), At(23, 30)},
                          Case{"earlier start", At(16), At(23, 15), At(16), At(23, 30)}}) {
        SCOPED_TRACE(c.name);
        const int id = AddFunction(12, "Hall", 1, c.start, c.end, booking);
        OrderEditor& editor = OpenEdited(id);
        editor.ToolBarSave();
        ASSERT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
        vdb::Table& stored = StoredBooking(booking);
        EXPECT_DOUBLE_EQ(stored.FieldByName(QStringLiteral("Time Start")).AsDateTime(), c.bookedStart);
        EXPECT_DOUBLE_EQ(stored.FieldByName(QStringLiteral("Time End")).AsDateTime(), c.bookedEnd);
        EXPECT_EQ(stored.FieldByName(QStringLiteral("Time Setup")).AsInteger(),
                  int(std::lround((At(18) - c.bookedStart) * 1440)));
        m_editor.reset();
        // The header goes so that the next case can use number 12 again and the booking is shared
        // by two headers, not three.
        StoredHeader(id).Delete();
    }
}

// The Patio is not in the room book, so the header gives its booking up. PostContract only notes
// the number in BookingToRelease and clears the header's field; the release follows the post, so a
// header that fails to post has not lost its booking.
TEST_P(OrderSaving, AHeaderMovedOutsideTheRoomBookReleasesItsBookingAfterThePost)
{
    const int id = AddFunction(12);
    OrderEditor& editor = OpenEdited(id);
    editor.ToolBarSave();
    const int booking = StoredHeader(id).FieldByName(QStringLiteral("Booking Number")).AsInteger();
    ASSERT_GT(booking, 0);
    // An earlier reason still held by the dialog must not leak into this release: the register has
    // to show reason 1 and the editor's own note, not the 7.
    m_voidReason->Hold({7, QStringLiteral("left over from an earlier void")});
    editor.Header->Edit();
    editor.Header->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("Patio"));
    ASSERT_TRUE(editor.PostContract());
    EXPECT_EQ(editor.BookingToRelease, booking);
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger(), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 1) << "released only after the post";
    editor.Header->Post();
    EXPECT_EQ(editor.BookingToRelease, 0);
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 0);
    // A released booking leaves the room book, while its row in the register remains and is marked
    // as voided.
    vdb::Table& registered = Stored(QStringLiteral("RoomBookRegister.DB"), "Booking Number", booking);
    EXPECT_TRUE(registered.FieldByName(QStringLiteral("Voided")).AsBoolean());
    EXPECT_EQ(registered.FieldByName(QStringLiteral("Void Reason")).AsInteger(), 1);
    EXPECT_EQ(
        registered.FieldByName(QStringLiteral("Void Notes")).AsString(),
        QStringLiteral("%1 12 was moved to a non-managed room (Patio).").arg(QString::fromLatin1(Kind().recordWord)));
}

// The times the editor works out from the client's times and the setup and tear-down: an end at
// midnight is 24:00, stored as such, shown as the clock has it (12:00 AM on a 12-hour clock) and
// read back as 1440; its booking ends then and marks and locks only its own day. A start at 0:00
// and an end past midnight for contrast. Each case on a day of its own.
TEST_P(OrderSaving, AnEndAtMidnightIsStoredShownAndBookedAsTheEndOfItsDay)
{
    // The 12-hour texts in the cases depend on the regional settings, so they are fixed for the
    // test instead of taken from the machine.
    const vtest::USRegionalScope us;
    const vbase::RegionalSettings usa = vbase::Regional();
    const vbase::RegionalSettings german =
        vbase::RegionalSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* name;
        int inAt, setup, outAt, tearDown; // minutes as typed
        int start;                        // the header's "Start Time", in minutes
        const char* storedEnd;            // its "End Time" and the booking's "Time End"
        const char* shownEnd12;           // on a 12-hour and a 24-hour clock
        const char* shownEnd24;
        int endMinute;  // read back from the end editor
        int lastMarked; // the booking's last minute of the function day
        bool nextDay;   // it reaches the next day
    };
    // The end is the client's leaving plus the tear-down: 23:00 and 60 minutes make 1440, 22:59
    // and 60 make 1439, 23:30 and 60 pass midnight and make 30. The start is the arrival less the
    // setup, so 1:00 less 60 minutes is 0:00. The end minute itself is not marked: an end of 1440
    // marks up to 1439, an end of 1439 up to 1438.
    const Case cases[] = {
        {"tear-down to midnight", 18 * 60, 60, 23 * 60, 60, 17 * 60, "24:00:00", "12:00 AM", "24:00", 1440, 1439,
         false},
        {"a minute before midnight", 18 * 60, 60, 22 * 60 + 59, 60, 17 * 60, "23:59:00", "11:59 PM", "23:59", 1439,
         1438, false},
        {"the whole day", 60, 60, 23 * 60 + 30, 30, 0, "24:00:00", "12:00 AM", "24:00", 1440, 1439, false},
        {"past midnight", 18 * 60, 60, 23 * 60 + 30, 60, 17 * 60, "00:30:00", "12:30 AM", "00:30", 30, 1439, true},
    };
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The days run from 12 to 15 June and the numbers from 21 to 24, as the day is counted up
        // before the number is made. The case that spills over midnight comes last, so its minutes
        // fall on a day no other case books, and each case finds the day after its own still
        // empty.
        const vbase::TDateTime date = m_date + day++;
        const int id = AddFunction(20 + day);
        OrderEditor& editor = OpenEdited(id);
        editor.Header->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(date);
        // Setup and tear-down go into their fields before the client's times, because the exit
        // from those time editors is what the start and end are worked out on, and it needs both.
        editor.SummaryTimes.setup->SetAsInteger(c.setup);
        editor.SummaryTimes.setup->WriteToField();
        editor.SummaryTimes.tearDown->SetAsInteger(c.tearDown);
        editor.SummaryTimes.tearDown->WriteToField();
        for (const auto& [time, minutes] :
             {std::pair{editor.SummaryTimes.inAt, c.inAt}, std::pair{editor.SummaryTimes.outAt, c.outAt}}) {
            time->SetAsMinutes(minutes);
            time->WriteToField();
            editor.TimeEditorExit(time);
        }
        // Read from the other page's end editor and before any post, so the worked-out end has to
        // show there at once.
        EXPECT_EQ(editor.DetailTimes.end->text(), QString::fromLatin1(c.shownEnd12));
        ASSERT_TRUE(editor.PostContract()) << m_boxes.LastText().toStdString();
        EXPECT_TRUE(LockKeys().contains(HallKey(date)));
        // Looked at between the booking step and the post, while the locks are held. An end of
        // exactly 24:00 still belongs to its own day and must not lock the next one.
        EXPECT_EQ(LockKeys().contains(HallKey(date + 1)), c.nextDay) << LockKeys().join(QLatin1Char(' ')).toStdString();
        editor.Header->Post();

        vdb::Table& header = StoredHeader(id);
        EXPECT_EQ(vorders::MinutesOf(header.FieldByName(QStringLiteral("Start Time")).AsDateTime()), c.start);
        EXPECT_EQ(header.FieldByName(QStringLiteral("End Time")).AsString(), QString::fromLatin1(c.storedEnd));
        // The number is copied out now, because StoredBooking below replaces the table behind
        // "header".
        const int booking = header.FieldByName(QStringLiteral("Booking Number")).AsInteger();
        ASSERT_GT(booking, 0);
        EXPECT_EQ(StoredBooking(booking).FieldByName(QStringLiteral("Time End")).AsString(),
                  QString::fromLatin1(c.storedEnd));
        EXPECT_EQ(HallMinute(date, c.lastMarked), booking);
        // After minute 1439 the day has no further one to look at, so this is checked for the case
        // that ends at 23:59, where 1439 must be free.
        if (c.lastMarked < 1439) {
            EXPECT_EQ(HallMinute(date, c.lastMarked + 1), 0);
        }
        EXPECT_EQ(HallMinute(date + 1, 0), c.nextDay ? booking : 0);

        // Opened again, on either clock.
        for (const auto& [regional, shown] : {std::pair{usa, c.shownEnd12}, std::pair{german, c.shownEnd24}}) {
            vbase::SetRegional(regional);
            // The editor is built anew under each clock, so that its texts come from the stored
            // end. The minutes must be the same on both clocks.
            m_editor.reset();
            OrderEditor& again = Open(id);
            EXPECT_EQ(again.SummaryTimes.end->text(), QString::fromLatin1(shown));
            EXPECT_EQ(again.SummaryTimes.end->GetAsMinutes(), c.endMinute);
        }
        // The next case expects 12-hour texts again.
        vbase::SetRegional(usa);
        m_editor.reset();
    }
    EXPECT_TRUE(LockKeys().isEmpty());
}

TEST_P(OrderSaving, SetupBeforeMidnightLocksTheDayBeforeToo)
{
    const int id = AddFunction(12, "Hall", 1, At(23, 30) - 1 + 1, At(23, 30));
    OrderEditor& editor = OpenEdited(id);
    // With the client in at 0:30 and 60 minutes of setup, the start of 23:30 is that of the
    // evening before, so the booking begins on 11 June and the booking step needs the locks of
    // both days.
    editor.Header->FieldByName(QStringLiteral("Client In At")).SetAsDateTime(At(0, 30));
    ASSERT_TRUE(editor.PostContract()) << m_boxes.LastText().toStdString();
    EXPECT_TRUE(LockKeys().contains(QStringLiteral("20240611HALL")));
    EXPECT_TRUE(LockKeys().contains(QStringLiteral("20240612HALL")));
    // The header is never posted here: giving up the edit has to free the locks just as a post
    // does.
    editor.Header->Cancel();
    EXPECT_TRUE(LockKeys().isEmpty()) << "the after-cancel releases them";
}

// The Patio needs no booking, so a check made only on the way to the room book would let it
// through. The refusal has to come for both rooms, with one message, no lock and no booking.
TEST_P(OrderSaving, WithoutTheRightTheStepRefusesWithAMessageWhereverTheRoomIs)
{
    for (const char* room : {"Hall", "Patio"}) {
        SCOPED_TRACE(room);
        const int id = AddFunction(room[0] == 'H' ? 12 : 13, room);
        // Logged in before the editor opens, as MayChange is expected to be false from the start.
        LogInWith({{Kind().rightsArea, 1}});
        OrderEditor& editor = Open(id);
        ASSERT_FALSE(editor.MayChange);
        // Edits the table directly, past the toolbar, so that PostContract itself has to stop the
        // change.
        editor.Header->Edit();
        editor.Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Changed"));
        const int shown = int(m_boxes.Shown().size());
        EXPECT_FALSE(editor.PostContract());
        EXPECT_EQ(int(m_boxes.Shown().size()), shown + 1);
        EXPECT_FALSE(editor.MayChange);
        EXPECT_TRUE(LockKeys().isEmpty());
        EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 0);
        editor.Header->Cancel();
        m_editor.reset();
    }
}

TEST_P(OrderSaving, TheBeforePostStoresTheTotalsOrKeepsThemAfterAFailedCalculation)
{
    const int id = AddFunction(12, "Patio");
    {
        // Amounts other than 0, so that a total that was kept can be told from one that was
        // calculated.
        vdb::Table& stored = StoredHeader(id);
        stored.Edit();
        stored.FieldByName(QStringLiteral("Amount Total")).SetAsCurrency(Money(99));
        stored.FieldByName(QStringLiteral("Service Charge")).SetAsCurrency(Money(5));
        stored.Post();
    }
    OrderEditor& editor = OpenEdited(id);
    editor.TaxCalculator->SetFunctionDate(m_date);
    // Without a tax table the calculation cannot succeed. The header is stored with 40 guests, so
    // 41 is a change, and the failure is there before the save starts.
    editor.TaxCalculator->SetTaxTable(nullptr);
    editor.TaxCalculator->SetGuestCount(41);
    ASSERT_TRUE(editor.TaxCalculator->LastCalculationFailed());
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Tax definitions are not open."));
    // The failure is reported, yet it does not stop the save: the new name is stored and the old
    // total of 99 survives. The service charge does not share that protection and goes from 5 to
    // 0.
    vdb::Table& kept = StoredHeader(id);
    EXPECT_EQ(kept.FieldByName(QStringLiteral("Amount Total")).AsCurrency(), Money(99));
    EXPECT_EQ(kept.FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
    EXPECT_EQ(kept.FieldByName(QStringLiteral("Service Charge")).AsCurrency(), Money(0)) << "not overridden";

    // A calculation that succeeds stores its totals, a genuine 0 included.
    editor.TaxCalculator->SetTaxTable(&Module().TaxDefs);
    editor.TaxCalculator->SetGuestCount(40);
    ASSERT_FALSE(editor.TaxCalculator->LastCalculationFailed());
    // The edit changes no field; it is there to make the before-post run again. A document without
    // lines comes to 0, which has to replace the 99 now that the calculation worked.
    editor.Header->Edit();
    editor.Header->Post();
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Amount Total")).AsCurrency(), Money(0));
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Amount Calculated PPP")).AsCurrency(), Money(0));
}

// Both headers are in the Patio, so no booking is involved and the refusal comes from the database
// at the post itself.
TEST_P(OrderSaving, APostErrorKeepsTheEditsAndLetsTheUserTryAgain)
{
    const int other = AddFunction(11, "Patio");
    const int id = AddFunction(12, "Patio");
    OrderEditor& editor = OpenEdited(id);
    // A key the database refuses: another header has it.
    editor.Header->FieldByName(QString::fromLatin1(Kind().numberField)).SetAsInteger(11);
    editor.Header->FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(other);
    editor.ToolBarSave();
    EXPECT_TRUE(editor.Header->Editing());
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Posting error "))) << m_boxes.LastText().toStdString();
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
    EXPECT_TRUE(LockKeys().isEmpty());
    // Only the two numbers are put back, the name is not typed again. That it is stored in the end
    // shows that the edits outlived the failed post.
    editor.Header->FieldByName(QString::fromLatin1(Kind().numberField)).SetAsInteger(12);
    editor.Header->FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(id);
    editor.ToolBarSave();
    EXPECT_FALSE(editor.Header->Editing());
    EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala Dinner"));
}

// A save closes the editor if the site has CloseOnSave set. A cancel closes it under the same
// setting, and without the setting too if the record is new, since there is nothing left to show.
TEST_P(OrderSaving, SaveCancelAndTheCloseQueryCloseAsTheSiteSays)
{
    struct Case {
        const char* name;
        bool closeOnSave;
        bool newRecord;
        bool cancel;
        bool closes;
    };
    for (const Case& c :
         {Case{"save, close on save", true, false, false, true}, Case{"save", false, false, false, false},
          Case{"cancel of a new record", false, true, true, true}, Case{"cancel of an edit", false, false, true, false},
          Case{"cancel of an edit, close on save", true, false, true, true}}) {
        SCOPED_TRACE(c.name);
        // The setting is shared by the whole program, so every case sets it, false included.
        VelmoraGlobals::Instance().CloseOnSave = c.closeOnSave;
        const int id = c.newRecord ? 0 : AddFunction(12, "Patio");
        OrderEditor& editor = c.newRecord ? Open(0, nullptr, true) : OpenEdited(id, "Gala Dinner", true);
        // A Cancel that closes an edit asks as every close does; No drops the edit.
        if (c.cancel && c.closes && !c.newRecord)
            m_boxes.Answer(vui::ModalResult::No);
        c.cancel ? editor.ToolBarCancel() : editor.ToolBarSave();
        // Lets a close that waits in the event queue happen before the visibility is read.
        QApplication::processEvents();
        EXPECT_EQ(editor.isVisible(), !c.closes);
        if (!c.newRecord) {
            EXPECT_EQ(StoredHeader(id).FieldByName(QStringLiteral("Function Name")).AsString(),
                      c.cancel ? QStringLiteral("Gala") : QStringLiteral("Gala Dinner"));
        }
        m_editor.reset();
        if (!c.newRecord)
            StoredHeader(id).Delete();
    }
}

// The question here is whether to lose the edits, so Yes closes and ends the edit, while No keeps
// the editor open with the header still in edit. Neither answer stores anything, which is why both
// passes can use the same header.
TEST_P(OrderSaving, WithErrorsTheCloseQueryAsksAndOnlyYesLosesTheEdits)
{
    const int id = AddFunction(12, "Patio");
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Yes}) {
        OrderEditor& editor = OpenEdited(id, "Gala Dinner", true);
        editor.RoomShortName->SetMsgState(S::msError);
        m_boxes.Answer(answer);
        bool canClose = false;
        editor.FormCloseQuery(canClose);
        EXPECT_EQ(m_boxes.LastText(),
                  QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?"));
        EXPECT_EQ(canClose, answer == vui::ModalResult::Yes);
        EXPECT_EQ(editor.Header->Editing(), answer != vui::ModalResult::Yes);
        m_editor.reset();
    }
}

TEST_P(OrderSaving, ADroppedBookingReplacesTheHeadersAndReleasesTheOldOneWithItsOwnReason)
{
    const int first = PlaceBooking(1);
    // From 7:00 to 12:00, clear of the first booking from 17:00 on, so both fit into the Hall on
    // one day.
    const int second = PlaceBooking(3, At(7), At(12), At(8), At(11));
    const int id = AddFunction(12, "Hall", 1, At(17), At(23, 30), first);
    OrderEditor& editor = Open(id);
    m_voidReason->Hold({7, QStringLiteral("left over from an earlier void")});
    // The header is not in edit when the drop comes: the drop starts the edit, takes over the
    // booking and its client, and saves, all in this call.
    editor.BookingDragDrop(second);
    EXPECT_FALSE(editor.Header->Editing());
    vdb::Table& stored = StoredHeader(id);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Booking Number")).AsInteger(), second);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Customer Number")).AsInteger(), 3);
    // Whether a drop reports the document back to the caller differs between the kinds; where it
    // does not, the result stays 0.
    EXPECT_EQ(m_info.Result, Kind().bookingDropSetsResult ? id : 0);
    vdb::Table& registered = Stored(QStringLiteral("RoomBookRegister.DB"), "Booking Number", first);
    EXPECT_EQ(registered.FieldByName(QStringLiteral("Void Reason")).AsInteger(), 1);
    EXPECT_EQ(
        registered.FieldByName(QStringLiteral("Void Notes")).AsString(),
        QStringLiteral("%1 12 was moved to booking #%2.").arg(QString::fromLatin1(Kind().recordWord)).arg(second));
}

TEST_P(OrderSaving, TheBookingFieldBringsUpThePickerAndRefusesDragsWithoutABooking)
{
    const int id = AddFunction(12, "Hall");
    OrderEditor& editor = Open(id);
    ASSERT_TRUE(vtest::ShowExposed(editor));
    // Calls the field's enter handler directly, so the editor has to be exposed but need not be
    // the active window.
    editor.BookingEnter();
    TRoomBookingPicker* picker = ExistingRoomBookingPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->ActiveDate->Date(), editor.fnDate->Date());

    QMimeData data;
    // The type is the picker's own but the data is empty, so the type alone must not be enough for
    // the field to accept the drag.
    data.setData(QString::fromLatin1(BookingPickerMimeType), QByteArray());
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.Booking, &enter);
    EXPECT_FALSE(enter.isAccepted()) << "the picker is dragging no booking";

    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(editor.Booking, &leave);
    EXPECT_FALSE(picker->isVisible());
    // The picker is shared and outlives the editor, and this fixture does not free it.
    FreeRoomBookingPicker();
}

TEST_P(OrderSaving, CancelAfterAnotherClientBringsTheHeadersPhonesBack)
{
    const int id = AddFunction(12, "Patio");
    // The phone belongs to the header, not to the client, through its owner number. Choosing
    // another client empties the list, and the cancel has to bring back this very row, number 705,
    // along with the client.
    InsertRow("PhoneNumbers.DB", {{"Transaction Number", 705},
                                  {"Owner Transaction Number", id},
                                  {"Phone Type", 2},
                                  {"Phone Number", "555-0177"}});
    OrderEditor& editor = Open(id);
    Choose(*editor.CompanyName, QStringLiteral("Top Co"));
    ASSERT_EQ(editor.ClientSection->AppliedCustomerNumber, 3);
    EXPECT_EQ(editor.PhoneNumbers->RecordCount(), 0) << "Top Co has no phones";
    editor.ToolBarCancel();
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 1);
    ASSERT_EQ(editor.PhoneNumbers->RecordCount(), 1);
    EXPECT_EQ(editor.PhoneNumbers->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 705);
    EXPECT_EQ(editor.PhoneNumbers->FieldByName(QStringLiteral("Phone Number")).AsString(), QStringLiteral("555-0177"));

    // Saved, the other client's phones stay.
    Choose(*editor.CompanyName, QStringLiteral("Top Co"));
    editor.ToolBarSave();
    ASSERT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    // Rereads the phones, so that the 0 speaks for what is stored and not just for what the editor
    // had loaded.
    editor.PhoneNumbers->Refresh();
    EXPECT_EQ(editor.PhoneNumbers->RecordCount(), 0);
}

// Each test runs four times, for two kinds on two storages. The storage is told by the address of
// the kind passed in: the server copies are equal to the originals in content but are objects of
// their own.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderSaving, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace
