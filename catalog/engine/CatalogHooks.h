#pragma once

// Hands recipe costing to the core's rules (vcore::CatalogHooks).
void InstallCatalogHooks();
