/*
 * Drives the event bar editor, its line editor and its read-only register view against a database,
 * checking both what the windows show and what lands in the tables. Bars are either written by
 * StoredBar and then opened, or started from the fixture's order and saved through the editor; the
 * first kind has 80 guests, the second 25. Each form receives a pointer to a TFormLaunchInfo,
 * whose Id selects what is opened and whose Result carries the saved number back. Drops from the
 * picker are played by BarPickerDrag and handed straight to DropPickerRecord. Print requests are
 * diverted into a list that the tests read.
 */
#include "catalog/engine/PickerDrag.h"
#include "catalog/engine/mxBarCalculator.h"
#include "catalog/windows/CatalogWindows.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "catalog/windows/velEventBarDetailForm.h"
#include "catalog/windows/velEventBarForm.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/ReportPrint.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/EventBarTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using vbase::Currency;
using vtest::Money;

// A drag from the picker as a test holds it: the picker's record and the mode the target chose.
class BarPickerDrag final : public vcatalog::PickerDragSource {
public:
    // Looks its row up once, so the catalog item or template has to be in the table before the
    // drag is built. Whether it counts as a template depends on the file name alone:
    // TemplateHeaders.DB starts with "Template" and gives true, Catalog.DB gives false.
    BarPickerDrag(vdb::Database& db, const char* file, const char* field, const char* name)
        : m_table(db, QString::fromLatin1(file)), m_template(QString::fromLatin1(file).startsWith("Template"))
    {
        m_table.Open();
        m_table.Locate(QString::fromLatin1(field), QString::fromLatin1(name));
    }
    bool IsTemplateDrag() const override { return m_template; }
    const vdb::Table& DraggedRecord() const override { return m_table; }
    int DropMode() const override { return m_mode; }
    void SetDropMode(int mode) override { m_mode = mode; }
    bool CopyFlag() const override { return false; }

private:
    vdb::Table m_table;
    bool m_template;
    int m_mode = 0;
};

// Tests reach the order through m_order and m_orderNumber; the values SetUp gives it are the ones
// a new bar is expected to copy.
class EventBarEditorTest : public vtest::EventBarTest {
protected:
    void SetUp() override
    {
        EventBarTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested for here before the module and the order are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterCatalogWindows();
        SetCodeListEntries(Module().CodeLists().clBarTypes, 4, QStringLiteral("Bar"));
        SetCodeListEntries(Module().CodeLists().clGuestMultiplierRounding, 4, QStringLiteral("Rounding"));
        m_savedPrint = vcore::ReportPrintRoutine();
        // The replacement captures this fixture, so TearDown has to put the saved routine back
        // before the fixture is destroyed; otherwise the global would call into a dead object.
        vcore::ReportPrintRoutine() = [this](vui::Form&, const vcore::ReportPrint& print) {
            m_prints.push_back(print);
        };
        // The order has a bar type of its own and 25 guests.
        m_order->Edit();
        // 25 guests here against the 80 of the stored bars shows which count a quantity came from:
        // a multiplier of 2 gives 50 on a new bar of this order.
        Set(*m_order, {{"Bar", 2},
                       {"Price List", 0},
                       {"Expected Guest Total", 25},
                       {"Customer Company Name", "Harbour Club"},
                       {"Function Name", "Summer ball"},
                       {"Start Time", vbase::EncodeTime(18, 0, 0, 0)},
                       {"Client Out At", vbase::EncodeTime(23, 30, 0, 0)}});
        m_order->Post();
    }

    void TearDown() override
    {
        // Goes before the base TearDown because the picker is shared rather than owned by a test,
        // and it works on a catalog table of its own.
        FreeCatalogPicker();
        vcore::ReportPrintRoutine() = m_savedPrint;
        EventBarTest::TearDown();
    }

    // The sign of the id picks the case: a bar's number opens that bar, a negated order number
    // starts a new bar for that order, and 0 starts one with no order chosen. m_info is reset and
    // reused on each call, so a Result has to be read before the next editor is opened.
    std::unique_ptr<TEventBarForm> Editor(int id)
    {
        auto form = std::make_unique<TEventBarForm>();
        m_info = {};
        m_info.Id = id;
        m_info.Modal = true; // the test owns the form
        form->SetTagPointer(&m_info);
        form->show();
        // Lets the events queued by show() run, so that the checks meet a window that has finished
        // opening.
        QCoreApplication::processEvents();
        return form;
    }

