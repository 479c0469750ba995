/*
 * Checks what happens when an order is saved for a room and time that another order's booking of
 * the same client already holds. SetUp stores the booking and its order, and NewHeader fills the
 * editor with a second function inside the same hours. Saving asks the user whether to join: No
 * refuses the save, Yes links the new header to the existing booking. OrderSide takes a snapshot
 * of the stored order and booking before the save, and comparing it afterwards shows that neither
 * was altered. Message boxes are answered through m_boxes, whose answer has to be set before the
 * save.
 */
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/base/RegionalSettings.h"
#include "tests/orders/windows/OrderEditorSaveFixture.h"
#include "tests/rooms/USRegionalScope.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using vorders::OrderEditor;
using vtest::At;

// A signed order of client 1 holds the Hall on the function date from 17:00 to 23:30 for 90
// guests; the editor's header is a new one of the same client, room and date.
class OrderEditorBookingJoin : public vtest::OrderSavingTest {
protected:
    void SetUp() override
    {
        // The base class creates the site, client and room data first; a skipped or failed base
        // set-up ends here, before anything is stored.
        OrderSavingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The arguments are the booking's start and end, followed by the client's arrival and
        // departure. The order below repeats the same four times.
        m_booking = PlaceBooking(1, At(17), At(23, 30), At(18), At(23));
        vdb::Table& booking = StoredBooking(m_booking);
        booking.Edit();
        booking.FieldByName(QStringLiteral("Expected Guests")).SetAsInteger(90);
        booking.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Acme Ltd"));
        booking.Post();
        moxTable* orders = FormTable(Module().Orders);
        orders->Insert();
        // The times and minutes agree with each other: 60 minutes of set-up lead from 17:00 to the
        // arrival at 18:00, and 30 minutes of tear-down from 23:00 to the end at 23:30. Booking
        // Number links the order to the booking, which is how the question can name Order #501.
        for (const auto& [name, value] : vtest::Fields{{"Order Number", 501},
                                                      {"Customer Number", 1},
                                                      {"Customer Company Name", "Acme Ltd"},
                                                      {"Function Name", "Wedding"},
                                                      {"Function Date", vbase::Variant::FromDateTime(m_date)},
                                                      {"Room Short Name", "Hall"},
                                                      {"Start Time", vbase::Variant::FromDateTime(At(17))},
                                                      {"Client In At", vbase::Variant::FromDateTime(At(18))},
                                                      {"Client Out At", vbase::Variant::FromDateTime(At(23))},
                                                      {"End Time", vbase::Variant::FromDateTime(At(23, 30))},
                                                      {"Setup Minutes", 60},
                                                      {"Tear Down Minutes", 30},
                                                      {"Expected Guest Total", 90},
                                                      {"Booking Number", m_booking}})
            orders->FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        orders->Post();
        m_order = orders->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // The editor on a new header of the client in the Hall, 40 guests from 18:00 to 22:00.
    OrderEditor& NewHeader()
    {
        OrderEditor& editor = Open(0);
        vdb::Table& header = *editor.Header;
        if (!header.Editing())
            header.Edit();
        // 18:00 to 22:00 lies wholly inside the booked 17:00 to 23:30, and 40 guests are fewer
        // than 90. A join that copied the new header's values into the booking would therefore
        // shrink it, and OrderSide would show that.
        for (const auto& [name, value] : vtest::Fields{{"Customer Number", 1},
                                                      {"Customer Company Name", "Acme Ltd"},
                                                      {"Function Name", "Tasting"},
                                                      {"Salesperson", "Sam"},
                                                      {"Function Date", vbase::Variant::FromDateTime(m_date)},
                                                      {"Room Short Name", "Hall"},
                                                      {"Start Time", vbase::Variant::FromDateTime(At(18))},
                                                      {"Client In At", vbase::Variant::FromDateTime(At(18))},
                                                      {"Client Out At", vbase::Variant::FromDateTime(At(22))},
                                                      {"End Time", vbase::Variant::FromDateTime(At(22))},
                                                      {"Setup Minutes", 0},
                                                      {"Tear Down Minutes", 0},
                                                      {"Expected Guest Total", 40}})
            header.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        // The values were written straight into the table, past the controls. The controls are
        // reloaded first, and then the validations that typing would have set off are run by hand
        // on the new values.
        editor.ToolBar->ReloadFormControls(editor);
        editor.CompanyNameValidate();
        editor.RoomShortNameClear();
        editor.ValidateInAt();
        editor.ValidateOutAt();
        // A clean start matters, because the tests later read the error state that the save itself
        // sets. The check is not a fatal one, as GoogleTest allows those only in functions that
        // return void.
        EXPECT_EQ(editor.ToolBar->ErrorCount(), 0);
        return editor;
    }

    std::string OrderSide()
    {
        QStringList rows;
        // The order is looked up in both files and contributes seven lines for each file that
        // holds it, so a copy that appears or disappears changes the snapshot as much as a changed
        // value does.
        for (const char* file : {"OrderHeaders.DB", "OrderHeadersRegister.DB"}) {
            // The table is opened anew on each call, so the snapshot reflects what is stored and
            // not what an editor holds in memory.
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            if (!table.Locate(QStringLiteral("Transaction Number"), m_order))
                continue;
            for (const char* field : {"Expected Guest Total", "Start Time", "Client In At", "Client Out At",
                                      "End Time", "Booking Number", "Customer Contact"})
                rows << QString::fromLatin1(field) + QLatin1Char('=') +
                            table.FieldByName(QString::fromLatin1(field)).AsString();
        }
        vdb::Table& booking = StoredBooking(m_booking);
        for (const char* field : {"Expected Guests", "Time Start", "Time Client In", "Time Client Out", "Time End"})
            rows << QString::fromLatin1(field) + QLatin1Char('=') +
                        booking.FieldByName(QString::fromLatin1(field)).AsString();
        // One field per line makes a failed comparison point at the value that changed.
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // The expected messages spell out times such as 5:00 PM, so the regional settings are fixed
    // for as long as the test object lives.
    vtest::USRegionalScope m_regional;
    int m_booking = 0;
    int m_order = 0;
};

TEST_P(OrderEditorBookingJoin, TheSignedOrdersBookingIsJoinedOnlyWhenTheUserSaysSoAndNeverNarrowed)
{
    // The snapshot has to be taken before the editor is opened, as it is the yardstick for both
    // the refused and the accepted save.
    const std::string before = OrderSide();
    OrderEditor& editor = NewHeader();
    // The record word depends on the kind of editor under test, so the question is built from
    // Kind() and not written out.
    const QString question =
        QStringLiteral("Booking #%1 of Acme Ltd holds Hall on 12-Jun-2024 from 5:00 PM to 11:30 PM for Order #501. "
                       "Add this %2 to that booking?")
            .arg(m_booking)
            .arg(QString::fromLatin1(Kind().recordWord).toLower());
    m_boxes.Answer(vui::ModalResult::No);
    editor.ToolBarSave();
    // This has to stop the test when it fails, since the next line indexes the second box from the
    // end.
    ASSERT_GE(m_boxes.Shown().size(), std::size_t(2));
    // Two boxes appear in a row: first the question, then, once it is declined, the conflict
    // message that explains why the save did not go through.
    EXPECT_EQ(m_boxes.Shown()[m_boxes.Shown().size() - 2].Text.toStdString(), question.toStdString());
    EXPECT_EQ(m_boxes.LastText().toStdString(),
              (QString::fromLatin1(Kind().bookingConflictText) +
               QStringLiteral("\nBooking #%1 of Acme Ltd holds Hall on 12-Jun-2024 from 5:00 PM to 11:30 PM.")
                   .arg(m_booking))
                  .toStdString());
    EXPECT_TRUE(editor.Header->Editing());
    // The refused save must leave no trace of the booking in the header, or a later save could be
    // taken for one that has already joined.
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger(), 0) << "as before the save";
    EXPECT_EQ(editor.OrderNumber->MsgState(), S::msError);
    EXPECT_EQ(OrderSide(), before);

    // Yes joins; the booking keeps what the order needs and the order keeps its own facts.
    m_boxes.Answer(vui::ModalResult::Yes);
    editor.ToolBarSave();
    ASSERT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger(), m_booking);
    EXPECT_EQ(editor.Header->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 40);
    EXPECT_NE(editor.OrderNumber->MsgState(), S::msError);
    // The booking still holds 90 guests from 17:00 to 23:30, although an order for 40 guests from
    // 18:00 to 22:00 now shares it.
    EXPECT_EQ(OrderSide(), before);
    // One row means that the order joined the existing booking and no second one was made for the
    // same hours.
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 1);
    // Both the refused and the completed save must have given back their locks, otherwise the
    // records would stay blocked for other users.
    EXPECT_TRUE(LockKeys().isEmpty());
}

