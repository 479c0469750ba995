/*
 * Hands RemarkBooking to the core through its room book hooks.
 */
#include "rooms/RoomBookHooks.h"

#include "core/SubsystemHooks.h"
#include "rooms/velRoomBookSupport.h"

void InstallRoomBookHooks()
{
    vcore::SetRoomBookHooks({.RemarkBooking = RemarkBooking});
}