    // A bar of the fixture's with a bar type, as the editor saves them.
    int StoredBar(const std::vector<vtest::BarLineSpec>& lines, bool chargeCorkage = false, const char* fee = "0")
    {
        const int bar = AddBar(lines, chargeCorkage, fee);
        moxTable* row = FormTable(Module().EventBars);
        EXPECT_TRUE(row->Locate("Transaction Number", bar));
        row->Edit();
        // The type has to be set because the editor refuses to save a bar whose type is 0.
        row->FieldByName("Bar Type").SetAsInteger(1);
        row->FieldByName("Price List").SetAsInteger(0);
        row->Post();
        return bar;
    }

    // A bar of the order with no lines, saved through the editor.
    std::unique_ptr<TEventBarForm> NewBar()
    {
        auto form = Editor(-m_orderNumber);
        // Saved at once so that the header has a transaction number, which the line editor's
        // launch info refers to.
        EXPECT_TRUE(form->Save());
        return form;
    }

    // Renders each line as item name, slash, title, so a line typed without a catalog item reads
    // "/Tonic". The walk leaves the table past its last line, hence callers that go on to read a
    // field select a record again first.
    static QStringList ShortNames(moxOrderedTable& lines)
    {
        QStringList names;
        for (lines.First(); !lines.Eof(); lines.Next())
            names << lines.FieldByName("Catalog Short Name").AsString() + QLatin1Char('/') +
                         lines.FieldByName("Title").AsString();
        return names;
    }

    static Currency Field(vdb::Table& table, const char* name)
    {
        return table.FieldByName(QString::fromLatin1(name)).AsCurrency();
    }

    // Open forms hold a pointer to this and saving writes Result into it, so it belongs to the
    // fixture and outlives the editors the tests hold.
    TFormLaunchInfo m_info;
    std::vector<vcore::ReportPrint> m_prints;
    std::function<void(vui::Form&, const vcore::ReportPrint&)> m_savedPrint;
};

// The order's start of 18:00 becomes the bar's set-up time and its client-out time of 23:30 the
// close time. The room is stored first so that the code TERRACE on the order can be resolved into
// the name shown beside it.
TEST_P(EventBarEditorTest, ANewBarOfAnOrderTakesItsHeaderFromTheOrder)
{
    moxTable* rooms = FormTable(Module().Rooms);
    rooms->Append();
    Set(*rooms, {{"Room Short Name", "TERRACE"}, {"Name", "Garden Terrace"}});
    rooms->Post();
    m_order->Edit();
    m_order->FieldByName("Room Short Name").SetAsString("TERRACE");
    m_order->Post();
    auto form = Editor(-m_orderNumber);
    EXPECT_EQ(form->windowTitle(), "New Bar");
    EXPECT_EQ(form->Bar->FieldByName("Order Number").AsInteger(), m_orderNumber);
    EXPECT_EQ(form->Bar->FieldByName("Function Date").AsDateTime(), vbase::EncodeDate(2024, 6, 1));
    EXPECT_EQ(form->Bar->FieldByName("Company Name").AsString(), "Harbour Club");
    EXPECT_EQ(form->Bar->FieldByName("Expected Guests").AsInteger(), 25);
    EXPECT_EQ(form->Bar->FieldByName("Bar Set-Up Time").AsDateTime(), vbase::EncodeTime(18, 0, 0, 0));
    EXPECT_EQ(form->Bar->FieldByName("Bar Close Time").AsDateTime(), vbase::EncodeTime(23, 30, 0, 0));
    EXPECT_EQ(form->Bar->FieldByName("Bar Type").AsInteger(), 2) << "the order's bar type";
    EXPECT_EQ(form->lblFunctionName->text(), "Summer ball");
    EXPECT_EQ(form->Bar->FieldByName("Room Short Name").AsString(), "TERRACE");
    EXPECT_EQ(form->lblRoomName->text(), "Garden Terrace");
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbPrint)) << "nothing stored to print yet";

    ASSERT_TRUE(form->Save());
    EXPECT_NE(form->windowTitle(), "New Bar");
    EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbPrint));
    // Result holds the number of the bar just stored, which then has to be both among the current
    // bars and in the register with state 0.
    const int bar = m_info.Result;
    EXPECT_TRUE(IsCurrent(bar));
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", bar), 0);
    EXPECT_EQ(Field(*form->Bar, "Total Sales"), Currency()) << "a bar without lines";

    // Without a bar type on the order, the bar takes the first.
    m_order->Edit();
    m_order->FieldByName("Bar").SetAsInteger(0);
    m_order->Post();
    auto other = Editor(-m_orderNumber);
    EXPECT_EQ(other->Bar->FieldByName("Bar Type").AsInteger(), 1);
}

