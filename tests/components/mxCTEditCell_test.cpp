/*
 * Tests a grid column that stores a number and shows the matching entry of a code list. Each test
 * links the cell to a list or to plain items, shows it over a four-row table, and checks the row
 * text, the colours, the messages or the editor. A row's code gives its state, the state gives the
 * background and the message, and an edit returns to the record through the grid's OnDoneEdit.
 * States are kept per row, so a test that needs a row judged anew clears them before painting.
 */
#include "components/grid/mxCTEditCell.h"

#include "tests/components/mxBaseGridFixture.h"
#include "tests/components/mxEditProtocolFixture.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace mxgridtest {
namespace {

// Records 1 to 4 hold the codes 0, 1, 2 and 3. The list describes 1 and 2, leaves 0 blank and has
// no entry 3, so one table offers a blank, two chosen entries and a code outside the list.
class CTEditCellGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        AddRows(4);
        m_table = OpenTable(QStringLiteral("by Number"));
        m_list = MakeCodeList(QStringLiteral("clMeals.DAT"), {QString(), "Lunch", "Dinner"});
        for (int n = 1; n <= 4; ++n)
            SetField(*m_table, n, "Code", n == 1 ? 0 : n - 1); // 0, 1, 2, 3 (3 is no entry)
        m_table->First();
        m_cell = new moxCTEditCell(&Window());
    }

    std::unique_ptr<moxTable> m_table;
    std::unique_ptr<moxCodeList> m_list;
    moxCTEditCell* m_cell = nullptr;
};

TEST_F(CTEditCellGrid, ABlankCodeIsColouredByTheListsBlankRulesWithoutAskingTheForm)
{
    m_cell->SetCodeList(m_list.get());
    // Row 4 gets a real entry, leaving row 1 as the one row without a choice.
    SetField(*m_table, 4, "Code", 2);
    QStringList judged;
    m_cell->OnValidate = [&](QObject*, const Variant& value, moxMessageStates&) { judged << value.AsString(); };
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Code"}});
    // Keeps the active cell away from row 1, whose background is checked.
    grid.SetActiveCell(4, 1);
    Paint();
    EXPECT_EQ(CellBackground(1, 1), MessageStateStyles(moxMessageStates::msError).background);
    EXPECT_EQ(m_cell->States().GetState(1), moxMessageStates::msError);
    EXPECT_FALSE(judged.contains(QString())) << "the blank row is not handed to OnValidate";
    EXPECT_TRUE(judged.contains(QStringLiteral("Lunch")));
    // RowText without a code reads the current record, so row 1 has to be made active first.
    grid.SetActiveRow(1);
    EXPECT_EQ(m_cell->RowText({}), moxCodeList::NotUsedText()) << "the blank code's own description";
    grid.SetActiveRow(4);

    m_list->SetBlankAllow(true);
    m_list->SetBlankWarn(true);
    // Row 1 is still stored as an error from the first paint; without clearing, the new rule would
    // not be asked.
    m_cell->States().Clear();
    Paint();
    EXPECT_EQ(CellBackground(1, 1), MessageStateStyles(moxMessageStates::msWarn).background);
    m_list->SetBlankWarn(false);
    // No states are cleared this time: dropping the warning must uncolour the row by itself.
    Paint();
    EXPECT_EQ(CellBackground(1, 1), QApplication::palette().base().color());
}

