#include "components/grid/mxDateCell.h"

#include "components/editors/mxDateEditText.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QTest>

namespace mxgridtest {
namespace {

class DateCellGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        m_settings = vbase::Regional().dates;
        vbase::SetDateTimeFormats(vbase::DateTimeFormats{});
        AddRows(3);
        m_table = OpenTable(QStringLiteral("by Number"));
        SetField(*m_table, 1, "Day", Variant::FromDateTime(vbase::EncodeDate(2023, 3, 15)));
        SetField(*m_table, 1, "At", Variant::FromDateTime(vbase::EncodeTime(9, 30)));
        SetField(*m_table, 1, "Stamp", Variant::FromDateTime(vbase::EncodeDate(2023, 3, 15) + vbase::EncodeTime(18, 5, 9)));
        m_table->First();
        m_date = new moxDateCell(&Window());
        m_stamp = new moxDateCell(&Window());
        m_stamp->SetIsTimeStamp(true);
        m_time = new moxTimeCell(&Window());
    }
    void TearDown() override
    {
        vbase::SetDateTimeFormats(m_settings);
        GridTest::TearDown();
    }

    moxBaseGrid& Show() { return ShowCells(*m_table, {{m_date, "Day"}, {m_time, "At"}, {m_stamp, "Stamp"}}, 300, true); }

    vbase::DateTimeFormats m_settings;
    std::unique_ptr<moxTable> m_table;
    moxDateCell* m_date = nullptr;
    moxDateCell* m_stamp = nullptr;
    moxTimeCell* m_time = nullptr;
};

TEST_F(DateCellGrid, DatesTimesAndStampsInTheirFormatsAndZeroEmpty)
{
    EXPECT_EQ(m_date->DisplayText(vbase::EncodeDate(2023, 3, 15)), QStringLiteral("3/15/2023"));
    EXPECT_EQ(m_date->DisplayText(0), QString());
    EXPECT_EQ(m_stamp->DisplayText(vbase::EncodeDate(2023, 3, 15) + vbase::EncodeTime(18, 5, 9)),
              QStringLiteral("15-Mar-2023 6:05:09 pm"));
    EXPECT_EQ(m_time->DisplayText(vbase::EncodeTime(12, 0)), QStringLiteral("12:00 PM"));
    EXPECT_EQ(m_time->DisplayText(0), QString());
    Show();
    EXPECT_TRUE(CellHasInk(1, 1));
    EXPECT_TRUE(CellHasInk(1, 2));
    EXPECT_TRUE(CellHasInk(1, 3));
    EXPECT_FALSE(CellHasInk(2, 1));
    EXPECT_FALSE(CellHasInk(2, 2));
}

TEST_F(DateCellGrid, ATimeStampIsReadOnly)
{
    moxBaseGrid& grid = Show();
    EXPECT_EQ(m_stamp->Access(), vui::CellAccess::otxReadOnly);
    grid.SetActiveCell(1, 3);
    EXPECT_FALSE(grid.StartEditingState());
}

TEST_F(DateCellGrid, QuickTimeEntryAndTypedDatesReachTheRecord)
{
    moxBaseGrid& grid = Show();
    grid.OnDoneEdit = [&](vui::TableGrid&, int, int col) {
        if (col == 1)
            m_date->Editor()->WriteToField();
        else
            m_time->Editor()->WriteToField();
        m_table->Post();
    };
    grid.setFocus();
    grid.SetActiveCell(2, 2);
    ASSERT_TRUE(grid.StartEditingState());
    m_time->Editor()->selectAll();
    QTest::keyClicks(m_time->Editor(), "930p");
    QTest::keyClick(m_time->Editor(), Qt::Key_Up);
    EXPECT_EQ(grid.ActiveRow(), 1);
    m_table->SetRecNo(2);
    EXPECT_NEAR(m_table->FieldByName("At").AsDateTime(), vbase::EncodeTime(21, 30), 1e-9);

    grid.SetActiveCell(3, 1);
    ASSERT_TRUE(grid.StartEditingState());
    EXPECT_TRUE(m_date->Editor()->ShowButton()) << "the calendar button shows over the cell";
    m_date->Editor()->selectAll();
    QTest::keyClicks(m_date->Editor(), "4/1/2024");
    m_date->Editor()->selectAll();
    QTest::keyClick(m_date->Editor(), Qt::Key_Right);   // the whole text selected: to the next column
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveCol(), 2);
    m_table->SetRecNo(3);
    EXPECT_EQ(m_table->FieldByName("Day").AsDateTime(), vbase::EncodeDate(2024, 4, 1));
}

} // namespace
} // namespace mxgridtest