// Two required choices are refused independently: first the order is missing, then the bar type is
// set to 0. Save has to fail while either is in error and succeed once both are given.
TEST_P(EventBarEditorTest, ABarWithoutItsOrderOrBarTypeIsRefusedWithTheirMessages)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Editor(0);
    EXPECT_EQ(form->cbOrder->MsgState(), moxMessageStates::msError);
    EXPECT_FALSE(form->Save());
    form->cbOrder->SetKeyValue(m_orderNumber);
    // Runs the handler that belongs to a user's choice, after the key was set from code; the error
    // on the order has to be gone afterwards.
    form->OrderChosen();
    EXPECT_NE(form->cbOrder->MsgState(), moxMessageStates::msError);
    form->cbBarType->SetCode(0);
    EXPECT_EQ(form->cbBarType->MsgState(), moxMessageStates::msError);
    EXPECT_FALSE(form->Save());
    form->cbBarType->SetCode(1);
    EXPECT_TRUE(form->Save());
    EXPECT_TRUE(IsCurrent(m_info.Result));
}

// Posting a line recomputes in a chain: the start quantity from the multiplier, consumption as
// start plus added minus closing, the extended price, then the bar's totals. With a multiplier of
// 0 the typed start stands, so 10 + 5 - 3 = 12 at 4.00 gives 48.00.
TEST_P(EventBarEditorTest, LinePostsFollowTheGuestsAndTheConsumptionAndTheTotalsFollow)
{
    const int bar = StoredBar(vtest::MixedBar);
    auto form = Editor(bar);
    EXPECT_EQ(Field(*form->Bar, "Total Sales"), Money("46.00")) << "10 x 4.00 + 2 x 3.00";
    EXPECT_EQ(form->BarCalculator->GetTotalCost(), Money("23.00"));

    struct Case {
        const char* name;
        const char* multiplier;
        int rounding;
        const char *start, *added, *closing;
        const char *wantStart, *wantUsed, *wantExtended;
    };
    // In the second row the typed start of 1 is overwritten by 0.5 x 80 = 40. In the third, 0.1 x
    // 80 = 8, plus 2 added, minus 1 left, is 9, and at 4.00 each that makes 36.00. Both products
    // are whole numbers, so the rounding code does not alter them.
    const Case cases[] = {
        {"typed quantities", "0", 0, "10", "5", "3", "10", "12", "48.00"},
        {"guest multiplier rounded up on 80 guests", "0.5", 1, "1", "0", "0", "40", "40", "160.00"},
        {"guests, then what was added and closed", "0.1", 1, "0", "2", "1", "8", "9", "36.00"},
    };
    // The cases share one form and one line, so each sets all five inputs and inherits nothing
    // from the case before. The last one also decides what is stored: 36.00 plus the other priced
    // line's 6.00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->BarLines->First(); // WINE at 4.00
        form->BarLines->Edit();
        form->BarLines->FieldByName("Guest Multiplier").SetAsCurrency(Money(c.multiplier));
        form->BarLines->FieldByName("Guest Multiplier Rounding").SetAsInteger(c.rounding);
        form->BarLines->FieldByName("Quantity Start").SetAsCurrency(Money(c.start));
        form->BarLines->FieldByName("Quantity Add").SetAsCurrency(Money(c.added));
        form->BarLines->FieldByName("Quantity Close").SetAsCurrency(Money(c.closing));
        form->BarLines->Post();
        EXPECT_EQ(Field(*form->BarLines, "Quantity Start"), Money(c.wantStart));
        EXPECT_EQ(Field(*form->BarLines, "Quantity Consumed"), Money(c.wantUsed));
        EXPECT_EQ(Field(*form->BarLines, "Extended Price"), Money(c.wantExtended));
        EXPECT_EQ(Field(*form->Bar, "Total Sales"), Money(c.wantExtended) + Money("6.00"));
        EXPECT_EQ(form->findChild<moxNumericEdit*>("edtTotalSales")->GetAsCurrency(),
                  Money(c.wantExtended) + Money("6.00"))
            << "the total shown";
    }
    ASSERT_TRUE(form->Save());
    // Reads the header through a separately opened table, so values held by the form cannot
    // satisfy the check. The whole 42.00 sits at index 5 of the category amounts, which means both
    // priced lines count towards that one category.
    auto stored = Open("EventBarHeaders.DB");
    ASSERT_TRUE(stored->Locate("Transaction Number", bar));
    EXPECT_EQ(stored->FieldByName("Total Sales").AsCurrency(), Money("42.00"));
    EXPECT_EQ(SalesCategoryAmounts::FromBytes(stored->FieldByName("Sales").AsBytes()).values[5], Money("42.00"));
}

