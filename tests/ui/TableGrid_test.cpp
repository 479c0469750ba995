#include "platform/ui/TableGrid.h"

#include "platform/base/Abort.h"
#include "platform/ui/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QTest>

#include <stdexcept>

namespace {

// The grid on its own, below any component: a veto from the entering-row hook keeps the active
// cell; raised to a caller, it is silent in a user action, and any other error is shown.
TEST(TableGrid, AVetoedRowKeepsTheActiveCellAndIsSilentInAUserAction)
{
    vui::TableGrid grid;
    grid.SetRowLimit(10);
    grid.SetColCount(3);
    grid.OnEnteringRow = [](vui::TableGrid&, int row) {
        if (row == 6)
            throw vbase::Abort();
    };
    grid.SetActiveCell(5, 1);
    vui::ScriptedMessageBoxes boxes;

    EXPECT_THROW(grid.SetActiveRow(6), vbase::Abort);
    EXPECT_EQ(grid.ActiveRow(), 5);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.ActiveRow(), 4);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.ActiveRow(), 5);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.ActiveRow(), 5);
    EXPECT_TRUE(boxes.Shown().empty());

    grid.RunUserAction([] { throw std::runtime_error("Disk full."); });
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Disk full."));
}

} // namespace
