/*
 * Exercises moxBaseGrid on a real table: which record a row shows, how moves, edits, posts and
 * resyncs pass between grid and table, and how row heights, column layouts and the focus status
 * behave. A typical test fills the table with AddRows, opens it and calls ShowGrid, whose
 * RecordingCell notes in m_cell->drawn the text of each row painted. Row 0 is the heading, so
 * without a range or filter record n sits in row n, and the zero-padded names sort as their
 * numbers do. Resyncs are posted messages, so DeliverPosted has to run before their effect is
 * checked.
 */
#include "tests/components/mxBaseGridFixture.h"

#include "platform/base/Abort.h"
#include "tests/components/mxEditProtocolFixture.h"

#include "platform/ui/PostedMessages.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace mxgridtest {
namespace {

class BaseGrid : public GridTest {};

// The records the grid drew, row by row, in order.
QStringList DrawnRows(const RecordingCell& cell, int lockedRows)
{
    // The map is ordered by row, so the texts come out from top to bottom; rows below lockedRows
    // are headings and are left out.
    QStringList rows;
    for (const auto& [row, text] : cell.drawn) {
        if (row >= lockedRows)
            rows << text;
    }
    return rows;
}

TEST_F(BaseGrid, RowsAndRecordNumbersMapBothWays)
{
    AddRows(30);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    // Thirty records and the heading row.
    EXPECT_EQ(grid.RowLimit(), 31);
    EXPECT_EQ(grid.LockedRows(), 1);

    grid.SetActiveRow(7); // row -> record: record number = row - LockedRows + 1
    EXPECT_EQ(table->RecNo(), 7);
    EXPECT_EQ(table->FieldByName("Name").AsString(), NameOf(7));

    table->SetRecNo(20); // record -> row, as forms do it: record number + LockedRows - 1
    // The wanted row travels in the message, and the grid acts on it when DeliverPosted runs.
    vui::PostMessage(&grid, WM_GRIDRESYNC, grid.RowOfRecNo(table->RecNo()));
    DeliverPosted();
    EXPECT_EQ(grid.ActiveRow(), 20);
    EXPECT_EQ(table->RecNo(), 20);
    EXPECT_GE(grid.RowOffset(20), 0) << "the resync scrolls the row into view";
    EXPECT_LE(grid.RowOffset(20) + grid.RowHeight(20), grid.ClientHeight());

    Paint();
    const QStringList drawn = DrawnRows(*m_cell, 1);
    ASSERT_FALSE(drawn.isEmpty());
    for (const auto& [row, text] : m_cell->drawn) {
        if (row >= 1) {
            EXPECT_EQ(text, NameOf(row)) << "row " << row;
        }
    }
}

TEST_F(BaseGrid, RowsFollowARangeAndAFilter)
{
    AddRows(60);
    auto table = OpenTable(QStringLiteral("by Group"));
    // AddRows sets the group to (n - 1) / 10, so group 2 holds 21 to 30 and group 3 holds 31 to
    // 40: twenty records, and a row limit of 21 with the heading.
    table->SetRange({Variant(2)}, {Variant(3)}); // records 21..40
    moxBaseGrid& grid = ShowGrid(*table, 600);
    EXPECT_EQ(grid.RowLimit(), 21);
    grid.SetActiveRow(5);
    // Record numbers count within the range, so row 5 is its fifth record, 21 + 4 = 25.
    EXPECT_EQ(table->FieldByName("Name").AsString(), NameOf(25));
    Paint();
    EXPECT_EQ(m_cell->drawn[1], NameOf(21));
    EXPECT_EQ(m_cell->drawn[20], NameOf(40));
    EXPECT_FALSE(m_cell->drawn.contains(21));

    // Only odd numbers within the range: row r shows the r-th of them.
    table->SetOnFilterRecord(
        [](vdb::Table& rows, bool& accept) { accept = rows.FieldByName("Number").AsInteger() % 2; });
    table->SetFiltered(true);
    // The filter changes the number of records, and this call brings the rows in line: ten odd
    // numbers and the heading make 11.
    grid.SyncRowCount();
    EXPECT_EQ(grid.RowLimit(), 11);
    Paint();
    // Row 1 gives 19 + 2 = 21 and row 10 gives 39, the first and last odd numbers of the range.
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(m_cell->drawn[row], NameOf(19 + 2 * row)) << "row " << row;
    grid.SetActiveRow(3);
    EXPECT_EQ(table->FieldByName("Name").AsString(), NameOf(25));
    EXPECT_EQ(table->RecNo(), 3);

    // Filtering is still switched on, so the text filter takes over once the handler is gone.
    // Within the range it leaves 35 to 40, six records and the heading.
    table->SetFilter(QStringLiteral("Number > 34"));
    table->SetOnFilterRecord(nullptr);
    grid.SyncRowCount();
    Paint();
    EXPECT_EQ(grid.RowLimit(), 7);
    EXPECT_EQ(m_cell->drawn[1], NameOf(35));
    EXPECT_EQ(m_cell->drawn[6], NameOf(40));
}

TEST_F(BaseGrid, PaintingAHundredThousandRowsReadsOnlyTheVisibleOnesAndLeavesTheTableAlone)
{
    AddRows(100000);
    auto table = OpenTable();
    table->SetRecNo(50000);
    int posts = 0;
    int boundChanges = 0;
    table->AfterPost = [&](vdb::Table&) { ++posts; };
    moxBaseGrid& grid = ShowGrid(*table);
    grid.SetActiveRow(50000);
    grid.SetTopRow(49990);
    DeliverPosted();
    ASSERT_EQ(table->RecNo(), 50000);
    // Observers are attached after the grid has been placed, so the moves made while setting up
    // are not counted.
    table->AddObserver([&](vdb::Table&, vdb::DataChange) { ++boundChanges; });
    int reads = 0;
    ASSERT_NE(grid.ReadCursor(), nullptr);
    // The grid reads the rows it draws through this second cursor; each Scrolled notice from it
    // counts as one read, while the bound table must report no change at all.
    grid.ReadCursor()->AddObserver([&](vdb::Table&, vdb::DataChange change) {
        if (change == vdb::DataChange::Scrolled)
            ++reads;
    });

    Paint();
    const int visible = int(DrawnRows(*m_cell, 1).size());
    EXPECT_GE(visible, 10);
    EXPECT_LE(reads, visible + 2) << "one read per row drawn, the bound table's own row not among them";
    EXPECT_EQ(m_cell->drawn[49990], NameOf(49990));
    EXPECT_EQ(m_cell->drawn[50000], NameOf(50000));
    EXPECT_EQ(table->RecNo(), 50000);
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(boundChanges, 0);
    EXPECT_EQ(posts, 0);

    // Paging down through a stretch of the table reads each page's rows once (the rate is
    // scripts/bench's).
    for (int top = 1; top < 2000; top += 20) {
        // The counter is cleared between scrolling and painting, so the limit below applies to the
        // reads of this one page.
        grid.SetTopRow(top);
        reads = 0;
        Paint();
        // Looked up with contains and at, because operator[] would insert a missing row and so
        // raise the size that the next check allows for.
        EXPECT_EQ(m_cell->drawn.contains(top) ? m_cell->drawn.at(top) : QString(), NameOf(top));
        EXPECT_LE(reads, int(m_cell->drawn.size()) + 2) << top;
    }
    EXPECT_EQ(table->RecNo(), 50000);
    EXPECT_EQ(posts, 0);
}

TEST_F(BaseGrid, ARepaintWhileTheTableIsEditedPostsNothingAndShowsThePendingValue)
{
    AddRows(10);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    grid.SetActiveRow(3);
    int posts = 0;
    table->AfterPost = [&](vdb::Table&) { ++posts; };
    table->Edit();
    // The new text exists only in the bound table's edit buffer, so row 3 has to be drawn from
    // there while row 4 still comes from its stored record.
    table->FieldByName("Name").SetAsString(QStringLiteral("Name 000003 changed"));
    Paint();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
    EXPECT_EQ(m_cell->drawn[3], QStringLiteral("Name 000003 changed"));
    EXPECT_EQ(m_cell->drawn[4], NameOf(4));
    // Scrolling and measuring both need other records while the edit is pending, which must not
    // move the bound table off its row.
    grid.SetTopRow(2);
    grid.AdjustRowHeights(1);
    EXPECT_EQ(posts, 0) << "measuring rows posts nothing either";
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
}

TEST_F(BaseGrid, EnteringAnotherRowPostsAndFollowsARecordThatMoved)
{
    AddRows(10);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    grid.SetActiveRow(2);
    table->Edit();
    table->FieldByName("Name").SetAsString(QStringLiteral("Name 999999")); // sorts last
    grid.SetActiveRow(5);
    // The post happens inside SetActiveRow, before any message is delivered; the move to the
    // record's new row is checked after DeliverPosted.
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    DeliverPosted();
    EXPECT_EQ(grid.ActiveRow(), 10) << "the grid lands on the saved record's new row";
    EXPECT_EQ(table->FieldByName("Name").AsString(), QStringLiteral("Name 999999"));
    EXPECT_EQ(table->RecNo(), 10);

    // A post from elsewhere that moves the current record: the grid follows it too.
    table->Edit();
    table->FieldByName("Name").SetAsString(QStringLiteral("Name 000000"));
    table->Post();
    DeliverPosted();
    // The name now sorts before the others, so the record goes from row 10 to row 1.
    EXPECT_EQ(grid.ActiveRow(), 1);
    EXPECT_EQ(table->RecNo(), 1);
}

TEST_F(BaseGrid, APostThatIsRefusedKeepsTheRow)
{
    AddRows(10);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    grid.SetActiveRow(2);
    QObject veto;
    // Setting stopIt refuses to let the edited record go: SetActiveRow throws vbase::Abort, and
    // both the active row and the pending edit stay as they were.
    table->RegisterUser(
        &veto, nullptr, [](moxTable&, bool& stopIt) { stopIt = true; }, nullptr, nullptr, nullptr, nullptr);
    table->Edit();
    table->FieldByName("Name").SetAsString(QStringLiteral("Refused"));
    EXPECT_THROW(grid.SetActiveRow(6), vbase::Abort);
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(table->State(), vdb::DataSetState::Edit);
    // The keys go through the same path; a silent veto shows nothing.
    QTest::keyClick(&grid, Qt::Key_Down);
    // TearDown fails the test for any message box shown, which is how the silence is checked.
    EXPECT_EQ(grid.ActiveRow(), 2);
    // Declared after the table, veto is destroyed before it, so its registration is removed while
    // both still exist.
    table->UnregisterUser(&veto);
    table->Cancel();
}

TEST_F(BaseGrid, ResyncsWaitingAreDoneOnceWithTheRowAskedForLast)
{
    AddRows(40);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    grid.SetActiveRow(30);
    DeliverPosted();
    m_cell->measured = 0;
    vui::PostMessage(&grid, WM_GRIDRESYNC, 0);
    DeliverPosted();
    // The measurements caused by a single resync are the yardstick for the batch below.
    const int once = m_cell->measured;
    EXPECT_GT(once, 0);
    EXPECT_EQ(grid.ActiveRow(), 30) << "0 keeps the active row";

    m_cell->measured = 0;
    for (int n = 0; n < 5; ++n)
        vui::PostMessage(&grid, WM_GRIDRESYNC, 0);
    // Row 30 is already active, so the batch ends in the same place as the single resync and the
    // two counts can be compared.
    vui::PostMessage(&grid, WM_GRIDRESYNC, 30);
    vui::PostMessage(&grid, WM_GRIDRESYNC, 0);
    EXPECT_TRUE(vui::IsMessagePending(&grid, WM_GRIDRESYNC));
    DeliverPosted();
    EXPECT_EQ(m_cell->measured, once) << "seven resyncs measured the rows as often as one";

    // The last row other than 0 wins: 25 replaces 10, and the 0 after it neither cancels it nor
    // brings back row 30.
    vui::PostMessage(&grid, WM_GRIDRESYNC, 10);
    vui::PostMessage(&grid, WM_GRIDRESYNC, 0);
    vui::PostMessage(&grid, WM_GRIDRESYNC, 25);
    vui::PostMessage(&grid, WM_GRIDRESYNC, 0);
    DeliverPosted();
    EXPECT_EQ(grid.ActiveRow(), 25);
    EXPECT_EQ(table->RecNo(), 25);
}

TEST_F(BaseGrid, DeletingTheLastRecordClampsTheActiveRow)
{
    AddRows(5);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    grid.SetActiveRow(5);
    table->Delete();
    // Four records and the heading remain, so row 5 no longer exists and the grid moves to row 4,
    // the new last record.
    EXPECT_EQ(grid.RowLimit(), 5);
    EXPECT_EQ(grid.ActiveRow(), 4);
    EXPECT_EQ(table->RecNo(), 4);
    grid.SetActiveRow(2);
    table->Delete();
    // Deleting in the middle keeps the row number; the next record, number 3, moves up into row 2.
    EXPECT_EQ(grid.ActiveRow(), 2);
    EXPECT_EQ(table->FieldByName("Name").AsString(), NameOf(3));
}

TEST_F(BaseGrid, AnEmptyTableShowsTheHeadingAndOneBlankRowAndRefusesEditing)
{
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    // The blank row counts towards the limit even though no record stands behind it.
    EXPECT_EQ(grid.RowLimit(), 2);
    Paint();
    EXPECT_EQ(m_cell->drawn[1], QStringLiteral("<none>"));
    grid.SetActiveCell(1, 1);
    EXPECT_FALSE(grid.StartEditingState());
    bool asked = false;
    // The handler is set for a second attempt to show that an empty table is refused before
    // OnBeginEdit is asked.
    grid.OnBeginEdit = [&](vui::TableGrid&, int, int, bool&) { asked = true; };
    EXPECT_FALSE(grid.StartEditingState());
    EXPECT_FALSE(asked);
}

TEST_F(BaseGrid, RowsAreAsTallAsTheirTallestCellAndHiddenWhenTheTableSaysSo)
{
    AddRows(10);
    auto table = OpenTable();
    // Set before ShowGrid, so the rule already applies when the grid first measures its rows;
    // setting stopIt hides the record.
    table->OnShowRecord = [](moxTable& rows, bool& stopIt) { stopIt = rows.FieldByName("Number").AsInteger() == 4; };
    moxBaseGrid& grid = ShowGrid(*table);
    const int headingHeight = grid.RowHeight(0);
    // The keys are values of "Number". Record 2 asks for more than the default height and gets it
    // plus the margin; record 3 asks for 10 and is held at the default.
    m_cell->heightFor = {{2, 40}, {3, 10}};
    // The rows were measured when the grid was shown, so the new heights need another pass.
    grid.SyncRowCount();
    EXPECT_EQ(grid.RowHeight(2), 40 + grid.VerticalMargin());
    EXPECT_EQ(grid.RowHeight(3), grid.DefaultRowHeight());
    EXPECT_TRUE(grid.RowHidden(4));
    EXPECT_FALSE(grid.RowHidden(5));
    EXPECT_EQ(grid.RowHeight(0), headingHeight);
    grid.SetVerticalMargin(10);
    // The margin takes effect without a further SyncRowCount: 40 + 10.
    EXPECT_EQ(grid.RowHeight(2), 50);
    QTest::keyClick(&grid, Qt::Key_Home);
    grid.SetActiveRow(3);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.ActiveRow(), 5) << "the hidden row is stepped over";
}

