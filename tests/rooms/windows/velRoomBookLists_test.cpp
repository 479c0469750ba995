/*
 * Tests three windows over the same data: the booking list, the booking register and the rebuild
 * of the room book. A shared fixture stores three bookings on different days and keeps their
 * transaction numbers, by which the list and the register entry identify a booking. The tests
 * follow a booking through being voided: it leaves RoomBook.DB but stays in RoomBookRegister.DB,
 * marked as voided. The rebuild test compares the marked minutes before and after the work.
 */
#include "rooms/windows/velReBuildRoomBookForm.h"
#include "rooms/windows/velRoomBookListForm.h"
#include "rooms/windows/velRoomBookRegisterList.h"
#include "rooms/windows/velRoomBookingRegEntryForm.h"

#include "components/editors/mxCTEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/grid/mxBaseGrid.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/rooms/RoomFormsTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

using vtest::At;
using vui::ModalResult;
using T = moxToolBarButtonTypes;

// Answers at once with a fixed reason and the note "gone", which the register entry is later
// expected to show.
class GoneReason final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> AskVoidReason() override { return vrooms::VoidReason{2, QStringLiteral("gone")}; }
};

// Bookings of HALL two days before today, today and two days after, each with its register row.
template <class FormType>
class BookingListsTest : public vtest::RoomFormTest<FormType> {
protected:
    void SetUp() override
    {
        // The base class depends on the template parameter, so its members are found only through
        // this-> or a qualified name.
        vtest::RoomFormTest<FormType>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        this->StoreRoom(QStringLiteral("HALL"));
        const vbase::TDateTime today = vbase::Clock::Today();
        for (int i = 0; i < 3; ++i) {
            moxTable* bookings = this->FormTable(this->Module().Bookings);
            bookings->Insert();
            vtest::AssignFields(*bookings,
                                this->BookingValues(i + 1, QStringLiteral("HALL"), {At(9), At(9), At(10), At(10)}, 100,
                                                    today + 2 * (i - 1)));
            bookings->FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Client %1").arg(i + 1));
            bookings->Post();
            this->Remark(i + 1);
            m_transactions.push_back(bookings->FieldByName(QStringLiteral("Transaction Number")).AsInteger());
        }
    }

    // The record shown on the grid's active row.
    static int ActiveRecord(const moxBaseGrid& grid) { return grid.ActiveRecNo(); }

    // Booking n is at index n - 1.
    std::vector<int> m_transactions;
};

class RoomBookListTest : public BookingListsTest<TRoomBookListForm> {};

TEST_P(RoomBookListTest, OpensOnTodayFollowsASavedBookingAndVoidsByRights)
{
    TRoomBookListForm& form = Open(0);
    QCoreApplication::processEvents();
    // Newest first: the booking of today is the second row.
    EXPECT_EQ(ActiveRecord(*form.BookingList), 2);
    EXPECT_EQ(form.Bookings->FieldByName(QStringLiteral("Booking Number")).AsInteger(), 2);
    vtest::SaveWindowShot(form, QStringLiteral("booking-list"));

    // Index 0 is booking 1, the oldest, and with the newest first it is record 3.
    form.BookingEditorClosed(m_transactions[0]);
    EXPECT_EQ(ActiveRecord(*form.BookingList), 3) << "the saved booking is the active row at once";
    // -1 reports an editor that closed without saving, so there is no record to go to.
    form.BookingEditorClosed(-1);
    EXPECT_EQ(ActiveRecord(*form.BookingList), 3) << "nothing saved: the list stays where it was";

    GoneReason reasons;
    form.SetVoidReasons(&reasons);
    LogInWith({{"Room Book", 2}});
    form.Void();
    EXPECT_TRUE(m_boxes.Shown().empty()) << "voiding needs level 3";
    // The active row is still booking 1, so the question must name Client 1.
    LogInWith({{"Room Book", 3}});
    m_boxes.Answer(ModalResult::Yes);
    form.Void();
    EXPECT_TRUE(m_boxes.LastText().startsWith("Remove booking for Client 1 on ")) << m_boxes.LastText().toStdString();
    EXPECT_EQ(RowCount("RoomBook.DB"), 2);
    // Voiding removes the booking from the room book but only marks its register row, so the row
    // must still be found.
    vdb::Table bookingRegister(Db(), QStringLiteral("RoomBookRegister.DB"));
    bookingRegister.Open();
    ASSERT_TRUE(bookingRegister.Locate(QStringLiteral("Booking Number"), 1));
    EXPECT_TRUE(bookingRegister.FieldByName(QStringLiteral("Voided")).AsBoolean());

    for (int left = 2; left > 0; --left) {
        // Each question uses one answer, so a new one is set for every void.
        m_boxes.Answer(ModalResult::Yes);
        form.Void();
    }
    EXPECT_EQ(RowCount("RoomBook.DB"), 0);
    // With the last booking gone there is no row to act on, so opening and voiding must be
    // disabled.
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbZoomIn));
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbVoid));
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookListTest, vtest::Storages(), vtest::CaseName());

