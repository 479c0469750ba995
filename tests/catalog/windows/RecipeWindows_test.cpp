/*
 * Exercises the recipe editor, its line editors, the scaled print and the recipe list on a stored
 * tree in which BANQUET uses PIE and SAUCE, and PIE uses DOUGH and SAUCE. Tests open real windows
 * through the fixture's helpers, act on their controls or handlers, and compare the form's own
 * records with the stored rows. Costs climb the tree, so a change in PIE is followed into BANQUET.
 * The print routine, the logged-in user and the security switch are global: SetUp saves them and
 * puts in a recorder for prints, and TearDown puts them back.
 */
#include "catalog/engine/IngredientPickerDrag.h"
#include "catalog/engine/PickerDrag.h"
#include "catalog/engine/RecipeCopies.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "catalog/windows/velISPicker.h"
#include "catalog/windows/velRecipeCommentLineForm.h"
#include "catalog/windows/velRecipeForm.h"
#include "catalog/windows/velRecipeIngredientLineForm.h"
#include "catalog/windows/velRecipeListForm.h"
#include "catalog/windows/velScaleRecipeForm.h"
#include "catalog/windows/velSubRecipeLineForm.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/RecipeTreeFixture.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/support/WindowShot.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::CRCOPYABOVE;
using vcatalog::CRINSERTBELOW;
using vcatalog::CRREPLACE;

// Shared by the checks on the sub-recipe and ingredient line editors, which must ask in the same
// words.
const QString ErrorsQuestion =
    QStringLiteral("There are errors on the form, any edits will be lost. Is this what you want?");

// Adds to the recipe tree the helpers that open windows and imitate typing and choosing, and
// guards the global state the tests change. Printing is replaced by a list of requests, so a test
// can examine what would have been printed.
class RecipeWindowTest : public vtest::RecipeTreeTest {
protected:
    void SetUp() override
    {
        vtest::RecipeTreeTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this one, so it is tested before
        // any global is replaced.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_savedUser = LoggedInUser();
        m_savedSecurity = VelmoraGlobals::Instance().UseSecurity;
        m_savedPrint = vcore::ReportPrintRoutine();
        // The recorder captures this fixture and is stored in a global, so it must be gone before
        // the fixture is.
        vcore::ReportPrintRoutine() = [this](vui::Form&, const vcore::ReportPrint& print) {
            m_prints.push_back(print);
        };
    }

    void TearDown() override
    {
        // Put back first: the installed routine may hold this fixture, or locals of a test body
        // that has already ended.
        vcore::ReportPrintRoutine() = m_savedPrint;
        // The picker is reached through a global function and belongs to no form here, so it would
        // otherwise outlast the test that showed it.
        FreeIngredientPicker();
        SetLoggedInUser(m_savedUser);
        VelmoraGlobals::Instance().UseSecurity = m_savedSecurity;
        vtest::RecipeTreeTest::TearDown();
    }

    template <class Form>
    std::unique_ptr<Form> Window(int id)
    {
        auto form = std::make_unique<Form>();
        // One launch info serves the windows opened this way and is passed by address; a later
        // call changes the Id in that same object.
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        // Lets the events posted by show() be handled, so tests find the window laid out and
        // visible.
        QCoreApplication::processEvents();
        return form;
    }