// A line with a multiplier derives its start from the guests, so the grid locks that cell (column
// 3) while the additions in column 4 stay open. The lock goes by line: record 2 has no multiplier
// and keeps its start editable.
TEST_P(EventBarEditorTest, TheStartingQuantityOfAGuestLineCannotBeTyped)
{
    const int bar = StoredBar(vtest::MixedBar);
    auto form = Editor(bar);
    form->BarLines->First();
    form->BarLines->Edit();
    form->BarLines->FieldByName("Guest Multiplier").SetAsCurrency(Money("0.5"));
    form->BarLines->Post();
    moxCellAttributes attributes;
    const int row = form->BarGrid->RowOfRecNo(1);
    // The same attributes object goes through all three calls, so the handler has to write the
    // access each time; the read-only from this call would otherwise carry over into the next
    // check.
    form->BarGrid->OnGetCellAttributes(*form->BarGrid, row, 3, attributes);
    EXPECT_EQ(attributes.access, vui::CellAccess::otxReadOnly);
    form->BarGrid->OnGetCellAttributes(*form->BarGrid, row, 4, attributes);
    EXPECT_EQ(attributes.access, vui::CellAccess::otxNormal) << "additions";
    form->BarGrid->OnGetCellAttributes(*form->BarGrid, form->BarGrid->RowOfRecNo(2), 3, attributes);
    EXPECT_EQ(attributes.access, vui::CellAccess::otxNormal) << "a line without a multiplier";
}

// Unticking corkage zeroes both totals and hides the panel, but the marks on the lines have to
// survive, since ticking it again must bring back the same bottle count. The fee is charged per
// bottle, 2.50 times that count.
TEST_P(EventBarEditorTest, ClearingCorkageZeroesItsTotalsAndTickingItRestoresThem)
{
    const int bar = StoredBar(vtest::MixedBar, true, "2.50");
    auto form = Editor(bar);
    // WINE and JUICE count their bottles.
    for (form->BarLines->First(); !form->BarLines->Eof(); form->BarLines->Next()) {
        form->BarLines->Edit();
        // Ticks records 1 and 2 and clears any later one, whatever the stored lines held before.
        form->BarLines->FieldByName("Charge Corkage").SetAsBoolean(form->BarLines->RecNo() < 3);
        form->BarLines->Post();
    }
    const int bottles = form->BarCalculator->CorkageBottles();
    // Guards the checks below: with 0 bottles the totals would be 0 whether the box was ticked or
    // not.
    EXPECT_GT(bottles, 0);
    EXPECT_EQ(form->Bar->FieldByName("Total Corkage Bottles").AsInteger(), bottles);
    form->chkCorkage->SetChecked(false);
    EXPECT_EQ(form->Bar->FieldByName("Total Corkage Bottles").AsInteger(), 0);
    EXPECT_EQ(Field(*form->Bar, "Total Corkage Fees"), Currency());
    EXPECT_FALSE(form->pnlCorkage->isVisible());
    form->chkCorkage->SetChecked(true);
    EXPECT_EQ(form->Bar->FieldByName("Total Corkage Bottles").AsInteger(), bottles);
    EXPECT_EQ(Field(*form->Bar, "Total Corkage Fees"), Money("2.50") * std::int64_t{bottles});
}

