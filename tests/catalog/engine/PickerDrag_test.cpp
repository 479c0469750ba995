/*
 * Checks the choice of drop mode during a drag over picker rows, the cursor drawn for each mode,
 * and the pointer to the drag in progress. The drop mode is computed from a point and the geometry
 * of the row under it, so the cases need no window. The active drag is shared state outside the
 * tests, and the test that sets it also clears it.
 */
#include "catalog/engine/PickerDrag.h"

#include <QCursor>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace vcatalog;

namespace {

// One point with the mode expected for a dragged item and for a dragged template. The point gives
// whether it is on a row, its y, the row's top and the row's height.
struct DropCase {
    const char* where;
    PickerDropPoint point;
    int itemMode;
    int templateMode;
};

// A row 20 pixels high at y 40: the bands are 6 pixels, so 40..45 is upper and 54..59 lower.
const DropCase kDropCases[] = {
    {"heading or below the rows", {false, 10, 0, 0}, CRINSERTBELOW, CRCOPYBELOW},
    {"first pixel of the row", {true, 40, 40, 20}, CRINSERTABOVE, CRCOPYABOVE},
    {"last pixel of the upper band", {true, 45, 40, 20}, CRINSERTABOVE, CRCOPYABOVE},
    {"first pixel of the middle", {true, 46, 40, 20}, CRREPLACE, CRCOPYBELOW},
    {"last pixel of the middle", {true, 53, 40, 20}, CRREPLACE, CRCOPYBELOW},
    {"first pixel of the lower band", {true, 54, 40, 20}, CRINSERTBELOW, CRCOPYBELOW},
    {"last pixel of the row", {true, 59, 40, 20}, CRINSERTBELOW, CRCOPYBELOW},
    {"row 3 pixels high has no bands", {true, 41, 40, 3}, CRREPLACE, CRCOPYBELOW},
};

} // namespace

TEST(PickerDrag, DropModeFollowsTheBandOfTheRowUnderThePoint)
{
    for (const DropCase& dropCase : kDropCases) {
        SCOPED_TRACE(dropCase.where);
        EXPECT_EQ(PickerDropModeAt(dropCase.point, false), dropCase.itemMode);
        EXPECT_EQ(PickerDropModeAt(dropCase.point, true), dropCase.templateMode);
    }
}

TEST(PickerDrag, EachModeHasADrawnCursorAndOtherNumbersTheArrow)
{
    // The loop relies on the mode constants being consecutive, from CRINSERTABOVE to CRCOPYBELOW.
    for (int mode = CRINSERTABOVE; mode <= CRCOPYBELOW; ++mode) {
        EXPECT_EQ(PickerDropCursor(mode).shape(), Qt::BitmapCursor) << mode;
        EXPECT_FALSE(PickerDropCursor(mode).pixmap().isNull()) << mode;
    }
    EXPECT_NE(PickerDropCursor(CRINSERTABOVE).pixmap().toImage(), PickerDropCursor(CRINSERTBELOW).pixmap().toImage());
    EXPECT_EQ(PickerDropCursor(4).shape(), Qt::ArrowCursor);
    EXPECT_EQ(PickerDropCursor(10).shape(), Qt::ArrowCursor);
}

TEST(PickerDrag, TheActiveDragIsWhatWasLastSet)
{
    struct StandIn final : PickerDragSource {
        bool IsTemplateDrag() const override { return false; }
        // There is no table to refer to, so this throws. Setting and reading the active drag must
        // not ask for the record.
        const vdb::Table& DraggedRecord() const override { throw std::logic_error("no record"); }
        int DropMode() const override { return CRREPLACE; }
        void SetDropMode(int) override {}
        bool CopyFlag() const override { return false; }
    } standIn;
    EXPECT_EQ(ActivePickerDrag(), nullptr);
    SetActivePickerDrag(&standIn);
    EXPECT_EQ(ActivePickerDrag(), &standIn);
    // standIn lives on the stack, so the shared pointer has to be cleared before the test returns.
    SetActivePickerDrag(nullptr);
    EXPECT_EQ(ActivePickerDrag(), nullptr);
}