    // A line editor on the recipe's line (id > 0) or a new line after the caller's current one.
    template <class Editor>
    std::unique_ptr<Editor> LineEditor(TRecipeForm& recipe, int id)
    {
        auto form = std::make_unique<Editor>();
        // Callers ask for a new line with the recipe's number negated: -Dough means a new line in
        // DOUGH.
        m_lineInfo.Id = id;
        // The editor works on the recipe form's own table, so the recipe window must outlive it.
        // Tests declare the recipe first, which makes the editor go first.
        m_lineInfo.DetailTable = recipe.RecipeLines;
        m_lineInfo.Modal = true;
        form->SetTagPointer(&m_lineInfo);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    static void Choose(moxLookUpCombo& combo, const char* name)
    {
        const int index = combo.findText(QString::fromLatin1(name));
        // findText gives -1 for a missing name. The assertion ends only this helper, and the test
        // goes on with its choice not made.
        ASSERT_GE(index, 0) << name;
        combo.setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, so setting the index from code
        // needs the signal sent by hand.
        emit combo.activated(index);
    }

    static void Type(moxNumericEdit& editor, const char* text)
    {
        editor.setFocus();
        editor.setText(QString::fromLatin1(text));
        // setText clears the modified flag; it is raised again so that Validate treats the text as
        // typed.
        editor.setModified(true);
        editor.Validate();
    }

    // Reads the stored header, whereas form->Recipe also shows edits not yet saved. Tests use the
    // two side by side to tell the stages apart.
    vbase::Variant Header(int recipe, const char* field)
    {
        return Value("RecipeHeaders.DB", recipe, QString::fromLatin1(field));
    }

    TFormLaunchInfo m_info;
    TFormLaunchInfo m_lineInfo;
    // Prints in the order they were asked for; a test that swaps in its own routine has to add to
    // it itself.
    std::vector<vcore::ReportPrint> m_prints;
    std::function<void(vui::Form&, const vcore::ReportPrint&)> m_savedPrint;
    TLoggedInUser m_savedUser;
    bool m_savedSecurity = false;
};

TEST_P(RecipeWindowTest, TheEditorKeepsTheCostsCurrentAndASaveReachesTheParents)
{
    auto form = Window<TRecipeForm>(Pie);
    EXPECT_EQ(form->LineCount(), 2);
    EXPECT_FALSE(form->Recipe->Editing()) << "costs already current: nothing is rewritten on opening";
    EXPECT_TRUE(form->UsedIn->isVisible());
    EXPECT_EQ(form->uRLines->RecordCount(), 1) << "BANQUET uses PIE";
    vtest::SaveWindowShot(*form, QStringLiteral("recipe-summary"));

    // PIE's lines cost 22.00 for 1 kg of DOUGH and 10.00 for 1 l of SAUCE. Ten per cent of 32.00
    // is 3.20, the total becomes 35.20, and over 4 servings that is 8.80 each. The figures must be
    // there before any save.
    Type(*form->edtAllowanceSpice, "10");
    EXPECT_EQ(form->Recipe->FieldByName(QStringLiteral("Cost Spice")).AsCurrency(), Money("3.20"));
    EXPECT_EQ(form->Recipe->FieldByName(QStringLiteral("Cost Total")).AsCurrency(), Money("35.20"));
    EXPECT_EQ(form->Recipe->FieldByName(QStringLiteral("Cost Per Serving")).AsCurrency(), Money("8.80"));
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(Header(Pie, "Cost Total"), MoneyValue("35.20"));
    EXPECT_EQ(Value("RecipeLines.DB", 75, QStringLiteral("Cost Extended")), MoneyValue("17.60")) << "2 portions of PIE";
    // BANQUET's 2 portions of PIE cost 17.60 and its 0.5 l of SAUCE 5.00, together 22.60: the save
    // went beyond the line to the parent's total.
    EXPECT_EQ(Header(Banquet, "Cost Total"), MoneyValue("22.60"));

    // The ingredients with the picker beside the grid, as a 1366 x 768 screen shows them.
    form->Pages->setCurrentIndex(1);
    // The editor takes the left 1000 pixels and the picker starts at x = 1000, so the two stand
    // side by side without overlapping.
    form->setGeometry(0, 0, 1000, 600);
    TisPicker& picker = IngredientPicker();
    picker.ShowInactive();
    picker.move(1000, 60);
    vtest::KeepScreenShot({form.get(), &picker}, QStringLiteral("recipe-ingredients-with-picker"));
}

TEST_P(RecipeWindowTest, ANewRecipeNeedsAFreeShortNameBeforeItTakesLines)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Window<TRecipeForm>(-1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("New Recipe"));
    EXPECT_FALSE(form->UsedIn->isVisible());
    EXPECT_FALSE(form->miScaledRecipe->isEnabled());
    // An empty name and "pie", which PIE holds in another letter case, are errors; TART is free.
    for (const auto& [typed, error] : {std::pair{"", true}, std::pair{"pie", true}, std::pair{"TART", false}}) {
        form->edtShortName->setText(QString::fromLatin1(typed));
        EXPECT_EQ(form->ToolBar->ErrorCount() > 0, error) << typed;
    }
    form->edtShortName->setText(QString());
    // With the name empty again, both ways of adding a line must refuse, and the header count of 4
    // shows that nothing was stored on the way.
    EXPECT_EQ(form->OpenLineEditor(vcatalog::IngredientRecipeLine, true, false), -1);
    EXPECT_FALSE(form->DropPickerRecord({QStringLiteral("EGG"), QString(), CRINSERTBELOW}, 1));
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), 4);

    form->edtShortName->setText(QStringLiteral("TART"));
    // Marks the name as typed and moves it into the record, since the drop stores the header from
    // there.
    form->edtShortName->setModified(true);
    form->edtShortName->WriteToField();
    EXPECT_TRUE(form->DropPickerRecord({QStringLiteral("EGG"), QString(), CRINSERTBELOW}, 1))
        << "a drop stores the header first";
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), 5);
    EXPECT_TRUE(form->miScaledRecipe->isEnabled());
    EXPECT_EQ(form->LineCount(), 1);
}

