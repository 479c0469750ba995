#pragma once

// Registers the catalog subsystem's windows with the window registry, by the class names the
// control panel opens them with, and hands the catalog & template picker to the order editors.
void RegisterCatalogWindows();
