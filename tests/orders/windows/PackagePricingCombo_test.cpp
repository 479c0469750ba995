/*
 * Checks the package pricing choices and the combo box filled from them: the order of the entries,
 * which one stays selected over a refill, and how a code missing from the list is shown. Formulas
 * are added and deleted in the fixture's tables between calls, so a refill meets changed data.
 */
#include "orders/windows/PackagePricingCombo.h"

#include "tests/orders/PricePerPersonAllocationFixture.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using vtest::PricePerPersonAllocationTest;

TEST_P(PricePerPersonAllocationTest, ChoicesComeInTheirOrderAndTheComboKeepsItsText)
{
    const int gala = AddFormula("Gala", 80);
    const int buffet = AddFormula("Buffet", 40);
    // The stale entry shows that filling replaces the vector: two fixed choices and two formulas
    // make 4, where appending would give 5.
    std::vector<PackagePricingChoice> choices{{"stale", 9}};
    FillPackagePricingList(choices);
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].text, "Standard");
    EXPECT_EQ(choices[0].code, 0);
    EXPECT_EQ(choices[1].text, QStringLiteral("À La Carte Package"));
    EXPECT_EQ(choices[1].code, 1);
    EXPECT_EQ(choices[2].text, "Gala");
    EXPECT_EQ(choices[2].code, gala);
    EXPECT_EQ(choices[3].code, buffet);

    QComboBox combo;
    ReloadPackagePricingList(combo);
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(3);
    AddFormula("Brunch", 30);
    ReloadPackagePricingList(combo);
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.currentText(), "Buffet");
    EXPECT_EQ(combo.currentData().toInt(), buffet);

    // Buffet was picked by index from the offered entries, so once its formula is deleted the
    // refill leaves nothing selected.
    auto formulas = Open("PackagePriceAllocationFormulas.db");
    ASSERT_TRUE(formulas->Locate("Transaction Number", buffet));
    formulas->Delete();
    ReloadPackagePricingList(combo);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_P(PricePerPersonAllocationTest, EveryStoredCodeIsSelectedByAnEntryThatNamesIt)
{
    const int gala = AddFormula("Gala", 80);
    QComboBox combo;
    ReloadPackagePricingList(combo);
    struct Case {
        int code;
        const char* text;
        int entries; // the offered three and at most one of a code they lack
    };
    // The cases share one combo, so their order matters: 2 adds a fourth entry, 999 takes its
    // place, and that entry is still there when 1 and 0 are selected.
    for (const Case c :
         {Case{gala, "Gala", 3}, Case{2, "Unlisted Package Formula", 4}, Case{999, "Unknown Package Formula #999", 4},
          Case{1, "À La Carte Package", 4}, Case{0, "Standard", 4}}) {
        SCOPED_TRACE(c.code);
        SelectPackagePricing(combo, c.code);
        EXPECT_EQ(combo.currentData().toInt(), c.code);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(combo.count(), c.entries);
    }

    // A code the list lacks stays selected when the list is filled again; once a formula of that
    // number is offered, its own entry is.
    SelectPackagePricing(combo, 2);
    ReloadPackagePricingList(combo);
    EXPECT_EQ(combo.currentData().toInt(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Unlisted Package Formula"));
    InsertRow("PackagePriceAllocationFormulas.db", {{"Transaction Number", 2}, {"Name", "Brunch"}});
    ReloadPackagePricingList(combo);
    // Two fixed choices, Gala and Brunch: the entry made up for code 2 is gone.
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentData().toInt(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Brunch"));
}

INSTANTIATE_TEST_SUITE_P(Storages, PricePerPersonAllocationTest, vtest::Storages(), vtest::CaseName());

} // namespace