class RoomBookRegisterTest : public BookingListsTest<TRoomBookRegisterForm> {};

TEST_P(RoomBookRegisterTest, ListsEveryBookingAndAnEntryShowsTheVoidOnlyWhenVoided)
{
    GoneReason reasons;
    moxTable& bookings = Bookings();
    ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), 3));
    // Voided before the form opens, so the list is first read with one voided and two live
    // bookings.
    ASSERT_TRUE(VoidRoomBooking(bookings, reasons, vrooms::Allowed::Yes));

    TRoomBookRegisterForm& form = Open(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.bRegister->RecordCount(), 3) << "the voided booking is still listed";
    // The buttons follow the focused control, so the list needs the focus and the events have to
    // be processed before they are checked.
    form.rList->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbZoomIn));
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    vtest::SaveWindowShot(form, QStringLiteral("booking-register"));

    for (const auto& [number, voided] : {std::pair{3, true}, std::pair{2, false}}) {
        SCOPED_TRACE(number);
        vdb::Table rows(Db(), QStringLiteral("RoomBookRegister.DB"));
        rows.Open();
        ASSERT_TRUE(rows.Locate(QStringLiteral("Booking Number"), number));
        // The entry window receives a pointer to this local, so it is closed and its events are
        // processed before the iteration ends.
        TFormLaunchInfo info;
        info.Id = rows.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        auto* entry = new TRoomBookingRegEntryForm;
        entry->SetTagPointer(&info);
        entry->Show();
        QCoreApplication::processEvents();
        // isVisible is true only if the window itself is shown too, so these checks have to come
        // after Show.
        EXPECT_EQ(entry->VoidReason->isVisible(), voided);
        EXPECT_EQ(entry->VoidNotes->isVisible(), voided);
        if (voided) {
            EXPECT_EQ(entry->VoidNotes->toPlainText(), "gone");
            vtest::SaveWindowShot(*entry, QStringLiteral("register-entry"));
            EXPECT_LE(entry->frameGeometry().height(), 720);
        }
        entry->close();
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookRegisterTest, vtest::Storages(), vtest::CaseName());

class ReBuildRoomBookFormTest : public BookingListsTest<TReBuildRoomBookForm> {};

TEST_P(ReBuildRoomBookFormTest, StartWorkRebuildsAndComesBackReady)
{
    TReBuildRoomBookForm& form = Open(0);
    vtest::SaveWindowShot(form, QStringLiteral("rebuild"));
    // Counted beforehand as the reference: a rebuild from unchanged bookings must neither lose nor
    // add marks.
    const int marked = MarkedMinutes(QStringLiteral("HALL"));
    // Set before StartWork, which asks its question while it runs.
    m_boxes.Answer(ModalResult::Yes);
    form.StartWork();
    EXPECT_EQ(m_boxes.LastText(), "Re-build complete.");
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), marked);
    // Being ready again means that the start button is back and the progress bar is gone, so the
    // work can be started once more.
    EXPECT_FALSE(form.Busy());
    EXPECT_TRUE(form.btnStart->isVisible());
    EXPECT_FALSE(form.pBar->isVisible());

    EXPECT_TRUE(Rows().empty()) << "the exclusive lock is released";
}

INSTANTIATE_TEST_SUITE_P(Storages, ReBuildRoomBookFormTest, vtest::Storages(), vtest::CaseName());

} // namespace