TEST_P(RecipeWindowTest, CellsFollowTheLineTypeAndALineGoesOnlyAfterAsking)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Window<TRecipeForm>(Banquet);
    // Asks the grid's own handler for a cell's access. Records count from 1 and the locked rows
    // come first, so record 1 is at row LockedRows() + 0.
    const auto access = [&](int recNo, int col) {
        moxCellAttributes attributes;
        form->iList->OnGetCellAttributes(*form->iList, form->iList->LockedRows() + recNo - 1, col, attributes);
        return attributes.access;
    };
    EXPECT_EQ(access(1, 2), vui::CellAccess::otxNormal) << "a sub-recipe's quantity";
    EXPECT_EQ(access(1, 1), vui::CellAccess::otxReadOnly) << "a sub-recipe's title comes from the recipe";
    EXPECT_EQ(access(3, 2), vui::CellAccess::otxReadOnly) << "a comment has no quantity";
    EXPECT_EQ(access(3, 1), vui::CellAccess::otxNormal) << "a comment's text";

    form->iList->SetActiveRow(form->iList->LockedRows() + 1);
    boxes.Answer(vui::ModalResult::No);
    form->VoidLine();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove the line \"line 2\" from the recipe?"))
        << "a line without a title";
    EXPECT_EQ(form->LineCount(), 3);
    // Removes the first line each time; the ones below move up, so the same row serves until the
    // recipe is empty. Each removal needs its own Yes.
    for (int left = 2; left >= 0; --left) {
        form->iList->SetActiveRow(form->iList->LockedRows());
        boxes.Answer(vui::ModalResult::Yes);
        form->VoidLine();
        EXPECT_EQ(form->LineCount(), left);
    }
    // With no line left there is nothing to open or remove, so both buttons must go off and the
    // cost must fall to zero.
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbZoomIn));
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(T::tbbVoid));
    EXPECT_TRUE(form->Recipe->FieldByName(QStringLiteral("Cost Total")).AsCurrency().IsZero());
}

// Typed into the lines grid as a user types it: the quantity is stored and the line costed again.
TEST_P(RecipeWindowTest, AQuantityTypedInTheGridIsStoredAndCosted)
{
    auto form = Window<TRecipeForm>(Pie);
    // The column's cell holds the editor that will receive the keys; it is fetched from there once
    // editing has started.
    auto* cell = dynamic_cast<moxNumericCell*>(form->iList->ColDefaultCell(2));
    ASSERT_NE(cell, nullptr);
    form->iList->setFocus();
    form->iList->SetActiveCell(form->iList->LockedRows(), 2);
    ASSERT_TRUE(form->iList->StartEditingState());
    auto* editor = qobject_cast<moxNumericEdit*>(cell->EditorControl());
    ASSERT_NE(editor, nullptr);
    // Selecting the old quantity makes the typed 2 replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->iList->InEditingState());
    EXPECT_EQ(Value("RecipeLines.DB", 73, QStringLiteral("Use Quantity")), vbase::Variant(2.0)) << "2 kg of dough";
    // DOUGH costs 22.00 a kilo, so 2 kg cost 44.00, and with 10.00 of SAUCE the recipe comes to
    // 54.00.
    EXPECT_EQ(Value("RecipeLines.DB", 73, QStringLiteral("Cost Extended")), MoneyValue("44.00"));
    EXPECT_EQ(form->Recipe->FieldByName(QStringLiteral("Cost Total")).AsCurrency(), Money("54.00"));
}

