/*
 * Repairs ingredient links in recipe lines by matching titles to ingredient names, then
 * recalculates the costs of each recipe. Run guards the two passes with the user right, the
 * exclusive lock and the count of database users, in that order, and relinks first so that the
 * recalculation works with the corrected links. Both passes report progress through the callbacks
 * and end early when OnStep returns false. They share the report and the counters, which Run alone
 * resets, so a caller that uses the passes directly adds to what is already there.
 */
#include "catalog/engine/RecipeCostMaintenance.h"

#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "core/engine/CascadeSupport.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QHash>

namespace vcatalog {

namespace {

using vfields::IngredientShortName;
using vfields::OwnerTransactionNumber;
using vfields::RecipeShortName;
using vfields::TransactionNumber;
const QString TitleField = QStringLiteral("Line Title");

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Without a callback the run simply goes on.
bool RecipeCostMaintenance::Step(RecipeCostPass pass, int done)
{
    return !OnStep || OnStep(pass, done);
}

void RecipeCostMaintenance::Start(RecipeCostPass pass, int records)
{
    if (OnPassStart)
        OnPassStart(pass, records);
}

RecipeCostOutcome RecipeCostMaintenance::Run()
{
    if (!UserHasRight(QString::fromLatin1(RecipeCostRight), RecipeCostLevel))
        return RecipeCostOutcome::NoRight;
    TMainDatabase& module = RequireMainDatabase();
    // Held by this local object until Run returns, so the lock covers both passes.
    const vcore::ExclusiveSystemLock exclusive(module.Locks());
    if (!exclusive.Held())
        return RecipeCostOutcome::LockRefused;
    // Other users are counted only once the lock is held. A count of 1 is accepted.
    if (CountDatabaseUsers(module.db()) > 1)
        return RecipeCostOutcome::OtherUsers;
    m_report.clear();
    m_relinked = 0;
    m_recalculated = 0;
    // A stop in the first pass keeps the second from starting. The links changed up to then are
    // not taken back here, and Relinked still counts them.
    if (!RelinkLines() || !RecalculateRecipes())
        return RecipeCostOutcome::Stopped;
    return RecipeCostOutcome::Done;
}

// Ingredients are indexed by name first and recipe names by number second, so that the walk over
// the lines needs no further table lookups. A null or nonzero line type and an empty title are
// skipped without a report entry.
bool RecipeCostMaintenance::RelinkLines()
{
    TMainDatabase& module = RequireMainDatabase();
    // Each description, upper-cased, with the short names of the ingredients it describes.
    QHash<QString, QStringList> byTitle;
    {
        moxTable ingredients(module.db(), module.Ingredients.TableName());
        ingredients.Open();
        Start(RecipeCostPass::Ingredients, ingredients.RecordCount());
        int done = 0;
        for (ingredients.First(); !ingredients.Eof(); ingredients.Next()) {
            if (!Step(RecipeCostPass::Ingredients, done++))
                return false;
            const QString name = Text(ingredients, QStringLiteral("Name"));
            // Unnamed ingredients are left out. Ingredients that share a name in any letter case
            // collect under one key, which is how ambiguity shows up later.
            if (!name.isEmpty())
                byTitle[name.toUpper()] << Text(ingredients, IngredientShortName);
        }
    }
    QHash<int, QString> recipeNames;
    {
        moxTable headers(module.db(), module.Recipes.TableName());
        headers.Open();
        for (headers.First(); !headers.Eof(); headers.Next())
            recipeNames.insert(headers.FieldByName(TransactionNumber).AsInteger(), Text(headers, RecipeShortName));
    }
    moxTable lines(module.db(), module.RecipeLines.TableName());
    lines.SetMonitor(&module.RecipeLines);
    lines.Open();
    Start(RecipeCostPass::Relink, lines.RecordCount());
    int done = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (!Step(RecipeCostPass::Relink, done++))
            return false;
        const vdb::Field& type = lines.FieldByName(QStringLiteral("Line Type"));
        const QString title = Text(lines, TitleField);
        // The null test stands on its own so that a line without a type is not taken for one of
        // type 0.
        if (type.IsNull() || type.AsInteger() != 0 || title.isEmpty())
            continue;
        const QStringList found = byTitle.value(title.toUpper());
        // Only a single match is acted on. If "Flour" and "FLOUR" are two ingredients, a line
        // titled "flour" finds both, keeps its link and is reported with both short names.
        if (found.size() != 1) {
            m_report << QStringLiteral("Recipe %1, line %2: %3; its link to %4 was kept.")
                            .arg(Quoted(recipeNames.value(lines.FieldByName(OwnerTransactionNumber).AsInteger())),
                                 Quoted(title),
                                 found.isEmpty() ? QStringLiteral("no ingredient has this description")
                                                 : QStringLiteral("%1 ingredients have this description (%2)")
                                                       .arg(found.size())
                                                       .arg(found.join(QStringLiteral(", "))),
                                 Quoted(Text(lines, IngredientShortName)));
            continue;
        }
        // This comparison respects letter case, so a link that differs only in case is rewritten
        // and counted.
        if (found.first() == Text(lines, IngredientShortName))
            continue;
        vcore::EditAndPost(lines, [&] { lines.FieldByName(IngredientShortName).SetAsString(found.first()); });
        ++m_relinked;
    }
    return true;
}

// The names are gathered first and the header table closed again, so no cursor of this method is
// open on the headers while their costs are being changed.
bool RecipeCostMaintenance::RecalculateRecipes()
{
    TMainDatabase& module = RequireMainDatabase();
    QStringList names;
    {
        moxTable headers(module.db(), module.Recipes.TableName());
        headers.Open();
        for (headers.First(); !headers.Eof(); headers.Next())
            names << Text(headers, RecipeShortName);
    }
    Start(RecipeCostPass::Recalculate, int(names.size()));
    int done = 0;
    for (const QString& name : std::as_const(names)) {
        if (!Step(RecipeCostPass::Recalculate, done++))
            return false;
        // Each recipe has its own transaction, destroyed without a commit when an exception leaves
        // the block. The error goes into the report and the next recipe follows. OnStep is called
        // outside the try, so an exception from it ends the pass.
        try {
            vdb::Transaction transaction(module.db());
            RecalcRecipeCosts(name, &module.Catalog);
            transaction.Commit();
            // Comes after the commit, so a recipe whose commit throws is reported and not counted.
            ++m_recalculated;
        } catch (const std::exception& error) {
            m_report << QStringLiteral("Recipe %1 was not recalculated: %2")
                            .arg(Quoted(name), QString::fromUtf8(error.what()));
        }
    }
    return true;
}

} // namespace vcatalog
