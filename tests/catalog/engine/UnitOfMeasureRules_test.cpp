/*
 * Checks the rules behind the unit of measure choices: which units a drop-down offers, which
 * drop-downs are enabled, and which changes flag that costs may move. The list tests go from a
 * choice to a system number through UnitChoiceSystem and then filter a stored table of units by
 * type and system. The other tests need no database and run through tables of cases.
 */
#include "catalog/engine/UnitOfMeasureRules.h"

#include "platform/db/Table.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vcatalog::UnitChoice;
using enum vcatalog::UnitChoice;

class UnitChoicesTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        int tno = 100;
        const auto unit = [&](const char* name, MeasureType type, int system) {
            StoreUnit(tno++, QString::fromLatin1(name), type, 1, {{QStringLiteral("System Of Measure"), system}});
        };
        // Names are stored out of alphabetical order, so a sorted list proves that the rule sorts.
        // "Odd Volume" shares system 3 with the lengths and must not appear among the imperial
        // volumes.
        unit("US Pint", Volume, 1);
        unit("US Cup", Volume, 1);
        unit("Imp Pint", Volume, 2);
        unit("Odd Volume", Volume, 3);
        unit("Litre", Volume, 5);
        unit("Decilitre", Volume, 5);
        unit("Inch", Length, 3);
        unit("Foot", Length, 3);
        unit("Imp Gallon", Volume, 2);
        unit("Metre", Length, 5);
        unit("Ounce", Weight, 4);
        unit("Gram", Weight, 5);
    }

    QStringList Choices(int type, int system, const char* own)
    {
        vdb::Table units(Db(), QStringLiteral("UnitsOfMeasure.DB"));
        units.Open();
        return vcatalog::UnitChoiceList(units, type, system, QString::fromLatin1(own));
    }
};

TEST_P(UnitChoicesTest, EachDropDownListsTheUnitsOfItsTypeInItsSystemByNameWithoutTheUnitItself)
{
    struct Case {
        UnitChoice choice;
        int type;
        int ownSystem;
        const char* own;
        QStringList expected;
    };
    // Imperial means system 2 for volumes but system 3 for lengths, so the type takes part in
    // finding the system. Smaller and Larger stay in the unit's own system. "LITRE" and "inch"
    // differ in case from the stored names and must still be left out, and a type without units
    // yields just "(none)".
    const Case cases[] = {
        {Imperial, Volume, 5, "Litre", {"(none)", "Imp Gallon", "Imp Pint"}},
        {Imperial, Length, 5, "Metre", {"(none)", "Foot", "Inch"}},
        {Metric, Volume, 1, "US Pint", {"(none)", "Decilitre", "Litre"}},
        {US, Volume, 2, "Imp Pint", {"(none)", "US Cup", "US Pint"}},
        {Avoirdupois, Weight, 5, "Gram", {"(none)", "Ounce"}},
        {Smaller, Volume, 5, "LITRE", {"(none)", "Decilitre"}},
        {Larger, Length, 3, "inch", {"(none)", "Foot"}},
        {Metric, Counts, 5, "each", {"(none)"}},
    };
    for (const Case& c : cases) {
        const int system = vcatalog::UnitChoiceSystem(c.choice, c.type, c.ownSystem);
        EXPECT_EQ(Choices(c.type, system, c.own), c.expected)
            << vcatalog::UnitChoiceField(c.choice).toStdString() << " of " << c.own;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, UnitChoicesTest, vtest::Storages(), vtest::CaseName());

TEST(UnitChoiceEnabled, FollowsTheTypeAndTheSystemOfTheUnit)
{
    constexpr int counts = 0, volume = 1, weight = 2, length = 3;
    struct Case {
        int type;
        int system;
        bool metric, us, imperial, avoirdupois;
    };
    // A unit is not offered its own system: volume 1 leaves out US and volume 2 leaves out
    // imperial. Lengths in system 5 get imperial but not US, and counts get none of the four.
    for (const Case& c : {Case{counts, 0, false, false, false, false}, Case{volume, 1, true, false, true, false},
                          Case{volume, 2, true, true, false, false}, Case{volume, 5, false, true, true, false},
                          Case{length, 3, true, false, false, false}, Case{length, 5, false, false, true, false},
                          Case{weight, 4, true, false, false, false}, Case{weight, 5, false, false, false, true}}) {
        EXPECT_EQ(vcatalog::UnitChoiceEnabled(Metric, c.type, c.system), c.metric) << c.type << "/" << c.system;
        EXPECT_EQ(vcatalog::UnitChoiceEnabled(US, c.type, c.system), c.us) << c.type << "/" << c.system;
        EXPECT_EQ(vcatalog::UnitChoiceEnabled(Imperial, c.type, c.system), c.imperial) << c.type << "/" << c.system;
        EXPECT_EQ(vcatalog::UnitChoiceEnabled(Avoirdupois, c.type, c.system), c.avoirdupois)
            << c.type << "/" << c.system;
        EXPECT_TRUE(vcatalog::UnitChoiceEnabled(Smaller, c.type, c.system));
        EXPECT_TRUE(vcatalog::UnitChoiceEnabled(Larger, c.type, c.system));
    }
}

TEST(UnitCostFlag, OnlyCostMovingChangesOfAnExistingUnitSetIt)
{
    struct Case {
        const char* change;
        std::function<void(vcatalog::UnitCostFlag&)> apply;
        // Whether the change sets the flag on a unit that already existed; on a new unit none of
        // them does.
        bool existingSets;
    };
    const Case cases[] = {
        {"smaller", [](auto& flag) { flag.Chosen(Smaller); }, false},
        {"larger", [](auto& flag) { flag.Chosen(Larger); }, false},
        {"imperial", [](auto& flag) { flag.Chosen(Imperial); }, false},
        {"base units posted unchanged", [](auto& flag) { flag.Posted(12); }, false},
        {"metric", [](auto& flag) { flag.Chosen(Metric); }, true},
        {"U.S.", [](auto& flag) { flag.Chosen(US); }, true},
        {"avoirdupois", [](auto& flag) { flag.Chosen(Avoirdupois); }, true},
        {"type or system", [](auto& flag) { flag.TypeOrSystemChanged(); }, true},
        {"base units posted changed", [](auto& flag) { flag.Posted(16); }, true},
    };
    for (const Case& c : cases) {
        for (const bool existing : {true, false}) {
            vcatalog::UnitCostFlag flag;
            // 12 is the base units value the flag compares with later: posting 12 again is no
            // change, posting 16 is one. A fresh flag for each case keeps an earlier change from
            // showing through.
            flag.Loaded(12, existing);
            c.apply(flag);
            EXPECT_EQ(flag.IsSet(), existing && c.existingSets) << c.change << (existing ? "" : " (new)");
            if (!existing) {
                // 20 differs from the loaded 12, yet a new unit stays unflagged. In the two cases
                // that have already posted once, this also shows that saving does not turn it into
                // an existing unit.
                flag.Posted(20);
                EXPECT_FALSE(flag.IsSet()) << c.change << ", then a new unit's base units saved";
            }
        }
    }
}

} // namespace
