/*
 * Drives the text and integer cells of a grid with real key strokes and checks what reaches the
 * table. A key starts the editor, leaving the cell validates it, and the grid's OnDoneEdit handler
 * writes the value to the field; the cells do not post by themselves. Grid row and table record
 * move together, so tests select a record explicitly before reading a stored value. The later
 * tests cover how an error state holds the user in the cell and vetoes a post.
 */
#include "components/grid/mxEditCell.h"

#include "platform/base/Abort.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QFontMetrics>
#include <QTest>

namespace mxgridtest {
namespace {

class EditCellGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        AddRows(6);
        m_table = OpenTable(QStringLiteral("by Number"));
        m_text = new moxEditCell(&Window());
        m_text->setObjectName(QStringLiteral("mgcName"));
        m_id = new moxIntIdCell(&Window());
        m_id->setObjectName(QStringLiteral("mgcCode"));
    }

    // The order of the list gives the column numbers used throughout: Name is column 1 and Code
    // column 2.
    moxBaseGrid& Show() { return ShowCells(*m_table, {{m_text, "Name"}, {m_id, "Code"}}, 300, true); }

    // Posts from the done-edit handler, as the forms do.
    void WriteOnDoneEdit(moxBaseGrid& grid)
    {
        grid.OnDoneEdit = [this](vui::TableGrid&, int, int col) {
            // Writes from the editor of the column that was left; the other editor may hold no
            // current value.
            if (col == 1)
                m_text->Editor()->WriteToField();
            else
                m_id->Editor()->WriteToField();
            m_table->Post();
        };
    }

    // Leaves the table on the changed record, in browse state.
    void SetCode(int recNo, int code)
    {
        m_table->SetRecNo(recNo);
        m_table->Edit();
        m_table->FieldByName("Code").SetAsInteger(code);
        m_table->Post();
    }

    std::unique_ptr<moxTable> m_table;
    moxEditCell* m_text = nullptr;
    moxIntIdCell* m_id = nullptr;
};

TEST_F(EditCellGrid, TypingIntoTheGridEditsTheTextAndTheDoneEditHandlerStoresIt)
{
    moxBaseGrid& grid = Show();
    WriteOnDoneEdit(grid);
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_B); // a printable key starts the edit and goes to the editor
    ASSERT_TRUE(grid.InEditingState());
    moxEditCellEdit* editor = m_text->Editor();
    EXPECT_EQ(editor->text(), QStringLiteral("b"));
    QTest::keyClicks(editor, "ravo");
    // Down ends the edit, which runs the handler, and then moves on to row 3.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 3);
    // The key took the table to the next record, so the edited one must be selected again before
    // reading.
    m_table->SetRecNo(2);
    EXPECT_EQ(m_table->FieldByName("Name").AsString(), QStringLiteral("bravo"));
}

TEST_F(EditCellGrid, EnterMovesToThePreviousColumnAtTheStartOfTheTextAndElseMovesTheCaretLeft)
{
    moxBaseGrid& grid = Show();
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    ASSERT_TRUE(grid.StartEditingState());
    moxEditCellEdit* editor = m_text->Editor();
    // With the caret inside the text, Return acts like Left: it goes from 3 to 2 and the edit
    // continues.
    editor->setCursorPosition(3);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(grid.InEditingState());
    EXPECT_EQ(editor->cursorPosition(), 2);

    grid.StopEditingState(false);
    grid.SetActiveCell(2, 2);
    ASSERT_TRUE(grid.StartEditingState());
    // At the start of the text the key leaves the cell instead, from column 2 to column 1.
    m_id->Editor()->setCursorPosition(0);
    QTest::keyClick(m_id->Editor(), Qt::Key_Left);
    EXPECT_EQ(grid.ActiveCol(), 1);
    // Changing column ended the edit, so the new cell needs its own editing state before its
    // editor can take keys.
    ASSERT_TRUE(grid.StartEditingState());
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(grid.InEditingState()) << "no column before the first data column";
    EXPECT_EQ(grid.ActiveCol(), 1);
}

TEST_F(EditCellGrid, MaxLengthIsCappedToTheStringField)
{
    // The cells must be bound first, because the cap comes from the field's length: 100 is cut to
    // 30, while 12 is below it and stays.
    Show();
    m_text->SetMaxLength(100);
    EXPECT_EQ(m_text->MaxLength(), 30);
    m_text->SetMaxLength(12);
    EXPECT_EQ(m_text->MaxLength(), 12);
}

TEST_F(EditCellGrid, RowsGrowToTheWrappedText)
{
    m_table->SetRecNo(3);
    m_table->Edit();
    m_table->FieldByName("Name").SetAsString(QStringLiteral("one two three four five six"));
    m_table->Post();
    moxBaseGrid& grid = Show();
    // Narrow enough to wrap the six words over several lines. SyncRowCount then brings the row
    // heights up to date with the new width.
    grid.SetColWidth(1, 60);
    grid.SyncRowCount();
    EXPECT_GT(grid.RowHeight(3), grid.RowHeight(2));
    const QFontMetrics metrics(grid.font());
    // Repeats the measurement independently: the text wraps in the column width less the cell's
    // margin, and 10000 is just a height it cannot reach.
    const int wrapped = metrics
                            .boundingRect(QRect(0, 0, 60 - m_text->Margin(), 10000), Qt::TextWordWrap,
                                          QStringLiteral("one two three four five six"))
                            .height();
    // The default height is the lower limit, so a short text does not shrink its row.
    EXPECT_EQ(grid.RowHeight(3), std::max(grid.DefaultRowHeight(), wrapped + m_text->Margin() + grid.VerticalMargin()));
}

