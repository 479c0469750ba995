#include "catalog/windows/RecalcRecipes.h"
#include "catalog/windows/velIngredientListForm.h"
#include "catalog/windows/velUnitOfMeasureForm.h"

#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/data/mxTable.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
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
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreUnit(200, QStringLiteral("Kilo"), Weight, 1000, {{QStringLiteral("System Of Measure"), 5}});
        StoreUnit(201, QStringLiteral("Gram"), Weight, 1, {{QStringLiteral("System Of Measure"), 5}});
        StoreUnit(202, QStringLiteral("Ounce"), Weight, 28.35, {{QStringLiteral("System Of Measure"), 4}});
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("Kilo"));
        StoreIngredient(2, QStringLiteral("SALT"), "1.00", 1, QStringLiteral("Gram"));
        StoreRecipe(60, QStringLiteral("BREAD"), 1, 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(70, 60, IngredientLine, QStringLiteral("FLOUR"), 500, QStringLiteral("Gram"), "0");
    }

    std::unique_ptr<TUnitOfMeasureForm> UnitEditor(int id)
    {
        auto form = std::make_unique<TUnitOfMeasureForm>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->show();
        return form;
    }

    vbase::Variant LineCost() { return Value("RecipeLines.DB", 70, QStringLiteral("Cost Extended")); }

    TFormLaunchInfo m_info;
};

TEST_P(IngredientUnitWindowTest, TheUnitDropDownsListTheSystemsOfTheirTypeAndFollowTheEnableRules)
{
    auto form = UnitEditor(200);
    EXPECT_EQ(form->Choice(UnitChoice::Smaller)->count(), 2) << "(none) and Gram, not Kilo itself";
    EXPECT_EQ(form->Choice(UnitChoice::Avoirdupois)->itemText(1), QStringLiteral("Ounce"));
    EXPECT_TRUE(form->Choice(UnitChoice::Avoirdupois)->isEnabled());
    EXPECT_FALSE(form->Choice(UnitChoice::Metric)->isEnabled()) << "a metric unit has no metric equivalent";
    EXPECT_FALSE(form->Choice(UnitChoice::US)->isEnabled()) << "U.S. equivalents are for volumes";
    EXPECT_TRUE(form->lblWarning->isVisibleTo(form.get()));
}

TEST_P(IngredientUnitWindowTest, OnlyACostMovingChangeOfAnExistingUnitRecalculatesOnClose)
{
    vui::ScriptedMessageBoxes boxes;
    {
        auto form = UnitEditor(200);
        form->Choose(UnitChoice::Smaller, QStringLiteral("Gram"));
        boxes.Answer(vui::ModalResult::Yes); // save the change
        EXPECT_FALSE(form->CostFlag().IsSet());
        form->close();
    }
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
    EXPECT_EQ(LineCost(), MoneyValue("1.00")) << "every recipe recalculated";
    {
        auto form = UnitEditor(-1);
        form->Choose(UnitChoice::Avoirdupois, QStringLiteral("Ounce"));
        EXPECT_FALSE(form->CostFlag().IsSet()) << "a new unit never";
    }
}

TEST_P(IngredientUnitWindowTest, RemovingAnIngredientAsksFirstAndIsRefusedWhileARecipeUsesIt)
{
    TIngredientListForm list;
    list.show();
    vui::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list.Ingredients->Locate(QStringLiteral("Ingredient Short Name"), QStringLiteral("FLOUR")));
    list.IngredientList->SetActiveRow(list.IngredientList->RowOfRecNo(list.Ingredients->RecNo()));
    list.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("The ingredient \"FLOUR\" is used by 1 recipe and was not removed."));
    EXPECT_EQ(RowCount(QStringLiteral("Ingredients.DB")), 2);

    ASSERT_TRUE(list.Ingredients->Locate(QStringLiteral("Ingredient Short Name"), QStringLiteral("SALT")));
    list.IngredientList->SetActiveRow(list.IngredientList->RowOfRecNo(list.Ingredients->RecNo()));
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Cancel}) {
        boxes.Answer(answer);
        list.Void();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove the ingredient SALT?"));
        EXPECT_EQ(RowCount(QStringLiteral("Ingredients.DB")), 2);
    }
    boxes.Answer(vui::ModalResult::Yes);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("Ingredients.DB")), 1);
}

TEST_P(IngredientUnitWindowTest, TheMaintenanceWindowStopsBetweenRecordsAndListsWhatItDid)
{
    TRecalcRecipeForm form;
    form.show();
    form.OnStep = [&](vcatalog::RecipeCostPass pass, int) {
        EXPECT_TRUE(form.Stop->isVisible());
        EXPECT_TRUE(form.Working->isVisible());
        if (pass == vcatalog::RecipeCostPass::Relink)
            form.Stop->setChecked(true);
    };
    form.StartWork->click();
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(form.StartWork->isVisible());
    EXPECT_EQ(form.Problems->toPlainText(),
              QStringLiteral("0 line(s) relinked, 0 recipe(s) recalculated before the stop."));
    EXPECT_EQ(LineCost(), MoneyValue("0"));
    EXPECT_EQ(RowCount(QStringLiteral("Locks.db")), 0);
}

INSTANTIATE_TEST_SUITE_P(Catalog, IngredientUnitWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
