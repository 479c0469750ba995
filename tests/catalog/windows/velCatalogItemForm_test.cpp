/*
 * Drives the catalog item editor as a user would, through its fields, price grid and toolbar, and
 * compares what it shows with what reaches Catalog.DB. In the first fixture, Editor opens a form
 * on an item id, Type enters values, Save or the toolbar stores them, and Stored reads the record
 * back through a table of its own. The form and the fixture share one launch info, which carries
 * the id in and the result out. The second fixture repeats the main path on a site without any
 * price lists defined, to show that the shipped defaults are enough.
 */
#include "catalog/windows/velCatalogItemForm.h"

#include "catalog/windows/PriceListGrid.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "components/forms/mxTypSup.h"
#include "core/windows/velGeneralSupport.h"
#include "tests/core/ReportPrintCapture.h"
#include "platform/spell/ScriptedCorrections.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/support/EventLoop.h"

#include <QLineEdit>
#include <QTest>

#include "tests/support/RegionalScope.h"

#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;

class CatalogItemTest : public vtest::OrdersTest {
protected:
    // Prices typed and shown as the program writes them by default, whatever the machine's locale.
    vtest::RegionalScope m_regional;

    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two lists are set up: list 0 has its price typed, while list 1 computes it as 200 per
        // cent of the unit cost.
        SetCodeListEntries(Module().CodeLists().clPriceList, 2);
        AddPriceList(0, 0);
        AddPriceList(1, 1, 0, 0, "200");
        m_soup = AddCatalogItem("Soup");
    }

    void TearDown() override
    {
        // Members are destroyed only after TearDown has run, so the table is closed here, before
        // the base class removes the database under it.
        m_stored.reset();
        vtest::OrdersTest::TearDown();
    }

    // The editor on the item (0: a new one), shown.
    std::unique_ptr<TCatalogItemForm> Editor(int id)
    {
        auto form = std::make_unique<TCatalogItemForm>();
        // The form keeps a pointer to m_info, so the id is set before the form is shown. A further
        // call overwrites the id for a form that is still open, since both share this one member.
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // The modified flag is set after the text because Qt's line edits clear it in setText.
    // WriteToField then passes the text to the form's record without the focus having to leave the
    // field.
    static void Type(moxEdit& editor, const QString& text)
    {
        editor.setText(text);
        editor.setModified(true);
        editor.WriteToField();
    }
    static void Type(moxNumericEdit& editor, const char* amount)
    {
        editor.SetAsCurrency(vtest::Money(amount));
        editor.setModified(true);
        editor.WriteToField();
        // Setting a value in code does not count as finished editing, so the signal is sent by
        // hand for the form's handlers to run.
        emit editor.editingFinished();
    }

    // Ten servings of a portion for 25.00.
    void StoreRecipe()
    {
        InsertRow("UnitsOfMeasure.DB", {{"Unit Name", "portion"}, {"Measure Type", 0}, {"Base Units", 1.0}});
        InsertRow("RecipeHeaders.DB", {{"Recipe Short Name", "Stock"},
                                       {"Title", "Chicken stock"},
                                       {"Yield Quantity", 10.0},
                                       {"Serving Size Qty", 1.0},
                                       {"Serving Size UOM", "portion"},
                                       {"Cost Total", vtest::Money("25.00")}});
    }

    // Opens the table anew on each call, so the record is read as stored. The returned reference
    // lasts only until the next call, which replaces m_stored. The lookup uses EXPECT because
    // gtest's ASSERT works only in functions returning void; a missing name is reported and the
    // caller reads on.
    vdb::Table& Stored(const char* shortName)
    {
        m_stored = Open("Catalog.DB");
        EXPECT_TRUE(m_stored->Locate(QStringLiteral("Catalog Short Name"), QString::fromLatin1(shortName)));
        return *m_stored;
    }

    TFormLaunchInfo m_info;
    std::unique_ptr<vdb::Table> m_stored;
    int m_soup = 0;
};