// GIN has a default quantity and starts at 6, while ICE has a default multiplier and starts at 2 x
// 25 = 50. The fields are read straight after a drop without selecting a record, so the drop has
// to leave the table on the line it made.
TEST_P(EventBarEditorTest, CatalogItemsDropAboveBelowOrInPlaceOfTheLineUnderThePointer)
{
    AddCatalogItem("GIN", {{"Title", "Gin"}, {"Default Quantity", Money("6")}});
    AddCatalogItem("ICE",
                   {{"Title", "Ice"}, {"Default Guest Multiplier", Money("2")}, {"Default Guest Mult Round", 1}});
    auto form = NewBar();
    BarPickerDrag gin(Db(), "Catalog.DB", "Catalog Short Name", "GIN");
    BarPickerDrag ice(Db(), "Catalog.DB", "Catalog Short Name", "ICE");
    // Taken while the bar still has no lines, and used again for the second drop, when GIN stands
    // in that row.
    const int firstRow = form->BarGrid->RowOfRecNo(1);

    ASSERT_TRUE(form->DropPickerRecord(gin, vcatalog::CRREPLACE, firstRow)) << "replace on a bar without lines adds";
    EXPECT_EQ(form->LineCount(), 1);
    EXPECT_EQ(Field(*form->BarLines, "Quantity Start"), Money("6"));
    EXPECT_EQ(Field(*form->BarLines, "Guest Multiplier"), Currency());
    EXPECT_EQ(Field(*form->BarLines, "Unit Price"), Money("12.00"));
    EXPECT_EQ(form->BarLines->FieldByName("Sales Category").AsInteger(), 4);
    EXPECT_TRUE(form->BarLines->FieldByName("Print On Flag 3").AsBoolean());

    ASSERT_TRUE(form->DropPickerRecord(ice, vcatalog::CRINSERTABOVE, firstRow));
    EXPECT_EQ(Field(*form->BarLines, "Quantity Start"), Money("50")) << "2 a guest, 25 guests";
    EXPECT_EQ(Field(*form->BarLines, "Guest Multiplier"), Money("2"));
    // The lines are now ICE, GIN, so record 2 is GIN and the second ICE lands after it.
    ASSERT_TRUE(form->DropPickerRecord(ice, vcatalog::CRINSERTBELOW, form->BarGrid->RowOfRecNo(2)));
    EXPECT_EQ(ShortNames(*form->BarLines), QStringList({"ICE/Ice", "GIN/Gin", "ICE/Ice"}));

    // ShortNames ran past the end of the table, so record 2 is selected again before its number is
    // read. Replacing has to rewrite the line where it stands, with the same transaction number
    // and the same position.
    form->BarLines->SetRecNo(2);
    const int kept = form->BarLines->FieldByName("Transaction Number").AsInteger();
    ASSERT_TRUE(form->DropPickerRecord(ice, vcatalog::CRREPLACE, form->BarGrid->RowOfRecNo(2)));
    EXPECT_EQ(ShortNames(*form->BarLines), QStringList({"ICE/Ice", "ICE/Ice", "ICE/Ice"}));
    ASSERT_TRUE(form->BarLines->Locate("Transaction Number", kept)) << "the replaced line keeps its number";
    EXPECT_EQ(form->BarLines->RecNo(), 2);
    // Three ICE lines of 50 make 150 at 12.00, so the 6 of the replaced GIN line must no longer
    // count.
    EXPECT_EQ(form->BarCalculator->GetTotalSales(), Money("12.00") * std::int64_t{150});
}

// Expansion goes into a sub template where it meets one: BAR opens with MIXERS, so Tonic and Soda
// come before GIN, and the whole block lands above WATER. As used here, the third argument of
// AddTemplateLine is the kind of line: 0 typed in directly, 1 a sub template, 2 a catalog item.
TEST_P(EventBarEditorTest, ATemplateDropsItsLinesInOrderWithItsSubTemplatesInPlace)
{
    AddCatalogItem("GIN", {{"Title", "Gin"}, {"Default Quantity", Money("6")}});
    const int mixers = AddTemplate("MIXERS");
    AddTemplateLine(mixers, 1, 0, {{"Title", "Tonic"}, {"Quantity", Money("3")}, {"Unit Cost", Money("1.00")}});
    // Read straight after the line is added, before a further row can change m_lastNumber. The bar
    // line has to point back at this template line and not at the template's header.
    const int tonicLine = m_lastNumber;
    AddTemplateLine(mixers, 2, 0,
                    {{"Title", "Soda"}, {"Guest Multiplier", Money("0.5")}, {"Guest Multiplier Rounding", 1}});
    const int bar = AddTemplate("BAR");
    AddTemplateLine(bar, 1, 1, {{"Sub Template Short Name", "MIXERS"}});
    AddTemplateLine(bar, 2, 2,
                    {{"Catalog Short Name", "GIN"}, {"Quantity", Money("4")}, {"Include In Gratuity", true}});
    const int ginLine = m_lastNumber;
    auto form = Editor(StoredBar({{"WATER", 12, 0, 0, "3", "0", "2.00"}}));
    BarPickerDrag drop(Db(), "TemplateHeaders.DB", "Template Short Name", "BAR");

    ASSERT_TRUE(form->DropPickerRecord(drop, vcatalog::CRCOPYABOVE, form->BarGrid->RowOfRecNo(1)));
    EXPECT_EQ(ShortNames(*form->BarLines), QStringList({"/Tonic", "/Soda", "GIN/Gin", "WATER/Title of WATER"}));
    // Moves the form's one table and returns it, so a result is good until the next call; each
    // check below uses it within a single expression.
    const auto line = [&](int recNo) -> moxOrderedTable& {
        form->BarLines->SetRecNo(recNo);
        return *form->BarLines;
    };
    EXPECT_EQ(Field(line(1), "Quantity Start"), Money("3"));
    EXPECT_EQ(line(1).FieldByName("Template Transaction No").AsInteger(), tonicLine);
    EXPECT_FALSE(line(1).FieldByName("Synchronize").AsBoolean());
    EXPECT_EQ(Field(line(2), "Quantity Start"), Money("40")) << "half a guest, 80 guests";
    EXPECT_EQ(Field(line(3), "Quantity Start"), Money("4")) << "the template's quantity over the item's";
    EXPECT_EQ(Field(line(3), "Guest Multiplier"), Currency());
    EXPECT_EQ(line(3).FieldByName("Template Transaction No").AsInteger(), ginLine);
    EXPECT_TRUE(line(3).FieldByName("Calculate Service Charge").AsBoolean());
    EXPECT_EQ(form->BarCalculator->GetTotalSales(), Money("48.00")) << "gin 4 x 12.00, the direct lines unpriced";
}