TEST_F(BaseGrid, WheelNotchesScrollByTheSystemLines)
{
    AddRows(200);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    // Follows the system setting but never drops below one line, so a setting of 0 still expects
    // movement.
    const int lines = std::max(1, QApplication::wheelScrollLines());
    grid.SetTopRow(100);
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(20, 40), grid.viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    // An angle of 120 is one notch, and a positive one scrolls up. With three lines per notch the
    // top row goes from 100 to 97, and two notches down then take it to 103.
    wheel(120);
    EXPECT_EQ(grid.TopRow(), 100 - lines);
    wheel(-240);
    EXPECT_EQ(grid.TopRow(), 100 + lines);
}

TEST_F(BaseGrid, ColumnLayoutTextRoundTrip)
{
    AddRows(3);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    // The text is the column count in six digits, then name, width and hidden flag for each
    // column, each piece closed by a bar. ShowCells makes a lone data column 200 wide.
    EXPECT_EQ(grid.DesignLayout(), QStringLiteral("000002mgcSelector,32,0|mgcName,200,0|"));
    grid.SetColWidth(0, 21);
    grid.SetColWidth(1, 61);
    EXPECT_EQ(grid.ColumnFormatInfo(), QStringLiteral("000002mgcSelector,21,0|mgcName,61,0|"));

    // The order of the pieces is the order of the columns, so this swaps the two cells as well as
    // setting widths and hiding the selector.
    grid.SetColumnFormatInfo(QStringLiteral("000002mgcName,80,0|mgcSelector,30,1|"));
    EXPECT_EQ(grid.ColDefaultCell(0), m_cell);
    EXPECT_EQ(grid.ColDefaultCell(1), m_selector);
    EXPECT_EQ(grid.ColumnFormatInfo(), QStringLiteral("000002mgcName,80,0|mgcSelector,30,1|"));

    const QString before = grid.ColumnFormatInfo();
    const QStringList ignored = {
        QStringLiteral("000003mgcName,80,0|mgcSelector,30,0|NIL,10,0|"), // another column count
        QStringLiteral("000002mgcName,80,0|mgcName,30,0|"),              // a cell twice
        QStringLiteral("000002mgcName,80,0|mgcOther,30,0|"),             // a cell the grid has not
        QStringLiteral("000002mgcName,80,0|NIL,30,0|"),                  // a column losing its cell
        QStringLiteral("mgcName,80,0|mgcSelector,30,0|"),                // no count
    };
    for (const QString& layout : ignored) {
        // A layout that does not fit is dropped whole. Each one differs from the current layout in
        // its second column, so one applied in part would show.
        grid.SetColumnFormatInfo(layout);
        EXPECT_EQ(grid.ColumnFormatInfo(), before) << layout.toStdString();
    }
    // A width that is no number keeps the width; a piece without a comma leaves its column.
    grid.SetColumnFormatInfo(QStringLiteral("000002mgcName,wide,0|mgcSelector|"));
    EXPECT_EQ(grid.ColumnFormatInfo(), QStringLiteral("000002mgcName,80,0|mgcSelector,30,1|"));
    // A column a layout hid comes back with the design.
    grid.ResetColumns();
    EXPECT_EQ(grid.ColumnFormatInfo(), QStringLiteral("000002mgcSelector,32,0|mgcName,200,0|"));
}