TEST_P(CatalogItemTest, ANewItemKeepsItsPricesWithTheirStampsAndTheServingUnit)
{
    auto form = Editor(0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Catalog Item"));
    Type(*form->edtShortName, QStringLiteral("Salad"));
    Type(*form->edtUnitCost, "4.00");
    TPriceListGrid& prices = *form->Prices;
    const int typed = prices.RowOfList(0);
    // List 1 follows the typed cost before any save: 200 per cent of 4.00 is 8.00.
    EXPECT_EQ(prices.ShownPrice(1), vtest::Money("8.00")) << "list 1 is twice the cost";
    prices.TypePrice(prices.ListOfRow(typed), vtest::Money("10.00"));
    // The ratio is the cost as a percentage of the price, 4.00 / 10.00 = 40.00. Without a cost the
    // text is empty rather than zero.
    EXPECT_EQ(TPriceListGrid::CostRatio(vtest::Money("4.00"), prices.ShownPrice(0)), QStringLiteral("40.00"));
    EXPECT_TRUE(TPriceListGrid::CostRatio(vbase::Currency(), vtest::Money("10.00")).isEmpty());
    ASSERT_TRUE(form->Save());
    EXPECT_GT(m_info.Result, 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Catalog Item Salad"));

    vdb::Table& salad = Stored("Salad");
    // The prices sit in one binary field and are indexed by list code, so entries[0] is the typed
    // list and entries[1] the computed one.
    const PriceListArray stored = PriceListArray::FromBytes(salad.FieldByName(QStringLiteral("Prices")).AsBytes());
    EXPECT_EQ(stored.entries[0].price, vtest::Money("10.00"));
    EXPECT_EQ(stored.entries[0].dateSet, vbase::EncodeDate(2024, 5, 14)) << "Price Last Set";
    EXPECT_EQ(stored.entries[0].costWhenSet, vtest::Money("4.00"));
    EXPECT_EQ(stored.entries[1].price, vtest::Money("8.00")) << "the price last shown";
    EXPECT_EQ(salad.FieldByName(QStringLiteral("Unit Cost")).AsCurrency(), vtest::Money("4.00"));
    EXPECT_EQ(salad.FieldByName(QStringLiteral("Recipe Quantity UOM")).AsString(), QStringLiteral("serving"));
}

// A price typed into its cell and saved by the toolbar before the cell is left is the price stored.
TEST_P(CatalogItemTest, APriceStillInItsCellIsSavedWithTheItem)
{
    auto form = Editor(0);
    Type(*form->edtShortName, QStringLiteral("Salad"));
    TPriceListGrid& prices = *form->Prices;
    prices.SetActiveCell(prices.RowOfList(0), TPriceListGrid::PriceColumn);
    ASSERT_TRUE(prices.StartEditingState());
    QLineEdit* cell = nullptr;
    // The grid's cell editor is not exposed, so it is found as the visible line edit among the
    // grid's children.
    for (QLineEdit* editor : prices.findChildren<QLineEdit*>())
        if (editor->isVisible())
            cell = editor;
    ASSERT_TRUE(cell) << "the cell's editor";
    cell->setFocus();
    cell->setText(QStringLiteral("12.50"));
    // The text is so far only in the open cell editor, with nothing written to the price array.
    // Saving must therefore take it over first, or 12.50 would be lost.
    form->ToolBar->ClickButton(moxToolBarButtonTypes::tbbSave);
    const PriceListArray stored =
        PriceListArray::FromBytes(Stored("Salad").FieldByName(QStringLiteral("Prices")).AsBytes());
    EXPECT_EQ(stored.entries[0].price, vtest::Money("12.50"));
}

TEST_P(CatalogItemTest, AComputedPriceIsTypedOnlyOnceOverriddenAndThenDrawnInTheWarningColours)
{
    auto form = Editor(m_soup);
    TPriceListGrid& prices = *form->Prices;
    const int row = prices.RowOfList(1);
    // Resolves a cell's attributes from a cleared start, so nothing carries over from the previous
    // call. The caller's variable keeps the full result, which lets the colour be checked after
    // the access.
    const auto access = [&](int col, moxCellAttributes& attributes) {
        attributes = {};
        prices.CellAt(row, col)->ResolveAttributes(row, col, attributes);
        return attributes.access;
    };
    moxCellAttributes attributes;
    EXPECT_EQ(access(TPriceListGrid::PriceColumn, attributes), vui::CellAccess::otxReadOnly);
    EXPECT_EQ(access(TPriceListGrid::OverrideColumn, attributes), vui::CellAccess::otxNormal);
    // The override is set in the price array itself, not through its cell, so the next check shows
    // that the price cell reads its access from there.
    prices.Prices().entries[1].overridden = true;
    EXPECT_EQ(access(TPriceListGrid::PriceColumn, attributes), vui::CellAccess::otxNormal);
    EXPECT_EQ(attributes.color, MessageStateStyles(S::msWarn).background);
}

TEST_P(CatalogItemTest, ShortNamesMustBeGivenAndUnusedIgnoringCase)
{
    auto form = Editor(0);
    // Soup is already stored: an empty name and SOUP are errors, while Soups differs by a letter
    // and passes. The state is read right after setText, without a save or a change of focus.
    for (const auto& [name, state] :
         {std::pair{"", S::msError}, std::pair{"SOUP", S::msError}, std::pair{"Soups", S::msNone}}) {
        form->edtShortName->setText(QString::fromLatin1(name));
        EXPECT_EQ(form->edtShortName->MsgState(), state) << name;
    }
    form->edtShortName->setText(QStringLiteral("soup"));
    vui::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(form->Save());
    EXPECT_EQ(RowCount(QStringLiteral("Catalog.DB")), 1);
}

TEST_P(CatalogItemTest, ARecipeMakesTheCostReadOnlyAndComputed)
{
    StoreRecipe();
    auto form = Editor(m_soup);
    EXPECT_FALSE(form->edtUnitCost->isReadOnly());
    EXPECT_TRUE(form->edtRecipeTitle->isHidden());
    // The recipe is chosen from the recipes, not typed.
    const int stock = form->edtRecipe->findText(QStringLiteral("Stock"));
    ASSERT_GE(stock, 0);
    form->edtRecipe->setCurrentIndex(stock);
    // Qt sends activated only when the user picks an entry, not on setCurrentIndex, so it is
    // emitted here to make the form take the recipe.
    emit form->edtRecipe->activated(stock);
    EXPECT_TRUE(form->edtUnitCost->isReadOnly());
    EXPECT_EQ(form->Items->FieldByName(QStringLiteral("Recipe Short Name")).AsString(), QStringLiteral("Stock"));
    EXPECT_FALSE(form->edtRecipeTitle->isHidden());
    EXPECT_EQ(form->edtRecipeTitle->text(), QStringLiteral("Chicken stock"));
    EXPECT_EQ(form->Items->FieldByName(QStringLiteral("Recipe Quantity")).AsCurrency(), vbase::Currency::FromInt(1));
    EXPECT_EQ(form->Items->FieldByName(QStringLiteral("Recipe Quantity UOM")).AsString(), QStringLiteral("serving"));
    // Ten servings cost 25.00, so the one serving filled in above costs 25.00 / 10 = 2.50.
    EXPECT_EQ(form->Items->FieldByName(QStringLiteral("Unit Cost")).AsCurrency(), vtest::Money("2.50"));
    ASSERT_TRUE(form->Save());
    EXPECT_TRUE(form->edtUnitCost->isReadOnly());
    EXPECT_EQ(Stored("Soup").FieldByName(QStringLiteral("Unit Cost")).AsCurrency(), vtest::Money("2.50"));

    // Delete clears the choice: the cost is typed again and the serving is dropped.
    form->edtRecipe->setFocus();
    QTest::keyClick(form->edtRecipe, Qt::Key_Delete);
    EXPECT_TRUE(form->Items->FieldByName(QStringLiteral("Recipe Short Name")).AsString().isEmpty());
    EXPECT_FALSE(form->edtUnitCost->isReadOnly());
    EXPECT_TRUE(form->edtRecipeTitle->isHidden());
    EXPECT_TRUE(form->Items->FieldByName(QStringLiteral("Recipe Quantity")).AsCurrency().IsZero());
}

TEST_P(CatalogItemTest, QuantityAndMultiplierExcludeEachOther)
{
    auto form = Editor(m_soup);
    Type(*form->edtGuestMultiplier, "1.5");
    // Whichever of the two is entered last wins and sets the other to zero. It is checked in both
    // directions, as each field has to clear the other.
    Type(*form->edtDefaultQuantity, "2");
    EXPECT_TRUE(form->edtGuestMultiplier->GetAsCurrency().IsZero());
    Type(*form->edtGuestMultiplier, "1.5");
    EXPECT_TRUE(form->edtDefaultQuantity->GetAsCurrency().IsZero());
    Type(*form->edtDefaultQuantity, "-1");
    // A negative quantity is only a warning, not an error.
    EXPECT_EQ(form->edtDefaultQuantity->MsgState(), S::msWarn);
}

TEST_P(CatalogItemTest, WithoutCatalogLevelTwoASaveIsRefusedAndSaysSoAndTheEditIsKept)
{
    LogInWith({{"Catalog", 1}});
    auto form = Editor(m_soup);
    form->Items->Edit();
    form->Items->FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Changed"));
    // Must exist before Save, so that the refusal is caught here and its text can be read from
    // LastText.
    vui::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(form->Save());
    EXPECT_FALSE(boxes.LastText().isEmpty());
    // The record stays in edit state after the refusal, so the typed title is still there for the
    // user, while the stored record keeps its old one.
    EXPECT_TRUE(form->Items->Editing());
    EXPECT_NE(Stored("Soup").FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Changed"));
}

TEST_P(CatalogItemTest, SpellCheckFollowsTheTextFieldsAndF6CorrectsTheTitleIntoTheItem)
{
    auto form = Editor(m_soup);
    form->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, and activation may arrive
    // later through the event loop. Without this wait the focus changes below might not reach the
    // toolbar.
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return form->isActiveWindow(); }));
    const std::pair<QWidget*, bool> fields[] = {{form->edtShortName, false},
                                                {form->edtTitle, true},
                                                {form->edtDescription, true},
                                                {form->edtWorkOrderNote, true},
                                                {form->edtUnitCost, false}};
    for (const auto& [field, offered] : fields) {
        field->setFocus();
        EXPECT_EQ(form->ToolBar->EnabledButtons().Contains(T::tbbSpell), offered) << field->metaObject()->className();
    }
    form->edtTitle->setFocus();
    Type(*form->edtTitle, QStringLiteral("A smal table"));
    vspell::ScriptedCorrections corrections;
    // The answer is queued before F6 starts the check, since the correction is asked for while the
    // key is being handled.
    corrections.Answer(vspell::CorrectionAction::Change, QStringLiteral("small"));
    QTest::keyClick(form->edtTitle, Qt::Key_F6);
    // One question means that only "smal" was stopped at; "A" and "table" passed.
    ASSERT_EQ(corrections.Asked().size(), 1u);
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Stored("Soup").FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("A small table"));
}

