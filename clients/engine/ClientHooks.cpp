/*
 * Plugs client and group functions into hooks that core and orders call, avoiding a direct
 * dependency.
 */
#include "clients/engine/ClientHooks.h"

#include "clients/engine/velClientSupport.h"
#include "clients/engine/velGroupSupport.h"
#include "core/engine/SubsystemHooks.h"
#include "orders/engine/GroupTotals.h"

void InstallClientHooks()
{
    vcore::SetClientHooks({.CanVoidClient = CanVoidClient});
    vorders::GroupTotalsRoutine() = UpdateGroupTotals;
}
