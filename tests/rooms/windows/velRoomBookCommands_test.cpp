/*
 * Drives the room book's toolbar commands and its drag and drop against stored bookings, then
 * reads the outcome back from message boxes, minute vectors and tables. The fixture stores two
 * rooms and one booking before the form opens, so grid row 0 is HALL and row 1 is SNUG. A test
 * turns a row, day column and minute into a grid point, stores it as the last press or sends mouse
 * events there, and runs the command. For drags the form's RunDrag hook hands the QDrag to the
 * test, which then plays the drop target itself.
 */
#include "rooms/engine/RoomBookCommands.h"
#include "rooms/windows/RoomDayStrip.h"
#include "rooms/windows/velRoomBookForm.h"
#include "rooms/windows/velRoomBookGrid.h"
#include "rooms/windows/velRoomBookingForm.h"

#include "components/grid/mxBaseGrid.h"
#include "core/windows/velWindowRegistry.h"
#include "tests/rooms/RoomFormsTestFixture.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

namespace {

using vtest::At;
using vui::ModalResult;

class RoomBookCommandsTest : public vtest::RoomFormTest<TRoomBookForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        // A fatal failure or a skip in the base set-up only returns from that function, so this
        // one has to stop by itself before it touches the storage.
        if (HasFatalFailure() || IsSkipped())
            return;
        VelmoraGlobals::Instance().RoomBookMakesQuotesOrders = false;
        StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Name"), QStringLiteral("A Hall")}});
        StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Name"), QStringLiteral("B Snug")}});
        // The booking holds HALL from 9:00 up to but not including 12:00, so minute 720 is the
        // first free one after it.
        m_number = Add(QStringLiteral("HALL"), {At(9), At(9, 30), At(11, 30), At(12)});
        // The company name is what the void question quotes later, as in "Remove booking for Acme
        // on ...".
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), m_number));
        bookings.Edit();
        bookings.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Acme"));
        bookings.Post();
    }

    TRoomBookForm& OpenOnDate()
    {
        TRoomBookForm& form = Open(0);
        form.resize(1000, 520);
        QCoreApplication::processEvents();
        form.SetVoidReasons(m_reasons);
        form.ActiveDateSetDate(m_date);
        return form;
    }

    // The point of the grid over the minute of the room's row on the day of column col.
    static QPoint PointOf(const TRoomBookForm& form, int row, int col, int minute)
    {
        const TRoomBookGrid& grid = *form.RoomBook;
        const vrooms::MinuteMapping mapping = vrooms::MinuteMapping::ForWidth(grid.DayWidth());
        // The minute is rounded up to a whole pixel so that the point never lies before it. At 8
        // minutes a pixel, 9:30 is minute 570 and (570 + 7) / 8 = 72, a pixel that begins at
        // minute 576; rounding down would give 71, which begins at 568. Half the margin lies left
        // of the day's first minute, and columns scrolled out on the left are subtracted through
        // LeftCol.
        const int x = TRoomBookGrid::RoomColumnWidth + (col - grid.LeftCol()) * grid.DayWidth() + mapping.margin / 2 +
                      (minute + mapping.minutesPerPixel - 1) / mapping.minutesPerPixel;
        return {x, TRoomBookGrid::HeadingHeight + row * TRoomBookGrid::RowHeight + TRoomBookGrid::RowHeight / 2};
    }

    // The move carries no button of its own but reports the left one as held, which is how Qt
    // describes a drag in progress. sendEvent is synchronous, so whatever the widget starts on the
    // move has run by the time this returns.
    static void Drag(QWidget& widget, const QPoint& from, const QPoint& to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, widget.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
    }

    // A drag entering the point, as the first move over a widget is delivered.
    static bool DragOver(QWidget& target, QDrag& drag, const QPoint& point)
    {
        QDragEnterEvent over(point, Qt::MoveAction | Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &over);
        return over.isAccepted();
    }

    // A drop goes to the widget that accepted the drag last.
    static void Drop(QWidget& target, QDrag& drag, const QPoint& point)
    {
        // A refused point ends the helper here with a test failure, and no drop event is sent.
        ASSERT_TRUE(DragOver(target, drag, point));
        QDropEvent drop(point, Qt::MoveAction | Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &drop);
    }

    int BookingEditors() const
    {
        int open = 0;
        // Hidden editors are not counted, since a closed window can stay among the top-level
        // widgets.
        for (QWidget* widget : QApplication::topLevelWidgets())
            open += qobject_cast<TRoomBookingForm*>(widget) && widget->isVisible() ? 1 : 0;
        return open;
    }

    vtest::ScriptedVoidReasons m_reasons;
    int m_number = 0;
};

