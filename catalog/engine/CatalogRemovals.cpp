/*
 * Guards the removal of ingredients, suppliers and units by searching the tables that refer to
 * them by name. Each refusal function counts the uses and builds one sentence from them, or
 * returns an empty string when there are none. The Remove functions pass that check to
 * RemoveUnlessUsed, which runs it, any dependent deletes and the delete itself in one transaction.
 * The count is therefore made at removal time, even if a window has already asked for the refusal
 * text.
 */
#include "catalog/engine/CatalogRemovals.h"

#include "catalog/engine/RecipeCosting.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "core/engine/ChangeCascades.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QSet>

#include <functional>

namespace vcatalog {

namespace {

using vfields::OwnerTransactionNumber;
using vfields::TransactionNumber;

bool SameName(const vdb::Table& row, const QString& field, const QString& name)
{
    return Text(row, field).compare(name, Qt::CaseInsensitive) == 0;
}

QString Counted(qsizetype count, const char* one, const char* many)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

QString Listed(const QStringList& parts)
{
    // One part comes back as it is and none gives an empty text; three parts a, b, c become "a, b
    // and c".
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

QString Refusal(const char* what, const QString& name, const QString& uses)
{
    // The three-argument arg fills all places in one pass, so a name that itself contains "%3" is
    // shown as typed.
    return QStringLiteral("The %1 \"%2\" is used by %3 and was not removed.")
        .arg(QString::fromLatin1(what), name, uses);
}

// Every row of the file, each seen once; the table is the caller's own view.
void ForEachRow(TMainDatabase& module, const QString& tableName, const std::function<void(const vdb::Table&)>& see)
{
    moxTable rows(module.db(), tableName);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
        see(rows);
}

void RemoveUnlessUsed(moxTable& record, const std::function<QString()>& refusal,
                      const std::function<void()>& before = {})
{
    // The transaction opens before the uses are counted, and a refusal throws before the first
    // delete. The before step comes after the check, so dependent rows go only when the record
    // itself may go.
    vdb::Transaction transaction(*record.GetDatabase());
    if (const QString why = refusal(); !why.isEmpty())
        throw velmoraException(why);
    if (before)
        before();
    record.Delete();
    transaction.Commit();
}

} // namespace

QString IngredientRemovalRefusal(const QString& shortName)
{
    if (shortName.isEmpty())
        return {};
    TMainDatabase& module = RequireMainDatabase();
    moxTable lines(module.db(), module.RecipeLines.TableName());
    lines.SetIndexName(QStringLiteral("by Ingredient Short Name"));
    lines.Open();
    lines.SetRange({shortName}, {shortName});
    // A set of owner numbers, because a recipe may list the ingredient on several lines: three
    // lines in two recipes report "2 recipes".
    QSet<int> recipes;
    for (lines.First(); !lines.Eof(); lines.Next())
        recipes.insert(lines.FieldByName(OwnerTransactionNumber).AsInteger());
    if (recipes.isEmpty())
        return {};
    return Refusal("ingredient", shortName, Counted(recipes.size(), "recipe", "recipes"));
}

QString SupplierRemovalRefusal(const QString& shortName)
{
    // Fields left blank would equal an empty name, so an unnamed supplier would seem used by every
    // ingredient without one.
    if (shortName.isEmpty())
        return {};
    TMainDatabase& module = RequireMainDatabase();
    int primary = 0;
    int secondary = 0;
    ForEachRow(module, module.Ingredients.TableName(), [&](const vdb::Table& row) {
        primary += SameName(row, QStringLiteral("Primary Supplier"), shortName) ? 1 : 0;
        secondary += SameName(row, QStringLiteral("Secondary Supplier"), shortName) ? 1 : 0;
    });
    QStringList uses;
    if (primary > 0)
        uses << Counted(primary, "ingredient", "ingredients") + QStringLiteral(" as primary supplier");
    if (secondary > 0)
        uses << Counted(secondary, "ingredient", "ingredients") + QStringLiteral(" as secondary supplier");
    return uses.isEmpty() ? QString() : Refusal("supplier", shortName, Listed(uses));
}

QString UnitRemovalRefusal(const QString& unitName, int unitNumber)
{
    if (unitName.isEmpty())
        return {};
    TMainDatabase& module = RequireMainDatabase();
    // The pairs match UnitReferenceFields by position, so the two lists must keep the same order
    // and length; a sixth entry there without a pair here would index past the end once it had a
    // use.
    static const std::pair<const char*, const char*> Words[] = {{"ingredient", "ingredients"},
                                                                {"recipe line", "recipe lines"},
                                                                {"recipe", "recipes"},
                                                                {"catalog item", "catalog items"},
                                                                {"other unit", "other units"}};
    QStringList uses;
    std::size_t kind = 0;
    for (const vcore::UnitReferences& references : vcore::UnitReferenceFields()) {
        const moxTable& central = module.*references.table;
        const bool units = &central == &module.UnitsOfMeasure;
        int count = 0;
        ForEachRow(module, central.TableName(), [&](const vdb::Table& row) {
            if (references.recipeItemsOnly && Text(row, vfields::RecipeShortName).isEmpty())
                return;
            if (units && row.FieldByName(TransactionNumber).AsInteger() == unitNumber)
                return;
            // The first matching field ends the row, so a row naming the unit in two fields adds
            // 1, not 2.
            for (const char* field : references.fields) {
                if (SameName(row, QString::fromLatin1(field), unitName)) {
                    ++count;
                    return;
                }
            }
        });
        if (count > 0)
            uses << Counted(count, Words[kind].first, Words[kind].second);
        // Advances for tables without a use as well, or later counts would get the wrong words.
        ++kind;
    }
    return uses.isEmpty() ? QString() : Refusal("unit of measure", unitName, Listed(uses));
}

void RemoveIngredient(moxTable& ingredient)
{
    RemoveUnlessUsed(ingredient, [&] {
        return IngredientRemovalRefusal(Text(ingredient, QStringLiteral("Ingredient Short Name")));
    });
}

void RemoveSupplier(moxTable& supplier)
{
    const int number = supplier.FieldByName(TransactionNumber).AsInteger();
    RemoveUnlessUsed(
        supplier, [&] { return SupplierRemovalRefusal(Text(supplier, QStringLiteral("Supplier Short Name"))); },
        [&] {
            TMainDatabase& module = RequireMainDatabase();
            moxTable phones(module.db(), module.PhoneNumbers.TableName());
            phones.SetIndexName(QStringLiteral("by Owner"));
            phones.Open();
            phones.SetRange({number}, {number});
            // No Next in this loop: it relies on Delete leaving the table on the following row,
            // and stepping as well would skip every second phone number.
            for (phones.First(); !phones.Eof();)
                phones.Delete();
        });
}

void RemoveUnit(moxTable& unit)
{
    RemoveUnlessUsed(unit, [&] {
        return UnitRemovalRefusal(Text(unit, QStringLiteral("Unit Name")),
                                  unit.FieldByName(TransactionNumber).AsInteger());
    });
}

} // namespace vcatalog
