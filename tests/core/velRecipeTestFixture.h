/*
 * Fills the tables behind recipe costing with rows whose contents a test states in full. Each
 * helper builds a list of field values and passes it to the inherited StoreRow, which appends and
 * posts it through a plain table of its own, so no cascade or calculation runs. Costs and totals
 * therefore stay exactly as given, even if they disagree with the lines, until the code under test
 * changes them. Rows refer to each other by short name, and recipe lines also by owner number;
 * nothing here checks that the target exists.
 */
#pragma once

#include "tests/core/velCascadeTestFixture.h"

namespace vtest {

// Units, ingredients, recipes, their lines and catalog items stored past the rules, for the
// costing routines and the unit, ingredient and recipe cascades.
class RecipeTest : public CascadeTest {
protected:
    // The numbers go into "Measure Type" as they stand, so renumbering the enumerators changes the
    // stored rows.
    enum MeasureType { Counts = 0, Volume = 1, Weight = 2, Length = 3 };

    void StoreUnit(int tno, const QString& name, int type, double baseUnits, const Values& more = {})
    {
        // The extra values come last and fields are assigned in list order, so an entry in more
        // can add a field or override one set here: {"Base Units", 5.0} would replace baseUnits.
        // Values is spelled out because the + needs a list on its left, not bare braces.
        StoreRow(QStringLiteral("UnitsOfMeasure.DB"), Values{{QStringLiteral("Transaction Number"), tno},
                                                             {QStringLiteral("Unit Name"), name},
                                                             {QStringLiteral("Measure Type"), type},
                                                             {QStringLiteral("Base Units"), baseUnits}} +
                                                          more);
    }

    // The cost is text that Money parses into a Currency, so a test writes the exact amount and no
    // double is involved on the way in.
    void StoreIngredient(int tno, const QString& shortName, const char* cost, double costingQty,
                         const QString& costingUOM, const Values& more = {})
    {
        StoreRow(QStringLiteral("Ingredients.DB"), Values{{QStringLiteral("Transaction Number"), tno},
                                                          {QStringLiteral("Ingredient Short Name"), shortName},
                                                          {QStringLiteral("Cost"), Money(cost)},
                                                          {QStringLiteral("Costing Qty"), costingQty},
                                                          {QStringLiteral("Costing UOM"), costingUOM}} +
                                                       more);
    }

    // costTotal is stored, not summed from lines, so a test can start from an outdated total and
    // see whether a cascade renews it.
    void StoreRecipe(int tno, const QString& shortName, double yield, double servingSize, const QString& servingUOM,
                     const char* costTotal, const Values& more = {})
    {
        StoreRow(QStringLiteral("RecipeHeaders.DB"), Values{{QStringLiteral("Transaction Number"), tno},
                                                            {QStringLiteral("Recipe Short Name"), shortName},
                                                            {QStringLiteral("Yield Quantity"), yield},
                                                            {QStringLiteral("Serving Size Qty"), servingSize},
                                                            {QStringLiteral("Serving Size UOM"), servingUOM},
                                                            {QStringLiteral("Cost Total"), Money(costTotal)}} +
                                                         more);
    }

    // Stored as numbers in "Line Type"; the type also decides which name field StoreRecipeLine
    // fills.
    enum LineType { IngredientLine = 0, SubRecipeLine = 1, CommentLine = 2 };

    void StoreRecipeLine(int tno, int owner, LineType type, const QString& shortName, double useQty,
                         const QString& useUOM, const char* costExtended, const Values& more = {})
    {
        StoreRow(QStringLiteral("RecipeLines.DB"),
                 Values{{QStringLiteral("Transaction Number"), tno},
                        {QStringLiteral("Owner Transaction Number"), owner},
                        {QStringLiteral("Sequence Number"), tno * 1000},
                        {QStringLiteral("Line Type"), static_cast<int>(type)},
                        {type == SubRecipeLine ? QStringLiteral("Sub-Recipe Short Name")
                                               : QStringLiteral("Ingredient Short Name"),
                         shortName},
                        {QStringLiteral("Use Quantity"), useQty},
                        {QStringLiteral("Use UOM"), useUOM},
                        {QStringLiteral("Cost Extended"), Money(costExtended)}} +
                     more);
    }

    // Takes no extra values, so fields outside this list are left unassigned.
    void StoreItem(int tno, const QString& shortName, const QString& recipe, double recipeQty, const QString& recipeUOM,
                   const char* unitCost)
    {
        StoreRow(QStringLiteral("Catalog.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                {QStringLiteral("Catalog Short Name"), shortName},
                                                {QStringLiteral("Recipe Short Name"), recipe},
                                                {QStringLiteral("Recipe Quantity"), recipeQty},
                                                {QStringLiteral("Recipe Quantity UOM"), recipeUOM},
                                                {QStringLiteral("Unit Cost"), Money(unitCost)}});
    }

    // Gives an amount the type that Value and ValueOf return, for comparing with a stored field.
    vbase::Variant MoneyValue(const char* text) { return vbase::Variant(Money(text)); }
};

} // namespace vtest