TEST_P(CatalogItemTest, PrintNarrowsTheCatalogReportToTheItem)
{
    vtest::ReportPrintCapture prints;
    auto form = Editor(m_soup);
    EXPECT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbPrint));
    form->ToolBar->ClickButton(T::tbbPrint);
    ASSERT_EQ(prints.Prints().size(), 1u);
    const vcore::ReportPrint& printed = prints.Prints()[0].print;
    EXPECT_EQ(printed.reportClass, QStringLiteral("Catalog"));
    ASSERT_TRUE(printed.record);
    EXPECT_EQ(printed.record->transactionNumber, m_soup);
    EXPECT_EQ(printed.record->limitsText, QStringLiteral("Catalog Item Soup"));
    // This second editor sets the shared m_info to id 0 while the first form is still open, so it
    // comes last in the test.
    EXPECT_FALSE(Editor(0)->ToolBar->EnabledButtons().Contains(T::tbbPrint)) << "a new item has nothing to print";
}

INSTANTIATE_TEST_SUITE_P(Storages, CatalogItemTest, vtest::Storages(), vtest::CaseName());

// The site exactly as the program's first start makes it: no list filled, no price list defined.
class NewSiteCatalogItemTest : public vtest::MainDatabaseTest, public ::testing::WithParamInterface<vtest::Storage> {
protected:
    vtest::RegionalScope m_regional;
    // Hands the test parameter to the base fixture, so the site is made in the storage under test.
    vtest::Storage SiteStorage() const override { return GetParam(); }
};

