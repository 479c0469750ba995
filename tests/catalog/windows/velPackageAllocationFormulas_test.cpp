/*
 * Checks the list of package price formulas: the box that picks the default calculation method,
 * and opening and deleting formulas. The setting lives in the process-wide VelmoraGlobals, so the
 * first test sets it before showing the list and compares box and setting after each step.
 */
#include "catalog/windows/velPackageAllocationFormulas.h"

#include "components/grid/mxBaseGrid.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

class PackageFormulaListTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With these two formulas the method box holds four choices, so two of them, Standard
        // among them, do not come from the table.
        InsertRow("PackagePriceAllocationFormulas.db", {{"Name", "Banquet Split"}});
        InsertRow("PackagePriceAllocationFormulas.db", {{"Name", "Wedding Split"}});
    }
};

TEST_P(PackageFormulaListTest, TheDefaultMethodFollowsTheSettingAndAChoiceStoresIt)
{
    VelmoraGlobals::Instance().DatabaseDirectory = m_dir.path(); // the settings file is written there
    // A name that matches no choice makes the box fall back to Standard, yet merely showing the
    // list must not overwrite the setting.
    VelmoraGlobals::Instance().PricePerPersonCalcMethod = QStringLiteral("no such formula");
    TPackagePriceAllocationFormulas list;
    list.show();
    EXPECT_EQ(list.DefaultCalculationMethod->count(), 4);
    EXPECT_EQ(list.DefaultCalculationMethod->currentText(), QStringLiteral("Standard")) << "none matches";
    EXPECT_EQ(VelmoraGlobals::Instance().PricePerPersonCalcMethod, QStringLiteral("no such formula"));
    list.DefaultCalculationMethod->setCurrentIndex(
        list.DefaultCalculationMethod->findText(QStringLiteral("Wedding Split")));
    // Changing the index in code is not a user's choice, so the handler is called directly to
    // store it.
    list.DefaultMethodChosen();
    EXPECT_EQ(VelmoraGlobals::Instance().PricePerPersonCalcMethod, QStringLiteral("Wedding Split"));

    // The setting now differs from the formula's name in case alone, and showing the list again
    // must still select it under its stored spelling.
    VelmoraGlobals::Instance().PricePerPersonCalcMethod = QStringLiteral("wedding split");
    list.hide();
    list.show();
    EXPECT_EQ(list.DefaultCalculationMethod->currentText(), QStringLiteral("Wedding Split")) << "letter case ignored";
}

TEST_P(PackageFormulaListTest, ZoomInWithoutARegisteredEditorSaysSoAndDeletingAsksFirstAndDropsTheChoice)
{
    TPackagePriceAllocationFormulas list;
    list.show();
    // The scripted boxes must exist before ZoomIn, which reports the missing editor through a
    // message.
    vui::ScriptedMessageBoxes boxes;
    list.ZoomIn();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Not available yet"));
    boxes.Answer(vui::ModalResult::No);
    // No row was activated by the test, so the question shows which formula is current at first:
    // Banquet Split.
    list.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Delete formula Banquet Split?"));
    EXPECT_EQ(RowCount(QStringLiteral("PackagePriceAllocationFormulas.db")), 2);
    boxes.Answer(vui::ModalResult::Yes);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("PackagePriceAllocationFormulas.db")), 1);
    // The deleted formula leaves the method box at once, without reopening the list: four choices
    // become three.
    EXPECT_EQ(list.DefaultCalculationMethod->count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Storages, PackageFormulaListTest, vtest::Storages(), vtest::CaseName());

} // namespace