TEST_F(BaseGrid, AStoredLayoutNeverShowsAColumnTheFormHides)
{
    AddRows(3);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    // The hiding belongs to the cell and not to the column position: mgcName moves to column 0 and
    // stays hidden although the layout says 0, while mgcSelector takes column 1 and is visible.
    grid.SetColHidden(1, true);
    grid.SetColumnFormatInfo(QStringLiteral("000002mgcName,90,0|mgcSelector,25,0|"));
    EXPECT_EQ(grid.ColumnFormatInfo(), QStringLiteral("000002mgcName,90,1|mgcSelector,25,0|"));
}

TEST_F(BaseGrid, TheTopLeftCornerRestoresTheDesignedLayout)
{
    AddRows(3);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    const QString design = grid.DesignLayout();
    EXPECT_EQ(design, grid.ColumnFormatInfo());
    int resets = 0;
    grid.OnResetColumns = [&](QObject* sender) {
        EXPECT_EQ(sender, &grid);
        ++resets;
        // An exception from the handler must not escape the click or prevent the reset.
        throw std::runtime_error("swallowed");
    };
    grid.SetColumnFormatInfo(QStringLiteral("000002mgcName,80,0|mgcSelector,30,0|"));
    ASSERT_NE(grid.ColumnFormatInfo(), design);
    // Taken after the layout is applied, since column 0 is then 80 wide and no longer 32.
    const QRect corner = grid.CellRect(0, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, corner.center() - QPoint(4, 0));
    EXPECT_EQ(grid.ColumnFormatInfo(), design);
    EXPECT_EQ(resets, 1);
}

