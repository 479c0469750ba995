#include "rooms/engine/RoomBookHooks.h"

#include "core/engine/SubsystemHooks.h"
#include "core/engine/velMainDatabase.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

void InstallRoomBookHooks()
{
    vcore::SetRoomBookHooks({.RemarkBooking = [](const vdb::Table& booking) {
        if (RoomBookSupportTables()) {
            RemarkBooking(booking);
            return;
        }
        // The core's rules also run without the program's start-up (their own tests): the
        // support tables are then made for this one call.
        const TRoomBookSupportTables tables(RequireMainDatabase());
        RemarkBooking(booking);
    }});
}
