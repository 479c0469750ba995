#include "components/textformats/mxFormattedTextCell.h"

#include "components/editors/mxCTEdit.h"
#include "components/grid/mxEditCell.h"
#include "components/textformats/mxFormattedTextPicker.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QFontMetrics>
#include <QTest>
#include <stdexcept>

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

    void SetFormat(int recNo, const QString& text, const TextFormatRecord& format)
    {
        SetField(*m_table, recNo, "Remarks", text);
        SetField(*m_table, recNo, "RemarksFmt", Variant(EncodeTextFormat(format)));
    }

    // The pixels of the data cell of the row that stand out from the cell's background.
    struct Ink {
        QRect box;
        int pixels = 0;
        QColor background;
    };
    Ink InkOf(int row)
    {
        m_grid->viewport()->repaint();
        const QImage image = m_grid->viewport()->grab().toImage();
        const QRect cell = m_grid->CellRect(row, 1).adjusted(1, 1, -2, -2); // inside the grid lines
        Ink ink{QRect(), 0, image.pixelColor(cell.topLeft() + QPoint(1, 1))};
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (!vtest::IsNear(image.pixelColor(x, y), ink.background, 40)) {
                    ink.box |= QRect(x, y, 1, 1);
                    ++ink.pixels;
                }
        return ink;
    }

    std::unique_ptr<moxTable> m_table;
    moxFormattedTextCell* m_cell = nullptr;
};

TEST_F(FormattedTextCellGrid, RowsTakeTheStoredFontAndAtLeastMinLines)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Remarks"}});
    const int bigRow = grid.RowHeight(1);
    EXPECT_GT(bigRow, grid.RowHeight(2));
    m_cell->SetMaxFontSize(8); // re-measured at once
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

TEST_F(FormattedTextCellGrid, RowsAreDrawnInTheirRecordsFontColoursAndAlignment)
{
    TextFormatRecord format;
    format.FontName = QStringLiteral("DejaVu Sans");
    format.FontSize = 10;
    format.FontColor = 0x0000C0; // dark red
    format.BackColor = 0xFFE0C0; // light blue
    SetFormat(2, QStringLiteral("Wide"), format);
    SetField(*m_table, 3, "Remarks", "Short record");
    SetField(*m_table, 3, "RemarksFmt", Variant(QByteArray(10, '\x01')));
    SetField(*m_table, 4, "Remarks", "Short record");
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Remarks"}});
    const QRect cell = grid.CellRect(2, 1);
    const int margin = m_cell->Margin();

    struct Case {
        moxTextAlignment alignment;
        const char* name;
    };
    for (const Case c : {Case{moxTextAlignment::Left, "left"}, Case{moxTextAlignment::Right, "right"},
                         Case{moxTextAlignment::Center, "centred"}}) {
        format.Alignment = c.alignment;
        SetFormat(2, QStringLiteral("Wide"), format);
        const Ink ink = InkOf(2);
        EXPECT_EQ(ink.background, QColor(0xC0, 0xE0, 0xFF)) << c.name;
        ASSERT_FALSE(ink.box.isEmpty()) << c.name;
        const QImage image = grid.viewport()->grab().toImage();
        EXPECT_GT(vtest::CountPixelsNear(image, cell, QColor(0xC0, 0, 0)), 10) << c.name;
        switch (c.alignment) {
        case moxTextAlignment::Left: EXPECT_LE(ink.box.left() - cell.left(), margin + 3) << c.name; break;
        case moxTextAlignment::Right: EXPECT_LE(cell.right() - ink.box.right(), margin + 3) << c.name; break;
        case moxTextAlignment::Center:
            EXPECT_LE(std::abs(ink.box.center().x() - cell.center().x()), 3) << c.name;
            break;
        }
    }

    format.Alignment = moxTextAlignment::Left;
    const int regular = InkOf(2).pixels;
    format.FontStyle = moxFontStyles::Bold;
    SetFormat(2, QStringLiteral("Wide"), format);
    EXPECT_GT(InkOf(2).pixels, regular) << "bold strokes";

    // A companion value shorter than a record leaves the grid's own font and colours.
    const Ink shortRecord = InkOf(3);
    const Ink noRecord = InkOf(4);
    EXPECT_EQ(shortRecord.background, noRecord.background);
    EXPECT_EQ(shortRecord.box.size(), noRecord.box.size());
    EXPECT_EQ(shortRecord.pixels, noRecord.pixels);

    // The active cell of a focused grid is drawn in the highlight colours.
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    const Ink active = InkOf(2);
    EXPECT_EQ(active.background, grid.palette().color(QPalette::Highlight));
    EXPECT_EQ(vtest::CountPixelsNear(grid.viewport()->grab().toImage(), cell, QColor(0xC0, 0, 0)), 0);
}

