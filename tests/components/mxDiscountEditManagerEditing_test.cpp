/*
 * Tests the manager that shows one order's discount set, stored as a blob, in a grid and eight
 * editors and writes changes back. Loading a record unpacks the blob; the editors receive their
 * values, and the grid asks for its cells through OnGetCellData, which answers with pointers to
 * them. A change comes back through an editor's WriteToField or the grid's OnDoneEdit, and the
 * manager then puts the order into edit and writes the complete set. The tests compare that blob
 * byte for byte with a set built by hand, so they also catch a change to a neighbouring value.
 */
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDiscountEditManager.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "mxEditProtocolFixture.h"
#include "mxTableTestSupport.h"

#include <QWidget>
#include <functional>
#include <memory>

using mxtabletest::TableTest;
using vbase::Currency;
using vbase::Variant;

namespace {

constexpr std::int32_t SiteDiscount = 3;
// Row 0 is the locked heading, so data starts in row 1 and row r belongs to entry r - 1.
constexpr int LockedRows = 1;

vdb::TableDef OrdersTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Orders.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Name"), vdb::FieldType::String, 20},
                  {QStringLiteral("Discounts"), vdb::FieldType::Blob}};
    return def;
}

// The order's discounts: 12.5 % on category 2 booked into 4 on line 3, a flat 150.00 booked
// into category 5 on line 2, and texts of its own.
TDiscountSet FixtureSet()
{
    TDiscountSet set;
    // Fills the whole set first; the lines below then replace single values, so untouched entries
    // keep their defaults.
    DefaultDiscountSet(set, SiteDiscount);
    // Raw currency counts ten-thousandths: 125000 is 12.5.
    set.entries[2] = {Currency::FromRaw(125000), 4, 3};
    set.flatAmount = Currency::FromInt(150);
    set.flatCategory = 5;
    set.flatTextLine = 2;
    set.texts = {QStringLiteral("Early booking"), QStringLiteral("Loyalty"), QStringLiteral("Staff"),
                 QStringLiteral("Group"), QStringLiteral("Less Discount")};
    return set;
}

// A form with the grid, the eight editors and the manager, on an open Orders.DB with one order.
class DiscountEditingTest : public TableTest {
protected:
    std::vector<vdb::TableDef> Fixtures() const override { return {OrdersTable()}; }

    void SetUp() override
    {
        TableTest::SetUp();
        AddRow(QStringLiteral("Orders.DB"), {{QStringLiteral("Name"), Variant(QStringLiteral("Gala"))},
                                             {QStringLiteral("Discounts"), Variant(FixtureSet().ToBytes())}});
        // Six entries with codes 0 to 5; their count decides how many rows the grid shows.
        m_categories = editortest::MakeCodeList(
            8, {{0, "Food"}, {1, "Drinks"}, {2, "Rooms"}, {3, "Discount"}, {4, "Service"}, {5, "Extras"}});
        m_grid = new moxBaseGrid(&m_form);
        m_grid->SetColCount(5);
        m_grid->SetLockedRows(LockedRows);
        m_categoryCell = new vui::TableCell(&m_form);
        m_grid->SetColDefaultCell(1, m_categoryCell);
        m_flatAmount = new moxNumericEdit(&m_form);
        m_flatAmount->SetNumericType(moxNumericTypes::ntCurrency);
        m_flatCategory = new moxCTEdit(&m_form);
        m_flatLine = new moxNumericEdit(&m_form);
        // The loop variable is a reference to the pointer, so the new editors land in the array
        // itself.
        for (moxEdit*& text : m_texts)
            text = new moxEdit(&m_form);

        m_manager = std::make_unique<moxDiscountEditManager>(SiteDiscount);
        m_manager->SetCodeList(m_categories.get());
        m_manager->SetPercentGrid(m_grid);
        m_manager->SetFlatAmountField(m_flatAmount);
        m_manager->SetFlatSCatField(m_flatCategory);
        m_manager->SetFlatLineField(m_flatLine);
        // Text lines count from 1, the array from 0.
        for (int line = 1; line <= TDiscountSet::TextCount; ++line)
            m_manager->SetTextLineField(line, m_texts[std::size_t(line - 1)]);
        m_manager->OnReCalcRequired = [this](QObject*) { ++m_recalcs; };
        m_orders = OpenTable(QStringLiteral("Orders.DB"));
        // The table and field come last, when the editors to be filled are already known to the
        // manager.
        m_manager->SetDataTable(m_orders.get());
        m_manager->SetDataField(QStringLiteral("Discounts"));
    }

    // The edit dropped and the stored set shown again.
    void StartAgain()
    {
        m_orders->Cancel();
        m_manager->Reload();
    }

    // Reads the field of the current record, including a change that has not been posted.
    QByteArray Blob() { return m_orders->FieldByName(QStringLiteral("Discounts")).AsBytes(); }

