#include "components/grid/mxCTEditCell.h"

#include "tests/components/mxBaseGridFixture.h"

#include <QTest>

namespace mxgridtest {
namespace {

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
    SetField(*m_table, 4, "Code", 2);
    QStringList judged;
    m_cell->OnValidate = [&](QObject*, const Variant& value, moxMessageStates&) { judged << value.AsString(); };
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Code"}});
    grid.SetActiveCell(4, 1);
    Paint();
    EXPECT_EQ(CellBackground(1, 1), MessageStateStyles(moxMessageStates::msError).background);
    EXPECT_EQ(m_cell->States().GetState(1), moxMessageStates::msError);
    EXPECT_FALSE(judged.contains(QString())) << "the blank row is not handed to OnValidate";
    EXPECT_TRUE(judged.contains(QStringLiteral("Lunch")));
    grid.SetActiveRow(1);
    EXPECT_EQ(m_cell->RowText({}), moxCodeList::NotUsedText()) << "the blank code's own description";
    grid.SetActiveRow(4);

    m_list->SetBlankAllow(true);
    m_list->SetBlankWarn(true);
    m_cell->States().Clear();
    Paint();
    EXPECT_EQ(CellBackground(1, 1), MessageStateStyles(moxMessageStates::msWarn).background);
    m_list->SetBlankWarn(false);
    Paint();
    EXPECT_EQ(CellBackground(1, 1), QApplication::palette().base().color());
}

TEST_F(CTEditCellGrid, RowsShowTheirDescriptionsAndWithoutAListTheItems)
{
    m_cell->SetCodeList(m_list.get());
    ShowCells(*m_table, {{m_cell, "Code"}});
    EXPECT_TRUE(CellHasInk(2, 1));
    int dinner = 2;
    EXPECT_EQ(m_cell->RowText(&dinner), QStringLiteral("Dinner"));
    EXPECT_FALSE(CellHasInk(4, 1)) << "a code the list does not hold shows its empty description";

    m_cell->SetCodeList(nullptr);
    m_cell->Items() = {"Red", "Green", "Blue"};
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
    const int dinner = editor->findData(2);
    ASSERT_GE(dinner, 0);
    editor->setCurrentIndex(dinner);
    emit editor->activated(dinner);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(editor->GetSelectedCode(), 1) << "Up and Down step through the entries";
    EXPECT_TRUE(grid.InEditingState());
    editor->setCurrentIndex(dinner);
    emit editor->activated(dinner);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 3);
    m_table->SetRecNo(2);
    EXPECT_EQ(m_table->FieldByName("Code").AsInteger(), 2);
}

} // namespace
} // namespace mxgridtest
