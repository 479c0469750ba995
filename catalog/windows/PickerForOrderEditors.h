#pragma once

// Hands the catalog & template picker to the order, quote and line editors
// (vorders::CatalogPickerAccess).
void InstallPickerForOrderEditors();
