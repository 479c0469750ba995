/*
 * Duplicates a recipe with its lines, and removes one after making sure that nothing refers to it.
 * Copying does its reading first: it finds the source record, picks a free name and bookmarks the
 * source lines, and only then opens the transaction that inserts header and lines. Removal checks
 * for uses, deletes the lines and then the header within one transaction. Both the search for a
 * free name and the check for uses rest on RecipeNamed.
 */
#include "catalog/engine/RecipeCopies.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/RecipeCosting.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <vector>

namespace vcatalog {

namespace {

using vfields::OwnerTransactionNumber;
using vfields::RecipeShortName;
using vfields::TransactionNumber;

// Opens a table of its own and narrows the index to the single key, so no cursor of the caller
// moves. One row in the range is enough for true.
bool RecipeNamed(vdb::Database& db, const QString& tableName, const QString& index, const QString& name)
{
    vdb::Table rows(db, tableName);
    rows.SetIndexName(index);
    rows.Open();
    rows.SetRange({name}, {name});
    rows.First();
    return !rows.Eof();
}

// The copy is stamped as new by its own post.
void ClearCopyStamps(vdb::Table& row)
{
    // A stamp the table does not have is passed over, which lets the same list serve headers and
    // lines.
    for (const char* stamp : {"Created By", "Created On", "Last Modified By", "Last Modified On"})
        if (vdb::Field* field = row.FindField(QString::fromLatin1(stamp)))
            field->Clear();
}

} // namespace

// "Chocolate Cake" is cut to its first 10 characters, "Chocolate " with the space, and gives
// "Chocolate (1)", or "Chocolate (2)" when that is taken. The loop has no upper limit and ends
// only when taken returns false.
QString RecipeCopyName(const QString& source, const std::function<bool(const QString&)>& taken)
{
    for (int n = 1;; ++n) {
        const QString name = source.left(10) + QStringLiteral("(%1)").arg(n);
        if (!taken(name))
            return name;
    }
}

int CopyRecipe(moxTable& recipes)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = *recipes.GetDatabase();
    // A second cursor on the same table keeps the source record readable while the caller's
    // recipes stays where it is. If the record can no longer be found, 0 is returned before
    // anything is written.
    vdb::Table source(db, recipes.TableName());
    source.Open();
    if (!source.Locate(TransactionNumber, recipes.FieldByName(TransactionNumber).AsInteger()))
        return 0;
    const int sourceNumber = source.FieldByName(TransactionNumber).AsInteger();
    const QString name = RecipeCopyName(Text(source, RecipeShortName), [&](const QString& candidate) {
        return RecipeNamed(db, module.Recipes.TableName(), QStringLiteral("by Recipe Short Name"), candidate);
    });

    moxTable header(db, module.Recipes.TableName());
    UseCentralRules(header, module.Recipes);
    header.Open();
    moxTable lines(db, module.RecipeLines.TableName());
    UseCentralRules(lines, module.RecipeLines);
    lines.Open();
    vdb::Table reader(db, module.RecipeLines.TableName());
    reader.Open();
    reader.SetRange({sourceNumber}, {sourceNumber});
    // Collected before the first insert, so the new lines cannot become part of the walk over the
    // old ones.
    std::vector<vdb::Bookmark> sourceLines;
    for (reader.First(); !reader.Eof(); reader.Next())
        sourceLines.push_back(reader.GetBookmark());

    int copy = 0;
    {
        vdb::Transaction transaction(db);
        // Declared after the transaction and therefore destroyed before it: a half-filled header
        // or line is cancelled while the transaction still exists.
        const vbase::OnFailure undo([&] {
            if (header.Editing())
                header.Cancel();
            if (lines.Editing())
                lines.Cancel();
        });
        header.Insert();
        // Kept before the fields are copied and written back afterwards, so the copy cannot end up
        // with the source's number.
        copy = header.FieldByName(TransactionNumber).AsInteger();
        TMainDatabase::CopyRecordFields(source, header);
        header.FieldByName(TransactionNumber).SetAsInteger(copy);
        ClearCopyStamps(header);
        header.FieldByName(QStringLiteral("Title"))
            .SetAsString(QStringLiteral("Copy of ") + Text(source, QStringLiteral("Title")));
        header.FieldByName(RecipeShortName).SetAsString(name);
        // The header goes last: its post re-totals the recipe from the lines already stored.
        if (copy == 0) {
            // The lines need their owner's number. When the insert has not supplied one, the
            // header is posted here to obtain it, and the post after the loop is skipped because
            // the header is no longer being edited.
            header.Post();
            copy = header.FieldByName(TransactionNumber).AsInteger();
        }
        for (const vdb::Bookmark& row : sourceLines) {
            reader.GotoBookmark(row);
            lines.Insert();
            // As with the header, the new line's own number is saved across the copying of fields;
            // the owner is then pointed at the new recipe.
            const int number = lines.FieldByName(TransactionNumber).AsInteger();
            TMainDatabase::CopyRecordFields(reader, lines);
            lines.FieldByName(TransactionNumber).SetAsInteger(number);
            lines.FieldByName(OwnerTransactionNumber).SetAsInteger(copy);
            ClearCopyStamps(lines);
            lines.Post();
        }
        if (header.Editing())
            header.Post();
        transaction.Commit();
    }
    // The copy was written through other table objects, so recipes is refreshed before the cursor
    // is put on it.
    recipes.Refresh();
    recipes.Locate(TransactionNumber, copy);
    return copy;
}

// An empty name counts as unused without a lookup. The catalog is searched only when no recipe
// line names the recipe.
bool RecipeInUse(const QString& shortName)
{
    if (shortName.isEmpty())
        return false;
    TMainDatabase& module = RequireMainDatabase();
    return RecipeNamed(module.db(), module.RecipeLines.TableName(), QStringLiteral("by Sub-Recipe Short Name"),
                       shortName) ||
           RecipeNamed(module.db(), module.Catalog.TableName(), QStringLiteral("by Recipe Short Name"), shortName);
}

// The exception for a recipe in use is thrown before the first delete and leaves the transaction
// uncommitted.
void RemoveRecipe(moxTable& recipes)
{
    TMainDatabase& module = RequireMainDatabase();
    const int number = recipes.FieldByName(TransactionNumber).AsInteger();
    vdb::Transaction transaction(*recipes.GetDatabase());
    if (RecipeInUse(Text(recipes, RecipeShortName)))
        throw velmoraException(QString::fromLatin1(RecipeInUseText));
    // Lines left behind would go on counting as uses of their sub-recipes.
    moxTable lines(*recipes.GetDatabase(), module.RecipeLines.TableName());
    UseCentralRules(lines, module.RecipeLines);
    lines.Open();
    lines.SetRange({number}, {number});
    // There is no Next because each delete brings the following line of the range under the
    // cursor; stepping as well would skip every other line.
    for (lines.First(); !lines.Eof();)
        lines.Delete();
    recipes.Delete();
    transaction.Commit();
}

} // namespace vcatalog