TEST_F(FormattedTextCellGrid, FontsAboveTheCapAreDrawnAtTheCapWhichIsAboveFive)
{
    TextFormatRecord format;
    format.FontName = QStringLiteral("DejaVu Sans");
    format.FontSize = 28;
    SetFormat(1, QStringLiteral("Big"), format);
    format.FontSize = 8;
    SetFormat(2, QStringLiteral("Big"), format);
    ShowCells(*m_table, {{m_cell, "Remarks"}});
    const QSize eightPoints = InkOf(2).box.size();
    const QSize uncapped = InkOf(1).box.size();
    ASSERT_FALSE(eightPoints.isEmpty());
    ASSERT_GT(uncapped.height(), 2 * eightPoints.height());
    enum Drawn { AsStored, AtEight, AtNine };
    struct Case {
        int maxFontSize;
        Drawn drawn;
    };
    for (const Case c : {Case{8, AtEight}, Case{5, AsStored}, Case{9, AtNine}, Case{0, AsStored}}) {
        m_cell->SetMaxFontSize(c.maxFontSize);
        const QSize big = InkOf(1).box.size();
        switch (c.drawn) {
        case AsStored: EXPECT_EQ(big, uncapped) << c.maxFontSize; break;
        case AtEight: EXPECT_EQ(big, eightPoints) << c.maxFontSize; break;
        case AtNine:
            EXPECT_GT(big.width(), eightPoints.width()) << c.maxFontSize;
            EXPECT_LT(big.height(), uncapped.height() / 2) << c.maxFontSize;
            break;
        }
        EXPECT_EQ(InkOf(2).box.size(), eightPoints) << "a smaller font stays: " << c.maxFontSize;
    }
}

TEST_F(FormattedTextCellGrid, TheBoundEditorLoadsAndWritesTheTextWithItsFormat)
{
    TextFormatRecord format;
    format.FontName = QStringLiteral("DejaVu Serif");
    format.FontSize = 12;
    format.FontStyle = moxFontStyles::Italic;
    format.FontColor = 0x008000;
    SetFormat(1, QStringLiteral("Soup"), format);
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Remarks"}}, 300, true);
    grid.OnDoneEdit = [this](vui::TableGrid&, int, int) {
        m_cell->Editor()->WriteToField();
        m_table->Post();
    };
    for (const int row : {1, 2}) {
        grid.setFocus();
        grid.SetActiveCell(row, 1);
        ASSERT_TRUE(grid.StartEditingState()) << row;
        moxFormattedTextCellEdit* editor = m_cell->Editor();
        EXPECT_TRUE(editor->Button().Visible()) << "the table has the companion field";
        if (row == 1) {
            EXPECT_EQ(editor->toPlainText(), QStringLiteral("Soup"));
            EXPECT_EQ(editor->font().family(), QStringLiteral("DejaVu Serif"));
            EXPECT_TRUE(editor->font().italic());
            EXPECT_EQ(editor->FontColor(), 0x008000);
        }
        editor->selectAll();
        QTest::keyClicks(editor, "Chowder");
        editor->SetAlignment(moxTextAlignment::Right);
        ASSERT_TRUE(grid.StopEditingState(true)) << row;
        m_table->SetRecNo(row);
        EXPECT_EQ(m_table->FieldByName("Remarks").AsString(), QStringLiteral("Chowder")) << row;
        const std::optional<TextFormatRecord> stored = DecodeTextFormat(m_table->FieldByName("RemarksFmt").AsBytes());
        ASSERT_TRUE(stored) << row;
        EXPECT_EQ(stored->Alignment, moxTextAlignment::Right) << row;
        EXPECT_EQ(stored->TextLength, 7) << row;
        if (row == 1) {
            EXPECT_EQ(stored->FontName, QStringLiteral("DejaVu Serif"));
            EXPECT_EQ(stored->FontSize, 12);
            EXPECT_EQ(stored->FontStyle, moxFontStyles::Italic);
        }
    }
}

