/*
 * Runs date, time stamp and time cells in a grid over a three-row table and checks how they
 * format, edit and judge their values. Row 1 holds a date, a time and a stamp, while the other
 * rows start without them, so filled and empty cells can be compared. Keys are sent to a cell's
 * in-place editor; when the edit ends, the value goes to the record through OnDoneEdit or straight
 * into the variable that OnGetCellData pointed at. The date formats are shared settings outside
 * the fixture, which saves them, puts defaults in place and restores them afterwards.
 */
#include "components/grid/mxDateCell.h"

#include "components/data/mxDateEditText.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QTest>
#include <functional>
#include <map>

namespace mxgridtest {
namespace {

class DateCellGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Saved before the next line replaces the formats; TearDown needs the old value, or later
        // tests would run with this fixture's formats.
        m_settings = vbase::Regional().dates;
        vbase::SetDateTimeFormats(vbase::DateTimeFormats{});
        AddRows(3);
        m_table = OpenTable(QStringLiteral("by Number"));
        SetField(*m_table, 1, "Day", Variant::FromDateTime(vbase::EncodeDate(2023, 3, 15)));
        SetField(*m_table, 1, "At", Variant::FromDateTime(vbase::EncodeTime(9, 30)));
        // A date and a time add up to a stamp because the whole part counts days and the fraction
        // is the time of day.
        SetField(*m_table, 1, "Stamp",
                 Variant::FromDateTime(vbase::EncodeDate(2023, 3, 15) + vbase::EncodeTime(18, 5, 9)));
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

    moxBaseGrid& Show()
    {
        // Columns count from 1: dates, times, stamps. The row and column numbers in the tests rely
        // on this order.
        return ShowCells(*m_table, {{m_date, "Day"}, {m_time, "At"}, {m_stamp, "Stamp"}}, 300, true);
    }

    vbase::DateTimeFormats m_settings;
    std::unique_ptr<moxTable> m_table;
    moxDateCell* m_date = nullptr;
    moxDateCell* m_stamp = nullptr;
    moxTimeCell* m_time = nullptr;
};

TEST_F(DateCellGrid, DatesTimesAndStampsInTheirFormatsAndZeroEmpty)
{
    EXPECT_EQ(m_date->DisplayText(vbase::EncodeDate(2023, 3, 15)), QStringLiteral("3/15/2023"));
    // Zero means no value, for a date and for a time alike, so midnight cannot be shown in a time
    // cell.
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
    // Chooses the editor by column, moves its text into the field and posts, so the records can be
    // read back below.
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
    // Quick entry: "930p" is 9:30 pm, stored as 21:30. Up then ends the edit and moves from row 2
    // to row 1.
    QTest::keyClicks(m_time->Editor(), "930p");
    QTest::keyClick(m_time->Editor(), Qt::Key_Up);
    EXPECT_EQ(grid.ActiveRow(), 1);
    // The Up key moved the grid to another row, so the edited record is fetched again.
    m_table->SetRecNo(2);
    // Times are fractions of a day and may differ in the last digits; 1e-9 of a day is under a
    // tenth of a millisecond.
    EXPECT_NEAR(m_table->FieldByName("At").AsDateTime(), vbase::EncodeTime(21, 30), 1e-9);

    grid.SetActiveCell(3, 1);
    ASSERT_TRUE(grid.StartEditingState());
    EXPECT_TRUE(m_date->Editor()->ShowButton()) << "the calendar button shows over the cell";
    m_date->Editor()->selectAll();
    QTest::keyClicks(m_date->Editor(), "4/1/2024");
    m_date->Editor()->selectAll();
    QTest::keyClick(m_date->Editor(), Qt::Key_Right); // the whole text selected: to the next column
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveCol(), 2);
    m_table->SetRecNo(3);
    // Whole days are exact in a double, so a date needs no tolerance.
    EXPECT_EQ(m_table->FieldByName("Day").AsDateTime(), vbase::EncodeDate(2024, 4, 1));
}

TEST_F(DateCellGrid, TimesFollowTheRegionalShortTimeFormat)
{
    vbase::DateTimeFormats german;
    german.shortTimeFormat = QStringLiteral("HH:mm");
    german.amDesignator.clear();
    german.pmDesignator.clear();
    // The cells were created under the default formats; they still follow the change, because the
    // format is looked up when the text is made.
    vbase::SetDateTimeFormats(german);
    EXPECT_EQ(m_time->DisplayText(vbase::EncodeTime(9, 5)), QStringLiteral("09:05"));
    EXPECT_EQ(m_time->DisplayText(vbase::EncodeTime(21, 30)), QStringLiteral("21:30"));
    EXPECT_EQ(m_time->DisplayText(0), QString()) << "midnight is no time";
}

TEST_F(DateCellGrid, TheActiveTimeCellOfAFocusedGridIsHighlighted)
{
    moxBaseGrid& grid = Show();
    grid.setFocus();
    grid.SetActiveCell(1, 2);
    // Row 2 of the same column is the contrast: same cell object, but not the active cell.
    EXPECT_EQ(CellBackground(1, 2), grid.palette().color(QPalette::Highlight));
    EXPECT_NE(CellBackground(2, 2), grid.palette().color(QPalette::Highlight));
}

