/*
 * Tests the check box column of a data grid over four records, through what its cells paint and
 * what its editor stores. The fixture opens the table and makes the cell, and ShowCells puts both
 * into a grid. An edit reaches the record only through the grid's OnDoneEdit handler.
 */
#include "components/grid/mxCheckBoxCell.h"

#include "tests/components/mxBaseGridFixture.h"

#include <QTest>

namespace mxgridtest {
namespace {

class CheckBoxCellGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        AddRows(4);
        m_table = OpenTable(QStringLiteral("by Number"));
        // Records 2 and 4 are ticked, 1 and 3 are not.
        for (int n = 1; n <= 4; ++n)
            SetField(*m_table, n, "Done", n % 2 == 0);
        m_table->First();
        m_cell = new moxCheckBoxCell(&Window());
    }

    std::unique_ptr<moxTable> m_table;
    moxCheckBoxCell* m_cell = nullptr;
};

TEST_F(CheckBoxCellGrid, TicksShowOnCheckedRowsAndTheActiveCellShowsAFramedBox)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Done"}}, 300, true);
    EXPECT_EQ(m_cell->Images()->Count(), 4);
    grid.setFocus();
    grid.SetActiveCell(1, 1);
    EXPECT_TRUE(CellHasInk(2, 1));
    EXPECT_FALSE(CellHasInk(3, 1)) << "an unchecked row shows an empty cell";
    EXPECT_TRUE(CellHasInk(1, 1)) << "the active cell shows its box, ticked or not";
    EXPECT_EQ(m_cell->RowHeightFor({}, 60), m_cell->Images()->Picture(0).height());
    // A margin of 3 counts above and below the picture, hence 6 more pixels.
    m_cell->SetImageMargin(3);
    EXPECT_EQ(m_cell->RowHeightFor({}, 60), m_cell->Images()->Picture(0).height() + 6);
}

TEST_F(CheckBoxCellGrid, SpaceTogglesInTheEditorAndTheDoneEditHandlerStoresIt)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Done"}}, 300, true);
    grid.OnDoneEdit = [&](vui::TableGrid&, int, int) {
        m_cell->Editor()->WriteToField();
        m_table->Post();
    };
    grid.setFocus();
    grid.SetActiveCell(3, 1);
    ASSERT_TRUE(grid.StartEditingState());
    moxCheckBoxEdit* editor = m_cell->Editor();
    EXPECT_FALSE(editor->Checked());
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_TRUE(grid.InEditingState()) << "Space stays with the box";
    EXPECT_TRUE(editor->Checked());
    // Down ends the edit, which runs the handler, and moves to row 4, so record 3 is sought again
    // before its field is read.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 4);
    m_table->SetRecNo(3);
    EXPECT_TRUE(m_table->FieldByName("Done").AsBoolean());
}

} // namespace
} // namespace mxgridtest
