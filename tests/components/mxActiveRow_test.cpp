/*
 * Checks that MoveTableToActiveRow takes a second cursor to the record of the grid's active row
 * and leaves it alone when it is there already. Each test shows one moxTable in the grid and opens
 * another with the same index, so equal record numbers mean the same record.
 */
#include "components/grid/mxActiveRow.h"

#include "tests/components/mxBaseGridFixture.h"

namespace {

using mxgridtest::GridTest;

class ActiveRowTest : public GridTest {
protected:
    int NumberOf(const moxTable& table) const { return table.FieldByName(QStringLiteral("Number")).AsInteger(); }
};

TEST_F(ActiveRowTest, AnotherCursorOnTheRowsIsPutOnTheActiveRow)
{
    AddRows(6);
    const auto shown = OpenTable();
    moxBaseGrid& grid = ShowGrid(*shown);
    const auto other = OpenTable();
    struct Case {
        int activeRecNo;
        int startRecNo;
    };
    // The starts lie before, after and on the target, which covers moves in both directions and no
    // move at all.
    for (const Case c : {Case{4, 1}, Case{1, 6}, Case{6, 6}, Case{2, 5}}) {
        grid.SetActiveRow(grid.RowOfRecNo(c.activeRecNo));
        other->SetRecNo(c.startRecNo);
        MoveTableToActiveRow(grid, *other);
        EXPECT_EQ(other->RecNo(), c.activeRecNo) << c.activeRecNo << " from " << c.startRecNo;
        EXPECT_EQ(NumberOf(*other), c.activeRecNo);
    }
}

TEST_F(ActiveRowTest, ACursorAlreadyOnTheRowIsNeitherScrolledNorPosted)
{
    AddRows(3);
    const auto shown = OpenTable();
    moxBaseGrid& grid = ShowGrid(*shown);
    grid.SetActiveRow(grid.RowOfRecNo(2));
    const auto other = OpenTable();
    other->SetRecNo(2);
    int scrolls = 0;
    other->AfterScroll = [&](vdb::Table&) { ++scrolls; };
    // With an edit pending, a post would show as a state other than Edit.
    other->Edit();
    other->FieldByName(QStringLiteral("Rate")).SetAsFloat(1.5);

    MoveTableToActiveRow(grid, *other);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(other->State(), vdb::DataSetState::Edit) << "the pending edit stays pending";
    other->Cancel();
}

} // namespace