TEST_P(RecipeWindowTest, ACtrlDropCopiesTheLinesAndRecalculatesOnce)
{
    auto form = Window<TRecipeForm>(Banquet);
    EXPECT_FALSE(form->AcceptsDrop(QString(), QStringLiteral("BANQUET"))) << "into itself";
    int recalculations = 0;
    // The form's own handler is kept and called from the counting one, so the costs are still
    // worked out while the calls are counted.
    const auto previous = form->RecipeCalculator->OnReCalc;
    form->RecipeCalculator->OnReCalc = [&](moxRecipeCalculator& calculator) {
        ++recalculations;
        previous(calculator);
    };
    // The target is the third row, the comment "Serve hot". PIE's two lines therefore go in above
    // it, after SAUCE/0.5 l.
    ASSERT_TRUE(form->DropPickerRecord({QString(), QStringLiteral("PIE"), CRCOPYABOVE}, form->iList->LockedRows() + 2));
    // Two lines are added but the recipe is costed once, after the last of them.
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(LinesOf(Banquet), (QStringList{"PIE/2 portion", "SAUCE/0.5 l", "DOUGH/1 kg", "SAUCE/1 l", "#Serve hot"}));
    // 16.00 for 2 portions of PIE and 5.00 of SAUCE were there; the copies add 22.00 and 10.00,
    // which makes 53.00.
    EXPECT_EQ(form->Recipe->FieldByName(QStringLiteral("Cost Total")).AsCurrency(), Money("53.00"));

    EXPECT_TRUE(form->DropPickerRecord({QStringLiteral("MILK"), QString(), CRREPLACE}, form->iList->LockedRows()));
    EXPECT_TRUE(Value("RecipeLines.DB", 75, QStringLiteral("Sub-Recipe Short Name")).IsNull());
}

TEST_P(RecipeWindowTest, TheIngredientLineEditorFillsFromTheIngredientAndCosts)
{
    vui::ScriptedMessageBoxes boxes;
    auto recipe = Window<TRecipeForm>(Dough);
    auto editor = LineEditor<TRecipeIngredientLineForm>(*recipe, -Dough);
    Choose(*editor->cbShortName, "EGG");
    EXPECT_EQ(editor->Lines->FieldByName(QStringLiteral("Line Title")).AsString(), QStringLiteral("Free-range egg"));
    EXPECT_EQ(editor->Lines->FieldByName(QStringLiteral("Preparation Notes")).AsString(), QStringLiteral("Beat well"));
    // Title, notes and scale factor are copied from EGG into the line by the choice alone, before
    // a quantity or unit is given.
    EXPECT_EQ(editor->Lines->FieldByName(QStringLiteral("Scale Factor")).AsCurrency(), Money("50"));
    Choose(*editor->cbUOM, "each");
    Type(*editor->edtQuantity, "4");
    // An egg costs 10.00, so 4 of them cost 40.00 while the cost per unit stays at 10.00.
    EXPECT_EQ(editor->Lines->FieldByName(QStringLiteral("Cost Extended")).AsCurrency(), Money("40.00"));
    EXPECT_EQ(editor->Lines->FieldByName(QStringLiteral("Cost Per UOM")).AsCurrency(), Money("10.00"));
    vtest::SaveWindowShot(*editor, QStringLiteral("recipe-ingredient-line"));
    ASSERT_TRUE(editor->Save());
    editor->close();
    // The recipe's current line was FLOUR, so the new line goes between it and the old EGG line,
    // not to the end.
    EXPECT_EQ(LinesOf(Dough), (QStringList{"FLOUR/1 kg", "EGG/4 each", "EGG/2 each"})) << "after the current line";

    // A new line given up leaves the lines as they were.
    auto cancelled = LineEditor<TRecipeIngredientLineForm>(*recipe, -Dough);
    Choose(*cancelled->cbShortName, "FLOUR");
    cancelled->Cancel();
    EXPECT_EQ(LinesOf(Dough), (QStringList{"FLOUR/1 kg", "EGG/4 each", "EGG/2 each"}));
}