TEST(BaseGridLayout, ALayoutSetBeforeTheGridIsShownIsAppliedWhenItIs)
{
    TypSupTestApp();
    QWidget window;
    auto* grid = new moxBaseGrid(&window);
    auto* a = new RecordingCell(&window);
    a->setObjectName(QStringLiteral("mgcA"));
    auto* b = new RecordingCell(&window);
    b->setObjectName(QStringLiteral("mgcB"));
    // Column 0 is given no cell, and the layout text writes such a column as NIL.
    grid->SetColCount(3);
    grid->SetColDefaultCell(1, a);
    grid->SetColDefaultCell(2, b);
    grid->SetColumnFormatInfo(QStringLiteral("000003NIL,32,0|mgcB,70,0|mgcA,50,0|"));
    // The layout is only kept for now; the cells stay as assigned until the grid is shown.
    EXPECT_EQ(grid->ColDefaultCell(1), a);
    // Saved before it is shown, the grid gives the layout it keeps, not its designed one.
    EXPECT_EQ(grid->ColumnFormatInfo(), QStringLiteral("000003NIL,32,0|mgcB,70,0|mgcA,50,0|"));
    window.resize(300, 200);
    ASSERT_TRUE(vtest::ShowExposed(window));
    EXPECT_EQ(grid->ColumnFormatInfo(), QStringLiteral("000003NIL,32,0|mgcB,70,0|mgcA,50,0|"));
    // The design is the arrangement made in code, a before b at the untouched widths, even though
    // the kept layout was applied on showing.
    EXPECT_EQ(grid->DesignLayout(), QStringLiteral("000003NIL,32,0|mgcA,60,0|mgcB,60,0|"));
}

