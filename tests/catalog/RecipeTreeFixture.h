/*
 * Stores a small recipe tree whose costs agree from the ingredients up to the top recipe, and lets
 * tests open, read and disturb it. SetUp writes the rows with Recipe and Line; Open hands out a
 * linked header and lines under the module's rules, while LinesOf reads the file itself, so a test
 * can compare an editor's work with what was stored. FailLinePostsFrom replaces a handler in the
 * module, which TearDown puts back. Totals are typed in, not summed, so a changed price or
 * quantity has to be carried by hand into each recipe above it.
 */
#pragma once

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/RecipeLineRules.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <QStringList>

#include <memory>

namespace vtest {

// Ingredients and a three-level recipe tree with a shared sub-recipe, costs stored as the rules
// give them: BANQUET uses PIE and SAUCE; PIE uses DOUGH and SAUCE; DOUGH uses FLOUR and EGG. EGG
// costs 10.00 each, FLOUR 2.00 per kg, MILK 1.50 per l. The metric units name U.S. and imperial
// equivalents, so the conversions have something to do.
template <typename Param = Storage>
class RecipeTreeTestOn : public CatalogTestOn<Param> {
protected:
    using Base = CatalogTestOn<Param>;
    using Base::Db;
    using Base::Module;
    using Base::StoreRow;

    // Transaction numbers of the recipes, for Open and LinesOf; their lines use 70 to 77.
    static constexpr int Dough = 60, Sauce = 61, Pie = 62, Banquet = 63;

    void SetUp() override
    {
        Base::SetUp();
        // Plain lookup does not search a base that depends on Param, hence this-> here and the
        // using declarations above.
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("kg"),
                              {{QStringLiteral("Name"), QStringLiteral("Plain flour")},
                               {QStringLiteral("Default Scale Factor"), Base::Money("100")}});
        this->StoreIngredient(2, QStringLiteral("EGG"), "10.00", 1, QStringLiteral("each"),
                              {{QStringLiteral("Name"), QStringLiteral("Free-range egg")},
                               {QStringLiteral("Preparation Notes"), QStringLiteral("Beat well")},
                               {QStringLiteral("Default Scale Factor"), Base::Money("50")}});
        this->StoreIngredient(3, QStringLiteral("MILK"), "1.50", 1, QStringLiteral("l"));
        // 1 kg of FLOUR at 2.00 plus 2 EGG at 10.00 make 22.00.
        Recipe(Dough, "DOUGH", "Short dough", 1, 1, "kg", "22.00");
        Line(70, Dough, Base::IngredientLine, "FLOUR", 1, "kg", "2.00", "2.00");
        Line(71, Dough, Base::IngredientLine, "EGG", 2, "each", "20.00", "10.00");
        Recipe(Sauce, "SAUCE", "Cream sauce", 1, 1, "l", "10.00");
        Line(72, Sauce, Base::IngredientLine, "EGG", 1, "each", "10.00", "10.00");
        // 22.00 for DOUGH plus 10.00 for SAUCE make 32.00 for 4 portions, so BANQUET takes a
        // portion at 8.00.
        Recipe(Pie, "PIE", "Egg pie", 4, 1, "portion", "32.00");
        Line(73, Pie, Base::SubRecipeLine, "DOUGH", 1, "kg", "22.00", "22.00");
        Line(74, Pie, Base::SubRecipeLine, "SAUCE", 1, "l", "10.00", "10.00");
        // 2 portions of PIE at 8.00 plus half a litre of SAUCE at 10.00 make 21.00.
        Recipe(Banquet, "BANQUET", "Banquet plate", 1, 1, "portion", "21.00");
        Line(75, Banquet, Base::SubRecipeLine, "PIE", 2, "portion", "16.00", "8.00");
        Line(76, Banquet, Base::SubRecipeLine, "SAUCE", 0.5, "l", "5.00", "10.00");
        // A comment line has its text in Line Title and costs of zero, so it leaves the total
        // alone.
        Line(77, Banquet, Base::CommentLine, "", 0, "", "0", "0",
             {{QStringLiteral("Line Title"), QStringLiteral("Serve hot")}});
    }

    void Recipe(int tno, const char* shortName, const char* title, double yield, double size, const char* unit,
                const char* total)
    {
        const vbase::Currency cost = Base::Money(total);
        // The serving costs come from the program's own function, so the stored rows follow its
        // arithmetic. Spice, garnish and other costs are stored as zero, which leaves the total
        // equal to the sum of the lines.
        const auto [perServing, perServeUOM] = vcatalog::ServingCostsOf(cost, yield, size);
        this->StoreRecipe(tno, QString::fromLatin1(shortName), yield, size, QString::fromLatin1(unit), total,
                          {{QStringLiteral("Title"), QString::fromLatin1(title)},
                           {QStringLiteral("Cost Per Serving"), perServing},
                           {QStringLiteral("Cost Per Serve UOM"), perServeUOM},
                           {QStringLiteral("Cost Spice"), vbase::Currency()},
                           {QStringLiteral("Cost Garnish"), vbase::Currency()},
                           {QStringLiteral("Cost Other"), vbase::Currency()}});
    }

