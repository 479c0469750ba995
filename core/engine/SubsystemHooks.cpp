/*
 * Holds the routines that higher subsystems lend to the core, one slot for each subsystem. A
 * setter checks that the set is complete and stores it through Install; a getter reads it through
 * Installed, which throws while the slot is empty. Setters must therefore run before the first
 * rule that needs them.
 */
#include "core/engine/SubsystemHooks.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace vcore {

namespace {

std::optional<RoomBookHooks> g_roomBook;
std::optional<CatalogHooks> g_catalog;
std::optional<ClientHooks> g_clients;

template <typename Hooks>
void Install(std::optional<Hooks>& slot, Hooks hooks, bool complete, const char* subsystem)
{
    // The check comes before the assignment, so a refused set leaves the earlier hooks in place.
    if (!complete)
        throw std::invalid_argument(std::string("The hooks of the ") + subsystem + " need every routine");
    slot = std::move(hooks);
}

template <typename Hooks>
const Hooks& Installed(const std::optional<Hooks>& slot, const char* subsystem)
{
    if (!slot)
        throw std::logic_error(std::string("The ") + subsystem + " has not installed its hooks.");
    // The reference points into the slot, so a later installation changes what its holder sees.
    return *slot;
}

} // namespace

void SetRoomBookHooks(RoomBookHooks hooks)
{
    // This is read before std::move, since a moved-from hook could no longer be tested.
    const bool complete = static_cast<bool>(hooks.RemarkBooking);
    Install(g_roomBook, std::move(hooks), complete, "room book");
}

void SetCatalogHooks(CatalogHooks hooks)
{
    const bool complete = hooks.PropagateIngredientCost && hooks.PropagateRecipeCost;
    Install(g_catalog, std::move(hooks), complete, "recipe costing");
}

void SetClientHooks(ClientHooks hooks)
{
    const bool complete = static_cast<bool>(hooks.CanVoidClient);
    Install(g_clients, std::move(hooks), complete, "client records");
}

const RoomBookHooks& RoomBook()
{
    return Installed(g_roomBook, "room book");
}

const CatalogHooks& CatalogCosting()
{
    return Installed(g_catalog, "recipe costing");
}

const ClientHooks& ClientRecords()
{
    return Installed(g_clients, "client records");
}

} // namespace vcore