TEST_P(OrderEditorBookingJoin, ARefusedHeaderCanBeCorrectedAndSaved)
{
    const std::string before = OrderSide();
    OrderEditor& editor = NewHeader();
    m_boxes.Answer(vui::ModalResult::No);
    editor.ToolBarSave();
    ASSERT_TRUE(editor.Header->Editing());
    ASSERT_EQ(editor.OrderNumber->MsgState(), S::msError);
    // The user moves the function to the morning, which is free.
    for (const auto& [name, hour] : {std::pair{"Start Time", 8}, std::pair{"Client In At", 8},
                                     std::pair{"Client Out At", 11}, std::pair{"End Time", 11}})
        editor.Header->FieldByName(QString::fromLatin1(name)).SetAsDateTime(At(hour));
    // Pending events are run first, so that updates queued by the field changes have reached the
    // toolbar before its Save button is examined.
    QApplication::processEvents();
    EXPECT_TRUE(editor.ToolBar->ButtonAction(moxToolBarButtonTypes::tbbSave)->isEnabled());
    // The number of boxes is noted so that the second save can be shown to ask nothing: 8:00 to
    // 11:00 ends well before the booking starts at 17:00.
    const std::size_t shown = m_boxes.Shown().size();
    editor.ToolBarSave();
    ASSERT_FALSE(editor.Header->Editing()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(m_boxes.Shown().size(), shown) << m_boxes.LastText().toStdString();
    const int own = editor.Header->FieldByName(QStringLiteral("Booking Number")).AsInteger();
    EXPECT_GT(own, 0);
    // The order gets a booking of its own. The number from the declined question must not have
    // stuck to the header.
    EXPECT_NE(own, m_booking);
    EXPECT_NE(editor.OrderNumber->MsgState(), S::msError);
    EXPECT_EQ(OrderSide(), before);
}

// Each test runs for the kinds of editor on both storages, which is why the texts above are taken
// from Kind().
INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorBookingJoin, vtest::EditorKindsOnBothStorages(), vtest::EditorKindName());

} // namespace
