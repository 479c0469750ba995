#pragma once

#include <QString>

#include <functional>

namespace vdb {
class Table;
}

// What the core's rules need of the subsystems above it. Core includes no subsystem header:
// each subsystem hands its routines over at start-up (the program, and the tests of the rules
// that reach them), as the windows are put into the window registry. A rule that needs a
// subsystem that has not installed its hooks raises std::logic_error, a program error.
namespace vcore {

// The room book: the client cascade re-marks the minute vectors of a renumbered client's bookings.
struct RoomBookHooks {
    // The stored booking on which the table stands, marked again as it now reads.
    std::function<void(const vdb::Table& booking)> RemarkBooking;
};

// Recipe costing: the ingredient and recipe cascades carry a saved cost into the recipes and
// catalog items that use it.
struct CatalogHooks {
    std::function<void(const QString& ingredientShortName)> PropagateIngredientCost;
    std::function<void(const QString& recipeShortName)> PropagateRecipeCost;
};

// Client records: deleting a client asks whether it may go.
struct ClientHooks {
    // False once the user has been told why not or has declined.
    std::function<bool(vdb::Table& clients)> CanVoidClient;
};

// The subsystems call these from their Install...Hooks. A later call replaces the earlier one;
// raises std::invalid_argument when a routine is missing.
void SetRoomBookHooks(RoomBookHooks hooks);
void SetCatalogHooks(CatalogHooks hooks);
void SetClientHooks(ClientHooks hooks);

const RoomBookHooks& RoomBook();
const CatalogHooks& CatalogCosting();
const ClientHooks& ClientRecords();

} // namespace vcore