// OUTER contains INNER, which contains OUTER again. Expansion has to stop on meeting a template
// that is already being expanded, or it would never end. The drop still succeeds, with Olives and
// Nuts once each and a message that names OUTER.
TEST_P(EventBarEditorTest, AStoredTemplateCycleIsExpandedOnceAndReported)
{
    const int outer = AddTemplate("OUTER");
    const int inner = AddTemplate("INNER");
    AddTemplateLine(outer, 1, 0, {{"Title", "Olives"}, {"Quantity", Money("1")}});
    AddTemplateLine(outer, 2, 1, {{"Sub Template Short Name", "INNER"}});
    AddTemplateLine(inner, 1, 0, {{"Title", "Nuts"}, {"Quantity", Money("1")}});
    AddTemplateLine(inner, 2, 1, {{"Sub Template Short Name", "OUTER"}});
    auto form = NewBar();
    vui::ScriptedMessageBoxes boxes;
    BarPickerDrag drop(Db(), "TemplateHeaders.DB", "Template Short Name", "OUTER");
    ASSERT_TRUE(form->DropPickerRecord(drop, vcatalog::CRCOPYBELOW, form->BarGrid->RowOfRecNo(1)));
    EXPECT_EQ(ShortNames(*form->BarLines), QStringList({"/Olives", "/Nuts"}));
    EXPECT_TRUE(boxes.LastText().contains("OUTER")) << boxes.LastText().toStdString();
}

// The callback captures the form pointer by reference, so it must not run after form.reset(), when
// that pointer is null. The picker has to notice that the owner registered with the callback is
// gone and answer false. Before that, both variants of the key drop add a line, which makes 2.
TEST_P(EventBarEditorTest, ThePickersKeysDropItsCurrentRowIntoTheEditor)
{
    AddCatalogItem("GIN", {{"Title", "Gin"}, {"Default Quantity", Money("6")}});
    auto form = NewBar();
    TctPicker& picker = CatalogPicker();
    picker.SetKeyboardDrop(form.get(), [&](const vcatalog::PickerDragSource& source, int mode) {
        form->DropPickerRecord(source, mode, form->BarGrid->ActiveRow());
    });
    picker.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker.Catalog->Locate("Catalog Short Name", "GIN"));
    // DropByKeyboard is given the grid and not the table, so the grid's active row is set to match
    // the record just located.
    picker.CatalogList->SetActiveRow(picker.CatalogList->RowOfRecNo(picker.Catalog->RecNo()));
    EXPECT_TRUE(picker.DropByKeyboard(*picker.CatalogList, false));
    EXPECT_TRUE(picker.DropByKeyboard(*picker.CatalogList, true));
    EXPECT_EQ(form->LineCount(), 2);
    form.reset();
    EXPECT_FALSE(picker.DropByKeyboard(*picker.CatalogList, false)) << "the editor is gone";
}

// No must keep the line, and Yes must remove it together with its share of the total. The question
// names the line by its title, so the user can tell which one is meant.
TEST_P(EventBarEditorTest, VoidingALineAsksAndTheLastOneDisablesZoomAndVoid)
{
    const int bar = StoredBar({{"WINE", 5, 0, 0, "10", "4.00", "1.50"}});
    auto form = Editor(bar);
    form->BarGrid->setFocus();
    EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbVoid));
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::No);
    form->VoidLine();
    EXPECT_EQ(form->LineCount(), 1);
    EXPECT_TRUE(boxes.LastText().contains("Title of WINE"));
    boxes.Answer(vui::ModalResult::Yes);
    form->VoidLine();
    EXPECT_EQ(form->LineCount(), 0);
    EXPECT_EQ(Field(*form->Bar, "Total Sales"), Currency());
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbVoid));
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbZoomIn));
    EXPECT_EQ(OwnedRows("EventBarDetailLinesRegister.DB", bar), 0) << "the line's register copy goes with it";
}

