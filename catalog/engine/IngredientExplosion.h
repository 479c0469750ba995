#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vdb {
class Database;
}

// The ingredient requirements of a period: the catalog items with recipes that the order
// register's lines call for, each recipe exploded through its sub-recipes down to ingredient
// lines, one row per ingredient in "IngredientRequirements.db" under a report run's "Run Id".
namespace vcatalog {

// One catalog item's ordered quantity over the period; first appearance decides the order.
struct OrderedItem {
    QString name; // upper-cased
    long double quantity = 0;
};
using OrderedItems = std::vector<OrderedItem>;

void AddItemQuantity(OrderedItems& items, const QString& name, long double quantity);
OrderedItems CollectOrderedItems(vdb::Database& database, vbase::TDateTime start, vbase::TDateTime end);

struct ExplosionOutcome {
    int ingredients = 0; // rows written
    QStringList cycles;  // "A > B > A": sub-recipe lines not followed because they close a cycle
};

// Writes the run's rows in one transaction (none when it fails). A missing item, recipe or
// ingredient, a zero yield and an amount that does not convert contribute nothing.
ExplosionOutcome ExplodeIngredientRequirements(vdb::Database& database, int runId, const OrderedItems& items);

} // namespace vcatalog
