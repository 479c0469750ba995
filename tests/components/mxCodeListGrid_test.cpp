#include "components/grid/mxCodeListGrid.h"

#include "tests/components/mxBaseGridFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWheelEvent>

namespace mxgridtest {
namespace {

class CodeListGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        m_list = MakeCodeList(QStringLiteral("clTypes.DAT"), {"Breakfast", "Lunch", QString(), "Buffet"}, 15);
        m_list->SetDefaultCode(0);
        auto* layout = new QVBoxLayout(&Window());
        m_codeGrid = new moxCodeListGrid(&Window());
        layout->addWidget(m_codeGrid);
        m_codeGrid->SetCodeList(m_list.get());
        Window().resize(300, 400);
        ASSERT_TRUE(vtest::ShowActive(Window()));
        m_codeGrid->setFocus();
    }

    // The list as its file holds it now.
    std::unique_ptr<moxCodeList> Reloaded(const QString& fileName = QStringLiteral("clTypes.DAT"))
    {
        auto list = std::make_unique<moxCodeList>();
        list->SetMaxEntries(15);
        list->SetFileName(fileName);
        list->SetDatabase(m_db.get());
        return list;
    }

    void ClickCell(int row, int col)
    {
        QTest::mouseClick(m_codeGrid->viewport(), Qt::LeftButton, {}, m_codeGrid->CellRect(row, col).center());
    }

    std::unique_ptr<moxCodeList> m_list;
    moxCodeListGrid* m_codeGrid = nullptr;
};

TEST_F(CodeListGrid, EveryEntryUpToTheCapacityHasARow)
{
    EXPECT_EQ(m_codeGrid->RowLimit(), 16);
    EXPECT_EQ(m_codeGrid->ColCount(), 2);
    const int picture = CodeListGridPicture(QStringLiteral("CLDEFAULTENABLED")).width();
    EXPECT_EQ(m_codeGrid->ColWidth(0), 2 * picture + 9);
    EXPECT_EQ(m_codeGrid->ColWidth(1), 210);
    EXPECT_EQ(m_codeGrid->DefaultRowHeight(), picture + 4);
    EXPECT_FALSE(CodeListGridPicture(QStringLiteral("CLSELECTOR")).isNull());
    EXPECT_TRUE(CellHasInk(*m_codeGrid, 0, 1)) << "the Description heading";
    EXPECT_TRUE(CellHasInk(*m_codeGrid, 1, 0)) << "default and selector marks";
    EXPECT_FALSE(CellHasInk(*m_codeGrid, 2, 0));
    EXPECT_TRUE(CellHasInk(*m_codeGrid, 3, 1)) << "\"<not used>\"";
    EXPECT_FALSE(CellHasInk(*m_codeGrid, 12, 1)) << "an empty entry";
}

TEST_F(CodeListGrid, TheRowHeaderOfAnEntryWithADescriptionMakesItTheDefault)
{
    ClickCell(3, 0);   // code 2, "<not used>"
    EXPECT_EQ(m_list->GetDefaultCode(), 2);
    EXPECT_EQ(Reloaded()->GetDefaultCode(), 2) << "saved at once";
    ClickCell(10, 0);   // code 9: no description
    EXPECT_EQ(m_list->GetDefaultCode(), 2);
    EXPECT_EQ(m_codeGrid->ActiveRow(), 10);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);
    QTest::keyClick(m_codeGrid, Qt::Key_Up);   // row 4: code 3, "Buffet"
    EXPECT_EQ(m_list->GetDefaultCode(), 3);
}

TEST_F(CodeListGrid, ADescriptionTypedInPlaceIsSavedWithABackup)
{
    m_codeGrid->SetActiveCell(2, 1);
    ASSERT_TRUE(m_codeGrid->StartEditingState());
    moxEditCellEdit* editor = m_codeGrid->DescriptionCell()->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Lunch"));
    EXPECT_EQ(editor->maxLength(), CodeListEntry::MaxDescriptionLength);
    editor->selectAll();
    QTest::keyClicks(editor, "Brunch");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_FALSE(m_codeGrid->InEditingState());
    EXPECT_EQ(m_list->GetDescription(1), QStringLiteral("Brunch"));
    EXPECT_EQ(Reloaded()->GetDescription(1), QStringLiteral("Brunch"));
    const QString backup = QDir(m_dir.path()).filePath(QStringLiteral("clTypes.BAK"));
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(Reloaded(QStringLiteral("clTypes.BAK"))->GetDescription(1), QStringLiteral("Lunch"));
}

TEST_F(CodeListGrid, WheelNotchesMoveTheTopRow)
{
    m_list->SetMaxEntries(200);
    m_codeGrid->Rebuild();
    m_codeGrid->SetTopRow(100);
    const int lines = std::max(1, QApplication::wheelScrollLines());
    QWheelEvent event(QPointF(20, 40), m_codeGrid->viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_codeGrid->viewport(), &event);
    EXPECT_EQ(m_codeGrid->TopRow(), 100 - lines);
}

TEST_F(CodeListGrid, AListThatGoesAwayLeavesTheGridWithoutOne)
{
    m_list.reset();
    EXPECT_EQ(m_codeGrid->CodeList(), nullptr);
    EXPECT_EQ(m_codeGrid->RowLimit(), 2);
    Paint();
}

} // namespace
} // namespace mxgridtest
