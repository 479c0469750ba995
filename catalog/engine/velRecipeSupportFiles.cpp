/*
 * Keeps one set of open unit, ingredient, recipe and recipe line cursors that costing code can
 * share, and a scope object that borrows this set or builds one for itself. Constructing a set
 * registers it in g_instance, where Instance() and later scopes find it.
 */
#include "catalog/engine/velRecipeSupportFiles.h"

#include "core/engine/velMainDatabase.h"

namespace {

TRecipeSupportFiles* g_instance = nullptr;

void Open(moxTable& table, moxTable& central)
{
    table.SetMonitor(&central);
    table.Open();
}

} // namespace

TRecipeSupportFiles::TRecipeSupportFiles(TMainDatabase& module, QObject* owner)
    : QObject(owner),
      UOM(module.db(), module.UnitsOfMeasure.TableName(), this),
      Ingredients(module.db(), module.Ingredients.TableName(), this),
      Recipes(module.db(), module.Recipes.TableName(), this),
      RecipeLines(module.db(), module.RecipeLines.TableName(), this),
      m_module(module),
      m_previous(g_instance)
{
    Open(UOM, module.UnitsOfMeasure);
    Open(Ingredients, module.Ingredients);
    Open(Recipes, module.Recipes);
    Open(RecipeLines, module.RecipeLines);
    // Registered last, so a constructor that throws while opening a table leaves g_instance as it
    // was.
    g_instance = this;
}

TRecipeSupportFiles::~TRecipeSupportFiles()
{
    if (g_instance == this)
        g_instance = m_previous;
    for (moxTable* table : {&RecipeLines, &Recipes, &Ingredients, &UOM}) {
        if (table->Active())
            table->Close();
    }
}

TRecipeSupportFiles* TRecipeSupportFiles::Instance()
{
    return g_instance;
}

RecipeSupportFilesScope::RecipeSupportFilesScope() : m_files(TRecipeSupportFiles::Instance())
{
    if (!m_files) {
        // This construction also registers the new set, which is how a scope nested in this one
        // comes to borrow it.
        m_own = std::make_unique<TRecipeSupportFiles>(RequireMainDatabase());
        m_files = m_own.get();
    }
}

RecipeSupportFilesScope::~RecipeSupportFilesScope() = default;

#include "moc_velRecipeSupportFiles.cpp"
