#pragma once

// Registers the clients' windows with the window registry by class name, and shows the member-file
// import in its status window.
void RegisterClientWindows();
