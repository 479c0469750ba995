/*
 * Checks the numeric grid cell, first on its own and then inside a live grid. The parameterised
 * cases and the range test use a bare cell and look at how the numeric kind fixes the range ends.
 * The grid tests share a fixture that fills six rows with known amounts, and they drive the cell
 * by key presses and painting, following a value from the record to the drawn cell, into the
 * editor and back. The fixture replaces the process-wide number formats, so it has to put them
 * back after each test.
 */
#include "components/grid/mxNumericCell.h"

#include "tests/components/mxBaseGridFixture.h"

#include <QTest>

namespace mxgridtest {
namespace {

using vbase::Currency;

Currency Money(double value)
{
    return Currency::FromDouble(value);
}

struct RangeCase {
    const char* name;
    std::vector<moxNumericTypes> kinds; // set in this order before any edit
    Currency lo, hi;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumericCellRanges : public ::testing::TestWithParam<RangeCase> {};

// The case with no kinds expects 0 for both ends, while "percent then integer" ends at plus and
// minus 2147483648. The integer defaults therefore come from calling SetNumericType(), not from
// construction. The two-step cases also show that the last kind set wins and nothing of the
// earlier one stays.
TEST_P(NumericCellRanges, AKindChangedBeforeTheFirstEditTakesTheKindsDefaults)
{
    TypSupTestApp();
    moxNumericCell cell;
    for (moxNumericTypes kind : GetParam().kinds)
        cell.SetNumericType(kind);
    EXPECT_EQ(cell.RangeLo(), GetParam().lo);
    EXPECT_EQ(cell.RangeHi(), GetParam().hi);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NumericCellRanges,
    ::testing::Values(RangeCase{"integer as constructed", {}, Currency(), Currency()},
                      RangeCase{"currency then percent",
                                {moxNumericTypes::ntCurrency, moxNumericTypes::ntPercent},
                                Currency(),
                                Currency::FromInt(100)},
                      RangeCase{"quantity", {moxNumericTypes::ntQuantity}, Money(-99999.9999), Money(9999.9999)},
                      RangeCase{
                          "currency", {moxNumericTypes::ntCurrency}, Money(-9999999999.9999), Money(9999999999.9999)},
                      RangeCase{"percent then integer",
                                {moxNumericTypes::ntPercent, moxNumericTypes::ntInteger},
                                Currency::FromInt(-2147483648LL),
                                Currency::FromInt(2147483648LL)}),
    [](const auto& tested) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "currency then percent" becomes "currency_then_percent". Two cases with the same text
        // would clash.
        std::string name = tested.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(NumericCell, RangeEndsOutsideTheKindOrPastTheOtherEndTakeTheDefault)
{
    TypSupTestApp();
    moxNumericCell cell;
    cell.SetNumericType(moxNumericTypes::ntPercent);
    // The default top for percent is 100, yet 250 is taken as given. 501 is refused and gives 100
    // again, not the 250 set before, so a refused end loses the earlier custom value.
    cell.SetRangeHi(Currency::FromInt(250));
    EXPECT_EQ(cell.RangeHi(), Currency::FromInt(250));
    cell.SetRangeHi(Currency::FromInt(501));
    EXPECT_EQ(cell.RangeHi(), Currency::FromInt(100));
    cell.SetRangeLo(Currency::FromInt(50));
    EXPECT_EQ(cell.RangeLo(), Currency::FromInt(50));
    cell.SetRangeLo(Currency::FromInt(120)); // above RangeHi
    EXPECT_EQ(cell.RangeLo(), Currency());
    // -1 lies below RangeLo, which the refused 120 has just put back to 0, so the top falls back
    // to 100.
    cell.SetRangeHi(Currency::FromInt(-1));
    EXPECT_EQ(cell.RangeHi(), Currency::FromInt(100));
}

class NumericCellGrid : public GridTest {
protected:
    // The base fixture has to be up first, since the rows and the window come from it. Row n gets
    // n * 10.5, except that row 1 gets zero: rows 2 to 6 hold 21, 31.5, 42, 52.5 and 63. The tests
    // below rely on these amounts.
    void SetUp() override
    {
        GridTest::SetUp();
        // Saved before the defaults replace them, because TearDown() can restore only what was
        // read here.
        m_settings = vbase::Regional().numbers;
        vbase::SetNumberFormats(vbase::NumberFormats{});
        AddRows(6);
        m_table = OpenTable(QStringLiteral("by Number"));
        for (int n = 1; n <= 6; ++n) {
            m_table->SetRecNo(n);
            m_table->Edit();
            m_table->FieldByName("Amount").SetAsCurrency(n == 1 ? Currency() : Money(n * 10.5));
            m_table->Post();
        }
        m_table->First();
        m_money = new moxNumericCell(&Window());
        m_money->SetNumericType(moxNumericTypes::ntCurrency);
    }
    void TearDown() override
    {
        vbase::SetNumberFormats(m_settings);
        GridTest::TearDown();
    }

    vbase::NumberFormats m_settings;
    std::unique_ptr<moxTable> m_table;
    moxNumericCell* m_money = nullptr;
};

TEST_F(NumericCellGrid, MoneyIsShownWithTwoDecimalsAndZeroBlankUnlessAsked)
{
    EXPECT_EQ(m_money->DisplayText(Money(12.5)), QStringLiteral("$12.50"));
    EXPECT_EQ(m_money->DisplayText(Currency()), QString());
    ShowCells(*m_table, {{m_money, QStringLiteral("Amount")}});
    // Row 1 holds the zero amount, so its cell stays blank until SetBlankIfZero(false), after
    // which the same cell is drawn as "$0.00".
    EXPECT_FALSE(CellHasInk(1, 1));
    EXPECT_TRUE(CellHasInk(2, 1));
    m_money->SetBlankIfZero(false);
    EXPECT_EQ(m_money->DisplayText(Currency()), QStringLiteral("$0.00"));
    EXPECT_TRUE(CellHasInk(1, 1));
    m_money->SetDPointsDisplay(0);
    EXPECT_EQ(m_money->DisplayText(Money(1234.4)), QStringLiteral("$1,234"));
}

TEST_F(NumericCellGrid, AnEditReachesTheRecordThroughTheEditorsWriteToField)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_money, QStringLiteral("Amount")}}, 300, true);
    int done = 0;
    // The grid reports the end of an edit here, and the handler itself moves the text into the
    // record and posts it. The ASSERT_EQ may stand in the lambda because the lambda returns void;
    // a failure leaves the handler only, not the test.
    grid.OnDoneEdit = [&](vui::TableGrid&, int, int col) {
        ++done;
        ASSERT_EQ(col, 1);
        m_money->Editor()->WriteToField();
        m_table->Post();
    };
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    ASSERT_TRUE(grid.StartEditingState());
    moxNumericCellEdit* editor = m_money->Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->ShowButton());
    EXPECT_EQ(editor->GetAsCurrency(), Money(21));
    editor->selectAll();
    QTest::keyClicks(editor, "45.25");
    EXPECT_EQ(m_table->FieldByName("Amount").AsCurrency(), Money(21)) << "nothing is written while typing";
    // Down both ends the edit and moves from row 2 to row 3. The edited record is then no longer
    // the active one, hence the SetRecNo(2) before the stored value is read.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveRow(), 3);
    m_table->SetRecNo(2);
    EXPECT_EQ(m_table->FieldByName("Amount").AsCurrency(), Money(45.25));
    EXPECT_EQ(m_table->State(), vdb::DataSetState::Browse);
}

