#include "orders/windows/PackagePricingCombo.h"

#include "orders/engine/velPricePerPersonAllocation.h"

#include <QComboBox>
#include <vector>

void ReloadPackagePricingList(QComboBox& combo)
{
    const QString selected = combo.currentIndex() >= 0 ? combo.currentText() : QString();
    std::vector<PackagePricingChoice> choices;
    FillPackagePricingList(choices);
    combo.clear();
    for (const PackagePricingChoice& choice : choices)
        combo.addItem(choice.text, choice.code);
    combo.setCurrentIndex(selected.isNull() ? -1 : combo.findText(selected, Qt::MatchExactly));
}