TEST_F(DateCellGrid, TimeCellEditingFromTheDataHandlerWritesTheData)
{
    moxBaseGrid& grid = Show();
    // The grid gets pointers into this map. Map elements keep their addresses when others are
    // added, so the pointers stay valid during the edit.
    std::map<int, double> values = {{1, vbase::EncodeTime(8, 0)}, {2, vbase::EncodeTime(12, 15)}};
    grid.SetDataTable(nullptr);
    m_time->SetDataTable(nullptr);
    grid.OnGetCellData = [&](vui::TableGrid&, int row, int col, vui::CellData& data) {
        // The contains test matters: operator[] would add a zero time for row 3 and the cell would
        // no longer be without data.
        if (col == 2 && values.contains(row))
            data = &values[row];
    };
    grid.setFocus();
    grid.SetActiveCell(2, 2);
    ASSERT_TRUE(grid.StartEditingState());
    EXPECT_NEAR(m_time->Editor()->GetAsTime(), vbase::EncodeTime(12, 15), 1e-9);
    m_time->Editor()->selectAll();
    QTest::keyClicks(m_time->Editor(), "745a");
    QTest::keyClick(m_time->Editor(), Qt::Key_Down); // Up and Down always go to the grid
    // No OnDoneEdit handler is set, so "745a" reached the map through the pointer alone.
    EXPECT_NEAR(values[2], vbase::EncodeTime(7, 45), 1e-9);
    EXPECT_EQ(grid.ActiveRow(), 3);
}

TEST_F(DateCellGrid, TimeCellLeftAndRightLeaveTheEditorOnlyFromAnEdgeOrAWholeSelection)
{
    struct Case {
        const char* what;
        std::function<void(QLineEdit&)> place;
        Qt::Key key;
        bool leaves;
        int col;
    };
    // Every case starts in the time column, 2, so Right leads to 3 and Left to 1. In the last case
    // the selection touches the start of the text, yet Left stays in the editor because only part
    // is selected.
    const std::vector<Case> cases = {
        {"caret inside", [](QLineEdit& e) { e.setCursorPosition(1); }, Qt::Key_Right, false, 2},
        {"caret at the end", [](QLineEdit& e) { e.setCursorPosition(int(e.text().size())); }, Qt::Key_Right, true, 3},
        {"caret at the start", [](QLineEdit& e) { e.setCursorPosition(0); }, Qt::Key_Left, true, 1},
        {"whole text selected", [](QLineEdit& e) { e.selectAll(); }, Qt::Key_Right, true, 3},
        {"part selected", [](QLineEdit& e) { e.setSelection(0, 2); }, Qt::Key_Left, false, 2},
    };
    moxBaseGrid& grid = Show();
    for (const Case& c : cases) {
        grid.setFocus();
        grid.SetActiveCell(1, 2);
        ASSERT_TRUE(grid.StartEditingState()) << c.what;
        c.place(*m_time->Editor());
        QTest::keyClick(m_time->Editor(), c.key);
        EXPECT_EQ(!grid.InEditingState(), c.leaves) << c.what;
        EXPECT_EQ(grid.ActiveCol(), c.col) << c.what;
        // A case that stays in the cell leaves its editor open; it is closed so that the next one
        // starts afresh.
        if (grid.InEditingState())
            grid.StopEditingState(false);
    }
}

TEST_F(DateCellGrid, StoredTimesAreJudgedOnceAndAFailingJudgeIsSwallowed)
{
    std::vector<double> judged;
    m_time->OnValidate = [&](QObject* sender, const Variant& value, moxMessageStates& rslt) {
        EXPECT_EQ(sender, m_time);
        // Row 3 has no time: it is recorded as -1 before the throw, so the failed call still
        // counts among the three.
        judged.push_back(value.IsNull() ? -1 : value.AsFloat());
        if (value.IsNull())
            throw std::runtime_error("no time to judge");
        if (value.AsFloat() > vbase::EncodeTime(18, 0))
            rslt = moxMessageStates::msError;
    };
    // 18:45 lies past the handler's limit of 18:00, while row 1 with 9:30 does not.
    SetField(*m_table, 2, "At", Variant::FromDateTime(vbase::EncodeTime(18, 45)));
    m_table->First();
    Show();
    Paint();
    // The second paint must reuse the stored states; judging again would bring the count to six.
    Paint();
    EXPECT_EQ(judged.size(), 3u) << "each row once";
    const QColor error = MessageStateStyles(moxMessageStates::msError).background;
    EXPECT_EQ(CellBackground(2, 2), error);
    EXPECT_NE(CellBackground(1, 2), error);
    EXPECT_EQ(m_time->States().GetState(3), moxMessageStates::msNormal) << "the exception is swallowed";
}

TEST_F(DateCellGrid, TheEditorsTypedTimeIsJudgedAndAnErrorKeepsTheEditorOpen)
{
    m_time->OnValidate = [&](QObject*, const Variant& value, moxMessageStates& rslt) {
        if (value.AsFloat() > vbase::EncodeTime(18, 0))
            rslt = moxMessageStates::msError;
    };
    SetField(*m_table, 2, "At", Variant::FromDateTime(vbase::EncodeTime(18, 45)));
    m_table->First();
    moxBaseGrid& grid = Show();
    grid.setFocus();
    grid.SetActiveCell(1, 2);
    ASSERT_TRUE(grid.StartEditingState());
    m_time->Editor()->selectAll();
    // "11p" is 23:00, past the limit of 18:00.
    QTest::keyClicks(m_time->Editor(), "11p");
    // Judges what is typed while the editor is still open; the record keeps its 9:30.
    m_time->ValidateCell(m_time->Editor());
    EXPECT_EQ(m_time->Editor()->MsgState(), moxMessageStates::msError);

    grid.StopEditingState(false);
    grid.SetActiveCell(2, 2); // 18:45 is stored in error: its editor stays open
    ASSERT_TRUE(grid.StartEditingState());
    // In the quick entry test Up left the cell; here the error holds both the editor and the row.
    QTest::keyClick(m_time->Editor(), Qt::Key_Up);
    EXPECT_TRUE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 2);
}

} // namespace
} // namespace mxgridtest