TEST_P(RecipeWindowTest, ASubRecipeThatWouldContainItsParentIsRefusedAndClosingAsks)
{
    vui::ScriptedMessageBoxes boxes;
    auto recipe = Window<TRecipeForm>(Pie);
    auto editor = LineEditor<TSubRecipeLineForm>(*recipe, -Pie);
    // PIE would contain itself directly; BANQUET already uses PIE, so taking it in would close a
    // loop by way of the parent.
    for (const char* refused : {"PIE", "BANQUET"}) {
        Choose(*editor->cbShortName, refused);
        EXPECT_GT(editor->ToolBar->ErrorCount(), 0) << refused;
        EXPECT_FALSE(editor->Save()) << refused;
    }
    vtest::SaveWindowShot(*editor, QStringLiteral("recipe-sub-recipe-line"));
    boxes.Answer(vui::ModalResult::No);
    editor->close();
    EXPECT_EQ(boxes.LastText(), ErrorsQuestion);
    EXPECT_TRUE(editor->isVisible()) << "No keeps the editor open";

    // Set to a value that is neither the default nor DOUGH's, so the 100 below can only come from
    // choosing the sub-recipe.
    editor->Lines->FieldByName(QStringLiteral("Scale Factor")).SetAsCurrency(Money("40"));
    Choose(*editor->cbShortName, "DOUGH");
    EXPECT_EQ(editor->ToolBar->ErrorCount(), 0);
    EXPECT_EQ(editor->Lines->FieldByName(QStringLiteral("Scale Factor")).AsCurrency(), Money("100"));
    EXPECT_EQ(editor->lblRecipeTitle->text(), QStringLiteral("Short dough"));
    ASSERT_TRUE(editor->Save());
    // The line is looked up by the number it received and read from storage, which shows the title
    // was saved with it.
    EXPECT_EQ(Value("RecipeLines.DB", editor->Lines->FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                    QStringLiteral("Line Title"))
                  .AsString(),
              QStringLiteral("Short dough"));

    // The other two editors ask the same on closing with errors.
    auto ingredient = LineEditor<TRecipeIngredientLineForm>(*recipe, -Pie);
    Choose(*ingredient->cbShortName, "EGG");
    // Calls the combo's clear handler directly, which leaves a line with an ingredient but no
    // unit.
    ingredient->cbUOM->OnClear(ingredient->cbUOM);
    EXPECT_GT(ingredient->ToolBar->ErrorCount(), 0) << "a cleared unit";
    boxes.Answer(vui::ModalResult::Yes);
    ingredient->close();
    EXPECT_EQ(boxes.LastText(), ErrorsQuestion);
    // PIE's two lines plus the DOUGH line saved above make 3; the EGG line was dropped when Yes
    // was answered.
    EXPECT_EQ(LinesOf(Pie).size(), 3) << "the new ingredient line was given up";
}

TEST_P(RecipeWindowTest, TheScaledPrintRangesOnItsRunAndLeavesNoRows)
{
    vui::ScriptedMessageBoxes boxes;
    auto form = Window<TScaleRecipeForm>(Pie);
    EXPECT_EQ(form->Servings->GetAsInteger(), 4);
    EXPECT_EQ(form->scaledUOM->Text(), QStringLiteral("portion"));
    vtest::SaveWindowShot(*form, QStringLiteral("recipe-scaled-print"));
    // The scaled rows exist only during the print, so they are counted inside the routine;
    // afterwards the tables are already empty.
    int rowsWhilePrinting = 0;
    vcore::ReportPrintRoutine() = [&](vui::Form&, const vcore::ReportPrint& print) {
        m_prints.push_back(print);
        rowsWhilePrinting = RowCount(QStringLiteral("RecipeLinesScaled.DB"));
    };
    form->Servings->SetAsInteger(8);
    form->ToolBarPrint();
    ASSERT_EQ(m_prints.size(), 1u);
    EXPECT_EQ(m_prints[0].reportClass, QStringLiteral("Scaled Recipes"));
    ASSERT_TRUE(m_prints[0].record.has_value());
    // The request carries the run's number, which limits the report to the rows written for this
    // run.
    EXPECT_EQ(m_prints[0].record->transactionNumber, form->RunId());
    EXPECT_EQ(m_prints[0].record->limitsText, QStringLiteral("Egg pie (PIE)"));
    EXPECT_EQ(rowsWhilePrinting, 2);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeadersScaled.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeLinesScaled.DB")), 0);

    // A failing report still leaves no rows; a unit that does not convert says so and prints nothing.
    vcore::ReportPrintRoutine() = [](vui::Form&, const vcore::ReportPrint&) {
        // Nothing here catches the exception, so ToolBarPrint has to deal with it itself and still
        // remove its rows; if it escaped, the test would fail.
        throw velmoraException(QStringLiteral("printer gone"));
    };
    form->ToolBarPrint();
    EXPECT_EQ(RowCount(QStringLiteral("RecipeLinesScaled.DB")), 0);
    // PIE is measured in portions, which have no conversion to kg, so the window must explain that
    // in a message.
    form->scaledUOM->SetKeyValue(QStringLiteral("kg"));
    m_prints.clear();
    form->ToolBarPrint();
    EXPECT_TRUE(m_prints.empty());
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("cannot be converted"))) << boxes.LastText().toStdString();
}

