#pragma once

class QComboBox;

// The package pricing methods (FillPackagePricingList) as a combo box's items, the codes as their
// data. Keeps the selected text selected when it is still offered, and a selected code the list
// lacks (SelectPackagePricing) as long as it lacks it.
void ReloadPackagePricingList(QComboBox& combo);
// Selects the entry of a header's stored code. A code the list lacks gets an entry of its own that
// names it (UnlistedPackagePricingChoice), one such entry at a time: a stored code is never shown
// as another method.
void SelectPackagePricing(QComboBox& combo, int code);