TEST_P(NewSiteCatalogItemTest, TheFirstItemSavesWithAPriceTypedOnAShippedList)
{
    // Declared before the form, so that it is destroyed after it; the form holds its address.
    TFormLaunchInfo info;
    TCatalogItemForm form;
    form.SetTagPointer(&info);
    form.show();
    form.edtShortName->setText(QStringLiteral("Canapes"));
    form.edtShortName->setModified(true);
    form.edtShortName->WriteToField();
    // Every list the editor asks for has its default entry; none refuses the item.
    for (moxCTEdit* code : form.findChildren<moxCTEdit*>()) {
        // isVisibleTo leaves out editors that the form itself hides, which the user could not
        // correct anyway.
        if (code->isVisibleTo(&form)) {
            EXPECT_NE(code->MsgState(), S::msError) << code->DataField().toStdString();
        }
    }

    TPriceListGrid& prices = *form.Prices;
    ASSERT_GE(prices.RowOfList(0), 0);
    const int regular = prices.RowOfList(1);
    ASSERT_GE(regular, 0);
    prices.SetActiveCell(regular, TPriceListGrid::PriceColumn);
    // Unlike in the fixture above, list 1 has no percentage here, so its price cell can be edited
    // without an override.
    ASSERT_TRUE(prices.StartEditingState()) << "a price is typed on a shipped list";
    QLineEdit* cell = nullptr;
    for (QLineEdit* editor : prices.findChildren<QLineEdit*>())
        if (editor->isVisible())
            cell = editor;
    ASSERT_TRUE(cell);
    cell->setFocus();
    cell->setText(QStringLiteral("3.25"));
    form.ToolBar->ClickButton(T::tbbSave);

    vdb::Table items(Db(), QStringLiteral("Catalog.DB"));
    items.Open();
    ASSERT_TRUE(items.Locate(QStringLiteral("Catalog Short Name"), QStringLiteral("Canapes")));
    const PriceListArray stored = PriceListArray::FromBytes(items.FieldByName(QStringLiteral("Prices")).AsBytes());
    EXPECT_EQ(stored.entries[1].price, vtest::Money("3.25"));
    moxCodeList& categories = Module().CodeLists().clContractCategory;
    // The category was never chosen in this test, so the stored code must be described like the
    // list's default.
    EXPECT_EQ(categories.GetDescription(items.FieldByName(QStringLiteral("Contract Category")).AsInteger()),
              categories.GetDescription(categories.GetDefaultCode()));
}

INSTANTIATE_TEST_SUITE_P(Storages, NewSiteCatalogItemTest, vtest::Storages(), vtest::CaseName());

} // namespace