TEST_P(RecipeWindowTest, TheListCopiesAndRemovesOnlyUnusedRecipesAfterAsking)
{
    vui::ScriptedMessageBoxes boxes;
    TRecipeListForm list;
    list.show();
    QCoreApplication::processEvents();
    // Moves the table to the recipe and then the grid to the matching row, so that the list's
    // commands act on it.
    const auto select = [&](const char* name) {
        ASSERT_TRUE(list.Recipes->Locate(QStringLiteral("Recipe Short Name"), QString::fromLatin1(name)));
        list.RecipeList->SetActiveRow(list.RecipeList->RowOfRecNo(list.Recipes->RecNo()));
    };
    // SAUCE is used by both PIE and BANQUET, so it is refused with the in-use text and the four
    // headers remain.
    select("SAUCE");
    list.Void();
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vcatalog::RecipeInUseText));
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), 4);

    select("BANQUET");
    boxes.Answer(vui::ModalResult::Yes);
    list.CopyRecipe();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Copy recipe BANQUET (Banquet plate)?"));
    // The name is taken, so the copy gets "(1)" added, and the list then stands on the copy, whose
    // number is read from there.
    EXPECT_EQ(list.Recipes->FieldByName(QStringLiteral("Recipe Short Name")).AsString(), QStringLiteral("BANQUET(1)"));
    const int copy = list.Recipes->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    EXPECT_EQ(LinesOf(copy), LinesOf(Banquet));

    // No comes first and must leave 5 headers; only then does Yes bring them back to 4, so the
    // order of the two answers matters.
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Yes}) {
        select("BANQUET(1)");
        boxes.Answer(answer);
        list.Void();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Permanently remove recipe BANQUET(1)?"));
        EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), answer == vui::ModalResult::Yes ? 4 : 5);
    }
    // Lines are stored apart from their header, so a removal that took only the header would leave
    // them without a recipe.
    EXPECT_TRUE(LinesOf(copy).isEmpty()) << "its lines went with it";
}

