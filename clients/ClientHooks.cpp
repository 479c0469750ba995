/*
 * Connects the core's client hook to the rule in CanVoidClient.
 */
#include "clients/ClientHooks.h"

#include "clients/velClientSupport.h"
#include "core/SubsystemHooks.h"

void InstallClientHooks()
{
    vcore::SetClientHooks({.CanVoidClient = CanVoidClient});
}
