/*
 * Exercises the ingredient, supplier, unit and cost-recalculation windows of the catalogue against
 * a small set of stored rows. The fixture stores the rows before a test body runs, and the bodies
 * then drive real forms through their editors and handlers. Results are read from the forms'
 * controls, from the stored tables, or from both. The recipe line is stored with cost 0 while its
 * true cost is 1.00, so that one value tells whether a recalculation ran. Where a window asks a
 * question, the answer is lined up in ScriptedMessageBoxes before the call that raises it.
 */
#include "catalog/windows/RecalcRecipes.h"
#include "catalog/windows/velIngredientForm.h"
#include "catalog/windows/velIngredientListForm.h"
#include "catalog/windows/velSupplierListForm.h"
#include "catalog/windows/velUnitOfMeasureListForm.h"
#include "catalog/windows/velUnitOfMeasureForm.h"

#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/data/mxTable.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/CatalogTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using vcatalog::UnitChoice;

// kg (Weight, metric) with grams and ounces beside it; FLOUR costs 2.00 a kg and BREAD uses 500 g
// of it with a stale cost; SALT is used by no recipe.
class IngredientUnitWindowTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before rows are stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The number after the type is the size in a base shared by the type: 1000 for Kilo
        // against 1 for Gram makes 500 g half a kilo.
        StoreUnit(200, QStringLiteral("Kilo"), Weight, 1000, {{QStringLiteral("System Of Measure"), 5}});
        StoreUnit(201, QStringLiteral("Gram"), Weight, 1, {{QStringLiteral("System Of Measure"), 5}});
        StoreUnit(202, QStringLiteral("Ounce"), Weight, 28.35, {{QStringLiteral("System Of Measure"), 4}});
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("Kilo"),
                        {{QStringLiteral("Name"), QStringLiteral("Bread flour")},
                         {QStringLiteral("Primary Supplier"), QStringLiteral("ACME")}});
        StoreIngredient(2, QStringLiteral("SALT"), "1.00", 1, QStringLiteral("Gram"));
        StoreRecipe(60, QStringLiteral("BREAD"), 1, 1, QStringLiteral("portion"), "0");
        // The true cost is 0.5 kg x 2.00 = 1.00; the stored 0 is wrong on purpose, so a test can
        // tell a recalculated line from an untouched one.
        StoreRecipeLine(70, 60, IngredientLine, QStringLiteral("FLOUR"), 500, QStringLiteral("Gram"), "0");
        // ACME is FLOUR's primary supplier and so in use; NOBODY is named by no ingredient and can
        // be removed.
        for (const auto& [tno, name] : {std::pair{90, "ACME"}, std::pair{91, "NOBODY"}})
            StoreRow(QStringLiteral("Suppliers.db"),
                     {{QStringLiteral("Transaction Number"), tno},
                      {QStringLiteral("Supplier Short Name"), QString::fromLatin1(name)},
                      {QStringLiteral("Company Name"), QString::fromLatin1(name) + QStringLiteral(" Foods")}});
    }

    std::unique_ptr<TIngredientForm> IngredientEditor(int id)
    {
        auto form = std::make_unique<TIngredientForm>();
        // The launch info goes to the form by address, so it is a fixture member that outlives
        // this call. Opening another editor overwrites the Id in the same object.
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    std::unique_ptr<TUnitOfMeasureForm> UnitEditor(int id)
    {
        auto form = std::make_unique<TUnitOfMeasureForm>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    // Reads the line from the table and not from a form, so it shows only what has really been
    // stored.
    vbase::Variant LineCost() { return Value("RecipeLines.DB", 70, QStringLiteral("Cost Extended")); }

    TFormLaunchInfo m_info;
};

// Each of the six drop-downs of the units of one type in one system, shown for a unit of every
// type and system the enable rules tell apart; a disabled one offers nothing to choose.
TEST_P(IngredientUnitWindowTest, TheSixUnitDropDownsListTheirSystemOfTheUnitsTypeAndFollowTheEnableRules)
{
    // The numbers run on from 300 in list order: US Cup is 300, Imp Pint 302 and Inch 304, which
    // are the ones the cases below open.
    int tno = 300;
    for (const auto& [name, type, system] :
         {std::tuple{"US Cup", Volume, 1}, std::tuple{"US Pint", Volume, 1}, std::tuple{"Imp Pint", Volume, 2},
          std::tuple{"Litre", Volume, 5}, std::tuple{"Inch", Length, 3}, std::tuple{"Foot", Length, 3},
          std::tuple{"Metre", Length, 5}})
        StoreUnit(tno++, QString::fromLatin1(name), type, 1, {{QStringLiteral("System Of Measure"), system}});
    // An enabled drop-down has at least "(none)" in it, so an empty list is free to stand for a
    // disabled one.
    const QStringList off; // disabled
    struct Case {
        int unit;
        std::array<QStringList, 6> lists; // in the order of vcatalog::UnitChoices
    };
    // A unit is left out of its own lists: Kilo is offered Gram but not Kilo. Ounce is alone in
    // its system, so its first two drop-downs stay enabled with just "(none)", while the third
    // offers the metric weights.
    const Case cases[] = {
        {200, {QStringList{"(none)", "Gram"}, {"(none)", "Gram"}, off, off, off, {"(none)", "Ounce"}}},
        {202, {QStringList{"(none)"}, {"(none)"}, {"(none)", "Gram", "Kilo"}, off, off, off}},
        {300,
         {QStringList{"(none)", "US Pint"},
          {"(none)", "US Pint"},
          {"(none)", "Litre"},
          off,
          {"(none)", "Imp Pint"},
          off}},
        {302, {QStringList{"(none)"}, {"(none)"}, {"(none)", "Litre"}, {"(none)", "US Cup", "US Pint"}, off, off}},
        {304, {QStringList{"(none)", "Foot"}, {"(none)", "Foot"}, {"(none)", "Metre"}, off, off, off}},
    };
    for (const Case& c : cases) {
        auto form = UnitEditor(c.unit);
        for (std::size_t i = 0; i < vcatalog::UnitChoices.size(); ++i) {
            QComboBox& choice = *form->Choice(vcatalog::UnitChoices[i]);
            const QString which =
                form->edtUnitName->text() + QStringLiteral(": ") + vcatalog::UnitChoiceField(vcatalog::UnitChoices[i]);
            EXPECT_EQ(choice.isEnabled(), !c.lists[i].isEmpty()) << which.toStdString();
            if (!choice.isEnabled())
                continue;
            QStringList items;
            for (int row = 0; row < choice.count(); ++row)
                items << choice.itemText(row);
            // Compares order as well as content: Gram is expected before Kilo although Kilo was
            // stored first.
            EXPECT_EQ(items, c.lists[i]) << which.toStdString();
        }
        if (c.unit == 200) {
            // isVisibleTo asks whether the label would show once the form does, so the check does
            // not depend on the form being on screen.
            EXPECT_TRUE(form->lblWarning->isVisibleTo(form.get()));
            vtest::SaveWindowShot(*form, QStringLiteral("unit-editor"));
        }
    }
}

TEST_P(IngredientUnitWindowTest, OnlyACostMovingChangeOfAnExistingUnitRecalculatesOnClose)
{
    vui::ScriptedMessageBoxes boxes;
    {
        auto form = UnitEditor(200);
        form->Choose(UnitChoice::Smaller, QStringLiteral("Gram"));
        // close() raises the question while it runs, so the answer must be waiting before the
        // call.
        boxes.Answer(vui::ModalResult::Yes); // save the change
        EXPECT_FALSE(form->CostFlag().IsSet());
        form->close();
    }
    // Proves the change was saved; otherwise the unchanged cost checked next could simply come
    // from a lost edit.
    EXPECT_EQ(Value("UnitsOfMeasure.DB", 200, QStringLiteral("Smaller Unit")), vbase::Variant(QStringLiteral("Gram")));
    EXPECT_EQ(LineCost(), MoneyValue("0")) << "nothing recalculated";
    {
        auto form = UnitEditor(200);
        form->Choose(UnitChoice::Avoirdupois, QStringLiteral("Ounce"));
        EXPECT_TRUE(form->CostFlag().IsSet());
        boxes.Answer(vui::ModalResult::Yes);
        form->close();
    }
    EXPECT_EQ(Value("UnitsOfMeasure.DB", 200, QStringLiteral("Equivalent Avoir du Pois")),
              vbase::Variant(QStringLiteral("Ounce")));
    // 500 g is 0.5 kg, and at 2.00 a kilo that is 1.00 in place of the stored 0.
    EXPECT_EQ(LineCost(), MoneyValue("1.00")) << "every recipe recalculated";
    {
        // An Id of -1 opens the editor on a new unit. The same choice that set the flag on Kilo
        // must leave it clear here.
        auto form = UnitEditor(-1);
        form->Choose(UnitChoice::Avoirdupois, QStringLiteral("Ounce"));
        EXPECT_FALSE(form->CostFlag().IsSet()) << "a new unit never";
    }
}

// On SALT, whose short name FLOUR may not take in any letter case, and the other way round.
TEST_P(IngredientUnitWindowTest, TheIngredientEditorMarksEmptyAndTakenShortNamesAndUnitlessMeasures)
{
    const auto inError = [](const auto& editor) { return editor.MsgState() == moxMessageStates::msError; };
    auto form = IngredientEditor(2);
    struct NameCase {
        const char* name;
        bool error;
    };
    // Blanks alone count as empty, and " Flour " is compared without its outer blanks and letter
    // case, so it meets FLOUR. SALT's own name is no clash with itself, even typed as "salt".
    for (const NameCase& c : {NameCase{"", true}, NameCase{"  ", true}, NameCase{"flour", true},
                              NameCase{" Flour ", true}, NameCase{"salt", false}, NameCase{"PEPPER", false}}) {
        form->edtShortName->setText(QString::fromLatin1(c.name));
        EXPECT_EQ(inError(*form->edtShortName), c.error) << '"' << c.name << '"';
    }

    // A quantity without its unit cannot be converted: the unit is in error until chosen.
    struct MeasureCase {
        const char* quantity;
        const char* unit; // nullptr: none chosen
        bool error;
    };
    // The two equivalents and the costing measure follow the same rule, so one table of cases
    // serves the three.
    for (TIngredientForm::Measure* measure : {&form->Equivalents[0], &form->Equivalents[1], &form->Costing}) {
        // A quantity of 0 needs no unit, but -1 does: the rule asks for a non-zero quantity, not a
        // positive one. The cases share one form, so a null unit also has to clear the "Gram" left
        // by the case before.
        for (const MeasureCase& c : {MeasureCase{"2", nullptr, true}, MeasureCase{"2", "Gram", false},
                                     MeasureCase{"0", nullptr, false}, MeasureCase{"-1", nullptr, true}}) {
            measure->quantity->SetAsCurrency(Money(c.quantity));
            measure->unit->SetKeyValue(c.unit ? vbase::Variant(QString::fromLatin1(c.unit)) : vbase::Variant());
            // Validation comes after both halves are set, because the unit's state depends on the
            // pair and not on either value alone.
            measure->quantity->Validate();
            EXPECT_EQ(inError(*measure->unit), c.error) << c.quantity << " " << (c.unit ? c.unit : "(none)");
        }
    }
}

TEST_P(IngredientUnitWindowTest, CostingByTheCaseShowsTheCaseFieldsAndTheCostOfOneCaseUnit)
{
    StoreUnit(203, QStringLiteral("CASE"), Counts, 1);
    auto form = IngredientEditor(2);
    EXPECT_FALSE(form->CaseFieldsShown()) << "SALT is costed by the gram";

    form->Costing.unit->SetKeyValue(vbase::Variant(QStringLiteral("CASE")));
    // The key was set from code, so the test itself runs the form's reaction to a new costing
    // unit.
    form->CostUnitChanged();
    EXPECT_TRUE(form->CaseFieldsShown());
    vtest::SaveWindowShot(*form, QStringLiteral("ingredient-summary"));
    struct Case {
        const char* cost;
        const char* caseSize;
        const char* shown; // empty: blank
    };
    // The shown figure is cost divided by case size: 24.00 / 12 = 2.00, and 10.00 / 3 is rounded
    // to 3.33. With a zero on either side the field stays blank instead of showing 0.00 or
    // dividing by zero.
    for (const Case& c :
         {Case{"24.00", "12", "2.00"}, Case{"10.00", "3", "3.33"}, Case{"0.00", "12", ""}, Case{"24.00", "0", ""}}) {
        form->edtCost->SetAsCurrency(Money(c.cost));
        form->Case.quantity->SetAsCurrency(Money(c.caseSize));
        form->Case.quantity->Validate();
        // Compares two truths, so a field filled when it should be blank fails just as a blank one
        // that should be filled.
        EXPECT_EQ(form->edtCostCaseUnit->text().isEmpty(), *c.shown == 0) << c.cost << " / " << c.caseSize;
        if (*c.shown) {
            EXPECT_EQ(form->edtCostCaseUnit->GetAsCurrency(), Money(c.shown)) << c.cost << " / " << c.caseSize;
        }
    }

    form->Costing.unit->SetKeyValue(vbase::Variant(QStringLiteral("Gram")));
    form->CostUnitChanged();
    EXPECT_FALSE(form->CaseFieldsShown());
    EXPECT_TRUE(form->Case.unit->KeyValue().IsNullOrEmpty()) << "a case unit means nothing without a case";
}

TEST_P(IngredientUnitWindowTest, ASavedCostReachesTheRecipeLinesAndTheItemsMadeFromThem)
{
    // Both items are made from BREAD but take 1 and 2 portions, so a cost passed on without its
    // quantity would show up on ROLL.
    StoreItem(80, QStringLiteral("LOAF"), QStringLiteral("BREAD"), 1, QStringLiteral("portion"), "0");
    StoreItem(81, QStringLiteral("ROLL"), QStringLiteral("BREAD"), 2, QStringLiteral("portion"), "0");
    auto form = IngredientEditor(1);
    EXPECT_EQ(form->tRLines->RecordCount(), 1) << "Used In Recipes lists BREAD's line";
    form->Pages->setCurrentIndex(1);
    vtest::SaveWindowShot(*form, QStringLiteral("ingredient-used-in-recipes"));
    form->Pages->setCurrentIndex(0);
    // Setting the amount from code does not count as typing, so the modified flag, the write to
    // the field and editingFinished are supplied by hand, as when a user leaves the editor.
    form->edtCost->SetAsCurrency(Money("4.00"));
    form->edtCost->setModified(true);
    form->edtCost->WriteToField();
    emit form->edtCost->editingFinished();
    ASSERT_TRUE(form->Save());

    EXPECT_EQ(LineCost(), MoneyValue("2.00")) << "500 g at 4.00 a kilo";
    EXPECT_EQ(Value("RecipeHeaders.DB", 60, QStringLiteral("Cost Total")), MoneyValue("2.00"));
    // BREAD now costs 2.00 for its one portion: LOAF takes 1 and costs 2.00, ROLL takes 2 and
    // costs 4.00.
    EXPECT_EQ(Value("Catalog.DB", 80, QStringLiteral("Unit Cost")), MoneyValue("2.00"));
    EXPECT_EQ(Value("Catalog.DB", 81, QStringLiteral("Unit Cost")), MoneyValue("4.00"));
}

// Each list: a record in use is refused before any question, naming the use; one nothing uses is
// removed only on Yes.
TEST_P(IngredientUnitWindowTest, EachListAsksBeforeARemovalAndRefusesOneInUse)
{
    TIngredientListForm ingredients;
    TSupplierListForm suppliers;
    TUnitsOfMeasureListForm units;
    struct Case {
        TListWindow* list;
        moxTable* table;
        moxBaseGrid* grid;
        const char* file;
        QString field, used, refusal, unused, question;
    };
    // The cases share one set of rows. FLOUR is refused in the first case and stays, which is why
    // ACME and Kilo are still each used by 1 ingredient in the next two.
    const Case cases[] = {
        {&ingredients, ingredients.Ingredients, ingredients.IngredientList, "Ingredients.DB",
         QStringLiteral("Ingredient Short Name"), QStringLiteral("FLOUR"),
         QStringLiteral("The ingredient \"FLOUR\" is used by 1 recipe and was not removed."), QStringLiteral("SALT"),
         QStringLiteral("Remove the ingredient SALT?")},
        {&suppliers, suppliers.Suppliers, suppliers.SupplierList, "Suppliers.db", QStringLiteral("Supplier Short Name"),
         QStringLiteral("ACME"),
         QStringLiteral("The supplier \"ACME\" is used by 1 ingredient as primary supplier and was not removed."),
         QStringLiteral("NOBODY"), QStringLiteral("Remove the supplier NOBODY?")},
        {&units, units.Units, units.UnitList, "UnitsOfMeasure.DB", QStringLiteral("Unit Name"), QStringLiteral("Kilo"),
         QStringLiteral("The unit of measure \"Kilo\" is used by 1 ingredient and was not removed."),
         QStringLiteral("Ounce"), QStringLiteral("Remove the unit of measure Ounce?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        c.list->show();
        // ASSERT_TRUE leaves only this lambda when it fails, so the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        const auto select = [&](const QString& name) {
            ASSERT_TRUE(c.table->Locate(c.field, name));
            // Moving the table is not enough: the grid's active row is set too, translated from
            // the record number because the two count differently.
            c.grid->SetActiveRow(c.grid->RowOfRecNo(c.table->RecNo()));
        };
        const int rows = RowCount(file);
        // Made anew for each list, so the count of 1 below means this refusal alone, with no
        // question before it.
        vui::ScriptedMessageBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(select(c.used));
        c.list->Void();
        EXPECT_EQ(boxes.Shown().size(), 1U) << "refused without a question";
        EXPECT_EQ(boxes.LastText(), c.refusal);
        EXPECT_EQ(RowCount(file), rows);

        ASSERT_NO_FATAL_FAILURE(select(c.unused));
        // Cancel must keep the record just as No does; the unchanged row count is checked after
        // each.
        for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
            boxes.Answer(answer);
            c.list->Void();
            EXPECT_EQ(boxes.LastText(), c.question);
            EXPECT_EQ(RowCount(file), rows);
        }
        boxes.Answer(vui::ModalResult::Yes);
        c.list->Void();
        EXPECT_EQ(RowCount(file), rows - 1);
        // The count shows that one row went; this shows it was the selected one.
        EXPECT_TRUE(ValueOf(file, c.field, c.unused, QStringLiteral("Transaction Number")).IsEmpty());
    }
}

TEST_P(IngredientUnitWindowTest, TheMaintenanceWindowStopsBetweenRecordsAndListsWhatItDid)
{
    TRecalcRecipeForm form;
    form.show();
    // The callback runs inside click(), while the work is going on, so it is the place to look at
    // the working state and to press Stop.
    form.OnStep = [&](vcatalog::RecipeCostPass pass, int) {
        EXPECT_TRUE(form.Stop->isVisible());
        EXPECT_TRUE(form.Working->isVisible());
        if (pass == vcatalog::RecipeCostPass::Relink) {
            vtest::SaveWindowShot(form, QStringLiteral("recipe-costs-working"));
            // Stopping at the first relink step leaves both counters at 0 and the line's cost as
            // it was stored.
            form.Stop->setChecked(true);
        }
    };
    form.StartWork->click();
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(form.StartWork->isVisible());
    EXPECT_EQ(form.Problems->toPlainText(),
              QStringLiteral("0 line(s) relinked, 0 recipe(s) recalculated before the stop."));
    EXPECT_EQ(LineCost(), MoneyValue("0"));
    // A run that was stopped must give back its locks just like a finished one.
    EXPECT_EQ(RowCount(QStringLiteral("Locks.db")), 0);
}

// Runs each test above once per storage; without it the TEST_P bodies would have no parameter to
// run with.
INSTANTIATE_TEST_SUITE_P(Catalog, IngredientUnitWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
