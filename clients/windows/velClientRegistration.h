#pragma once

// Registers the clients' windows with the window registry by class name.
void RegisterClientWindows();