TEST_F(EditCellGrid, AnIntegerIdShowsZeroBlankAndRefusesToLeaveARejectedValue)
{
    SetCode(2, 0);
    SetCode(3, 1234);
    moxBaseGrid& grid = Show();
    WriteOnDoneEdit(grid);
    // The stored zero in record 2 must paint nothing, while 1234 in the next row shows that the
    // column does draw.
    EXPECT_FALSE(CellHasInk(2, 2));
    EXPECT_TRUE(CellHasInk(3, 2));
    // Refuses just "13", so that the same cell can be tried with a bad and then a good value.
    m_id->OnValidate = [](QObject*, const Variant& value, moxMessageStates& rslt) {
        if (value.AsString() == QStringLiteral("13"))
            rslt = moxMessageStates::msError;
    };
    grid.setFocus();
    grid.SetActiveCell(3, 2);
    ASSERT_TRUE(grid.StartEditingState());
    m_id->Editor()->selectAll();
    QTest::keyClicks(m_id->Editor(), "13");
    // The validator runs as the key tries to leave. The error keeps both the edit and the row, and
    // is recorded under row 3, the row being edited.
    QTest::keyClick(m_id->Editor(), Qt::Key_Down);
    EXPECT_TRUE(grid.InEditingState()) << "the typed value is in error";
    EXPECT_EQ(grid.ActiveRow(), 3);
    EXPECT_EQ(m_id->States().GetState(3), moxMessageStates::msError);
    m_id->Editor()->selectAll();
    QTest::keyClicks(m_id->Editor(), "14");
    // Typing 14 over it clears the way: the same key now leaves, and the handler writes and posts
    // the value.
    QTest::keyClick(m_id->Editor(), Qt::Key_Down);
    EXPECT_FALSE(grid.InEditingState());
    m_table->SetRecNo(3);
    EXPECT_EQ(m_table->FieldByName("Code").AsInteger(), 14);
}

TEST_F(EditCellGrid, LeavingACellWhoseStoredValueIsInErrorIsRefused)
{
    moxBaseGrid& grid = Show();
    m_text->OnValidate = [](QObject*, const Variant& value, moxMessageStates& rslt) {
        // Matches the name already stored in record 4, so the cell is in error without any typing;
        // leaving must be checked for unmodified text too.
        if (value.AsString() == NameOf(4))
            rslt = moxMessageStates::msError;
    };
    grid.setFocus();
    grid.SetActiveCell(4, 1);
    ASSERT_TRUE(grid.StartEditingState());
    QTest::keyClick(m_text->Editor(), Qt::Key_Down);
    EXPECT_TRUE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 4);
}

TEST_F(EditCellGrid, ARepaintWhileAnEditorHoldsAnErrorPostsNothingAndTheRowChangeStillChecks)
{
    moxBaseGrid& grid = Show();
    int posts = 0;
    // Counts completed posts, so a post triggered by painting or by the vetoed row change would be
    // noticed.
    m_table->AfterPost = [&](vdb::Table&) { ++posts; };
    m_text->OnValidate = [](QObject*, const Variant& value, moxMessageStates& rslt) {
        if (value.AsString().startsWith(QStringLiteral("bad")))
            rslt = moxMessageStates::msError;
    };
    // The form writes the edited code but leaves the post to later.
    grid.OnDoneEdit = [this](vui::TableGrid&, int, int col) {
        if (col == 2)
            m_id->Editor()->WriteToField();
    };
    grid.setFocus();
    grid.SetActiveCell(2, 2);
    ASSERT_TRUE(grid.StartEditingState());
    m_id->Editor()->selectAll();
    QTest::keyClicks(m_id->Editor(), "77");
    QTest::keyClick(m_id->Editor(), Qt::Key_Left);
    // The caret has to be at 0 for the next Left to leave the cell rather than move within the
    // text.
    m_id->Editor()->setCursorPosition(0);
    QTest::keyClick(m_id->Editor(), Qt::Key_Left);
    ASSERT_EQ(grid.ActiveCol(), 1);
    // The code is written but not posted, so record 2 carries a pending edit into the rest of the
    // test.
    ASSERT_EQ(m_table->State(), vdb::DataSetState::Edit);

    ASSERT_TRUE(grid.StartEditingState());
    m_text->Editor()->selectAll();
    QTest::keyClicks(m_text->Editor(), "bad name");
    // Called directly, since no key has tried to leave the cell and the error must be there before
    // the repaint.
    m_text->Editor()->Validate();
    ASSERT_EQ(m_text->Editor()->MsgState(), moxMessageStates::msError);
    Paint();
    // Scrolling makes the grid draw a different range of rows while the record is still being
    // edited, which must neither post it nor lose its edit state.
    grid.SetTopRow(2);
    Paint();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(m_table->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(m_text->Editor()->MsgState(), moxMessageStates::msError)
        << "drawing other rows leaves the editor's state";

    // Entering another row posts through the editors' checks: the error vetoes it.
    grid.StopEditingState(false);
    // The veto arrives as an Abort exception, so the row change is given up before anything is
    // stored and row 2 stays active.
    EXPECT_THROW(grid.SetActiveRow(5), vbase::Abort);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(grid.ActiveRow(), 2);
    // Drops the pending edit, so the table is not left in edit state when the test ends.
    m_table->Cancel();
}

} // namespace
} // namespace mxgridtest
