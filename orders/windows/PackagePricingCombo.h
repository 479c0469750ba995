#pragma once

class QComboBox;

// The package pricing methods (FillPackagePricingList) as a combo box's items, the codes as their
// data. Keeps the selected text selected when it is still offered.
void ReloadPackagePricingList(QComboBox& combo);