    // The caller has to keep extended equal to quantity times perUOM, as in 0.5 at 10.00 giving
    // 5.00; nothing here checks it.
    void Line(int tno, int owner, typename Base::LineType type, const char* shortName, double quantity,
              const char* unit, const char* extended, const char* perUOM, const typename Base::Values& more = {})
    {
        this->StoreRecipeLine(tno, owner, type, QString::fromLatin1(shortName), quantity, QString::fromLatin1(unit),
                              extended,
                              typename Base::Values{{QStringLiteral("Cost Per UOM"), Base::Money(perUOM)},
                                                    {QStringLiteral("Scale Factor"), Base::Money("100")}} +
                                  more);
    }

    // The recipe's header and its ordered lines, as an editor holds them, under the central rules.
    struct Editor {
        // The lines are linked to the header by raw pointer, so the header is declared first and
        // thus destroyed last. An Editor can be returned by value, as moving a unique_ptr leaves
        // the table where it is.
        std::unique_ptr<moxTable> header;
        std::unique_ptr<moxOrderedTable> lines;
    };

    Editor Open(int recipe)
    {
        Editor editor;
        editor.header = std::make_unique<moxTable>(Db(), Module().Recipes.TableName());
        UseCentralRules(*editor.header, Module().Recipes);
        editor.header->Open();
        // EXPECT, since ASSERT does not compile in a function that returns a value. A missing
        // recipe fails the test, but an editor is still returned.
        EXPECT_TRUE(editor.header->Locate(QStringLiteral("Transaction Number"), recipe));
        editor.lines = std::make_unique<moxOrderedTable>(Db(), Module().RecipeLines.TableName());
        UseCentralRules(*editor.lines, Module().RecipeLines);
        // The header must already stand on the recipe here, because Relink fits the opened lines
        // to the header's current row.
        editor.lines->SetLinkOwner(editor.header.get());
        editor.lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        editor.lines->Open();
        editor.lines->Relink();
        return editor;
    }

    // "short name/quantity unit" of each line of the recipe in order ("#title" for a comment).
    QStringList LinesOf(int recipe)
    {
        // BANQUET gives "PIE/2 portion", "SAUCE/0.5 l" and "#Serve hot".
        vdb::Table lines(Db(), QStringLiteral("RecipeLines.DB"));
        lines.Open();
        lines.SetRange({recipe}, {recipe});
        QStringList shown;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const int type = lines.FieldByName(QStringLiteral("Line Type")).AsInteger();
            // Sub-recipes and ingredients have their names in different fields. For a comment line
            // the name read here goes unused.
            const QString name = lines
                                     .FieldByName(type == Base::SubRecipeLine ? QStringLiteral("Sub-Recipe Short Name")
                                                                              : QStringLiteral("Ingredient Short Name"))
                                     .AsString();
            shown << (type == Base::CommentLine
                          ? QStringLiteral("#") + lines.FieldByName(QStringLiteral("Line Title")).AsString()
                          : QStringLiteral("%1/%2 %3")
                                .arg(name)
                                .arg(lines.FieldByName(QStringLiteral("Use Quantity")).AsFloat())
                                .arg(lines.FieldByName(QStringLiteral("Use UOM")).AsString()));
        }
        return shown;
    }

    // Makes the posts of recipe lines through the central rules fail from the n-th one on.
    void FailLinePostsFrom(int n)
    {
        // The handler outlives this call and may be copied, so the count lives on the heap, shared
        // by the copies.
        auto posts = std::make_shared<int>(0);
        // Call this once per test, since a second call would save the first injection as the
        // handler to restore.
        m_linesBeforePost = Module().RecipeLines.BeforePost;
        m_injected = true;
        Module().RecipeLines.BeforePost = [posts, n, previous = m_linesBeforePost](vdb::Table& line) {
            // The count rises before it is compared: with n = 2 the first post goes on to the
            // earlier handler, and later ones throw without reaching it.
            if (++*posts >= n)
                throw velmoraException(QStringLiteral("Injected failure"));
            if (previous)
                previous(line);
        };
    }

    void TearDown() override
    {
        // Put back before the base fixture is torn down. If SetUp skipped, the flag is false and
        // Module() is not touched.
        if (m_injected)
            Module().RecipeLines.BeforePost = m_linesBeforePost;
        Base::TearDown();
    }

    vdb::Table::NotifyEvent m_linesBeforePost;
    // A flag of its own, because the saved handler may rightly be empty and so cannot show whether
    // there is something to restore.
    bool m_injected = false;
};

using RecipeTreeTest = RecipeTreeTestOn<Storage>;

} // namespace vtest