    // What the grid reads for a cell, as a number.
    Currency Cell(int row, int col)
    {
        // Calls the grid's handler directly, with no painting. The handler returns a pointer to an
        // int or to a Currency; both become a Currency, so codes and per cents can be compared
        // alike. Anything else records a failure and gives zero, and the test goes on.
        vui::CellData data;
        m_grid->OnGetCellData(*m_grid, row, col, data);
        if (const auto* value = std::get_if<int*>(&data))
            return Currency::FromInt(**value);
        if (const auto* value = std::get_if<Currency*>(&data))
            return **value;
        ADD_FAILURE() << "no number in row " << row << " column " << col;
        return {};
    }

    // An edit of a grid cell as its in-cell editor ends it: the value goes where the cell points.
    void EditCell(int row, int col, int value)
    {
        // Writes through the pointer first and reports the end of the edit afterwards, since
        // OnDoneEdit is what makes the manager save the values it finds. A per cent of 20 becomes
        // Currency 20, the other columns take the plain number.
        vui::CellData data;
        m_grid->OnGetCellData(*m_grid, row, col, data);
        if (auto* number = std::get_if<int*>(&data))
            **number = value;
        else if (auto* amount = std::get_if<Currency*>(&data))
            **amount = Currency::FromInt(value);
        m_grid->OnDoneEdit(*m_grid, row, col);
    }

    // Members are destroyed in reverse order: the manager goes first, then the table and the code
    // list, and the form with its child widgets last. Moving the form down would delete the
    // widgets while the manager still refers to them.
    QWidget m_form;
    vui::TableCell* m_categoryCell = nullptr;
    std::unique_ptr<moxCodeList> m_categories;
    moxBaseGrid* m_grid = nullptr;
    moxNumericEdit* m_flatAmount = nullptr;
    moxCTEdit* m_flatCategory = nullptr;
    moxNumericEdit* m_flatLine = nullptr;
    std::array<moxEdit*, TDiscountSet::TextCount> m_texts{};
    std::unique_ptr<moxTable> m_orders;
    std::unique_ptr<moxDiscountEditManager> m_manager;
    int m_recalcs = 0;
};

TEST_F(DiscountEditingTest, TheEditorsAndTheGridShowTheOrdersSet)
{
    EXPECT_EQ(m_flatAmount->GetAsCurrency(), Currency::FromInt(150));
    EXPECT_EQ(m_flatCategory->GetSelectedCode(), 5);
    // The fixture sets neither a type nor a range for this editor; both come from the manager, and
    // 1 to 5 are the numbers of the text lines.
    EXPECT_EQ(m_flatLine->NumericType(), moxNumericTypes::ntInteger);
    EXPECT_EQ(m_flatLine->RangeLo(), Currency::FromInt(1));
    EXPECT_EQ(m_flatLine->RangeHi(), Currency::FromInt(5));
    EXPECT_EQ(m_flatLine->GetAsInteger(), 2);
    for (std::size_t k = 0; k < m_texts.size(); ++k) {
        EXPECT_EQ(m_texts[k]->text(), FixtureSet().texts[k]);
        EXPECT_EQ(m_texts[k]->maxLength(), TDiscountSet::MaxTextLength);
    }

    EXPECT_EQ(m_grid->DataTable(), nullptr);
    EXPECT_EQ(m_categoryCell->Access(), vui::CellAccess::otxReadOnly);
    // Six used entries and one locked row make a limit of 7, so the data rows are 1 to 6.
    EXPECT_EQ(m_grid->RowLimit(), m_categories->UsedEntries() + LockedRows);
    // Row r shows entry r - 1: its category, per cent, target category and text line.
    const struct {
        int row;
        int col;
        Currency shown;
    } cells[] = {
        {1, 1, Currency::FromInt(0)}, {3, 1, Currency::FromInt(2)}, {3, 2, Currency::FromRaw(125000)},
        {3, 3, Currency::FromInt(4)}, {3, 4, Currency::FromInt(3)}, {2, 2, Currency()},
        {2, 3, Currency::FromInt(1)},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Cell(c.row, c.col), c.shown) << "row " << c.row << " column " << c.col;
    vui::CellData outside;
    // Row 7 is the first one past the end and row 0 is the heading; for both the handler leaves
    // the data empty.
    m_grid->OnGetCellData(*m_grid, m_grid->RowLimit(), 2, outside);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(outside));
    m_grid->OnGetCellData(*m_grid, 0, 2, outside);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(outside));
}

TEST_F(DiscountEditingTest, AGridWithoutACodeListShowsOnlyItsLockedRows)
{
    m_manager->SetCodeList(nullptr);
    // Shows the set again without a list, which leaves no entries for the grid.
    m_manager->Reload();
    // The grid keeps one data row whatever it is asked; that row shows no entry.
    EXPECT_EQ(m_grid->RowLimit(), LockedRows + 1);
    vui::CellData data;
    m_grid->OnGetCellData(*m_grid, LockedRows, 2, data);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(data));
}

