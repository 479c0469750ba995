#pragma once

#include "tests/core/velRecipeTestFixture.h"
#include "tests/support/TestStorage.h"

#include <tuple>
#include <type_traits>

namespace vtest {

// A new site on each storage (Param: the storage, or the storage and a case of a table of cases)
// with a small set of units: metric and U.S. weight and volume, counts, a length, and two broken
// units (no base units, base units 0).
template <typename Param = Storage>
class CatalogTestOn : public RecipeTest, public ::testing::WithParamInterface<Param> {
protected:
    Storage SiteStorage() const override
    {
        if constexpr (std::is_same_v<Param, Storage>)
            return this->GetParam();
        else
            return std::get<0>(this->GetParam());
    }

    const auto& Case() const { return std::get<1>(this->GetParam()); }

    void SetUp() override
    {
        RecipeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        int tno = 1;
        const auto unit = [&](const char* name, MeasureType type, double base) {
            StoreUnit(tno++, QString::fromLatin1(name), type, base);
        };
        unit("each", Counts, 1);
        unit("pair", Counts, 2);
        unit("dozen", Counts, 12);
        unit("portion", Counts, 1);
        unit("ml", Volume, 1);
        unit("l", Volume, 1000);
        unit("cup", Volume, 236.5882);
        unit("tsp", Volume, 4.92892);
        unit("g", Weight, 1);
        unit("kg", Weight, 1000);
        unit("oz", Weight, 28.349523125);
        unit("lb", Weight, 453.59237);
        unit("cm", Length, 1);
        unit("zero", Weight, 0);
        StoreRow(QStringLiteral("UnitsOfMeasure.DB"), {{QStringLiteral("Transaction Number"), tno++},
                                                       {QStringLiteral("Unit Name"), QStringLiteral("nobase")},
                                                       {QStringLiteral("Measure Type"), static_cast<int>(Volume)}});
    }
};

using CatalogTest = CatalogTestOn<Storage>;

} // namespace vtest