TEST_P(RoomBookCommandsTest, CommandsFindTheBookingBesideThePressAndCheckTheirRights)
{
    TRoomBookForm& form = OpenOnDate();
    const int col = form.RoomBook->ActiveCol();
    form.RoomBook->SetLastPress(PointOf(form, 0, col, 12 * 60)); // the free minute after the booking
    vrooms::RoomDayCell cell;
    EXPECT_EQ(form.HitBooking(cell), m_number);
    // This point names no day, so HitBooking has to fall back on the active cell, set to SNUG on
    // the next line.
    form.RoomBook->SetLastPress({2, 30}); // the room column: the active cell's middle
    form.RoomBook->SetActiveCell(1, col);
    EXPECT_EQ(form.HitBooking(cell), 0);
    EXPECT_EQ(cell.room, "SNUG");
    EXPECT_EQ(cell.day, m_date);
    // A pixel stands for several minutes, so the middle is only found to within a few of them.
    EXPECT_NEAR(cell.minute, 720, 10) << "the middle of the day";

    // This press on the booking at 10:00 stays in force for all the commands below; only the
    // rights and the answers change.
    form.RoomBook->SetLastPress(PointOf(form, 0, col, 10 * 60));
    LogInWith({{"Room Book", 1}});
    form.ToolBarInsert();
    EXPECT_EQ(BookingEditors(), 0) << "Insert needs level 2";
    form.ToolBarVoid();
    EXPECT_TRUE(m_boxes.Shown().empty()) << "Void needs level 3";
    form.BlockBookSpace();
    form.BlockFreeSpace();
    EXPECT_TRUE(m_boxes.Shown().empty());

    LogInWith({{"Room Book", 3}});
    form.BlockFreeSpace();
    EXPECT_EQ(m_boxes.LastText(), NotAvailableYetText) << "opened by class name until it is registered";
    // The answer is set before the command because the question is asked inside ToolBarVoid.
    m_boxes.Answer(ModalResult::No);
    form.ToolBarVoid();
    EXPECT_EQ(m_boxes.LastText(),
              "Remove booking for Acme on " + vbase::FormatDateAs(m_date, QStringLiteral("dddd, MMMM d, yyyy")) + "?");
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 600), m_number);
    m_boxes.Answer(ModalResult::Yes);
    form.ToolBarVoid();
    // One request in two attempts: answering No ended the first void before a reason was asked
    // for.
    EXPECT_EQ(m_reasons.asked, 1);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 600), 0) << "voided";
}

TEST_P(RoomBookCommandsTest, ABookingDraggedWithinItsDayShowsItsNumberAndTheDropState)
{
    TRoomBookForm& form = OpenOnDate();
    const int col = form.RoomBook->ActiveCol();
    Add(QStringLiteral("HALL"), {At(13), At(13), At(15), At(15)});
    // Both start with the opposite of the expected value, so the test also fails if the drag never
    // runs.
    bool overFree = false, overBusy = true;
    QString info;
    form.RunDrag = [&](QDrag& drag) {
        EXPECT_TRUE(drag.mimeData()->hasFormat(QString::fromLatin1(vrooms::RoomBookDragMimeType)));
        // The label is read during the drag because it is hidden again once the drag ends.
        info = form.MoveInfo->isVisible() ? form.MoveInfo->text() : QString();
        // The booking is three hours long and held 30 minutes in, so 13:30 would place it from
        // 13:00 to 16:00, on top of the other one.
        overBusy = DragOver(*form.RoomBook, drag, PointOf(form, 0, col, 13 * 60 + 30));
        EXPECT_EQ(form.lTime->palette().color(QPalette::Window), QColor(Qt::red));
        // At 16:00 it would run from 15:30 to 18:30, clear of the booking that ends at 15:00.
        overFree = DragOver(*form.RoomBook, drag, PointOf(form, 0, col, 16 * 60));
        EXPECT_EQ(form.lTime->palette().color(QPalette::Window), QColor(0, 255, 0));
        Drop(*form.RoomBook, drag, PointOf(form, 0, col, 16 * 60));
    };
    // The 12 pixel move exceeds Qt's default drag start distance of 10.
    Drag(*form.RoomBook, PointOf(form, 0, col, 9 * 60 + 30), PointOf(form, 0, col, 9 * 60 + 30) + QPoint(12, 0));
    EXPECT_EQ(info, "Move #" + QString::number(m_number));
    EXPECT_FALSE(overBusy) << "the other booking holds 13:00 to 15:00";
    EXPECT_TRUE(overFree);
    EXPECT_FALSE(form.MoveInfo->isVisible());
    EXPECT_TRUE(Rows().empty()) << "the drag's locks are gone";
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 15 * 60 + 30), m_number)
        << "grabbed 30 minutes in, dropped at 16:00: from 15:30";
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 10 * 60), 0);
}

TEST_P(RoomBookCommandsTest, AWaitListRowDraggedOntoADayBecomesABooking)
{
    moxTable* entries = FormTable(Module().WaitListEntries);
    entries->Insert();
    vtest::AssignFields(*entries, {{QStringLiteral("Date"), vbase::Variant::FromDateTime(m_date)},
                                   {QStringLiteral("Time Client In"), vbase::Variant::FromDateTime(At(16))},
                                   {QStringLiteral("Time Client Out"), vbase::Variant::FromDateTime(At(18))},
                                   {QStringLiteral("Company Name"), QStringLiteral("Waiting Co")}});
    entries->Post();
    TRoomBookForm& form = OpenOnDate();
    form.WaitList->PostResync(0);
    QCoreApplication::processEvents();
    const int col = form.RoomBook->ActiveCol();
    form.RunDrag = [&](QDrag& drag) {
        EXPECT_TRUE(DragOver(*form.RoomBook, drag, PointOf(form, 1, col, 600)));
        Drop(*form.RoomBook, drag, PointOf(form, 1, col, 600));
    };
    // The first row below the locked heading rows is the only waiting entry.
    const QRect row = form.WaitList->CellRect(form.WaitList->LockedRows(), 5);
    ASSERT_TRUE(row.isValid());
    Drag(*form.WaitList->viewport(), row.center(), row.center() + QPoint(20, 0));
    // The drop point was 10:00, yet the booking is looked for at 17:00: the drop picks room and
    // day, while the entry's own 16:00 to 18:00 sets the time.
    EXPECT_EQ(Minute(QStringLiteral("SNUG"), 0, "Booking Numbers", 17 * 60) > 0, true);
    vdb::Table waiting(Db(), QStringLiteral("RoomBookWaitList.DB"));
    waiting.Open();
    // The entry leaves the wait list once it has become a booking.
    EXPECT_EQ(waiting.RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookCommandsTest, vtest::Storages(), vtest::CaseName());

} // namespace