TEST_F(FormattedTextCellGrid, ArrowsLeaveTheEditorOnlyFromTheEdgeTheyPointOutOf)
{
    auto* before = new moxEditCell(&Window());
    auto* after = new moxEditCell(&Window());
    SetField(*m_table, 2, "Remarks", "ab\ncd");
    moxBaseGrid& grid = ShowCells(*m_table, {{before, "Name"}, {m_cell, "Remarks"}, {after, "Name"}}, 300, true);
    struct Case {
        int row; // 2: "ab" over "cd"; 3: empty
        int caret;
        bool selectAll;
        Qt::Key key;
        int activeRow, activeCol; // where the grid is afterwards
        bool alt = false;
    };
    const Case cases[] = {
        {2, 0, false, Qt::Key_Left, 2, 1},   {2, 1, false, Qt::Key_Left, 2, 2},
        {2, 5, false, Qt::Key_Right, 2, 3},  {2, 4, false, Qt::Key_Right, 2, 2},
        {2, 2, false, Qt::Key_Up, 1, 2},     {2, 3, false, Qt::Key_Up, 2, 2},
        {2, 3, false, Qt::Key_Down, 3, 2},   {2, 2, false, Qt::Key_Down, 2, 2},
        {2, 0, true, Qt::Key_Left, 2, 2},    {2, 5, true, Qt::Key_Down, 2, 2},
        {3, 0, false, Qt::Key_Up, 2, 2},     {3, 0, false, Qt::Key_Down, 4, 2},
        {2, 2, false, Qt::Key_Return, 2, 2}, {2, 5, false, Qt::Key_Down, 2, 2, true},
    };
    for (const Case& c : cases) {
        grid.setFocus();
        grid.SetActiveCell(c.row, 2);
        ASSERT_TRUE(grid.StartEditingState());
        moxFormattedTextCellEdit* editor = m_cell->Editor();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(c.caret);
        if (c.selectAll)
            cursor.select(QTextCursor::Document);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor, c.key, c.alt ? Qt::AltModifier : Qt::NoModifier);
        if (c.alt) {
            ASSERT_TRUE(editor->PickerOpen()) << "Alt+Down opens the format picker";
            QTest::keyClick(editor->Picker()->FontList(), Qt::Key_Escape);
        }
        EXPECT_EQ(grid.ActiveRow(), c.activeRow) << c.row << " " << c.caret << " " << c.key;
        EXPECT_EQ(grid.ActiveCol(), c.activeCol) << c.row << " " << c.caret << " " << c.key;
        if (c.activeRow == c.row && c.activeCol == 2) {
            EXPECT_TRUE(grid.InEditingState() && editor->hasFocus()) << c.row << " " << c.caret << " " << c.key;
        }
        grid.StopEditingState(false);
    }
}

TEST_F(FormattedTextCellGrid, AValidatorThatRaisesMarksTheRowInError)
{
    m_cell->OnValidate = [](QObject*, const Variant& value, moxMessageStates& rslt) {
        if (value.AsString() == QStringLiteral("plain"))
            throw std::runtime_error("no plain titles");
        if (value.AsString().contains(QStringLiteral("!")))
            rslt = moxMessageStates::msWarn;
    };
    moxBaseGrid& grid = ShowCells(*m_table, {{m_cell, "Remarks"}}, 300, true);
    grid.viewport()->repaint();
    EXPECT_EQ(m_cell->States().GetState(2), moxMessageStates::msError) << "judged as drawn";
    EXPECT_EQ(m_cell->States().GetState(1), moxMessageStates::msNormal);

    grid.setFocus();
    grid.SetActiveCell(1, 1);
    ASSERT_TRUE(grid.StartEditingState());
    QTest::keyClicks(m_cell->Editor(), "!");
    m_cell->ValidateCell(m_cell->Editor());
    EXPECT_EQ(m_cell->MsgState(), moxMessageStates::msWarn) << "the typed text is judged";
}

} // namespace
} // namespace mxgridtest