TEST_F(NumericCellGrid, EditingFromTheDataHandlerWritesTheData)
{
    moxBaseGrid& grid = ShowCells(*m_table, {{m_money, QStringLiteral("Amount")}}, 300, true);
    std::map<int, Currency> values = {{1, Money(1)}, {2, Money(2)}};
    // With the table taken from both the grid and the cell, OnGetCellData is left as the source of
    // the values.
    grid.SetDataTable(nullptr);
    m_money->SetDataTable(nullptr);
    grid.OnGetCellData = [&](vui::TableGrid&, int row, int col, vui::CellData& data) {
        // The contains() test keeps operator[] from inserting zero entries for the other rows. The
        // handler gives out the address of the map's own value, and std::map keeps that address
        // valid, so the finished edit can write 7.5 straight into values[2] without an OnDoneEdit
        // handler.
        if (col == 1 && values.contains(row))
            data = &values[row];
    };
    grid.setFocus();
    grid.SetActiveCell(2, 1);
    ASSERT_TRUE(grid.StartEditingState());
    EXPECT_EQ(m_money->Editor()->GetAsCurrency(), Money(2));
    m_money->Editor()->selectAll();
    QTest::keyClicks(m_money->Editor(), "7.5");
    QTest::keyClick(m_money->Editor(), Qt::Key_Up);
    EXPECT_EQ(values[2], Money(7.5));
    EXPECT_EQ(grid.ActiveRow(), 1);
}

TEST_F(NumericCellGrid, ArrowsLeaveTheEditorOnlyAtTheEdgeOfTheText)
{
    auto* second = new moxNumericCell(&Window());
    moxBaseGrid& grid =
        ShowCells(*m_table, {{m_money, QStringLiteral("Amount")}, {second, QStringLiteral("Number")}}, 300, true);
    grid.setFocus();
    grid.SetActiveCell(3, 1);
    ASSERT_TRUE(grid.StartEditingState());
    moxNumericCellEdit* editor = m_money->Editor();
    // With the caret after the first character, Right still has text to cross. Once the caret
    // stands at the end, the same key closes the editor and goes to column 2.
    editor->setCursorPosition(1);
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_TRUE(grid.InEditingState()) << "the caret moved within the text";
    editor->setCursorPosition(static_cast<int>(editor->text().length()));
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_FALSE(grid.InEditingState());
    EXPECT_EQ(grid.ActiveCol(), 2);
}

TEST_F(NumericCellGrid, RowsJudgedInErrorAreDrawnInTheErrorColours)
{
    // Rows 5 and 6, with 52.50 and 63, exceed 40 and are marked as errors. Row 3 holds exactly
    // 31.5 and makes the handler throw before it has set a result, so that row must keep its
    // normal colour and painting must go on.
    m_money->OnValidate = [](QObject*, const Variant& value, moxMessageStates& rslt) {
        if (value.AsCurrency() > Money(40))
            rslt = moxMessageStates::msError;
        if (value.AsCurrency() == Money(31.5))
            throw std::runtime_error("swallowed by the numeric cell");
    };
    moxBaseGrid& grid = ShowCells(*m_table, {{m_money, QStringLiteral("Amount")}});
    grid.SetActiveCell(1, 1);
    Paint();
    const QColor error = MessageStateStyles(moxMessageStates::msError).background;
    EXPECT_EQ(CellBackground(5, 1), error); // 52.50
    EXPECT_EQ(CellBackground(6, 1), error);
    EXPECT_NE(CellBackground(2, 1), error);
    EXPECT_NE(CellBackground(3, 1), error) << "the handler's exception is swallowed";
    EXPECT_EQ(m_money->States().GetState(5), moxMessageStates::msError);
    EXPECT_EQ(m_money->States().GetState(2), moxMessageStates::msNormal);
    EXPECT_EQ(m_money->MsgState(), moxMessageStates::msNone) << "drawing leaves the cell's own state";
}

} // namespace
} // namespace mxgridtest