TEST_F(BaseGrid, IndexChangeForgetsStatesAndStartsAtTheFirstRow)
{
    AddRows(20);
    auto table = OpenTable();
    moxBaseGrid& grid = ShowGrid(*table);
    int judged = 0;
    m_cell->OnValidate = [&](QObject*, const Variant&, moxMessageStates& rslt) {
        ++judged;
        rslt = moxMessageStates::msNormal;
    };
    m_cell->States().Clear(); // measuring judged the rows before the handler was there
    Paint();
    const int first = judged;
    EXPECT_GT(first, 0);
    Paint();
    // The second paint finds the states remembered from the first and does not call the handler.
    EXPECT_EQ(judged, first) << "each row is judged once";
    grid.SetActiveRow(8);
    grid.CommitEdit();
    table->SetIndexName(QStringLiteral("by Number"));
    // Names and numbers sort alike here, so the signs of the change are the return from row 8 to
    // row 1 and the rows being judged again.
    grid.IndexChanged();
    EXPECT_EQ(grid.ActiveRow(), 1);
    EXPECT_EQ(table->RecNo(), 1);
    Paint();
    EXPECT_GT(judged, first);
}

TEST_F(BaseGrid, TheGridsStateGoesToItsLabelAndTheToolbar)
{
    AddRows(3);
    auto table = OpenTable();
    auto* toolbar = new editortest::RecordingToolBar(&Window());
    auto* other = new QLineEdit(&Window());
    moxBaseGrid& grid = ShowGrid(*table);
    grid.Status().SetEsLabelVisible(true);
    grid.SetEsLabelCaption(QStringLiteral("Clients"));
    ASSERT_NE(grid.Status().EsLabel(), nullptr);
    // ShowGrid only exposes the window, but the focus changes below need it active.
    ASSERT_TRUE(vtest::ShowActive(Window()));
    int validated = 0;
    grid.OnValidate = [&](QObject* sender) {
        EXPECT_EQ(sender, &grid);
        ++validated;
        // The exception must be swallowed, so that leaving the grid still sets its state back to
        // msNone.
        throw std::runtime_error("swallowed");
    };
    grid.setFocus();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return grid.hasFocus(); }));
    EXPECT_EQ(grid.MsgState(), moxMessageStates::msNormal);
    ASSERT_FALSE(toolbar->statuses.empty());
    EXPECT_EQ(toolbar->statuses.back().control, &grid);
    EXPECT_EQ(toolbar->statuses.back().caption, QStringLiteral("Clients"));
    EXPECT_EQ(grid.Status().EsLabel()->palette().color(QPalette::Window),
              MessageStateStyles(moxMessageStates::msNormal).background);
    other->setFocus();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return other->hasFocus(); }));
    EXPECT_EQ(validated, 1);
    EXPECT_EQ(grid.MsgState(), moxMessageStates::msNone);

    // The grid does not have the focus here, yet the toolbar is told of the error at once.
    grid.SetMsgState(moxMessageStates::msError);
    EXPECT_EQ(toolbar->statuses.back().state, moxMessageStates::msError);
    grid.setFocus();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return grid.hasFocus(); }));
    ASSERT_FALSE(toolbar->messages.empty());
    EXPECT_EQ(toolbar->messages.back().text, QStringLiteral("Clients"));
    EXPECT_EQ(toolbar->messages.back().state, moxMessageStates::msError);
    // Gaining the focus sends the message but does not replace an error with msNormal, as it did
    // for the grid without one.
    EXPECT_EQ(grid.MsgState(), moxMessageStates::msError);
}

} // namespace
} // namespace mxgridtest
