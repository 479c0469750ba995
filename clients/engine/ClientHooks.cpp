#include "clients/engine/ClientHooks.h"

#include "clients/engine/velClientSupport.h"
#include "core/engine/SubsystemHooks.h"

void InstallClientHooks()
{
    vcore::SetClientHooks({.CanVoidClient = CanVoidClient});
}
