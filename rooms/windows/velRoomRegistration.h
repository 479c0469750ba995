#pragma once

// Registers the windows of the rooms and calendar subsystem with the window registry.
void RegisterRoomWindows();