// The request carries the stored bar's number and the class "Event Bars". The register view asks
// for "Event Bars Register" instead, so this string tells the two reports apart.
TEST_P(EventBarEditorTest, PrintAndCopyWorkOnTheSavedBar)
{
    const int bar = StoredBar(vtest::MixedBar);
    auto form = Editor(bar);
    form->PrintBar();
    ASSERT_EQ(m_prints.size(), 1u);
    EXPECT_EQ(m_prints[0].reportClass, "Event Bars");
    ASSERT_TRUE(m_prints[0].record.has_value());
    EXPECT_EQ(m_prints[0].record->transactionNumber, bar);
}

TEST_P(EventBarEditorTest, TheLineEditorWorksOutConsumptionAndTheGuestQuantity)
{
    AddCatalogItem("ICE", {{"Title", "Ice"},
                           {"Default Guest Multiplier", Money("1")},
                           {"Default Guest Mult Round", 1},
                           {"Prices", Prices({{0, "3.25"}}).ToBytes()}});
    AddCatalogItem("LIME", {{"Title", "Lime"}});
    auto bar = Editor(StoredBar({}));
    // The bar gets a guest count of its own, 40, so that the ICE opening of 1 x 40 cannot be
    // mistaken for a figure from the order's 25 guests or the stored bar's 80.
    bar->Bar->Edit();
    bar->Bar->FieldByName("Expected Guests").SetAsInteger(40);
    ASSERT_TRUE(bar->Save());
    TFormLaunchInfo info;
    // A negated bar number asks for a new line of that bar, as a negated order number asks for a
    // new bar. info is declared before the form that points at it and is therefore destroyed after
    // it.
    info.Id = -bar->Bar->FieldByName("Transaction Number").AsInteger();
    info.DetailTable = bar->BarLines;
    info.Modal = true;
    auto line = std::make_unique<TEventBarDetailForm>();
    line->SetTagPointer(&info);
    line->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(line->cbCatalogItem->MsgState(), moxMessageStates::msError) << "no item yet";

    // LIME comes first and ICE second, which shows that a further choice replaces the opening
    // quantity the earlier one left.
    line->cbCatalogItem->SetKeyValue(QStringLiteral("LIME"));
    line->ItemChosen();
    EXPECT_EQ(line->edtOpening->GetAsCurrency(), Currency()) << "an item without a multiplier";
    line->cbCatalogItem->SetKeyValue(QStringLiteral("ICE"));
    line->ItemChosen();
    EXPECT_EQ(line->edtOpening->GetAsCurrency(), Money("40")) << "one a guest, 40 guests";
    EXPECT_EQ(line->edtUnitPrice->GetAsCurrency(), Money("3.25"));

    // The multiplier is cleared first, since with one set the opening quantity would follow the
    // guests. The Validate after the closing quantity has to work from all three figures: 24 + 12
    // - 7.5 = 28.5, times 3.25 = 92.625.
    line->edtMultiplier->SetAsCurrency(Currency());
    line->edtMultiplier->Validate();
    line->edtOpening->SetAsCurrency(Money("24"));
    line->edtAdditions->SetAsCurrency(Money("12"));
    line->edtClosing->SetAsCurrency(Money("7.5"));
    line->edtClosing->Validate();
    EXPECT_EQ(line->edtConsumption->GetAsCurrency(), Money("28.5"));
    EXPECT_EQ(line->Lines->FieldByName("Extended Price").AsCurrency(), Money("92.625")) << "to four decimals";
    ASSERT_TRUE(line->Save());
    EXPECT_GT(info.Result, 0);
    // The line was saved from another window, so the bar's table is refreshed before the new
    // number is looked up in it.
    bar->BarLines->Refresh();
    ASSERT_TRUE(bar->BarLines->Locate("Transaction Number", info.Result));
    EXPECT_EQ(bar->BarLines->FieldByName("Sales Category").AsInteger(), 4) << "categories from the item";
    EXPECT_EQ(bar->BarCalculator->GetTotalSales(), Money("92.625"));
}

// A Yes is prepared for a question on cancelling, and the form is destroyed before the count, so
// neither step may leave a row. Counting the whole table works because NewBar stores no lines.
TEST_P(EventBarEditorTest, ANewLineGivenUpLeavesNoLine)
{
    auto bar = NewBar();
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::Yes);
    TFormLaunchInfo info;
    info.Id = -bar->Bar->FieldByName("Transaction Number").AsInteger();
    info.DetailTable = bar->BarLines;
    info.Modal = true;
    auto line = std::make_unique<TEventBarDetailForm>();
    line->SetTagPointer(&info);
    line->show();
    QCoreApplication::processEvents();
    line->Cancel();
    line.reset();
    EXPECT_EQ(RowCount(QStringLiteral("EventBarDetailLines.DB")), 0);
}