// A coloured cell says why: its tool tip, the message line when it becomes the active cell and
// its editor while it is edited, by the form's message where it gave one, else the cell's own.
TEST_F(CTEditCellGrid, ACellInWarningOrErrorSaysWhy)
{
    m_cell->SetCodeList(m_list.get());
    m_cell->SetColumnHeading(QStringLiteral("Meal"));
    auto* toolbar = new editortest::RecordingToolBar(&Window());
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Code"}}, 300, true);
    // Starts on row 2, so that moving to row 1 later is a real change of cell and sends its
    // message.
    grid.SetActiveCell(2, 1);
    Paint();
    EXPECT_EQ(grid.CellMessage(1, 1), QStringLiteral("Meal: A valid entry is required"));
    EXPECT_EQ(grid.CellMessage(2, 1), QString()) << "a chosen entry has nothing to say";
    EXPECT_EQ(grid.CellMessage(0, 1), QString()) << "the heading row";

    QHelpEvent help(QEvent::ToolTip, grid.CellRect(1, 1).center(),
                    grid.viewport()->mapToGlobal(grid.CellRect(1, 1).center()));
    // Sent straight to the viewport, so the test need not wait for a hovering mouse.
    QCoreApplication::sendEvent(grid.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Meal: A valid entry is required"));
    QToolTip::hideText();

    // Forgets what was sent so far, so the last message must come from the move to row 1.
    toolbar->messages.clear();
    grid.SetActiveCell(1, 1);
    ASSERT_FALSE(toolbar->messages.empty());
    EXPECT_EQ(toolbar->messages.back().text, QStringLiteral("Meal: A valid entry is required"));
    EXPECT_EQ(toolbar->messages.back().state, moxMessageStates::msError);

    // The form's own message, from its message table.
    std::unique_ptr<moxCodeList> messages =
        MakeCodeList(QStringLiteral("clMessages.DAT"), {QString(), QString(), "Choose the meal", "Check the meal"});
    m_cell->SetMsgTable(messages.get());
    // Only the error gets a code here. Row 1 is about to become a warning, which therefore has no
    // message of the form's to use.
    m_cell->SetMsgError(2);
    m_list->SetBlankAllow(true);
    m_list->SetBlankWarn(true);
    m_cell->States().Clear();
    Paint();
    EXPECT_EQ(grid.CellMessage(1, 1), QStringLiteral("Meal: Entry is missing or out of range"))
        << "a warning the form gave no code keeps the cell's own reason";
    m_cell->SetMsgWarn(3);
    // Neither cleared nor repainted: the text is looked up at each call from the stored state and
    // the present codes.
    EXPECT_EQ(grid.CellMessage(1, 1), QStringLiteral("Meal: Check the meal"));
}

TEST_F(CTEditCellGrid, TheEditorOfACellWithoutMessagesSaysWhatTheCellSays)
{
    m_cell->SetCodeList(m_list.get());
    m_list->SetBlankAllow(true);
    m_list->SetBlankWarn(true);
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Code"}}, 300, true);
    grid.SetActiveCell(1, 1);
    ASSERT_TRUE(grid.StartEditingState());
    auto* editor = dynamic_cast<moxDataEditor*>(m_cell->EditorControl());
    ASSERT_NE(editor, nullptr);
    // The state is set by hand, so both texts can be read without changing the blank rules in
    // between.
    editor->SetMsgState(moxMessageStates::msWarn);
    EXPECT_EQ(editor->GetMessageText(), QStringLiteral("Entry is missing or out of range"));
    editor->SetMsgState(moxMessageStates::msError);
    EXPECT_EQ(editor->GetMessageText(), QStringLiteral("A valid entry is required"));
}

TEST_F(CTEditCellGrid, RowsShowTheirDescriptionsAndWithoutAListTheItems)
{
    m_cell->SetCodeList(m_list.get());
    ShowCells(*m_table, {{m_cell, "Code"}});
    EXPECT_TRUE(CellHasInk(2, 1));
    int dinner = 2;
    // A code passed in is described in place of the current record's: 2 gives "Dinner" whichever
    // row is active.
    EXPECT_EQ(m_cell->RowText(&dinner), QStringLiteral("Dinner"));
    EXPECT_FALSE(CellHasInk(4, 1)) << "a code the list does not hold shows its empty description";

    m_cell->SetCodeList(nullptr);
    m_cell->Items() = {"Red", "Green", "Blue"};
    // Without a list a number is a position in Items, here 0 to 2, so -1 and 7 both give an empty
    // text. SetField leaves its row current, which is the row RowText then reads.
    SetField(*m_table, 1, "Code", -1);
    EXPECT_EQ(m_cell->RowText({}), QString());
    SetField(*m_table, 2, "Code", 1);
    EXPECT_EQ(m_cell->RowText({}), QStringLiteral("Green"));
    SetField(*m_table, 4, "Code", 7);
    EXPECT_EQ(m_cell->RowText({}), QString());
    m_cell->SetDataField("Kind");
    SetField(*m_table, 3, "Kind", "Blue");
    EXPECT_EQ(m_cell->RowText({}), QStringLiteral("Blue")) << "a string field holds the text itself";
}

TEST_F(CTEditCellGrid, TheChosenEntryReachesTheRecordThroughTheEditor)
{
    m_cell->SetCodeList(m_list.get());
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Code"}}, 300, true);
    // Ending an edit does not store it here by itself; this handler copies the choice to the field
    // and posts the record.
    grid.OnDoneEdit = [&](vui::TableGrid&, int, int) {
        m_cell->Editor()->WriteToField();
        m_table->Post();
    };
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    ASSERT_TRUE(grid.StartEditingState());
    moxCTEditCellEdit* editor = m_cell->Editor();
    EXPECT_EQ(editor->GetSelectedCode(), 1);
    EXPECT_FALSE(m_cell->ShowBitMaps());
    // Each item carries its code as item data, so the entry is found by code and not by its sorted
    // position.
    const int dinner = editor->findData(2);
    ASSERT_GE(dinner, 0);
    editor->setCurrentIndex(dinner);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it.
    emit editor->activated(dinner);
    // "Dinner" sorts before "Lunch", so Down goes from code 2 to code 1. The key stays with the
    // editor and the grid keeps its row.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(editor->GetSelectedCode(), 1) << "Up and Down step through the entries";
    EXPECT_TRUE(grid.InEditingState());
    editor->setCurrentIndex(dinner);
    emit editor->activated(dinner);
    // With a single column, Tab ends the edit and goes on to the next row, from 2 to 3.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 3);
    // The grid has moved to row 3, so the table goes back to the record that was edited.
    m_table->SetRecNo(2);
    EXPECT_EQ(m_table->FieldByName("Code").AsInteger(), 2);
}

} // namespace
} // namespace mxgridtest
