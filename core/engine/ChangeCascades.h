#pragma once

#include "platform/base/Variant.h"

#include <QString>

#include <span>
#include <vector>

class moxTable;
class TMainDatabase;

namespace vdb {
class Table;
}

namespace vcore {

// The fields that name a unit of measure, by central table: what a unit's rename rewrites and what
// keeps a unit in use. recipeItemsOnly: only the rows that name a recipe count.
struct UnitReferences {
    moxTable TMainDatabase::*table;
    std::vector<const char*> fields;
    bool recipeItemsOnly;
};
std::span<const UnitReferences> UnitReferenceFields();

// The change cascades of the central data module. Each form table through which clients, catalog
// items, templates, rooms, units, ingredients or recipes are edited calls the before-edit and
// before-insert captures with itself; the after-post cascades compare what it captured with what
// it posted and carry changed keys and names into the referring tables. A cascade that failed
// part-way keeps the captured values for that row, so that its next save carries the change
// through.
class ChangeCascades final {
public:
    explicit ChangeCascades(TMainDatabase& module) : m_module(module) {}

    void ClientsBeforeEdit(vdb::Table& dataSet);
    void ClientsBeforeInsert(vdb::Table& dataSet);
    void ClientsAfterPost(vdb::Table& sender); // never raises
    void CatalogBeforeEdit(vdb::Table& dataSet);
    void CatalogBeforeInsert(vdb::Table& dataSet);
    void CatalogAfterPost(vdb::Table& sender);
    void TemplatesBeforeEdit(vdb::Table& dataSet);
    void TemplatesBeforeInsert(vdb::Table& dataSet);
    void TemplatesAfterPost(vdb::Table& sender);
    void RoomsBeforeEdit(vdb::Table& dataSet);
    void RoomsBeforeInsert(vdb::Table& dataSet);
    void RoomsAfterPost(vdb::Table& sender);
    void UnitsOfMeasureBeforeEdit(vdb::Table& dataSet);
    void UnitsOfMeasureBeforeInsert(vdb::Table& dataSet);
    void UnitsOfMeasureAfterPost(vdb::Table& sender);
    void IngredientsBeforeEdit(vdb::Table& dataSet);
    void IngredientsBeforeInsert(vdb::Table& dataSet);
    void IngredientsAfterPost(vdb::Table& sender); // reports its own failure
    void RecipesBeforeEdit(vdb::Table& dataSet);
    void RecipesBeforeInsert(vdb::Table& dataSet);
    void RecipesAfterPost(vdb::Table& sender);

    // Every row of target whose keyField holds oldValue (exactly; a blank value selects none) takes
    // source's sourceField in targetField, and its format block when both tables have a companion
    // "Fmt" field; each row is posted through target, so target's own rules run. The walk uses the
    // index named (the primary one when empty) and restores target's index and position after.
    void RenameKeyInTable(const vdb::Table& source, moxTable& target, const vbase::Variant& oldValue,
                          const QString& targetField, const QString& sourceField, const QString& keyField,
                          const QString& indexName);

private:
    TMainDatabase& m_module;
};

} // namespace vcore