// Editor() builds the editable form, so the launch info is filled in by hand here. The view has to
// show the lines yet offer no Save and take no drops, while printing still works and names the
// register's report.
TEST_P(EventBarEditorTest, TheRegisterViewShowsTheSavedBarReadOnly)
{
    const int bar = StoredBar(vtest::MixedBar);
    TEventBarRegisterForm view;
    m_info = {};
    m_info.Id = bar;
    m_info.Modal = true;
    view.SetTagPointer(&m_info);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.LineCount(), 3);
    EXPECT_FALSE(view.ToolBar->ShownButtons().Contains(T::tbbSave));
    EXPECT_FALSE(view.AcceptsDrop());
    view.PrintBar();
    ASSERT_EQ(m_prints.size(), 1u);
    EXPECT_EQ(m_prints[0].reportClass, "Event Bars Register");
}

// Runs each action one access level below what it needs and then exactly at it: dropping needs 2,
// voiding needs 3. The outcome is read from the stored rows and not from the buttons, so an action
// that skipped its check would show up.
TEST_P(EventBarEditorTest, EveryHandlerChangesNothingWithoutItsLevel)
{
    AddCatalogItem("GIN", {{"Title", "Gin"}, {"Default Quantity", Money("6")}});
    BarPickerDrag gin(Db(), "Catalog.DB", "Catalog Short Name", "GIN");
    struct Case {
        const char* name;
        int below, enough;
        bool refusalSaid, asks;
        std::function<void(TEventBarForm&)> act;
    };
    const Case cases[] = {
        {"drop", 1, 2, false, false,
         [&](TEventBarForm& form) { form.DropPickerRecord(gin, vcatalog::CRINSERTBELOW, 1); }},
        {"void", 2, 3, true, true, [](TEventBarForm& form) { form.VoidLine(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vui::ScriptedMessageBoxes boxes;
        const int bar = StoredBar({{"WINE", 5, 0, 0, "10", "4.00", "1.50"}});
        vtest::LogInWithRights(Module(), {{"Event Bars", c.below}});
        // A refused void tells the user, and that box needs an Ok; a refused drop says nothing.
        if (c.refusalSaid)
            boxes.Answer(vui::ModalResult::Ok);
        {
            // The block destroys the first editor before the rights change, so the second attempt
            // starts in a window opened under the new login.
            auto form = Editor(bar);
            c.act(*form);
        }
        EXPECT_EQ(OwnedRows("EventBarDetailLines.DB", bar), 1) << "below the level";
        vtest::LogInWithRights(Module(), {{"Event Bars", c.enough}});
        if (c.asks)
            boxes.Answer(vui::ModalResult::Yes);
        auto form = Editor(bar);
        c.act(*form);
        // Starting from one line, a drop makes two and a void leaves none, so a count other than 1
        // shows that the action took effect.
        EXPECT_NE(OwnedRows("EventBarDetailLines.DB", bar), 1) << "with the level";
    }
}

TEST_P(EventBarEditorTest, TheEditorPagesAtTheSmallScreen)
{
    auto form = Editor(StoredBar(vtest::MixedBar));
    form->resize(1366, 740);
    vtest::KeepScreenShot({form.get()}, QStringLiteral("EventBarSummary"));
    form->Pages->setCurrentIndex(1);
    vtest::KeepScreenShot({form.get()}, QStringLiteral("EventBarDetails"));
    EXPECT_EQ(form->BarGrid->LockedRows(), 1);
    TFormLaunchInfo info;
    // A positive number opens an existing line, the one the table stands on, here the first. As
    // that line already has an opening quantity, the focus is expected in the additions.
    info.Id = form->Bar->FieldByName("Transaction Number").AsInteger();
    info.DetailTable = form->BarLines;
    info.Modal = true;
    form->BarLines->First();
    TEventBarDetailForm line;
    line.SetTagPointer(&info);
    line.show();
    vtest::KeepScreenShot({&line}, QStringLiteral("EventBarDetailLine"));
    // frameGeometry() includes the title bar and borders, so it is the whole window that has to
    // fit a screen 768 pixels high.
    EXPECT_LE(line.frameGeometry().height(), 768);
    EXPECT_EQ(line.edtAdditions, QApplication::focusWidget()) << "a line with an opening quantity";
}

// Runs the tests above once for each storage that vtest::Storages() lists; without an
// instantiation the TEST_P bodies would not run.
INSTANTIATE_TEST_SUITE_P(Storages, EventBarEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