// A finished edit of a per cent, target category or text line writes the whole record at once.
TEST_F(DiscountEditingTest, AGridEditPutsTheOrderIntoEditAndWritesTheWholeSet)
{
    // The expect lambdas capture nothing and therefore convert to plain function pointers.
    const struct {
        const char* name;
        int col;
        int value;
        void (*expect)(TDiscountSet&);
    } edits[] = {
        {"per cent", 2, 20, [](TDiscountSet& set) { set.entries[3].percent = Currency::FromInt(20); }},
        {"target category", 3, 6, [](TDiscountSet& set) { set.entries[3].targetCategory = 6; }},
        {"text line", 4, 5, [](TDiscountSet& set) { set.entries[3].textLine = 5; }},
    };
    for (const auto& edit : edits) {
        StartAgain();
        // Taken after StartAgain, so that a recalculation during the reload would not be counted
        // as the edit's.
        const int recalcs = m_recalcs;
        // Row 4 stands for entry 3, the one the expect functions change.
        EditCell(4, edit.col, edit.value);
        TDiscountSet expected = FixtureSet();
        edit.expect(expected);
        EXPECT_EQ(m_orders->State(), vdb::DataSetState::Edit) << edit.name;
        // One changed number still writes the full record length.
        EXPECT_EQ(Blob().size(), TDiscountSet::Size) << edit.name;
        EXPECT_EQ(Blob(), expected.ToBytes()) << edit.name;
        EXPECT_EQ(m_recalcs, recalcs + 1) << edit.name;
    }

    // The category column is not the set's: ending an edit there saves nothing.
    StartAgain();
    EditCell(4, 1, 7);
    EXPECT_EQ(m_orders->State(), vdb::DataSetState::Browse);
}

// Each editor's accepted value goes into the record byte-exact; the same value writes nothing.
TEST_F(DiscountEditingTest, AnEditorsChangedValueIsWrittenAndAnUnchangedOneIsNot)
{
    // Uses std::function here because the enter lambdas capture the fixture.
    const struct {
        const char* name;
        moxDataEditor* editor;
        std::function<void()> enter;
        std::function<void(TDiscountSet&)> expect;
    } changes[] = {
        {"flat amount", m_flatAmount, [this] { m_flatAmount->SetAsCurrency(Currency::FromRaw(995000)); },
         [](TDiscountSet& set) { set.flatAmount = Currency::FromRaw(995000); }},
        {"flat category", m_flatCategory, [this] { m_flatCategory->SetCode(1); },
         [](TDiscountSet& set) { set.flatCategory = 1; }},
        {"flat line", m_flatLine, [this] { m_flatLine->SetAsInteger(4); },
         [](TDiscountSet& set) { set.flatTextLine = 4; }},
        {"text 3", m_texts[2], [this] { m_texts[2]->setText(QStringLiteral("Staff and family")); },
         [](TDiscountSet& set) { set.texts[2] = QStringLiteral("Staff and family"); }},
        {"text 5 emptied", m_texts[4], [this] { m_texts[4]->clear(); },
         [](TDiscountSet& set) { set.texts[4].clear(); }},
    };
    for (const auto& change : changes) {
        StartAgain();
        // The editor still holds the loaded value, so this call must leave the table in Browse.
        change.editor->WriteToField();
        EXPECT_EQ(m_orders->State(), vdb::DataSetState::Browse) << change.name << " unchanged";

        // Setting the value from code and then calling WriteToField takes the place of typing and
        // leaving. For the flat amount, raw 995000 is 99.50.
        change.enter();
        change.editor->WriteToField();
        TDiscountSet expected = FixtureSet();
        change.expect(expected);
        EXPECT_EQ(m_orders->State(), vdb::DataSetState::Edit) << change.name;
        EXPECT_EQ(Blob(), expected.ToBytes()) << change.name;
        // The manager's own copy must agree with the blob, or its next write would bring old
        // values back.
        EXPECT_EQ(*m_manager->Discounts(), expected) << change.name;
    }
}

TEST_F(DiscountEditingTest, TheChangeSurvivesThePostAndARemovedEditorLeavesItsProperty)
{
    m_texts[0]->setText(QStringLiteral("Spring offer"));
    m_texts[0]->WriteToField();
    m_orders->Post();
    // Closing and opening again makes the text come from the stored record and not from what the
    // editor still held.
    m_orders->Close();
    m_orders->Open();
    EXPECT_EQ(m_texts[0]->text(), QStringLiteral("Spring offer"));
    EXPECT_EQ(m_manager->Discounts()->texts[0], QStringLiteral("Spring offer"));

    // Deleting a child widget also takes it off its parent, so the form does not delete it twice.
    // The manager must drop its pointers to both widgets.
    delete m_texts[0];
    delete m_grid;
    EXPECT_EQ(m_manager->TextLineField(1), nullptr);
    EXPECT_EQ(m_manager->PercentGrid(), nullptr);
    // Loads the record again with two widgets gone; the remaining editors must still be filled.
    m_orders->First();
    EXPECT_EQ(m_flatAmount->GetAsCurrency(), Currency::FromInt(150));
}

} // namespace
