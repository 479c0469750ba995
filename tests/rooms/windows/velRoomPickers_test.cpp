/*
 * Drags from the two floating pickers, rooms and seating styles, onto the room editor and checks
 * what is stored. Mouse events sent to a picker's grid start the drag; the picker then calls
 * RunDrag, where the test delivers the enter and drop events itself. RunDrag therefore has to be
 * set before the mouse events are sent. The target grid decides whether it takes the drag.
 */
#include "rooms/windows/velRoomForm.h"
#include "rooms/windows/velRoomPicker.h"
#include "rooms/windows/velSeatingStylePicker.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCodeListGrid.h"
#include "tests/rooms/RoomFormsTestFixture.h"
#include "core/windows/velFloatingPickers.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The room editor fed by its two pickers, as the user drags from them.
class RoomPickersTest : public vtest::RoomFormTest<TRoomForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Name"), QStringLiteral("Great Hall")}});
        StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Name"), QStringLiteral("Snug")}});
        // ATTIC is not in the room book, so the room picker must leave it out and list two rooms
        // of the three.
        StoreRoom(QStringLiteral("ATTIC"), {}, {{QStringLiteral("Include In Room Book"), false}});
    }

    void TearDown() override
    {
        // The tests get the pickers by reference and do not own them. Their RunDrag functions
        // refer to locals of a finished test, so the pickers are freed before the next one.
        FreeRoomPicker();
        FreeSeatingStylePicker();
        RoomFormTest::TearDown();
    }

    static void PressAndMove(QWidget& viewport, const QPoint& from)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&viewport, &press);
        // The left button is still held during the move, and 20 pixels are more than Qt's default
        // distance of 10 for starting a drag.
        const QPoint to = from + QPoint(0, 20);
        QMouseEvent move(QEvent::MouseMove, to, viewport.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&viewport, &move);
    }

    // The drag entering the target's middle and dropped there; false when the target refused it.
    static bool DropOn(QWidget& target, QDrag& drag)
    {
        const QPoint point = target.rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &enter);
        // As in Qt, a drop follows only an enter that was accepted.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &drop);
        return true;
    }

    int Rows(const char* file)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        return table.RecordCount();
    }
};

TEST_P(RoomPickersTest, ARoomFromTheRoomPickerIsBookedOutBothWays)
{
    TRoomForm& form = Open(1); // HALL
    TRoomPicker& picker = RoomPicker();
    EXPECT_TRUE(IsFloatingPicker(picker));
    picker.ShowInactive();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.Rooms->RecordCount(), 2) << "only rooms of the room book";
    // accepted starts as false, so a drag that never begins fails the test.
    bool refusedElsewhere = true, accepted = false;
    picker.RunDrag = [&](QDrag& drag) {
        EXPECT_TRUE(drag.mimeData()->hasFormat(QString::fromLatin1(RoomPickerMimeType)));
        refusedElsewhere = !DropOn(*form.grdCapacities->viewport(), drag);
        accepted = DropOn(*form.grdAlsoBooks->viewport(), drag);
    };
    // The second row below the locked ones. The rectangle is in viewport coordinates, as the mouse
    // events need.
    const QRect snug = picker.grdRooms->CellRect(picker.grdRooms->LockedRows() + 1, 2); // "by Facility": HALL, SNUG
    ASSERT_TRUE(snug.isValid());
    PressAndMove(*picker.grdRooms->viewport(), snug.center());
    EXPECT_TRUE(refusedElsewhere) << "a room is no seating style";
    EXPECT_TRUE(accepted);
    ASSERT_NE(picker.SelectedRoom(), nullptr);
    EXPECT_EQ(picker.SelectedRoom()->FieldByName(QStringLiteral("Room Short Name")).AsString(), "SNUG");
    // One drop stores two rows, HALL>SNUG and SNUG>HALL.
    EXPECT_EQ(Rows("RoomAlsoBooksList.db"), 2);
    form.close();
    EXPECT_FALSE(picker.isVisible()) << "closing the editor hides its pickers";
}

TEST_P(RoomPickersTest, ASeatingStyleFromItsPickerBecomesACapacityRowOnce)
{
    TRoomForm& form = Open(1);
    TssPicker& picker = SeatingStylePicker();
    EXPECT_TRUE(IsFloatingPicker(picker));
    picker.ShowInactive();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    int drops = 0;
    picker.RunDrag = [&](QDrag& drag) { drops += DropOn(*form.grdCapacities->viewport(), drag) ? 1 : 0; };
    // The third row below the locked ones, whose style has code 2.
    const QRect banquet = picker.grdStyles->CellRect(picker.grdStyles->LockedRows() + 2, 1);
    ASSERT_TRUE(banquet.isValid());
    for (int i = 0; i < 2; ++i)
        PressAndMove(*picker.grdStyles->viewport(), banquet.center());
    EXPECT_EQ(picker.SelectedSeatingStyle(), 2);
    // DropOn reports that the grid took the drag, not that a row was added, so the repeated drop
    // counts as well.
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(Rows("RoomSeatingCapacities.DB"), 1) << "the second drop finds the style there";

    // Open gives a reference to a form on the heap. It is deleted before the login changes, so
    // that only the second editor is open under the lower rights.
    delete &form;
    LogInWith({{"Room Book", 1}});
    TRoomForm& readOnly = Open(2);
    drops = 0;
    // Set anew because the earlier function refers to the editor that has just been deleted.
    picker.RunDrag = [&](QDrag& drag) { drops += DropOn(*readOnly.grdCapacities->viewport(), drag) ? 1 : 0; };
    PressAndMove(*picker.grdStyles->viewport(), banquet.center());
    EXPECT_EQ(drops, 0) << "a room only shown takes no drops";
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomPickersTest, vtest::Storages(), vtest::CaseName());

} // namespace
