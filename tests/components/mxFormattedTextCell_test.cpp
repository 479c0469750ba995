#include "components/textformats/mxFormattedTextCell.h"

#include "tests/components/mxBaseGridFixture.h"

#include <QFontMetrics>
#include <QTest>

namespace mxgridtest {
namespace {

class FormattedTextCellGrid : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        AddRows(4);
        m_table = OpenTable(QStringLiteral("by Number"));
        SetField(*m_table, 1, "Remarks", "Big words");
        TextFormatRecord big;
        big.FontName = QStringLiteral("Sans Serif");
        big.FontSize = 28;
        big.TextLength = 9;
        SetField(*m_table, 1, "RemarksFmt", Variant(EncodeTextFormat(big)));
        SetField(*m_table, 2, "Remarks", "plain");
        m_table->First();
        m_cell = new moxFormattedTextCell(&Window());
    }

    int LineHeight() const { return QFontMetrics(m_grid->font()).boundingRect(QStringLiteral("Aj")).height(); }

    std::unique_ptr<moxTable> m_table;
    moxFormattedTextCell* m_cell = nullptr;
};

TEST_F(FormattedTextCellGrid, RowsTakeTheStoredFontAndAtLeastMinLines)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Remarks"}});
    const int bigRow = grid.RowHeight(1);
    EXPECT_GT(bigRow, grid.RowHeight(2));
    m_cell->SetMaxFontSize(8);   // re-measured at once
    EXPECT_LT(grid.RowHeight(1), bigRow);
    m_cell->SetMaxFontSize(0);
    m_cell->SetMinLines(3);
    EXPECT_GE(grid.RowHeight(2), 3 * LineHeight() + m_cell->Margin() + grid.VerticalMargin());
    EXPECT_GE(grid.RowHeight(4), 3 * LineHeight() + m_cell->Margin() + grid.VerticalMargin()) << "an empty text too";
    m_cell->SetMinLines(0);
    EXPECT_EQ(m_cell->MinLines(), 3);
}

TEST_F(FormattedTextCellGrid, TheDataPointersRecordAndTextRoundTripThroughTheEditor)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Remarks"}}, 300, true);
    grid.SetDataTable(nullptr);
    m_cell->SetDataTable(nullptr);
    TextFormatRecord format;
    format.FontName = QStringLiteral("Serif");
    format.FontSize = 12;
    format.Alignment = moxTextAlignment::Center;
    QByteArray stored = EncodeTextFormat(format) + QByteArray("Hello");
    stored.append('\0');
    grid.OnGetCellData = [&](vui::TableGrid&, int row, int col, vui::CellData& data) {
        if (row == 1 && col == 1)
            data = &stored;
    };
    grid.setFocus();
    grid.SetActiveCell(1, 1);
    ASSERT_TRUE(grid.StartEditingState());
    moxFormattedTextCellEdit* editor = m_cell->Editor();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(editor->Alignment(), moxTextAlignment::Center);
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    QTest::keyClicks(editor, " there");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(grid.InEditingState()) << "Enter types a new line";
    EXPECT_TRUE(grid.StopEditingState(true));
    ASSERT_EQ(stored.size(), TextFormatRecordSize + 12);
    const std::optional<TextFormatRecord> written = DecodeTextFormat(stored);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->TextLength, 12 + TextFormatRecordSize);
    EXPECT_EQ(written->Alignment, moxTextAlignment::Center);
    EXPECT_EQ(stored.mid(TextFormatRecordSize), QByteArray("Hello there\n"));
}

} // namespace
} // namespace mxgridtest
