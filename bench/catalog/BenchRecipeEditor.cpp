// Opening a recipe of 200 lines in the recipe editor with live costing, and a Ctrl-drop copying
// the 100 lines of another recipe.
#include "catalog/engine/PickerDrag.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "catalog/windows/velISPicker.h"
#include "catalog/windows/velRecipeForm.h"
#include "components/data/mxOrderedTable.h"
#include "components/grid/mxBaseGrid.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Database.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using vtest::CaseName;
using vtest::Storages;

constexpr int Ingredients = 200;
constexpr int BigLines = 200;
constexpr int CopiedLines = 100;
constexpr int Big = 500, Copied = 501, Target = 502;

// 200 ingredients; BIG uses each once, HALF uses 100 of them, TARGET has one line.
class RecipeEditorBench : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        vdb::Transaction transaction(Db());
        int tno = 1000;
        for (int i = 0; i < Ingredients; ++i)
            StoreIngredient(++tno, QStringLiteral("ING%1").arg(i, 3, 10, QLatin1Char('0')), "2.00", 1,
                            QStringLiteral("kg"));
        StoreRecipe(Big, QStringLiteral("BIG"), 10, 1, QStringLiteral("portion"), "0");
        StoreRecipe(Copied, QStringLiteral("HALF"), 10, 1, QStringLiteral("portion"), "0");
        StoreRecipe(Target, QStringLiteral("TARGET"), 10, 1, QStringLiteral("portion"), "0");
        for (int i = 0; i < BigLines; ++i)
            StoreRecipeLine(++tno, Big, IngredientLine, QStringLiteral("ING%1").arg(i, 3, 10, QLatin1Char('0')), 1,
                            QStringLiteral("kg"), "2.00");
        for (int i = 0; i < CopiedLines; ++i)
            StoreRecipeLine(++tno, Copied, IngredientLine, QStringLiteral("ING%1").arg(i, 3, 10, QLatin1Char('0')), 0.5,
                            QStringLiteral("kg"), "1.00");
        StoreRecipeLine(++tno, Target, IngredientLine, QStringLiteral("ING000"), 1, QStringLiteral("kg"), "2.00");
        transaction.Commit();
    }

    void TearDown() override
    {
        FreeIngredientPicker();
        vtest::CatalogTest::TearDown();
    }

    std::unique_ptr<TRecipeForm> Open(int recipe, double& milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        auto form = std::make_unique<TRecipeForm>();
        m_info.Id = recipe;
        form->SetTagPointer(&m_info);
        form->show();
        QCoreApplication::processEvents();
        milliseconds = double(timer.nsecsElapsed()) / 1e6;
        return form;
    }

    const char* StorageName() const { return GetParam() == vtest::Storage::Sqlite ? "SQLite" : "PostgreSQL"; }

    TFormLaunchInfo m_info;
};

TEST_P(RecipeEditorBench, OpeningTwoHundredLinesAndCopyingAHundred)
{
    double opening = 0;
    auto big = Open(Big, opening);
    ASSERT_EQ(big->LineCount(), BigLines);
    EXPECT_EQ(big->Recipe->FieldByName(QStringLiteral("Cost Total")).AsCurrency(), vbase::Currency::FromInt(400));
    big.reset();

    double ignored = 0;
    auto target = Open(Target, ignored);
    int recalculations = 0;
    const auto previous = target->RecipeCalculator->OnReCalc;
    target->RecipeCalculator->OnReCalc = [&](moxRecipeCalculator& calculator) {
        ++recalculations;
        previous(calculator);
    };
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(target->DropPickerRecord({QString(), QStringLiteral("HALF"), vcatalog::CRCOPYBELOW},
                                         target->iList->LockedRows()));
    const double copying = double(timer.nsecsElapsed()) / 1e6;
    EXPECT_EQ(target->LineCount(), 1 + CopiedLines);
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(target->Recipe->FieldByName(QStringLiteral("Cost Total")).AsCurrency(), vbase::Currency::FromInt(102));
    std::printf("%s: opening a recipe of %d lines with live costing: %.0f ms\n", StorageName(), BigLines, opening);
    std::printf("%s: a Ctrl-drop copying %d lines (%d recalculation): %.0f ms\n", StorageName(), CopiedLines,
                recalculations, copying);
}

INSTANTIATE_TEST_SUITE_P(Storages, RecipeEditorBench, Storages(), CaseName());

} // namespace