// Runs each action twice, once with one level too few and once with just enough, and asks the
// stored rows whether anything changed. The rows are shared between cases, so their order counts.
TEST_P(RecipeWindowTest, EveryHandlerChangesNothingWithoutItsLevel)
{
    struct Case {
        const char* name;
        int level;
        bool asks;
        std::function<void()> act;
        std::function<bool()> changed;
    };
    const int lines = RowCount(QStringLiteral("RecipeLines.DB"));
    {
        // Litres count as U.S. here, with millilitres as their imperial unit.
        vdb::Table units(Db(), QStringLiteral("UnitsOfMeasure.DB"));
        units.Open();
        ASSERT_TRUE(units.Locate(QStringLiteral("Unit Name"), QStringLiteral("l")));
        units.Edit();
        // PIE's 1 l of SAUCE now has something to convert: going from U.S. to imperial, its unit
        // must change from l to ml.
        units.FieldByName(QStringLiteral("System Of Measure")).SetAsInteger(1);
        units.FieldByName(QStringLiteral("Equivalent Imperial Unit")).SetAsString(QStringLiteral("ml"));
        units.Post();
    }
    const Case cases[] = {
        {"editor drop", 2, false,
         [&] {
             // Leaves SAUCE with 2 lines when it is allowed; the later line removal relies on
             // that, since it looks for fewer than 2.
             Window<TRecipeForm>(Sauce)->DropPickerRecord({QStringLiteral("MILK"), QString(), CRINSERTBELOW}, 1);
         },
         [&] { return LinesOf(Sauce).size() == 2; }},
        {"editor conversion", 2, false,
         [&] { Window<TRecipeForm>(Pie)->Convert(vcatalog::RecipeConversion::USToImperial); },
         [&] { return Value("RecipeLines.DB", 74, QStringLiteral("Use UOM")).AsString() == QStringLiteral("ml"); }},
        {"editor exchange", 2, false,
         [&] {
             // Swaps DOUGH's two lines, FLOUR and EGG, so the result can be read from which one
             // comes first.
             auto form = Window<TRecipeForm>(Dough);
             form->ExchangeLines(form->iList->LockedRows(), form->iList->LockedRows() + 1);
         },
         [&] { return LinesOf(Dough).first() == QStringLiteral("EGG/2 each"); }},
        {"editor line Void", 2, true,
         [&] {
             auto form = Window<TRecipeForm>(Sauce);
             form->iList->SetActiveRow(form->iList->LockedRows());
             form->VoidLine();
         },
         [&] { return LinesOf(Sauce).size() < 2; }},
        {"list copy", 2, true,
         [&] {
             // The copy made here, DOUGH(1), is the one the next case removes, which is why that
             // case expects to return to 4 headers.
             TRecipeListForm list;
             list.show();
             list.Recipes->Locate(QStringLiteral("Recipe Short Name"), QStringLiteral("DOUGH"));
             list.RecipeList->SetActiveRow(list.RecipeList->RowOfRecNo(list.Recipes->RecNo()));
             list.CopyRecipe();
         },
         [&] { return RowCount(QStringLiteral("RecipeHeaders.DB")) > 4; }},
        {"list Void", 3, true,
         [&] {
             TRecipeListForm list;
             list.show();
             list.Recipes->Locate(QStringLiteral("Recipe Short Name"), QStringLiteral("DOUGH(1)"));
             list.RecipeList->SetActiveRow(list.RecipeList->RowOfRecNo(list.Recipes->RecNo()));
             list.Void();
         },
         [&] { return RowCount(QStringLiteral("RecipeHeaders.DB")) == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vui::ScriptedMessageBoxes boxes;
        // The login comes before the action, and each action opens its own window, so the window
        // is built under the rights being tried.
        vtest::LogInWithRights(Module(), {{"Recipes", c.level - 1}});
        c.act();
        EXPECT_FALSE(c.changed()) << "with level " << c.level - 1;
        vtest::LogInWithRights(Module(), {{"Recipes", c.level}});
        // A Yes is lined up only for the permitted run of an action that asks; a refused run gets
        // no answer prepared.
        if (c.asks)
            boxes.Answer(vui::ModalResult::Yes);
        c.act();
        EXPECT_TRUE(c.changed()) << "with level " << c.level;
    }
    // SAUCE gained a line and lost one, and DOUGH's copy came and went with its lines, so the
    // total must not have fallen by more than one.
    EXPECT_GE(RowCount(QStringLiteral("RecipeLines.DB")), lines - 1);
}

TEST_P(RecipeWindowTest, ALevelOneUserSeesTheRecipeReadOnly)
{
    // Level 1 is enough to open and print a recipe, but the save button is not shown and the name
    // cannot be edited.
    vtest::LogInWithRights(Module(), {{"Recipes", 1}});
    auto form = Window<TRecipeForm>(Pie);
    EXPECT_FALSE(form->ToolBar->ShownButtons().Contains(T::tbbSave));
    EXPECT_TRUE(form->edtShortName->isReadOnly());
    form->PrintRecipe();
    ASSERT_EQ(m_prints.size(), 1u);
    EXPECT_EQ(m_prints[0].reportClass, QStringLiteral("Recipes"));
}

// Gives the tests above their parameter, one run for each storage; without it they would be
// defined but have nothing to run on.
INSTANTIATE_TEST_SUITE_P(Storages, RecipeWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
