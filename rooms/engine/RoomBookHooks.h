#pragma once

// Hands the room book's routines to the core's rules (vcore::RoomBookHooks).
void InstallRoomBookHooks();
